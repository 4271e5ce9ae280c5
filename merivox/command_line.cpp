// MERIVOX's command line: arguments in any order, options signed with "-"
// or "/", the first file name the input and the second the output.
#include "command_line.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "mesh_formats.h"
#include "optimizer.h"
#include "scene_text.h"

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

// The whole number after -p (strtoll, which holds a huge one at its limit);
// text without a number keeps the value given before, as -s does, and -p
// alone gives the default of 4.
void read_decimal_places(const std::string &arg, RunSettings &run) {
    if (arg.size() == 2) {
        run.decimal_places = 4;
        return;
    }
    const char *text = arg.c_str() + 2;
    char *end = nullptr;
    long long places = std::strtoll(text, &end, 10);
    if (end == text) return;
    // Out of range all the same: opt_set_dec refuses it with its message.
    if (places > 1000) places = 1000;
    if (places < -1000) places = -1000;
    run.decimal_places = static_cast<int>(places);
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
    if (arg == "--pov37") { // the spelling KORVEN and PELVAR take
        if (run.scene_syntax == 0) run.scene_syntax = 1;
        return;
    }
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
    case 'P':
        read_decimal_places(arg, run);
        break;
    case 'N':
        run.named_objects = true;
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
        else if (kind == 'R')
            run.raw_reader = true;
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

// The extensions that go to the import library, wrapped to the console's width.
void print_mesh_formats() {
    const std::vector<std::string> extensions = mesh_extensions();
    if (extensions.empty()) {
        std::fputs("Mesh files: none besides RAW (built without assimp)\n", stdout);
        return;
    }
    std::fputs("Mesh files read through assimp, by extension (any other name is a RAW file):\n",
               stdout);
    size_t column = 1;
    std::fputs(" ", stdout);
    for (const std::string &ext : extensions) {
        if (column + 1 + ext.size() > 78) {
            std::fputs("\n ", stdout);
            column = 1;
        }
        std::printf(" %s", ext.c_str());
        column += 1 + ext.size();
    }
    std::fputs("\n", stdout);
}

} // namespace

void print_usage() {
    std::fputs(usage_options, stdout);
    std::fputs(usage_example, stdout);
}

void print_help() {
    std::fputs(usage_options, stdout);
    std::fputs("         -3     - Write POV-Ray 3.7 syntax (also --pov37)\n"
               "         -m     - Write every object as one POV-Ray 3.7 mesh2\n"
               "         -pN    - N decimal places (0-9, default 4) of the coordinates and\n"
               "                  of the degenerate-triangle test\n"
               "         -n     - Named objects: the include file declares every object\n"
               "                  under its name, with its textures; the main file places them\n"
               "         -fr    - Read the input as a RAW file whatever its extension\n"
               "         -jnnn  - Use nnn threads (default: every core)\n"
               "         --help    - This text\n"
               "         --version - The version line\n",
               stdout);
    std::fputs(usage_example, stdout);
    std::fputs("POV-Ray 3.7 refuses the default POV-Ray 2 syntax: use -3 or -m for it, e.g.\n"
               "    merivox model.obj -s60 -3 -n\n"
               "and then #include \"model.inc\" and object { NAME } in any scene.\n\n"
               "Mesh files (OBJ, glTF, STL, ...) are right-handed; POV-Ray's frame is\n"
               "left-handed (x right, y up, z into the picture), so a mesh is turned, never\n"
               "mirrored: without -x it is taken as Y up and its z is negated; with -x as\n"
               "Z up (STL, Blender, 3DS) and its y and z are swapped. A file that says its\n"
               "axes (glTF, Collada, FBX) is stood up by them, -x or not. RAW files are\n"
               "taken as they are; -x swaps their y and z.\n\n"
               "Notes on standard error tell what the scene may lack: triangles dropped as\n"
               "degenerate (and, past one in a hundred, the -p or scale that keeps them),\n"
               "points and lines of a mesh, looks of a mesh that the form leaves out\n"
               "(pictures, vertex colours), and the POV-Ray 2 syntax.\n\n"
               "Mesh files are read by assimp in a separate process, limited to 1024 MB\n"
               "plus 40 bytes per byte of the file and to 20 s plus 1 s per 4 MB of it;\n"
               "MERIVOX_IMPORT_MEMORY_MB and MERIVOX_IMPORT_SECONDS (whole numbers) set\n"
               "other limits. A crash, an abort or a limit of the import ends the run with\n"
               "its reason; files outside the model's folder are not read.\n\n",
               stdout);
    print_mesh_formats();
    std::fputs("\nManual page: man merivox (share/man/man1/merivox.1 beside the bin folder\n"
               "of this program)\n",
               stdout);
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
    // Only a regular file makes it a file name: "/tmp" is the option -t,
    // never a folder to read or to write "/tmp.pov" beside.
    struct stat info;
    return stat(arg.c_str(), &info) != 0 || !S_ISREG(info.st_mode);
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
    // With options only, the empty input name gets its extension too: the
    // run reads ".raw", or reports that name as the file it cannot open.
    if (file_names == 0) run.input_name = default_extension("", "raw", false);
    if (file_names < 2) run.output_name = default_extension(run.input_name, "pov", true);
    return run;
}
