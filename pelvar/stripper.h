// One attempt of PELVAR on one input name: head, the three passes, the
// screens and the closing messages, under the failure handler.
#pragma once

#include "program_options.h"

#include <string>

namespace pelvar {

// Strips the scene `input`. Returns true on the normal end (dump file
// deleted). On a failure, or an input that names one of the outputs, shows
// the message, waits for a key and returns false: the caller starts afresh.
// consoletext::ProgramEnd passes through (end of standard input). `syntax`
// is that of the camera-and-lights file's head.
bool strip_scene(const std::string &input,
                 consoletext::SceneSyntax syntax = consoletext::SceneSyntax::pov2);

} // namespace pelvar
