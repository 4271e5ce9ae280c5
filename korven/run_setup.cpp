// Names of a run and the checks made on them before any file is created.
#include "run_setup.h"

#include "consoletext.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

using namespace consoletext;

namespace korven {

namespace {

// The files on disk that the run reads, as they open: the frame-zero
// scene, the first frame's modeller scene and every frame's include file.
// An output that is one of them under another name (a hard or symbolic
// link named like the output) would be emptied before it is read.
class InputFiles {
  public:
    explicit InputFiles(const RunState &run) {
        add(run.frame_zero_name);
        add(modeller_scene_name(run.scene, run.first_frame));
        for (long f = run.first_frame; f <= run.last_frame; ++f)
            add(include_file_name(run.scene, f));
        std::sort(files_.begin(), files_.end(), before);
    }
    // True when writing `output` would write into one of the inputs.
    bool holds(const std::string &output) const {
        const auto file = input_files::file_identity(output);
        return file && std::binary_search(files_.begin(), files_.end(), *file, before);
    }

  private:
    static bool before(const input_files::FileIdentity &a, const input_files::FileIdentity &b) {
        return a.device != b.device ? a.device < b.device : a.inode < b.inode;
    }
    void add(const std::string &name) {
        if (const auto file = input_files::file_identity(resolve_input_name(name)))
            files_.push_back(*file);
    }
    std::vector<input_files::FileIdentity> files_;
};

} // namespace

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
    const InputFiles inputs(run);
    for (long f = run.first_frame; f <= run.last_frame; ++f) {
        const std::string frame_scene = frame_scene_name(run.animation_name, f);
        if (same_file_name(frame_scene, run.frame_zero_name)) return true;
        const auto found = scenes.find(capitals(frame_scene));
        if (found != scenes.end() && same_file_name(frame_scene, found->second)) return true;
        if (inputs.holds(frame_scene)) return true;
    }
    return false;
}

bool frame_zero_names_an_output(const RunState &run) {
    const InputFiles inputs(run);
    for (const char *output :
         {"@Temp.lst", "@Obj.lst", "@Tex.lst", "Anim.bat", "povray.def", "Mesh.tex", "render.sh"})
        if (same_file_name(run.frame_zero_name, output) || inputs.holds(output)) return true;
    return false;
}

} // namespace korven
