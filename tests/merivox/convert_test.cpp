// MERIVOX end to end: each case of cases/ is run through the built program
// in a fresh directory holding the case's inputs (in/); afterwards the
// directory must hold exactly the inputs, unchanged, and the expected files
// (out/), byte for byte, and the console text must equal the case's
// "console" file. The arguments are the lines of "args".
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "camera.h"

namespace fs = std::filesystem;

namespace {

std::string file_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct RunResult {
    int status;
    std::string console;
};

// Runs MERIVOX in `dir` with `args`; standard output is the console text.
RunResult run_merivox(const fs::path &dir, const std::vector<std::string> &args) {
    const fs::path console = dir.parent_path() / (dir.filename().string() + ".console");
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        close(fd);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(MERIVOX_BIN));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(MERIVOX_BIN, argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    RunResult result{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, file_text(console)};
    fs::remove(console);
    return result;
}

// Every regular file of a directory (none when it does not exist), by name.
std::map<std::string, std::string> files_of(const fs::path &dir) {
    std::map<std::string, std::string> files;
    if (fs::exists(dir))
        for (const auto &entry : fs::directory_iterator(dir))
            files[entry.path().filename().string()] = file_text(entry.path());
    return files;
}

class TempDir {
  public:
    TempDir() {
        char pattern[] = "/tmp/merivox_convert_XXXXXX";
        path_ = mkdtemp(pattern);
        fs::create_directory(path_ / "run");
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path run() const { return path_ / "run"; }

  private:
    fs::path path_;
};

struct Case {
    const char *name;
    int status;
};

const fs::path cases_dir = fs::path(TEST_DATA_DIR) / "merivox" / "cases";

class ConvertCase : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ConvertCase, OutputFilesAndConsoleAsExpected) {
    const Case &c = GetParam();
    const fs::path dir = cases_dir / c.name;
    ASSERT_TRUE(fs::exists(dir / "args")) << dir;
    std::vector<std::string> args;
    std::istringstream lines(file_text(dir / "args"));
    for (std::string line; std::getline(lines, line);)
        args.push_back(line);

    TempDir temp;
    const auto inputs = files_of(dir / "in");
    for (const auto &[name, text] : inputs)
        write_file(temp.run() / name, text);

    const RunResult result = run_merivox(temp.run(), args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.console, file_text(dir / "console"));

    auto expected = inputs;
    for (const auto &[name, text] : files_of(dir / "out"))
        expected[name] = text;
    const auto actual = files_of(temp.run());
    for (const auto &[name, text] : expected) {
        const auto found = actual.find(name);
        ASSERT_NE(found, actual.end()) << "missing " << name;
        EXPECT_EQ(found->second, text) << "in " << name;
    }
    for (const auto &[name, text] : actual)
        EXPECT_EQ(expected.count(name), 1u) << "unexpected file " << name;
}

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
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

const std::string banner = "\nMERIVOX v1.7 - RAW triangle file to POV-Ray scene converter\n"
                           "Shared vertices, smooth triangles and nested bounding boxes\n\n";

TEST(Convert, WriteThatFailsEndsWithStatusOne) {
    // The main file is /dev/full under another name, so the include file
    // can be created beside it; the first object's texture block is lost.
    TempDir temp;
    write_file(temp.run() / "roof.raw",
               file_text(cases_dir / "roof_unbounded" / "in" / "roof.raw"));
    fs::create_symlink("/dev/full", temp.run() / "full.pov");
    const RunResult result = run_merivox(temp.run(), {"roof", "full.pov"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console, banner + "Reading file...\n\nError writing output file.\n");
}

TEST(Convert, OutputThatCannotBeCreated) {
    TempDir temp;
    write_file(temp.run() / "roof.raw", "0 0 0 1 0 0 0 1 0\n");
    const RunResult result = run_merivox(temp.run(), {"roof", "no/such/dir/out.pov"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console, banner + "Cannot open output file no/such/dir/out.pov\n");
}

TEST(Convert, FourHundredNamedTexturesAreTheLimit) {
    struct Limit {
        int names;
        int status;
    };
    for (const Limit limit : {Limit{400, 0}, Limit{401, 1}}) {
        TempDir temp;
        std::string raw;
        for (int i = 0; i < limit.names; ++i) {
            const std::string x = std::to_string(i);
            raw += x + " 0 0 " + x + ".5 0 0 " + x + " 1 0 T" + x + "\n";
            raw += x + " 0 1 " + x + ".5 0 1 " + x + " 1 1 T0\n"; // a repeated name
        }
        write_file(temp.run() / "many.raw", raw);
        const RunResult result = run_merivox(temp.run(), {"many", "-ft"});
        EXPECT_EQ(result.status, limit.status) << limit.names;
        const std::string pov = file_text(temp.run() / "many.pov");
        if (limit.status == 0) {
            EXPECT_EQ(result.console, banner + "Reading file...\n\n");
            size_t count = 0;
            for (size_t at = pov.find("\ndeclare T"); at != std::string::npos;
                 at = pov.find("\ndeclare T", at + 1))
                ++count;
            EXPECT_EQ(count, 400u);
            EXPECT_NE(
                pov.find("\n/* Named textures, modify as needed */\ndeclare T0 = texture {\n"),
                std::string::npos);
            EXPECT_NE(pov.find("declare T399 = texture {\n"), std::string::npos);
        } else {
            EXPECT_EQ(result.console, banner + "Reading file...\n\nToo many textures\n");
            EXPECT_EQ(pov, "");
        }
    }
}

TEST(Convert, InputFoundIgnoringLetterCase) {
    TempDir temp;
    write_file(temp.run() / "Roof.RAW",
               file_text(cases_dir / "roof_unbounded" / "in" / "roof.raw"));
    const RunResult result = run_merivox(temp.run(), {"roof", "-u"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(file_text(temp.run() / "roof.inc"),
              file_text(cases_dir / "roof_unbounded" / "out" / "roof.inc"));
}

TEST(Convert, AbsolutePathsAreFileNames) {
    // "/..." with a second "/" is a file name; the object is named after the
    // last component and derived names land beside the input.
    TempDir temp;
    const fs::path input = temp.run() / "roof.raw";
    write_file(input, file_text(cases_dir / "roof_unbounded" / "in" / "roof.raw"));
    const RunResult result = run_merivox(temp.run(), {input.string(), "/u"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(file_text(temp.run() / "roof.inc"),
              file_text(cases_dir / "roof_unbounded" / "out" / "roof.inc"));
    EXPECT_NE(file_text(temp.run() / "roof.pov")
                  .find("    #include \"" + (temp.run() / "roof.inc").string() + "\"\n"),
              std::string::npos);
}

TEST(Camera, PlacedFromTheSceneExtents) {
    struct Example {
        SceneExtents extents;
        const char *location, *look_at, *light;
    };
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
    for (const Example &e : examples)
        EXPECT_EQ(camera_text(e.extents), std::string("camera {\n    location <") + e.location +
                                              ">\n    look_at <" + e.look_at +
                                              ">\n}\n\nobject {\n    light_source { <" + e.light +
                                              "> color red 1 green 1 blue 1 }\n}\n\n");
}
