/*
 * Exercises reading and writing of text lines, the lookup and comparison of file names, and
 * deletion, against real files on disk. The tests share a fixture that gives each a fresh current
 * directory, so bare names such as in.txt resolve there and nothing carries over between tests.
 * Raw bytes are put and fetched through the support helpers instead of the classes under test, so
 * a mistake in line ends cannot cancel itself out between writer and reader.
 */
#include "consoletext.h"

#include "file_tree.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using namespace consoletext;
namespace fs = std::filesystem;

namespace {

// A fresh directory per test, made the current directory for its length.
class ConsoleTextFiles : public ::testing::Test {
  protected:
    static void put(const std::string &name, const std::string &bytes) {
        support::write_file(name, bytes);
    }
    static std::string get(const std::string &name) { return support::read_file(name); }
    // Asks at_end before each read, because reading past the last line throws; an empty file
    // therefore gives an empty list.
    static std::vector<std::string> read_all(const std::string &name) {
        LineReader reader(name);
        std::vector<std::string> lines;
        while (!reader.at_end())
            lines.push_back(reader.read_line());
        return lines;
    }
    // The order of these members matters: dir_ is built from temp_ and here_ from dir_, and
    // destruction runs backwards, so here_ ends before temp_ does.
    const support::TempDir temp_{"consoletext"};
    const fs::path dir_ = temp_.path();

  private:
    const support::InDir here_{dir_};
};

struct ReadCase {
    const char *what;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST_F(ConsoleTextFiles, ReadsLinesWithEitherLineEnd) {
    // Only the single CR directly before an LF belongs to the line end, so "a\r\r\n" yields "a\r".
    // A final line end adds no empty last line, yet "\n" alone is one empty line. The explicit
    // lengths 6 and 5 keep the text after the NUL, where a plain literal would be cut.
    const std::vector<ReadCase> cases = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"LF", "one\ntwo\n", {"one", "two"}},
        {"last line without line end", "one\r\ntwo", {"one", "two"}},
        {"mixed", "a\nb\r\nc", {"a", "b", "c"}},
        {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
        {"lone CR stays", "a\rb\r\nc\r", {"a\rb", "c\r"}},
        {"CR CR LF loses one CR", "a\r\r\n", {"a\r"}},
        {"empty file", "", {}},
        {"only a line end", "\n", {""}},
        {"TAB and NUL kept", std::string("a\tb\0c\n", 6), {std::string("a\tb\0c", 5)}},
    };
    for (const auto &c : cases) {
        put("in.txt", c.bytes);
        EXPECT_EQ(read_all("in.txt"), c.lines) << c.what;
    }
}

TEST_F(ConsoleTextFiles, ReadingPastTheEndIsAFailure) {
    put("in.txt", "only\r\n");
    LineReader reader("in.txt");
    EXPECT_EQ(reader.read_line(), "only");
    // The end must be known straight after the last line, without a failing read first.
    EXPECT_TRUE(reader.at_end());
    EXPECT_THROW(reader.read_line(), TextFailure);
}

TEST_F(ConsoleTextFiles, MissingFileOrDirectoryCannotBeRead) {
    EXPECT_THROW(LineReader("absent.txt"), TextFailure);
    fs::create_directory("adir");
    // On Linux a directory can be opened for reading and fails only when read, so checking the
    // open alone may not be enough.
    EXPECT_THROW(LineReader("adir"), TextFailure);
}

TEST_F(ConsoleTextFiles, WritesCrLfAndReplacesOrAppends) {
    put("out.txt", "old contents that must go\r\n");
    {
        LineWriter w("out.txt", LineWriter::Mode::create);
        w.write_line("first");
        // write_text adds no line end; the empty write_line after it completes the line, giving
        // "part" and one CR LF.
        w.write_text("part");
        w.write_line("");
        w.close();
    }
    EXPECT_EQ(get("out.txt"), "first\r\npart\r\n");
    {
        LineWriter w("out.txt", LineWriter::Mode::append);
        w.write_line("more");
        w.close();
    }
    EXPECT_EQ(get("out.txt"), "first\r\npart\r\nmore\r\n");
}

TEST_F(ConsoleTextFiles, DestructorClosesWithoutClose) {
    {
        LineWriter w("out.txt", LineWriter::Mode::create);
        w.write_line("kept");
    }
    EXPECT_EQ(get("out.txt"), "kept\r\n");
}

TEST_F(ConsoleTextFiles, UnopenableOutputIsAFailure) {
    EXPECT_THROW(LineWriter("no-such-dir/out.txt", LineWriter::Mode::create), TextFailure);
}

// Opening /dev/full succeeds and writes to it fail for lack of space, so the failure has to come
// from write_line or close. When either throws, w is destroyed during unwinding, and a destructor
// that threw then would end the process.
TEST_F(ConsoleTextFiles, FullDiskSurfacesByCloseAtTheLatest) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // A short write stays in the buffer until close; a long one fails early.
    for (const std::size_t size : {std::size_t{3}, std::size_t{1} << 20}) {
        EXPECT_THROW(
            {
                LineWriter w("/dev/full", LineWriter::Mode::append);
                w.write_line(std::string(size, 'x'));
                w.close();
            },
            TextFailure)
            << size;
    }
}

