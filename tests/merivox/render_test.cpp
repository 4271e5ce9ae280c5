// MERIVOX's POV-Ray 3.7 output end to end, and rendered for real.
// - Each case of render/cases/ runs the built program in a fresh directory
//   holding the case's inputs (in/); the directory must then hold exactly
//   the inputs and the expected files (out/), byte for byte, and the console
//   text must equal "console". The arguments are the lines of "args".
// - The render table converts small scenes and a generated sphere with -3
//   and with -m (and -c for a camera and a light), renders both with
//   POV-Ray 3.7 at 64x48, and checks that POV-Ray parses them, that the
//   pictures show something, and that the two pictures agree. Skipped when
//   povray is not on PATH.
#include <cctype>
#include <cmath>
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

#include "command_line.h"

namespace fs = std::filesystem;

namespace {

using support::read_file;
using support::read_tree;
using support::write_file;

using support::RunResult;

// Runs `program` (a path, or a name looked up on PATH) in `dir`; `out` holds
// standard error too when asked for.
RunResult run_in(const fs::path &dir, const std::string &program,
                 const std::vector<std::string> &args, bool with_stderr) {
    support::RunOptions options = support::in_dir(dir);
    options.stderr_to_stdout = with_stderr;
    return support::run_program(program, args, options);
}

RunResult run_merivox(const fs::path &dir, const std::vector<std::string> &args) {
    return run_in(dir, MERIVOX_BIN, args, false);
}

// A fresh empty folder `name` inside `temp`.
fs::path sub(const support::TempDir &temp, const std::string &name) {
    fs::create_directory(temp / name);
    return temp / name;
}

const fs::path cases_dir = fs::path(TEST_DATA_DIR) / "merivox" / "render" / "cases";
const fs::path scenes_dir = fs::path(TEST_DATA_DIR) / "merivox" / "render" / "scenes";

using Case = support::FolderCase;

class Pov37Case : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(Pov37Case, OutputFilesAndConsoleAsExpected) {
    support::expect_case_folder(MERIVOX_BIN, cases_dir / GetParam().name, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pov37Case,
    ::testing::Values(Case{"roof_pov37_unbounded", 0}, Case{"roof_mesh2", 0},
                      Case{"three_objects_pov37_camera", 0}, Case{"three_objects_mesh2_camera", 0},
                      Case{"named_textures_pov37", 0}, Case{"named_textures_mesh2", 0},
                      Case{"named_objects_pov37", 0}, Case{"named_objects_mesh2", 0},
                      Case{"version", 0}, Case{"version_before_help", 0}),
    support::folder_case_name);

TEST(CommandLine37, SyntaxOptions) {
    struct Row {
        std::vector<std::string> args;
        int syntax;
    };
    const std::vector<Row> rows = {
        {{"a"}, 0},
        {{"a", "-3"}, 1},
        {{"a", "/3"}, 1},
        {{"a", "-m"}, 2},
        {{"a", "-M"}, 2},
        {{"a", "-3", "-m"}, 2},
        {{"a", "-m", "-3"}, 2},
        {{"-3x", "a"}, 1},
        {{"a", "--pov37"}, 1},
        {{"--pov37", "a", "-m"}, 2},
    };
    for (const Row &row : rows) {
        const RunSettings run = parse_command_line(row.args);
        EXPECT_EQ(run.scene_syntax, row.syntax) << row.args.back();
        EXPECT_EQ(run.input_name, "a.raw");
    }
}

TEST(CommandLine37, InformationRequests) {
    struct Row {
        std::vector<std::string> args;
        InfoRequest request;
    };
    const std::vector<Row> rows = {
        {{}, InfoRequest::none},
        {{"a", "-3"}, InfoRequest::none},
        {{"--help"}, InfoRequest::help},
        {{"a", "--help"}, InfoRequest::help},
        {{"--version"}, InfoRequest::version},
        {{"--help", "--version"}, InfoRequest::help},
        {{"--version", "--help"}, InfoRequest::version},
        {{"--Help"}, InfoRequest::none},
        {{"-help"}, InfoRequest::none},
    };
    for (const Row &row : rows)
        EXPECT_EQ(info_request(row.args), row.request) << ::testing::PrintToString(row.args);
}

TEST(CommandLine37, OtherDoubleDashOptionsStayInvalid) {
    const support::TempDir temp("merivox-render");
    const RunResult result = run_merivox(sub(temp, "run"), {"a", "--verbose"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("\nInvalid option --\n"), std::string::npos);
}

// ------------------------------------------------------------------ renders
namespace {

bool povray_on_path() {
    return support::on_path("povray");
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // 8 bits per channel, row by row
};

// Reads a binary PPM (P6) as POV-Ray writes it, comment lines included.
Picture read_ppm(const fs::path &path) {
    const std::string data = read_file(path);
    Picture picture;
    std::size_t pos = 0;
    auto next_token = [&]() {
        for (;;) {
            while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos])))
                ++pos;
            if (pos < data.size() && data[pos] == '#') {
                while (pos < data.size() && data[pos] != '\n')
                    ++pos;
                continue;
            }
            break;
        }
        const std::size_t start = pos;
        while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos])))
            ++pos;
        return data.substr(start, pos - start);
    };
    if (next_token() != "P6") return picture;
    const int width = std::atoi(next_token().c_str());
    const int height = std::atoi(next_token().c_str());
    const int maxval = std::atoi(next_token().c_str());
    ++pos; // the single blank before the pixels
    const std::size_t size =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    if (maxval != 255 || width <= 0 || height <= 0 || data.size() < pos + size) return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(pos),
                       data.begin() + static_cast<std::ptrdiff_t>(pos + size));
    return picture;
}

