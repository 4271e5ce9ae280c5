// povray.def, the POV-Ray options file of the frame renders.
#pragma once

#include "program_options.h"

#include <string>
#include <vector>

namespace korven {

// The file's lines: the one switch line for POV-Ray 2, or for POV-Ray 3.7
// an INI options file (render.sh passes it to povray) with the same
// settings, headed by comment lines.
std::vector<std::string> povray_options_lines(consoletext::SceneSyntax syntax);

// Creates povray.def (replacing an earlier file) with those lines.
void write_povray_options(consoletext::SceneSyntax syntax);

} // namespace korven
