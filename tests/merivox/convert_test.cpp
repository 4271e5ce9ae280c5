// MERIVOX end to end: each case of cases/ is run through the built program
// in a fresh directory holding the case's inputs (in/); afterwards the
// directory must hold exactly the inputs, unchanged, and the expected files
// (out/), byte for byte, and the console text must equal the case's
// "console" file. The arguments are the lines of "args".
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "case_folder.h"
#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"

#include "camera.h"

namespace fs = std::filesystem;

namespace {

using support::read_file;
using support::read_tree;
using support::write_file;

using support::RunResult;

// Runs MERIVOX in `dir` with `args`; standard output is the console text.
RunResult run_merivox(const fs::path &dir, const std::vector<std::string> &args) {
    return support::run_program(MERIVOX_BIN, args, support::in_dir(dir));
}

using Case = support::FolderCase;

// Later tests borrow roof.raw and the expected roof.inc from the roof_unbounded case here, so a
// change to that case reaches them too.
const fs::path cases_dir = fs::path(TEST_DATA_DIR) / "merivox" / "cases";

// Adds nothing to the base class; it only ties the folder name and expected exit status of each
// row to the test below.
class ConvertCase : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ConvertCase, OutputFilesAndConsoleAsExpected) {
    support::expect_case_folder(MERIVOX_BIN, cases_dir / GetParam().name, GetParam().status);
}

// A case folder is run only if it is listed here, with the exit status its run must end with: 1
// for the error_ rows and 0 for the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertCase,
    ::testing::Values(Case{"roof_unbounded", 0}, Case{"roof_verbose", 0},
                      Case{"squares_bounded", 0}, Case{"three_objects_colour_camera", 0},
                      Case{"named_textures_flat", 0}, Case{"hinge_s180_one_object", 0},
                      Case{"hinge_default_angle", 0}, Case{"exchange_yz_camera", 0},
                      Case{"empty_input_camera", 0}, Case{"empty_and_degenerate_objects", 0},
                      Case{"error_no_arguments", 1}, Case{"error_invalid_option", 1},
                      Case{"error_lone_sign", 1}, Case{"error_too_many_names", 1},
                      Case{"error_missing_input", 1}, Case{"error_angle_out_of_range", 1},
                      Case{"error_output_is_input", 1}, Case{"error_output_is_input_other_name", 1},
                      Case{"error_include_is_input", 1}, Case{"error_main_is_include", 1}),
    support::folder_case_name);

// The tests below compare the whole console text, and this comes first even in runs that fail, so
// any change of wording or version must be made here as well.
const std::string banner = "\nMERIVOX v1.7 - RAW triangle file to POV-Ray scene converter\n"
                           "Shared vertices, smooth triangles and nested bounding boxes\n\n";

