// The harness of the MERIVOX acceptance tables: a case is the files written
// before a run, the command line, and the exact exit status, console text
// (after the banner) and files afterwards; expect_case runs the built
// program in a fresh folder and compares them all byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace merivox_case {

namespace fs = std::filesystem;

struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> inputs; // files written before the run
    std::vector<std::string> args;
    int status;
    std::string console; // after the banner
    // Every file the directory holds after the run besides the inputs, which must be unchanged.
    std::vector<std::pair<std::string, std::string>> outputs;
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

inline std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string replace_all(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Shows control characters, so that a failing comparison shows \r, \t and NUL.
inline std::string visible(const std::string &text) {
    std::string out;
    for (unsigned char ch : text) {
        if (ch == '\n')
            out += "\\n\n";
        else if (ch == '\r')
            out += "\\r";
        else if (ch == '\t')
            out += "\\t";
        else if (ch < 32 || ch > 126) {
            char buf[8];
            snprintf(buf, sizeof buf, "\\x%02x", ch);
            out += buf;
        } else
            out += static_cast<char>(ch);
    }
    return out;
}

class Sandbox {
  public:
    explicit Sandbox(const std::string &prefix) {
        std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        fs::create_directory(work());
    }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;
    fs::path work() const { return root_ / "work"; }

    // Runs MERIVOX in the work directory: exit status (-1 for no normal exit), stdout, stderr.
    std::tuple<int, std::string, std::string> run(const std::vector<std::string> &args) const {
        const fs::path out = root_ / "stdout", err = root_ / "stderr";
        const pid_t pid = fork();
        if (pid == 0) {
            const int in_fd = open("/dev/null", O_RDONLY);
            const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in_fd < 0 || out_fd < 0 || err_fd < 0) _exit(127);
            dup2(in_fd, 0);
            dup2(out_fd, 1);
            dup2(err_fd, 2);
            if (chdir(work().c_str()) != 0) _exit(127);
            alarm(60);
            std::vector<char *> argv{const_cast<char *>(MERIVOX_BIN)};
            for (const std::string &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(MERIVOX_BIN, argv.data());
            _exit(127);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, read_file(out), read_file(err)};
    }

  private:
    fs::path root_;
};

// Removes the banner: a line feed, a title holding "v1.7", a second line, a line feed.
inline bool strip_banner(std::string &console) {
    if (console.empty() || console[0] != '\n') return false;
    const size_t title_end = console.find('\n', 1);
    if (title_end == std::string::npos) return false;
    if (console.substr(1, title_end - 1).find("v1.7") == std::string::npos) return false;
    const size_t second_end = console.find('\n', title_end + 1);
    if (second_end == std::string::npos || second_end + 1 >= console.size() ||
        console[second_end + 1] != '\n')
        return false;
    console.erase(0, second_end + 2);
    return true;
}

// Runs the case in a fresh folder named after `prefix` and checks it.
inline void expect_case(const Case &c, const std::string &prefix) {
    Sandbox box(prefix);
    const std::string dir = box.work().string();
    const auto sub = [&](const std::string &text) { return replace_all(text, "@DIR@", dir); };

    std::map<std::string, std::string> expected;
    for (const auto &[name, text] : c.inputs) {
        const fs::path path = box.work() / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        expected[name] = text;
    }
    for (const auto &[name, text] : c.outputs)
        expected[name] = sub(text);
    std::vector<std::string> args;
    for (const std::string &a : c.args)
        args.push_back(sub(a));

    auto [status, console, errors] = box.run(args);
    EXPECT_EQ(status, c.status);
    ASSERT_TRUE(strip_banner(console)) << "no banner in:\n" << visible(console);
    EXPECT_EQ(visible(console), visible(sub(c.console)));
    // Standard error holds MERIVOX's notes and nothing else: every message
    // of these tables stands on standard output.
    for (size_t at = 0; at < errors.size();) {
        const size_t end = errors.find('\n', at);
        const std::string line = errors.substr(at, end == std::string::npos ? end : end - at);
        EXPECT_EQ(line.rfind("Note: ", 0), 0u) << "standard error holds only notes: " << line;
        if (end == std::string::npos) break;
        at = end + 1;
    }

    std::map<std::string, std::string> found;
    for (const auto &entry : fs::recursive_directory_iterator(box.work()))
        if (entry.is_regular_file())
            found[fs::relative(entry.path(), box.work()).generic_string()] =
                read_file(entry.path());
    for (const auto &[name, text] : expected) {
        const auto it = found.find(name);
        if (it == found.end()) {
            ADD_FAILURE() << "missing file " << name;
            continue;
        }
        EXPECT_EQ(visible(it->second), visible(text)) << "file " << name;
    }
    for (const auto &[name, text] : found)
        EXPECT_TRUE(expected.count(name)) << "unexpected file " << name << ":\n" << visible(text);
}

} // namespace merivox_case
