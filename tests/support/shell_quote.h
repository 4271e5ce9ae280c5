// One argument for `sh -c`, whatever it holds: the checkout, the build tree
// and the temporary folders may lie below names with blanks or quotes.
#pragma once

#include <string>

namespace test_support {

inline std::string shell_quote(const std::string &text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace test_support
