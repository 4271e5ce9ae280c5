// Fixed-point number text. std::to_chars gives printf's digits for every
// double; floats of moderate size take an exact integer path instead: a
// float is m * 2^e with m below 2^24, so v * 10^N is an exact integer ratio
// that fits 64 bits and can be rounded (half to even, as printf rounds the
// exact binary value) without any floating-point arithmetic.
#include "number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t powers_of_ten[10] = {1,      10,      100,      1000,      10000,
                                        100000, 1000000, 10000000, 100000000, 1000000000};

// Writes the digits of n (at least one) and returns the end.
char *write_digits(char *out, uint64_t n) {
    char tmp[20];
    int len = 0;
    do {
        tmp[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (len > 0)
        *out++ = tmp[--len];
    return out;
}

// Writes `scaled` (the value times 10^decimals, rounded) as fixed text.
char *write_scaled(char *out, uint64_t scaled, int decimals) {
    const uint64_t p = powers_of_ten[decimals];
    out = write_digits(out, scaled / p);
    if (decimals > 0) {
        *out++ = '.';
        uint64_t frac = scaled % p;
        for (int i = decimals - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        out += decimals;
    }
    return out;
}

} // namespace

char *format_fixed(char *first, char *last, double v, int decimals) {
    return std::to_chars(first, last, v, std::chars_format::fixed, decimals).ptr;
}

char *format_fixed(char *first, char *last, float v, int decimals) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    if (biased == 0xFF || decimals < 0 || decimals > 9)
        return format_fixed(first, last, static_cast<double>(v), decimals);
    uint64_t mant = bits & 0x7FFFFF;
    int exp; // v = mant * 2^exp
    if (biased == 0) {
        exp = -149;
    } else {
        mant |= 0x800000;
        exp = biased - 150;
    }
    uint64_t scaled;
    if (exp >= 0) {
        // An integer; beyond 2^63 / 10^9 the general path takes over.
        if (exp > 10) return format_fixed(first, last, static_cast<double>(v), decimals);
        scaled = (mant << exp) * powers_of_ten[decimals];
    } else {
        const uint64_t num = mant * powers_of_ten[decimals]; // below 2^54
        const int k = -exp;
        if (k >= 56) {
            scaled = 0; // num / 2^k is below 1/4: rounds to zero
        } else {
            scaled = num >> k;
            const uint64_t rem = num & ((uint64_t{1} << k) - 1);
            const uint64_t half = uint64_t{1} << (k - 1);
            if (rem > half || (rem == half && (scaled & 1) != 0)) ++scaled;
        }
    }
    char *out = first;
    if (bits >> 31) *out++ = '-';
    return write_scaled(out, scaled, decimals);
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
