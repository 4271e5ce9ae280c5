// The identifier rule for names and the extension rule for file names.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "pov_keywords.h"
#include "scene_text.h"

namespace {

struct IdentifierCase {
    std::string input;
    std::string expected;
};

const std::vector<IdentifierCase> identifier_cases = {
    {"\"Chair\"", "Chair"},
    {"3D-Box", "N3D_Box"},
    {"Big.Chair", "Big_Chair"},
    {"  \" \"Lamp", "Lamp"},         // leading spaces and quotes, mixed
    {"Lamp\" \t\n\v\f\r\"", "Lamp"}, // trailing quotes and every blank
    {"\tLamp", "_Lamp"},             // only spaces and quotes go at the front
    {"Lamp\x7f\xc8", "Lamp"},        // trailing bytes outside 32..126
    {"La\xc8mp", "La_mp"},           // inside, such a byte is replaced
    {std::string("ab\0", 3), "ab"},  // a trailing NUL is unprintable
    {std::string("a\0b", 3), "a_b"}, // an inner NUL is replaced
    {" 9lives", "N9lives"},          // the N goes in after the trimming
    {"\"7\"", "N7"},
    {".5", "_5"},
    {"-box", "_box"},
    {"_x_", "_x_"},
    {"", ""},
    {"\"\"", ""},
    {"   ", ""},
    {"a b", "a_b"},
};

TEST(MakeIdentifier, CleansNamesByTheRule) {
    for (const IdentifierCase &c : identifier_cases) {
        std::string name = c.input;
        make_identifier(name);
        EXPECT_EQ(name, c.expected) << "input \"" << c.input << "\"";
    }
}

TEST(MakeIdentifier, CleaningTwiceEqualsCleaningOnce) {
    for (const IdentifierCase &c : identifier_cases) {
        std::string name = c.input;
        make_identifier(name);
        make_identifier(name);
        EXPECT_EQ(name, c.expected) << "input \"" << c.input << "\"";
    }
}

// The reserved words come from the keyword list of the POV-Ray 3.7
// reference, kept beside the optimizer; the table built from it must know
// every one of them and nothing else.
TEST(SceneIdentifier, EveryReservedWordOfTheListGetsAnUnderscore) {
    std::ifstream list(TEST_DATA_DIR "/../optimizer/pov37_keywords.txt");
    ASSERT_TRUE(list.is_open());
    std::size_t words = 0;
    for (std::string word; std::getline(list, word);) {
        if (word.empty()) continue;
        ++words;
        EXPECT_TRUE(is_pov_keyword(word)) << word;
        EXPECT_EQ(scene_identifier(word), word + "_");
    }
    EXPECT_EQ(pov_keyword_count(), words);
}

TEST(SceneIdentifier, OtherNamesStayAsTheyAre) {
    // The names of the red-team run, then near misses: letter case counts,
    // and a name with "_" after a keyword is no keyword.
    for (const char *word : {"red", "x", "pi", "box", "wood", "marble", "clock", "area_light"})
        EXPECT_EQ(scene_identifier(word), std::string(word) + "_");
    for (const char *name : {"Red", "RED", "red_", "reds", "roof", "roof_C1", "", "N7", "_x"})
        EXPECT_EQ(scene_identifier(name), name) << name;
}

struct ExtensionCase {
    std::string name;
    std::string ext;
    bool replace;
    std::string expected;
};

TEST(DefaultExtension, AppendsOrReplacesInTheLastComponent) {
    const std::vector<ExtensionCase> cases = {
        {"chess", "raw", false, "chess.raw"},
        {"chess.raw", "pov", true, "chess.pov"},
        {"chess.raw", "pov", false, "chess.raw"},
        {"a.b.c", "inc", true, "a.inc"},
        {"chess.raw", "", true, "chess"},
        {"chess", "", true, "chess"},
        {"chess", "", false, "chess"},
        {".hidden", "pov", true, ".pov"},
        {"../data/x.raw", "pov", true, "../data/x.pov"},
        {"../chess", "raw", false, "../chess.raw"},
        {"dir.d/chess", "raw", false, "dir.d/chess.raw"},
        {"dir.d/chess", "inc", true, "dir.d/chess.inc"},
        {"/abs/a.b/c.d.e", "inc", true, "/abs/a.b/c.inc"},
        {"..", "pov", false, ".."},
    };
    for (const ExtensionCase &c : cases)
        EXPECT_EQ(default_extension(c.name, c.ext, c.replace), c.expected)
            << c.name << " with \"" << c.ext << "\", replace " << c.replace;
}

} // namespace
