// The scene head that opens the dump file, and so the camera-and-lights file.
#pragma once

#include "program_options.h"

#include <string>
#include <vector>

namespace pelvar {

// The head lines (seventeen): the includes, the default texture and the
// commented includes of the side files named after `base` (in its own case).
// For POV-Ray 3.7 (eighteen) the version and gamma lines come first and the
// default texture holds its colour in a pigment and the rest in a finish.
std::vector<std::string>
dump_head_lines(const std::string &base,
                consoletext::SceneSyntax syntax = consoletext::SceneSyntax::pov2);

// Creates the dump file `dump` holding the head lines.
void write_dump_head(const std::string &dump, const std::string &base,
                     consoletext::SceneSyntax syntax = consoletext::SceneSyntax::pov2);

} // namespace pelvar
