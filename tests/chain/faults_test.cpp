// The fault table over the three programs: each built program runs in a
// fresh directory against a full disk, a folder it may not write, an input
// that is a directory or names an output, the end of standard input at every
// question, and inputs with NUL bytes, CR-only line ends, a 10 MB line,
// 100,000 objects and names of 500 characters. Every row gives the exit
// status and the console text the program must end with; none may crash,
// hang, lose an input or report lost output as success.
#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using support::read_file;
using support::write_file;

// What one run of a program left behind. Sandbox::run fills it by position as status, console,
// errors, so the fields must keep this order.
struct Result {
    int status = -1; // exit status; -1 when the program did not exit (a crash)
    // Standard output alone. A row's console_end is compared with the end of this string, never
    // with standard error.
    std::string console;
    std::string errors; // standard error
};

// A fresh folder the program runs in, its files and the faults it meets.
class Sandbox {
  public:
    // Readable by the unprivileged user of the read-only rows.
    Sandbox() { dir_.open_to_all(); }

    fs::path work() const { return dir_.path(); }
    void put(const std::string &name, const std::string &text) const {
        write_file(work() / name, text);
    }
    std::string get(const std::string &name) const { return read_file(work() / name); }
    // The status is that of the name itself and not of a link's target, so a dangling link counts
    // as present. A status that cannot be read is not not_found either, so absent() then fails
    // instead of passing by mistake.
    bool has(const std::string &name) const {
        std::error_code ec;
        return fs::symlink_status(work() / name, ec).type() != fs::file_type::not_found;
    }
    // The output file `name` goes to a device that is always full.
    void full_disk(const std::string &name) const {
        // On Linux /dev/full opens normally and fails each write with "no space left", so these
        // rows exercise the handling of lost output, not of a failed open. The link cannot be
        // created when the name is already taken, so a row must not put() a file of that name
        // first.
        fs::create_symlink("/dev/full", work() / name);
    }
    // No file can be created in the folder any more; a run as root drops to
    // an unprivileged user, so that it is stopped as everyone else is.
    void read_only() {
        // The mode is replaced, not added to, and becomes r-xr-xr-x: existing files can still be
        // found and read, but no name can be added or removed. A setup therefore puts its files
        // first and calls this last.
        fs::permissions(work(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        // Root ignores folder permissions, so the mode alone would not stop a test run as root.
        // The flag makes run() and runnable() switch to the unprivileged user.
        drop_privileges_ = true;
    }

    // Runs the program inside work() with `answers` as the whole of its standard input. Where the
    // string ends the program meets end of input, which is what the rows about unanswered
    // questions rely on.
    Result run(const std::string &program, const std::vector<std::string> &args,
               const std::string &answers) const {
        support::RunOptions options = support::in_dir(work(), answers);
        // The flag is handed on whoever runs the test, while runnable() makes a copy only when the
        // test really is root. An ordinary user starts the built program itself.
        options.as_nobody = drop_privileges_;
        const support::RunResult r = support::run_program(runnable(program), args, options);
        return {r.status, r.out, r.err};
    }

    // Why the unprivileged user of a read-only row cannot run `program`, or
    // nothing when they can. A copy below a folder that others may not
    // enter (TMPDIR set to one) leaves no way to run it as that user.
    std::string unprivileged_obstacle(const std::string &program) const {
        // No switch of user will take place, either because the folder stayed writable or because
        // the test is not root, so nothing can stand in the way.
        if (!drops_to_nobody()) return "";
        const std::string path = runnable(program);
        // The attempt is made in a child because a process that gives up root through setuid
        // cannot take it back, and the test itself must stay root for the rows that follow.
        const pid_t pid = fork();
        if (pid == 0) {
            // The group goes first: once the user is no longer root, setgid would be refused. Exit
            // code 2 reports a switch that failed, 3 a program the user cannot reach, and 0 that
            // nothing is in the way.
            if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
            // access() judges by the real user, which setuid changes too when root calls it, and
            // it needs every folder on the path to be enterable. _exit leaves without running the
            // test process's exit handlers or flushing its buffered output a second time.
            _exit(access(path.c_str(), X_OK) == 0 ? 0 : 3);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        // A child ended by a signal gives -1, which falls through to the "cannot run" message
        // below.
        const int code = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        if (code == 0) return "";
        if (code == 2)
            return "this system does not let root switch to user " + std::to_string(nobody) +
                   ", who runs the read-only-folder rows";
        return "user " + std::to_string(nobody) + " cannot run " + path +
               ": a folder above it is closed to other users (set TMPDIR to one they may enter)";
    }

  private:
    static constexpr uid_t nobody = 65534; // the user of support::RunOptions::as_nobody

    // Both halves are needed: only root can change user, and only the read-only rows ask for it.
    bool drops_to_nobody() const { return drop_privileges_ && geteuid() == 0; }

    // The program as the run starts it. The unprivileged user runs a copy in
    // a folder open to all: the build tree may lie below a folder that only
    // its owner may enter (a clone in a `mktemp -d` folder).
    std::string runnable(const std::string &program) const {
        if (!drops_to_nobody()) return program;
        const fs::path copy = bin_ / fs::path(program).filename();
        // unprivileged_obstacle() and run() both come through here for the same sandbox. The first
        // call makes the copy and the second finds it, so the path that was checked is the path
        // that runs.
        if (!fs::exists(copy)) {
            bin_.open_to_all();
            fs::copy_file(program, copy);
            // An explicit mode: a umask of 077 would close it to other users.
            fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
        }
        return copy.string();
    }

    support::TempDir dir_{"povtools-faults"};
    // A folder apart from dir_, so the copied program never shows up among the names that
    // only_files() compares and is not affected by read_only().
    support::TempDir bin_{"povtools-faults-bin"};
    bool drop_privileges_ = false;
};

// A literal with NUL bytes in it, whole.
template <std::size_t N> std::string bytes(const char (&text)[N]) {
    // N counts the literal's closing NUL, hence N - 1: bytes("a\0b") has N = 4 and gives three
    // characters. Building the string from the bare pointer would stop at the first NUL. A digit
    // from 0 to 7 straight after \0 would be read as part of the escape, so the literals continue
    // with a letter.
    return std::string(text, N - 1);
}

// An empty `end` matches any text, which import_refused() uses for the row whose reason is not
// pinned.
bool ends_with(const std::string &text, const std::string &end) {
    // The length is tested first, since the unsigned subtraction in the next line would wrap round
    // when the text is shorter than the end.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One row of the table: the program's files, what goes wrong, the command
// line and the answers, then the status and the last console text it must
// end with, and what must hold of the files afterwards.
struct FaultCase {
    // Becomes the test's name once characters other than letters and digits are turned into
    // underscores. It must still be unique then, as GoogleTest rejects two tests of one name in a
    // suite.
    std::string name;
    std::string program;
    // Runs before the program, in an otherwise empty folder. It may skip the test, and the test
    // body looks for that afterwards.
    std::function<void(Sandbox &)> setup;
    std::vector<std::string> args;
    std::string answers;
    int status;
    // Only the end of standard output is compared, so a row need not repeat the banner or progress
    // lines. Text that appears earlier is checked with console_holds().
    std::string console_end;
    // Runs after the status and the console have been compared, even if those failed. Left null,
    // the row makes no statement about files.
    std::function<void(const Sandbox &, const Result &)> check = nullptr;
};

// GoogleTest prints a row through this operator when a test fails. Without it the report would
// show the raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const FaultCase &c) {
    return os << c.name;
}

// ------------------------------------------------------------------ fixtures

const std::string roof_raw = "roof\n0 0 0 1 0 0 0 1 1\n1 0 0 1 1 1 0 1 1\n";

// A modeller scene for PELVAR: a camera, a light and one object.
const std::string robot_scene =
    "camera {\n"
    "\tlocation <0 2 -5>\n"
    "\tlook_at <0 0 0>\n"
    "}\n"
    "light_source { <10 10 -10> color red 1 green 1 blue 1 }\n"
    "/* object Body */\n"
    "object { triangle { <0 0 0> <1 0 0> <0 1 0> } }\n"
    "smooth_triangle { <0 0 0> <0 0 1> <1 0 0> <0 0 1> <0 1 0> <0 0 1> }\n";

// KORVEN's inputs for the frames 1 and 2 of SCENE000.POV: one object.
void korven_scenes(Sandbox &s) {
    // The rows compare these files byte for byte with the same literals after the run, so a change
    // here has to be made in their unchanged() checks too. Frame 2 has an include file but no
    // scene of its own.
    s.put("SCENE000.POV", "/* object Body */\ntexture { Chrome }\n");
    s.put("SCENE001.POV", "/* object Body */\n");
    for (const char *inc : {"SCENE001.inc", "SCENE002.inc"})
        s.put(inc, "object { Body\ntranslate <0 1 0>\n");
}

// One line for each of KORVEN's four questions: the scene of frame zero, the first frame, the last
// frame and the animation name. Rows that expect a failure add one more line end, which answers
// the wait for a key.
const std::string korven_answers = "SCENE000.POV\n1\n2\nWalk\n";
// Ends with the first question, because a new attempt prints the banner and asks again.
// korven_restart_then_end is built from this and key_prompt, so both must be defined above it:
// constants in one source file are initialised in order.
const std::string korven_banner = "KORVEN 1.1\n\nFile Name of Frame Zero ? ";
// The last text of a run that fails after the first frame has been accepted. No new attempt
// follows it, unlike the "Invalid starting frame" rows.
const std::string korven_ending = "Invalid ending frame\n";
const std::string key_prompt = "\n\nHit Any Key to continue or CTRL+BREAK to exit.\n";
// A guard that starts a new attempt, then standard input ends at the first question.
const std::string korven_restart_then_end = key_prompt + korven_banner + "\n";

// The console's end when a failed run is answered with one key: the message, the wait, then the
// name question again, where input ends. `name` has to be given in capitals, as PELVAR prints it.
// A full disk and a folder that refuses new files give this same message.
std::string pelvar_failure(const std::string &name) {
    return "The File " + name + " does not exist or is corrupt." + key_prompt +
           "File Name to Strip? \n";
}

// Holds the name ROBOT, so a row that expects success has to name its input robot.3dw in some
// letter case.
const std::string pelvar_success_end = "MERIVOX ROBOT.RAW ROBOT.PV -s80\n";

// ------------------------------------------------------------------ checks

auto unchanged(const std::string &name, const std::string &text) {
    // Captured by copy: the row is checked long after the table was built, when the arguments
    // given here may be gone. The other check builders capture the same way for the same reason.
    return [=](const Sandbox &s, const Result &) { EXPECT_EQ(s.get(name), text) << name; };
}

auto absent(const std::string &name) {
    // Goes through Sandbox::has(), so a link left under the name fails the check even when it
    // points nowhere.
    return [=](const Sandbox &s, const Result &) { EXPECT_FALSE(s.has(name)) << name; };
}

auto holds(const std::string &name, const std::string &text) {
    // A plain search for bytes: letter case counts, and NUL bytes in `text` take part in the
    // match, which the rows with NUL in object names depend on.
    return [=](const Sandbox &s, const Result &) {
        EXPECT_NE(s.get(name).find(text), std::string::npos) << name << " lacks " << text;
    };
}

auto lacks(const std::string &name, const std::string &text) {
    return [=](const Sandbox &s, const Result &) {
        EXPECT_EQ(s.get(name).find(text), std::string::npos) << name << " holds " << text;
    };
}

// The work directory holds exactly these names afterwards: nothing else was
// created, and no temporary file was left behind.
auto only_files(std::set<std::string> names) {
    // The row must list its own input files and links as well as the outputs. Names that begin
    // with a dot are seen too, but the inside of a subfolder is not.
    return [=](const Sandbox &s, const Result &) {
        std::set<std::string> found;
        for (const auto &entry : fs::directory_iterator(s.work()))
            found.insert(entry.path().filename().string());
        EXPECT_EQ(found, names);
    };
}

auto console_holds(const std::string &text) {
    return [=](const Sandbox &, const Result &r) {
        EXPECT_NE(r.console.find(text), std::string::npos) << "console lacks " << text;
    };
}

auto errors_hold(const std::string &text) {
    return [=](const Sandbox &, const Result &r) {
        EXPECT_NE(r.errors.find(text), std::string::npos) << "standard error lacks " << text;
    };
}

// Every check in turn.
auto all_of(std::vector<std::function<void(const Sandbox &, const Result &)>> checks) {
    // The checks report with EXPECT, which does not stop a test, so one failed check does not hide
    // the result of the next.
    return [=](const Sandbox &s, const Result &r) {
        for (const auto &check : checks)
            check(s, r);
    };
}

// Both output files equal those of the same roof with LF line ends.
void same_as_with_line_feeds(const Sandbox &s, const Result &) {
    // The expected text comes from a second run in a folder of its own, not from a stored copy, so
    // it follows any change in MERIVOX's output format. The file names are the same as in the row
    // because names derived from them go into the output.
    Sandbox plain;
    plain.put("in.raw", roof_raw);
    ASSERT_EQ(plain.run(MERIVOX_BIN, {"in.raw", "out.pov"}, "").status, 0);
    EXPECT_EQ(s.get("out.pov"), plain.get("out.pov"));
    EXPECT_EQ(s.get("out.inc"), plain.get("out.inc"));
}

// ------------------------------------------------------------------ big inputs

std::string many_raw_objects(int count) {
    // Each object is a name line and one triangle in the plane x = i. Object 5 gives "o5" and "5 0
    // 0 5 1 0 5 0 1"; with a count of 100000 the last name is o99999, which the row looks for.
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string x = std::to_string(i);
        text += "o" + x + "\n" + x + " 0 0 " + x + " 1 0 " + x + " 0 1\n";
    }
    return text;
}

// One named object with exactly one triangle each, so PELVAR's two totals in the expected console
// line are both equal to `count`.
std::string many_scene_objects(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text.append("/* object O")
            .append(std::to_string(i))
            .append(" */\nobject { triangle { <0 0 0> <1 0 0> <0 1 0> } }\n");
    return text;
}

// It holds neither a blank nor a line end, so it is one token to MERIVOX and one line to the other
// two programs.
const std::string ten_megabytes(10 * 1024 * 1024, 'a');
// A number of ten million digits: infinite as a float.
const std::string ten_million_digits = "1" + std::string(10'000'000, '0');

// One object of 400 colours: its texture is written in-line, named after it.
std::string four_hundred_colours(const std::string &object) {
    // The red values run from 0.100 to 0.499. Starting at 100 keeps three digits in each, so no
    // two of them are the same number written differently, and the object really has 400 colours.
    std::string text = object + "\n";
    for (int i = 0; i < 400; ++i)
        text += "0." + std::to_string(100 + i) + " 0 0 0 0 0 1 0 0 0 1 0\n";
    return text;
}
// Built by appending: GCC 12 misreports "literal + string" at -O3 (-Wrestrict).
const std::string long_name = std::string("N").append(499, 'x');

// ------------------------------------------------------------------ the table

std::vector<FaultCase> merivox_cases() {
    const std::string m = MERIVOX_BIN;
    // The same text is expected whichever of the two output files could not be written.
    const std::string written_wrong = "\nError writing output file.\n";
    return {
        {"MerivoxFullDiskMainFile",
         m,
         [](Sandbox &s) {
             // The input has to be sound here, so that the full disk is the one thing that can
             // fail.
             s.put("in.raw", roof_raw);
             s.full_disk("out.pov");
         },
         {"in.raw", "out.pov"},
         "",
         1,
         written_wrong,
         unchanged("in.raw", roof_raw)},
        {"MerivoxFullDiskIncludeFile",
         m,
         [](Sandbox &s) {
             s.put("in.raw", roof_raw);
             s.full_disk("out.inc");
         },
         {"in.raw", "out.pov"},
         "",
         1,
         written_wrong,
         unchanged("in.raw", roof_raw)},
        {"MerivoxFullDiskWithoutObjects",
         m,
         [](Sandbox &s) {
             // An empty input yields no object at all, yet the main file is still written. The row
             // makes sure that its loss is reported with status 1 and not passed over because
             // there was nothing to convert.
             s.put("in.raw", "");
             s.full_disk("out.pov");
         },
         {"in.raw", "out.pov", "-c"},
         "",
         1,
         written_wrong},
        {"MerivoxReadOnlyFolder",
         m,
         [](Sandbox &s) {
             // The input must be in place before the folder is closed. No output name is given in
             // this row, so the message shows the one MERIVOX derives, in.pov.
             s.put("in.raw", roof_raw);
             s.read_only();
         },
         {"in.raw"},
         "",
         1,
         "Cannot open output file in.pov\n",
         unchanged("in.raw", roof_raw)},
        {"MerivoxInputIsDirectory",
         m,
         [](Sandbox &s) { fs::create_directory(s.work() / "dir.raw"); },
         {"dir.raw"},
         "",
         1,
         "Error opening input file dir.raw\n",
         absent("dir.pov")},
        {"MerivoxOutputNamesInput",
         m,
         [](Sandbox &s) { s.put("in.raw", roof_raw); },
         {"in.raw", "in.raw"},
         "",
         1,
         "\nInput file and output file cannot have the same name\n",
         unchanged("in.raw", roof_raw)},
        {"MerivoxIncludeNamesInput",
         m,
         [](Sandbox &s) { s.put("in.inc", roof_raw); },
         {"in.inc", "in.pov"},
         "",
         1,
         "\nInput file and output file cannot have the same name\n",
         unchanged("in.inc", roof_raw)},
        {"MerivoxNulBytesAreTokenCharacters",
         m,
         [](Sandbox &s) { s.put("in.raw", bytes("ro\0of\n0 0 0 1 0 0 0 1 1\n")); },
         {"in.raw", "out.pov"},
         "",
         0,
         "\n",
         holds("out.inc", "ro_of")},
        {"MerivoxCarriageReturnsAreBlanks",
         m,
         [](Sandbox &s) { s.put("in.raw", "roof\r0 0 0 1 0 0 0 1 1\r1 0 0 1 1 1 0 1 1\r"); },
         {"in.raw", "out.pov"},
         "",
         0,
         "\n",
         same_as_with_line_feeds},
        {"MerivoxTenMegabyteTokenKeeps127Characters",
         m,
         [](Sandbox &s) { s.put("in.raw", ten_megabytes + " 0 0 0 1 0 0 0 1 1\n"); },
         {"in.raw", "out.pov"},
         "",
         0,
         "\n",
         console_holds("Working on: " + std::string(127, 'a') + "\n")},
        {"MerivoxHundredThousandObjects",
         m,
         [](Sandbox &s) { s.put("in.raw", many_raw_objects(100000)); },
         {"in.raw", "out.pov"},
         "",
         0,
         "Working on: o99999\n\n",
         holds("out.inc", "o99999")},
        {"MerivoxInputEndingInsideARecordKeepsTheEarlierScene",
         m,
         [](Sandbox &s) {
             s.put("in.raw", "roof\n0 0 0 1 0 0 0 1 1\nlid\n0 0");
             // Stands for the result of an earlier good run. Writing straight into out.pov or
             // out.inc would destroy it before the error is met, and only_files() also rules out a
             // leftover temporary file.
             s.put("out.pov", "good scene\n");
             s.put("out.inc", "good geometry\n");
         },
         {"in.raw", "out.pov"},
         "",
         1,
         "Error in input file, line 3. Unexpected end of file.\n",
         all_of({unchanged("out.pov", "good scene\n"), unchanged("out.inc", "good geometry\n"),
                 only_files({"in.raw", "out.pov", "out.inc"})})},
        {"MerivoxFailureAfterTheLastObjectCreatesNoFile",
         m,
         [](Sandbox &s) {
             std::string raw;
             // The bound is inclusive: T0 to T400 are 401 different texture names, which is what
             // makes this run end with "Too many textures".
             for (int i = 0; i <= 400; ++i)
                 raw += "0 0 0 1 0 0 0 1 1 T" + std::to_string(i) + "\n";
             s.put("in.raw", raw);
         },
         {"in.raw", "out.pov", "-ft"},
         "",
         1,
         "\nToo many textures\n",
         only_files({"in.raw"})},
        {"MerivoxNonFiniteCoordinatesSkipTheirRecord",
         m,
         [](Sandbox &s) {
             // 1e39 lies above the largest float, about 3.4e38, and the ten million digits do so
             // with a minus sign in front. The first and the third record are dropped and the
             // middle one stays, hence "Triangles: 1".
             s.put("in.raw", "roof\n1e39 0 0 1 0 0 0 1 0\n0 0 0 1 0 0 0 1 0\n0 0 -" +
                                 ten_million_digits + " 1 0 0 0 1 0\n");
         },
         {"in.raw", "out.pov", "-v"},
         "",
         0,
         "\n",
         all_of({console_holds("Triangles: 1, "), lacks("out.inc", "inf"), lacks("out.inc", "nan"),
                 lacks("out.pov", "inf")})},
        {"MerivoxNonFiniteColourSkipsItsRecord",
         m,
         [](Sandbox &s) {
             // With -fc three colour values come before the nine coordinates. The first record has
             // an infinite red and is dropped, so the second supplies the first colour, and a name
             // in_C2 would mean that both had been kept.
             s.put("in.raw", "1e39 1 1 0 0 0 1 0 0 0 1 0\n0.5 1 1 0 0 0 1 0 0 0 1 1\n");
         },
         {"in.raw", "out.pov", "-fc"},
         "",
         0,
         "\n",
         all_of({holds("out.pov", "color red 0.500 green 1.000 blue 1.000"),
                 lacks("out.pov", "in_C2"), lacks("out.pov", "inf")})},
        {"MerivoxNonFiniteTextureRecordDeclaresNoName",
         m,
         [](Sandbox &s) {
             // The overflow is in the fourth number, well before the name at the end of the
             // record. The row checks that a dropped record does not leave its texture name
             // declared without any use.
             s.put("in.raw", "0 0 0 1e39 0 0 0 1 0 Ghost\n0 0 0 1 0 0 0 1 0 Wood\n");
         },
         {"in.raw", "out.pov", "-ft"},
         "",
         0,
         "\n",
         all_of({holds("out.pov", "declare Wood = texture"), lacks("out.pov", "Ghost"),
                 lacks("out.inc", "Ghost"), lacks("out.inc", "inf")})},
        {"MerivoxTextureNamesThatAreKeywordsGetAnUnderscore",
         m,
         [](Sandbox &s) {
             std::string raw;
             // Each name is used by two triangles. "Red" beside "red" shows that letter case
             // decides: red is a word of the scene language and becomes red_, while Red stays as
             // it is.
             for (const char *name : {"red", "x", "pi", "box", "wood", "marble", "clock", "Red"})
                 raw += "0 0 0 1 0 0 0 1 0 " + std::string(name) + "\n0 0 1 1 0 1 0 1 1 " + name +
                        "\n";
             s.put("in.raw", raw);
         },
         {"in.raw", "out.pov", "-ft"},
         "",
         0,
         "\n",
         all_of({holds("out.pov", "declare red_ = texture {"),
                 holds("out.pov", "declare clock_ = texture {"),
                 holds("out.pov", "declare Red = texture {"), lacks("out.pov", "declare red ="),
                 holds("out.inc", "texture { red_ }"), holds("out.inc", "texture { x_ }"),
                 lacks("out.inc", "texture { pi }")})},
        {"MerivoxInlineTextureNamedAfterAKeywordObject",
         m,
         [](Sandbox &s) { s.put("in.raw", four_hundred_colours("box")); },
         {"in.raw", "out.pov", "-fc", "-3"},
         "",
         0,
         "\n",
         all_of({holds("out.pov", "#declare box_ = texture {"),
                 holds("out.inc", "texture { box_ pigment {"),
                 holds("out.inc", "/* Object 'box' */")})},
        {"MerivoxSlashFolderIsAnOption",
         m,
         [](Sandbox &s) { s.put("roof.raw", roof_raw); },
         {"roof", "/tmp"},
         "",
         1,
         "\nInvalid option -t\n",
         only_files({"roof.raw"})},
        {"MerivoxOptionsWithoutAFileNameNameDotRaw",
         m,
         [](Sandbox &) {},
         {"-v"},
         "",
         1,
         "Error opening input file .raw\n",
         only_files({})},
        {"MerivoxOptionsWithoutAFileNameReadDotRaw",
         m,
         [](Sandbox &s) { s.put(".raw", roof_raw); },
         {"-c"},
         "",
         0,
         "\n",
         all_of({holds(".inc", "roof"), holds(".pov", "#include \".inc\"")})},
        {"MerivoxLetterCaseFallbackSkipsAFolder",
         m,
         [](Sandbox &s) {
             // The request is for X.raw, which does not exist in that spelling. Two names differ
             // from it in letter case alone, and the folder must be passed over in favour of the
             // file. This needs a file system that tells the cases apart.
             fs::create_directory(s.work() / "X.RAW");
             s.put("x.RAW", roof_raw);
         },
         {"X.raw", "out.pov"},
         "",
         0,
         "\n",
         holds("out.inc", "roof")},
        {"MerivoxLongObjectAndTextureNames",
         m,
         [](Sandbox &s) {
             // The texture name is T plus 500 characters. The check expects T and the first 126 of
             // them, 127 in all, the same length at which the ten-megabyte token is cut.
             s.put("in.raw", long_name + "\n0 0 0 1 0 0 0 1 1 T" + long_name + "\n");
         },
         {"in.raw", "out.pov", "-ft"},
         "",
         0,
         "\n",
         holds("out.pov", "declare T" + long_name.substr(0, 126))},
    };
}

// ------------------------------------------------------------------ mesh imports

// Small limits for the child process that reads a mesh file: 512 MB, and
// 3 s for the rows that hang (so that they end in seconds), else 60 s.
template <class Setup> auto with_small_import_limits(Setup setup, bool hangs) {
    // The closure keeps its own copies of `setup` and `hangs`, since it runs only when the row
    // does.
    return [setup, hangs](Sandbox &s) {
        // setenv changes the test process itself and the values stay after the row. Each row built
        // by this helper sets both afresh, the last argument 1 replacing what is there, so no such
        // row inherits the 3 seconds of another. The expected messages quote 3 s and 512 MB and
        // must change along with these values.
        setenv("MERIVOX_IMPORT_SECONDS", hangs ? "3" : "60", 1);
        setenv("MERIVOX_IMPORT_MEMORY_MB", "512", 1);
        setup(s);
    };
}

// Stops in the middle of a PLY header on purpose. Rows use it alone or with a broken line after it
// as truncated files, and ply_triangle() completes it.
const std::string ply_head = "ply\nformat ascii 1.0\nelement vertex 3\n";
// Three vertices, then the face lines `faces`, `count` of them.
std::string ply_triangle(const std::string &faces, int count = 1) {
    // `count` must match the number of lines in `faces`. A face line begins with its number of
    // corners, so "3 0 1 7" is a triangle whose last index is out of range, and the "0" in "3 0 1
    // 2\n0" with a count of 2 is a face without corners.
    return ply_head + "property float x\nproperty float y\nproperty float z\nelement face " +
           std::to_string(count) +
           "\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n" + faces +
           "\n";
}

// As many nodes are closed as were opened, so the XML is well formed and its depth is the only
// unusual thing about it.
std::string nested_collada(int depth) {
    std::string nodes;
    for (int i = 0; i < depth; ++i)
        nodes += "<node>";
    for (int i = 0; i < depth; ++i)
        nodes += "</node>";
    return "<?xml version=\"1.0\"?>\n<COLLADA "
           "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<library_visual_scenes><visual_scene id=\"s\">\n" +
           nodes +
           "\n</visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#s\"/></scene>\n</COLLADA>\n";
}

// A glTF file whose one buffer (a triangle's 36 bytes) is named by `uri`.
std::string gltf_with_buffer(const std::string &uri) {
    // `uri` is pasted between JSON quotes without escaping, so it may hold no quote or backslash.
    // The length of 36 is three vertices of three coordinates at four bytes each.
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
           R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
           R"("buffers":[{"uri":")" +
           uri +
           R"(","byteLength":36}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
           R"("min":[0,0,0],"max":[1,1,0]}]})";
}

