// Frame scenes: each pass reopens the per-frame include file and appends
// to the frame scene, as the object list drives it.
#include "frame_writer.h"

#include "run_setup.h"

using namespace consoletext;

namespace korven {

namespace {

// Builds the scene of each frame in several passes over that frame's include file, one per object
// and a closing one for camera and lights. write_frames advances the rates, rereads the object
// list and hands each entry, parsed by object_pass, to write_pass. The first pass creates the
// scene with its header and adds the batch line; later passes append. The passes must run in list
// order, since each one continues the text the previous one left.
const char *const quote = "\"";

// Both sides are stripped because a plain list entry keeps its blanks and the nine columns may be
// padded.
bool is_placement_of(const std::string &line, const std::string &object_name) {
    // Columns 10 to 18 hold the name after a leading "object { ".
    return !text_has(line, "/*") &&
           strip_blanks(text_mid(line, 10, 9)) == strip_blanks(object_name);
}

void copy_lines(LineReader &include, LineWriter &scene, int count) {
    for (int i = 0; i < count; ++i)
        scene.write_line(include.read_line());
}

// Takes nine lines of the include file in all: first, already read by the caller, then five
// copied, one replaced and two copied. Changing one count shifts the replaced line or leaves part
// of the block to the caller's loop.
void copy_camera(const std::string &first, LineReader &include, LineWriter &scene,
                 SceneSyntax syntax) {
    scene.write_line(first);
    copy_lines(include, scene, 5);
    include.read_line(); // the seventh line is always replaced
    scene.write_line(syntax == SceneSyntax::pov37 ? "        right <Aspect, 0, 0>"
                                                  : "        right <Aspect 0 0>");
    copy_lines(include, scene, 2);
    scene.write_line("");
}

} // namespace

ObjectPass object_pass(const std::string &entry, bool closing) {
    ObjectPass pass;
    pass.closing = closing;
    const int bang = text_pos(entry, "!");
    pass.clone = bang > 0;
    if (pass.clone) {
        // In "Wheel2!Wheel1" the mark is at 7, so the clone name is the first 6 characters and the
        // parent starts at 8.
        pass.object_name = strip_blanks(text_left(entry, bang - 1));
        pass.parent_name = text_mid(entry, bang + 1);
    } else {
        pass.object_name = entry;
    }
    return pass;
}

std::vector<std::string> frame_header(const std::vector<std::string> &rate_lines,
                                      const std::string &frame_zero_name, SceneSyntax syntax) {
    std::vector<std::string> lines;
    if (syntax == SceneSyntax::pov37) {
        // Without a gamma setting POV-Ray 3.7 reports a possible parse error
        // for every frame; the frame-zero scene may set its own after this.
        lines.push_back("#version 3.7;");
        lines.push_back("global_settings { assumed_gamma 1.0 }");
        for (const auto &line : rate_lines)
            lines.push_back(line + ";");
    } else {
        lines = rate_lines;
    }
    // POV-Ray needs an identifier declared before its use, so the rates stand ahead of the
    // includes that may name them.
    lines.push_back("");
    lines.push_back(std::string("#include ") + quote + "3dws.tex" + quote);
    // The name of the file that is written, so the two meet on a file
    // system that tells letter case apart.
    lines.push_back(std::string("#include ") + quote + "Mesh.tex" + quote);
    lines.push_back(std::string("#include ") + quote + frame_zero_name + quote);
    lines.push_back("");
    return lines;
}

std::string batch_line(const std::string &animation_name, const std::string &frame_text) {
    const std::string frame = animation_name + frame_text;
    return "CALL POVRAY -i" + frame + ".pov -o" + frame + ".tga";
}

std::vector<std::string> object_opening(const ObjectPass &pass, SceneSyntax syntax) {
    if (pass.closing) return {};
    // "object" rather than "union": POV-Ray 3.7 warns about a union of one
    // member as it does about composite.
    const std::string keyword = syntax == SceneSyntax::pov37 ? "object" : "composite";
    std::vector<std::string> lines;
    if (pass.clone) {
        // "Wheel2!Wheel1" gives "#declare Wheel2 = composite { Wheel1 }" in the older syntax, so
        // the name exists before the block below uses it.
        lines.push_back("#declare " + pass.object_name + " = " + keyword + " { " +
                        pass.parent_name + " }");
        lines.push_back("");
    }
    // The brace opened here stays open; write_pass closes it after the lines copied from the
    // include file.
    lines.push_back(keyword + " { ");
    lines.push_back(pass.object_name);
    return lines;
}

void copy_include_lines(LineReader &include, LineWriter &scene, const ObjectPass &pass,
                        SceneSyntax syntax) {
    while (!include.at_end()) {
        const std::string line = include.read_line();
        if (!pass.closing) {
            // The placement line itself is dropped, since object_opening has already written the
            // name; only the line after it goes into the open block.
            if (is_placement_of(line, pass.object_name)) copy_lines(include, scene, 1);
            continue;
        }
        // The tests run in this order, so a line with "camera" is never taken for a light. Each
        // block's lines are consumed with it and not tested themselves.
        if (text_has(line, "camera")) {
            copy_camera(line, include, scene, syntax);
        } else if (text_has(line, "light_source") && text_has(line, "red")) {
            scene.write_line("object {");
            scene.write_line(line);
            scene.write_line("}");
            scene.write_line("");
        } else if (text_has(line, "/* spotlight")) {
            // The marker line is left out; the ten lines after it are copied.
            copy_lines(include, scene, 10);
            scene.write_line("");
        }
    }
}

namespace {

void write_pass(const RunState &run, const RateState &rates, LineWriter &anim_bat,
                RenderScript *render_script, const std::string &frame_text, long frame,
                int pass_number, const ObjectPass &pass) {
    // Opened anew for each pass, so every object is looked for from the first line on.
    LineReader include(include_file_name(run.scene, frame));
    const std::string scene_name = frame_scene_name(run.animation_name, frame);
    // Creating on pass 1 replaces a scene left by an earlier run; appending there would put two
    // scenes in one file.
    LineWriter scene(scene_name,
                     pass_number == 1 ? LineWriter::Mode::create : LineWriter::Mode::append);
    if (pass_number == 1) {
        for (const auto &line : frame_header(rates.block_lines(), run.frame_zero_name, run.syntax))
            scene.write_line(line);
        anim_bat.write_line(batch_line(run.animation_name, frame_text));
        if (render_script) render_script->add_frame(frame);
    }
    for (const auto &line : object_opening(pass, run.syntax))
        scene.write_line(line);
    copy_include_lines(include, scene, pass, run.syntax);
    progress_line(6, "Writing: " + capitals(run.animation_name) + frame_text + ".POV" +
                         std::string(19, ' '));
    // Must follow the same condition as object_opening, which opens no brace on the closing pass.
    if (!pass.closing) {
        scene.write_line("}");
        scene.write_line("");
    }
    scene.close();
}

} // namespace

void write_frames(const RunState &run, RateState &rates, LineWriter &anim_bat,
                  RenderScript *render_script) {
    // Both end frames are included: first frame 10 and last frame 20 give an interval count of 10,
    // and k from 1 to 11 yields frames 10 to 20. The rates advance first because pass 1 writes
    // them into the header.
    for (int k = 1; k <= run.interval_count + 1; ++k) {
        rates.advance(k);
        const long frame = static_cast<long>(run.first_frame) + k - 1;
        const std::string frame_text = frame_number_text(frame);
        // Reopened for each frame so that pass 1 gets the first object again.
        LineReader object_list("@Temp.lst");
        for (int pass_number = 1; pass_number <= run.object_count + 1; ++pass_number) {
            const bool closing = pass_number == run.object_count + 1;
            // The closing pass reads a line too, though its name goes unused, so the list must
            // hold object_count + 1 lines.
            const ObjectPass pass = object_pass(object_list.read_line(), closing);
            write_pass(run, rates, anim_bat, render_script, frame_text, frame, pass_number, pass);
        }
    }
    anim_bat.close();
    if (render_script) render_script->close();
}

} // namespace korven
