// The optimizer's settings: every range check ends the program with its own
// message, and opt_set_outputs names, checks and creates the two files.
#include <gtest/gtest.h>

#include "file_tree.h"
#include "temp_dir.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "mesh.h"
#include "optimizer.h"
#include "parallel.h"

namespace fs = std::filesystem;

namespace {

// Runs `call`, which must end the program: returns what it printed and
// checks the exit status 1.
std::string exit_text(const std::function<void()> &call) {
    testing::internal::CaptureStdout();
    // Stays -1 if `call` returns normally, so the status check below fails as well.
    int code = -1;
    EXPECT_THROW(
        {
            try {
                call();
            } catch (const OptExit &e) {
                // EXPECT_THROW does not hand over the exception it catches, so the status is read
                // here, inside it. The rethrow then lets the macro see the OptExit it waits for.
                code = e.code;
                throw;
            }
        },
        OptExit);
    // Reached even when the expectation above fails, which ends the capture; GoogleTest allows
    // only one capture of stdout at a time.
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    return text;
}

using support::read_file;

// Each test runs in an empty directory of its own with the default settings.
class Settings : public testing::Test {
  protected:
    void SetUp() override { opt_reset(); }
    // The settings live in the global `opt`, so they are put back for whatever test runs next in
    // the same process.
    void TearDown() override { opt_reset(); }
    const support::TempDir temp_{"settings-test"};
    const fs::path dir_ = temp_.path();

