// The second pass: the first rule that holds decides a line's output.
#include "second_pass.h"

#include "consoletext.h"

namespace pelvar {
namespace ct = consoletext;

namespace {

bool begins_with_any(const std::string &line, std::initializer_list<const char *> starts) {
    for (const char *s : starts) {
        if (ct::text_begins(line, s)) return true;
    }
    return false;
}

} // namespace

std::vector<std::string> camera_lines(const std::string &dump_line) {
    const std::string line = ct::strip_blanks(dump_line);
    // A look_at line ends the camera block; falloff ends a spotlight block.
    if (ct::text_begins(line, "\tlook")) return {line, "}", ""};
    if (ct::text_begins(line, "fall")) return {"\t" + line, "\t}", "}", ""};
    if (ct::text_begins(line, "lig") && ct::text_has(line, "red"))
        return {"\t" + line + " }"}; // a one-line light source
    if (begins_with_any(line, {"lig", "col", "spo", "poi", "tig", "rad"})) return {"\t" + line};
    return {line};
}

void second_pass(const std::string &dump, const std::string &camera) {
    ct::LineWriter out(camera, ct::LineWriter::Mode::create);
    ct::LineReader in(dump);
    while (!in.at_end()) {
        for (const std::string &line : camera_lines(in.read_line()))
            out.write_line(line);
    }
    out.close();
}

} // namespace pelvar
