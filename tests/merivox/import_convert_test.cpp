// MERIVOX on mesh files that assimp reads, run as a user runs it: a mesh file
// and a RAW file of the same triangles and object names must give the same
// scene byte for byte, a real third-party model converts whole, and a file
// assimp cannot read stops before any output file is created.
#include "support/shell_quote.h"

#include <gtest/gtest.h>

#ifndef MERIVOX_HAVE_ASSIMP

TEST(ImportConvert, NeedsAssimp) {
    GTEST_SKIP() << "built without assimp";
}

#else

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path import_dir = fs::path(TEST_DATA_DIR) / "merivox" / "import";

std::string file_bytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

struct Converted {
    int status;
    std::string console, main_file, include_file;
};

// Copies the fixtures into a fresh directory and runs
// "merivox INPUT scene.pov OPTIONS" there.
Converted convert(const std::string &dir_name, const std::vector<std::string> &fixtures,
                  const std::string &input, const std::string &options) {
    const fs::path dir = fs::temp_directory_path() /
                         ("import_convert_" + std::to_string(::getpid()) + "_" + dir_name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const std::string &f : fixtures)
        fs::copy_file(import_dir / f, dir / f);
    const fs::path console = dir / "console.txt";
    using test_support::shell_quote;
    const std::string command = "cd " + shell_quote(dir.string()) + " && " +
                                shell_quote(MERIVOX_BIN) + " " + input + " scene.pov " + options +
                                " > console.txt 2>&1 < /dev/null";
    const int raw = std::system(command.c_str());
    Converted result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, file_bytes(console),
                     file_bytes(dir / "scene.pov"), file_bytes(dir / "scene.inc")};
    fs::remove_all(dir);
    return result;
}

struct SameScene {
    const char *name;
    std::vector<std::string> mesh_files; // the mesh file first
    std::string raw_file;
    std::string raw_options; // the RAW file's form (-fc for colours)
    std::string options;     // given to both runs
};

class MeshFileGivesTheSceneOfItsRawFile : public ::testing::TestWithParam<SameScene> {};

TEST_P(MeshFileGivesTheSceneOfItsRawFile, ByteForByte) {
    const SameScene &c = GetParam();
    const Converted mesh =
        convert(std::string(c.name) + "_mesh", c.mesh_files, c.mesh_files[0], c.options);
    const Converted raw = convert(std::string(c.name) + "_raw", {c.raw_file}, c.raw_file,
                                  c.raw_options + " " + c.options);
    ASSERT_EQ(mesh.status, 0) << mesh.console;
    ASSERT_EQ(raw.status, 0) << raw.console;
    EXPECT_FALSE(mesh.include_file.empty());
    EXPECT_EQ(mesh.main_file, raw.main_file);
    EXPECT_EQ(mesh.include_file, raw.include_file);
    EXPECT_EQ(mesh.console, raw.console);
}

INSTANTIATE_TEST_SUITE_P(
    Options, MeshFileGivesTheSceneOfItsRawFile,
    ::testing::Values(
        SameScene{"plain_defaults", {"same_as_raw.obj"}, "same_as_raw.raw", "", ""},
        SameScene{"plain_flat_unbounded", {"same_as_raw.obj"}, "same_as_raw.raw", "", "-s0 -u"},
        SameScene{"plain_verbose_camera", {"same_as_raw.obj"}, "same_as_raw.raw", "", "-v -c"},
        SameScene{"plain_exchanged_one_object",
                  {"same_as_raw.obj"},
                  "same_as_raw.raw",
                  "",
                  "-x -1 -s180"},
        SameScene{"materials_as_colours",
                  {"two_objects.obj", "two_objects.mtl"},
                  "two_objects_c.raw",
                  "-fc",
                  "-s80"}),
    [](const ::testing::TestParamInfo<SameScene> &info) { return std::string(info.param.name); });

TEST(ImportConvert, UnreadableFileStopsBeforeAnyOutputWithAssimpsReason) {
    const Converted run = convert("unreadable", {"not_a_mesh.stl"}, "not_a_mesh.stl", "");
    EXPECT_EQ(run.status, 1);
    const std::string opening = "Error opening input file not_a_mesh.stl\n";
    const size_t at = run.console.find(opening);
    ASSERT_NE(at, std::string::npos) << run.console;
    const std::string reason = run.console.substr(at + opening.size());
    EXPECT_GT(reason.size(), 1u) << "assimp's reason follows on its own line";
    EXPECT_EQ(reason.back(), '\n');
    EXPECT_TRUE(run.main_file.empty());
    EXPECT_TRUE(run.include_file.empty());
}

TEST(ImportConvert, ThirdPartyModelConvertsEveryObject) {
    const fs::path model = "/usr/share/assimp/models/OBJ/spider.obj";
    if (!fs::exists(model)) GTEST_SKIP() << "assimp-testmodels is not installed";
    const fs::path dir =
        fs::temp_directory_path() / ("import_spider_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(model, dir / "spider.obj");
    const std::string command = "cd " + test_support::shell_quote(dir.string()) + " && " +
                                test_support::shell_quote(MERIVOX_BIN) +
                                " spider.obj -s60 -v > console.txt 2>&1 < /dev/null";
    const int raw = std::system(command.c_str());
    const std::string console = file_bytes(dir / "console.txt");
    const std::string include = file_bytes(dir / "spider.inc");
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << console;
    int objects = 0;
    for (size_t at = include.find("\n/* Object '"); at != std::string::npos;
         at = include.find("\n/* Object '", at + 1))
        ++objects;
    EXPECT_EQ(objects, 19);
    EXPECT_NE(include.find("/* Object 'HLeib01' */"), std::string::npos);
}

} // namespace

#endif
