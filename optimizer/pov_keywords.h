// Whether a name is one of POV-Ray 3.7's reserved words (compared with
// letter case: every keyword is lower case, so "Box" is free).
#pragma once

#include <cstddef>
#include <string_view>

bool is_pov_keyword(std::string_view name);

// The number of reserved words known (those of pov37_keywords.txt).
std::size_t pov_keyword_count();