// An exact name wins; otherwise the first match in byte order does, and "C" sorts before "c", so
// SCENE001.POV beats Scene001.pov. Only the last part ignores case. A name without a match comes
// back unchanged, which leaves the failure to whoever opens it. The test relies on a file system
// that tells case apart.
TEST_F(ConsoleTextFiles, InputNameMatchesIgnoringCase) {
    put("SCENE001.POV", "upper");
    put("Scene001.pov", "mixed");
    put("scene002.inc", "lower");
    fs::create_directory("sub");
    put("sub/Data.RAW", "sub");
    EXPECT_EQ(resolve_input_name("Scene001.pov"), "Scene001.pov"); // exact first
    EXPECT_EQ(resolve_input_name("scene001.POV"), "SCENE001.POV"); // first in byte order
    EXPECT_EQ(resolve_input_name("SCENE002.INC"), "scene002.inc");
    EXPECT_EQ(resolve_input_name("sub/data.raw"), "sub/Data.RAW");
    EXPECT_EQ(resolve_input_name("./SUB/data.raw"), "./SUB/data.raw"); // directories exact
    EXPECT_EQ(resolve_input_name("absent.pov"), "absent.pov");
    EXPECT_EQ(resolve_input_name("nodir/x"), "nodir/x");
    // The reader does the lookup itself, so callers can pass the name as typed.
    LineReader reader("SCENE002.INC");
    EXPECT_EQ(reader.read_line(), "lower");
}

TEST_F(ConsoleTextFiles, InputNameFallbackOpensOnlyRegularFiles) {
    fs::create_directory("X.RAW");
    put("x.RAW", "file");
    fs::create_directory("y.raw");
    // The folder sorts first, and even an exact folder name does not hide the file.
    EXPECT_EQ(resolve_input_name("X.raw"), "x.RAW");
    EXPECT_EQ(resolve_input_name("X.RAW"), "x.RAW");
    EXPECT_EQ(resolve_input_name("Y.RAW"), "Y.RAW"); // a folder alone is no match
    EXPECT_EQ(read_all("X.RAW"), std::vector<std::string>{"file"});
    EXPECT_THROW(LineReader("y.raw"), TextFailure);
}

TEST_F(ConsoleTextFiles, NameWithNulNamesNoFile) {
    put("scene", "cut name");
    // The length 10 covers "scene", the NUL and ".pov". A C call handed these bytes would stop at
    // the NUL and open "scene", so the checks below make sure that file was neither replaced nor a
    // file "new" created.
    const std::string nul_name("scene\0.pov", 10);
    EXPECT_THROW(LineReader{nul_name}, TextFailure);
    EXPECT_THROW(LineWriter(nul_name, LineWriter::Mode::create), TextFailure);
    EXPECT_THROW(LineWriter(std::string("new\0.lst", 8), LineWriter::Mode::append), TextFailure);
    EXPECT_EQ(get("scene"), "cut name");
    EXPECT_FALSE(fs::exists("new"));
}

TEST_F(ConsoleTextFiles, SameFileOnDiskFollowsLinks) {
    put("SPIDER.3DW", "scene");
    put("other.3dw", "scene");
    fs::create_hard_link("SPIDER.3DW", "SPIDER.raw");
    fs::create_symlink("SPIDER.3DW", "SPIDER.pov");
    EXPECT_TRUE(input_files::same_file_on_disk("SPIDER.3DW", "SPIDER.raw"));
    EXPECT_TRUE(input_files::same_file_on_disk("SPIDER.pov", "./SPIDER.3DW"));
    // Equal contents are not enough; both names must lead to the same file.
    EXPECT_FALSE(input_files::same_file_on_disk("SPIDER.3DW", "other.3dw"));
    EXPECT_FALSE(input_files::same_file_on_disk("SPIDER.3DW", "SPIDER.tex")); // missing
    // A missing file is not the same as anything, even under an identical name.
    EXPECT_FALSE(input_files::same_file_on_disk("missing", "missing"));
}

struct SameCase {
    const char *a, *b;
    bool same;
};

// None of the named files is created, so the comparison has to work on names alone. The last part
// ignores case, while the directory counts by where it leads: from inside here, "../here/x.pov"
// and "x.pov" agree. A directory that does not exist still matches itself.
TEST_F(ConsoleTextFiles, SameFileNameComparesLastPartAndDirectory) {
    fs::create_directory("here");
    fs::create_directory("other");
    const std::string here = (dir_ / "here").string();
    fs::current_path("here");
    const std::vector<SameCase> cases = {
        {"x.pov", "X.POV", true},
        {"./x.pov", "x.pov", true},
        {"../here/x.pov", "x.pov", true},
        {"x.pov", "y.pov", false},
        {"../other/x.pov", "x.pov", false},
        {"Walk001.POV", "walk001.pov", true},
        {"missing/x.pov", "missing/X.pov", true},
        {"missing/x.pov", "x.pov", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(same_file_name(c.a, c.b), c.same) << c.a << " vs " << c.b;
    EXPECT_TRUE(same_file_name(here + "/x.pov", "x.pov"));
}

TEST_F(ConsoleTextFiles, DeleteIgnoresMissingFiles) {
    put("work.lst", "x");
    delete_file("work.lst");
    EXPECT_FALSE(fs::exists("work.lst"));
    // The file is already gone, and a second delete must pass quietly.
    EXPECT_NO_THROW(delete_file("work.lst"));
}

} // namespace
