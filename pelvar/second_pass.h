// The second pass: dump file to camera-and-lights file, closing camera and
// spotlight blocks and indenting the lines of light sources.
#pragma once

#include <string>
#include <vector>

namespace pelvar {

// The lines written for one dump-file line (stripped of blanks first).
std::vector<std::string> camera_lines(const std::string &dump_line);

// Runs the second pass: creates `camera` from the lines of `dump`.
void second_pass(const std::string &dump, const std::string &camera);

} // namespace pelvar
