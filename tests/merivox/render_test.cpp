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

#include "command_line.h"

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
    std::string output; // standard output, and standard error when asked for
};

// Runs `program` (a path, or a name looked up on PATH) in `dir`.
RunResult run_in(const fs::path &dir, const std::string &program,
                 const std::vector<std::string> &args, bool with_stderr) {
    const fs::path log = dir.parent_path() / (dir.filename().string() + ".log");
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        if (with_stderr) dup2(fd, 2);
        close(fd);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    RunResult result{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, file_text(log)};
    fs::remove(log);
    return result;
}

RunResult run_merivox(const fs::path &dir, const std::vector<std::string> &args) {
    return run_in(dir, MERIVOX_BIN, args, false);
}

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
        char pattern[] = "/tmp/merivox_render_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(path_); }
    // A fresh empty directory inside.
    fs::path sub(const std::string &name) const {
        fs::create_directory(path_ / name);
        return path_ / name;
    }

  private:
    fs::path path_;
};

const fs::path cases_dir = fs::path(TEST_DATA_DIR) / "merivox" / "render" / "cases";
const fs::path scenes_dir = fs::path(TEST_DATA_DIR) / "merivox" / "render" / "scenes";

struct Case {
    const char *name;
    int status;
};

class Pov37Case : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(Pov37Case, OutputFilesAndConsoleAsExpected) {
    const Case &c = GetParam();
    const fs::path dir = cases_dir / c.name;
    ASSERT_TRUE(fs::exists(dir / "args")) << dir;
    std::vector<std::string> args;
    std::istringstream lines(file_text(dir / "args"));
    for (std::string line; std::getline(lines, line);)
        args.push_back(line);

    TempDir temp;
    const fs::path run = temp.sub("run");
    const auto inputs = files_of(dir / "in");
    for (const auto &[name, text] : inputs)
        write_file(run / name, text);

    const RunResult result = run_merivox(run, args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.output, file_text(dir / "console"));

    auto expected = inputs;
    for (const auto &[name, text] : files_of(dir / "out"))
        expected[name] = text;
    const auto actual = files_of(run);
    for (const auto &[name, text] : expected) {
        const auto found = actual.find(name);
        ASSERT_NE(found, actual.end()) << "missing " << name;
        EXPECT_EQ(found->second, text) << "in " << name;
    }
    for (const auto &[name, text] : actual)
        EXPECT_EQ(expected.count(name), 1u) << "unexpected file " << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pov37Case,
    ::testing::Values(Case{"roof_pov37_unbounded", 0}, Case{"roof_mesh2", 0},
                      Case{"three_objects_pov37_camera", 0}, Case{"three_objects_mesh2_camera", 0},
                      Case{"named_textures_pov37", 0}, Case{"named_textures_mesh2", 0},
                      Case{"version", 0}, Case{"version_before_help", 0}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(CommandLine37, SyntaxOptions) {
    struct Row {
        std::vector<std::string> args;
        int syntax;
    };
    const std::vector<Row> rows = {
        {{"a"}, 0},       {{"a", "-3"}, 1},       {{"a", "/3"}, 1},       {{"a", "-m"}, 2},
        {{"a", "-M"}, 2}, {{"a", "-3", "-m"}, 2}, {{"a", "-m", "-3"}, 2}, {{"-3x", "a"}, 1},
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
    TempDir temp;
    const RunResult result = run_merivox(temp.sub("run"), {"a", "--verbose"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("\nInvalid option --\n"), std::string::npos);
}

// ------------------------------------------------------------------ renders
namespace {

bool povray_on_path() {
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / "povray").c_str(), X_OK) == 0) return true;
    return false;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // 8 bits per channel, row by row
};

// Reads a binary PPM (P6) as POV-Ray writes it, comment lines included.
Picture read_ppm(const fs::path &path) {
    const std::string data = file_text(path);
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
    const std::size_t size = static_cast<std::size_t>(width) * height * 3;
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
        {"pyramid_scene", file_text(scenes_dir / "pyramid.raw"), {"-fc", "-c", "-s80"}},
        {"named_textures",
         file_text(cases_dir / "named_textures_pov37" / "in" / "tex.raw"),
         {"-ft", "-c"}},
        {"sphere", sphere_raw(), {"-fc", "-c"}},
        {"sphere_unbounded_s30", sphere_raw(), {"-fc", "-c", "-u", "-s30"}},
    };
    return inputs;
}

// Converts `raw` with `options` in a directory of its own and renders the
// scene; returns the picture after checking POV-Ray's run.
Picture convert_and_render(const TempDir &temp, const std::string &label, const std::string &raw,
                           std::vector<std::string> options) {
    const fs::path dir = temp.sub(label);
    write_file(dir / "scene.raw", raw);
    options.insert(options.begin(), "scene.raw");
    const RunResult conversion = run_merivox(dir, options);
    EXPECT_EQ(conversion.status, 0) << conversion.output;

    const RunResult render = run_in(dir, "povray",
                                    {"-D", "-V", "-A", "+W64", "+H48", "+FP", "+Oscene.ppm",
                                     "+Iscene.pov", "+L/usr/share/povray-3.7/include"},
                                    true);
    EXPECT_EQ(render.status, 0) << render.output;
    EXPECT_EQ(render.output.find("Parse Error"), std::string::npos) << render.output;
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
    TempDir temp;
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
                         [](const ::testing::TestParamInfo<std::size_t> &info) {
                             return std::string(render_inputs()[info.param].name);
                         });
