// Mesh.tex: names and textures of the frame-zero scene go through two work
// lists and are paired by their order there.
#include "mesh_texture.h"

#include "consoletext.h"

using namespace consoletext;

namespace korven {

namespace {

// Produces Mesh.tex: a fixed head, then one texture declaration for each object name found in the
// frame-zero scene. scan_frame_zero_scene sorts the scene's lines into a name list and a texture
// list, and write_mesh_texture reads both back in step, the nth name with the nth texture. The
// work lists are left on disk for the caller to delete.
std::vector<std::string> head_lines(const std::string &aspect_line) {
    return {
        "/*",
        " -- Declared Rates that interpolate across the length of total frames --",
        "    Frame     = present frame number",
        "    OneSpin   = (360 / total frames) * present frame number",
        "    F_Rate    = 0 to 1 over total frames",
        "    B_Rate    = 1 to 0 over total frames",
        "    PulseRate = One SinWave (0-1-0) over total frames",
        "    DipRate   = One inverse SinWave (1-0-1) over total frames",
        "    DoubleDip = Two SinWaves (0-1-0-1-0) over total frames",
        "    QuadDip   = Four SinWaves (0-1-0-1-0-1-0-1-0) over total frames",
        "    Phase2    = Two F_Rates (resets to 0) 1/2 way through total frames",
        "    Phase3    = Three F_Rates (resets to 0) ever 1/3 of total frames",
        "    Phase4    = Four F_Rates (resets to 0) ever 1/4 of total frames",
        "    Phase5    = Five F_Rates (resets to 0) every 1/5 of total frames",
        "    Phase10   = Ten F_Rates (resets to 0) every 1/10 of total frames",
        "*/",
        "",
        aspect_line,
        "",
    };
}

} // namespace

// Both heads are built once and live until the program ends, so the returned reference stays
// valid. Aspect must be declared here because the camera line of every frame scene refers to it.
const std::vector<std::string> &mesh_texture_head(SceneSyntax syntax) {
    // A float declaration without ";" is an error from POV-Ray 3.1 on.
    static const std::vector<std::string> pov2 = head_lines("#declare Aspect = -1.3333");
    static const std::vector<std::string> pov37 = head_lines("#declare Aspect = -1.3333;");
    return syntax == SceneSyntax::pov37 ? pov37 : pov2;
}

std::string marker_object_name(const std::string &line) {
    // The name runs from column 11 up to the next blank: a blank at 17 gives 17 - 11 = 6
    // characters. Without a blank the length is -11 and text_mid throws TextFailure.
    return text_mid(line, 11, text_pos(line, " ", 11) - 11);
}

std::string texture_text(const std::string &line) {
    const int open = text_pos(line, "{");
    const int close = text_pos(line, "}");
    // For "texture { Red }" the braces are at 9 and 15, so 4 characters from 10 give " Red", then
    // "Red". The length also leaves out the character before "}", which has to be a blank. A line
    // without "}" gives a negative length and so a TextFailure.
    return strip_blanks(text_mid(line, open + 1, close - open - 2));
}

std::string texture_declaration(const std::string &object_name, const std::string &texture) {
    return "#declare " + object_name + "_C1 = texture { " + texture + " }";
}

namespace {

void scan_frame_zero_scene(LineReader &scene, LineWriter &objects, LineWriter &textures) {
    while (!scene.at_end()) {
        const std::string line = scene.read_line();
        // Tested first, so a marker line that also contains "texture" counts as a name only.
        if (text_has(line, "*/"))
            objects.write_line(marker_object_name(line));
        else if (text_has(line, "texture"))
            textures.write_line(texture_text(line));
    }
}

} // namespace

void write_mesh_texture(const std::string &frame_zero_name, SceneSyntax syntax) {
    LineReader scene(frame_zero_name);
    LineWriter objects("@Obj.lst", LineWriter::Mode::create);
    LineWriter textures("@Tex.lst", LineWriter::Mode::create);
    LineWriter mesh("Mesh.tex", LineWriter::Mode::create);
    for (const auto &line : mesh_texture_head(syntax))
        mesh.write_line(line);
    scan_frame_zero_scene(scene, objects, textures);
    // Both lists are closed before they are opened for reading, so that the readers find every
    // line.
    objects.close();
    textures.close();

    LineReader object_list("@Obj.lst");
    LineReader texture_list("@Tex.lst");
    while (!object_list.at_end()) {
        const std::string name = object_list.read_line();
        // The names set the number of declarations: surplus textures are ignored, while a missing
        // one ends in a TextFailure from read_line.
        mesh.write_line(texture_declaration(name, texture_list.read_line()));
    }
    mesh.close();
}

} // namespace korven
