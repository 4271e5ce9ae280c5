// The example scripts that spread an animation's frames over machines, run
// against stand-ins: an ssh that runs the remote command here, an sbatch
// that records its call and then runs the array's tasks one after another,
// and a povray that records each call. Only what the scripts control is
// compared: which frames render, where and with which options, and the
// sbatch call; never how GNU parallel words its remote commands, nor any
// ssh server, home folder or user.
#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path examples_dir = EXAMPLES_DIR;

// Records the folder and the arguments of each call in one write.
const char *const stand_in_povray =
    "#!/bin/sh\n"
    "line=\"$PWD:\"\n"
    "for a in \"$@\"; do line=\"$line <$a>\"; done\n"
    "printf '%s\\n' \"$line\" >> \"$LOG_DIR/povray\"\n"
    "for a in \"$@\"; do [ \"$a\" = \"$FAIL_ON\" ] && exit 1; done\n"
    "exit 0\n";

// ssh [options] [USER@]HOST [--] COMMAND...: records USER@HOST (a user
// given with -l counts as one given with @) and runs the command words,
// joined by blanks, with sh here, as sshd hands them to the remote shell.
const char *const stand_in_ssh = "#!/bin/sh\n"
                                 "user=\n"
                                 "while [ $# -gt 0 ]; do\n"
                                 "  case $1 in\n"
                                 "    -l) user=$2@; shift 2 ;;\n"
                                 "    -[bcDEeFIiJLmOopQRSWw]) shift 2 ;;\n"
                                 "    --) shift; break ;;\n"
                                 "    -*) shift ;;\n"
                                 "    *) break ;;\n"
                                 "  esac\n"
                                 "done\n"
                                 "printf '%s\\n' \"$user$1\" >> \"$LOG_DIR/ssh\"\n"
                                 "shift\n"
                                 "[ \"${1-}\" = -- ] && shift\n"
                                 "exec /bin/sh -c \"$*\"\n";

// sbatch --array=A-B --chdir=DIR [--opt=value...] SCRIPT ARGS...: records
// every argument on a line of its own, then runs SCRIPT ARGS in DIR once
// per index with SLURM_ARRAY_TASK_ID set, as the array's tasks.
const char *const stand_in_sbatch =
    "#!/bin/bash\n"
    "printf '%s\\n' \"$@\" > \"$LOG_DIR/sbatch\"\n"
    "while [ $# -gt 0 ]; do\n"
    "  case $1 in\n"
    "    --array=*) range=${1#--array=} ;;\n"
    "    --chdir=*) dir=${1#--chdir=} ;;\n"
    "    --*=*) ;;\n"
    "    *) break ;;\n"
    "  esac\n"
    "  shift\n"
    "done\n"
    "script=$(cd \"$(dirname \"$1\")\" && pwd)/$(basename \"$1\")\n"
    "shift\n"
    "echo 'Submitted batch job 7'\n"
    "cd \"$dir\" || exit 1\n"
    "for i in $(seq \"${range%-*}\" \"${range#*-}\"); do\n"
    "  SLURM_ARRAY_TASK_ID=$i bash \"$script\" \"$@\" > \"slurm-7_$i.out\" 2>&1\n"
    "  echo \"$i $?\" >> \"$LOG_DIR/tasks\"\n"
    "done\n";

