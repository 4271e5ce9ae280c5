// Name helpers: the identifier rule for object and texture names, and the
// extension rule for file names.
#include "scene_text.h"

namespace {

bool is_blank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool is_alnum(unsigned char c) {
    return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

void make_identifier(std::string &name) {
    size_t first = 0;
    while (first < name.size() && (name[first] == ' ' || name[first] == '"'))
        ++first;
    size_t last = name.size();
    while (last > first) {
        const auto c = static_cast<unsigned char>(name[last - 1]);
        if (c != '"' && !is_blank(c) && c >= 32 && c <= 126) break;
        --last;
    }
    // Erasing in place never allocates, so cleaning a name cannot run out of memory.
    name.erase(last);
    name.erase(0, first);
    if (!name.empty() && is_digit(static_cast<unsigned char>(name[0]))) name.insert(0, 1, 'N');
    for (char &c : name)
        if (!is_alnum(static_cast<unsigned char>(c))) c = '_';
}

std::string default_extension(const std::string &name, const std::string &ext, bool replace) {
    // Only the last path component has an extension: a "." in a directory
    // name must not cut the path.
    const size_t slash = name.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = name.find('.', start);
    if (dot != std::string::npos && !replace) return name;
    std::string result = name.substr(0, dot == std::string::npos ? name.size() : dot);
    if (!ext.empty()) result += "." + ext;
    return result;
}