// A sphere of radius 2 around (1, 0.5, 0): 12 rings of 24 quads, two
// triangles each, the rings alternating between two colours. The pole
// triangles whose corners meet are dropped by MERIVOX as degenerate.
std::string sphere_raw() {
    std::string text = "ball\n";
    const double pi = 3.14159265358979323846;
    auto corner = [&](int ring, int step) {
        const double theta = pi * ring / 12, phi = 2 * pi * step / 24;
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, " %.4f %.4f %.4f",
                      1 + 2 * std::sin(theta) * std::cos(phi), 0.5 + 2 * std::cos(theta),
                      2 * std::sin(theta) * std::sin(phi));
        return std::string(buffer);
    };
    for (int ring = 0; ring < 12; ++ring) {
        const char *colour = ring % 2 ? "1 0.3 0.2" : "0.2 0.5 1";
        for (int step = 0; step < 24; ++step) {
            const std::string a = corner(ring, step), b = corner(ring + 1, step),
                              c = corner(ring + 1, step + 1), d = corner(ring, step + 1);
            text += colour + a + b + c + "\n";
            text += colour + a + c + d + "\n";
        }
    }
    return text;
}

struct RenderInput {
    const char *name;
    std::string raw;
    std::vector<std::string> options;
};

const std::vector<RenderInput> &render_inputs() {
    static const std::vector<RenderInput> inputs = {
        {"pyramid_scene", read_file(scenes_dir / "pyramid.raw"), {"-fc", "-c", "-s80"}},
        {"named_textures",
         read_file(cases_dir / "named_textures_pov37" / "in" / "tex.raw"),
         {"-ft", "-c"}},
        {"sphere", sphere_raw(), {"-fc", "-c"}},
        {"sphere_unbounded_s30", sphere_raw(), {"-fc", "-c", "-u", "-s30"}},
    };
    return inputs;
}

// Converts `raw` with `options` in a directory of its own and renders the
// scene; returns the picture after checking POV-Ray's run.
Picture convert_and_render(const support::TempDir &temp, const std::string &label,
                           const std::string &raw, std::vector<std::string> options) {
    const fs::path dir = sub(temp, label);
    write_file(dir / "scene.raw", raw);
    options.insert(options.begin(), "scene.raw");
    const RunResult conversion = run_merivox(dir, options);
    EXPECT_EQ(conversion.status, 0) << conversion.out;

    const RunResult render = run_in(dir, "povray",
                                    {"-D", "-V", "-A", "+W64", "+H48", "+FP", "+Oscene.ppm",
                                     "+Iscene.pov", "+L/usr/share/povray-3.7/include"},
                                    true);
    EXPECT_EQ(render.status, 0) << render.out;
    EXPECT_EQ(render.out.find("Parse Error"), std::string::npos) << render.out;
    const Picture picture = read_ppm(dir / "scene.ppm");
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 48);
    return picture;
}

// Pixels that differ from the background, which is black.
int lit_pixels(const Picture &p) {
    int lit = 0;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        if (p.rgb[i] != 0 || p.rgb[i + 1] != 0 || p.rgb[i + 2] != 0) ++lit;
    return lit;
}

class Render : public ::testing::TestWithParam<std::size_t> {};

} // namespace

