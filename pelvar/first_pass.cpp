// The first pass: which lines of the scene are kept for the camera-and-lights
// file, and the texture declaration of every object marker.
#include "first_pass.h"

#include "consoletext.h"

namespace pelvar {
namespace ct = consoletext;

// Sorts the scene line by line: first_pass strips a line of blanks, then copies it to the dump,
// turns an object marker into a texture declaration, or drops it. The kept test turns markers away
// itself, so no line goes to both files. The dump must already hold its head, since kept lines are
// appended behind it.
bool is_kept_line(const std::string &line) {
    for (const char *word : {"triangle", "texture", "bound", "comp", "union"}) {
        if (ct::text_has(line, word)) return false;
    }
    // Positions count from 1 and 0 means not found: "camera {" has its brace at 8 and passes,
    // while a brace at 18 or later drops the line.
    if (ct::text_pos(line, "{", 18) > 0) return false;
    if (ct::text_mid(line, 9, 1) == "o") return false;
    for (const char *tabbed : {"\tobj", "\t  }", "\t}"}) {
        if (ct::text_has(line, tabbed)) return false;
    }
    // The second pass writes its own closing braces after look_at and falloff lines, so the
    // scene's must not come through.
    if (ct::text_left(line, 1) == "}") return false;
    return !is_object_marker(line);
}

bool is_object_marker(const std::string &line) {
    return ct::text_has(line, "/* o");
}

std::string texture_object_name(const std::string &marker) {
    // Drop the leading "/*" and the closing " */", then the word "object ".
    const int length = static_cast<int>(marker.size());
    const std::string inner = ct::strip_blanks(ct::text_mid(marker, 3, length - 5));
    return ct::text_mid(inner, 8, 10);
}

std::vector<std::string> texture_declaration(const std::string &name) {
    return {"#declare " + name + "_C1 = texture {", "\tDefault_Texture", "}", ""};
}

std::string textures_total_line(std::int32_t textures_written) {
    return "// Total of" + ct::integer_item(textures_written) + "textxures";
}

std::int32_t first_pass(const std::string &input, const std::string &dump,
                        const std::string &textures) {
    ct::LineWriter tex(textures, ct::LineWriter::Mode::create);
    ct::LineWriter kept(dump, ct::LineWriter::Mode::append);
    ct::LineReader scene(input);
    std::int32_t textures_written = 0;
    while (!scene.at_end()) {
        const std::string line = ct::strip_blanks(scene.read_line());
        if (is_kept_line(line)) {
            kept.write_line(line);
        } else if (is_object_marker(line)) {
            ++textures_written;
            for (const std::string &t : texture_declaration(texture_object_name(line)))
                tex.write_line(t);
        }
    }
    tex.write_line("");
    tex.write_line(textures_total_line(textures_written));
    tex.close();
    kept.close();
    return textures_written;
}

} // namespace pelvar
