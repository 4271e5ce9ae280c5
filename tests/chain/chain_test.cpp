// The whole chain as a user runs it: PELVAR strips the bundled modeller
// scene, MERIVOX converts PELVAR's RAW file with the command line PELVAR
// prints, KORVEN writes the bundled cart animation. Each program must accept
// what the one before it wrote.
#include "file_tree.h"
#include "program_run.h"
#include "support/shell_quote.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using support::read_file;
// The programs may lie below a folder with a blank in its name.
using test_support::shell_quote;

// The words of a command line: apart by blanks, a word in single quotes
// kept whole.
std::vector<std::string> words_of(const std::string &line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (const char c : line) {
        if (c == '\'') {
            quoted = !quoted;
            in_word = true;
        } else if (c == ' ' && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

// Runs a command line in `dir` as a user types it, without a shell: its
// words, and "< FILE" (a file of `dir`, an absolute path or /dev/null) for
// standard input. The console is both output streams.
support::RunResult run_in(const fs::path &dir, const std::string &command) {
    std::vector<std::string> words = words_of(command);
    std::string input;
    for (size_t i = 0; i + 1 < words.size();) {
        if (words[i] == "<") {
            input = words[i + 1] == "/dev/null" ? "" : read_file(dir / words[i + 1]);
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i),
                        words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        } else {
            ++i;
        }
    }
    if (words.empty()) return {};
    support::RunOptions options = support::in_dir(dir, input);
    options.stderr_to_stdout = true;
    const std::string program = words.front();
    words.erase(words.begin());
    return support::run_program(program, words, options);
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
    const support::RunResult strip =
        run_in(dir, shell_quote(PELVAR_BIN) + " SPIDER.3DW < /dev/null");
    ASSERT_EQ(strip.status, 0) << strip.out;

    // The last closing line is the converter's command line; run it as printed
    // (the names are in capitals, the files are not: inputs are found ignoring case).
    const size_t at = strip.out.rfind("MERIVOX ");
    ASSERT_NE(at, std::string::npos) << strip.out;
    const std::string suggested = strip.out.substr(at, strip.out.find('\n', at) - at);
    EXPECT_EQ(suggested, "MERIVOX SPIDER.RAW SPIDER.PV -s80");
    const support::RunResult convert =
        run_in(dir, shell_quote(MERIVOX_BIN) + suggested.substr(7) + " -v < /dev/null");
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
    for (size_t from = convert.out.find(stats); from != std::string::npos;
         from = convert.out.find(stats, from + 1))
        stored += std::stoi(convert.out.substr(from + stats.size()));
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
    const std::string answers = (fs::path(EXAMPLES_DIR) / "korven_answers.txt").string();
    const support::RunResult run = run_in(dir, shell_quote(KORVEN_BIN) + " < '" + answers + "'");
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
// stripped, converted as one named object (which the frame-zero scene only
// includes) and animated, and POV-Ray renders a frame of it.
TEST_F(Chain, PovRay37RendersAFrameOfTheWholeChain) {
    if (!support::on_path("povray")) GTEST_SKIP() << "povray is not installed";
    fs::copy_file(fs::path(EXAMPLES_DIR) / "spider" / "SPIDER.3DW", dir / "SPIDER.3DW");
    for (const auto &entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / "spider37"))
        fs::copy_file(entry.path(), dir / entry.path().filename());
    ASSERT_EQ(run_in(dir, shell_quote(PELVAR_BIN) + " --pov37 SPIDER.3DW < /dev/null").status, 0);
    ASSERT_EQ(run_in(dir, shell_quote(MERIVOX_BIN) + " SPIDER.RAW SPIDER.PV -s80 -3 -n -1").status,
              0);
    ASSERT_EQ(run_in(dir, shell_quote(KORVEN_BIN) + " --pov37 < answers.txt").status, 0);

    const support::RunResult render =
        run_in(dir, "povray +ISpidy002.POV +OSpidy002.ppm +FP +W64 +H48 -D -V +A0.0 < /dev/null");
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

// Reads the RGB bytes of a binary PPM that POV-Ray wrote at width x height;
// lit(x, y) when the red byte is above 100.
class Picture {
  public:
    Picture(std::string bytes, size_t width, size_t height)
        : bytes_(std::move(bytes)), width_(width), height_(height) {}
    bool whole() const { return bytes_.size() > width_ * height_ * 3; }
    bool lit(size_t x, size_t y) const {
        const size_t p = bytes_.size() - width_ * height_ * 3 + (y * width_ + x) * 3;
        return static_cast<unsigned char>(bytes_[p]) > 100;
    }
    // Lit pixels in each quarter: [top, bottom][left, right].
    std::array<std::array<int, 2>, 2> quarters() const {
        std::array<std::array<int, 2>, 2> q{};
        for (size_t y = 0; y < height_; ++y)
            for (size_t x = 0; x < width_; ++x)
                if (lit(x, y)) ++q[y < height_ / 2 ? 0 : 1][x < width_ / 2 ? 0 : 1];
        return q;
    }

  private:
    std::string bytes_;
    size_t width_, height_;
};

// The letter L of the import fixtures in each format, converted with
// MERIVOX's camera and rendered: POV-Ray must show an upright L, unmirrored
// left to right (the bar up on the left, the foot at the bottom to the
// right), not one lying down or reversed. (A mirror in depth leaves a flat
// letter as it is; the records of the import tests check its tab.)
TEST_F(Chain, ImportedLetterRendersUprightAndUnmirrored) {
    if (!support::on_path("povray")) GTEST_SKIP() << "povray is not installed";
    struct Case {
        const char *file;
        const char *options;
    } cases[] = {
        {"letter_l.obj", "-3 -c"},
        {"letter_l.gltf", "-m -c"},
        {"letter_l_zup.dae", "-3 -c"},
        {"letter_l.stl", "-3 -c -x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.options);
        fs::copy_file(fs::path(TEST_DATA_DIR) / "merivox" / "import" / c.file, dir / c.file,
                      fs::copy_options::overwrite_existing);
        ASSERT_EQ(run_in(dir, shell_quote(MERIVOX_BIN) + " " + c.file + " letter.pov " + c.options +
                                  " < /dev/null")
                      .status,
                  0);
        const support::RunResult render =
            run_in(dir, "povray +Iletter.pov +Oletter.ppm +FP +W64 +H48 -D -V +A0.0 < /dev/null");
        ASSERT_EQ(render.status, 0) << render.out;
        const Picture picture(read_file(dir / "letter.ppm"), 64, 48);
        ASSERT_TRUE(picture.whole());
        const auto q = picture.quarters();
        EXPECT_GT(q[0][0], 20) << "the bar goes up on the left";
        EXPECT_GT(q[1][1], 20) << "the foot goes to the right at the bottom";
        EXPECT_LT(q[0][1], q[0][0] / 4) << "nothing up on the right";
    }
}

// A scene of the user's own includes MERIVOX's named-objects file and places
// the object where and as often as it likes, in both POV-Ray 3.7 forms: two
// letters side by side, in the colour that the scene declared before
// including the file (the file's own declaration is guarded and stands back).
TEST_F(Chain, AnySceneIncludesTheNamedObjectsAndPlacesThemAsItLikes) {
    if (!support::on_path("povray")) GTEST_SKIP() << "povray is not installed";
    fs::copy_file(fs::path(TEST_DATA_DIR) / "merivox" / "import" / "letter_l.obj",
                  dir / "letter_l.obj");
    std::ofstream(dir / "mine.pov", std::ios::binary)
        << "#version 3.7;\n"
           "global_settings { assumed_gamma 1.0 }\n"
           "#declare L_C1 = texture { pigment { color rgb <1, 0, 0> } finish { ambient 1 "
           "diffuse 0 } }\n"
           "#include \"letter_l.inc\"\n"
           "camera { location <0, 2, -12> look_at <0, 2, 0> }\n"
           "light_source { <0, 2, -30> color rgb <1, 1, 1> }\n"
           "object { L translate <-3.5, 0, 0> }\n"
           "object { L translate <0.5, 0, 0> }\n";
    for (const char *form : {"-3", "-m"}) {
        SCOPED_TRACE(form);
        ASSERT_EQ(
            run_in(dir, shell_quote(MERIVOX_BIN) + " letter_l.obj " + form + " -n < /dev/null")
                .status,
            0);
        const support::RunResult render =
            run_in(dir, "povray +Imine.pov +Omine.ppm +FP +W64 +H48 -D -V +A0.0 < /dev/null");
        ASSERT_EQ(render.status, 0) << render.out;
        EXPECT_EQ(render.out.find("Parse Error"), std::string::npos) << render.out;
        const std::string bytes = read_file(dir / "mine.ppm");
        const size_t pixels = 64 * 48;
        ASSERT_GT(bytes.size(), pixels * 3);
        int red_left = 0, red_right = 0;
        for (size_t i = 0; i < pixels; ++i) {
            const size_t p = bytes.size() - pixels * 3 + i * 3;
            const bool red = static_cast<unsigned char>(bytes[p]) > 150 &&
                             static_cast<unsigned char>(bytes[p + 1]) < 80;
            if (red) ++(i % 64 < 32 ? red_left : red_right);
        }
        EXPECT_GT(red_left, 20) << "the first letter, in the scene's own colour";
        EXPECT_GT(red_right, 20) << "the second letter, in the scene's own colour";
    }
}

// A mesh file animated by KORVEN with nothing written by hand but the
// modeller's frames: the frame-zero scene only includes MERIVOX's
// named-objects file, and KORVEN's frame places the object by its name.
TEST_F(Chain, KorvenAnimatesAnImportedModelWhoseFrameZeroOnlyIncludesTheNamedObjects) {
    if (!support::on_path("povray")) GTEST_SKIP() << "povray is not installed";
    fs::copy_file(fs::path(TEST_DATA_DIR) / "merivox" / "import" / "letter_l.obj",
                  dir / "letter_l.obj");
    const auto write = [&](const std::string &name, const std::string &text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    };
    write("LETTER000.POV", "#include \"letter_l.inc\"\n");
    write("LETTER001.POV", "// Modeller export of frame 1\n/* object L */\n");
    // KORVEN copies a camera block of nine lines, its seventh replaced.
    const std::string camera_and_light =
        "camera {\n  location <1.5, 2, -9>\n  up <0, 1, 0>\n  sky <0, 1, 0>\n  angle 40\n"
        "  direction <0, 0, 1>\n  right <1.3333, 0, 0>\n  look_at <1.5, 2, 0>\n}\n"
        "light_source { <1.5, 2, -20> color red 1 green 1 blue 1 }\n";
    write("LETTER001.inc", "object { L\n  rotate <0, 0, 0>\n" + camera_and_light);
    write("LETTER002.inc", "object { L\n  rotate <0, 20, 0>\n" + camera_and_light);
    write("3dws.tex", "// The texture library the frames include: nothing needed here.\n");
    write("answers.txt", "LETTER000.POV\n1\n2\nLetter\n");
    ASSERT_EQ(run_in(dir, shell_quote(MERIVOX_BIN) + " letter_l.obj -3 -n < /dev/null").status, 0);
    ASSERT_EQ(run_in(dir, shell_quote(KORVEN_BIN) + " --pov37 < answers.txt").status, 0);
    for (const char *frame : {"Lette001", "Lette002"}) {
        SCOPED_TRACE(frame);
        const support::RunResult render =
            run_in(dir, std::string("povray +I") + frame + ".POV +O" + frame +
                            ".ppm +FP +W64 +H48 -D -V < /dev/null");
        ASSERT_EQ(render.status, 0) << render.out;
        EXPECT_EQ(render.out.find("Parse Error"), std::string::npos) << render.out;
        const Picture picture(read_file(dir / (std::string(frame) + ".ppm")), 64, 48);
        ASSERT_TRUE(picture.whole());
        const auto q = picture.quarters();
        EXPECT_GT(q[0][0] + q[0][1] + q[1][0] + q[1][1], 100) << "the letter shows";
    }
}

} // namespace
