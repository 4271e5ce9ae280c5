// render.sh: the POSIX shell counterpart of Anim.bat for POV-Ray 3.7, one
// povray call per frame, limited to an optional range of frame numbers.
#pragma once

#include "consoletext.h"

#include <string>
#include <vector>

namespace korven {

// The lines before the first frame: the interpreter line, the usage
// comment, the reading and check of the arguments (-j N, the range, first
// and last frame of the run by default, then "--" and POV-Ray's options),
// the move to the script's directory and the frame selection.
std::vector<std::string> render_script_head(const std::string &animation_name, long first_frame,
                                            long last_frame);

// The line of one frame: frame 12 Walk012.POV Walk012.png
// The name has passed animation_name_is_valid, so it holds no quote, blank
// or backslash: nothing the shell or xargs would read as more than a name.
std::string render_script_line(const std::string &animation_name, long frame);

// The lines after the last frame: a range that selects no frame is a usage
// error (status 2); then one povray call per selected frame, N at once with
// xargs -P, in frame order; status 1 when povray is missing or any call failed.
std::vector<std::string> render_script_tail(const std::string &animation_name, long first_frame,
                                            long last_frame);

// The script file, written with LF line ends like any shell script and
// made executable where it is readable.
class RenderScript {
  public:
    // Creates `name` (replacing an earlier file) and writes the head. A
    // name that animation_name_is_valid refuses is a TextFailure.
    RenderScript(const std::string &name, const std::string &animation_name, long first_frame,
                 long last_frame);
    void add_frame(long frame);
    void close(); // the tail, then the file's close

  private:
    void write_line(const std::string &line);
    std::string name_;
    std::string animation_name_;
    long first_frame_;
    long last_frame_;
    consoletext::LineWriter out_;
};

} // namespace korven