TEST_P(Render, Pov37AndMesh2RenderTheSamePicture) {
    if (!povray_on_path()) GTEST_SKIP() << "povray is not on PATH";
    const RenderInput &input = render_inputs()[GetParam()];
    const support::TempDir temp("merivox-render");
    std::vector<std::string> tree_options = input.options, mesh_options = input.options;
    tree_options.push_back("-3");
    mesh_options.push_back("-m");
    const Picture tree = convert_and_render(temp, "tree", input.raw, tree_options);
    const Picture mesh = convert_and_render(temp, "mesh", input.raw, mesh_options);
    ASSERT_EQ(tree.rgb.size(), 64u * 48u * 3u);
    ASSERT_EQ(mesh.rgb.size(), tree.rgb.size());

    // The objects cover a good part of the picture, not a stray pixel.
    EXPECT_GT(lit_pixels(tree), 64 * 48 / 50);
    EXPECT_GT(lit_pixels(mesh), 64 * 48 / 50);

    // Flat triangles of a mesh2 take their face normal rounded to three
    // decimals, so shading may differ by a step or two.
    constexpr int tolerance = 8;
    int worst = 0, worst_pixel = -1;
    for (std::size_t i = 0; i < tree.rgb.size(); ++i) {
        const int d = std::abs(int{tree.rgb[i]} - int{mesh.rgb[i]});
        if (d > worst) {
            worst = d;
            worst_pixel = static_cast<int>(i / 3);
        }
    }
    EXPECT_LE(worst, tolerance) << "at pixel " << worst_pixel % 64 << ", " << worst_pixel / 64;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Render, ::testing::Range<std::size_t>(0, 4),
                         [](const ::testing::TestParamInfo<std::size_t> &row) {
                             return std::string(render_inputs()[row.param].name);
                         });

// ------------------------------------------------- pictures, UVs and vertex colours
namespace {

const fs::path assimp_models = "/usr/share/assimp/models";

// The colour POV-Ray shows at a pixel, as three channels of 0 or 1 by
// which are clearly lit: a channel above 100 counts 1, below 50 counts 0;
// anything between makes the pixel fail every expectation.
std::string channels_at(const Picture &p, int x, int y) {
    std::string bits;
    for (int c = 0; c < 3; ++c) {
        const int v = p.rgb[static_cast<std::size_t>((y * p.width + x) * 3 + c)];
        bits += v > 100 ? '1' : (v < 50 ? '0' : '?');
    }
    return bits;
}

// Renders `scene` in `dir` at width x height into a PPM and reads it.
Picture render(const fs::path &dir, const std::string &scene, int width, int height,
               std::string *console = nullptr) {
    const RunResult r =
        run_in(dir, "povray",
               {"-D", "-V", "-A", "+W" + std::to_string(width), "+H" + std::to_string(height),
                "+FP", "+Oview.ppm", "+I" + scene, "+L/usr/share/povray-3.7/include"},
               true);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Parse Error"), std::string::npos) << r.out;
    if (console) *console = r.out;
    return read_ppm(dir / "view.ppm");
}

// A 16 x 16 picture in four quadrants: red top left, green top right, blue
// bottom left, white bottom right, rendered by POV-Ray into the file type
// of `format` (its +F letter) as `name`.
void write_quadrant_picture(const fs::path &dir, const std::string &format,
                            const std::string &name) {
    write_file(dir / "quadrants.pov",
               "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
               "camera { orthographic location <0, 0, -5> look_at <0, 0, 0> right x * 2 up y * "
               "2 }\n"
               "#macro Q(X, Y, C) box { <X - 1, Y - 1, 0>, <X, Y, 1> pigment { color rgb C } "
               "finish { emission 1 diffuse 0 } } #end\n"
               "Q(0, 1, <1, 0, 0>) Q(1, 1, <0, 1, 0>) Q(0, 0, <0, 0, 1>) Q(1, 0, <1, 1, 1>)\n");
    const RunResult r = run_in(
        dir, "povray",
        {"-D", "-V", "-A", "+W16", "+H16", "+F" + format, "+O" + name, "+Iquadrants.pov"}, true);
    ASSERT_EQ(r.status, 0) << r.out;
    fs::remove(dir / "quadrants.pov");
}

// A grey picture in P5 form: the top left quadrant white, the rest black.
void write_quadrant_pgm(const fs::path &dir, const std::string &name) {
    std::string pgm = "P5\n16 16\n255\n";
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pgm += static_cast<char>(x < 8 && y < 8 ? 255 : 0);
    write_file(dir / name, pgm);
}

// An uncompressed RGB TIFF of the quadrant picture, little-endian.
void write_quadrant_tiff(const fs::path &dir, const std::string &name) {
    std::string t("II*\0", 4);
    auto u16 = [&](unsigned v) {
        t += static_cast<char>(v & 0xFF), t += static_cast<char>(v >> 8);
    };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
    const unsigned entries = 10, ifd = 8, bits = ifd + 2 + entries * 12 + 4, pixels = bits + 6;
    u32(ifd);
    u16(entries);
    auto entry = [&](unsigned tag, unsigned type, unsigned count, unsigned value) {
        u16(tag), u16(type), u32(count), u32(value);
    };
    entry(256, 3, 1, 16);          // width
    entry(257, 3, 1, 16);          // height
    entry(258, 3, 3, bits);        // 8 bits per sample, three samples
    entry(259, 3, 1, 1);           // no compression
    entry(262, 3, 1, 2);           // RGB
    entry(273, 4, 1, pixels);      // the one strip
    entry(277, 3, 1, 3);           // samples per pixel
    entry(278, 3, 1, 16);          // rows per strip
    entry(279, 4, 1, 16 * 16 * 3); // strip bytes
    entry(284, 3, 1, 1);           // interleaved
    u32(0);
    u16(8), u16(8), u16(8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool top = y < 8, left = x < 8;
            const int r = top ? (left ? 255 : 0) : (left ? 0 : 255);
            const int g = top ? (left ? 0 : 255) : (left ? 0 : 255);
            const int b = top ? 0 : 255;
            t += static_cast<char>(r), t += static_cast<char>(g), t += static_cast<char>(b);
        }
    write_file(dir / name, t);
}

// The quadrant picture as a GIF of four palette colours. Its LZW codes
// stay three bits wide: a clear code before every two pixels keeps the
// code table from growing.
void write_quadrant_gif(const fs::path &dir, const std::string &name) {
    std::string g = "GIF89a";
    g += std::string("\x10\0\x10\0\xF1\0\0", 7);
    g += std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12); // red green blue white
    g += std::string("\x2C\0\0\0\0\x10\0\x10\0\0\x02", 11);
    std::string data;
    uint32_t bits = 0;
    int used = 0;
    auto code = [&](uint32_t c) {
        bits |= c << used;
        used += 3;
        while (used >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            used -= 8;
        }
    };
    for (int i = 0; i < 256; ++i) {
        if (i % 2 == 0) code(4); // clear
        const int x = i % 16, y = i / 16;
        code(y < 8 ? (x < 8 ? 0u : 1u) : (x < 8 ? 2u : 3u));
    }
    code(5); // end of information
    if (used > 0) data += static_cast<char>(bits & 0xFF);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        g += static_cast<char>(n);
        g += data.substr(at, n);
    }
    g += std::string("\0\x3B", 2);
    write_file(dir / name, g);
}

