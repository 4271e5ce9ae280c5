// MERIVOX gives the same console text and the same files, byte for byte,
// whatever number of threads it runs on: each input is converted with -j1,
// -j2 and -j8 under each option set, and every run must equal the -j1 run.
// The inputs are real meshes (many objects, colours, named textures,
// degenerate and duplicate triangles) and generated ones big enough that
// the centroid sorts split their lists between threads: a rough terrain, a
// wall of equal centroids and a soup of objects sharing vertices.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// One run: its exit status, its console text and every file it leaves.
struct Conversion {
    int status = -1;
    std::string console;
    support::Files files;
};

// Runs MERIVOX in a fresh folder holding `input` as in.raw.
Conversion convert(const std::string &input, const std::vector<std::string> &args) {
    const support::TempDir dir("merivox-threads");
    support::write_file(dir.path() / "in.raw", input);
    const support::RunResult run =
        support::run_program(MERIVOX_BIN, args, support::in_dir(dir.path()));
    return {run.status, run.out, support::read_tree(dir.path())};
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

std::string corner(double x, double y, double z) {
    return number(x) + " " + number(y) + " " + number(z);
}

// A height field of random heights, its triangles stored in a shuffled
// order: every inner vertex shared by six triangles, one object.
std::string rough_terrain(int columns, int rows, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> height(-2000, 2000);
    std::vector<double> h(static_cast<size_t>((columns + 1) * (rows + 1)));
    for (double &v : h)
        v = height(rng) / 1000.0;
    const auto at = [&](int i, int j) { return h[static_cast<size_t>(j * (columns + 1) + i)]; };
    std::vector<std::string> lines;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            lines.push_back(corner(i, j, at(i, j)) + " " + corner(i + 1, j, at(i + 1, j)) + " " +
                            corner(i, j + 1, at(i, j + 1)));
            lines.push_back(corner(i + 1, j, at(i + 1, j)) + " " +
                            corner(i + 1, j + 1, at(i + 1, j + 1)) + " " +
                            corner(i, j + 1, at(i, j + 1)));
        }
    std::shuffle(lines.begin(), lines.end(), rng);
    std::string text = "terrain\n";
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// Triangles in the plane x = 0 (every X centroid equal), rows and columns of
// equal Y and Z centroids, stored in a shuffled order.
std::string shuffled_wall(int side, unsigned seed) {
    std::vector<std::string> lines;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            lines.push_back(corner(0, i, j) + " " + corner(0, i + 1, j) + " " +
                            corner(0, i, j + 1));
            lines.push_back(corner(0, i + 1, j) + " " + corner(0, i + 1, j + 1) + " " +
                            corner(0, i, j + 1));
        }
    std::shuffle(lines.begin(), lines.end(), std::mt19937(seed));
    std::string text = "wall\n";
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// Objects of random triangles over a small pool of points, so that
// vertices repeat, some triangles repeat and some are degenerate.
std::string object_soup(int objects, int triangles, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coordinate(-50, 50);
    std::vector<std::string> points(400);
    for (std::string &p : points)
        p = corner(coordinate(rng) / 4.0, coordinate(rng) / 4.0, coordinate(rng) / 4.0);
    std::uniform_int_distribution<size_t> pick(0, points.size() - 1);
    std::string text;
    for (int o = 0; o < objects; ++o) {
        text += "part" + std::to_string(o) + "\n";
        for (int t = 0; t < triangles; ++t)
            text += points[pick(rng)] + " " + points[pick(rng)] + " " + points[pick(rng)] + "\n";
    }
    return text;
}

struct Input {
    std::string name;
    std::string text;
    std::vector<std::string> format; // the input-format option, if any
};

const std::vector<Input> &inputs() {
    static const std::vector<Input> all = [] {
        const fs::path real = fs::path(TEST_DATA_DIR) / "merivox" / "threads";
        return std::vector<Input>{
            {"spider", support::read_file(real / "spider.raw"), {}},
            {"house_colours", support::read_file(real / "house_c.raw"), {"-fc"}},
            {"bunny_textures", support::read_file(real / "bunny_t.raw"), {"-ft"}},
            {"rough_terrain", rough_terrain(200, 180, 7), {}},
            {"shuffled_wall", shuffled_wall(190, 8), {}},
            {"object_soup", object_soup(30, 2000, 9), {}},
        };
    }();
    return all;
}

struct OptionSet {
    std::string name;
    std::vector<std::string> args;
};

const std::vector<OptionSet> option_sets = {
    {"default", {}},
    {"pov37", {"-3"}},
    {"mesh2", {"-m"}},
    {"unbounded", {"-u"}},
    {"angle80_verbose", {"-s80", "-v"}},
    {"named_pov37_angle80", {"-n", "-3", "-s80"}},
};

struct Case {
    size_t input;
    size_t options;
};

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (size_t i = 0; i < inputs().size(); ++i)
        for (size_t o = 0; o < option_sets.size(); ++o)
            cases.push_back({i, o});
    return cases;
}

class ThreadCount : public testing::TestWithParam<Case> {};

