// The order of PELVAR's steps and its failure handler.
#include "stripper.h"

#include "consoletext.h"
#include "first_pass.h"
#include "head.h"
#include "messages.h"
#include "names.h"
#include "second_pass.h"
#include "third_pass.h"

#include <vector>

namespace pelvar {
namespace ct = consoletext;

namespace {

void print_lines(const std::vector<std::string> &lines) {
    for (const std::string &line : lines)
        ct::print_line(line);
}

// The message, then a key wait. Every file of the attempt is closed by now.
void stop_attempt(const std::vector<std::string> &message) {
    print_lines(message);
    ct::wait_key();
}

// The progress line shows only on a terminal; asked once, since asking the
// terminal per triangle was the largest cost of stripping a big scene.
void show_progress(std::int32_t triangles_written) {
    static const bool on_terminal = ct::stdout_is_terminal();
    if (on_terminal) ct::progress_line(4, progress_text(triangles_written));
}

} // namespace

bool strip_scene(const std::string &input, ct::SceneSyntax syntax) {
    const StripNames names = build_names(input);
    try {
        // Refused before anything is written, or the input would be lost.
        if (input_is_an_output(names)) {
            stop_attempt(refusal_lines(input));
            return false;
        }
        write_dump_head(dump_file_name, names.base, syntax);
        first_pass(names.input, dump_file_name, names.textures);
        second_pass(dump_file_name, names.camera);
        ct::clear_screen();
        print_lines(screen_lines(names));
        const RawCounts counts = third_pass(names.input, names.raw, show_progress);
        ct::bell_line();
        print_lines(closing_lines(names, counts));
        ct::delete_file(dump_file_name);
    } catch (const ct::TextFailure &) {
        stop_attempt(failure_lines(input));
        return false;
    }
    return true;
}

} // namespace pelvar
