// Replays files through a fuzz target's entry point, as libFuzzer does with
// a corpus, but without libFuzzer: the ordinary and the sanitizer builds
// run every seed and every minimized finding this way, so a finding that
// was fixed stays fixed. Arguments are files or folders (read recursively,
// in name order); a folder that does not exist is skipped, since a target
// need not have regressions. Every input is read before the first runs: the
// file-based targets change folder on their first input. A crash or a
// sanitizer report ends the program; otherwise it prints the count and
// exits 0, or 1 when no input was found at all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> input_files(const fs::path &arg) {
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_regular_file(arg, ec)) {
        files.push_back(arg);
    } else if (fs::is_directory(arg, ec)) {
        for (const auto &entry : fs::recursive_directory_iterator(arg, ec))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    }
    return files;
}

std::string read_all(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::pair<std::string, std::string>> inputs; // name, bytes
    for (int i = 1; i < argc; ++i)
        for (const fs::path &file : input_files(argv[i]))
            inputs.emplace_back(file.string(), read_all(file));
    if (inputs.empty()) {
        std::fprintf(stderr, "no input files found\n");
        return 1;
    }
    for (const auto &[name, bytes] : inputs) {
        // Named before it runs: a crash leaves the input that caused it as
        // the last line.
        std::fprintf(stderr, "%s\n", name.c_str());
        // A copy of exactly the input's size, so that a read past its end
        // is seen by the sanitizers as it is under libFuzzer.
        std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
    }
    std::fprintf(stderr, "replayed %zu inputs\n", inputs.size());
    return 0;
}
