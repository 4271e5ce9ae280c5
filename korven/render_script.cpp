// render.sh. The animation name only ever stands in a comment, a message or
// a frame line of plain file names, and it has passed the file-name check that refuses quotes,
// blanks, control characters and the shell's special characters, so the
// script runs povray and nothing else.
#include "render_script.h"

#include "run_setup.h"

#include <filesystem>

namespace korven {

// Writes a shell script that renders a chosen range of frames through povray. The constructor
// creates the file, makes it executable and writes the head, add_frame appends one call of the
// script's frame function, and close appends the tail. The parts depend on that order: the head
// sets the range and defines frame, each frame line may add to the variable selected, and the tail
// hands selected to xargs. Without close the script would collect frames and render none.
std::vector<std::string> render_script_head(const std::string &animation_name, long first_frame,
                                            long last_frame) {
    const std::string first = std::to_string(first_frame);
    const std::string last = std::to_string(last_frame);
    // The script starts from the run's range and its arguments overwrite that in order: a lone 5
    // changes first and leaves last. The patterns accept one to nine digits after an optional
    // minus for a frame, and 1 to 9999 for the jobs.
    return {
        "#!/bin/sh",
        "# POV-Ray 3.7 renders of the animation " + animation_name + ", frames " + first + " to " +
            last + ", written by KORVEN.",
        "# One povray call per frame with the options of povray.def, into PNG pictures.",
        "# Frames are independent: ranges can render at the same time on several",
        "# cores or machines.",
        "# Usage: sh render.sh [-j N] [FIRST [LAST]] [-- POVRAY-OPTIONS...]",
        "#   FIRST, LAST  the frames to render (default: every frame)",
        "#   -j N         render N frames at once (default 1)",
        "#   -- ...       options for every povray call, after povray.def: -- +W640 +H480",
        "usage() {",
        "  echo \"usage: sh render.sh [-j N] [FIRST [LAST]] [-- POVRAY-OPTIONS...]\" >&2",
        "  exit 2",
        "}",
        "jobs=1",
        "first=" + first,
        "last=" + last,
        "given=0",
        "while [ $# -gt 0 ]; do",
        "  case $1 in",
        "    --) shift; break ;;",
        "    -j) [ $# -ge 2 ] || usage; jobs=$2; shift 2; continue ;;",
        "  esac",
        "  case $given in",
        "    0) first=$1 ;;",
        "    1) last=$1 ;;",
        "    *) usage ;;",
        "  esac",
        "  given=$((given + 1))",
        "  shift",
        "done",
        "for n in \"$first\" \"$last\"; do",
        "  case ${n#-} in",
        "    '' | *[!0-9]* | ??????????*) usage ;;",
        "  esac",
        "done",
        "case $jobs in",
        "  '' | *[!0-9]* | 0* | ?????*) usage ;;",
        "esac",
        "case $0 in */*) cd \"${0%/*}\" || exit 1 ;; esac",
        "# The frames in range, one line of povray arguments each.",
        "selected=''",
        "frame() {",
        "  if [ \"$1\" -ge \"$first\" ] && [ \"$1\" -le \"$last\" ]; then",
        "    selected=\"$selected+I$2 +O$3",
        "\"",
        "  fi",
        "}",
    };
}

std::string render_script_line(const std::string &animation_name, long frame) {
    const std::string picture = animation_name + frame_number_text(frame) + ".png";
    return "frame " + std::to_string(frame) + " " + frame_scene_name(animation_name, frame) + " " +
           picture;
}

std::vector<std::string> render_script_tail(const std::string &animation_name, long first_frame,
                                            long last_frame) {
    return {
        "if [ -z \"$selected\" ]; then",
        "  echo \"render.sh: frames $first to $last select no frame of " + animation_name +
            " (frames " + std::to_string(first_frame) + " to " + std::to_string(last_frame) +
            ")\" >&2",
        "  exit 2",
        "fi",
        "command -v povray >/dev/null 2>&1 || {",
        "  echo \"render.sh: povray not found (Debian: apt-get install povray)\" >&2",
        "  exit 1",
        "}",
        "# xargs goes on after a failed frame; the script then fails.",
        "printf '%s' \"$selected\" | xargs -P \"$jobs\" -L 1 povray povray.def \"$@\" || exit 1",
    };
}

namespace {

// chmod +x as far as the file may be read: the umask that created it holds.
void make_executable(const std::string &name) {
    namespace fs = std::filesystem;
    const fs::perms now = fs::status(name).permissions();
    // Execute follows read class by class and is added to the bits already set: mode 640 becomes
    // 750, and 644 becomes 755.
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

// animation_name_ is declared before out_, so the name check runs before an earlier file is
// replaced; swapping those members would lose that file on a refused name.
RenderScript::RenderScript(const std::string &name, const std::string &animation_name,
                           long first_frame, long last_frame)
    : name_(name), animation_name_(checked_name(animation_name)), first_frame_(first_frame),
      last_frame_(last_frame), out_(name, consoletext::LineWriter::Mode::create) {
    make_executable(name_);
    for (const auto &line : render_script_head(animation_name_, first_frame, last_frame))
        write_line(line);
}

void RenderScript::add_frame(long frame) {
    write_line(render_script_line(animation_name_, frame));
}

void RenderScript::close() {
    for (const auto &line : render_script_tail(animation_name_, first_frame_, last_frame_))
        write_line(line);
    out_.close();
}

// Ends the line with a bare LF, since a shell would read a carriage return before it as part of
// the command.
void RenderScript::write_line(const std::string &line) {
    out_.write_text(line + "\n");
}

} // namespace korven
