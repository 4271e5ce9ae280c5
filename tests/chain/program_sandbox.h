// The harness of the acceptance tables: a fresh directory per run, the
// program started in it with its answers on standard input (a file, so not a
// terminal), and every file it leaves compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace program_sandbox {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

inline std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The lines, each ended by CR LF, as KORVEN and PELVAR write their files.
inline std::string crlf(const Lines &lines) {
    std::string s;
    for (const auto &l : lines)
        s += l + "\r\n";
    return s;
}

inline Lines operator+(Lines a, const Lines &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Result {
    int status = -1;
    std::string console;
};

// A fresh directory; the program runs in work/, its standard streams live
// beside it so that they never show up among the files of the run.
class ProgramSandbox {
  public:
    // `recursive`: whether snapshot() descends into folders below work/.
    ProgramSandbox(const std::string &prefix, std::string program, bool recursive)
        : program_(std::move(program)), recursive_(recursive) {
        std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        fs::create_directory(work());
    }
    ~ProgramSandbox() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    ProgramSandbox(const ProgramSandbox &) = delete;
    ProgramSandbox &operator=(const ProgramSandbox &) = delete;

    fs::path work() const { return root_ / "work"; }
    void put(const Files &files) const {
        for (const auto &[name, text] : files) {
            fs::create_directories((work() / name).parent_path());
            write_file(work() / name, text);
        }
    }
    // Every file in work/ (and below it when recursive), named by its path
    // relative to work/.
    Files snapshot() const {
        Files files;
        auto take = [&](const fs::directory_entry &entry) {
            if (entry.is_directory() && recursive_) return;
            files[fs::relative(entry.path(), work()).string()] =
                entry.is_regular_file() ? read_file(entry.path()) : std::string("<not a file>");
        };
        if (recursive_)
            for (const auto &entry : fs::recursive_directory_iterator(work()))
                take(entry);
        else
            for (const auto &entry : fs::directory_iterator(work()))
                take(entry);
        return files;
    }
    Result run(const std::string &answers) const { return run(Lines{}, answers); }
    Result run(const Lines &args, const std::string &answers) const {
        write_file(root_ / "stdin", answers);
        std::vector<std::string> argv_text = {program_};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        std::vector<char *> argv;
        for (auto &a : argv_text)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(work().c_str()) != 0) _exit(126);
            int in = open((root_ / "stdin").c_str(), O_RDONLY);
            int out = open((root_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open((root_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0) _exit(126);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            execv(program_.c_str(), argv.data());
            _exit(127);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        Result r;
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        r.console = read_file(root_ / "stdout");
        return r;
    }

  private:
    std::string program_;
    bool recursive_;
    fs::path root_;
};

// Every expected file is there with its exact bytes, and no other file is.
inline void expect_same_files(const Files &expected, const Files &actual) {
    for (const auto &[name, text] : expected) {
        auto it = actual.find(name);
        if (it == actual.end()) {
            ADD_FAILURE() << "missing file " << name;
            continue;
        }
        EXPECT_EQ(text, it->second) << "file " << name;
    }
    for (const auto &[name, text] : actual)
        if (expected.count(name) == 0) ADD_FAILURE() << "unexpected file " << name;
}

} // namespace program_sandbox
