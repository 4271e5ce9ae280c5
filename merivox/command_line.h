// MERIVOX's command line: file names and options into the run settings.
#pragma once

#include <string>
#include <vector>

struct RunSettings {
    std::string input_name;  // with the "raw" extension rule applied
    std::string output_name; // given ("pov" rule) or derived from the input
    float smooth_angle = 60.0f;
    int bound_mode = 0; // -u: 2
    bool verbose = false;
    bool one_object = false;
    bool exchange_yz = false;
    bool camera = false;
    int input_format = 0;    // 0 plain, 1 colour (-fc), 2 texture (-ft)
    bool raw_reader = false; // -fr: the RAW reader whatever the extension
    int scene_syntax =
        0; // opt_set_syntax: 0 POV-Ray 2, 1 POV-Ray 3.7 (-3 or --pov37), 2 mesh2 (-m)
    int decimal_places = 4;     // -pN, for opt_set_dec (which checks the range)
    bool named_objects = false; // -n, for opt_set_named
    long threads = 0;           // -jN: N, checked by opt_set_threads; 0 every usable core
};

// Prints the usage text (for a run without arguments).
void print_usage();
// Prints the usage text with the POV-Ray 3.7 options -3 and -m (--help).
void print_help();
// Prints the title line (--version; also the banner's first line).
void print_title();

// What a run that only informs asks for: the first argument that is exactly
// "--help" or "--version" decides, wherever it stands.
enum class InfoRequest { none, help, version };
InfoRequest info_request(const std::vector<std::string> &args);

// Reads the arguments (without the program name) from first to last.
// Stops the program (throws OptExit{1}) on an invalid option, printing
// "\nInvalid option -%c\n" with the character as typed, and on a third file
// name, through fatal_error "Too many file names specified.\n" (the message
// carries its own line end, so an empty line follows it).
RunSettings parse_command_line(const std::vector<std::string> &args);

// True when the argument is an option: it begins with "-", or with "/"
// unless it is an absolute path (a second "/" in it, or an existing regular
// file).
bool is_option(const std::string &arg);
