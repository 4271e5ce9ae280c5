// The texts PELVAR prints; names appear in capitals.
#include "messages.h"

#include "consoletext.h"

namespace pelvar {
namespace ct = consoletext;

// Builds the console texts as strings and prints none of them: strip_scene prints the lists of
// lines and hands the progress text to the progress line.
std::vector<std::string> screen_lines(const StripNames &names) {
    return {
        "PELVAR  Ver.10 T.Halvor",
        "The File: " + ct::capitals(names.camera) + " contains the camera & lights.",
        "The File: " + ct::capitals(names.base) + ".TEX" + " contains the textures",
    };
}

std::string progress_text(std::int32_t triangles_written) {
    return "LINE: " + ct::integer_item(triangles_written);
}

std::vector<std::string> closing_lines(const StripNames &names, const RawCounts &counts) {
    const std::string raw = ct::capitals(names.raw);
    // integer_item brings the blanks around its number, so the texts beside it have none. For
    // SPIDER.3DW the last line reads "MERIVOX SPIDER.RAW SPIDER.PV -s80"; the chain test looks for
    // the last "MERIVOX " in the output, so the command must stay at the end.
    return {
        "The File: " + raw + " Has been Created.",
        raw + " contains" + ct::integer_item(counts.objects) + "object(s) with a total of" +
            ct::integer_item(counts.triangles) + "triangles",
        "",
        "The file: " + raw + " is converted back to smooth triangles with MERIVOX.",
        "To avoid MERIVOX from over-writting " + ct::capitals(names.camera) +
            " ,use this command line:",
        "",
        "MERIVOX " + raw + " " + ct::capitals(names.base) + ".PV" + " -s80",
    };
}

namespace {

std::vector<std::string> with_key_prompt(const std::string &message) {
    return {message, "", "Hit Any Key to continue or CTRL+BREAK to exit."};
}

} // namespace

// Shown for any TextFailure of an attempt, whichever step raised it, so a triangle line that lacks
// a bracket also ends in this message about the input.
std::vector<std::string> failure_lines(const std::string &input) {
    return with_key_prompt("The File " + ct::capitals(input) + " does not exist or is corrupt.");
}

std::vector<std::string> refusal_lines(const std::string &input) {
    return with_key_prompt("The File " + ct::capitals(input) +
                           " would be replaced by an output file.");
}

} // namespace pelvar
