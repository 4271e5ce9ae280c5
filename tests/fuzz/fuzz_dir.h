// A private work directory for the fuzz targets that go through files: made
// once per process, entered, and emptied before every input, so no input
// sees the files of the one before. It lives in /dev/shm where there is one,
// since the targets write and read small files thousands of times a second.
//
// Entering the work directory changes the meaning of every relative path
// libFuzzer was given (corpus folders, artifact prefix, dictionary), so a
// target that includes this header makes them absolute before libFuzzer
// reads its arguments (LLVMFuzzerInitialize). Include it from one unit only.
#pragma once

#include "../support/temp_dir.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fuzz {

// `arg` with a relative path made absolute against `cwd`: a plain argument
// (a corpus folder or an input file) or the value of a flag that names a
// path. A prefix such as "-artifact_prefix=out/" keeps its trailing "/".
inline std::string absolute_argument(const std::string &arg, const std::string &cwd) {
    static const char *const path_flags[] = {
        "-artifact_prefix=",    "-exact_artifact_path=", "-dict=",
        "-merge_control_file=", "-features_dir=",        "-stop_file="};
    auto absolute = [&](const std::string &path) {
        return path.empty() || path[0] == '/' ? path : cwd + "/" + path;
    };
    if (arg.empty()) return arg;
    if (arg[0] != '-') return absolute(arg);
    for (const char *flag : path_flags) {
        const std::size_t n = std::strlen(flag);
        if (arg.compare(0, n, flag) == 0) return flag + absolute(arg.substr(n));
    }
    return arg;
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return 0;
    // libFuzzer keeps pointers into the array for the life of the process.
    static std::vector<std::string> texts;
    static std::vector<char *> pointers;
    // The program's own name stays as it is: libFuzzer refuses a changed
    // argv[0].
    for (int i = 0; i < *argc; ++i)
        texts.push_back(i == 0 ? (*argv)[i] : fuzz::absolute_argument((*argv)[i], cwd));
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    *argv = pointers.data();
    return 0;
}

namespace fuzz {

class WorkDir {
  public:
    WorkDir() {
        if (chdir(dir_.path().c_str()) != 0) std::abort();
    }

    // Removes everything the last input left behind.
    void empty() const {
        std::error_code ec;
        for (const auto &entry : std::filesystem::directory_iterator(dir_.path(), ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

  private:
    static std::filesystem::path base() {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        if (std::filesystem::is_directory(shm, ec) && access(shm.c_str(), W_OK) == 0) return shm;
        return {};
    }
    // A folder that cannot be made ends the target (an uncaught exception).
    const support::TempDir dir_{"povtools-fuzz", base()};
};

inline void write_file(const std::string &name, std::string_view text) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The programs print a great deal; the fuzzer only cares whether they crash.
inline void silence_stdout() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

// Splits `data` at the first `separator`: returns the text before it and
// leaves the rest in `data` (all of it is returned when there is none).
inline std::string_view take_section(std::string_view &data, std::string_view separator) {
    const auto at = data.find(separator);
    if (at == std::string_view::npos) {
        const std::string_view head = data;
        data = {};
        return head;
    }
    const std::string_view head = data.substr(0, at);
    data.remove_prefix(at + separator.size());
    return head;
}

} // namespace fuzz
