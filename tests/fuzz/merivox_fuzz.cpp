// MERIVOX from the RAW file to the finished scene: the reader, the store and
// the whole object pipeline with its two output files. The first three bytes
// of an input pick the command line (format, options, output syntax, thread
// count, smoothing angle); the rest is the RAW file. A run that ends through fatal_error or the
// reader's messages is a normal end here; only crashes, sanitizer reports, hangs and leaks are
// findings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bounding.h"
#include "driver.h"
#include "fuzz_dir.h"
#include "optimizer.h"

namespace {

// The first header byte picks the input format and the classic switches,
// the second the newer ones, the third the smoothing angle.
std::vector<std::string> command_line(std::uint8_t flags, std::uint8_t extra, std::uint8_t angle) {
    std::vector<std::string> args;
    // Options may come before the file names as well as after them.
    const bool options_first = (extra & 0x08) != 0;
    if (!options_first) args = {"in.raw", "out.pov"};
    // "/" signs an option as "-" does.
    const std::string sign = (extra & 0x04) ? "/" : "-";
    switch (flags % 3) {
    case 1:
        args.push_back(sign + "fc");
        break;
    case 2:
        args.push_back(sign + "ft");
        break;
    default:
        break;
    }
    if (flags & 0x04) args.push_back(sign + "x");
    if (flags & 0x08) args.push_back(sign + "1");
    if (flags & 0x10) args.push_back(sign + "u");
    if (flags & 0x20) args.push_back(sign + "c");
    if (flags & 0x40) args.push_back(sign + "v");
    if (extra & 0x01) args.push_back(sign + "3");
    if (extra & 0x02) args.push_back(sign + "m");
    // -f with another letter is ignored; it must not change the format.
    if (extra & 0x10) args.push_back(sign + "fq");
    // One thread or two; without either, every core.
    if (extra & 0x20) args.push_back(sign + "j1");
    if (extra & 0x40) args.push_back(sign + "j2");
    // The usual angles, and now and then any value in range (or just past it).
    static const char *const common[] = {"-s0", "-s60", "-s80", "-s180", "-s30"};
    if (angle < 200)
        args.push_back(common[angle % 5]);
    else
        args.push_back("-s" + std::to_string((angle - 200) * 4));
    if (options_first) {
        args.push_back("in.raw");
        args.push_back("out.pov");
    }
    return args;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static fuzz::WorkDir dir;
    static const bool silent = (fuzz::silence_stdout(), true);
    (void)silent;
    if (size < 3) return 0;
    dir.empty();
    const std::vector<std::string> args = command_line(data[0], data[1], data[2]);
    fuzz::write_file("in.raw",
                     std::string_view(reinterpret_cast<const char *>(data) + 3, size - 3));
    // Groups from 16 triangles divide their parts at the same time, so that
    // small inputs take the parallel paths of the tree too.
    set_tree_task_size(16);
    try {
        run_merivox(args);
    } catch (const OptExit &) {
    }
    // The optimizer keeps its state for the life of the program; the next
    // input starts from the state of a fresh program.
    opt_reset();
    return 0;
}