  private:
    // Declared last, so it is built once the directory exists and destroyed before temp_.
    const support::InDir here_{dir_};
};

TEST(FatalError, PrintsTheMessageBetweenLineEndsAndExits) {
    EXPECT_EQ(exit_text([] { fatal_error("Too many textures", 1); }), "\nToo many textures\n");
}

// One refused call: `what` labels the row when it fails, and `message` is only the setter's name,
// which the test puts into the sentence shared by all setters.
struct RangeCase {
    const char *what;
    std::function<void()> call;
    const char *message;
};

TEST_F(Settings, RangeChecksEndTheProgramWithTheSettersMessage) {
    // NaN compares false with every number, so a check written as "below 0 or above 180" would let
    // it through. It is tried with both signs.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Many rows sit one step outside the allowed range: 10 decimals where 9 is the most, 4097
    // threads where 4096 is, and 0 threads where 1 is the least. ValuesInRangeAreStored covers the
    // inner side of these limits.
    const std::vector<RangeCase> cases = {
        {"format 2", [] { opt_set_format(2); }, "opt_set_format"},
        {"format -1", [] { opt_set_format(-1); }, "opt_set_format"},
        {"quiet 2", [] { opt_set_quiet(2); }, "opt_set_quiet"},
        {"quiet -1", [] { opt_set_quiet(-1); }, "opt_set_quiet"},
        {"bound 3", [] { opt_set_bound(3); }, "opt_set_bound"},
        {"bound -1", [] { opt_set_bound(-1); }, "opt_set_bound"},
        {"smooth -0.5", [] { opt_set_smooth(-0.5f); }, "opt_set_smooth"},
        {"smooth 180.5", [] { opt_set_smooth(180.5f); }, "opt_set_smooth"},
        {"smooth NaN", [nan] { opt_set_smooth(nan); }, "opt_set_smooth"},
        {"smooth -NaN", [nan] { opt_set_smooth(-nan); }, "opt_set_smooth"},
        {"smooth inf", [inf] { opt_set_smooth(inf); }, "opt_set_smooth"},
        {"dec -1", [] { opt_set_dec(-1); }, "opt_set_dec"},
        {"dec 10", [] { opt_set_dec(10); }, "opt_set_dec"},
        {"threads 0", [] { opt_set_threads(0); }, "opt_set_threads"},
        {"threads -1", [] { opt_set_threads(-1); }, "opt_set_threads"},
        {"threads 4097", [] { opt_set_threads(4097); }, "opt_set_threads"},
        {"named 2", [] { opt_set_named(2); }, "opt_set_named"},
        {"named -1", [] { opt_set_named(-1); }, "opt_set_named"},
    };
    for (const RangeCase &c : cases) {
        // The whole text is compared, so extra output would fail too. For 10 decimals it is
        // "ERROR: Invalid parameter passed to opt_set_dec." between two line ends.
        EXPECT_EQ(exit_text(c.call),
                  std::string("\nERROR: Invalid parameter passed to ") + c.message + ".\n")
            << c.what;
    }
    // A refused value leaves the setting as it was.
    EXPECT_EQ(opt.run.output_format, 0);
    EXPECT_EQ(opt.run.quiet_flag, 0);
    EXPECT_EQ(opt.run.bound_mode, 0);
    EXPECT_EQ(opt.run.smooth_angle, 0.0f);
    EXPECT_EQ(opt.run.decimal_places, 4);
    // The default is not a constant but the number of cores usable on the machine running the
    // test.
    EXPECT_EQ(thread_count(), usable_cores());
    EXPECT_EQ(opt.run.named_objects, 0);
}

TEST_F(Settings, ResetReturnsToTheStateOfAFreshProgram) {
    // The calls down to the outputs move settings away from their defaults, so that a field the
    // reset forgets shows up in the checks after it.
    opt_set_syntax(1);
    opt_set_quiet(1);
    opt_set_bound(2);
    opt_set_smooth(60.0f);
    opt_set_dec(2);
    opt_set_named(1);
    opt_reserve_vertices(5);
    opt_set_threads(3);
    opt_set_outputs("a.pov", "a.inc");
    opt_put_triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
    // A finished object gives the reset something to clear in the object counter and the scene
    // extents; the triangle that follows does the same for the open store.
    opt_end_object("one");
    opt_use_colour(1, 0, 0);
    opt_put_triangle(0, 0, 5, 1, 0, 5, 0, 1, 5); // left open
    // Read before the reset, to compare with the file afterwards.
    const std::string written = read_file("a.inc");

    opt_reset();
    EXPECT_EQ(opt.run.output_format, 0);
    EXPECT_EQ(opt.run.scene_syntax, 0);
    EXPECT_EQ(opt.run.quiet_flag, 0);
    EXPECT_EQ(opt.run.bound_mode, 0);
    EXPECT_EQ(opt.run.smooth_angle, 0.0f);
    EXPECT_EQ(opt.run.vertex_capacity, 0u);
    EXPECT_EQ(opt.run.decimal_places, 4);
    EXPECT_EQ(opt.run.main_file_name, "vexlit.pov");
    EXPECT_EQ(opt.run.include_file_name, "vexlit.inc");
    EXPECT_EQ(opt.run.objects_written, 0u);
    EXPECT_EQ(thread_count(), usable_cores());
    EXPECT_EQ(opt.run.named_objects, 0);
    EXPECT_TRUE(opt.run.declared_objects.empty());
    float e[6];
    opt_get_extents(e[0], e[1], e[2], e[3], e[4], e[5]);
    // The inverted start values: any ordinary coordinate lies below the minima and above the
    // maxima.
    EXPECT_EQ(std::vector<float>(e, e + 6),
              std::vector<float>({1e37f, 1e37f, 1e37f, -1e37f, -1e37f, -1e37f}));
    EXPECT_FALSE(opt.object.store_open);
    EXPECT_TRUE(opt.object.tri_records.empty());
    EXPECT_EQ(read_file("a.inc"), written); // files already written stay

    // The triangle left open is gone: the next object holds its own only.
    opt_set_quiet(1);
    // The reset also restored the default file names, so the output is directed to a new pair
    // before the next object is written.
    opt_set_outputs("b.pov", "");
    opt_put_triangle(0, 0, 0, 2, 0, 0, 0, 2, 0);
    opt_end_object("two");
    const std::string include = read_file("b.inc");
    // Equal first and last positions mean the word does not occur twice, which it would if the
    // open triangle had been written along with this one.
    EXPECT_EQ(include.find("triangle"), include.rfind("triangle"));
    EXPECT_NE(include.find("/* Object 'two' */"), std::string::npos);
    EXPECT_EQ(read_file("b.pov").find("#version"), std::string::npos); // POV-Ray 2 again
}

TEST_F(Settings, ValuesInRangeAreStored) {
    opt_set_format(1);
    EXPECT_EQ(opt.run.output_format, 1);
    opt_set_format(0);
    EXPECT_EQ(opt.run.output_format, 0);
    opt_set_quiet(1);
    EXPECT_EQ(opt.run.quiet_flag, 1);
    opt_set_quiet(0);
    EXPECT_EQ(opt.run.quiet_flag, 0);
    for (int bound : {2, 1, 0}) {
        opt_set_bound(bound);
        EXPECT_EQ(opt.run.bound_mode, bound);
    }
    // Both ends of the range, 0 and 180, are allowed. -0 passes too, because it compares equal to
    // 0 and is not below it.
    for (float angle : {180.0f, 0.0f, 60.0f, -0.0f}) {
        opt_set_smooth(angle);
        EXPECT_EQ(opt.run.smooth_angle, angle);
    }
    for (int dec : {9, 0, 4}) {
        opt_set_dec(dec);
        EXPECT_EQ(opt.run.decimal_places, dec);
    }
    // The two ends of the range, 1 and 4096, and a value between them.
    for (long threads : {4096L, 1L, 2L}) {
        opt_set_threads(threads);
        EXPECT_EQ(thread_count(), static_cast<unsigned>(threads));
    }
    // No check at all on the vertex capacity.
    opt_reserve_vertices(65535);
    EXPECT_EQ(opt.run.vertex_capacity, 65535u);
    // Zero is accepted as well and equals the value after a reset.
    opt_reserve_vertices(0);
    EXPECT_EQ(opt.run.vertex_capacity, 0u);
}

// One call of opt_set_outputs and the include name it must settle on; with an empty include_name
// that name is derived from main_name and the format.
struct OutputCase {
    int format;
    std::string main_name;
    std::string include_name; // as passed
    std::string expected_include;
};

TEST_F(Settings, OutputsDeriveTheIncludeNameAndCreateBothFilesEmpty) {
    // The dot in the directory name shows that only the last part of the path is cut.
    fs::create_directory("dir.d");
    // The file name is cut at its first dot, and .inc is added for format 0 or .vo for format 1:
    // "a.b.c" gives "a.inc", and "dir.d/scene.pov" in format 1 gives "dir.d/scene.vo". A name
    // passed explicitly is taken as it is, whatever its extension.
    const std::vector<OutputCase> cases = {
        {0, "out.pov", "", "out.inc"},
        {1, "out.pov", "", "out.vo"},
        {0, "out", "", "out.inc"},
        {0, "a.b.c", "", "a.inc"},
        {0, "dir.d/scene", "", "dir.d/scene.inc"},
        {1, "dir.d/scene.pov", "", "dir.d/scene.vo"},
        {0, "out.pov", "parts.txt", "parts.txt"},
    };
    for (const OutputCase &c : cases) {
        // Must be set before opt_set_outputs, which picks the extension from it.
        opt.run.output_format = c.format;
        // Earlier contents must go: the files are created empty.
        std::ofstream(c.main_name) << "old";
        // The temporary stream closes at the end of the statement, so the old text is on disk
        // before the call that must empty the file.
        std::ofstream(c.expected_include) << "old";
        opt_set_outputs(c.main_name, c.include_name);
        EXPECT_EQ(opt.run.main_file_name, c.main_name);
        EXPECT_EQ(opt.run.include_file_name, c.expected_include) << c.main_name;
        EXPECT_TRUE(fs::exists(c.main_name));
        EXPECT_EQ(read_file(c.main_name), "") << c.main_name;
        EXPECT_EQ(read_file(c.expected_include), "") << c.expected_include;
    }
}

TEST_F(Settings, LaterFormatDoesNotRenameTheIncludeFile) {
    opt_set_outputs("out.pov", "");
    // The include name was settled by the call above, so a new format needs another
    // opt_set_outputs to change the extension.
    opt_set_format(1);
    EXPECT_EQ(opt.run.include_file_name, "out.inc");
}

TEST_F(Settings, EqualNamesAreRefusedBeforeAnyFileIsCreated) {
    // In format 0 the first row derives "x.inc" from "x.inc", so the comparison has to come after
    // the derivation and not only look at the names passed in.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x.inc", ""}, // the derived include name is the main name itself
        {"a.pov", "a.pov"},
    };
    for (const auto &names : cases) {
        const std::string &main_name = names.first;
        const std::string &include_name = names.second;
        EXPECT_EQ(exit_text([&] { opt_set_outputs(main_name, include_name); }),
                  "\nMain file and include file cannot have the same name\n");
        // The directory starts out empty, so a file here could only come from the refused call.
        EXPECT_FALSE(fs::exists(main_name)) << main_name;
    }
    // Letter case counts: these are two files.
    opt_set_outputs("A.pov", "a.pov");
    EXPECT_TRUE(fs::exists("A.pov"));
    EXPECT_TRUE(fs::exists("a.pov"));
}

TEST_F(Settings, AFileThatCannotBeCreatedEndsTheProgram) {
    // The directory does not exist, so the file cannot be created. Unlike the range errors, this
    // message has no line end or "ERROR:" in front.
    EXPECT_EQ(exit_text([] { opt_set_outputs("no_such_dir/out.pov", ""); }),
              "Cannot open output file no_such_dir/out.pov\n");
    // The main file is created first; then the include file fails with its own name.
    EXPECT_EQ(exit_text([] { opt_set_outputs("out.pov", "no_such_dir/out.inc"); }),
              "Cannot open output file no_such_dir/out.inc\n");
    // The main file stays behind when the include file fails: it was already created and is not
    // removed.
    EXPECT_TRUE(fs::exists("out.pov"));
}

} // namespace
