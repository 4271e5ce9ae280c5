// Runs the console calls named on the command line in order, printing what
// each returns, so tests can drive the dialogue with scripted input.
//   t:PROMPT  ask_text, prints [answer]
//   n:PROMPT  ask_number, prints <value>
//   k         wait_key, prints K
#include "consoletext.h"

#include <string>

int main(int argc, char **argv) {
    using namespace consoletext;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string step = argv[i];
            if (step.rfind("t:", 0) == 0) {
                const std::string answer = ask_text(step.substr(2));
                print_line("[" + answer + "]");
            } else if (step.rfind("n:", 0) == 0) {
                const std::string value = std::to_string(ask_number(step.substr(2)));
                print_line("<" + value + ">");
            } else if (step == "k") {
                wait_key();
                print_line("K");
            } else if (step == "screen") {
                clear_screen();
                move_cursor(6, 1);
                progress_line(6, "Writing: X");
                print_line("shown");
            }
        }
    } catch (const ProgramEnd &end) {
        return end.status;
    }
    return 0;
}
