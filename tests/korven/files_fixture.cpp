/*
 * Turns lists of lines into CRLF text, moves whole files to and from disk in binary mode so that
 * no line end is converted, and makes a new folder under /tmp the current one for a test.
 */
#include "files_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace korven_test {

std::string crlf(const std::vector<std::string> &lines) {
    std::string out;
    for (const auto &line : lines)
        out += line + "\r\n";
    return out;
}

void put_file(const std::string &name, const std::string &bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

std::string file_bytes(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::map<std::string, std::string> directory_files(const fs::path &dir) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = file_bytes(entry.path().string());
    return files;
}

void KorvenFiles::SetUp() {
    old_ = fs::current_path();
    char pattern[] = "/tmp/korven-test-XXXXXX";
    dir_ = mkdtemp(pattern);
    fs::current_path(dir_);
}

void KorvenFiles::TearDown() {
    // The old folder becomes current again before dir_ goes, since the process should not stand in
    // a folder that is being deleted.
    fs::current_path(old_);
    fs::remove_all(dir_);
}

} // namespace korven_test
