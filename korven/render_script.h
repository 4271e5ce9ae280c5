// render.sh: the POSIX shell counterpart of Anim.bat for POV-Ray 3.7, one
// povray call per frame, limited to an optional range of frame numbers.
#pragma once

#include "consoletext.h"

#include <string>
#include <vector>

namespace korven {

// The lines before the first frame: the interpreter line, the usage
// comment, the check of the range arguments (first and last frame of the
// run by default) and of povray, and the move to the script's directory.
std::vector<std::string> render_script_head(const std::string &animation_name, long first_frame,
                                            long last_frame);

// The line of one frame:
// if in_range 12; then povray povray.def '+IWalk012.POV' '+OWalk012.png' || status=1; fi
// The name has passed animation_name_is_valid, so it holds no quote and
// nothing the shell would read as code.
std::string render_script_line(const std::string &animation_name, long frame);

// The last line: the script fails when any of its povray calls failed.
std::string render_script_tail();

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
    consoletext::LineWriter out_;
};

} // namespace korven
