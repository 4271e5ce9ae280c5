// The reserved words of POV-Ray 3.7, which no identifier of a written scene
// may equal ("#declare box = ..." fails to parse). The table is made at
// build time from pov37_keywords.txt, sorted for a binary search.
#include "pov_keywords.h"

#include <algorithm>
#include <iterator>

#include "scene_text.h"

namespace {

constexpr std::string_view pov37_keywords[] = {
#include "pov37_keywords.inc"
};

} // namespace

bool is_pov_keyword(std::string_view name) {
    return std::binary_search(std::begin(pov37_keywords), std::end(pov37_keywords), name);
}

std::size_t pov_keyword_count() {
    return std::size(pov37_keywords);
}

std::string scene_identifier(const std::string &name) {
    return is_pov_keyword(name) ? name + "_" : name;
}
