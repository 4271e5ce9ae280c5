// MERIVOX on mesh files that assimp reads, run as a user runs it: a mesh file
// and a RAW file of the same triangles and object names must give the same
// scene byte for byte, a real third-party model converts whole (also at a
// thousandth of its size, with more decimal places), a file assimp cannot
// read stops before any output file is created, and what the scene does not
// carry is noted on standard error.
#include <gtest/gtest.h>

#ifndef MERIVOX_HAVE_ASSIMP

TEST(ImportConvert, NeedsAssimp) {
    GTEST_SKIP() << "built without assimp";
}

#else

#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mesh_import.h"

namespace fs = std::filesystem;

namespace {

const fs::path import_dir = fs::path(TEST_DATA_DIR) / "merivox" / "import";

using support::read_file;

// MERIVOX run in `dir` with the words of `args`; `out` holds both output
// streams unless `notes_apart`, when standard error stays in `err`.
support::RunResult run_merivox(const fs::path &dir, const std::string &args,
                               bool notes_apart = false) {
    std::vector<std::string> words;
    std::istringstream line(args);
    for (std::string word; line >> word;)
        words.push_back(word);
    support::RunOptions options = support::in_dir(dir);
    options.stderr_to_stdout = !notes_apart;
    return support::run_program(MERIVOX_BIN, words, options);
}

struct Converted {
    int status;
    std::string console, main_file, include_file;
};

// Copies the fixtures into a fresh directory and runs
// "merivox INPUT scene.pov OPTIONS" there.
Converted convert(const std::string &dir_name, const std::vector<std::string> &fixtures,
                  const std::string &input, const std::string &options) {
    const support::TempDir temp("import-convert-" + dir_name);
    const fs::path &dir = temp.path();
    for (const std::string &f : fixtures)
        fs::copy_file(import_dir / f, dir / f);
    const support::RunResult run = run_merivox(dir, input + " scene.pov " + options);
    Converted result{run.status, run.out, read_file(dir / "scene.pov"),
                     read_file(dir / "scene.inc")};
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
        // Without -x a mesh is Y up: the RAW file holds its z negated.
        SameScene{"plain_defaults", {"same_as_raw.obj"}, "same_as_raw_yup.raw", "", ""},
        SameScene{"plain_flat_unbounded", {"same_as_raw.obj"}, "same_as_raw_yup.raw", "", "-s0 -u"},
        SameScene{"plain_verbose_camera", {"same_as_raw.obj"}, "same_as_raw_yup.raw", "", "-v -c"},
        SameScene{"plain_named_pov37", {"same_as_raw.obj"}, "same_as_raw_yup.raw", "", "-n -3"},
        // -x swaps y and z in both: the RAW file as the mesh holds it.
        SameScene{"plain_exchanged_one_object",
                  {"same_as_raw.obj"},
                  "same_as_raw.raw",
                  "",
                  "-x -1 -s180"},
        SameScene{"non_finite_corners_skipped", {"non_finite.obj"}, "non_finite.raw", "", ""},
        SameScene{
            "non_finite_corners_skipped_in_pov37", {"non_finite.obj"}, "non_finite.raw", "", "-3"},
        SameScene{"materials_as_colours",
                  {"two_objects.obj", "two_objects.mtl"},
                  "two_objects_yup_c.raw",
                  "-fc",
                  "-s80"}),
    [](const ::testing::TestParamInfo<SameScene> &row) { return std::string(row.param.name); });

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
    const support::TempDir temp("import-spider");
    fs::copy_file(model, temp / "spider.obj");
    const support::RunResult run = run_merivox(temp.path(), "spider.obj -s60 -v");
    const std::string &console = run.out;
    const std::string include = read_file(temp / "spider.inc");
    ASSERT_EQ(run.status, 0) << console;
    int objects = 0;
    for (size_t at = include.find("\n/* Object '"); at != std::string::npos;
         at = include.find("\n/* Object '", at + 1))
        ++objects;
    EXPECT_EQ(objects, 19);
    EXPECT_NE(include.find("/* Object 'HLeib01' */"), std::string::npos);
}

