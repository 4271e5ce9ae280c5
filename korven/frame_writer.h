// The frame loop: one frame scene and one Anim.bat line per frame, made of
// one pass over the per-frame include file per object plus a closing pass.
#pragma once

#include "consoletext.h"
#include "program_options.h"
#include "rates.h"
#include "render_script.h"
#include "run_state.h"

#include <string>
#include <vector>

namespace korven {

// One line of the object list as a pass sees it.
struct ObjectPass {
    bool closing = false; // the pass after the last object
    bool clone = false;
    std::string object_name;
    std::string parent_name; // clone only
};

// A plain entry is its own name; "Wheel2!Wheel1" is the clone Wheel2 of
// Wheel1 (the clone name stripped, the parent taken as it stands).
ObjectPass object_pass(const std::string &entry, bool closing);

// The frame header: the rate lines, the includes of the texture files and
// of the frame-zero scene, with the empty lines around them. For POV-Ray
// 3.7 the version and gamma lines come first and every rate line ends
// with ";".
std::vector<std::string>
frame_header(const std::vector<std::string> &rate_lines, const std::string &frame_zero_name,
             consoletext::SceneSyntax syntax = consoletext::SceneSyntax::pov2);

// "CALL POVRAY -iWalk012.pov -oWalk012.tga"
std::string batch_line(const std::string &animation_name, const std::string &frame_text);

// The lines that open an object's composite (a clone declares itself from
// its parent first); nothing for the closing pass. POV-Ray 3.7 gets
// "object" in place of "composite".
std::vector<std::string>
object_opening(const ObjectPass &pass,
               consoletext::SceneSyntax syntax = consoletext::SceneSyntax::pov2);

// Copies what this pass takes from the per-frame include file: the line
// after each placement line of the pass's object; on the closing pass the
// camera, light source and spotlight blocks. Running past the end of the
// file inside a block is a TextFailure. The camera's replaced line is
// "right <Aspect, 0, 0>" for POV-Ray 3.7.
void copy_include_lines(consoletext::LineReader &include, consoletext::LineWriter &scene,
                        const ObjectPass &pass,
                        consoletext::SceneSyntax syntax = consoletext::SceneSyntax::pov2);

// Writes every frame of the run in the run's syntax; Anim.bat is open and
// gets one line per frame, and so does the render script when there is one.
// Both are closed after the last frame. Advances `rates` once per frame.
void write_frames(const RunState &run, RateState &rates, consoletext::LineWriter &anim_bat,
                  RenderScript *render_script = nullptr);

} // namespace korven
