// The whole chain as a user runs it: PELVAR strips the bundled modeller
// scene, MERIVOX converts PELVAR's RAW file with the command line PELVAR
// prints, KORVEN writes the bundled cart animation. Each program must accept
// what the one before it wrote.
#include "support/shell_quote.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::shell_quote;

std::string file_bytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

struct ProgramRun {
    int status;
    std::string console;
};

// Runs a shell command in `dir`, standard input from /dev/null or a file.
ProgramRun run_in(const fs::path &dir, const std::string &command) {
    const fs::path out = dir.string() + ".console";
    const std::string line = "cd " + shell_quote(dir.string()) + " && " + command + " > " +
                             shell_quote(out.string()) + " 2>&1";
    const int raw = std::system(line.c_str());
    ProgramRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, file_bytes(out)};
    fs::remove(out);
    return run;
}

class Chain : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("chain_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

int count_of(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(Chain, MerivoxConvertsWhatPelvarStripsWithTheSuggestedCommandLine) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / "spider" / "SPIDER.3DW", dir / "SPIDER.3DW");
    const ProgramRun strip = run_in(dir, shell_quote(PELVAR_BIN) + " SPIDER.3DW < /dev/null");
    ASSERT_EQ(strip.status, 0) << strip.console;

    // The last closing line is the converter's command line; run it as printed
    // (the names are in capitals, the files are not: inputs are found ignoring case).
    const size_t at = strip.console.rfind("MERIVOX ");
    ASSERT_NE(at, std::string::npos) << strip.console;
    const std::string suggested = strip.console.substr(at, strip.console.find('\n', at) - at);
    EXPECT_EQ(suggested, "MERIVOX SPIDER.RAW SPIDER.PV -s80");
    const ProgramRun convert =
        run_in(dir, shell_quote(MERIVOX_BIN) + suggested.substr(7) + " -v < /dev/null");
    ASSERT_EQ(convert.status, 0) << convert.console;

    // Every marker line of the scene names an object twice over: the word
    // "object" (an object without triangles) and then the object's name.
    const std::string scene = file_bytes(dir / "SPIDER.3DW");
    const std::string include = file_bytes(dir / "SPIDER.inc");
    const int markers = count_of(scene, "/* object ");
    EXPECT_EQ(markers, 19);
    EXPECT_EQ(count_of(convert.console, "Working on: object\n"), markers);
    EXPECT_EQ(count_of(include, "\n/* Object '"), markers);
    EXPECT_EQ(count_of(include, "/* Object 'HLeib01' */"), 1);
    EXPECT_EQ(count_of(include, "/* Object 'object' */"), 0);

    // Every triangle line of the scene reaches the converter; the degenerate
    // ones (at four decimals) are the only ones dropped.
    int stored = 0;
    const std::string stats = "Triangles: ";
    for (size_t at = convert.console.find(stats); at != std::string::npos;
         at = convert.console.find(stats, at + 1))
        stored += std::stoi(convert.console.substr(at + stats.size()));
    EXPECT_EQ(count_of(scene, "triangle {"), 1368);
    EXPECT_EQ(stored, 1368 - 56);
    EXPECT_EQ(count_of(include, "triangle { <"), stored);

    // The main file ends with the wrapper that includes the geometry.
    const std::string main_file = file_bytes(dir / "SPIDER.PV");
    EXPECT_NE(main_file.find("composite {  /* All Objects */\n    #include \"SPIDER.inc\"\n"),
              std::string::npos);
    EXPECT_NE(main_file.find("#declare HLeib01_C1 = texture {"), std::string::npos);
}

TEST_F(Chain, KorvenWritesTheBundledAnimation) {
    for (const auto &entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / "korven"))
        fs::copy_file(entry.path(), dir / entry.path().filename());
    const std::string answers = (fs::path(EXAMPLES_DIR) / "korven_answers.txt").string();
    const ProgramRun run = run_in(dir, shell_quote(KORVEN_BIN) + " < " + shell_quote(answers));
    ASSERT_EQ(run.status, 0) << run.console;
    for (const char *name : {"Cart001.POV", "Cart002.POV", "Cart003.POV", "Cart004.POV", "Anim.bat",
                             "povray.def", "Mesh.tex"})
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    for (const char *work : {"@Temp.lst", "@Obj.lst", "@Tex.lst"})
        EXPECT_FALSE(fs::exists(dir / work)) << work;
    EXPECT_EQ(file_bytes(dir / "Anim.bat"), "CALL POVRAY -iCart001.pov -oCart001.tga\r\n"
                                            "CALL POVRAY -iCart002.pov -oCart002.tga\r\n"
                                            "CALL POVRAY -iCart003.pov -oCart003.tga\r\n"
                                            "CALL POVRAY -iCart004.pov -oCart004.tga\r\n");
    // Every frame places each object of the first frame's scan.
    for (const char *frame : {"Cart001.POV", "Cart004.POV"}) {
        const std::string text = file_bytes(dir / frame);
        EXPECT_NE(text.find("composite { \r\nBody\r\n"), std::string::npos) << frame;
        EXPECT_NE(text.find("#declare Wheel2 = composite { Wheel1 }\r\n"), std::string::npos)
            << frame;
        EXPECT_NE(text.find("#include \"Mesh.tex\"\r\n"), std::string::npos) << frame;
    }
}

// The POV-Ray 3.7 forms of all three programs, end to end: the spider is
// stripped, converted and animated, and POV-Ray renders a frame of it.
TEST_F(Chain, PovRay37RendersAFrameOfTheWholeChain) {
    if (std::system("command -v povray > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "povray is not installed";
    fs::copy_file(fs::path(EXAMPLES_DIR) / "spider" / "SPIDER.3DW", dir / "SPIDER.3DW");
    for (const auto &entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / "spider37"))
        fs::copy_file(entry.path(), dir / entry.path().filename());
    ASSERT_EQ(run_in(dir, shell_quote(PELVAR_BIN) + " --pov37 SPIDER.3DW < /dev/null").status, 0);
    ASSERT_EQ(run_in(dir, shell_quote(MERIVOX_BIN) + " SPIDER.RAW SPIDER.PV -s80 -3").status, 0);
    ASSERT_EQ(run_in(dir, shell_quote(KORVEN_BIN) + " --pov37 < answers.txt").status, 0);

    const ProgramRun render =
        run_in(dir, "povray +ISpidy002.POV +OSpidy002.ppm +FP +W64 +H48 -D -V +A0.0 < /dev/null");
    ASSERT_EQ(render.status, 0) << render.console;
    EXPECT_EQ(render.console.find("Parse Error"), std::string::npos) << render.console;

    // A binary PPM: a "P6" header (with POV-Ray's comment line), then the RGB
    // bytes. The spider (brown) must cover a good part of the picture, not
    // only floor and sky.
    const std::string picture = file_bytes(dir / "Spidy002.ppm");
    const size_t pixels = 64 * 48 * 3;
    ASSERT_EQ(picture.compare(0, 3, "P6\n"), 0);
    ASSERT_GT(picture.size(), pixels);
    int brown = 0;
    for (size_t p = picture.size() - pixels; p + 2 < picture.size(); p += 3) {
        const int r = static_cast<unsigned char>(picture[p]);
        const int g = static_cast<unsigned char>(picture[p + 1]);
        const int b = static_cast<unsigned char>(picture[p + 2]);
        if (r > g + 15 && g > b + 5) ++brown;
    }
    EXPECT_GT(brown, 64 * 48 / 20) << "the spider hardly shows";
}

} // namespace
