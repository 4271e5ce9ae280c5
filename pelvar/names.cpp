// Names derived from the input name: the rules of the first "." of the file
// name, with the directory part kept in front.
#include "names.h"

#include "consoletext.h"

namespace pelvar {
namespace ct = consoletext;

namespace {

// Length of the directory part, including its last "/"; 0 for a bare name.
std::size_t directory_length(const std::string &name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

} // namespace

StripNames build_names(const std::string &input) {
    StripNames n;
    n.input = input;
    const std::size_t dir = directory_length(input);
    const auto dot = input.find('.', dir);
    if (dot == std::string::npos) {
        n.base = ct::strip_blanks(input);
        n.raw = n.base + ".raw";
        n.camera = n.base + ".pov";
    } else {
        const std::string up_to_dot = input.substr(0, dot + 1);
        n.base = input.substr(0, dot);
        n.raw = up_to_dot + "raw";
        n.camera = up_to_dot + "pov";
    }
    n.textures = n.base + ".tex";
    return n;
}

bool input_is_an_output(const StripNames &names) {
    // The file the input opens as: a link named like an output (hard or
    // symbolic) is the input under another name, and writing the output
    // would empty it.
    const std::string opened = ct::resolve_input_name(names.input);
    for (const std::string &out :
         {names.raw, names.camera, names.textures, std::string(dump_file_name)}) {
        if (ct::same_file_name(names.input, out)) return true;
        if (input_files::same_file_on_disk(opened, out)) return true;
    }
    return false;
}

std::optional<std::string> command_line_name(int argc, const char *const *argv, int first) {
    std::string text;
    for (int i = first; i < argc; ++i) {
        if (i > first) text += ' ';
        text += argv[i];
    }
    text = ct::strip_leading(text);
    if (text.empty()) return std::nullopt;
    const std::size_t dir = directory_length(text);
    return text.substr(0, dir) + ct::capitals(text.substr(dir));
}

} // namespace pelvar
