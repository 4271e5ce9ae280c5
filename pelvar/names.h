// The file names PELVAR builds once from its input name, and the input name
// taken from the command line.
#pragma once

#include <optional>
#include <string>

namespace pelvar {

// The work file of the first two passes, always in the current directory.
inline constexpr const char *dump_file_name = "DumpFile";

struct StripNames {
    std::string input;    // as given
    std::string raw;      // RAW triangle file
    std::string camera;   // camera-and-lights file
    std::string base;     // input base name
    std::string textures; // textures file
};

// The names derived from `input`. Only the last path component (after the
// last "/") is split at its first "."; the directory part stays in front.
StripNames build_names(const std::string &input);

// True when the input names one of the files PELVAR writes (RAW,
// camera-and-lights, textures or the dump file), by name or as the same
// file on disk (a link named like an output): stripping it would replace
// the input before the third pass reads it again.
bool input_is_an_output(const StripNames &names);

// The command-line text: the arguments joined by single blanks, leading
// blanks skipped, the file name in capitals. The directory part keeps its
// letter case, since directory names here are told apart by case and a
// capitalised directory would not be found. No text gives nullopt. The
// arguments before `first` (the leading options) are not part of it.
std::optional<std::string> command_line_name(int argc, const char *const *argv, int first = 1);

} // namespace pelvar
