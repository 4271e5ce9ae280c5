// The promises of the support library that every end-to-end test leans on:
// a run sees exactly the input given and reports exactly what the program
// wrote and how it ended; a temporary folder leaves nothing behind; a tree
// difference names every file that is missing, extra or different.
#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace support;

// One row per run. `what` appears in the failure message, since all rows share one test.
struct RunCase {
    const char *what;
    std::string script; // run by /bin/sh -c
    std::string input;
    std::vector<std::string> env;
    bool stderr_to_stdout;
    int status;
    std::string out, err;
};

TEST(SupportRun, StreamsStatusAndEnvironment) {
    // The explicit length 4 keeps the NUL byte inside the first row's string, which shows that
    // input and output pass through as bytes and not as C strings. In the environment row,
    // `${B-unset}` prints "unset" only if B is truly absent, not merely empty.
    const std::vector<RunCase> cases = {
        {"input, both streams, status",
         "cat; echo e >&2; exit 3",
         std::string("a\0b\n", 4),
         {},
         false,
         3,
         std::string("a\0b\n", 4),
         "e\n"},
        {"no input is an empty file",
         "cat; test -t 0 || echo not-a-terminal",
         "",
         {},
         false,
         0,
         "not-a-terminal\n",
         ""},
        {"streams merged in order", "echo 1; echo 2 >&2; echo 3", "", {}, true, 0, "1\n2\n3\n", ""},
        {"variables set and removed",
         "echo ${A-unset} ${B-unset}",
         "",
         {"A=x y", "B"},
         false,
         0,
         "x y unset\n",
         ""},
        {"a crash is no exit status", "kill -SEGV $$", "", {}, false, -1, "", ""},
    };
    // Non-fatal checks let the remaining rows run after a failure. In the merged row `err` must
    // stay empty, because descriptor 2 points at the output file.
    for (const RunCase &c : cases) {
        RunOptions options;
        options.input = c.input;
        options.env = c.env;
        options.stderr_to_stdout = c.stderr_to_stdout;
        const RunResult r = run_program("/bin/sh", {"-c", c.script}, options);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

TEST(SupportRun, RunsInTheFolderAskedAndFindsProgramsOnPath) {
    const TempDir dir("support-test");
    const RunResult r = run_program("pwd", {}, in_dir(dir.path()));
    EXPECT_EQ(r.status, 0);
    // The temporary folder's path may lead through a link, while `pwd` reports the resolved one,
    // so the expected path is resolved too.
    EXPECT_EQ(r.out, fs::canonical(dir.path()).string() + "\n");
    EXPECT_TRUE(on_path("sh"));
    EXPECT_FALSE(on_path("no-such-program-anywhere"));
    // The child is forked before the lookup fails, so the failure arrives as an exit status and
    // not as an exception.
    EXPECT_EQ(run_program("no-such-program-anywhere", {}).status, 127);
}

TEST(SupportRun, AProgramStillRunningAtTheTimeLimitIsEndedAsACrash) {
    RunOptions options;
    options.time_limit = 1;
    // `exec` puts `sleep` in the place of the shell, so the alarm ends the sleeping process
    // itself. The run takes about 1 second instead of 60 and reports -1 because a signal ended it.
    EXPECT_EQ(run_program("/bin/sh", {"-c", "exec sleep 60"}, options).status, -1);
}

TEST(SupportTempDir, RemovesEverythingEvenReadOnlyFolders) {
    // Declared outside the block because the path is still needed after the `TempDir` is gone.
    fs::path kept;
    {
        const TempDir dir("support-test");
        kept = dir.path();
        write_file(dir / "sub/deeper/file", "x");
        // Without write permission on "sub", an ordinary user cannot remove "deeper" from it, so
        // the destructor has to restore the permission first.
        fs::permissions(dir / "sub", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(fs::is_directory(kept));
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(SupportTree, ReadsFilesFoldersAndLinks) {
    const TempDir dir("support-test");
    write_files(dir.path(), {{"a", "1"}, {"sub/b", "2\r\n"}});
    // "empty" is missing from the recursive result, which lists no folders, but appears as
    // "<folder>" in the flat one. In turn, the flat listing has "sub" in place of "sub/b".
    fs::create_directory(dir / "empty");
    fs::create_symlink("/dev/null", dir / "link");
    EXPECT_EQ(read_tree(dir.path()),
              (Files{{"a", "1"}, {"sub/b", "2\r\n"}, {"link", "<not a file>"}}));
    EXPECT_EQ(
        read_tree(dir.path(), false),
        (Files{{"a", "1"}, {"sub", "<folder>"}, {"empty", "<folder>"}, {"link", "<not a file>"}}));
    EXPECT_TRUE(read_tree(dir / "absent").empty());
}

TEST(SupportTree, DifferenceNamesEachFileAndTheFirstDifferentLine) {
    EXPECT_EQ(tree_difference({{"a", "1\n"}}, {{"a", "1\n"}}), "");
    const std::string d = tree_difference({{"gone", ""}, {"same", "x"}, {"changed", "1\n2\r\n3\n"}},
                                          {{"same", "x"}, {"changed", "1\n2\n3\n"}, {"new", "n"}});
    EXPECT_NE(d.find("missing file gone\n"), std::string::npos) << d;
    EXPECT_NE(d.find("unexpected file new\n"), std::string::npos) << d;
    EXPECT_NE(d.find("file changed differs\n  from line 2"), std::string::npos) << d;
    // The doubled backslashes search for the written-out characters \r\n, not for real line ends.
    EXPECT_NE(d.find("  - 2\\r\\n"), std::string::npos) << d;
    EXPECT_NE(d.find("  + 2\\n"), std::string::npos) << d;
    // An equal file adds nothing to the report, so its name must not occur anywhere.
    EXPECT_EQ(d.find("same"), std::string::npos) << d;
}

TEST(SupportText, LinesVisibleAndJoined) {
    // An empty line still gets its line end, hence two CR LF pairs.
    EXPECT_EQ(crlf({"a", ""}), "a\r\n\r\n");
    EXPECT_EQ(lf({"a", "b"}), "a\nb\n");
    // The length 7 takes in the NUL and the 0x7f after it. The line feed becomes a written \n plus
    // a real break, and 0x7f lies just above the last byte shown as itself, 126.
    EXPECT_EQ(visible(std::string("a\tb\r\n\0\x7f", 7)), "a\\tb\\r\\n\n\\x00\\x7f");
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((Lines{"a"} + Lines{"b"}), (Lines{"a", "b"}));
    EXPECT_EQ((Files{{"a", "1"}, {"b", "2"}} + Files{{"b", "3"}}), (Files{{"a", "1"}, {"b", "3"}}));
}

} // namespace
