// The dump file's head: fixed includes and the default texture.
#include "head.h"

#include "consoletext.h"

namespace pelvar {

std::vector<std::string> dump_head_lines(const std::string &base) {
    const std::string q = "\"";
    return {
        "#include " + q + "colors.inc" + q,
        "#include " + q + "shapes.inc" + q,
        "",
        "",
        "#declare Default_Texture =",
        "texture {",
        "\tcolor red .9",
        "\tambient .1",
        "\tphong 1",
        "}",
        "",
        "//#include " + q + base + ".tex" + q,
        "//#include " + q + base + ".dec" + q,
        "//#include " + q + base + ".add" + q,
        "//#include " + q + base + ".inc" + q,
        "",
        "",
    };
}

void write_dump_head(const std::string &dump, const std::string &base) {
    consoletext::LineWriter out(dump, consoletext::LineWriter::Mode::create);
    for (const std::string &line : dump_head_lines(base))
        out.write_line(line);
    out.close();
}

} // namespace pelvar
