// The dump file's head: fixed includes and the default texture.
#include "head.h"

#include "consoletext.h"

namespace pelvar {

// Builds the head as a list of lines, then writes it to a fresh dump file. The lines go out
// directly and not through is_kept_line, which would drop "texture {" and "}". The first pass
// appends to the same file, so the head has to be written and closed before it.
std::vector<std::string> dump_head_lines(const std::string &base, consoletext::SceneSyntax syntax) {
    const std::string q = "\"";
    std::vector<std::string> head;
    if (syntax == consoletext::SceneSyntax::pov37) {
        // Without a gamma setting POV-Ray 3.7 reports a possible parse error.
        head = {"#version 3.7;", "global_settings { assumed_gamma 1.0 }"};
    }
    // Opens the default texture. Its body depends on the syntax and its closing brace comes with
    // the last block, so the three inserts must keep this order.
    head.insert(head.end(), {
                                "#include " + q + "colors.inc" + q,
                                "#include " + q + "shapes.inc" + q,
                                "",
                                "",
                                "#declare Default_Texture =",
                                "texture {",
                            });
    if (syntax == consoletext::SceneSyntax::pov37) {
        // POV-Ray 3 takes a colour only in a pigment, the rest in a finish.
        head.insert(head.end(), {"\tpigment { color red .9 }", "\tfinish { ambient .1 phong 1 }"});
    } else {
        // The leading tab keeps the second pass from indenting the colour line again: camera_lines
        // adds a tab to lines that begin with "col".
        head.insert(head.end(), {"\tcolor red .9", "\tambient .1", "\tphong 1"});
    }
    head.insert(head.end(), {
                                "}",
                                "",
                                "//#include " + q + base + ".tex" + q,
                                "//#include " + q + base + ".dec" + q,
                                "//#include " + q + base + ".add" + q,
                                "//#include " + q + base + ".inc" + q,
                                "",
                                "",
                            });
    return head;
}

void write_dump_head(const std::string &dump, const std::string &base,
                     consoletext::SceneSyntax syntax) {
    // Create mode empties a dump left behind by a failed attempt, which strip_scene does not
    // delete.
    consoletext::LineWriter out(dump, consoletext::LineWriter::Mode::create);
    for (const std::string &line : dump_head_lines(base, syntax))
        out.write_line(line);
    out.close();
}

} // namespace pelvar
