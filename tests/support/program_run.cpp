// Starts the program with fork and exec; its streams go to anonymous files,
// which need no reader running beside the program and vanish when closed.
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace support {

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE *)>;

File anonymous_file() {
    // `tmpfile` gives a file that has no lasting name and disappears on `fclose`, which the
    // pointer calls when it goes out of scope, also on an exception.
    File f(std::tmpfile(), &std::fclose);
    if (!f) throw std::runtime_error("cannot make a file for a program's stream");
    return f;
}

std::string all_of(FILE *f) {
    std::string text;
    // The child's descriptors share their file offset with these, so after the run the offset
    // stands behind the last byte written. Without the rewind nothing would be read.
    std::rewind(f);
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    return text;
}

// In the child: only async-signal-safe calls and the environment's own.
[[noreturn]] void start(const std::string &program, const std::vector<std::string> &args,
                        const RunOptions &options, int in, int out, int err) {
    // When merged, descriptors 1 and 2 share one open file and one offset, so each write lands
    // after the one before instead of over it.
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(options.stderr_to_stdout ? out : err, 2) < 0)
        _exit(127);
    // `_exit` skips the exit handlers and stream buffers that the child copied from the test
    // process.
    if (!options.dir.empty() && chdir(options.dir.c_str()) != 0) _exit(127);
    for (const std::string &e : options.env) {
        // Only the first '=' splits, so "A=b=c" sets A to "b=c".
        const size_t eq = e.find('=');
        if (eq == std::string::npos)
            unsetenv(e.c_str());
        else
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    constexpr uid_t nobody = 65534;
    // The group must change first: once the user is no longer root, `setgid` would be refused.
    if (options.as_nobody && geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
        _exit(127);
    // The default action of the alarm ends a hung program; it then counts as a crash.
    signal(SIGALRM, SIG_DFL);
    // A pending alarm survives `execvp`, so the limit holds for the program itself. A limit of 0
    // sets no alarm.
    alarm(options.time_limit);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // Returns only on failure, so reaching the next line means that the program did not start.
    execvp(program.c_str(), argv.data());
    _exit(127);
}

} // namespace

RunResult run_program(const std::string &program, const std::vector<std::string> &args,
                      const RunOptions &options) {
    File in = anonymous_file(), out = anonymous_file(), err = anonymous_file();
    // The child reads the descriptor, not this stream's buffer, so the bytes must be flushed into
    // the file before the fork.
    if (std::fwrite(options.input.data(), 1, options.input.size(), in.get()) !=
            options.input.size() ||
        std::fflush(in.get()) != 0)
        throw std::runtime_error("cannot write a program's standard input");
    // Sets the shared offset back to 0; otherwise the child would start at the end of its input.
    std::rewind(in.get());
    std::fflush(nullptr); // nothing buffered in the test is written twice
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start " + program);
    if (pid == 0)
        start(program, args, options, fileno(in.get()), fileno(out.get()), fileno(err.get()));
    int wstatus = 0;
    // A signal handled in the test process can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    RunResult result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.out = all_of(out.get());
    result.err = all_of(err.get());
    return result;
}

bool on_path(const std::string &name) {
    const char *path = std::getenv("PATH");
    if (path == nullptr) return false;
    const std::string dirs = path;
    // `<=` lets an empty last entry count: for "/bin:" the second round starts at 5, the size,
    // finds an empty entry and looks in the current folder.
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end == at ? "." : dirs.substr(at, end - at);
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

} // namespace support
