// The leading options that KORVEN and PELVAR share: the POV-Ray 3.7 form
// of their scene output, and the usage and version requests.
#pragma once

namespace consoletext {

// Which POV-Ray syntax the generated scene text follows: the original
// POV-Ray 2 forms, or forms that POV-Ray 3.7 parses.
enum class SceneSyntax { pov2, pov37 };

struct LeadingOptions {
    SceneSyntax syntax = SceneSyntax::pov2; // --pov37
    bool help = false;                      // --help
    bool version = false;                   // --version
    int rest = 1;                           // index of the first argument that is not one of them
};

// Reads the arguments from argv[1] on while each is exactly "--pov37",
// "--help" or "--version"; everything from `rest` on is left to the caller
// (PELVAR's file name; KORVEN takes nothing more).
LeadingOptions leading_options(int argc, const char *const *argv);

} // namespace consoletext
