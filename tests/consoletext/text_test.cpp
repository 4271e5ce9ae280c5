/*
 * Pins down the string helpers of consoletext: searching, cutting, stripping blanks and changing
 * to capitals. Positions count from 1, and a search that finds nothing gives 0. Lengths or starts
 * beyond the end are tolerated and yield shorter or empty text, whereas a start below 1 or a
 * negative length throws TextFailure.
 */
#include "consoletext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace consoletext;

namespace {

struct PosCase {
    std::string s, what;
    int start, expected;
};

// The result counts from the beginning of the text, not from the start position: "bc" in "abcabc"
// searched from 3 is found at 5. Empty text is found at the start itself up to one past the end,
// so in "abc" position 4 still matches and 5 gives 0.
TEST(ConsoleTextPositions, FindsFirstOccurrenceOneBased) {
    const std::vector<PosCase> cases = {
        {"/* object Body */", "*/", 1, 16},
        {"/* object Body */", "/* object", 1, 1},
        {"abcabc", "bc", 1, 2},
        {"abcabc", "bc", 3, 5},
        {"abcabc", "bc", 6, 0},
        {"abcabc", "x", 1, 0},
        {"abc", "c", 3, 3},
        {"abc", "c", 4, 0},  // start past the end
        {"abc", "c", 99, 0}, // far past the end
        {"abc", "", 1, 1},   // empty text found at the start
        {"abc", "", 4, 4},   // ... up to length + 1
        {"abc", "", 5, 0},
        {"", "", 1, 1},
        {"", "a", 1, 0},
        {"a\tb", "\t", 1, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text_pos(c.s, c.what, c.start), c.expected)
            << '"' << c.s << "\" \"" << c.what << "\" from " << c.start;
}

TEST(ConsoleTextPositions, StartBelowOneIsAFailure) {
    EXPECT_THROW(text_pos("abc", "a", 0), TextFailure);
    EXPECT_THROW(text_pos("abc", "a", -3), TextFailure);
}

TEST(ConsoleTextPositions, HasAndBegins) {
    EXPECT_TRUE(text_has("light_source { red }", "red"));
    EXPECT_FALSE(text_has("light_source", "red"));
    EXPECT_TRUE(text_begins("object { Body", "object"));
    EXPECT_FALSE(text_begins(" object { Body", "object"));
    // A text shorter than the prefix is simply no match.
    EXPECT_FALSE(text_begins("ob", "object"));
}

struct SubCase {
    std::string got, expected;
};

TEST(ConsoleTextSubstrings, BasicRules) {
    const std::string s = "/* object Body */";
    // The helpers run while the table is being built, so a row holds only results and the index in
    // the message identifies it. The text has 17 characters: five from 17 on are clipped to "/",
    // and 18 gives nothing.
    const std::vector<SubCase> cases = {
        {text_left(s, 2), "/*"},      {text_left(s, 0), ""},    {text_left(s, 100), s},
        {text_mid(s, 11, 4), "Body"}, {text_mid(s, 11, 0), ""}, {text_mid(s, 11), "Body */"},
        {text_mid(s, 17, 5), "/"},    {text_mid(s, 18, 5), ""}, // start past the end
        {text_mid(s, 99), ""},        {text_mid("", 1, 3), ""}, {text_right(s, 2), "*/"},
        {text_right(s, 0), ""},       {text_right(s, 100), s},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}

TEST(ConsoleTextSubstrings, NegativeLengthOrStartBelowOneIsAFailure) {
    EXPECT_THROW(text_left("abc", -1), TextFailure);
    EXPECT_THROW(text_right("abc", -1), TextFailure);
    EXPECT_THROW(text_mid("abc", 1, -1), TextFailure);
    EXPECT_THROW(text_mid("abc", 0, 1), TextFailure);
    EXPECT_THROW(text_mid("abc", 0), TextFailure);
    // A negative length fails even past the end of the text.
    EXPECT_THROW(text_mid("abc", 9, -1), TextFailure);
}

// A TAB also shields what lies behind it: " \tab " loses its outer spaces and keeps the TAB.
TEST(ConsoleTextStripping, RemovesSpacesOnlyNeverTabs) {
    const std::vector<SubCase> cases = {
        {strip_blanks("  ab  "), "ab"},     {strip_blanks(" a b "), "a b"},
        {strip_blanks("\tab\t"), "\tab\t"}, {strip_blanks(" \tab "), "\tab"},
        {strip_blanks("    "), ""},         {strip_blanks(""), ""},
        {strip_leading("  ab  "), "ab  "},  {strip_trailing("  ab  "), "  ab"},
        {strip_leading("   "), ""},         {strip_trailing("   "), ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}

TEST(ConsoleTextCapitals, AsciiLettersOnly) {
    EXPECT_EQ(capitals("scene000.pov"), "SCENE000.POV");
    EXPECT_EQ(capitals("Walk_az-AZ{}"), "WALK_AZ-AZ{}");
    // Bytes above ASCII must pass through unchanged. They are negative where char is signed, so
    // handing them unconverted to the C library's toupper would be undefined.
    EXPECT_EQ(capitals("\xe4\xf6x"), "\xe4\xf6X");
}

} // namespace