// The import's reason line after the opening message, and no output files.
// An empty reason pins only the opening message.
FaultCase import_refused(const std::string &name, const std::string &file,
                         std::function<void(Sandbox &)> setup, const std::string &reason) {
    // The part before the first dot: "bad.ply" gives "bad", and the row then checks that neither
    // bad.pov nor bad.inc was created.
    const std::string base = file.substr(0, file.find('.'));
    const std::string opening = "Error opening input file " + file + "\n";
    // Whether a row counts as hanging is read from its reason: one that mentions the time limit
    // gets 3 seconds, any other 60. With an empty reason the console's end matches anything, and
    // console_holds() alone pins the opening message.
    return {name,
            MERIVOX_BIN,
            with_small_import_limits(setup, reason.find("time limit") != std::string::npos),
            {file},
            "",
            1,
            reason.empty() ? "" : opening + reason,
            all_of({console_holds(opening), absent(base + ".pov"), absent(base + ".inc")})};
}

std::vector<FaultCase> merivox_import_cases() {
    // Makes a setup that writes one file. It hides nothing of Sandbox::put but the delay: name and
    // text are copied now and written when the row runs.
    const auto put = [](const std::string &file, const std::string &text) {
        return [=](Sandbox &s) { s.put(file, text); };
    };
    // assimp hangs or blows up on these.
    const std::string time_limit = "the import did not finish within its time limit of 3 s "
                                   "(MERIVOX_IMPORT_SECONDS sets it)\n";
    // The 512 is the limit that with_small_import_limits() sets, so the two have to agree.
    const std::string memory_limit = "the import ran out of memory: it needed more than its "
                                     "limit of 512 MB (MERIVOX_IMPORT_MEMORY_MB sets it)\n";
    std::vector<FaultCase> cases = {
        import_refused("MerivoxImportFaceIndexPastTheVertices", "bad.ply",
                       put("bad.ply", ply_triangle("3 0 1 7")),
                       "face 0 of mesh 0 uses vertex index 7, but the mesh has only 3 vertices\n"),
        import_refused(
            "MerivoxImportFaceIndex65535", "bad.ply", put("bad.ply", ply_triangle("3 0 1 65535")),
            "face 0 of mesh 0 uses vertex index 65535, but the mesh has only 3 vertices\n"),
        import_refused("MerivoxImportFaceWithoutCorners", "bad.ply",
                       put("bad.ply", ply_triangle("3 0 1 2\n0", 2)),
                       "face 1 of mesh 0 has no corners\n"),
        import_refused("MerivoxImportTenThousandNestedColladaNodes", "nested.dae",
                       // It crashes where the stack is 8 MB; how deep it
                       // gets depends on the stack limit.
                       put("nested.dae", nested_collada(10000)), ""),
        import_refused("MerivoxImportPlyWithoutEndHeader", "cut.ply", put("cut.ply", ply_head),
                       time_limit),
        import_refused("MerivoxImportTruncatedPlyHeader", "cut.ply",
                       put("cut.ply", ply_head + "property flo"), time_limit),
        import_refused("MerivoxImportTruncatedSmd", "cut.smd", put("cut.smd", "version 1\n\nnodes"),
                       time_limit),
        import_refused("MerivoxImportPlyDeclaringTwoBillionVertices", "huge.ply",
                       put("huge.ply", "ply\nformat ascii 1.0\nelement vertex 2000000000\n"
                                       "property float x\nproperty float y\nproperty float z\n"
                                       "element face 1\nproperty list uchar int vertex_indices\n"
                                       "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"),
                       memory_limit),
        import_refused(
            "MerivoxImportOutOfMemoryOffOfTheTestModels", "oom.off",
            [](Sandbox &s) {
                // The skip below leaves only this function, not the test. FaultTable asks
                // IsSkipped() after the setup for that reason; without it the program would run
                // with no input file and the row would fail.
                const fs::path model = "/usr/share/assimp/models/invalid/OutOfMemory.off";
                if (!fs::exists(model)) GTEST_SKIP() << "assimp-testmodels is not installed";
                fs::copy_file(model, s.work() / "oom.off");
            },
            memory_limit),
        // As a folder named like a RAW file is: the message alone.
        {"MerivoxImportFolderNamedLikeAMesh",
         MERIVOX_BIN,
         [](Sandbox &s) { fs::create_directory(s.work() / "x.obj"); },
         {"x.obj"},
         "",
         1,
         "\nError opening input file x.obj\n",
         absent("x.pov")},
        import_refused("MerivoxImportRawFileNamedObj", "a.obj", put("a.obj", roof_raw),
                       "no triangles in the file; the file looks like a RAW triangle file: -fr "
                       "reads it as one\n"),
        import_refused("MerivoxImportPointsOnlyPly", "pts.ply",
                       put("pts.ply", ply_head +
                                          "property float x\nproperty float y\n"
                                          "property float z\nend_header\n0 0 0\n1 0 0\n0 1 0\n"),
                       "no triangles in the file\n"),
        import_refused("MerivoxImportLinesOnlyObj", "lines.obj",
                       put("lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\np 1\n"),
                       "no triangles in the file (it holds 1 point(s) and 1 line(s), which are not "
                       "converted)\n"),
    };
    // A buffer outside the model's folder looks missing: its bytes never
    // become vertices.
    for (const auto &[name, uri, named] : std::vector<std::array<std::string, 3>>{
             {"MerivoxImportGltfBufferNamingEtcPasswd", "/etc/passwd", "/etc/passwd"},
             {"MerivoxImportGltfBufferOutOfTheFolder", "../secret.bin", "../secret.bin"}}) {
        // Built as an ordinary refusal first and then given a further check. The loop's `uri` is
        // captured as uri = uri because C++17 does not let a lambda capture a structured binding
        // directly.
        FaultCase c = import_refused(
            name, "m.gltf",
            [uri = uri](Sandbox &s) {
                s.put("m.gltf", gltf_with_buffer(uri));
                // The file really exists one folder above the model and has the full 36 bytes the
                // buffer asks for. The refusal is thus due to where it lies, not to a missing or
                // short file.
                write_file(s.work() / ".." / "secret.bin", std::string(36, '\0'));
            },
            "GLTF: could not open referenced file \"" + uri + "\"\n");
        // The old check is wrapped, not replaced: the opening message and the absent outputs are
        // still verified, and standard error must also name the file and give the reason.
        c.check =
            all_of({c.check, errors_hold(named + ": it lies outside the folder of the model\n")});
        cases.push_back(c);
    }
    // The RAW reader for a mesh name: asked for with -fr, and by -fc and -ft,
    // whose forms only RAW has.
    const std::vector<std::array<std::string, 3>> raw_forms = {
        {"-fr", "roof\n0 0 0 1 0 0 0 1 1\n", "RawReaderAskedForAMeshName"},
        {"-fc", "roof\n1 0 0 0 0 0 1 0 0 0 1 1\n", "ColourFormatReadsAMeshNameAsRaw"},
        {"-ft", "roof\n0 0 0 1 0 0 0 1 1 Red\n", "TextureFormatReadsAMeshNameAsRaw"}};
    // Each text has the form its option reads: nine coordinates for -fr, three colour values
    // before them for -fc, and a texture name after them for -ft. A geometry file that holds the
    // object name shows that the mesh importer was not used.
    for (const auto &[option, text, name] : raw_forms)
        cases.push_back({"Merivox" + name,
                         MERIVOX_BIN,
                         put("a.obj", text),
                         {"a.obj", option},
                         "",
                         0,
                         "\n",
                         holds("a.inc", "roof")});
    return cases;
}

