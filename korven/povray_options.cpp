// povray.def. POV-Ray 3.7 refuses the old -v0 and -b10 switches and with
// them the whole line, so its form is an INI file of the same settings.
#include "povray_options.h"

#include "consoletext.h"

namespace korven {

using consoletext::SceneSyntax;

std::vector<std::string> povray_options_lines(SceneSyntax syntax) {
    if (syntax == SceneSyntax::pov2)
        return {"+d03 -v0 -p +x -a0.2 -q9 +ft -b10 -w160 -h100 -l\\pov1"};
    return {
        "; POV-Ray 3.7 options of the frame renders: render.sh calls povray povray.def ...",
        "; They stand for +d03 -v0 -p +x -a0.2 -q9 +ft -b10 -w160 -h100 -l\\pov1 with no",
        "; display (renders run unattended), PNG output, the Debian include path and no",
        "; buffer size (3.7 has none).",
        "Display=off",
        "Verbose=off",
        "Pause_When_Done=off",
        "Test_Abort=on",
        "Antialias=off",
        "Antialias_Threshold=0.2",
        "Quality=9",
        "Output_File_Type=N",
        "Width=160",
        "Height=100",
        "Library_Path=/usr/share/povray-3.7/include",
    };
}

void write_povray_options(SceneSyntax syntax) {
    consoletext::LineWriter options("povray.def", consoletext::LineWriter::Mode::create);
    for (const auto &line : povray_options_lines(syntax))
        options.write_line(line);
    options.close();
}

} // namespace korven
