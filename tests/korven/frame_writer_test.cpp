/*
 * Checks how an entry of the object list becomes the opening of an object, and how the lines of a
 * frame's include file are chosen for the scene. object_pass reads the entry, object_opening gives
 * its first lines, and copy_include_lines takes what that pass asks for: the placements of one
 * object or, in the closing pass, the camera and light blocks. The file tests write an include
 * file, copy from it through a LineReader and a LineWriter in the fixture's temporary folder, and
 * compare bytes.
 */
#include "files_fixture.h"
#include "frame_writer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korven;
using namespace korven_test;
using consoletext::LineReader;
using consoletext::LineWriter;
using consoletext::TextFailure;

namespace {

TEST(KorvenObjectPass, PlainAndCloneEntries) {
    const ObjectPass plain = object_pass("Body", false);
    EXPECT_FALSE(plain.clone);
    EXPECT_EQ(plain.object_name, "Body");
    // The "!" parts a clone from its parent. Blanks round Wheel2 are dropped, but the one after
    // Wheel1 is kept and so reaches the written declaration.
    const ObjectPass clone = object_pass(" Wheel2 !Wheel1 ", false);
    EXPECT_TRUE(clone.clone);
    EXPECT_EQ(clone.object_name, "Wheel2");
    EXPECT_EQ(clone.parent_name, "Wheel1 "); // the parent is taken as it stands
    const ObjectPass closing = object_pass("", true);
    EXPECT_TRUE(closing.closing);
    EXPECT_FALSE(closing.clone);
}

TEST(KorvenObjectPass, Openings) {
    EXPECT_EQ(object_opening(object_pass("Body", false)),
              (std::vector<std::string>{"composite { ", "Body"}));
    // A clone has to be declared from its parent before the composite that names it, hence four
    // lines; the closing pass opens nothing.
    EXPECT_EQ(object_opening(object_pass("Wheel2!Wheel1", false)),
              (std::vector<std::string>{"#declare Wheel2 = composite { Wheel1 }", "",
                                        "composite { ", "Wheel2"}));
    EXPECT_TRUE(object_opening(object_pass("", true)).empty());
}

TEST(KorvenFrameHeader, RatesIncludesAndBatchLine) {
    const std::vector<std::string> rates = {"#declare Frame =  1 "};
    EXPECT_EQ(frame_header(rates, "scene000.pov"),
              (std::vector<std::string>{"#declare Frame =  1 ", "", "#include \"3dws.tex\"",
                                        "#include \"Mesh.tex\"", "#include \"scene000.pov\"", ""}));
    EXPECT_EQ(batch_line("Walk", "012"), "CALL POVRAY -iWalk012.pov -oWalk012.tga");
}

// One include file and the pass run over it; in these cases a closing pass goes with an empty
// entry.
struct CopyCase {
    const char *what;
    std::vector<std::string> include;
    std::string entry;
    bool closing;
    std::vector<std::string> copied;
};

// Nine lines, the length of a camera block; the seventh is marked so that its replacement shows.
const std::vector<std::string> camera = {"camera {", "c2",          "c3", "c4", "c5",
                                         "c6",       "c7 replaced", "c8", "c9"};

std::vector<std::string> with_camera(std::vector<std::string> lines) {
    lines.insert(lines.end(), camera.begin(), camera.end());
    return lines;
}

TEST_F(KorvenFiles, CopyFromPerFrameInclude) {
    // A name is compared with columns 10 to 18, blanks dropped. In "object { Body" nine characters
    // stand before Body, as do the nine X of "XXXXXXXXXBody", which therefore matches too. The
    // field holds nine characters, so the 14 of LongObjectName cannot fit.
    const std::vector<CopyCase> cases = {
        {"placement line after each match",
         {"object { Body", "translate <0 1 0>", "object { Lid", "scale 2", "object { Body",
          "rotate y*5"},
         "Body",
         false,
         {"translate <0 1 0>", "rotate y*5"}},
        {"only one line is taken", {"object { Body", "a", "b"}, "Body", false, {"a"}},
        {"consumed placement line is not tested",
         {"object { Body", "object { Body", "x"},
         "Body",
         false,
         {"object { Body"}},
        {"columns 10 to 18 stripped",
         {"object {   Body   ", "p", "XXXXXXXXXBody", "q"},
         "Body",
         false,
         {"p", "q"}},
        {"comment never matches", {"object { Body /*", "p"}, "Body", false, {}},
        {"name longer than 9 never matches",
         {"object { LongObjectName", "p"},
         "LongObjectName",
         false,
         {}},
        {"missing object gets nothing", {"object { Lid", "p"}, "Body", false, {}},
        {"object passes skip blocks", with_camera({"light_source { red }"}), "Body", false, {}},
        {"camera seventh line replaced",
         camera,
         "",
         true,
         {"camera {", "c2", "c3", "c4", "c5", "c6", "        right <Aspect 0 0>", "c8", "c9", ""}},
        {"light source with red",
         {"light_source { <1 2 3> color red 1 }"},
         "",
         true,
         {"object {", "light_source { <1 2 3> color red 1 }", "}", ""}},
        {"light source without red skipped",
         {"light_source { <1 2 3> color White }"},
         "",
         true,
         {}},
        {"spotlight: ten lines, marker dropped",
         {"/* spotlight */", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11"},
         "",
         true,
         {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", ""}},
        {"blocks in file order, placements skipped",
         with_camera({"object { Body", "p", "light_source { red }"}),
         "",
         true,
         {"object {", "light_source { red }", "}", "", "camera {", "c2", "c3", "c4", "c5", "c6",
          "        right <Aspect 0 0>", "c8", "c9", ""}},
        {"camera lines not tested themselves",
         {"camera {", "light_source red", "c3", "c4", "c5", "c6", "c7", "c8", "c9"},
         "",
         true,
         {"camera {", "light_source red", "c3", "c4", "c5", "c6", "        right <Aspect 0 0>",
          "c8", "c9", ""}},
    };
    for (const auto &c : cases) {
        write_file("SCENE001.inc", crlf(c.include));
        {
            LineReader include("SCENE001.inc");
            LineWriter scene("out.POV", LineWriter::Mode::create);
            copy_include_lines(include, scene, object_pass(c.entry, c.closing));
            // Closed before it is read back, so that no line is still in a buffer.
            scene.close();
        }
        EXPECT_EQ(read_file("out.POV"), crlf(c.copied)) << c.what;
    }
}

// Each case ends one line short: no line after the placement match, eight camera lines of nine,
// nine lines of the ten that follow the spotlight marker. That must be a failure and not a shorter
// copy.
TEST_F(KorvenFiles, BlocksRunningPastTheEndFail) {
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{"object { Body"}, false},                              // placement on the last line
        {{"camera {", "2", "3", "4", "5", "6", "7", "8"}, true}, // 8 lines only
        {{"/* spotlight", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, true},
    };
    for (const auto &[lines, closing] : cases) {
        write_file("SCENE001.inc", crlf(lines));
        LineReader include("SCENE001.inc");
        LineWriter scene("out.POV", LineWriter::Mode::create);
        EXPECT_THROW(
            copy_include_lines(include, scene, object_pass(closing ? "" : "Body", closing)),
            TextFailure)
            << lines.front();
    }
}

} // namespace
