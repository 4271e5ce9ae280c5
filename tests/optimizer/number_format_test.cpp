// The fixed-point formatter must print exactly what printf("%.Nf") prints
// for a float promoted to double: swept against snprintf over many floats,
// every decimals count, halfway cases, negative zero and huge values.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "number_format.h"
#include "scene_text.h"

namespace {

std::string printf_text(double v, int decimals, int width = 0) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
    return buf;
}

std::string float_text(float v, int decimals) {
    char buf[fixed_text_max];
    return std::string(buf, format_fixed(buf, buf + sizeof buf, v, decimals));
}

std::string double_text(double v, int decimals) {
    char buf[fixed_text_max];
    return std::string(buf, format_fixed(buf, buf + sizeof buf, v, decimals));
}

void expect_like_printf(float v) {
    for (int n = 0; n <= 9; ++n) {
        ASSERT_EQ(float_text(v, n), printf_text(v, n))
            << "bits " << std::bit_cast<uint32_t>(v) << " decimals " << n;
    }
}

} // namespace

TEST(NumberFormat, KnownTexts) {
    struct Case {
        float v;
        int decimals;
        const char *text;
    };
    const std::vector<Case> cases = {
        {1.5f, 4, "1.5000"},
        {-2.0f, 4, "-2.0000"},
        {0.25f, 4, "0.2500"},
        {-0.0f, 4, "-0.0000"},
        {-0.00001f, 4, "-0.0000"},
        {0.5f, 0, "0"},
        {1.5f, 0, "2"},
        {2.5f, 0, "2"},
        {0.125f, 2, "0.12"},
        {0.375f, 2, "0.38"},
        {-1.0f, 3, "-1.000"},
        {1.0f, 3, "1.000"},
        {1e37f, 4, "9999999933815812510711506376257961984.0000"},
        {-1e37f, 0, "-9999999933815812510711506376257961984"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(float_text(c.v, c.decimals), c.text) << c.v << " " << c.decimals;
}

TEST(NumberFormat, SweepOverFloatBitPatterns) {
    // Every sign, exponent and a spread of mantissas.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65521)
        expect_like_printf(std::bit_cast<float>(static_cast<uint32_t>(bits)));
}

TEST(NumberFormat, SweepOverDenseSmallValues) {
    // Coordinates and normals live here: every float between 0 and 2 at a
    // fine stride, both signs.
    const uint32_t top = std::bit_cast<uint32_t>(2.0f);
    for (uint32_t bits = std::bit_cast<uint32_t>(1e-6f); bits < top; bits += 2003) {
        const float v = std::bit_cast<float>(bits);
        expect_like_printf(v);
        expect_like_printf(-v);
    }
}

TEST(NumberFormat, SweepAcrossDigitCountsAndRoundingCarries) {
    // Where the text gets one digit longer: the floats next to every power of
    // ten from 10^-9 to 10^10, and next to each place where rounding carries
    // into a new digit (9.99995 with 4 decimals becomes 10.0000).
    for (int e = -9; e <= 10; ++e) {
        for (int n = 0; n <= 9; ++n) {
            const double edges[] = {std::pow(10.0, e),
                                    std::pow(10.0, e) - 0.5 * std::pow(10.0, -n)};
            for (const double edge : edges) {
                float v = static_cast<float>(edge);
                for (int k = 0; k < 40; ++k)
                    v = std::nextafter(v, 0.0f);
                for (int k = 0; k < 80; ++k, v = std::nextafter(v, 1e38f)) {
                    ASSERT_EQ(float_text(v, n), printf_text(v, n)) << v << " " << n;
                    ASSERT_EQ(float_text(-v, n), printf_text(-v, n)) << -v << " " << n;
                }
            }
        }
    }
}

TEST(NumberFormat, SweepOverCoordinateRange) {
    // Every decimals count over floats up to 10^5 at a stride that touches
    // every exponent many times, both signs: the range vertices and boxes use.
    const uint32_t top = std::bit_cast<uint32_t>(1e5f);
    for (uint32_t bits = 0; bits < top; bits += 4099) {
        const float v = std::bit_cast<float>(bits);
        expect_like_printf(v);
        expect_like_printf(-v);
    }
}

TEST(NumberFormat, HalfwayCasesRoundToEven) {
    // Odd multiples of 2^-(N+1) lie exactly halfway between two N-decimal texts.
    for (int n = 0; n <= 9; ++n) {
        const double step = std::ldexp(1.0, -(n + 1));
        for (int i = 1; i < 20000; i += 2) {
            const auto v = static_cast<float>(i * step);
            if (static_cast<double>(v) != i * step) continue;
            ASSERT_EQ(float_text(v, n), printf_text(v, n)) << v << " " << n;
            ASSERT_EQ(float_text(-v, n), printf_text(-v, n)) << -v << " " << n;
        }
    }
}

TEST(NumberFormat, SpecialValues) {
    const float specials[] = {0.0f,
                              -0.0f,
                              1e37f,
                              -1e37f,
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min(),
                              -std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              2047.9999f,
                              16777216.0f,
                              8796093022208.0f};
    for (float v : specials)
        expect_like_printf(v);
}

TEST(NumberFormat, DoublesAndFieldWidth) {
    const double values[] = {-42597.09843444824, 6.200000047683716, 0.0, -0.0, 1e37, -1e37, 1.125,
                             3.5636363636};
    for (double v : values) {
        for (int n = 0; n <= 9; ++n)
            EXPECT_EQ(double_text(v, n), printf_text(v, n));
        EXPECT_EQ(fixed_text(v, 4, 8), printf_text(v, 4, 8));
        EXPECT_EQ(fixed_text(v, 2), printf_text(v, 2));
    }
    EXPECT_EQ(fixed_text(-1.0, 4, 8), " -1.0000");
    EXPECT_EQ(fixed_text(0.0, 4, 8), "  0.0000");
}