// A square from (-1, -1) to (1, 1) in z = 0, its UVs from (0, 0) to (1, 1),
// with the material "pic": magenta, its picture `picture`.
void write_mapped_square(const fs::path &dir, const std::string &picture) {
    write_file(dir / "square.obj", "mtllib square.mtl\no square\n"
                                   "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                                   "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                   "usemtl pic\nf 1/1 2/2 3/3\nf 1/1 3/3 4/4\n");
    write_file(dir / "square.mtl", "newmtl pic\nKd 1 0 1\nmap_Kd " + picture + "\n");
}

// A scene that shows the converted square (out.pov) face on, filling the
// picture; the light stands aside, so that the highlight misses the square.
void write_square_view(const fs::path &dir) {
    write_file(dir / "view.pov",
               "#include \"out.pov\"\n"
               "camera { orthographic location <0, 0, -5> look_at <0, 0, 0> right x * 2 up y * "
               "2 }\n"
               "light_source { <-60, 60, -100> color rgb 1 }\n");
}

// The four quadrants of a 32 x 32 view of the square, near its corners
// (away from the highlight in the middle): top left, top right, bottom
// left, bottom right.
std::vector<std::string> quadrants(const Picture &p) {
    return {channels_at(p, 6, 6), channels_at(p, 25, 6), channels_at(p, 6, 25),
            channels_at(p, 25, 25)};
}

struct PictureType {
    const char *name;
    std::string file;
    std::string povray_format; // +F letter; empty for the hand-written files
    std::vector<std::string> quadrants;
    std::string made_as = {}; // POV-Ray's name for the file, when it differs
};

const std::vector<std::string> coloured = {"100", "010", "001", "111"};

class MappedPicture : public ::testing::TestWithParam<std::size_t> {};

const std::vector<PictureType> &picture_types() {
    static const std::vector<PictureType> types = {
        {"png", "pic.png", "N", coloured},
        {"tga", "pic.tga", "T", coloured},
        {"tga_rle", "pic.tga", "C", coloured},
        {"ppm", "pic.ppm", "P", coloured},
        {"jpeg", "pic.jpg", "J", coloured},
        {"bmp", "pic.bmp", "B", coloured},
        {"hdr", "pic.hdr", "H", coloured},
        {"exr", "pic.exr", "E", coloured},
        {"pgm", "pic.pgm", "", {"111", "000", "000", "000"}},
        {"tiff", "pic.tif", "", coloured},
        {"gif", "pic.gif", "", coloured},
        // The content decides, not a misleading extension.
        {"png_named_jpg", "pic.jpg", "N", coloured, "made.png"},
    };
    return types;
}

} // namespace

