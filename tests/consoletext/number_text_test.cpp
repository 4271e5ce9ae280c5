#include "consoletext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using namespace consoletext;

namespace {

struct NumberCase {
    float value;
    const char *text;
};

TEST(ConsoleTextNumberText, SevenDigitsWithoutLeadingZeroOrInExponentForm) {
    const std::vector<NumberCase> cases = {
        {0.5f, ".5"},
        {0.05f, ".05"},
        {1.0f / 3.0f, ".3333333"},
        {0.0000001f, ".0000001"},
        {360.0f, "360"},
        {1000000.0f, "1000000"},
        {2.5f, "2.5"},
        {12.41379f, "12.41379"},
        {1.0f / 29.0f, "3.448276E-02"},
        {0.0344826f, ".0344826"},
        {1e-8f, "1E-08"},
        {12345678.0f, "1.234568E+07"},
        {1e7f, "1E+07"},
        {-0.25f, "-.25"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(number_text(c.value), c.text) << c.text;
}

TEST(ConsoleTextNumberText, ZeroAndSmallWholeNumbers) {
    const std::vector<NumberCase> cases = {
        {0.0f, "0"},     {-0.0f, "0"},    {1.0f, "1"},  {-1.0f, "-1"},
        {100.0f, "100"}, {120.0f, "120"}, {0.1f, ".1"}, {-360.0f, "-360"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(number_text(c.value), c.text) << c.text;
}

// Exact ties at the eighth digit go up, where round-half-even would not.
TEST(ConsoleTextNumberText, HalvesGoUp) {
    const std::vector<NumberCase> cases = {
        {12345665.0f, "1.234567E+07"}, // even rounding would give ...566
        {12345675.0f, "1.234568E+07"}, {1234566.5f, "1234567"},
        {1234567.5f, "1234568"},       {0.00048828125f, "4.882813E-04"}, // 2^-11, digits 48828125
        {16777215.0f, "1.677722E+07"},                                   // 2^24 - 1
        {-1234566.5f, "-1234567"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(number_text(c.value), c.text) << c.text;
}

// A carry through all nines adds a digit and may change the notation.
TEST(ConsoleTextNumberText, CarryThroughNines) {
    const std::vector<NumberCase> cases = {
        {1e-4f, ".0001"},   // 9.9999997E-05: all nines carry
        {1e-5f, ".00001"},  // 9.9999997E-06
        {1e-6f, ".000001"}, // 9.99999997E-07
        {1e-8f, "1E-08"},   // 9.9999999E-09
        {-1e-4f, "-.0001"},
        {9999998976.0f, "9.999999E+09"}, // digits 9999998976 round up one
        {99999.9921875f, "99999.99"},    // eighth digit 2: no carry
        {999999.9375f, "999999.9"},      // eighth digit 3: no carry
        {0.99999994f, ".9999999"},       // 1 - 2^-24, eighth digit 4
        {9999999.0f, "9999999"},
        {99999992.0f, "9.999999E+07"},
        {0.099999994f, "9.999999E-02"}, // float below .1: no carry, e = -8
    };
    for (const auto &c : cases)
        EXPECT_EQ(number_text(c.value), c.text) << c.text;
}

TEST(ConsoleTextNumberText, NotationBoundaries) {
    const std::vector<NumberCase> cases = {
        {0.0000012f, ".0000012"},                                      // e = -7, plain
        {1.5e-7f, "1.5E-07"},                                          // e = -8
        {0.00000001234f, "1.234E-08"}, {1234567.0f, "1234567"},        // e + n = 7
        {9000000.0f, "9000000"},                                       // e = 6, n = 1
        {10000000.0f, "1E+07"},                                        // e = 7 but e + n = 8
        {123.4567f, "123.4567"},       {0.001234567f, "1.234567E-03"}, // 7 digits put e at -9
    };
    for (const auto &c : cases)
        EXPECT_EQ(number_text(c.value), c.text) << c.text;
}

TEST(ConsoleTextNumberText, HugeAndTinyFloats) {
    const std::vector<NumberCase> cases = {
        {FLT_MAX, "3.402823E+38"}, {-FLT_MAX, "-3.402823E+38"},
        {FLT_MIN, "1.175494E-38"}, {FLT_TRUE_MIN, "1.401298E-45"},
        {1e30f, "1E+30"},          {-1e-30f, "-1E-30"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(number_text(c.value), c.text) << c.text;
}

// Away from exact ties the 7 digits are those of the C library's "%.6e";
// reading both back must give the same value, whatever the notation.
TEST(ConsoleTextNumberText, AgreesWithPrintfAwayFromTies) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::uint32_t> bits;
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t pattern = bits(random);
        float x;
        static_assert(sizeof x == sizeof pattern);
        std::memcpy(&x, &pattern, sizeof x);
        if (!std::isfinite(x) || x == 0.0f) continue;
        char exact[200];
        std::snprintf(exact, sizeof exact, "%.130e", static_cast<double>(std::fabs(x)));
        // Skip exact ties: digit 8 is 5 and every later digit is 0.
        const std::string digits(exact);
        if (digits[8] == '5' && digits.find_first_not_of('0', 9) == digits.find('e')) continue;
        char rounded[64];
        std::snprintf(rounded, sizeof rounded, "%.6e", static_cast<double>(x));
        const std::string text = number_text(x);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(rounded, nullptr))
            << text << " vs " << rounded;
        ++checked;
    }
    EXPECT_GT(checked, 100000);
}

TEST(ConsoleTextItems, SignPositionDigitsAndBlank) {
    EXPECT_EQ(integer_item(1), " 1 ");
    EXPECT_EQ(integer_item(0), " 0 ");
    EXPECT_EQ(integer_item(-3), "-3 ");
    EXPECT_EQ(integer_item(32767), " 32767 ");
    EXPECT_EQ(integer_item(-32768), "-32768 ");
    EXPECT_EQ(integer_item(70000), " 70000 ");
    EXPECT_EQ(single_item(1.0f / 3.0f), " .3333333 ");
    EXPECT_EQ(single_item(0.0f), " 0 ");
    EXPECT_EQ(single_item(-0.0f), " 0 ");
    EXPECT_EQ(single_item(360.0f), " 360 ");
    EXPECT_EQ(single_item(-0.25f), "-.25 ");
    EXPECT_EQ(single_item(1.0f / 29.0f), " 3.448276E-02 ");
}

} // namespace
