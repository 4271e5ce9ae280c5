// Names of a run and the checks made on them before any file is created.
#include "run_setup.h"

#include "consoletext.h"

#include <unordered_map>

using namespace consoletext;

namespace korven {

std::string frame_number_text(long n) {
    const std::string text = std::to_string(n);
    if (text.size() == 1) return "00" + text;
    if (text.size() == 2) return "0" + text;
    return text;
}

SceneName split_frame_zero_name(const std::string &frame_zero_name) {
    // Only the last path component is split; its directory stays in front.
    const auto slash = frame_zero_name.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string() : frame_zero_name.substr(0, slash + 1);
    const std::string last =
        slash == std::string::npos ? frame_zero_name : frame_zero_name.substr(slash + 1);
    const int dot = text_pos(last, ".");
    SceneName scene;
    scene.base = directory + strip_blanks(text_left(last, dot - 4));
    scene.extension = strip_blanks(text_mid(last, dot + 1, 3));
    return scene;
}

std::string cut_animation_name(const std::string &answer) {
    return strip_blanks(text_left(answer, 5));
}

bool animation_name_is_valid(const std::string &name) {
    if (name.empty()) return false;
    static const std::string special = "&|<>^%\"'`;$*?()\\/";
    for (const char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (code <= 32 || code == 127) return false; // blanks and control characters
        if (special.find(c) != std::string::npos) return false;
    }
    return true;
}

bool interval_count_is_valid(long n) {
    return n != 0 && n != -1 && n >= -32768 && n <= 32767;
}

std::string frame_scene_name(const std::string &animation_name, long frame) {
    return animation_name + frame_number_text(frame) + ".POV";
}

std::string modeller_scene_name(const SceneName &scene, long frame) {
    return scene.base + frame_number_text(frame) + "." + scene.extension;
}

std::string include_file_name(const SceneName &scene, long frame) {
    return scene.base + frame_number_text(frame) + ".inc";
}

bool frame_scenes_overwrite_inputs(const RunState &run) {
    // Index the modeller scenes by their last component in capitals, so a
    // long run is checked frame by frame rather than pair by pair.
    std::unordered_map<std::string, std::string> scenes;
    for (long f = run.first_frame; f <= run.last_frame; ++f) {
        const std::string name = modeller_scene_name(run.scene, f);
        const auto slash = name.rfind('/');
        scenes.emplace(capitals(slash == std::string::npos ? name : name.substr(slash + 1)), name);
    }
    for (long f = run.first_frame; f <= run.last_frame; ++f) {
        const std::string frame_scene = frame_scene_name(run.animation_name, f);
        if (same_file_name(frame_scene, run.frame_zero_name)) return true;
        const auto found = scenes.find(capitals(frame_scene));
        if (found != scenes.end() && same_file_name(frame_scene, found->second)) return true;
    }
    return false;
}

bool frame_zero_names_an_output(const RunState &run) {
    for (const char *output :
         {"@Temp.lst", "@Obj.lst", "@Tex.lst", "Anim.bat", "povray.def", "Mesh.tex", "render.sh"})
        if (same_file_name(run.frame_zero_name, output)) return true;
    return false;
}

} // namespace korven