TEST_P(MappedPicture, ShowsItsColoursWhereTheUvsMapThemInBothForms) {
    if (!povray_on_path()) GTEST_SKIP() << "povray is not on PATH";
    const PictureType &type = picture_types()[GetParam()];
    const support::TempDir temp("merivox-render");
    for (const char *form : {"-3", "-m"}) {
        const fs::path dir = sub(temp, form + 1);
        if (type.file == "pic.pgm")
            write_quadrant_pgm(dir, type.file);
        else if (type.file == "pic.tif")
            write_quadrant_tiff(dir, type.file);
        else if (type.file == "pic.gif")
            write_quadrant_gif(dir, type.file);
        else if (type.made_as.empty())
            write_quadrant_picture(dir, type.povray_format, type.file);
        else {
            write_quadrant_picture(dir, type.povray_format, type.made_as);
            fs::rename(dir / type.made_as, dir / type.file);
        }
        write_mapped_square(dir, type.file);
        const RunResult conversion =
            run_in(dir, MERIVOX_BIN, {"square.obj", "out.pov", form}, true);
        ASSERT_EQ(conversion.status, 0) << conversion.out;
        EXPECT_EQ(conversion.out.find("Note:"), std::string::npos) << conversion.out;
        write_square_view(dir);
        const Picture p = render(dir, "view.pov", 32, 32);
        ASSERT_EQ(p.width, 32);
        EXPECT_EQ(quadrants(p), type.quadrants) << form;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, MappedPicture,
                         ::testing::Range<std::size_t>(0, picture_types().size()),
                         [](const ::testing::TestParamInfo<std::size_t> &row) {
                             return std::string(picture_types()[row.param].name);
                         });

TEST(MappedPictureFallback, MissingOrUnreadablePictureGivesTheNoteAndTheMaterialColour) {
    if (!povray_on_path()) GTEST_SKIP() << "povray is not on PATH";
    const support::TempDir temp("merivox-render");
    struct Row {
        const char *name;
        std::string picture, content, why;
    };
    const std::vector<Row> rows = {
        {"missing", "gone.png", "", "is missing"},
        {"outside_the_model_folder", "../outside.png", "\x89PNG\r\n",
         "lies outside the folder of the model"},
        {"absolute_path_outside", "/etc/passwd", "", "lies outside the folder of the model"},
        {"unknown_type", "pic.webp", "RIFF\x10\0\0\0WEBPVP8 ",
         "is of a type POV-Ray 3.7 cannot read"},
        {"quote_in_name", "a\"b.png", "\x89PNG\r\n",
         "has a name that a POV-Ray string cannot hold"},
    };
    for (const Row &row : rows) {
        for (const char *form : {"-3", "-m"}) {
            const fs::path dir = sub(temp, std::string(row.name) + form);
            write_mapped_square(dir, row.picture);
            if (!row.content.empty()) write_file(dir / row.picture, row.content);
            const RunResult conversion =
                run_in(dir, MERIVOX_BIN, {"square.obj", "out.pov", form}, true);
            ASSERT_EQ(conversion.status, 0) << conversion.out;
            EXPECT_NE(conversion.out.find("Note: material \"pic\": the texture \"" + row.picture +
                                          "\" " + row.why +
                                          "; the material's colour is used instead\n"),
                      std::string::npos)
                << conversion.out;
            write_square_view(dir);
            const Picture p = render(dir, "view.pov", 32, 32);
            ASSERT_EQ(p.width, 32);
            EXPECT_EQ(quadrants(p), std::vector<std::string>(4, "101")) << row.name << form;
        }
    }
}

// --------------------------------------------------- third-party models
namespace {

struct ModelCase {
    const char *name;
    fs::path model;
    std::vector<std::string> options;
    // How many pixels must pass `wanted` (out of 80 x 60).
    int at_least;
    bool (*wanted)(const unsigned char *rgb);
    int tolerance; // between the -3 and the -m picture, per channel and pixel
};

bool is_yellow(const unsigned char *c) {
    return c[0] > 120 && c[1] > 90 && c[2] < c[1] / 2;
}
bool is_sky_blue(const unsigned char *c) {
    return c[2] > 120 && c[2] > c[0] + 40;
}
bool is_grass_green(const unsigned char *c) {
    return c[1] > 60 && c[1] > c[0] + 20 && c[1] > c[2] + 20;
}
bool is_lit(const unsigned char *c) {
    return c[0] + c[1] + c[2] > 30;
}

int count_pixels(const Picture &p, bool (*wanted)(const unsigned char *)) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        n += wanted(&p.rgb[i]) ? 1 : 0;
    return n;
}

// Converts the model with the options and -c into `dir`/out.pov and renders it.
Picture convert_model(const fs::path &dir, const ModelCase &c, const char *form,
                      std::string &notes) {
    std::vector<std::string> args = {c.model.string(), "out.pov", form, "-c"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult conversion = run_in(dir, MERIVOX_BIN, args, true);
    EXPECT_EQ(conversion.status, 0) << conversion.out;
    notes = conversion.out;
    return render(dir, "out.pov", 80, 60);
}

const std::vector<ModelCase> &model_cases() {
    static const std::vector<ModelCase> cases = {
        {"duck_is_yellow", assimp_models / "Collada/duck.dae", {"-s80"}, 1000, is_yellow, 12},
        {"box_shows_the_sky_of_its_logo",
         assimp_models / "glTF2/BoxTextured-glTF/BoxTextured.gltf",
         {},
         300,
         is_sky_blue,
         12},
        {"box_shows_the_hills_of_its_logo",
         assimp_models / "glTF2/BoxTextured-glTF/BoxTextured.gltf",
         {},
         150,
         is_grass_green,
         12},
        {"embedded_box_shows_its_logo",
         assimp_models / "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
         {},
         300,
         is_sky_blue,
         12},
    };
    return cases;
}

class ModelRender : public ::testing::TestWithParam<std::size_t> {};

} // namespace

TEST_P(ModelRender, ShowsItsTextureAndTheFormsAgree) {
    if (!povray_on_path()) GTEST_SKIP() << "povray is not on PATH";
    const ModelCase &c = model_cases()[GetParam()];
    if (!fs::exists(c.model)) GTEST_SKIP() << c.model << " is not installed (assimp-testmodels)";
    const support::TempDir temp("merivox-render");
    std::string notes;
    const Picture tree = convert_model(sub(temp, "tree"), c, "-3", notes);
    EXPECT_EQ(notes.find("Note:"), std::string::npos) << notes;
    const Picture mesh = convert_model(sub(temp, "mesh"), c, "-m", notes);
    ASSERT_EQ(tree.rgb.size(), 80u * 60u * 3u);
    ASSERT_EQ(mesh.rgb.size(), tree.rgb.size());
    EXPECT_GE(count_pixels(tree, c.wanted), c.at_least);
    EXPECT_GE(count_pixels(mesh, c.wanted), c.at_least);
    int worst = 0;
    for (std::size_t i = 0; i < tree.rgb.size(); ++i)
        worst = std::max(worst, std::abs(int{tree.rgb[i]} - int{mesh.rgb[i]}));
    EXPECT_LE(worst, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Models, ModelRender,
                         ::testing::Range<std::size_t>(0, model_cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t> &row) {
                             return std::string(model_cases()[row.param].name);
                         });

TEST(EmbeddedPicture, IsWrittenBesideTheOutputUnderItsOwnNameAndUsedFromThere) {
    const fs::path glb = assimp_models / "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
    if (!fs::exists(glb)) GTEST_SKIP() << glb << " is not installed (assimp-testmodels)";
    const support::TempDir temp("merivox-render");
    const fs::path dir = sub(temp, "run");
    fs::create_directory(dir / "scenes");
    const RunResult r = run_in(dir, MERIVOX_BIN, {glb.string(), "scenes/box.pov", "-m"}, true);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto files = read_tree(dir / "scenes");
    std::vector<std::string> names;
    for (const auto &entry : files)
        names.push_back(entry.first);
    // No temporary file is left behind.
    EXPECT_EQ(names, (std::vector<std::string>{"box.inc", "box.pov", "box_tex0.png"}));
    EXPECT_EQ(files.at("box_tex0.png").substr(0, 4), "\x89PNG");
    EXPECT_NE(files.at("box.pov").find("image_map { png \"box_tex0.png\" interpolate 2 }"),
              std::string::npos)
        << files.at("box.pov");
    EXPECT_EQ(fs::status(dir / "scenes" / "box_tex0.png").permissions() & fs::perms::others_read,
              fs::status(dir / "scenes" / "box.pov").permissions() & fs::perms::others_read);
}

TEST(VertexColours, BlendAcrossFacesInMesh2AndTakeTheMeanPerTriangleInPov37) {
    if (!povray_on_path()) GTEST_SKIP() << "povray is not on PATH";
    const support::TempDir temp("merivox-render");
    // A square whose corners are red, green, blue and white: the triangle
    // (red, green, white) and the triangle (red, white, blue).
    const std::string ply = "ply\nformat ascii 1.0\nelement vertex 4\n"
                            "property float x\nproperty float y\nproperty float z\n"
                            "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                            "element face 2\nproperty list uchar int vertex_indices\nend_header\n"
                            "-1 1 0 255 0 0\n1 1 0 0 255 0\n-1 -1 0 0 0 255\n1 -1 0 255 255 255\n"
                            "3 0 1 3\n3 0 3 2\n";
    std::map<std::string, Picture> pictures;
    for (const char *form : {"-3", "-m"}) {
        const fs::path dir = sub(temp, form + 1);
        write_file(dir / "square.ply", ply);
        const RunResult r = run_in(dir, MERIVOX_BIN, {"square.ply", "out.pov", form}, true);
        ASSERT_EQ(r.status, 0) << r.out;
        write_square_view(dir);
        pictures[form] = render(dir, "view.pov", 32, 32);
        ASSERT_EQ(pictures[form].width, 32);
    }
    // mesh2: each corner pixel shows its own colour, the middle of an edge
    // the blend of its ends.
    const Picture &m = pictures["-m"];
    EXPECT_EQ(channels_at(m, 0, 0), "100");
    EXPECT_EQ(channels_at(m, 31, 0), "010");
    EXPECT_EQ(channels_at(m, 0, 31), "001");
    EXPECT_EQ(channels_at(m, 31, 31), "111");
    EXPECT_EQ(channels_at(m, 0, 16), "101");
    // The triangle form: one colour per triangle, the mean of its corners,
    // (2/3, 2/3, 1/3) above the diagonal and (2/3, 1/3, 2/3) below it.
    const Picture &t = pictures["-3"];
    auto at = [&](int x, int y, int c) {
        return int{t.rgb[static_cast<std::size_t>((y * 32 + x) * 3 + c)]};
    };
    EXPECT_EQ(at(30, 1, 0), at(1, 1, 0));
    EXPECT_EQ(at(30, 1, 1), at(1, 1, 1));
    EXPECT_GT(at(20, 4, 1), at(20, 4, 2) + 30);
    EXPECT_GT(at(4, 20, 2), at(4, 20, 1) + 30);
}

TEST(VertexColours, CubeOfTheModelsShowsThemInBothForms) {
    if (!povray_on_path()) GTEST_SKIP() << "povray is not on PATH";
    const fs::path obj = assimp_models / "OBJ/cube_with_vertexcolors.obj";
    if (!fs::exists(obj)) GTEST_SKIP() << obj << " is not installed (assimp-testmodels)";
    const support::TempDir temp("merivox-render");
    std::map<std::string, Picture> pictures;
    for (const char *form : {"-3", "-m"}) {
        const fs::path dir = sub(temp, form + 1);
        const RunResult r = run_in(dir, MERIVOX_BIN, {obj.string(), "out.pov", form, "-c"}, true);
        ASSERT_EQ(r.status, 0) << r.out;
        pictures[form] = render(dir, "out.pov", 80, 60);
        ASSERT_EQ(pictures[form].rgb.size(), 80u * 60u * 3u);
    }
    // Not white: the corners' colours reach the picture. The blend gives
    // mesh2 many more distinct colours than the flat triangles have.
    auto distinct = [](const Picture &p) {
        std::map<int, int> colours;
        for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
            if (!(p.rgb[i] > 200 && p.rgb[i + 1] > 200 && p.rgb[i + 2] > 200))
                ++colours[p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]];
        return colours.size();
    };
    EXPECT_GT(count_pixels(pictures["-3"], is_lit), 1000);
    EXPECT_GT(distinct(pictures["-m"]), 4 * distinct(pictures["-3"]));
}

namespace {

std::string base64(const std::string &bytes) {
    static const char *digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// The square of write_mapped_square as glTF: positions, UVs (glTF's V runs
// downwards) and indices in one embedded buffer, the picture `picture`
// multiplied by the base colour factor `factor` ("r, g, b, a").
void write_mapped_square_gltf(const fs::path &dir, const std::string &picture,
                              const std::string &factor, const std::string &alpha_mode = "") {
    std::string buffer;
    auto floats = [&](std::initializer_list<float> values) {
        for (float v : values)
            buffer.append(reinterpret_cast<const char *>(&v), 4);
    };
    floats({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}); // 48 bytes
    floats({0, 1, 1, 1, 1, 0, 0, 0});                 // 32 bytes
    for (const uint16_t i : std::initializer_list<uint16_t>{0, 1, 2, 0, 2, 3})
        buffer.append(reinterpret_cast<const char *>(&i), 2); // 12 bytes
    write_file(dir / "square.gltf",
               R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
"nodes": [{"mesh": 0, "name": "square"}],
"meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "indices": 2,
  "material": 0}]}],
"materials": [{"name": "pic", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0},
  "baseColorFactor": [)" +
                   factor + "]}" +
                   (alpha_mode.empty() ? "" : ", \"alphaMode\": \"" + alpha_mode + "\"") +
                   R"(}],
"textures": [{"source": 0}], "images": [{"uri": ")" +
                   picture + R"("}],
"buffers": [{"byteLength": 92, "uri": "data:application/octet-stream;base64,)" +
                   base64(buffer) + R"("}],
"bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48},
  {"buffer": 0, "byteOffset": 48, "byteLength": 32},
  {"buffer": 0, "byteOffset": 80, "byteLength": 12}],
"accessors": [
  {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
   "min": [-1, -1, 0], "max": [1, 1, 0]},
  {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC2"},
  {"bufferView": 2, "componentType": 5123, "count": 6, "type": "SCALAR"}]}
)");
}

} // namespace

