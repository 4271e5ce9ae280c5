// The third pass: input scene to RAW triangle file, the corners of every
// triangle line and the name line of every object marker.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pelvar {

enum class RawKind { dropped, triangle, object };

struct RawLine {
    RawKind kind = RawKind::dropped;
    std::string text; // the RAW line for a triangle or an object marker
};

// What one input line gives in the RAW file. A triangle line that lacks a
// bracket its vector search needs is a failure.
RawLine raw_line(const std::string &line);

// The texts of the first `count` vectors of `line`: between each "<" and
// its ">", leading blanks removed. A missing bracket is a failure.
std::vector<std::string> vector_texts(const std::string &line, int count);

struct RawCounts {
    std::int32_t objects = 0;   // objects seen
    std::int32_t triangles = 0; // triangles written
};

// Runs the third pass: creates `raw` from the lines of `input`.
// `on_triangle` is called with the count after every triangle written.
RawCounts third_pass(const std::string &input, const std::string &raw,
                     const std::function<void(std::int32_t)> &on_triangle);

} // namespace pelvar