std::vector<FaultCase> pelvar_cases() {
    const std::string p = PELVAR_BIN;
    // Writes the scene first and then applies the fault. The order matters: after read_only() the
    // scene could no longer be created, and a link to robot.3dw should find its target.
    const auto with_scene = [](std::function<void(Sandbox &)> then) {
        return [then](Sandbox &s) {
            s.put("robot.3dw", robot_scene);
            then(s);
        };
    };
    std::vector<FaultCase> cases;
    // The name drops the common "ROBOT.": output + 6 turns "ROBOT.raw" into "raw". DumpFile has no
    // such prefix and is told apart by its first letter.
    for (const char *output : {"ROBOT.raw", "ROBOT.pov", "ROBOT.tex", "DumpFile"})
        cases.push_back(
            {std::string("PelvarFullDisk_") + (output[0] == 'D' ? "DumpFile" : output + 6),
             p,
             with_scene([output](Sandbox &s) { s.full_disk(output); }),
             {"robot.3dw"},
             "\n",
             1,
             pelvar_failure("ROBOT.3DW"),
             unchanged("robot.3dw", robot_scene)});
    const std::vector<FaultCase> rest = {
        {"PelvarReadOnlyFolder",
         p,
         with_scene([](Sandbox &s) { s.read_only(); }),
         {"robot.3dw"},
         "\n",
         1,
         pelvar_failure("ROBOT.3DW"),
         unchanged("robot.3dw", robot_scene)},
        {"PelvarInputIsDirectory",
         p,
         [](Sandbox &s) { fs::create_directory(s.work() / "scene.3dw"); },
         {"scene.3dw"},
         "\n",
         1,
         pelvar_failure("SCENE.3DW"),
         absent("SCENE.raw")},
        {"PelvarInputNamesTheRawFile",
         p,
         [](Sandbox &s) { s.put("robot.raw", robot_scene); },
         {"robot.raw"},
         "\n",
         1,
         "The File ROBOT.RAW would be replaced by an output file." + key_prompt +
             "File Name to Strip? \n",
         unchanged("robot.raw", robot_scene)},
        {"PelvarInputNamesTheDumpFile",
         p,
         [](Sandbox &s) { s.put("DumpFile", robot_scene); },
         {"DumpFile"},
         "\n",
         1,
         "The File DUMPFILE would be replaced by an output file." + key_prompt +
             "File Name to Strip? \n",
         unchanged("DumpFile", robot_scene)},
        {"PelvarRawFileHardLinkedToTheInput",
         p,
         with_scene([](Sandbox &s) {
             // A hard link makes both names one file, so opening ROBOT.raw for output would empty
             // the input. Comparing names cannot reveal that; the program has to notice that the
             // files are the same.
             fs::create_hard_link(s.work() / "robot.3dw", s.work() / "ROBOT.raw");
         }),
         {"robot.3dw"},
         "\n",
         1,
         "The File ROBOT.3DW would be replaced by an output file." + key_prompt +
             "File Name to Strip? \n",
         all_of({unchanged("robot.3dw", robot_scene), only_files({"robot.3dw", "ROBOT.raw"})})},
        {"PelvarTexturesFileLinkedToTheInput",
         p,
         with_scene([](Sandbox &s) { fs::create_symlink("robot.3dw", s.work() / "ROBOT.tex"); }),
         {"robot.3dw"},
         "\n",
         1,
         "The File ROBOT.3DW would be replaced by an output file." + key_prompt +
             "File Name to Strip? \n",
         all_of({unchanged("robot.3dw", robot_scene), only_files({"robot.3dw", "ROBOT.tex"})})},
        {"PelvarTypedNameWithNulIsMissing",
         p,
         with_scene([](Sandbox &) {}),
         {},
         bytes("robot.3dw\0x\n\n"),
         1,
         bytes("The File ROBOT.3DW\0X does not exist or is corrupt.") + key_prompt +
             "File Name to Strip? \n",
         absent("robot.raw")},
        {"PelvarLetterCaseFallbackSkipsAFolder",
         p,
         with_scene([](Sandbox &s) { fs::create_directory(s.work() / "ROBOT.3DW"); }),
         {"Robot.3dw"},
         "",
         0,
         pelvar_success_end,
         holds("ROBOT.raw", "0 0 0 1 0 0 0 1 0\r\n")},
        {"PelvarEndOfInputAtTheNameQuestion",
         p,
         with_scene([](Sandbox &) {}),
         {},
         "",
         1,
         "File Name to Strip? \n",
         absent("DumpFile")},
        {"PelvarEndOfInputAtTheKeyWait",
         p,
         [](Sandbox &) {},
         {"missing.3dw"},
         "",
         1,
         "The File MISSING.3DW does not exist or is corrupt." + key_prompt + "\n"},
        {"PelvarNulBytesStayInTheirLines",
         p,
         [](Sandbox &s) { s.put("robot.3dw", bytes("/* object Bo\0dy */\n") + robot_scene); },
         {"robot.3dw"},
         "",
         0,
         pelvar_success_end,
         holds("ROBOT.raw", bytes(" object Bo\0dy\r\n"))},
        {"PelvarCarriageReturnsOnlyMakeOneLine",
         p,
         [](Sandbox &s) {
             // With its line ends turned into carriage returns the scene is a single line to
             // PELVAR. The object comment no longer has a line of its own, so 0 objects are
             // expected, although one triangle is still counted.
             std::string scene = robot_scene;
             for (char &c : scene)
                 if (c == '\n') c = '\r';
             s.put("robot.3dw", scene);
         },
         {"robot.3dw"},
         "",
         0,
         pelvar_success_end,
         console_holds("ROBOT.RAW contains 0 object(s) with a total of 1 triangles\n")},
        {"PelvarTenMegabyteLineIsKept",
         p,
         [](Sandbox &s) { s.put("robot.3dw", "// " + ten_megabytes + "\n" + robot_scene); },
         {"robot.3dw"},
         "",
         0,
         pelvar_success_end,
         holds("ROBOT.pov", "// " + ten_megabytes + "\r\n")},
        {"PelvarHundredThousandObjects",
         p,
         [](Sandbox &s) { s.put("robot.3dw", many_scene_objects(100000)); },
         {"robot.3dw"},
         "",
         0,
         pelvar_success_end,
         console_holds("ROBOT.RAW contains 100000 object(s) with a total of 100000 triangles\n")},
        {"PelvarLongObjectName",
         p,
         [](Sandbox &s) { s.put("robot.3dw", "/* object " + long_name + " */\n" + robot_scene); },
         {"robot.3dw"},
         "",
         0,
         pelvar_success_end,
         holds("ROBOT.raw", " object " + long_name + "\r\n")},
    };
    cases.insert(cases.end(), rest.begin(), rest.end());
    return cases;
}

