// Runs of the built PELVAR in a fresh directory: the output files and the
// console text compared byte for byte with hand-written expected files, the
// failure paths answered through standard input, and whole-scene counts.
#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"
#include "tree_expect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path fixtures = PELVAR_FIXTURES;

using support::read_file;
using support::write_file;

// A fresh folder PELVAR runs in.
class Sandbox {
  public:
    fs::path work() const { return dir_.path(); }
    support::RunResult run(const std::vector<std::string> &args, const std::string &answers) const {
        return support::run_program(PELVAR_BIN, args, support::in_dir(work(), answers));
    }
    // Every file below the folder by its relative path.
    support::Files files() const { return support::read_tree(work()); }

  private:
    support::TempDir dir_{"pelvar-test"};
};

using FileList = std::vector<std::pair<std::string, std::string>>; // work file, fixture

struct RunCase {
    std::string name;
    std::vector<std::string> args;
    std::string answers; // standard input
    FileList inputs;     // fixtures under scenes/
    FileList outputs;    // fixtures under expected/
    std::string console; // fixture under expected/
    int status;
};

// Failure messages name the case, not its bytes.
void PrintTo(const RunCase &c, std::ostream *os) {
    *os << c.name;
}

const FileList robot_in = {{"robot.3dw", "robot.3dw"}};
const FileList robot_caps_out = {
    {"ROBOT.raw", "robot.raw"}, {"ROBOT.pov", "ROBOT.pov"}, {"ROBOT.tex", "robot.tex"}};
const FileList robot_out = {
    {"robot.raw", "robot.raw"}, {"robot.pov", "robot.pov"}, {"robot.tex", "robot.tex"}};

FileList plus(FileList a, const FileList &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<RunCase> runs = {
    {"CommandLineWithDot", {"robot.3dw"}, "", robot_in, robot_caps_out, "robot.console", 0},
    {"CommandLineWithoutDot",
     {"robot"},
     "",
     {{"robot", "robot.3dw"}},
     robot_caps_out,
     "robot.console",
     0},
    {"QuestionWithDot", {}, "robot.3dw\n", robot_in, robot_out, "robot_asked.console", 0},
    {"QuestionWithoutDotNoMarkers",
     {},
     "plain\n",
     {{"plain", "plain"}},
     {{"plain.raw", "plain.raw"}, {"plain.pov", "plain.pov"}, {"plain.tex", "plain.tex"}},
     "plain.console",
     0},
    // long marker name, look_at indented with blanks and with a TAB, one-line
    // light sources, a clone marker, a flat triangle without a blank in front
    {"QuestionEdgeLines",
     {},
     "Details.Scn\n",
     {{"details.scn", "details.scn"}},
     {{"Details.raw", "Details.raw"},
      {"Details.pov", "Details.pov"},
      {"Details.tex", "Details.tex"}},
     "details.console",
     0},
    {"DirectoryPartKept",
     {"sub/robot.3dw"},
     "",
     {{"sub/robot.3dw", "robot.3dw"}},
     {{"sub/ROBOT.raw", "robot.raw"},
      {"sub/ROBOT.pov", "sub_ROBOT.pov"},
      {"sub/ROBOT.tex", "robot.tex"}},
     "sub_robot.console",
     0},
    // the failure handler: the fresh start asks, although the name came
    // from the command line; files written before the failure stay
    {"MissingInputThenGoodName",
     {"missing.3dw"},
     "\nrobot.3dw\n",
     robot_in,
     plus({{"MISSING.tex", "empty"}}, robot_out),
     "missing_then_robot.console",
     0},
    {"EndOfInputAtKeyWait",
     {"missing.3dw"},
     "",
     {},
     {{"DumpFile", "MISSING.DumpFile"}, {"MISSING.tex", "empty"}},
     "missing_then_end.console",
     1},
    {"SmoothLineWithoutBracket",
     {"broken.scn"},
     "\n",
     {{"broken.scn", "broken.scn"}},
     {{"DumpFile", "BROKEN.DumpFile"},
      {"BROKEN.tex", "BROKEN.tex"},
      {"BROKEN.pov", "BROKEN.pov"},
      {"BROKEN.raw", "BROKEN.raw"}},
     "broken_then_end.console",
     1},
    {"EndOfInputAtQuestion", {}, "", {}, {}, "end_at_question.console", 1},
    // an input named like an output is refused and left as it was
    {"InputNamedLikeRawOutput",
     {"robot.raw"},
     "\n",
     {{"robot.raw", "robot.raw"}},
     {},
     "raw_input_then_end.console",
     1},
    {"InputNamedDumpFile",
     {"dumpfile"},
     "\n",
     {{"DumpFile", "robot.3dw"}},
     {},
     "dumpfile_input_then_end.console",
     1},
    {"InputNamedLikeCameraOutputThenGood",
     {},
     "Robot.Pov\n\nrobot.3dw\n",
     plus({{"Robot.Pov", "robot.3dw"}}, robot_in),
     robot_out,
     "pov_input_then_robot.console",
     0},
    // --pov37 changes the head of the camera-and-lights file and nothing else
    {"Pov37CommandLine",
     {"--pov37", "robot.3dw"},
     "",
     robot_in,
     {{"ROBOT.raw", "robot.raw"}, {"ROBOT.pov", "pov37_ROBOT.pov"}, {"ROBOT.tex", "robot.tex"}},
     "robot.console",
     0},
    {"Pov37Question",
     {"--pov37"},
     "robot.3dw\n",
     robot_in,
     {{"robot.raw", "robot.raw"}, {"robot.pov", "pov37_robot.pov"}, {"robot.tex", "robot.tex"}},
     "robot_asked.console",
     0},
    {"Pov37AfterTheNameIsPartOfTheName",
     {"robot.3dw", "--pov37"},
     "",
     robot_in,
     {{"DumpFile", "ROBOT.DumpFile"}, {"ROBOT.tex", "empty"}},
     "trailing_option_then_end.console",
     1},
};

class PelvarRun : public testing::TestWithParam<RunCase> {};

TEST_P(PelvarRun, FilesAndConsoleAsExpected) {
    const RunCase &c = GetParam();
    Sandbox box;
    std::map<std::string, std::string> expected;
    for (const auto &[name, fixture] : c.inputs) {
        expected[name] = read_file(fixtures / "scenes" / fixture);
        write_file(box.work() / name, expected[name]);
    }
    for (const auto &[name, fixture] : c.outputs)
        expected[name] = read_file(fixtures / "expected" / fixture);

    const support::RunResult r = box.run(c.args, c.answers);

    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, read_file(fixtures / "expected" / c.console));
    EXPECT_EQ(r.err, "");
    // Exactly the inputs, unchanged, and the outputs: no DumpFile after a
    // normal end, no stray files.
    support::expect_same_tree(expected, box.files());
}

