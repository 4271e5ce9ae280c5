// Fixed-point number text: the general path for doubles (and the floats the
// inline path in the header leaves to it), and the padded text of fixed_text.
#include "number_format.h"
#include "scene_text.h"

#include <charconv>

char *format_fixed(char *first, char *last, double v, int decimals) {
    return std::to_chars(first, last, v, std::chars_format::fixed, decimals).ptr;
}

std::string fixed_text(double v, int decimals, int width) {
    char buf[fixed_text_max];
    const char *end = format_fixed(buf, buf + sizeof buf, v, decimals);
    const auto len = static_cast<int>(end - buf);
    std::string text;
    if (len < width) text.assign(static_cast<size_t>(width - len), ' ');
    text.append(buf, static_cast<std::size_t>(len));
    return text;
}
