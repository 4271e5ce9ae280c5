// Leading options: exact words only, so any other text (a PELVAR file name
// that starts with "-") reaches the caller unchanged.
#include "program_options.h"

#include <string_view>

namespace consoletext {

LeadingOptions leading_options(int argc, const char *const *argv) {
    LeadingOptions options;
    for (; options.rest < argc; ++options.rest) {
        const std::string_view arg = argv[options.rest];
        if (arg == "--pov37")
            options.syntax = SceneSyntax::pov37;
        else if (arg == "--help")
            options.help = true;
        else if (arg == "--version")
            options.version = true;
        else
            break;
    }
    return options;
}

} // namespace consoletext