std::vector<FaultCase> korven_cases() {
    const std::string k = KORVEN_BIN;
    // Like with_scene in the PELVAR table: KORVEN's inputs come first, then the fault, which often
    // removes or links one of them.
    const auto with_scenes = [](std::function<void(Sandbox &)> then) {
        return [then](Sandbox &s) {
            korven_scenes(s);
            then(s);
        };
    };
    std::vector<FaultCase> cases;
    // These files are written once the first frame has been accepted, so a full disk ends the run
    // with the ending message and no new attempt. The leading @ is left out of the test's name.
    for (const char *output : {"Walk002.POV", "Anim.bat", "Mesh.tex", "@Obj.lst", "@Tex.lst"})
        cases.push_back({std::string("KorvenFullDisk_") + (output[0] == '@' ? output + 1 : output),
                         k,
                         with_scenes([output](Sandbox &s) { s.full_disk(output); }),
                         {},
                         korven_answers + "\n",
                         1,
                         korven_ending,
                         unchanged("SCENE000.POV", "/* object Body */\ntexture { Chrome }\n")});
    // These two belong to the start of a run: a failure here is reported as an invalid starting
    // frame. The added line end answers the key wait, KORVEN starts over, and input ends at its
    // first question.
    for (const char *output : {"@Temp.lst", "povray.def"})
        cases.push_back({std::string("KorvenFullDisk_") + (output[0] == '@' ? output + 1 : output),
                         k,
                         with_scenes([output](Sandbox &s) { s.full_disk(output); }),
                         {},
                         korven_answers + "\n",
                         1,
                         "Invalid starting frame" + korven_restart_then_end});
    // Runs for 0 to 3 answers given, so that input ends once at each of the four questions.
    for (std::size_t answered = 0; answered < 4; ++answered) {
        // End of input at the question after `answered` answers.
        static const char *const prompts[] = {"File Name of Frame Zero ? ",
                                              "File NUMBER of First Frame ? ",
                                              "File NUMBER of Last Frame ? ", "Animation Name ? "};
        std::string answers;
        std::size_t line = 0;
        for (std::size_t i = 0; i < answered; ++i) {
            // Moves to the start of the next answer. For two answers `line` goes from 0 to 13,
            // past "SCENE000.POV" and its line end, and then to 15 past "1", so the program is
            // given "SCENE000.POV\n1\n".
            line = korven_answers.find('\n', line) + 1;
        }
        answers = korven_answers.substr(0, line);
        // Questions are counted from 1 in the name. The absent @Temp.lst shows that KORVEN creates
        // nothing until all its questions have been answered.
        cases.push_back({"KorvenEndOfInputAtQuestion" + std::to_string(answered + 1),
                         k,
                         korven_scenes,
                         {},
                         answers,
                         1,
                         std::string(prompts[answered]) + "\n",
                         absent("@Temp.lst")});
    }
    const std::vector<FaultCase> rest = {
        {"KorvenEndOfInputAtTheRedo",
         k,
         korven_scenes,
         {},
         "SCENE000.POV\nabc\n",
         1,
         "Redo from start\nFile NUMBER of First Frame ? \n"},
        {"KorvenEndOfInputAtTheEndingKeyWait",
         k,
         with_scenes([](Sandbox &s) { s.full_disk("Mesh.tex"); }),
         {},
         korven_answers,
         1,
         korven_ending + "\n"},
        {"KorvenReadOnlyFolder",
         k,
         with_scenes([](Sandbox &s) { s.read_only(); }),
         {},
         korven_answers + "\n",
         1,
         "The File SCENE000.POV does not exist or is corrupt." + korven_restart_then_end},
        {"KorvenFirstFrameSceneIsDirectory",
         k,
         with_scenes([](Sandbox &s) {
             // korven_scenes() has already made a file of this name, which must go before a folder
             // can take its place.
             fs::remove(s.work() / "SCENE001.POV");
             fs::create_directory(s.work() / "SCENE001.POV");
         }),
         {},
         korven_answers + "\n",
         1,
         "Invalid starting frame" + korven_restart_then_end},
        {"KorvenIncludeFileIsDirectory",
         k,
         with_scenes([](Sandbox &s) {
             // The broken include belongs to frame 2, so frame 1 has been written by then. The row
             // expects the ending message and a Walk001.POV that is kept.
             fs::remove(s.work() / "SCENE002.inc");
             fs::create_directory(s.work() / "SCENE002.inc");
         }),
         {},
         korven_answers + "\n",
         1,
         korven_ending,
         holds("Walk001.POV", "translate <0 1 0>\r\n")},
        {"KorvenFrameZeroSceneGoneAtTheEnd",
         k,
         with_scenes([](Sandbox &s) { fs::remove(s.work() / "SCENE000.POV"); }),
         {},
         korven_answers + "\n",
         1,
         korven_ending,
         holds("@Temp.lst", "Body\r\n")},
        {"KorvenAnimationNameOverwritesScenes",
         k,
         korven_scenes,
         {},
         "SCENE000.POV\n1\n2\nSCENE\n\n",
         1,
         "Animation name SCENE would overwrite the scene files." + korven_restart_then_end,
         unchanged("SCENE001.POV", "/* object Body */\n")},
        {"KorvenFrameZeroNamesMeshTex",
         k,
         [](Sandbox &s) {
             // The frame number takes the place of the last three characters before the dot:
             // SCENE000 gives SCENE001, and Mesh gives M001. The frame files are supplied so that
             // the clash with the output Mesh.tex is the one reason to refuse.
             s.put("Mesh.tex", "/* object Body */\ntexture { Chrome }\n");
             s.put("M001.tex", "/* object Body */\n");
             s.put("M001.inc", "object { Body\ntranslate <0 1 0>\n");
             s.put("M002.inc", "object { Body\ntranslate <0 1 0>\n");
         },
         {},
         "Mesh.tex\n1\n2\nWalk\n\n",
         1,
         "The File MESH.TEX would be replaced by an output file." + korven_restart_then_end,
         unchanged("Mesh.tex", "/* object Body */\ntexture { Chrome }\n")},
        {"KorvenFrameZeroNamesAnimBat",
         k,
         [](Sandbox &s) {
             // The same rule turns Anim into A001, so frame 1 is found and the refusal is due to
             // Anim.bat being an output name.
             s.put("Anim.bat", "/* object Body */\ntexture { Chrome }\n");
             s.put("A001.bat", "/* object Body */\n");
         },
         {},
         "Anim.bat\n1\n2\nWalk\n\n",
         1,
         "The File ANIM.BAT would be replaced by an output file." + korven_restart_then_end,
         unchanged("Anim.bat", "/* object Body */\ntexture { Chrome }\n")},
        {"KorvenFrameSceneLinkedToTheFrameZeroScene",
         k,
         with_scenes(
             [](Sandbox &s) { fs::create_symlink("SCENE000.POV", s.work() / "Walk001.POV"); }),
         {},
         korven_answers + "\n",
         1,
         "Animation name WALK would overwrite the scene files." + korven_restart_then_end,
         all_of({unchanged("SCENE000.POV", "/* object Body */\ntexture { Chrome }\n"),
                 absent("@Temp.lst")})},
        {"KorvenFrameSceneHardLinkedToAnIncludeFile",
         k,
         with_scenes([](Sandbox &s) {
             // The clash sits in the last frame and in an include file, not a scene. It can only
             // be found by comparing each frame's output with all the inputs before anything is
             // written.
             fs::create_hard_link(s.work() / "SCENE002.inc", s.work() / "Walk002.POV");
         }),
         {},
         korven_answers + "\n",
         1,
         "Animation name WALK would overwrite the scene files." + korven_restart_then_end,
         unchanged("SCENE002.inc", "object { Body\ntranslate <0 1 0>\n")},
        {"KorvenAnimBatLinkedToAnIncludeFile",
         k,
         with_scenes([](Sandbox &s) { fs::create_symlink("SCENE001.inc", s.work() / "Anim.bat"); }),
         {},
         korven_answers + "\n",
         1,
         "The File SCENE000.POV would be replaced by an output file." + korven_restart_then_end,
         unchanged("SCENE001.inc", "object { Body\ntranslate <0 1 0>\n")},
        {"KorvenTypedNameWithNulIsMissing",
         k,
         [](Sandbox &s) {
             korven_scenes(s);
             // If the typed name were passed on as a C string it would end at the NUL, and this
             // file would be opened in place of the missing one. Its presence makes such a cut
             // visible as a run that gets further than expected.
             s.put("SCE", "/* object Body */\n"); // the name cut at the NUL
         },
         {},
         bytes("SCE\0E000.POV\n1\n2\nWalk\n\n"),
         1,
         "Invalid starting frame" + korven_restart_then_end,
         absent("Walk001.POV")},
        {"KorvenLetterCaseFallbackSkipsAFolder",
         k,
         [](Sandbox &s) {
             korven_scenes(s);
             // The rename frees the upper-case spelling for the folder made next. The frame's
             // scene can then be found only under a name that differs in letter case, with a
             // folder standing where the exact name would be.
             fs::rename(s.work() / "SCENE001.POV", s.work() / "scene001.pov");
             fs::create_directory(s.work() / "SCENE001.POV");
         },
         {},
         "Scene000.Pov\n1\n2\nWalk\n",
         0,
         "Process SCENE000.POV with PELVAR / MERIVOX / Declare\n",
         holds("Walk001.POV", "composite { \r\nBody\r\n")},
        {"KorvenControlCharacterInAnimationName",
         k,
         korven_scenes,
         {},
         bytes("SCENE000.POV\n1\n2\nWa\0lk\n\n"),
         1,
         bytes("Animation name WA\0LK is not a valid file name.") + korven_restart_then_end},
        {"KorvenNulBytesInObjectNames",
         k,
         [](Sandbox &s) {
             korven_scenes(s);
             // Scene and include file both spell the name with the NUL, so the translate line
             // reaches the output only if the two names are matched in full.
             s.put("SCENE001.POV", bytes("/* object Bo\0dy */\n"));
             s.put("SCENE001.inc", bytes("object { Bo\0dy\ntranslate <0 1 0>\n"));
         },
         {},
         korven_answers,
         0,
         "Process SCENE000.POV with PELVAR / MERIVOX / Declare\n",
         holds("Walk001.POV", bytes("Bo\0dy\r\ntranslate <0 1 0>\r\n"))},
        {"KorvenCarriageReturnsOnlyMakeOneLine",
         k,
         [](Sandbox &s) {
             korven_scenes(s);
             // Both objects end up on one line. The expected composite holds Body alone and closes
             // straight after its translate line, so Lid is not taken as a second object.
             s.put("SCENE001.POV", "/* object Body */\r/* object Lid */\r");
         },
         {},
         korven_answers,
         0,
         "Process SCENE000.POV with PELVAR / MERIVOX / Declare\n",
         holds("Walk002.POV", "composite { \r\nBody\r\ntranslate <0 1 0>\r\n}\r\n")},
        {"KorvenTenMegabyteLine",
         k,
         [](Sandbox &s) {
             korven_scenes(s);
             // The object comes after the long line, so finding Body in the output proves that the
             // reader got past the line and took up again at the right place.
             s.put("SCENE001.POV", "// " + ten_megabytes + "\n/* object Body */\n");
         },
         {},
         korven_answers,
         0,
         "Process SCENE000.POV with PELVAR / MERIVOX / Declare\n",
         holds("Walk002.POV", "Body\r\ntranslate <0 1 0>\r\n")},
        {"KorvenHundredThousandObjects",
         k,
         [](Sandbox &s) {
             korven_scenes(s);
             std::string scene;
             // None of these names occurs in the include files, so each composite holds just the
             // name. The row looks for the last one, O99999, in the last frame's scene.
             for (int i = 0; i < 100000; ++i)
                 scene += "/* object O" + std::to_string(i) + " */\n";
             s.put("SCENE001.POV", scene);
         },
         {},
         korven_answers,
         0,
         "Process SCENE000.POV with PELVAR / MERIVOX / Declare\n",
         holds("Walk002.POV", "composite { \r\nO99999\r\n}\r\n")},
        {"KorvenLongObjectName",
         k,
         [](Sandbox &s) {
             korven_scenes(s);
             // KORVEN is expected to keep all 500 characters, unlike MERIVOX, whose tokens are cut
             // at 127.
             s.put("SCENE001.POV", "/* object " + long_name + " */\n");
         },
         {},
         korven_answers,
         0,
         "Process SCENE000.POV with PELVAR / MERIVOX / Declare\n",
         holds("Walk001.POV", "composite { \r\n" + long_name + "\r\n}\r\n")},
        {"KorvenLongFrameZeroName",
         k,
         korven_scenes,
         {},
         long_name + ".POV\n1\n2\nWalk\n\n",
         1,
         "Invalid starting frame" + korven_restart_then_end},
    };
    cases.insert(cases.end(), rest.begin(), rest.end());
    return cases;
}

