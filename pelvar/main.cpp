// PELVAR, the scene stripper: the leading options, the input name from the
// rest of the command line or the question, then one attempt after another
// until one ends normally.
#include "consoletext.h"
#include "names.h"
#include "program_options.h"
#include "stripper.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

const char *const usage_text =
    "Usage: pelvar [--pov37] [FILE]\n"
    "       pelvar --help | --version\n"
    "\n"
    "Strips the modeller scene FILE (asked for when not given) into a RAW triangle\n"
    "file, a camera-and-lights file and a textures file beside it.\n"
    "\n"
    "  --pov37    the head and default texture of the camera-and-lights file for\n"
    "             POV-Ray 3.7\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n";

} // namespace

int main(int argc, char **argv) {
    namespace ct = consoletext;
    const ct::LeadingOptions options = ct::leading_options(argc, argv);
    if (options.help) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (options.version) {
        std::puts("PELVAR  Ver.10 T.Halvor");
        return 0;
    }
    try {
        std::optional<std::string> name = pelvar::command_line_name(argc, argv, options.rest);
        for (;;) {
            if (!name) name = ct::ask_text("File Name to Strip");
            ct::clear_screen();
            if (pelvar::strip_scene(*name, options.syntax)) return 0;
            // A fresh start asks again: the same command line would fail again.
            name.reset();
        }
    } catch (const ct::ProgramEnd &end) {
        return end.status;
    }
}