// A KORVEN --pov37 animation of frames 1 to 4 in anim/, the stand-ins in
// bin/, their logs in logs/, a home of its own, and here/ to start from.
class ClusterScripts : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *dir : {"anim", "bin", "logs", "home", "here"})
            fs::create_directory(root_ / dir);
        support::write_files(anim(), inputs());
        const support::RunResult made = support::run_program(
            KORVEN_BIN, {"--pov37"}, support::in_dir(anim(), "SCENE000.POV\n1\n4\nRoll\n"));
        ASSERT_EQ(made.status, 0) << made.out;
        put_script("bin/povray", stand_in_povray);
        put_script("bin/ssh", stand_in_ssh);
        put_script("bin/sbatch", stand_in_sbatch);
    }

    fs::path anim() const { return root_ / "anim"; }

    void put_script(const std::string &name, const std::string &text) const {
        support::write_file(root_ / name, text);
        fs::permissions(root_ / name, fs::perms::owner_all);
    }

    // Runs an example script with bash from here/, the stand-ins first on
    // PATH. SHELL is sh's, for GNU parallel, which quotes its commands for
    // $SHELL, and for the stand-in ssh, which runs them with sh: the user's
    // login shell (bash, or nologin for a system user) plays no part.
    support::RunResult run_script(const char *name, const std::vector<std::string> &args,
                                  const std::string &fail_on = "") const {
        std::vector<std::string> words = {(examples_dir / name).string()};
        words.insert(words.end(), args.begin(), args.end());
        support::RunOptions options = support::in_dir(root_ / "here");
        const char *path = std::getenv("PATH");
        options.env = {"PATH=" + (root_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"),
                       "HOME=" + (root_ / "home").string(), "SHELL=/bin/sh",
                       "LOG_DIR=" + (root_ / "logs").string(), "FAIL_ON=" + fail_on};
        return support::run_program("bash", words, options);
    }

    std::vector<std::string> log(const std::string &name) const {
        std::vector<std::string> lines;
        std::istringstream in(support::read_file(root_ / "logs" / name));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    void clear_logs() const {
        for (const auto &entry : fs::directory_iterator(root_ / "logs"))
            fs::remove(entry.path());
    }

    // The povray calls of the frames, in frame order, as render.sh makes them.
    std::vector<std::string> calls(const std::vector<int> &frames,
                                   const std::string &options) const {
        std::vector<std::string> lines;
        for (const int f : frames) {
            const std::string n = "00" + std::to_string(f);
            lines.push_back(anim().string() + ": <povray.def>" + options + " <+IRoll" + n +
                            ".POV> <+ORoll" + n + ".png>");
        }
        return lines;
    }

  private:
    static support::Files inputs() {
        support::Files files = {{"SCENE000.POV", support::crlf({"// nothing declared"})},
                                {"SCENE001.POV", support::crlf({"// nothing marked"})}};
        for (const char *frame : {"001", "002", "003", "004"})
            files[std::string("SCENE") + frame + ".inc"] =
                support::crlf({"light_source { <1, 2, 3> color red 1 }"});
        return files;
    }
    support::TempDir root_{"cluster-scripts"};
};

std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

using Words = std::vector<std::string>;

TEST_F(ClusterScripts, ParseAsBash) {
    for (const char *name : {"render_parallel.sh", "render_slurm.sh", "demo.sh"}) {
        const support::RunResult r =
            support::run_program("bash", {"-n", (examples_dir / name).string()});
        EXPECT_EQ(r.status, 0) << name << "\n" << r.err;
    }
}

TEST_F(ClusterScripts, ParallelRendersEveryFrameOfTheRangeOnTheHostsGiven) {
    struct Case {
        const char *what;
        Words args;
        std::vector<int> frames;
        std::string options;
        std::set<std::string> hosts; // where ssh may go; empty: never called
    };
    const std::string dir = anim().string();
    const std::vector<Case> cases = {
        {"two hosts over ssh",
         {"node1,node2", dir, "1", "4"},
         {1, 2, 3, 4},
         "",
         {"node1", "node2"}},
        {"options for every frame, two at once on one host",
         {"2/node1,user@node2", dir, "2", "3", "--", "+W64", "Declare=A B"},
         {2, 3},
         " <+W64> <Declare=A B>",
         {"node1", "user@node2"}},
        {"this machine only, without ssh",
         {":", dir, "1", "2", "--", "+H48"},
         {1, 2},
         " <+H48>",
         {}},
    };
    for (const Case &c : cases) {
        clear_logs();
        const support::RunResult r = run_script("render_parallel.sh", c.args);
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(sorted(log("povray")), calls(c.frames, c.options)) << c.what;
        const std::vector<std::string> logins = log("ssh");
        EXPECT_EQ(logins.empty(), c.hosts.empty()) << c.what;
        for (const std::string &host : logins)
            EXPECT_TRUE(c.hosts.count(host)) << c.what << ": ssh to " << host;
    }
}

TEST_F(ClusterScripts, ParallelFailsWhenAFrameFailsOrTheArgumentsAreWrong) {
    const std::string dir = anim().string();
    const support::RunResult failed =
        run_script("render_parallel.sh", {"node1", dir, "1", "3"}, "+IRoll002.POV");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(sorted(log("povray")), calls({1, 2, 3}, "")) << "the other frames still render";

    const std::string usage =
        "usage: render_parallel.sh HOSTS DIR FIRST LAST [-- POVRAY-OPTIONS...]\n";
    for (const Words &args :
         {Words{"node1", dir, "1"}, Words{"node1", dir, "3", "1"}, Words{"node1", dir, "1", "x"},
          Words{"node1", dir, "1", "2", "+W64"}}) {
        clear_logs();
        const support::RunResult r = run_script("render_parallel.sh", args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(r.err, usage) << args.back();
        EXPECT_TRUE(log("povray").empty()) << args.back();
        EXPECT_TRUE(log("ssh").empty()) << args.back();
    }
    const support::RunResult no_script = run_script("render_parallel.sh", {"node1", ".", "1", "2"});
    EXPECT_EQ(no_script.status, 2);
    EXPECT_EQ(no_script.err, "render_parallel.sh: no render.sh in .\n");
}

TEST_F(ClusterScripts, SlurmSubmitsOneArrayTaskPerFrame) {
    const support::RunResult r =
        run_script("render_slurm.sh", {anim().string(), "2", "4", "--", "+W64", "Declare=A B"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Submitted batch job 7\n");
    const std::vector<std::string> submitted = {"--array=2-4",
                                                "--chdir=" + anim().string(),
                                                "--job-name=render.sh",
                                                (examples_dir / "render_slurm.sh").string(),
                                                "--task",
                                                "--",
                                                "+W64",
                                                "Declare=A B"};
    EXPECT_EQ(log("sbatch"), submitted);
    EXPECT_EQ(log("tasks"), (std::vector<std::string>{"2 0", "3 0", "4 0"}));
    EXPECT_EQ(log("povray"), calls({2, 3, 4}, " <+W64> <Declare=A B>"));
}

TEST_F(ClusterScripts, SlurmRefusesRangesAnArrayCannotHold) {
    const std::string usage = "usage: render_slurm.sh DIR FIRST LAST [-- POVRAY-OPTIONS...]\n";
    const std::string dir = anim().string();
    for (const Words &args : {Words{dir, "-1", "2"}, Words{dir, "3", "1"}, Words{dir, "1"},
                              Words{dir, "1", "2", "+W64"}}) {
        clear_logs();
        const support::RunResult r = run_script("render_slurm.sh", args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(r.err, usage) << args.back();
        EXPECT_TRUE(log("sbatch").empty()) << args.back();
    }
}

} // namespace
