// Text positions, substrings and stripping with BASIC's 1-based rules.
#include "consoletext.h"

namespace consoletext {

namespace {
// Cuts, searches and strips strings by 1-based positions on top of std::string's 0-based calls.
// Functions that take a start or a count check it first and throw TextFailure, because a negative
// int cast to an unsigned size would become a huge one. Counts that run past the end are clipped
// instead, and a search without a match gives 0. Nothing is shared between calls, and the
// arguments stay unchanged.
void check_length(int n, const char *what) {
    if (n < 0) throw TextFailure(std::string(what) + ": negative length");
}
void check_start(int start, const char *what) {
    if (start < 1) throw TextFailure(std::string(what) + ": start below 1");
}
} // namespace

int text_pos(const std::string &s, const std::string &what, int start) {
    check_start(start, "text_pos");
    const auto length = static_cast<long>(s.size());
    // An empty search text matches at start itself, up to one past the end: in "abc", start 4
    // gives 4 and start 5 gives 0.
    if (what.empty()) return start <= length + 1 ? start : 0;
    if (start > length) return 0;
    const auto found = s.find(what, static_cast<std::size_t>(start - 1));
    return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

bool text_has(const std::string &s, const std::string &what) {
    return text_pos(s, what) > 0;
}

bool text_begins(const std::string &s, const std::string &what) {
    return text_pos(s, what) == 1;
}

std::string text_left(const std::string &s, int n) {
    check_length(n, "text_left");
    return s.substr(0, static_cast<std::size_t>(n));
}

std::string text_mid(const std::string &s, int start, int n) {
    check_start(start, "text_mid");
    check_length(n, "text_mid");
    const auto from = static_cast<std::size_t>(start - 1);
    // substr throws std::out_of_range for an offset beyond the size, so a start past the end is
    // answered here.
    if (from >= s.size()) return {};
    return s.substr(from, static_cast<std::size_t>(n));
}

std::string text_mid(const std::string &s, int start) {
    check_start(start, "text_mid");
    const auto from = static_cast<std::size_t>(start - 1);
    if (from >= s.size()) return {};
    return s.substr(from);
}

std::string text_right(const std::string &s, int n) {
    check_length(n, "text_right");
    const auto count = static_cast<std::size_t>(n);
    // Returning early also keeps the unsigned subtraction from wrapping below zero.
    return count >= s.size() ? s : s.substr(s.size() - count);
}

std::string strip_leading(const std::string &s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

std::string strip_trailing(const std::string &s) {
    const auto last = s.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

std::string strip_blanks(const std::string &s) {
    return strip_trailing(strip_leading(s));
}

std::string capitals(const std::string &s) {
    std::string out = s;
    // Changes ASCII letters only, whatever the locale; other bytes pass through.
    for (char &c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace consoletext
