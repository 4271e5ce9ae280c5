// The names of a run: frame-number texts, the split of the frame-zero
// name, the animation name and its refusals, and the ending-frame check.
#pragma once

#include "run_state.h"

#include <string>

namespace korven {

// The frame number padded with zeros to three characters (7 -> "007",
// -5 -> "0-5"); texts of four or more characters stay as they are.
std::string frame_number_text(long n);

// Splits the frame-zero name (see SceneName). A "." missing or within the
// first three characters of the last component is a TextFailure.
SceneName split_frame_zero_name(const std::string &frame_zero_name);

// The fourth answer cut to its first 5 characters, then stripped of blanks.
std::string cut_animation_name(const std::string &answer);

// False for a name that cannot stand in the command lines of Anim.bat:
// empty, or holding a blank, a control character or a character that the
// command interpreter treats specially.
bool animation_name_is_valid(const std::string &name);

// True when the interval count N = last - first can drive the rates: not 0,
// not -1 (a phase period of 0) and within 16 bits.
bool interval_count_is_valid(long n);

std::string frame_scene_name(const std::string &animation_name, long frame);
std::string modeller_scene_name(const SceneName &scene, long frame);
std::string include_file_name(const SceneName &scene, long frame);

// True when a frame scene of the run (frames first..last) would replace the
// frame-zero scene or the modeller scene of any frame of the run, by name
// or as the same file on disk as one of the files the run reads (a link
// named like the frame scene).
bool frame_scenes_overwrite_inputs(const RunState &run);

// True when the frame-zero name names one of the files KORVEN writes under
// a fixed name (the work files, Anim.bat, povray.def, Mesh.tex, render.sh):
// the scene is read again at the end, after that file has replaced it. So
// too when such a file is on disk one of the files the run reads (a link).
bool frame_zero_names_an_output(const RunState &run);

} // namespace korven
