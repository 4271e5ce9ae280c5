// The example scripts that spread an animation's frames over machines, run
// against stand-ins: an ssh that runs the remote command here, an sbatch
// that records its call and then runs the array's tasks one after another,
// and a povray that records each call. Only what the scripts control is
// compared: which frames render, where and with which options, and the
// sbatch call; never how GNU parallel words its remote commands, nor any
// ssh server, home folder or user.
#include "program_sandbox.h"
#include "support/shell_quote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace program_sandbox;
using test_support::shell_quote;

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

struct ScriptRun {
    int status;
    std::string out, err;
};

// A KORVEN --pov37 animation of frames 1 to 4 in anim/, the stand-ins in
// bin/, their logs in logs/, and a home of its own.
class ClusterScripts : public ::testing::Test {
  protected:
    void SetUp() override {
        korven_.put(inputs());
        const Result made = korven_.run({"--pov37"}, "SCENE000.POV\n1\n4\nRoll\n");
        ASSERT_EQ(made.status, 0) << made.console;
        for (const char *dir : {"bin", "logs", "home", "here"})
            fs::create_directory(root() / dir);
        put_script("bin/povray", stand_in_povray);
        put_script("bin/ssh", stand_in_ssh);
        put_script("bin/sbatch", stand_in_sbatch);
    }

    fs::path root() const { return korven_.work().parent_path(); }
    fs::path anim() const { return korven_.work(); }

    void put_script(const std::string &name, const std::string &text) const {
        write_file(root() / name, text);
        fs::permissions(root() / name, fs::perms::owner_all);
    }

    // Runs a command line from here/ with the stand-ins first on PATH. SHELL
    // is sh's, for GNU parallel, which quotes its commands for $SHELL, and
    // for the stand-in ssh, which runs them with sh: the user's login
    // shell (bash, or nologin for a system user) plays no part.
    ScriptRun run_script(const std::string &command, const std::string &fail_on = "") const {
        const std::string out = (root() / "out").string(), err = (root() / "err").string();
        const std::string line =
            "cd " + shell_quote((root() / "here").string()) +
            " && env SHELL=/bin/sh PATH=" + shell_quote((root() / "bin").string()) +
            ":\"$PATH\" HOME=" + shell_quote((root() / "home").string()) +
            " LOG_DIR=" + shell_quote((root() / "logs").string()) +
            " FAIL_ON=" + shell_quote(fail_on) + " " + command + " < /dev/null > " +
            shell_quote(out) + " 2> " + shell_quote(err);
        const int raw = std::system(line.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
    }

    std::vector<std::string> log(const std::string &name) const {
        std::vector<std::string> lines;
        std::istringstream in(read_file(root() / "logs" / name));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    void clear_logs() const {
        for (const auto &entry : fs::directory_iterator(root() / "logs"))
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

    static std::string script(const char *name) {
        return shell_quote((examples_dir / name).string());
    }

  private:
    static Files inputs() {
        Files files = {{"SCENE000.POV", crlf({"// nothing declared"})},
                       {"SCENE001.POV", crlf({"// nothing marked"})}};
        for (const char *frame : {"001", "002", "003", "004"})
            files[std::string("SCENE") + frame + ".inc"] =
                crlf({"light_source { <1, 2, 3> color red 1 }"});
        return files;
    }
    ProgramSandbox korven_{"cluster-scripts", KORVEN_BIN, false};
};

std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(ClusterScripts, ParseAsBash) {
    for (const char *name : {"render_parallel.sh", "render_slurm.sh", "demo.sh"})
        EXPECT_EQ(run_script("bash -n " + script(name)).status, 0) << name;
}

TEST_F(ClusterScripts, ParallelRendersEveryFrameOfTheRangeOnTheHostsGiven) {
    struct Case {
        const char *what;
        std::string args;
        std::vector<int> frames;
        std::string options;
        std::set<std::string> hosts; // where ssh may go; empty: never called
    };
    const std::string dir = shell_quote(anim().string());
    const std::vector<Case> cases = {
        {"two hosts over ssh", "node1,node2 " + dir + " 1 4", {1, 2, 3, 4}, "", {"node1", "node2"}},
        {"options for every frame, two at once on one host",
         "2/node1,user@node2 " + dir + " 2 3 -- +W64 'Declare=A B'",
         {2, 3},
         " <+W64> <Declare=A B>",
         {"node1", "user@node2"}},
        {"this machine only, without ssh", ": " + dir + " 1 2 -- +H48", {1, 2}, " <+H48>", {}},
    };
    for (const Case &c : cases) {
        clear_logs();
        const ScriptRun r = run_script("bash " + script("render_parallel.sh") + " " + c.args);
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(sorted(log("povray")), calls(c.frames, c.options)) << c.what;
        const std::vector<std::string> logins = log("ssh");
        EXPECT_EQ(logins.empty(), c.hosts.empty()) << c.what;
        for (const std::string &host : logins)
            EXPECT_TRUE(c.hosts.count(host)) << c.what << ": ssh to " << host;
    }
}

TEST_F(ClusterScripts, ParallelFailsWhenAFrameFailsOrTheArgumentsAreWrong) {
    const std::string dir = shell_quote(anim().string());
    const ScriptRun failed = run_script(
        "bash " + script("render_parallel.sh") + " node1 " + dir + " 1 3", "+IRoll002.POV");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(sorted(log("povray")), calls({1, 2, 3}, "")) << "the other frames still render";

    const std::string usage =
        "usage: render_parallel.sh HOSTS DIR FIRST LAST [-- POVRAY-OPTIONS...]\n";
    for (const std::string &args :
         {std::string("node1 ") + dir + " 1", std::string("node1 ") + dir + " 3 1",
          std::string("node1 ") + dir + " 1 x", std::string("node1 ") + dir + " 1 2 +W64"}) {
        clear_logs();
        const ScriptRun r = run_script("bash " + script("render_parallel.sh") + " " + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err, usage) << args;
        EXPECT_TRUE(log("povray").empty()) << args;
        EXPECT_TRUE(log("ssh").empty()) << args;
    }
    const ScriptRun no_script = run_script("bash " + script("render_parallel.sh") + " node1 . 1 2");
    EXPECT_EQ(no_script.status, 2);
    EXPECT_EQ(no_script.err, "render_parallel.sh: no render.sh in .\n");
}

TEST_F(ClusterScripts, SlurmSubmitsOneArrayTaskPerFrame) {
    const ScriptRun r = run_script("bash " + script("render_slurm.sh") + " " +
                                   shell_quote(anim().string()) + " 2 4 -- +W64 'Declare=A B'");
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
    const std::string dir = shell_quote(anim().string());
    for (const std::string &args : {dir + " -1 2", dir + " 3 1", dir + " 1", dir + " 1 2 +W64"}) {
        clear_logs();
        const ScriptRun r = run_script("bash " + script("render_slurm.sh") + " " + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err, usage) << args;
        EXPECT_TRUE(log("sbatch").empty()) << args;
    }
}

} // namespace
