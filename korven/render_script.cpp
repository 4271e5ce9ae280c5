// render.sh. The animation name only ever stands inside single quotes or a
// comment, and it has passed the file-name check that refuses quotes,
// blanks, control characters and the shell's special characters, so the
// script runs povray and nothing else.
#include "render_script.h"

#include "run_setup.h"

#include <filesystem>

namespace korven {

std::vector<std::string> render_script_head(const std::string &animation_name, long first_frame,
                                            long last_frame) {
    const std::string first = std::to_string(first_frame);
    const std::string last = std::to_string(last_frame);
    return {
        "#!/bin/sh",
        "# POV-Ray 3.7 renders of the animation " + animation_name + ", frames " + first + " to " +
            last + ", written by KORVEN.",
        "# One povray call per frame with the options of povray.def, into PNG pictures.",
        "# Frames are independent: ranges can render at the same time on several",
        "# cores or machines.",
        "# Usage: sh render.sh [FIRST [LAST]]   (no arguments: every frame)",
        "usage() {",
        "  echo \"usage: sh render.sh [FIRST [LAST]]\" >&2",
        "  exit 2",
        "}",
        "[ $# -le 2 ] || usage",
        "first=${1-" + first + "}",
        "last=${2-" + last + "}",
        "for n in \"$first\" \"$last\"; do",
        "  case ${n#-} in",
        "    '' | *[!0-9]* | ??????????*) usage ;;",
        "  esac",
        "done",
        "command -v povray >/dev/null 2>&1 || {",
        "  echo \"render.sh: povray not found (Debian: apt-get install povray)\" >&2",
        "  exit 1",
        "}",
        "cd \"$(dirname \"$0\")\" || exit 1",
        "in_range() { [ \"$1\" -ge \"$first\" ] && [ \"$1\" -le \"$last\" ]; }",
        "status=0",
    };
}

std::string render_script_line(const std::string &animation_name, long frame) {
    const std::string picture = animation_name + frame_number_text(frame) + ".png";
    return "if in_range " + std::to_string(frame) + "; then povray povray.def '+I" +
           frame_scene_name(animation_name, frame) + "' '+O" + picture + "' || status=1; fi";
}

std::string render_script_tail() {
    return "exit $status";
}

namespace {

// chmod +x as far as the file may be read: the umask that created it holds.
void make_executable(const std::string &name) {
    namespace fs = std::filesystem;
    const fs::perms now = fs::status(name).permissions();
    fs::perms exec = fs::perms::none;
    if ((now & fs::perms::owner_read) != fs::perms::none) exec |= fs::perms::owner_exec;
    if ((now & fs::perms::group_read) != fs::perms::none) exec |= fs::perms::group_exec;
    if ((now & fs::perms::others_read) != fs::perms::none) exec |= fs::perms::others_exec;
    std::error_code failed;
    fs::permissions(name, exec, fs::perm_options::add, failed);
    if (failed) throw consoletext::TextFailure("cannot make " + name + " executable");
}

std::string checked_name(const std::string &animation_name) {
    if (!animation_name_is_valid(animation_name))
        throw consoletext::TextFailure("animation name not fit for render.sh");
    return animation_name;
}

} // namespace

RenderScript::RenderScript(const std::string &name, const std::string &animation_name,
                           long first_frame, long last_frame)
    : name_(name), animation_name_(checked_name(animation_name)),
      out_(name, consoletext::LineWriter::Mode::create) {
    make_executable(name_);
    for (const auto &line : render_script_head(animation_name_, first_frame, last_frame))
        write_line(line);
}

void RenderScript::add_frame(long frame) {
    write_line(render_script_line(animation_name_, frame));
}

void RenderScript::close() {
    write_line(render_script_tail());
    out_.close();
}

void RenderScript::write_line(const std::string &line) {
    out_.write_text(line + "\n");
}

} // namespace korven
