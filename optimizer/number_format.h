// Fixed-point number text exactly as C's printf("%.Nf") prints it, without
// the cost of printf: the writers format millions of coordinates per run.
//
// A float is m * 2^e with m below 2^24, so for moderate sizes v * 10^N is an
// exact integer ratio that fits 64 bits and can be rounded (half to even, as
// printf rounds the exact binary value) without any floating-point
// arithmetic. That path is inline, since the writers call it for every
// number; everything else goes to std::to_chars, which gives printf's digits
// for every double.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Longest text format_fixed can produce: sign, 39 integer digits of the
// largest float (or up to 309 of a double), the point and 9 decimals.
constexpr std::size_t fixed_text_max = 330;

// Writes v as printf("%.*f", decimals, v) does (decimals 0 to 9), including
// "-0.0000" for negative zero, "inf" and "nan"; returns the end of the text.
// [first, last) must hold at least fixed_text_max characters.
char *format_fixed(char *first, char *last, double v, int decimals);

namespace fixed_detail {

inline constexpr uint64_t powers_of_ten[20] = {1u,
                                               10u,
                                               100u,
                                               1000u,
                                               10000u,
                                               100000u,
                                               1000000u,
                                               10000000u,
                                               100000000u,
                                               1000000000u,
                                               10000000000u,
                                               100000000000u,
                                               1000000000000u,
                                               10000000000000u,
                                               100000000000000u,
                                               1000000000000000u,
                                               10000000000000000u,
                                               100000000000000000u,
                                               1000000000000000000u,
                                               10000000000000000000u};

// "00" to "99", two characters each.
struct DigitPairs {
    char text[200];
};
inline constexpr DigitPairs digit_pairs = [] {
    DigitPairs t{};
    for (int k = 0; k < 100; ++k) {
        t.text[2 * k] = static_cast<char>('0' + k / 10);
        t.text[2 * k + 1] = static_cast<char>('0' + k % 10);
    }
    return t;
}();

inline constexpr double powers_of_ten_d[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// x (at most 2^63) rounded to an integer in the current rounding mode, which
// the program leaves at its default, to nearest with ties to even.
inline int64_t round_to_integer(double x) {
#if defined(__SSE2__)
    return _mm_cvtsd_si64(_mm_set_sd(x));
#else
    return std::llrint(x);
#endif
}

inline void write_pair(char *out, uint64_t k) {
    std::memcpy(out, digit_pairs.text + 2 * k, 2);
}

// The number of decimal digits of n (1 for 0).
inline int digit_count(uint64_t n) {
    // n | 1 has as many digits as n (powers of ten are even) and at least one.
    const uint64_t m = n | 1;
    const int guess = ((64 - std::countl_zero(m)) * 1233) >> 12; // about log10(2) bits
    return guess + (guess < 20 && m >= powers_of_ten[guess] ? 1 : 0);
}

// Writes the digits of n ending just before `end`, from the last one back.
inline void write_digits_before(char *end, uint64_t n) {
    while (n >= 100) {
        end -= 2;
        write_pair(end, n % 100);
        n /= 100;
    }
    if (n >= 10)
        write_pair(end - 2, n);
    else
        end[-1] = static_cast<char>('0' + n);
}

// Writes `scaled` (the value times 10^D, rounded) as fixed text; D is a
// constant so the divisions become multiplications.
template <int D> char *write_scaled(char *out, uint64_t scaled) {
    constexpr uint64_t p = powers_of_ten[D];
    const uint64_t whole = scaled / p;
    char *end = out + digit_count(whole);
    write_digits_before(end, whole);
    if constexpr (D > 0) {
        *end = '.';
        uint64_t frac = scaled % p;
        char *f = end + 1 + D;
        if constexpr (D % 2 == 1) {
            *--f = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        while (f > end + 1) {
            f -= 2;
            write_pair(f, frac % 100);
            frac /= 100;
        }
        end += 1 + D;
    }
    return end;
}

// The eight decimal digits of n (below 10^8), leading zeros included, one
// per byte from the lowest byte up, as numbers 0 to 9: both halves of four
// digits are split into pairs and the pairs into digits at once, lane by
// lane, by multiplications that stand for exact divisions in that range.
// The four digits of every number below 10^4 as digit_bytes gives them in
// its upper half.
inline constexpr auto four_digit_bytes = [] {
    struct Table {
        uint32_t bytes[10000];
    } t{};
    for (uint32_t n = 0; n < 10000; ++n)
        t.bytes[n] = (n / 1000) | (n / 100 % 10) << 8 | (n / 10 % 10) << 16 | (n % 10) << 24;
    return t;
}();

inline uint64_t digit_bytes(uint32_t n) {
    // Normals and small coordinates: a table look-up.
    if (n < 10000) return static_cast<uint64_t>(four_digit_bytes.bytes[n]) << 32;
    const uint64_t merged = (n / 10000) | (static_cast<uint64_t>(n % 10000) << 32);
    const uint64_t top = ((merged * 10486) >> 20) & ((uint64_t{0x7F} << 32) | 0x7F);
    const uint64_t bot = merged - 100 * top;
    const uint64_t hundreds = (bot << 16) + top;
    uint64_t tens = (hundreds * 103) >> 10;
    tens &= (uint64_t{0xF} << 48) | (uint64_t{0xF} << 32) | (uint64_t{0xF} << 16) | 0xF;
    return tens + ((hundreds - 10 * tens) << 8);
}

// Writes scaled / 10^decimals with `decimals` decimals for scaled below 10^8
// and decimals 1 to 7, with no branch on the digits. Stores run up to 8
// characters past the text, which the caller's room covers.
inline char *write_short_scaled(char *out, uint32_t scaled, int decimals) {
    const uint64_t digits = digit_bytes(scaled);
    // Leading zeros to drop: all before the first nonzero digit, but the
    // units digit and the decimals always stand.
    const int zeros = std::countr_zero(digits | (uint64_t{1} << 63)) / 8;
    const int units = 7 - decimals;
    const int lead = zeros < units ? zeros : units;
    const int shown = 8 - lead;
    const int whole = shown - decimals;
    constexpr uint64_t ascii_zeros = 0x3030303030303030u;
    const uint64_t whole_text = (digits >> (8 * lead)) + ascii_zeros;
    std::memcpy(out, &whole_text, 8);
    out[whole] = '.';
    const uint64_t fraction_text = (digits >> (8 * (8 - decimals))) + ascii_zeros;
    std::memcpy(out + whole + 1, &fraction_text, 8);
    return out + whole + 1 + decimals;
}

inline char *write_scaled(char *out, uint64_t scaled, int decimals) {
    if (scaled < 100000000 && decimals >= 1 && decimals <= 7)
        return write_short_scaled(out, static_cast<uint32_t>(scaled), decimals);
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

} // namespace fixed_detail

// The same for a float promoted to double.
inline char *format_fixed(char *first, char *last, float v, int decimals) {
    using namespace fixed_detail;
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    // Infinities, NaNs (exponent 255), values from 2^33 on (whose scaled
    // value could pass 2^63) and decimals outside 0..9 take the general path.
    if (biased > 159 || decimals < 0 || decimals > 9)
        return format_fixed(first, last, static_cast<double>(v), decimals);
    // v times 10^N is exact in double: the float's 24-bit mantissa times 5^N
    // (below 2^21) fits 53 bits. Rounding it to an integer in the default
    // mode, half to even, is then exactly printf's rounding of the value.
    const double exact = std::fabs(static_cast<double>(v)) * powers_of_ten_d[decimals];
    const auto scaled = static_cast<uint64_t>(round_to_integer(exact));
    // The sign is written always and kept only for a negative number (no
    // branch on it either).
    *first = '-';
    return write_scaled(first + (bits >> 31), scaled, decimals);
}