TEST(MappedPictureFactor, BaseColourFactorMultipliesThePicture) {
    if (!povray_on_path()) GTEST_SKIP() << "povray is not on PATH";
    struct Row {
        const char *factor;
        std::vector<std::string> quadrants;
    };
    const std::vector<Row> rows = {
        {"1, 1, 1, 1", coloured},
        {"1, 0, 0, 1", {"100", "000", "000", "100"}},
        {"0, 1, 1, 1", {"000", "010", "001", "011"}},
    };
    const support::TempDir temp("merivox-render");
    int n = 0;
    for (const Row &row : rows) {
        for (const char *form : {"-3", "-m"}) {
            const fs::path dir = sub(temp, std::to_string(n++));
            write_quadrant_picture(dir, "N", "pic.png");
            write_mapped_square_gltf(dir, "pic.png", row.factor);
            const RunResult conversion =
                run_in(dir, MERIVOX_BIN, {"square.gltf", "out.pov", form}, true);
            ASSERT_EQ(conversion.status, 0) << conversion.out;
            write_square_view(dir);
            const Picture p = render(dir, "view.pov", 32, 32);
            ASSERT_EQ(p.width, 32);
            EXPECT_EQ(quadrants(p), row.quadrants) << row.factor << " " << form;
        }
    }
}