INSTANTIATE_TEST_SUITE_P(Pelvar, PelvarRun, testing::ValuesIn(runs),
                         [](const testing::TestParamInfo<RunCase> &row) { return row.param.name; });

// Output files that cannot be created or written are failures of the
// handler too: the message, a key wait and a fresh start that asks.
struct FileFailureCase {
    std::string name;
    std::function<void(const fs::path &work)> arrange;
    std::string console_before; // what is printed before the failure message
};

TEST(PelvarFileFailures, MessageKeyWaitAndFreshStart) {
    const std::string screen = "PELVAR  Ver.10 T.Halvor\n"
                               "The File: ROBOT.POV contains the camera & lights.\n"
                               "The File: ROBOT.TEX contains the textures\n";
    const std::vector<FileFailureCase> cases = {
        {"TexturesFileCannotBeCreated",
         [](const fs::path &work) { fs::create_directory(work / "ROBOT.tex"); }, ""},
        {"CameraFileCannotBeCreated",
         [](const fs::path &work) { fs::create_directory(work / "ROBOT.pov"); }, ""},
        {"RawFileWriteFails",
         [](const fs::path &work) { fs::create_symlink("/dev/full", work / "ROBOT.raw"); }, screen},
    };
    for (const FileFailureCase &c : cases) {
        Sandbox box;
        write_file(box.work() / "robot.3dw", read_file(fixtures / "scenes" / "robot.3dw"));
        c.arrange(box.work());
        const support::RunResult r = box.run({"robot.3dw"}, "\n");
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, c.console_before + "The File ROBOT.3DW does not exist or is corrupt.\n\n"
                                            "Hit Any Key to continue or CTRL+BREAK to exit.\n"
                                            "File Name to Strip? \n")
            << c.name;
    }
}

// The requests are answered at once: nothing is asked, read or written.
// The help text names the two forms of the command line and each option at
// the start of a line; the rest is prose.
TEST(PelvarOptions, HelpAndVersion) {
    const std::string usage = Sandbox().run({"--help"}, "").out;
    EXPECT_EQ(usage.rfind("Usage: pelvar [--pov37] [FILE]\n       pelvar --help | --version\n", 0),
              0u)
        << usage;
    for (const char *option : {"\n  --pov37 ", "\n  --help ", "\n  --version "})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--help"}, usage},
        {{"--version"}, "PELVAR  Ver.10 T.Halvor\n"},
        {{"--pov37", "--help"}, usage},
        {{"--version", "robot.3dw"}, "PELVAR  Ver.10 T.Halvor\n"},
        {{"--help", "--version"}, usage},
    };
    for (const auto &[args, out] : cases) {
        Sandbox box;
        write_file(box.work() / "robot.3dw", read_file(fixtures / "scenes" / "robot.3dw"));
        const support::RunResult r = box.run(args, "robot.3dw\n");
        EXPECT_EQ(r.status, 0) << args.front();
        EXPECT_EQ(r.out, out) << args.front();
        EXPECT_EQ(r.err, "") << args.front();
        EXPECT_EQ(box.files().size(), 1u) << args.front();
    }
}

