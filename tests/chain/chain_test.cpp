// The whole chain as a user runs it: PELVAR strips the bundled modeller
// scene, MERIVOX converts PELVAR's RAW file with the command line PELVAR
// prints, KORVEN writes the bundled cart animation. Each program must accept
// what the one before it wrote.
#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using support::read_file;

namespace {

// Runs a program in `dir` with `input` on standard input; the console is
// both output streams, as a user sees them.
support::RunResult run_in(const fs::path &dir, const std::string &program,
                          const std::vector<std::string> &args, const std::string &input = "") {
    support::RunOptions options = support::in_dir(dir, input);
    options.stderr_to_stdout = true;
    return support::run_program(program, args, options);
}

class Chain : public ::testing::Test {
  protected:
    const support::TempDir temp{"chain"};
    const fs::path dir = temp.path();
};

int count_of(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(Chain, MerivoxConvertsWhatPelvarStripsWithTheSuggestedCommandLine) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / "spider" / "SPIDER.3DW", dir / "SPIDER.3DW");
    const support::RunResult strip = run_in(dir, PELVAR_BIN, {"SPIDER.3DW"});
    ASSERT_EQ(strip.status, 0) << strip.out;

    // The last closing line is the converter's command line; run it as printed
    // (the names are in capitals, the files are not: inputs are found ignoring case).
    const size_t at = strip.out.rfind("MERIVOX ");
    ASSERT_NE(at, std::string::npos) << strip.out;
    const std::string suggested = strip.out.substr(at, strip.out.find('\n', at) - at);
    EXPECT_EQ(suggested, "MERIVOX SPIDER.RAW SPIDER.PV -s80");
    std::vector<std::string> words;
    std::istringstream printed(suggested.substr(7));
    for (std::string word; printed >> word;)
        words.push_back(word);
    words.push_back("-v");
    const support::RunResult convert = run_in(dir, MERIVOX_BIN, words);
    ASSERT_EQ(convert.status, 0) << convert.out;

    // Every marker line of the scene names an object twice over: the word
    // "object" (an object without triangles) and then the object's name.
    const std::string scene = read_file(dir / "SPIDER.3DW");
    const std::string include = read_file(dir / "SPIDER.inc");
    const int markers = count_of(scene, "/* object ");
    EXPECT_EQ(markers, 19);
    EXPECT_EQ(count_of(convert.out, "Working on: object\n"), markers);
    EXPECT_EQ(count_of(include, "\n/* Object '"), markers);
    EXPECT_EQ(count_of(include, "/* Object 'HLeib01' */"), 1);
    EXPECT_EQ(count_of(include, "/* Object 'object' */"), 0);

    // Every triangle line of the scene reaches the converter; the degenerate
    // ones (at four decimals) are the only ones dropped.
    int stored = 0;
    const std::string stats = "Triangles: ";
    for (size_t at = convert.out.find(stats); at != std::string::npos;
         at = convert.out.find(stats, at + 1))
        stored += std::stoi(convert.out.substr(at + stats.size()));
    EXPECT_EQ(count_of(scene, "triangle {"), 1368);
    EXPECT_EQ(stored, 1368 - 56);
    EXPECT_EQ(count_of(include, "triangle { <"), stored);

    // The main file ends with the wrapper that includes the geometry.
    const std::string main_file = read_file(dir / "SPIDER.PV");
    EXPECT_NE(main_file.find("composite {  /* All Objects */\n    #include \"SPIDER.inc\"\n"),
              std::string::npos);
    EXPECT_NE(main_file.find("#declare HLeib01_C1 = texture {"), std::string::npos);
}

TEST_F(Chain, KorvenWritesTheBundledAnimation) {
    for (const auto &entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / "korven"))
        fs::copy_file(entry.path(), dir / entry.path().filename());
    const support::RunResult run =
        run_in(dir, KORVEN_BIN, {}, read_file(fs::path(EXAMPLES_DIR) / "korven_answers.txt"));
    ASSERT_EQ(run.status, 0) << run.out;
    for (const char *name : {"Cart001.POV", "Cart002.POV", "Cart003.POV", "Cart004.POV", "Anim.bat",
                             "povray.def", "Mesh.tex"})
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    for (const char *work : {"@Temp.lst", "@Obj.lst", "@Tex.lst"})
        EXPECT_FALSE(fs::exists(dir / work)) << work;
    EXPECT_EQ(read_file(dir / "Anim.bat"), "CALL POVRAY -iCart001.pov -oCart001.tga\r\n"
                                           "CALL POVRAY -iCart002.pov -oCart002.tga\r\n"
                                           "CALL POVRAY -iCart003.pov -oCart003.tga\r\n"
                                           "CALL POVRAY -iCart004.pov -oCart004.tga\r\n");
    // Every frame places each object of the first frame's scan.
    for (const char *frame : {"Cart001.POV", "Cart004.POV"}) {
        const std::string text = read_file(dir / frame);
        EXPECT_NE(text.find("composite { \r\nBody\r\n"), std::string::npos) << frame;
        EXPECT_NE(text.find("#declare Wheel2 = composite { Wheel1 }\r\n"), std::string::npos)
            << frame;
        EXPECT_NE(text.find("#include \"Mesh.tex\"\r\n"), std::string::npos) << frame;
    }
}

// The POV-Ray 3.7 forms of all three programs, end to end: the spider is
// stripped, converted and animated, and POV-Ray renders a frame of it.
TEST_F(Chain, PovRay37RendersAFrameOfTheWholeChain) {
    if (!support::on_path("povray")) GTEST_SKIP() << "povray is not installed";
    fs::copy_file(fs::path(EXAMPLES_DIR) / "spider" / "SPIDER.3DW", dir / "SPIDER.3DW");
    for (const auto &entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / "spider37"))
        fs::copy_file(entry.path(), dir / entry.path().filename());
    ASSERT_EQ(run_in(dir, PELVAR_BIN, {"--pov37", "SPIDER.3DW"}).status, 0);
    ASSERT_EQ(run_in(dir, MERIVOX_BIN, {"SPIDER.RAW", "SPIDER.PV", "-s80", "-3"}).status, 0);
    ASSERT_EQ(run_in(dir, KORVEN_BIN, {"--pov37"}, read_file(dir / "answers.txt")).status, 0);

    const support::RunResult render =
        run_in(dir, "povray",
               {"+ISpidy002.POV", "+OSpidy002.ppm", "+FP", "+W64", "+H48", "-D", "-V", "+A0.0"});
    ASSERT_EQ(render.status, 0) << render.out;
    EXPECT_EQ(render.out.find("Parse Error"), std::string::npos) << render.out;

    // A binary PPM: a "P6" header (with POV-Ray's comment line), then the RGB
    // bytes. The spider (brown) must cover a good part of the picture, not
    // only floor and sky.
    const std::string picture = read_file(dir / "Spidy002.ppm");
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