TEST(MappedPictureNotes, APictureWinsOverVertexColoursAndNeedsUvs) {
    const support::TempDir temp("merivox-render");
    struct Row {
        const char *name;
        std::string obj, note, in_include;
    };
    const std::string head = "mtllib square.mtl\no square\n";
    const std::vector<Row> rows = {
        {"vertex_colours_and_uvs",
         head + "v -1 -1 0 1 0 0\nv 1 -1 0 0 1 0\nv 1 1 0 0 0 1\nvt 0 0\nvt 1 0\nvt 1 1\n"
                "usemtl pic\nf 1/1 2/2 3/3\n",
         "Note: material \"pic\": its texture is used; the vertex colours of its meshes are left "
         "out\n",
         "texture { square_T1 }"},
        {"no_uvs", head + "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nusemtl pic\nf 1 2 3\n",
         "Note: material \"pic\": a mesh without UVs cannot show its texture; the material's "
         "colour is used there\n",
         "texture { square_C1 }"},
    };
    for (const Row &row : rows) {
        const fs::path dir = sub(temp, row.name);
        write_mapped_square(dir, "pic.png");
        write_file(dir / "square.obj", row.obj);
        write_file(dir / "pic.png", "\x89PNG\r\n");
        for (const char *form : {"-3", "-m"}) {
            const RunResult r = run_in(dir, MERIVOX_BIN, {"square.obj", "out.pov", form}, true);
            ASSERT_EQ(r.status, 0) << r.out;
            EXPECT_NE(r.out.find(row.note), std::string::npos) << row.name << form << r.out;
            const std::string inc = read_file(dir / "out.inc");
            EXPECT_NE(inc.find(row.in_include), std::string::npos) << row.name << form << inc;
        }
        // The POV-Ray 2 form has no UV mapping: it says what it leaves out.
        const RunResult r = run_in(dir, MERIVOX_BIN, {"square.obj", "out.pov"}, true);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("Note: image textures, UVs and vertex colours are written only in "
                             "the POV-Ray 3.7 forms (-3, -m); the material colours are used\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(read_file(dir / "out.pov").find("color red 1.000 green 0.000 blue 1.000"),
                  std::string::npos);
    }
}