TEST(Convert, WriteThatFailsEndsWithStatusOne) {
    // The main file is /dev/full under another name, so the include file
    // can be created beside it; the first object's texture block is lost.
    const support::TempDir temp("merivox-convert");
    write_file(temp.path() / "roof.raw",
               read_file(cases_dir / "roof_unbounded" / "in" / "roof.raw"));
    // Opening /dev/full succeeds and writing to it fails for lack of space, which separates a
    // failed write from a failed open.
    fs::create_symlink("/dev/full", temp.path() / "full.pov");
    const RunResult result = run_merivox(temp.path(), {"roof", "full.pov"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, banner + "Reading file...\n\nError writing output file.\n");
}

// The message follows the banner directly, without "Reading file...", so the output is opened
// before that line is printed. The input is one valid triangle, which leaves the missing folder as
// the only reason to stop.
TEST(Convert, OutputThatCannotBeCreated) {
    const support::TempDir temp("merivox-convert");
    write_file(temp.path() / "roof.raw", "0 0 0 1 0 0 0 1 0\n");
    const RunResult result = run_merivox(temp.path(), {"roof", "no/such/dir/out.pov"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, banner + "Cannot open output file no/such/dir/out.pov\n");
}

TEST(Convert, FourHundredNamedTexturesAreTheLimit) {
    struct Limit {
        int names;
        int status;
    };
    // The last allowed count and the first refused one, each in its own directory.
    for (const Limit limit : {Limit{400, 0}, Limit{401, 1}}) {
        const support::TempDir temp("merivox-convert");
        std::string raw;
        for (int i = 0; i < limit.names; ++i) {
            // Serves as both coordinate and name: for i = 7 the first line is "7 0 0 7.5 0 0 7 1 0
            // T7".
            const std::string x = std::to_string(i);
            raw += x + " 0 0 " + x + ".5 0 0 " + x + " 1 0 T" + x + "\n";
            // With 400 names the file has 800 triangles, 401 of them using T0. The run must still
            // succeed, so the limit counts different names and not uses.
            raw += x + " 0 1 " + x + ".5 0 1 " + x + " 1 1 T0\n"; // a repeated name
        }
        write_file(temp.path() / "many.raw", raw);
        const RunResult result = run_merivox(temp.path(), {"many", "-ft"});
        EXPECT_EQ(result.status, limit.status) << limit.names;
        const std::string pov = read_file(temp.path() / "many.pov");
        if (limit.status == 0) {
            EXPECT_EQ(result.out, banner + "Reading file...\n\n");
            size_t count = 0;
            // The leading newline in the pattern counts only declarations that start a line. A
            // total of exactly 400 also shows that T0 is declared once despite its repeats.
            for (size_t at = pov.find("\ndeclare T"); at != std::string::npos;
                 at = pov.find("\ndeclare T", at + 1))
                ++count;
            EXPECT_EQ(count, 400u);
            EXPECT_NE(
                pov.find("\n/* Named textures, modify as needed */\ndeclare T0 = texture {\n"),
                std::string::npos);
            EXPECT_NE(pov.find("declare T399 = texture {\n"), std::string::npos);
        } else {
            // T400 is the 401st name. It stops the run after reading has begun, and no part of a
            // scene may be left in the main file.
            EXPECT_EQ(result.out, banner + "Reading file...\n\nToo many textures\n");
            EXPECT_EQ(pov, "");
        }
    }
}

// The name typed becomes "roof.raw" while the disk holds "Roof.RAW", so the test has meaning only
// on a file system that tells the two apart. The include file takes the spelling typed, and -u
// makes it comparable with the roof_unbounded case.
TEST(Convert, InputFoundIgnoringLetterCase) {
    const support::TempDir temp("merivox-convert");
    write_file(temp.path() / "Roof.RAW",
               read_file(cases_dir / "roof_unbounded" / "in" / "roof.raw"));
    const RunResult result = run_merivox(temp.path(), {"roof", "-u"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file(temp.path() / "roof.inc"),
              read_file(cases_dir / "roof_unbounded" / "out" / "roof.inc"));
}

TEST(Convert, AbsolutePathsAreFileNames) {
    // "/..." with a second "/" is a file name; the object is named after the
    // last component and derived names land beside the input.
    const support::TempDir temp("merivox-convert");
    const fs::path input = temp.path() / "roof.raw";
    write_file(input, read_file(cases_dir / "roof_unbounded" / "in" / "roof.raw"));
    // Both readings of a leading slash in one run: the input path has further slashes and is a
    // file, "/u" has none and is an option.
    const RunResult result = run_merivox(temp.path(), {input.string(), "/u"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file(temp.path() / "roof.inc"),
              read_file(cases_dir / "roof_unbounded" / "out" / "roof.inc"));
    // Only this line is looked for, because the main file contains the path of the temporary
    // directory and cannot be compared with a stored file.
    EXPECT_NE(read_file(temp.path() / "roof.pov")
                  .find("    #include \"" + (temp.path() / "roof.inc").string() + "\"\n"),
              std::string::npos);
}

TEST(Camera, PlacedFromTheSceneExtents) {
    struct Example {
        SceneExtents extents;
        const char *location, *look_at, *light;
    };
    // The camera looks at the middle of the extents from a distance scaled by the larger side. For
    // sides 2, 1, 4 the offset is 4 * (1.3, 0.4, 0.3) = (5.2, 1.6, 1.2), which added to (1, 0.5,
    // 2) gives the location. With x the longest side, 10, the offset is 10 * (0.3, 0.4, -1.3), a
    // view along z instead; equal sides use the first form. The light lies four times as far out
    // on the same line. In the last row the corners are reversed and huge, and the size is held
    // near -32767.
    const std::vector<Example> examples = {
        {{{0, 0, 0}, {2, 1, 4}},
         "6.2000 2.1000 3.2000",
         "1.0000 0.5000 2.0000",
         "21.8000 6.9000 6.8000"},
        {{{0, 0, 0}, {10, 2, 1}},
         "8.0000 5.0000 -12.5000",
         "5.0000 1.0000 0.5000",
         "17.0000 17.0000 -51.5000"},
        {{{-1, -1, -1}, {1, 1, 1}},
         "2.6000 0.8000 0.6000",
         "0.0000 0.0000 0.0000",
         "10.4000 3.2000 2.4000"},
        {{{1e37f, 1e37f, 1e37f}, {-1e37f, -1e37f, -1e37f}},
         "-42597.0984 -13106.8002 -9830.1004",
         "0.0000 0.0000 0.0000",
         "-170388.3938 -52427.2008 -39320.4016"},
    };
    // The whole text is compared, so spacing, line breaks and the four decimal places are checked
    // along with the positions.
    for (const Example &e : examples)
        EXPECT_EQ(camera_text(e.extents), std::string("camera {\n    location <") + e.location +
                                              ">\n    look_at <" + e.look_at +
                                              ">\n}\n\nobject {\n    light_source { <" + e.light +
                                              "> color red 1 green 1 blue 1 }\n}\n\n");
}
