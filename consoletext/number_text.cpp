// Number texts: the exact binary value of a float rounded to 7 significant
// decimal digits (halves up), then written in plain or E notation.
#include "consoletext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace consoletext {

namespace {

// Significant digits of |x| rounded to 7, trailing zeros removed, and the
// power of ten of the last digit kept.
struct RoundedDigits {
    std::string digits;
    int last_power = 0;
};

RoundedDigits round_to_seven(float magnitude) {
    // A float's exact decimal expansion has at most 112 significant digits,
    // so 130 after the point of the E format hold it exactly.
    char buffer[192];
    std::snprintf(buffer, sizeof buffer, "%.130e", static_cast<double>(magnitude));
    const std::string text(buffer);
    const auto e_at = text.find('e');
    std::string all;
    for (std::size_t i = 0; i < e_at; ++i)
        if (text[i] != '.') all += text[i];
    int first_power = std::atoi(text.c_str() + e_at + 1);

    std::string kept = all.substr(0, 7);
    if (all[7] >= '5') {
        // Halves and above go up; a carry through all nines adds a digit.
        int i = 6;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
            kept[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            kept = "1000000";
            ++first_power;
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    const auto last = kept.find_last_not_of('0');
    kept.erase(last + 1);
    RoundedDigits rounded;
    rounded.last_power = first_power - static_cast<int>(kept.size()) + 1;
    rounded.digits = kept;
    return rounded;
}

std::string plain_notation(const std::string &d, int e) {
    const int n = static_cast<int>(d.size());
    if (e + n <= 0) {
        std::string out(1, '.');
        out.append(static_cast<std::size_t>(-(e + n)), '0');
        return out + d;
    }
    if (e >= 0) return d + std::string(static_cast<std::size_t>(e), '0');
    const auto whole = static_cast<std::size_t>(e + n);
    return d.substr(0, whole) + "." + d.substr(whole);
}

std::string e_notation(const std::string &d, int e) {
    const int exponent = e + static_cast<int>(d.size()) - 1;
    std::string out(1, d[0]);
    if (d.size() > 1) {
        out += '.';
        out += d.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    std::string magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2) magnitude.insert(magnitude.begin(), '0');
    return out + magnitude;
}

} // namespace

std::string number_text(float x) {
    if (x == 0.0f) return "0";
    // Not produced by the programs' arithmetic; kept readable rather than
    // run through the digit rules.
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";
    const RoundedDigits r = round_to_seven(std::fabs(x));
    const int n = static_cast<int>(r.digits.size());
    const int e = r.last_power;
    const bool plain = std::abs(e) <= 7 && e + n <= 7;
    const std::string text = plain ? plain_notation(r.digits, e) : e_notation(r.digits, e);
    if (x > 0) return text;
    std::string negative(1, '-');
    return negative + text;
}

std::string integer_item(long n) {
    // Through unsigned so the most negative value has its digits too.
    const unsigned long magnitude =
        n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    std::string item(1, n < 0 ? '-' : ' ');
    item += std::to_string(magnitude);
    item += ' ';
    return item;
}

std::string single_item(float x) {
    std::string item(1, x < 0 ? '-' : ' ');
    item += number_text(std::fabs(x));
    item += ' ';
    return item;
}

} // namespace consoletext
