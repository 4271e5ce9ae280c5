// MERIVOX's command line: file names with their extension rules, every
// option with its sign, letter case and value, and the messages that stop
// the run.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.h"
#include "optimizer.h"

namespace {

// The first test fills these rows by position, so a row can stop at the last value that matters
// and the fields after it keep their defaults, which are the results expected without the option.
// Field order is therefore part of the table: a field inserted in the middle shifts the longer
// rows, and the compiler may not object, since 0 and 1 convert to bool and true and false to int.
struct Parsed {
    std::vector<std::string> args;
    std::string input, output;
    float angle = 60.0f;
    // 0 without an option and 2 after -u.
    int bound = 0;
    bool verbose = false, one = false, exchange = false, camera = false;
    // 1 after -fc and 2 after -ft. An unknown letter or a bare -f leaves the earlier choice, so
    // "-fc -fq -f" still expects 1.
    int format = 0;
    // Kept apart from the format: "-ft -fr" expects format 2 and this flag together.
    bool raw = false; // -fr
};

// The options that came after the original ones, each with its value.
struct ParsedMore {
    std::vector<std::string> args;
    int dec = 4;
    bool named = false;
    // 1 after --pov37 or -3, 2 after -m. The 2 wins in either order of the options.
    int syntax = 0;
};

} // namespace

// An input name without a dot in its last component gets ".raw", and dots in folder names do not
// count. The derived output name is cut at the first dot of the last component, so "a.b.c" is read
// as it stands but gives "a.pov". A second name gets ".pov" only when it has no extension.
TEST(CommandLine, NamesAndOptions) {
    // The value must be attached to its letter: in "-s 45" the option is bare and 45 becomes the
    // input file. A bare -s goes back to 60, "-sabc" keeps the value before it, and text after a
    // number is dropped, so "-s1e1x" gives 10. Values such as -5 and 0 pass through unchanged.
    const std::vector<Parsed> cases = {
        {{"chess"}, "chess.raw", "chess.pov"},
        {{"chess.dat", "out"}, "chess.dat", "out.pov"},
        {{"chess.dat", "out.txt"}, "chess.dat", "out.txt"},
        {{"a.b.c"}, "a.b.c", "a.pov"},
        {{"../data/x.raw"}, "../data/x.raw", "../data/x.pov"},
        {{"dir.v2/chess"}, "dir.v2/chess.raw", "dir.v2/chess.pov"},
        {{"/tmp/scenes/chess"}, "/tmp/scenes/chess.raw", "/tmp/scenes/chess.pov"},
        {{"-s45", "chess"}, "chess.raw", "chess.pov", 45.0f},
        {{"chess", "/s45"}, "chess.raw", "chess.pov", 45.0f},
        {{"-S12.5", "chess"}, "chess.raw", "chess.pov", 12.5f},
        {{"-s30", "-s", "chess"}, "chess.raw", "chess.pov", 60.0f},
        {{"-s30", "-sabc", "chess"}, "chess.raw", "chess.pov", 30.0f},
        {{"-s", "45"}, "45.raw", "45.pov", 60.0f},
        {{"-s1e1x", "c"}, "c.raw", "c.pov", 10.0f},
        {{"-s-5", "c"}, "c.raw", "c.pov", -5.0f},
        {{"-s0", "c"}, "c.raw", "c.pov", 0.0f},
        {{"c", "-u"}, "c.raw", "c.pov", 60.0f, 2},
        {{"c", "-V", "-1"}, "c.raw", "c.pov", 60.0f, 0, true, true},
        {{"-X", "c"}, "c.raw", "c.pov", 60.0f, 0, false, false, true},
        {{"c", "-cx"}, "c.raw", "c.pov", 60.0f, 0, false, false, false, true},
        {{"c", "-fc"}, "c.raw", "c.pov", 60.0f, 0, false, false, false, false, 1},
        {{"c", "/FT"}, "c.raw", "c.pov", 60.0f, 0, false, false, false, false, 2},
        {{"c", "-fc", "-fq", "-f"}, "c.raw", "c.pov", 60.0f, 0, false, false, false, false, 1},
        {{"-v", "in", "-u", "out", "-c"}, "in.raw", "out.pov", 60.0f, 2, true, false, false, true},
        {{"m.obj", "-fr"}, "m.obj", "m.pov", 60.0f, 0, false, false, false, false, 0, true},
        {{"m.obj", "/FR"}, "m.obj", "m.pov", 60.0f, 0, false, false, false, false, 0, true},
        {{"m.obj", "-ft", "-fr"}, "m.obj", "m.pov", 60.0f, 0, false, false, false, false, 2, true},
    };
    for (const Parsed &c : cases) {
        const RunSettings run = parse_command_line(c.args);
        const std::string where = c.args.front() + " ...";
        EXPECT_EQ(run.input_name, c.input) << where;
        EXPECT_EQ(run.output_name, c.output) << where;
        // Exact comparison works because the expected angles, such as 12.5 and -5, have exact
        // float values.
        EXPECT_EQ(run.smooth_angle, c.angle) << where;
        EXPECT_EQ(run.bound_mode, c.bound) << where;
        EXPECT_EQ(run.verbose, c.verbose) << where;
        EXPECT_EQ(run.one_object, c.one) << where;
        EXPECT_EQ(run.exchange_yz, c.exchange) << where;
        EXPECT_EQ(run.camera, c.camera) << where;
        EXPECT_EQ(run.input_format, c.format) << where;
        EXPECT_EQ(run.raw_reader, c.raw) << where;
    }
}

