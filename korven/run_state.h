// The state of one KORVEN run, built by the dialogue and read by the frame
// scene writer and the mesh texture file.
#pragma once

#include "program_options.h"

#include <string>

namespace korven {

// Where the modeller scenes of the run live: the frame-zero name split at
// the first "." of its last path component.
struct SceneName {
    std::string base;      // directory part kept in front, e.g. "../data/SCENE"
    std::string extension; // e.g. "POV"
};

struct RunState {
    std::string frame_zero_name; // exactly as typed
    int first_frame = 0;
    int last_frame = 0;
    std::string animation_name; // cut to 5 characters and stripped
    int interval_count = 0;     // N = last frame - first frame
    std::string first_frame_text;
    SceneName scene;
    int object_count = 0;
    consoletext::SceneSyntax syntax = consoletext::SceneSyntax::pov2; // --pov37
};

} // namespace korven
