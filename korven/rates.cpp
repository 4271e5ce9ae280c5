// Animation rates. Every stored value is a float: each expression is
// evaluated in double on float operands and rounded once when stored, so
// the accumulators drift exactly as single-precision stores make them.
#include "rates.h"

#include "consoletext.h"

#include <cmath>

using namespace consoletext;

namespace korven {

namespace {
// Computes the rates of a frame and formats them as #declare lines. The constructor derives the
// steps from the interval count, advance moves the stored values to a position, and block_lines
// prints them. The sines come straight from the position, but the ramp and the phases add one step
// per call, so positions must run 1, 2, 3 without gaps or repeats.
constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;
constexpr double four_pi = 12.566370614359172;

float single(double value) {
    return static_cast<float>(value);
}

std::string rate_line(const std::string &prefix, const std::string &value) {
    return prefix + value;
}
} // namespace

RateState::RateState(int first_frame, int last_frame)
    : first_frame_(first_frame), n_(last_frame - first_frame) {
    const double n = n_;
    ramp_step_ = single(1.0 / n);
    // One step below zero, so that the first advance lands on 0; the phases start the same way.
    ramp_sum_ = single(0.0 - static_cast<double>(ramp_step_));
    pulse_angle_step_ = single(pi / n);
    // Over the run this angle makes one full turn and the next one two; with the absolute value
    // taken in block_lines that gives two and four humps between 0 and 1.
    double_dip_angle_step_ = single(two_pi / n);
    quad_dip_angle_step_ = single(four_pi / n);
    for (int d = 0; d < phase_count; ++d) {
        // For N = 9 and divisor 2 the period is 5 frames and the step 0.2. N = -1 would make the
        // period 0.
        const float period = single((n + 1.0) / static_cast<double>(phase_divisors[d]));
        phase_step_[d] = single(1.0 / static_cast<double>(period));
        phase_value_[d] = single(0.0 - static_cast<double>(phase_step_[d]));
    }
}

void RateState::advance(int k) {
    k_ = k;
    const double steps = k - 1;
    ramp_sum_ = single(static_cast<double>(ramp_sum_) + static_cast<double>(ramp_step_));
    pulse_ = single(std::sin(steps * static_cast<double>(pulse_angle_step_)));
    dip_ = single(1.0 - std::sin(steps * static_cast<double>(pulse_angle_step_)));
    double_dip_ = single(std::sin(steps * static_cast<double>(double_dip_angle_step_)));
    quad_dip_ = single(std::sin(steps * static_cast<double>(quad_dip_angle_step_)));
    for (int d = 0; d < phase_count; ++d) {
        phase_value_[d] =
            single(static_cast<double>(phase_value_[d]) + static_cast<double>(phase_step_[d]));
        if (phase_value_[d] > 1.0f) phase_value_[d] = 0.0f; // a reset, not the excess
    }
}

std::vector<std::string> RateState::block_lines() const {
    const double steps = k_ - 1;
    const double n = n_;
    // At position N + 1 the end values are written as constants, since float angles and sums need
    // not land exactly on 0 or 1; OneSpin and the phases keep their computed values.
    const bool last = k_ == n_ + 1;
    // The sine pulses are written as their absolute values, with no blanks.
    const std::string double_dip_text = number_text(std::fabs(double_dip_));
    const std::string quad_dip_text = number_text(std::fabs(quad_dip_));
    const float one_spin = single(steps / n * 360.0);
    const float f_rate = single(steps / n * 1.0);
    // Taken from the accumulated ramp, while F_Rate is divided afresh from the position, so the
    // two need not add up to exactly 1.
    const float b_rate = single(1.0 - static_cast<double>(ramp_sum_));

    std::vector<std::string> lines;
    lines.push_back(rate_line("#declare Frame = ", integer_item(first_frame_ + k_ - 1)));
    lines.push_back(rate_line("#declare OneSpin = ", single_item(one_spin)));
    lines.push_back(rate_line("#declare F_Rate = ", last ? "1" : single_item(f_rate)));
    lines.push_back(rate_line("#declare B_Rate = ", last ? "0" : single_item(b_rate)));
    lines.push_back(rate_line("#declare PulseRate = ", last ? "0" : single_item(pulse_)));
    lines.push_back(rate_line("#declare DipRate = ", last ? "1" : single_item(dip_)));
    lines.push_back(rate_line("#declare DoubleDip = ", last ? "0" : double_dip_text));
    lines.push_back(rate_line("#declare QuadDip = ", last ? "0" : quad_dip_text));
    static const char *const phase_names[phase_count] = {"Phase2", "Phase3", "Phase4", "Phase5",
                                                         "Phase10"};
    for (int d = 0; d < phase_count; ++d)
        lines.push_back(rate_line(std::string("#declare ") + phase_names[d] + " = ",
                                  single_item(phase_value_[d])));
    return lines;
}

} // namespace korven