TEST(CommandLine, DecimalPlacesNamedObjectsAndPov37) {
    const std::vector<ParsedMore> cases = {
        {{"c"}, 4},
        {{"c", "-p7"}, 7},
        {{"c", "/P0"}, 0},
        {{"c", "-p9x"}, 9},
        {{"c", "-p6", "-p"}, 4},                 // -p alone: the default
        {{"c", "-p6", "-pabc"}, 6},              // no number: the value before
        {{"c", "-p12"}, 12},                     // opt_set_dec refuses it later
        {{"c", "-p-1"}, -1},                     // so too
        {{"c", "-p99999999999999999999"}, 1000}, // held, and refused as well
        {{"c", "-n"}, 4, true},
        {{"c", "/N"}, 4, true},
        {{"c", "--pov37"}, 4, false, 1},
        {{"--pov37", "c", "-m"}, 4, false, 2},
        {{"c", "-m", "--pov37"}, 4, false, 2}, // a mesh2 is 3.7 syntax already
        {{"c", "-3", "-n", "-p5"}, 5, true, 1},
    };
    for (const ParsedMore &c : cases) {
        const RunSettings run = parse_command_line(c.args);
        const std::string where = c.args.back();
        // Every row names the single file c, so this catches an option taken for a file name, or a
        // file name swallowed by the option before it.
        EXPECT_EQ(run.input_name, "c.raw") << where;
        EXPECT_EQ(run.decimal_places, c.dec) << where;
        EXPECT_EQ(run.named_objects, c.named) << where;
        EXPECT_EQ(run.scene_syntax, c.syntax) << where;
    }
}

// -jN: N threads, kept as typed for opt_set_threads to check; a bare -j
// (like no -j) means every core; anything but digits is refused there.
TEST(CommandLine, ThreadCountOption) {
    // Three kinds of result: 0 for no number given, the number itself, and -1 for text that is no
    // positive count, which includes 0 and a number too long to hold. Trailing text spoils the
    // value here, unlike with -p: "-j2x" gives -1 where "-p9x" gives 9. 4097 comes through as
    // typed, so no upper limit is applied at this stage.
    const std::vector<std::pair<std::vector<std::string>, long>> cases = {
        {{"c"}, 0},
        {{"c", "-j4"}, 4},
        {{"/J16", "c"}, 16},
        {{"c", "-j"}, 0},
        {{"c", "-j007"}, 7},
        {{"c", "-j4096"}, 4096},
        {{"c", "-j4097"}, 4097},
        {{"c", "-j0"}, -1},
        {{"c", "-jx"}, -1},
        {{"c", "-j2x"}, -1},
        {{"c", "-j-3"}, -1},
        {{"c", "-j99999999999999999999"}, -1},
        {{"c", "-j2", "-j3"}, 3},
    };
    for (const auto &[args, threads] : cases) {
        const RunSettings run = parse_command_line(args);
        EXPECT_EQ(run.threads, threads) << args.back();
        EXPECT_EQ(run.input_name, "c.raw") << args.back();
    }
}

// The answer for a single leading slash depends on the disk, so expecting "/u" to be an option
// presumes that the root directory holds no file of that name. A second slash, as in "/tmp/x",
// settles it without that.
TEST(CommandLine, SlashArgumentIsAFileWhenAPathOrAnExistingFile) {
    EXPECT_TRUE(is_option("/u"));
    EXPECT_TRUE(is_option("-anything"));
    EXPECT_TRUE(is_option("-"));
    EXPECT_FALSE(is_option("/tmp/x"));
    EXPECT_FALSE(is_option("chess"));
    // Folders are no files: "/" and "/tmp" exist, but are options.
    EXPECT_TRUE(is_option("/"));
    EXPECT_TRUE(is_option("/tmp"));
}

TEST(CommandLine, StoppingMessages) {
    struct Stop {
        std::vector<std::string> args;
        // A std::string because one message contains a NUL: a lone "-" has no letter, and the
        // terminator is printed in its place. That row gives its length, 19, since a plain literal
        // would end at the NUL.
        std::string console;
    };
    // Arguments are taken from left to right and the first fault ends the run: with "a b c -q" the
    // third name is met before -q, with "-q a b c" it is the other way round. The message shows a
    // "-" and one character whatever was typed, so "/zebra" is reported as "-z".
    const std::vector<Stop> cases = {
        {{"c", "-q"}, "\nInvalid option -q\n"},
        {{"-Q", "c"}, "\nInvalid option -Q\n"},
        {{"c", "-"}, std::string("\nInvalid option -\0\n", 19)},
        {{"c", "/zebra"}, "\nInvalid option -z\n"},
        {{"roof", "/tmp"}, "\nInvalid option -t\n"},
        {{"c", "---pov37"}, "\nInvalid option --\n"},
        {{"c", "--POV37"}, "\nInvalid option --\n"},
        {{"a", "b", "c"}, "\nToo many file names specified.\n\n"},
        {{"a", "b", "c", "-q"}, "\nToo many file names specified.\n\n"},
        {{"-q", "a", "b", "c"}, "\nInvalid option -q\n"},
    };
    for (const Stop &c : cases) {
        testing::internal::CaptureStdout();
        // Stays -1 if the parser returns normally, so a row that fails to stop is caught by the
        // check of the code below.
        int code = -1;
        try {
            parse_command_line(c.args);
        } catch (const OptExit &e) {
            code = e.code;
        }
        std::fflush(stdout);
        // Reading the text also ends the capture, which has to happen in each pass before the next
        // one starts its own.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.args.back();
        EXPECT_EQ(code, 1) << c.args.back();
    }
}
