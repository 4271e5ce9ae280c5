// PELVAR's console texts: the screen after the second pass, the progress
// line and the closing messages with the MERIVOX command line.
#pragma once

#include "names.h"
#include "third_pass.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pelvar {

std::vector<std::string> screen_lines(const StripNames &names);
std::string progress_text(std::int32_t triangles_written);
// The closing lines after the bell line.
std::vector<std::string> closing_lines(const StripNames &names, const RawCounts &counts);
// The failure handler's message for the input name.
std::vector<std::string> failure_lines(const std::string &input);
// The refusal of an input name that names one of the outputs.
std::vector<std::string> refusal_lines(const std::string &input);

} // namespace pelvar
