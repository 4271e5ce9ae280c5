// Runs a program to its end as a user would from a shell: its arguments, its
// standard input from a file (so never a terminal), and its standard output,
// standard error and exit status captured.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace support {

struct RunOptions {
    std::filesystem::path dir;     // the working folder; empty: the caller's
    std::string input;             // all of standard input
    std::vector<std::string> env;  // "NAME=value" sets a variable, "NAME" removes it
    bool stderr_to_stdout = false; // both streams into `out`, in the order written
    bool as_nobody = false;        // when started as root, run as user and group 65534
    unsigned time_limit = 600;     // seconds; a program still running then is ended
};

// The options of a run in `dir` with `input` on standard input.
inline RunOptions in_dir(const std::filesystem::path &dir, const std::string &input = {}) {
    RunOptions options;
    options.dir = dir;
    options.input = input;
    return options;
}

struct RunResult {
    int status = -1; // the exit status; -1 when the program did not exit (a crash, a hang)
    std::string out;
    std::string err;
};

// `program` is a path, or a name looked up on PATH (after `env` is applied).
// A program that cannot be started exits with 127.
RunResult run_program(const std::string &program, const std::vector<std::string> &args,
                      const RunOptions &options = {});

// Whether a program of that name is found on PATH, as a shell would find it.
bool on_path(const std::string &name);

} // namespace support
