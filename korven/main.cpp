// KORVEN, the animation generator: its leading options, the dialogue and the
// order of the run's steps. A failure is handled by the guard active at that step;
// the try blocks close every file of the attempt before the guard's key wait.
#include "consoletext.h"
#include "frame_writer.h"
#include "mesh_texture.h"
#include "object_scan.h"
#include "povray_options.h"
#include "program_options.h"
#include "rates.h"
#include "render_script.h"
#include "run_setup.h"
#include "run_state.h"

#include <cstdio>
#include <optional>

using namespace consoletext;
using namespace korven;

namespace {

enum class Guard { file_name, starting_frame, ending_frame };

// A refused attempt: its message, the key wait, and a new attempt.
bool refuse_attempt(const std::string &message) {
    print_line(message);
    print_line("");
    print_line("Hit Any Key to continue or CTRL+BREAK to exit.");
    wait_key();
    return false;
}

[[noreturn]] void end_at_invalid_ending_frame() {
    print_line("Invalid ending frame");
    wait_key();
    throw ProgramEnd{1};
}

std::string file_name_failure(const RunState &run) {
    return "The File " + capitals(run.frame_zero_name) + " does not exist or is corrupt.";
}

std::string animation_name_message(const RunState &run, const std::string &what) {
    return "Animation name " + capitals(run.animation_name) + what;
}

void print_closing_messages(const RunState &run) {
    // The POV-Ray 3.7 run's pictures come from render.sh, so the line names it.
    if (run.syntax == SceneSyntax::pov37)
        print_line(
            "The frame scenes, Anim.bat and render.sh are written (sh render.sh renders them).");
    else
        print_line("The frame scenes and Anim.bat are written.");
    print_line("Process " + capitals(run.frame_zero_name) + " with PELVAR / MERIVOX / Declare");
}

void delete_work_files() {
    delete_file("@Temp.lst");
    delete_file("@Obj.lst");
    delete_file("@Tex.lst");
}

const char *const usage_text =
    "Usage: korven [--pov37]\n"
    "       korven --help | --version\n"
    "\n"
    "Asks for the frame-zero scene, the first and the last frame number and an\n"
    "animation name, then writes one POV-Ray scene per frame, Anim.bat, povray.def\n"
    "and Mesh.tex in the current directory.\n"
    "\n"
    "  --pov37    frame scenes, povray.def and Mesh.tex for POV-Ray 3.7, and\n"
    "             render.sh beside Anim.bat:\n"
    "             sh render.sh [-j N] [FIRST [LAST]] [-- POVRAY-OPTIONS...]\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n";

// One attempt of the dialogue; true at the normal end, false when a new
// attempt follows.
bool run_attempt(SceneSyntax syntax) {
    clear_screen();
    print_line("KORVEN 1.1");
    print_line("");
    RunState run;
    run.syntax = syntax;
    run.frame_zero_name = ask_text("File Name of Frame Zero ");
    run.first_frame = ask_number("File NUMBER of First Frame ");
    run.last_frame = ask_number("File NUMBER of Last Frame ");
    const std::string animation_answer = ask_text("Animation Name ");

    run.first_frame_text = frame_number_text(run.first_frame);
    // The ending-frame check stands where N is computed: N = 0 and N + 1 = 0
    // would divide by zero in the rates, and nothing is created yet.
    const long n = static_cast<long>(run.last_frame) - run.first_frame;
    if (!interval_count_is_valid(n)) end_at_invalid_ending_frame();
    run.interval_count = static_cast<int>(n);
    run.animation_name = cut_animation_name(animation_answer);

    try {
        run.scene = split_frame_zero_name(run.frame_zero_name);
    } catch (const TextFailure &) {
        return refuse_attempt(file_name_failure(run));
    }
    // The name goes into Anim.bat's command lines and must never make a
    // frame scene replace one of the run's own inputs.
    if (!animation_name_is_valid(run.animation_name))
        return refuse_attempt(animation_name_message(run, " is not a valid file name."));
    if (frame_scenes_overwrite_inputs(run))
        return refuse_attempt(animation_name_message(run, " would overwrite the scene files."));
    if (frame_zero_names_an_output(run))
        return refuse_attempt("The File " + capitals(run.frame_zero_name) +
                              " would be replaced by an output file.");

    Guard guard = Guard::file_name;
    try {
        LineWriter object_list("@Temp.lst", LineWriter::Mode::create);
        guard = Guard::starting_frame;
        {
            LineReader first_scene(modeller_scene_name(run.scene, run.first_frame));
            run.object_count = scan_objects(first_scene, object_list);
            object_list.close();
        }
        LineWriter anim_bat("Anim.bat", LineWriter::Mode::create);
        std::optional<RenderScript> render_script;
        if (run.syntax == SceneSyntax::pov37)
            render_script.emplace("render.sh", run.animation_name, run.first_frame, run.last_frame);
        write_povray_options(run.syntax);

        guard = Guard::ending_frame;
        RateState rates(run.first_frame, run.last_frame);
        write_frames(run, rates, anim_bat, render_script ? &*render_script : nullptr);
        write_mesh_texture(run.frame_zero_name, run.syntax);
        print_closing_messages(run);
        delete_work_files();
        return true;
    } catch (const TextFailure &) {
        switch (guard) {
        case Guard::file_name:
            return refuse_attempt(file_name_failure(run));
        case Guard::starting_frame:
            return refuse_attempt("Invalid starting frame");
        case Guard::ending_frame:
            end_at_invalid_ending_frame();
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv) {
    const LeadingOptions options = leading_options(argc, argv);
    if (options.help) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (options.version) {
        std::puts("KORVEN 1.1");
        return 0;
    }
    if (options.rest < argc) {
        std::fprintf(stderr, "korven: unknown argument '%s'\n%s", argv[options.rest], usage_text);
        return 2;
    }
    try {
        while (!run_attempt(options.syntax)) {
        }
    } catch (const ProgramEnd &end) {
        std::fflush(stdout);
        return end.status;
    }
    std::fflush(stdout);
    return 0;
}