TEST(MaterialOpacity, BecomesTransmitWhereTheFormatCountsIt) {
    const support::TempDir temp("merivox-render");
    struct Row {
        const char *name;
        std::string alpha_mode, expected;
    };
    // glTF counts the alpha of its base colour only in the blend mode.
    const std::vector<Row> rows = {
        {"gltf_blend", "BLEND", "\" interpolate 2 transmit all 0.500 } }"},
        {"gltf_opaque", "OPAQUE", "\" interpolate 2 } }"},
        {"gltf_default", "", "\" interpolate 2 } }"},
    };
    for (const Row &row : rows) {
        const fs::path dir = sub(temp, row.name);
        write_mapped_square_gltf(dir, "pic.png", "1, 1, 1, 0.5", row.alpha_mode);
        write_file(dir / "pic.png", "\x89PNG\r\n");
        const RunResult r = run_in(dir, MERIVOX_BIN, {"square.gltf", "out.pov", "-3"}, true);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(read_file(dir / "out.pov").find(row.expected), std::string::npos)
            << row.name << "\n"
            << read_file(dir / "out.pov");
    }
    // An OBJ material's dissolve, on a plain colour.
    const fs::path dir = sub(temp, "obj");
    write_file(dir / "t.obj", "mtllib t.mtl\no t\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n");
    write_file(dir / "t.mtl", "newmtl m\nKd 1 0 0\nd 0.25\n");
    for (const char *form : {"-3", "-m"}) {
        const RunResult r = run_in(dir, MERIVOX_BIN, {"t.obj", "out.pov", form}, true);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(
            read_file(dir / "out.pov").find("pigment { color rgbt <1.000, 0.000, 0.000, 0.750> }"),
            std::string::npos)
            << read_file(dir / "out.pov");
    }
}