// The 3.7 head, the textures file and camera lines written with commas
// parse and render in POV-Ray 3.7 (a scene of the test's own puts a sphere
// with an object's texture in front of the camera).
TEST(PelvarPov37, CameraAndLightsFileRendersWithPovray) {
    if (!support::on_path("povray")) GTEST_SKIP() << "povray is not installed";
    if (!fs::exists("/usr/share/povray-3.7/include/colors.inc"))
        GTEST_SKIP() << "povray-includes is not installed";
    Sandbox box;
    write_file(box.work() / "commas.scn", read_file(fixtures / "scenes" / "commas.scn"));
    ASSERT_EQ(box.run({"--pov37", "commas.scn"}, "").status, 0);
    write_file(box.work() / "view.pov", "#version 3.7;\n"
                                        "#include \"COMMAS.pov\"\n"
                                        "#include \"COMMAS.tex\"\n"
                                        "sphere { <0, 1, 0>, 1 texture { Ball_C1 } }\n");
    support::RunOptions options = support::in_dir(box.work());
    options.env = {"POVINI", "HOME=" + box.work().string()};
    options.stderr_to_stdout = true;
    const support::RunResult render = support::run_program(
        "povray", {"+Iview.pov", "+Oview.ppm", "+FP", "+W64", "+H48", "-D", "-V"}, options);
    const std::string &log = render.out;
    EXPECT_EQ(render.status, 0) << log;
    EXPECT_EQ(log.find("Parse Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Parse Warning"), std::string::npos) << log;
    // The sphere fills the middle of the picture: some pixel is not black.
    const std::string picture = read_file(box.work() / "view.ppm");
    ASSERT_GT(picture.size(), 64u * 48u * 3u);
    const std::string pixels = picture.substr(picture.size() - 64u * 48u * 3u);
    EXPECT_NE(pixels.find_first_not_of('\0'), std::string::npos);
}

std::vector<std::string> crlf_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool has(const std::string &s, const char *what) {
    return s.find(what) != std::string::npos;
}

int token_count(const std::string &line) {
    std::istringstream in(line);
    std::string t;
    int n = 0;
    while (in >> t)
        ++n;
    return n;
}

// More objects and triangles than a 16-bit counter holds: stripped whole.
TEST(PelvarCounts, BeyondSixteenBits) {
    constexpr int objects = 33000;
    std::string scene = "camera {\n\tlook_at <0 0 0>\n}\n";
    for (int i = 1; i <= objects; ++i) {
        scene += "/* object O" + std::to_string(i) + " */\n";
        scene += "object { triangle { <0 0 " + std::to_string(i) + "> <1 0 0> <0 1 0> } }\n";
    }
    Sandbox box;
    write_file(box.work() / "big.scn", scene);
    const support::RunResult r = box.run({"big.scn"}, "");
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(has(r.out, "\nBIG.RAW contains 33000 object(s) with a total of 33000 triangles\n"))
        << r.out;
    const auto tex = crlf_lines(read_file(box.work() / "BIG.tex"));
    ASSERT_FALSE(tex.empty());
    EXPECT_EQ(tex.back(), "// Total of 33000 textxures");
    const auto raw = crlf_lines(read_file(box.work() / "BIG.raw"));
    ASSERT_EQ(raw.size(), 2u * objects);
    EXPECT_EQ(raw[2 * objects - 2], " object O33000");
    EXPECT_EQ(raw[2 * objects - 1], "0 0 33000 1 0 0 0 1 0");
}

// The modeller scene of the spider: every marker and every triangle line
// reaches the RAW file, and the closing message counts them.
TEST(PelvarCounts, SpiderSceneStrippedWhole) {
    const std::string scene = read_file(fixtures / "scenes" / "spider.scn");
    int markers = 0, triangles = 0;
    std::istringstream lines(scene);
    for (std::string line; std::getline(lines, line);) {
        markers += has(line, "/* object ");
        triangles += has(line, "triangle {");
    }
    ASSERT_EQ(markers, 19);
    ASSERT_EQ(triangles, 1368);

    Sandbox box;
    write_file(box.work() / "spider.scn", scene);
    const support::RunResult r = box.run({"spider.scn"}, "");
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(
        has(r.out, ("\nSPIDER.RAW contains " + std::to_string(markers) +
                    " object(s) with a total of " + std::to_string(triangles) + " triangles\n")
                       .c_str()))
        << r.out;
    EXPECT_TRUE(has(r.out, "\nMERIVOX SPIDER.RAW SPIDER.PV -s80\n"));

    int raw_objects = 0, raw_triangles = 0;
    for (const std::string &line : crlf_lines(read_file(box.work() / "SPIDER.raw"))) {
        if (line.rfind(" object ", 0) == 0 && token_count(line) == 2)
            ++raw_objects;
        else if (token_count(line) == 9)
            ++raw_triangles;
        else
            ADD_FAILURE() << "unexpected RAW line: " << line;
    }
    EXPECT_EQ(raw_objects, markers);
    EXPECT_EQ(raw_triangles, triangles);
    const auto tex = crlf_lines(read_file(box.work() / "SPIDER.tex"));
    ASSERT_FALSE(tex.empty());
    EXPECT_EQ(tex.back(), "// Total of 19 textxures");
    EXPECT_FALSE(fs::exists(box.work() / "DumpFile"));
}

} // namespace