int count_of(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Wuson of assimp's test models (3,732 triangles, about 3 units across) at a
// thousandth of its size: at the default 4 decimal places most of its
// corners meet, the triangles are dropped and a note says so and what keeps
// them; 7 places keep every triangle, and no note is needed.
TEST(ImportConvert, SmallModelKeepsEveryTriangleWithMoreDecimalPlaces) {
    const std::string wuson = "/usr/share/assimp/models/STL/Wuson.stl";
    if (!fs::exists(wuson)) GTEST_SKIP() << "assimp-testmodels is not installed";
    const support::TempDir temp("import-small");
    const fs::path &dir = temp.path();
    {
        MeshImport import(wuson, false);
        ASSERT_TRUE(import.is_open()) << import.error();
        std::FILE *obj = std::fopen((dir / "small.obj").c_str(), "w");
        ASSERT_NE(obj, nullptr);
        RawRecord record;
        int corners = 0;
        for (RawResult kind; (kind = import.read_record(record)) != raw_end;) {
            if (kind != raw_colour_triangle) continue;
            for (int k = 0; k < 3; ++k)
                std::fprintf(obj, "v %.9g %.9g %.9g\n", record.coords[3 * k] / 1000.0,
                             record.coords[3 * k + 1] / 1000.0, record.coords[3 * k + 2] / 1000.0);
            std::fprintf(obj, "f %d %d %d\n", corners + 1, corners + 2, corners + 3);
            corners += 3;
        }
        std::fclose(obj);
        ASSERT_EQ(corners, 3 * 3732);
    }
    const auto run = [&](const std::string &options) {
        const support::RunResult r = run_merivox(dir, "small.obj -3 " + options, true);
        EXPECT_EQ(r.status, 0) << options;
        return std::make_pair(r.err, read_file(dir / "small.inc"));
    };
    const auto [notes4, scene4] = run("");
    EXPECT_LT(count_of(scene4, "triangle {"), 1000);
    EXPECT_NE(notes4.find("of 3732 triangles were dropped as degenerate"), std::string::npos)
        << notes4;
    EXPECT_NE(notes4.find("-p6 or a larger scale of the model keeps them."), std::string::npos)
        << notes4;
    const auto [notes7, scene7] = run("-p7");
    EXPECT_EQ(count_of(scene7, "triangle {"), 3732);
    EXPECT_EQ(notes7, "") << "nothing to note";
}

// The points and lines a mesh drops, -x against the file's own axes and the
// POV-Ray 2 syntax are noted on standard error.
TEST(ImportConvert, WhatTheSceneLeavesOutIsNoted) {
    struct Case {
        std::vector<std::string> fixtures;
        std::string options;
        std::vector<std::string> notes; // each a part of the notes
    } cases[] = {
        {{"no_object.obj"},
         "-3",
         {"Note: 1 point and 1 line of the file were dropped: only triangles are converted."}},
        {{"letter_l.gltf"},
         "-3 -x",
         {"Note: -x is not applied: the glTF file gives its own axes, which set the model "
          "upright."}},
        {{"letter_l.obj"},
         "",
         {"Note: scene.pov is POV-Ray 2 syntax, which POV-Ray 3.7 refuses: -3 or -m writes "
          "POV-Ray 3.7."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixtures[0] + " " + c.options);
        const Converted run = convert("notes", c.fixtures, c.fixtures[0], c.options);
        ASSERT_EQ(run.status, 0) << run.console;
        for (const std::string &note : c.notes)
            EXPECT_NE(run.console.find(note), std::string::npos) << run.console;
    }
    // A mesh without any of these gives no note at all in POV-Ray 3.7.
    const Converted quiet = convert("quiet", {"letter_l.obj"}, "letter_l.obj", "-3");
    EXPECT_EQ(quiet.console.find("Note:"), std::string::npos) << quiet.console;
}

} // namespace

#endif
