// The third pass: triangle corners by text search for "<" and ">", object
// names from the markers. No number is read as a number.
#include "third_pass.h"

#include "consoletext.h"

namespace pelvar {
namespace ct = consoletext;

std::vector<std::string> vector_texts(const std::string &line, int count) {
    std::vector<std::string> texts;
    // Each search starts where the last bracket was found; a bracket not
    // found leaves 0, and the next search (or the text length) fails.
    int close = 1;
    for (int i = 0; i < count; ++i) {
        const int open = ct::text_pos(line, "<", close);
        close = ct::text_pos(line, ">", open);
        texts.push_back(ct::strip_leading(ct::text_mid(line, open + 1, close - open - 1)));
    }
    return texts;
}

RawLine raw_line(const std::string &input_line) {
    const std::string line = ct::strip_leading(input_line);
    if (ct::text_has(line, "smo")) {
        // Corners and normals alternate; only the corners are kept.
        const auto v = vector_texts(ct::strip_blanks(line), 6);
        return {RawKind::triangle, v[0] + " " + v[2] + " " + v[4]};
    }
    if (ct::text_has(line, " triangle")) {
        const auto v = vector_texts(ct::strip_blanks(line), 3);
        return {RawKind::triangle, v[0] + " " + v[1] + " " + v[2]};
    }
    if (ct::text_has(line, "/* o")) {
        // The marker without "/*" and " */": " object Body".
        const std::string marker = ct::strip_blanks(line);
        const int length = static_cast<int>(marker.size());
        return {RawKind::object, ct::text_mid(marker, 3, length - 5)};
    }
    return {};
}

RawCounts third_pass(const std::string &input, const std::string &raw,
                     const std::function<void(std::int32_t)> &on_triangle) {
    ct::LineWriter out(raw, ct::LineWriter::Mode::create);
    ct::LineReader scene(input);
    RawCounts counts;
    while (!scene.at_end()) {
        const RawLine r = raw_line(scene.read_line());
        if (r.kind == RawKind::dropped) continue;
        out.write_line(r.text);
        if (r.kind == RawKind::triangle) {
            ++counts.triangles;
            if (on_triangle) on_triangle(counts.triangles);
        } else {
            ++counts.objects;
        }
    }
    out.close();
    return counts;
}

} // namespace pelvar
