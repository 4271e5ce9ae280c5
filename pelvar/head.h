// The scene head that opens the dump file, and so the camera-and-lights file.
#pragma once

#include <string>
#include <vector>

namespace pelvar {

// The seventeen head lines: the includes, the default texture and the
// commented includes of the side files named after `base` (in its own case).
std::vector<std::string> dump_head_lines(const std::string &base);

// Creates the dump file `dump` holding the head lines.
void write_dump_head(const std::string &dump, const std::string &base);

} // namespace pelvar
