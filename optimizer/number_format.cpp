// Fixed-point number text. std::to_chars gives printf's digits for every
// double; floats of moderate size take an exact integer path instead: a
// float is m * 2^e with m below 2^24, so v * 10^N is an exact integer ratio
// that fits 64 bits and can be rounded (half to even, as printf rounds the
// exact binary value) without any floating-point arithmetic.
#include "number_format.h"
#include "scene_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t powers_of_ten[10] = {1,      10,      100,      1000,      10000,
                                        100000, 1000000, 10000000, 100000000, 1000000000};

// "00" to "99", two characters each.
constexpr auto digit_pairs = [] {
    struct Table {
        char text[200];
    } t{};
    for (int k = 0; k < 100; ++k) {
        t.text[2 * k] = static_cast<char>('0' + k / 10);
        t.text[2 * k + 1] = static_cast<char>('0' + k % 10);
    }
    return t;
}();

void write_pair(char *out, uint32_t k) {
    std::memcpy(out, digit_pairs.text + 2 * k, 2);
}

// Writes the digits of n (at least one) and returns the end.
char *write_digits(char *out, uint64_t n) {
    if (n < 10) {
        *out = static_cast<char>('0' + n);
        return out + 1;
    }
    if (n < 100) {
        write_pair(out, static_cast<uint32_t>(n));
        return out + 2;
    }
    char tmp[20];
    int pos = 20;
    while (n >= 100) {
        pos -= 2;
        write_pair(tmp + pos, static_cast<uint32_t>(n % 100));
        n /= 100;
    }
    if (n >= 10) {
        pos -= 2;
        write_pair(tmp + pos, static_cast<uint32_t>(n));
    } else {
        tmp[--pos] = static_cast<char>('0' + n);
    }
    std::memcpy(out, tmp + pos, static_cast<size_t>(20 - pos));
    return out + (20 - pos);
}

// Writes exactly D digits of frac (below 10^D).
template <int D> char *write_fraction(char *out, uint32_t frac) {
    int pos = D;
    if constexpr (D % 2 == 1) {
        out[--pos] = static_cast<char>('0' + frac % 10);
        frac /= 10;
    }
    while (pos > 0) {
        pos -= 2;
        write_pair(out + pos, frac % 100);
        frac /= 100;
    }
    return out + D;
}

// Writes `scaled` (the value times 10^D, rounded) as fixed text; D is a
// constant so the divisions become multiplications.
template <int D> char *write_scaled(char *out, uint64_t scaled) {
    constexpr uint64_t p = powers_of_ten[D];
    out = write_digits(out, scaled / p);
    if constexpr (D > 0) {
        *out++ = '.';
        out = write_fraction<D>(out, static_cast<uint32_t>(scaled % p));
    }
    return out;
}

char *write_scaled(char *out, uint64_t scaled, int decimals) {
    switch (decimals) {
    case 0:
        return write_scaled<0>(out, scaled);
    case 1:
        return write_scaled<1>(out, scaled);
    case 2:
        return write_scaled<2>(out, scaled);
    case 3:
        return write_scaled<3>(out, scaled);
    case 4:
        return write_scaled<4>(out, scaled);
    case 5:
        return write_scaled<5>(out, scaled);
    case 6:
        return write_scaled<6>(out, scaled);
    case 7:
        return write_scaled<7>(out, scaled);
    case 8:
        return write_scaled<8>(out, scaled);
    default:
        return write_scaled<9>(out, scaled);
    }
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