TEST_P(ThreadCount, EveryFileAndTheConsoleEqualTheOneThreadRun) {
    const Input &input = inputs()[GetParam().input];
    const OptionSet &options = option_sets[GetParam().options];
    const auto args_with = [&](const std::string &threads) {
        std::vector<std::string> args = {"in.raw", "out.pov", threads};
        args.insert(args.end(), input.format.begin(), input.format.end());
        args.insert(args.end(), options.args.begin(), options.args.end());
        return args;
    };
    const Conversion one = convert(input.text, args_with("-j1"));
    ASSERT_EQ(one.status, 0) << one.console;
    ASSERT_EQ(one.files.size(), 3u); // in.raw, out.pov and its include file
    for (const std::string threads : {"-j2", "-j8"}) {
        const Conversion many = convert(input.text, args_with(threads));
        EXPECT_EQ(many.status, one.status) << threads;
        EXPECT_EQ(many.console, one.console) << threads;
        ASSERT_EQ(many.files.size(), one.files.size()) << threads;
        for (const auto &[name, text] : one.files) {
            const auto found = many.files.find(name);
            ASSERT_NE(found, many.files.end()) << threads << ": no " << name;
            EXPECT_TRUE(found->second == text) << threads << ": " << name << " differs";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(InputsAndOptions, ThreadCount, testing::ValuesIn(all_cases()),
                         [](const auto &row) {
                             return inputs()[row.param.input].name + "_" +
                                    option_sets[row.param.options].name;
                         });

// Inputs of several megabytes, read a chunk at a time ahead on the other
// threads, that fail: the console up to the error, the error with its line
// and the exit status are those of the one-thread run, and no scene is
// left. One more input passes, with a comment over the whole second
// megabyte, so that the chunks after it are read from inside the comment.
TEST(ThreadCountInputErrors, AFailingLargeInputStopsAlikeOnEveryThreadCount) {
    const std::string soup = object_soup(40, 1500, 11);
    ASSERT_GT(soup.size(), 3'000'000u);
    const size_t late = soup.find('\n', soup.size() - 200'000) + 1; // a line start
    const auto lines_to = [&](size_t end) {
        return static_cast<long>(
            std::count(soup.begin(), soup.begin() + static_cast<long>(end), '\n'));
    };
    struct Failing {
        std::string name;
        std::string text;
        std::string error; // the last line of the console
    };
    const std::string misplaced_text =
        soup.substr(0, late) + "1 2 3 Misplaced\n" + soup.substr(late);
    const std::string cut_text = soup.substr(0, late) + "1 2 3 4";
    const std::vector<Failing> failing = {
        {"misplaced name", misplaced_text,
         "Error in input file, line " + std::to_string(lines_to(late) + 1) +
             ". Misplaced object name."},
        {"cut inside a record", cut_text,
         "Error in input file, line " + std::to_string(lines_to(late)) +
             ". Unexpected end of file."},
    };
    for (const Failing &f : failing) {
        const Conversion one = convert(f.text, {"in.raw", "out.pov", "-j1"});
        EXPECT_EQ(one.status, 1) << f.name;
        EXPECT_EQ(one.files.size(), 1u) << f.name << ": only the input";
        ASSERT_GE(one.console.size(), f.error.size() + 1) << f.name;
        EXPECT_EQ(one.console.substr(one.console.size() - f.error.size() - 1), f.error + "\n")
            << f.name;
        EXPECT_NE(one.console.find("Working on: part30"), std::string::npos) << f.name;
        for (const std::string threads : {"-j2", "-j8"}) {
            const Conversion many = convert(f.text, {"in.raw", "out.pov", threads});
            EXPECT_EQ(many.status, one.status) << f.name << threads;
            EXPECT_EQ(many.console, one.console) << f.name << threads;
            EXPECT_EQ(many.files.size(), 1u) << f.name << threads;
        }
    }

    const size_t second = soup.find('\n', 1'000'000) + 1;
    const size_t third = soup.find('\n', 2'100'000) + 1;
    const std::string commented = soup.substr(0, second) + "{ " +
                                  soup.substr(second, third - second) + " }\n" + soup.substr(third);
    const Conversion one = convert(commented, {"in.raw", "out.pov", "-j1"});
    ASSERT_EQ(one.status, 0) << one.console;
    for (const std::string threads : {"-j2", "-j8"}) {
        const Conversion many = convert(commented, {"in.raw", "out.pov", threads});
        EXPECT_EQ(many.status, 0) << threads;
        EXPECT_EQ(many.console, one.console) << threads;
        EXPECT_TRUE(many.files == one.files) << threads;
    }
}

// A thread count outside 1..4096, or not a number, stops the run with the
// setter's message before any object is read.
TEST(ThreadCountOption, OutOfRangeStopsWithTheSettersMessage) {
    for (const std::string option : {"-j0", "-j4097", "-jx", "-j-2"}) {
        const Conversion run = convert("a\n0 0 0 1 0 0 0 1 0\n", {"in.raw", option});
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_EQ(run.files.size(), 1u) << option << ": only the input";
        const std::string message = "\nERROR: Invalid parameter passed to opt_set_threads.\n";
        ASSERT_GE(run.console.size(), message.size()) << option;
        EXPECT_EQ(run.console.substr(run.console.size() - message.size()), message) << option;
    }
}

} // namespace
