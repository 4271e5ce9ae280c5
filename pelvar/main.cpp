// PELVAR, the scene stripper: the input name from the command line or the
// question, then one attempt after another until one ends normally.
#include "consoletext.h"
#include "names.h"
#include "stripper.h"

#include <optional>
#include <string>

int main(int argc, char **argv) {
    namespace ct = consoletext;
    try {
        std::optional<std::string> name = pelvar::command_line_name(argc, argv);
        for (;;) {
            if (!name) name = ct::ask_text("File Name to Strip");
            ct::clear_screen();
            if (pelvar::strip_scene(*name)) return 0;
            // A fresh start asks again: the same command line would fail again.
            name.reset();
        }
    } catch (const ct::ProgramEnd &end) {
        return end.status;
    }
}
