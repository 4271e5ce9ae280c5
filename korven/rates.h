// The thirteen animation rates of a frame scene, in single precision
// rounded at every store, with the C library's double sine.
#pragma once

#include <string>
#include <vector>

namespace korven {

class RateState {
  public:
    // The per-run state for frames first..last; N = last - first must be
    // neither 0 nor -1 (checked by the dialogue where N is computed).
    RateState(int first_frame, int last_frame);

    // Advances to frame position k (1 for the first frame); once per frame.
    void advance(int k);

    // The thirteen "#declare" lines of the frame at the position last
    // passed to advance().
    std::vector<std::string> block_lines() const;

  private:
    static constexpr int phase_count = 5;
    static constexpr float phase_divisors[phase_count] = {2.0f, 3.0f, 4.0f, 5.0f, 10.0f};

    int first_frame_;
    int n_;
    int k_ = 0;
    float ramp_step_;
    float ramp_sum_;
    float pulse_angle_step_;
    float double_dip_angle_step_;
    float quad_dip_angle_step_;
    float phase_step_[phase_count];
    float phase_value_[phase_count];
    float pulse_ = 0, dip_ = 0, double_dip_ = 0, quad_dip_ = 0;
};

} // namespace korven
