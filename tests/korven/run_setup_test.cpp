/*
 * Checks the steps that turn the user's answers into a run: cutting and judging names, building
 * the file names of a frame, guarding the frame interval, and listing the marked objects of a
 * scene. Most tests feed tables of inputs to one function and need no files. Those on the
 * KorvenFiles fixture work with relative paths in the current folder. A refusal shows either as
 * false or as a thrown TextFailure, depending on the function.
 */
#include "files_fixture.h"
#include "object_scan.h"
#include "run_setup.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korven;
using namespace korven_test;
using consoletext::TextFailure;

namespace {

// Zeros are put in front of the finished text, sign included, until it has three characters: -5 is
// "-5" and becomes "0-5", while "-42" is long enough already. Longer numbers are not cut.
TEST(KorvenFrameNumberText, PaddedToThreeAndLongerUnchanged) {
    const std::vector<std::pair<long, const char *>> cases = {
        {7, "007"},       {42, "042"},        {123, "123"},   {-5, "0-5"},
        {0, "000"},       {-42, "-42"},       {1000, "1000"}, {-100, "-100"},
        {32767, "32767"}, {-32768, "-32768"}, {1, "001"},
    };
    for (const auto &[n, text] : cases)
        EXPECT_EQ(frame_number_text(n), text) << n;
}

struct SplitCase {
    const char *name, *base, *extension;
};

TEST(KorvenFrameZeroName, SplitAtFirstDot) {
    // With the dot at place p, counted from 1, the base is the first p - 4 characters:
    // "SCENE000.POV" has p = 9 and keeps 5. The three characters before the dot are dropped
    // without having to be digits, as "ABC.POV" shows.
    const std::vector<SplitCase> cases = {
        {"SCENE000.POV", "SCENE", "POV"},
        {"scene000.pov", "scene", "pov"},
        {"ABC.POV", "", "POV"},            // p - 4 = 0: empty base name
        {" S 000.P V", "S", "P V"},        // stripped of blanks
        {"WALK000.POVRAY", "WALK", "POV"}, // three characters after the "."
        {"WALK000.", "WALK", ""},
        {"../data/SCENE000.POV", "../data/SCENE", "POV"},
        {"dir.x/SCENE000.POV", "dir.x/SCENE", "POV"}, // only the last component
    };
    for (const auto &c : cases) {
        const SceneName scene = split_frame_zero_name(c.name);
        EXPECT_EQ(scene.base, c.base) << c.name;
        EXPECT_EQ(scene.extension, c.extension) << c.name;
    }
    // These have no dot in the last path component or one too early. In "A.B000.POV" the first dot
    // is at p = 2, which makes the base length -2.
    for (const char *bad : {"SCENE000", "A.B000.POV", ".POV", "AB.POV", "dir.x/SCENE", ""})
        EXPECT_THROW(split_frame_zero_name(bad), TextFailure) << bad;
}

// The cut to five characters comes before the stripping, so five blanks and an "x" leave nothing,
// while four blanks and an "x" leave "x". Blanks inside the name survive.
TEST(KorvenAnimationName, CutToFiveAndStripped) {
    EXPECT_EQ(cut_animation_name("Bouncing"), "Bounc");
    EXPECT_EQ(cut_animation_name(" ab "), "ab");
    EXPECT_EQ(cut_animation_name("Walk"), "Walk");
    EXPECT_EQ(cut_animation_name("    x"), "x");
    EXPECT_EQ(cut_animation_name("     x"), "");
    EXPECT_EQ(cut_animation_name("a b cd"), "a b c");
}

TEST(KorvenAnimationName, RefusesWhatTheCommandLinesCannotHold) {
    for (const char *good : {"Walk", "ab", "W-1_2", "x.y", "A+B", "a@b", "[ab]", "~ab", "\xe4"})
        EXPECT_TRUE(animation_name_is_valid(good)) << good;
    // Refused are the empty name, blanks, quotes, shell and batch signs, path separators and
    // control characters including 0x7f. Bytes above that, such as 0xe4, pass.
    for (const char *bad :
         {"",    "a b", "a\tb", "a&b", "a|b", "a<b", "a>b",  "a^b", "a%b",   "a\"b",  "a'b",  "a`b",
          "a;b", "a$b", "a*b",  "a?b", "a(b", "a)b", "a\\b", "a/b", "a\x01", "a\x1f", "a\x7f"})
        EXPECT_FALSE(animation_name_is_valid(bad)) << bad;
}

// The count is last frame minus first. F_Rate moves by 1/n and the phases by a share of n + 1
// frames, and 0 and -1 are the counts where one of these divisors vanishes. -2 passes although
// such a run has no frames; the outer limits are those of a 16-bit integer.
TEST(KorvenEndingFrame, IntervalCountGuard) {
    for (long n : {1L, 2L, -2L, 29L, 32767L, -32768L})
        EXPECT_TRUE(interval_count_is_valid(n)) << n;
    for (long n : {0L, -1L, 32768L, -32769L, 65535L})
        EXPECT_FALSE(interval_count_is_valid(n)) << n;
}

// A frame scene always ends in ".POV" and an include file in ".inc"; the modeller scene alone
// takes over the extension of frame zero. A directory in the base is kept.
TEST(KorvenNames, FileNamesOfAFrame) {
    const SceneName scene{"SCENE", "POV"};
    EXPECT_EQ(frame_scene_name("Walk", 12), "Walk012.POV");
    EXPECT_EQ(modeller_scene_name(scene, 1), "SCENE001.POV");
    EXPECT_EQ(include_file_name(scene, 12), "SCENE012.inc");
    EXPECT_EQ(include_file_name(SceneName{"../d/S", "P"}, 1000), "../d/S1000.inc");
}

struct OverwriteCase {
    const char *frame_zero;
    int first, last;
    const char *animation;
    bool overwrites;
};

TEST_F(KorvenFiles, FrameScenesNeverReplaceTheRunsInputs) {
    std::filesystem::create_directory("data");
    // A clash needs the same folder and the same name with letter case ignored, for some frame in
    // the range. Frames 5 to 9 with "SCENE" meet the modeller scene SCENE005.POV. The test writes
    // no scene files, so the names alone must decide.
    const std::vector<OverwriteCase> cases = {
        {"SCENE000.POV", 1, 4, "Walk", false},
        {"SCENE000.POV", 0, 3, "SCENE", true}, // frame 0 is the frame-zero scene
        {"SCENE000.POV", 0, 3, "scene", true}, // letter case ignored
        {"SCENE000.POV", 1, 3, "SCENE", true}, // a modeller scene of frame 1
        {"SCENE000.POV", 5, 9, "SCENE", true},
        {"SCENE000.pov", 1, 3, "SCENE", true},  // ".POV" meets ".pov"
        {"SCENE000.dat", 1, 3, "SCENE", false}, // other extension
        {"./SCENE000.POV", 1, 2, "SCENE", true},
        {"data/SCENE000.POV", 1, 2, "SCENE", false}, // inputs in another directory
        {"SCENE000.POV", 5, 3, "SCENE", false},      // no frames at all
        {"S0000.POV", 1, 2, "S0", true},             // base S0: S0001.POV is both
    };
    for (const auto &c : cases) {
        RunState run;
        run.frame_zero_name = c.frame_zero;
        run.first_frame = c.first;
        run.last_frame = c.last;
        run.animation_name = c.animation;
        // The scene parts must come from the same frame-zero name as the run, as the inputs' names
        // are built from both.
        run.scene = split_frame_zero_name(c.frame_zero);
        EXPECT_EQ(frame_scenes_overwrite_inputs(run), c.overwrites)
            << c.frame_zero << " " << c.first << ".." << c.last << " " << c.animation;
    }
}

struct EntryCase {
    std::string line;
    bool marker;
    std::string entry;
};

TEST(KorvenObjectScan, MarkerLinesGiveEntries) {
    const std::vector<EntryCase> cases = {
        {"/* object Body */", true, "Body"},
        {"/*C object Wheel2 CLONEOF Wheel1 */", true, "Wheel2!Wheel1"},
        {"/* object  */", true, ""}, // two blanks: an empty name
        {"/* object LongObjectName */", true, "LongObjectName"},
        {"/* object Body*/", true, "Bod"}, // the name ends 12 before "*/"
        {"/* object Body */ /* more */", true, "Body"},
        {"  /* object Body */", true, "t Body"}, // fixed columns
        {"/*C object W CLONEOF  P  */", true, "W!P"},
        {"/*C object W2 CLONEOF P */", true, "W2!P"},
        {"/*C object Wheel2  CLONEOF Wheel1 */", true, "Wheel2!Wheel1"},
        {"texture { Chrome }", false, ""},
        {"/* spotlight */", false, ""},
        {"/*object Body */", false, ""},
        {"", false, ""},
    };
    for (const auto &c : cases) {
        const auto entry = object_entry(c.line);
        EXPECT_EQ(entry.has_value(), c.marker) << c.line;
        if (entry) {
            EXPECT_EQ(*entry, c.entry) << c.line;
        }
    }
}

TEST(KorvenObjectScan, NegativeLengthsFail) {
    for (const char *bad : {"/* object Body", "/* object", "/*C object Wheel2", "/*C object",
                            "/*C object Wheel2 CLONEOF Wheel1"})
        EXPECT_THROW(object_entry(bad), TextFailure) << bad;
}

TEST_F(KorvenFiles, ScanWritesObjectListWithTwoEmptyLines) {
    write_file("SCENE001.POV", crlf({"// exported", "/* object Body */", "triangle { }",
                                     "/*C object Wheel2 CLONEOF Wheel1 */", "camera {"}));
    write_file("EMPTY001.POV", crlf({"camera {", "}"}));
    {
        consoletext::LineReader scene("SCENE001.POV");
        consoletext::LineWriter list("@Temp.lst", consoletext::LineWriter::Mode::create);
        EXPECT_EQ(scan_objects(scene, list), 2);
        // Closing before the file is read back makes sure that the buffered lines are on disk.
        list.close();
    }
    EXPECT_EQ(read_file("@Temp.lst"), crlf({"Body", "Wheel2!Wheel1", "", ""}));
    {
        consoletext::LineReader scene("EMPTY001.POV");
        // Creating the list again must drop the entries of the first scan; two empty lines are
        // written even when no object was found.
        consoletext::LineWriter list("@Temp.lst", consoletext::LineWriter::Mode::create);
        EXPECT_EQ(scan_objects(scene, list), 0);
        list.close();
    }
    EXPECT_EQ(read_file("@Temp.lst"), crlf({"", ""}));
}

} // namespace
