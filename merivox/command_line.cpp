// MERIVOX's command line: arguments in any order, options signed with "-"
// or "/", the first file name the input and the second the output.
#include "command_line.h"

#include <cstdio>
#include <sys/stat.h>

#include "mesh.h"
#include "optimizer.h"

namespace {

char fold_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

[[noreturn]] void invalid_option(char typed) {
    // fwrite, so that a lone sign prints its NUL character as well.
    std::fputs("\nInvalid option -", stdout);
    std::fwrite(&typed, 1, 1, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    throw OptExit{1};
}

// The N of -jN as a whole decimal number; -1 (refused by opt_set_threads)
// for anything else, 0 (every usable core) for a bare -j.
long thread_option(const std::string &arg) {
    if (arg.size() == 2) return 0;
    long n = 0;
    for (std::size_t k = 2; k < arg.size(); ++k) {
        if (arg[k] < '0' || arg[k] > '9' || n > 100000) return -1;
        n = n * 10 + (arg[k] - '0');
    }
    return n == 0 ? -1 : n;
}

void apply_option(const std::string &arg, RunSettings &run) {
    const char typed = arg.size() > 1 ? arg[1] : '\0';
    switch (fold_upper(typed)) {
    case 'S':
        if (arg.size() == 2) {
            run.smooth_angle = 60.0f;
        } else {
            float angle;
            if (std::sscanf(arg.c_str() + 2, "%f", &angle) == 1) run.smooth_angle = angle;
        }
        break;
    case 'U':
        run.bound_mode = 2;
        break;
    case 'V':
        run.verbose = true;
        break;
    case '1':
        run.one_object = true;
        break;
    case 'X':
        run.exchange_yz = true;
        break;
    case 'C':
        run.camera = true;
        break;
    case '3':
        // A mesh2 is POV-Ray 3.7 syntax already: -m keeps its form.
        if (run.scene_syntax == 0) run.scene_syntax = 1;
        break;
    case 'M':
        run.scene_syntax = 2;
        break;
    case 'J':
        run.threads = thread_option(arg);
        break;
    case 'F': {
        const char kind = arg.size() > 2 ? fold_upper(arg[2]) : '\0';
        if (kind == 'C')
            run.input_format = 1;
        else if (kind == 'T')
            run.input_format = 2;
        break;
    }
    default:
        invalid_option(typed);
    }
}

} // namespace

namespace {

const char *const usage_options =
    "Usage: merivox inputfile[.raw] [outputfile[.pov]] [[-/]options]\n\n"
    "Options: -snnn  - Smooth triangles with angles < nnn\n"
    "         -u     - Do not add nested bounds to output (unbounded)\n"
    "         -v     - Verbose status messages\n"
    "         -1     - Generate one object only\n"
    "         -x     - Exchange the Y and Z coords\n"
    "         -c     - Add camera and light source\n"
    "         -fc    - Input file in fractint color format\n"
    "         -ft    - Input file has textures specified\n";
const char *const usage_example = "\nex. merivox chess.raw chess.pov -s60 -v\n\n";

} // namespace

void print_usage() {
    std::fputs(usage_options, stdout);
    std::fputs(usage_example, stdout);
}

void print_help() {
    std::fputs(usage_options, stdout);
    std::fputs("         -3     - Write POV-Ray 3.7 syntax\n"
               "         -m     - Write every object as one POV-Ray 3.7 mesh2\n"
               "         -jnnn  - Use nnn threads (default: every core)\n",
               stdout);
    std::fputs(usage_example, stdout);
}

void print_title() {
    std::fputs("MERIVOX v1.7 - RAW triangle file to POV-Ray scene converter\n", stdout);
}

InfoRequest info_request(const std::vector<std::string> &args) {
    for (const std::string &arg : args) {
        if (arg == "--help") return InfoRequest::help;
        if (arg == "--version") return InfoRequest::version;
    }
    return InfoRequest::none;
}

bool is_option(const std::string &arg) {
    if (arg.empty()) return false;
    if (arg[0] == '-') return true;
    if (arg[0] != '/') return false;
    if (arg.find('/', 1) != std::string::npos) return false;
    struct stat info;
    return stat(arg.c_str(), &info) != 0;
}

RunSettings parse_command_line(const std::vector<std::string> &args) {
    RunSettings run;
    int file_names = 0;
    for (const std::string &arg : args) {
        if (is_option(arg)) {
            apply_option(arg, run);
        } else if (file_names == 0) {
            run.input_name = default_extension(arg, "raw", false);
            ++file_names;
        } else if (file_names == 1) {
            run.output_name = default_extension(arg, "pov", false);
            ++file_names;
        } else {
            fatal_error("Too many file names specified.\n", 1);
        }
    }
    if (file_names < 2) run.output_name = default_extension(run.input_name, "pov", true);
    return run;
}
