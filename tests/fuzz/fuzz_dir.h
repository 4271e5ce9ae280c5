// A private work directory for the fuzz targets that go through files: made
// once per process, entered, and emptied before every input, so no input
// sees the files of the one before. It lives in /dev/shm where there is one,
// since the targets write and read small files thousands of times a second.
#pragma once

#include "../support/temp_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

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