std::vector<FaultCase> all_cases() {
    std::vector<FaultCase> cases = merivox_cases();
    // One list for the three programs, so names have to be unique across all the tables; the
    // program's name at the front of each sees to that.
    for (auto &&more : {merivox_import_cases(), pelvar_cases(), korven_cases()})
        cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// Holds no state of its own: each row creates its Sandbox in the test body, so rows share no files
// and can run in any order.
class FaultTable : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTable, EndsWithItsMessageAndStatus) {
    const FaultCase &c = GetParam();
    Sandbox sandbox;
    c.setup(sandbox);
    // GTEST_SKIP in a setup returns from the setup only, so the test has to stop here itself.
    if (testing::Test::IsSkipped()) return;
    // Asked after the setup, since it is read_only() that decides whether the user changes at all.
    // A machine that cannot run the program as that user skips the row instead of reporting a
    // false failure.
    if (const std::string why = sandbox.unprivileged_obstacle(c.program); !why.empty())
        GTEST_SKIP() << why;
    const Result result = sandbox.run(c.program, c.args, c.answers);
    EXPECT_EQ(result.status, c.status);
    // On failure at most the last 400 characters are shown, as some rows print a line for each of
    // 100,000 objects.
    EXPECT_TRUE(ends_with(result.console, c.console_end))
        << "console ends with:\n"
        << result.console.substr(result.console.size() > 400 ? result.console.size() - 400 : 0)
        << "\nexpected end:\n"
        << c.console_end;
    if (c.check) c.check(sandbox, result);
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultTable, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<FaultCase> &row) {
                             std::string name = row.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names: "KorvenFullDisk_Walk002.POV" becomes
                             // "KorvenFullDisk_Walk002_POV". The cast is there because isalnum is
                             // undefined for negative values.
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// MERIVOX ended by a signal in the middle of a run: its input is a pipe that
// the test feeds with some megabytes of objects and then holds open. Once
// the write has returned, the program has read all but its last buffer and
// written the objects in it, and waits for more when the signal comes. The
// scene of the run before stays whole, and nothing is left behind.
class MerivoxInterrupted : public testing::TestWithParam<int> {};

TEST_P(MerivoxInterrupted, KeepsTheEarlierSceneAndLeavesNoTemporaryFile) {
    const int sig = GetParam();
    Sandbox s;
    s.put("out.pov", "good scene\n");
    s.put("out.inc", "good geometry\n");
    // A pipe with a name, so that MERIVOX can open it like any input file while the test decides
    // when the data stops.
    ASSERT_EQ(mkfifo((s.work() / "big.raw").c_str(), 0600), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // All three standard streams go to /dev/null, so the program's progress lines neither mix
        // with the test's output nor fill a pipe that nobody reads.
        const int null_fd = open("/dev/null", O_RDWR);
        if (null_fd < 0 || chdir(s.work().c_str()) != 0) _exit(127);
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        // A pending alarm survives exec. A program that ignores the signal under test is ended
        // after ten minutes, and the check of the ending signal then fails instead of the test
        // waiting for ever.
        alarm(600);
        execl(MERIVOX_BIN, MERIVOX_BIN, "big.raw", "out.pov", static_cast<char *>(nullptr));
        // Reached only if the program could not be started, since a successful execl does not
        // return.
        _exit(127);
    }
    // Opening a pipe for writing blocks until someone opens it for reading, so from here on the
    // program is known to be running and to have opened its input.
    const int feed = open((s.work() / "big.raw").c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    std::string objects;
    // Far more than a pipe holds (64 KB by default on Linux), so the writes can finish only if the
    // program has read nearly all of it. Each part has 1000 triangles, and the last one is
    // completed even when it goes past 3 MB.
    for (int i = 0; objects.size() < 3 * 1024 * 1024; ++i) {
        objects += "part" + std::to_string(i) + "\n";
        for (int j = 0; j < 1000; ++j) {
            const std::string x = std::to_string(j);
            objects += x + " 0 0 " + x + " 1 0 " + x + " 0 1\n";
        }
    }
    for (std::size_t at = 0; at < objects.size();) {
        // A write to a pipe may take only part of the data, so the loop goes on from where the
        // last one stopped.
        const ssize_t n = write(feed, objects.data() + at, objects.size() - at);
        ASSERT_GT(n, 0);
        at += static_cast<std::size_t>(n);
    }
    // Some file of the run holds the first object (a program that writes
    // in place has written it into out.inc itself).
    const auto written = [&] {
        // Looks through the whole folder because the name of a temporary file is not known here.
        // The pipe is left out, as reading it would block or take data meant for the program.
        for (const auto &entry : fs::directory_iterator(s.work()))
            if (entry.is_regular_file() && entry.path().filename() != "big.raw" &&
                read_file(entry.path()).find("part0") != std::string::npos)
                return true;
        return false;
    };
    // Waits at most 60000 times 10 ms, ten minutes in all, and leaves as soon as the object is
    // seen. A signal sent earlier might arrive before any output exists and would then prove
    // nothing.
    for (int i = 0; i < 60000 && !written(); ++i)
        usleep(10000);
    ASSERT_TRUE(written()) << "the objects never reached a file";
    // The pipe is still open at this moment. Closed earlier, it would show the program the end of
    // its input, and the run might finish normally and replace the scene before the signal
    // arrives.
    kill(pid, sig);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    close(feed);
    // The program must die of the signal itself. One that catches it to tidy up and then calls
    // exit would fail here, however tidy the folder; it has to raise the signal again with its
    // default action.
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == sig) << "status " << wstatus;
    // Compared whole, reported short: a replaced file holds megabytes.
    EXPECT_TRUE(s.get("out.pov") == "good scene\n") << "out.pov was replaced";
    EXPECT_TRUE(s.get("out.inc") == "good geometry\n") << "out.inc was replaced";
    // The check is called directly, outside the table, and makes no use of the Result. The pipe
    // belongs in the list, as it stays in the folder.
    only_files({"big.raw", "out.pov", "out.inc"})(s, Result{});
}

INSTANTIATE_TEST_SUITE_P(Signals, MerivoxInterrupted, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int> &row) {
                             // Tells just the two listed signals apart. A third value would also
                             // be called SIGTERM and clash with it, so it needs a name of its own
                             // here.
                             return std::string(row.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

} // namespace
