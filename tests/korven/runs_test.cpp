// Scripted runs of the built program: answers on standard input (not a
// terminal), a fresh directory of small fixture scenes, and every file of
// the directory compared byte for byte with files written by hand.
#include "files_fixture.h"
#include "mesh_tex_head.h"
#include "program_run.h"
#include "tree_expect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace korven_test;
namespace fs = std::filesystem;

namespace {

struct RunResult {
    std::string console;
    int status;
};

// Runs KORVEN in the current folder with `answers` on standard input.
RunResult run_korven(const std::string &answers) {
    // The empty braces pass no arguments, so the answers on standard input are all that steers the
    // program.
    const support::RunResult r =
        support::run_program(KORVEN_BINARY, {}, support::in_dir(fs::current_path(), answers));
    return {r.out, r.status};
}

// Without a terminal no screen control codes come before this text, so the banner is plain
// wherever it is repeated.
const std::string banner = "KORVEN 1.1\n\n";
// Piped answers are not echoed, so no line break follows a question and all four run together on
// one line.
const std::string questions = "File Name of Frame Zero ? File NUMBER of First Frame ? "
                              "File NUMBER of Last Frame ? Animation Name ? ";
// The leading line break leaves an empty line between the failure message and the prompt. An
// "Invalid ending frame" failure ends the run without showing this prompt.
const std::string key_prompt = "\nHit Any Key to continue or CTRL+BREAK to exit.\n";

// The caller passes the name in capitals because the program prints it that way, whatever the
// letter case typed.
std::string closing(const std::string &frame_zero_capitals) {
    return "The frame scenes and Anim.bat are written.\nProcess " + frame_zero_capitals +
           " with PELVAR / MERIVOX / Declare\n";
}

const Lines mesh_head = korven_expected::mesh_tex_head();

// These are the exact bytes of the file with the line end included, so this text must not go
// through crlf() again. The doubled backslash is a single one in the file.
const std::string povray_def = "+d03 -v0 -p +x -a0.2 -q9 +ft -b10 -w160 -h100 -l\\pov1\r\n";

// Rates of the first frame of any run.
Lines first_rates(const std::string &frame) {
    // The second blank after "=" belongs to a number without a sign, so this helper suits frame
    // numbers from 0 up.
    return {"#declare Frame =  " + frame + " ",
            "#declare OneSpin =  0 ",
            "#declare F_Rate =  0 ",
            "#declare B_Rate =  1 ",
            "#declare PulseRate =  0 ",
            "#declare DipRate =  1 ",
            "#declare DoubleDip = 0",
            "#declare QuadDip = 0",
            "#declare Phase2 =  0 ",
            "#declare Phase3 =  0 ",
            "#declare Phase4 =  0 ",
            "#declare Phase5 =  0 ",
            "#declare Phase10 =  0 "};
}

// The last of two frames (N = 1): Phase2's step is exactly 1 and holds.
Lines last_of_two_rates(const std::string &frame) {
    // With two frames Phase2 moves by 2/2 = 1, which does not pass 1 and therefore stays. Phase3
    // would move by 3/2, which does pass it and gives 0.
    return {"#declare Frame =  " + frame + " ",
            "#declare OneSpin =  360 ",
            "#declare F_Rate = 1",
            "#declare B_Rate = 0",
            "#declare PulseRate = 0",
            "#declare DipRate = 1",
            "#declare DoubleDip = 0",
            "#declare QuadDip = 0",
            "#declare Phase2 =  1 ",
            "#declare Phase3 =  0 ",
            "#declare Phase4 =  0 ",
            "#declare Phase5 =  0 ",
            "#declare Phase10 =  0 "};
}

Lines includes(const std::string &frame_zero) {
    // The frame-zero name appears as typed, with its letter case and directory, unlike in the
    // closing message. The empty lines at both ends belong to the frame scene.
    return {"", "#include \"3dws.tex\"", "#include \"Mesh.tex\"", "#include \"" + frame_zero + "\"",
            ""};
}

// The walking example: Body and the clone Wheel2 of Wheel1 over frames 12
// and 13, each include file with its placements and a camera of nine lines.
const Lines walk_camera = {"camera {",          "  location <0 2 -10>", "  look_at <0 0 0>",
                           "  up <0 1 0>",      "  angle 40",           "  sky <0 1 0>",
                           "  right <4/3 0 0>", "  direction <0 0 1>",  "}"};

Files walk_inputs() {
    // A modeller scene is needed for the first frame alone, to list the objects; frame 13 has just
    // its include file. SCENE000.POV supplies the textures. The two include files differ in their
    // placements, so a mix-up of frames would show.
    return {
        {"SCENE000.POV", crlf({"/* object Body */", "texture { Chrome }",
                               "/*C object Wheel2 CLONEOF Wheel1 */", "texture { Gold }"})},
        {"SCENE012.POV", crlf({"/* object Body */", "triangle { <0 0 0> <1 0 0> <0 1 0> }",
                               "/*C object Wheel2 CLONEOF Wheel1 */", "camera {"})},
        {"SCENE012.inc",
         crlf(Lines{"object { Body", "translate <0 1 0>", "object { Wheel2", "rotate <0 0 45>"} +
              walk_camera)},
        {"SCENE013.inc",
         crlf(Lines{"object { Body", "translate <0 2 0>", "object { Wheel2", "rotate <0 0 90>"} +
              walk_camera)},
    };
}

Lines walk_objects(const std::string &translate, const std::string &rotate) {
    // An entry for a plain object gives one composite with its placement line. The clone first
    // needs a declaration that makes Wheel2 from Wheel1, and its composite then uses the new name.
    // The blank after "composite {" is part of the output.
    return {
        "composite { ", "Body",   translate, "}", "", "#declare Wheel2 = composite { Wheel1 }", "",
        "composite { ", "Wheel2", rotate,    "}", ""};
}

// The camera is copied line by line except for "right", whose fixed 4/3 is replaced by Aspect and
// which gets a deeper indent. An empty line closes the block.
const Lines walk_camera_out = {"camera {",
                               "  location <0 2 -10>",
                               "  look_at <0 0 0>",
                               "  up <0 1 0>",
                               "  angle 40",
                               "  sky <0 1 0>",
                               "        right <Aspect 0 0>",
                               "  direction <0 0 1>",
                               "}",
                               ""};

Files walk_outputs() {
    // @Temp.lst is not in this set: a run that succeeds must leave no object list behind, and the
    // tree comparison would report it. Anim.bat uses small extensions although the scenes are
    // written as ".POV". In Mesh.tex the texture below the clone marker is declared as _C1,
    // without an object name in front.
    return {
        {"Walk012.POV",
         crlf(first_rates("12") + includes("SCENE000.POV") +
              walk_objects("translate <0 1 0>", "rotate <0 0 45>") + walk_camera_out)},
        {"Walk013.POV",
         crlf(last_of_two_rates("13") + includes("SCENE000.POV") +
              walk_objects("translate <0 2 0>", "rotate <0 0 90>") + walk_camera_out)},
        {"Anim.bat", crlf({"CALL POVRAY -iWalk012.pov -oWalk012.tga",
                           "CALL POVRAY -iWalk013.pov -oWalk013.tga"})},
        {"povray.def", povray_def},
        {"Mesh.tex", crlf(mesh_head + Lines{"#declare Body_C1 = texture { Chrome }",
                                            "#declare _C1 = texture { Gold }"})},
    };
}

// One line for each of the four questions, in the order they are asked.
const std::string walk_answers = "SCENE000.POV\n12\n13\nWalk\n";
// The program starts again with the banner after a failed attempt, so cases with a retry can
// append this whole text to the output of the failure.
const std::string walk_console = banner + questions + closing("SCENE000.POV");

// Three frames without objects: the closing pass carries the lights and a
// spotlight; the frame-zero name is typed in small letters.
Files blocks_inputs() {
    // Of these lines blocks_out() expects the second light and the spotlight block. The first
    // light, the spotlight marker and the placement of Body do not reach the output; the first
    // scene marks no object, so nothing asks for that placement.
    const Lines include = {"light_source { <1 2 3> color White }",
                           "light_source { <4 5 6> color red 1 green 1 blue 1 }",
                           "/* spotlight */",
                           "light_source { <0 9 0>",
                           "  color red 1",
                           "  spotlight",
                           "  point_at <0 0 0>",
                           "  radius 10",
                           "  falloff 20",
                           "  tightness 1",
                           "  media_interaction off",
                           "  shadowless",
                           "}",
                           "object { Body",
                           "translate <9 9 9>"};
    // The names on disk are in capitals, ".INC" included, while the answers use small letters, so
    // the run works only if files are found regardless of letter case.
    return {
        {"SCENE000.POV", crlf({"#declare Body = sphere { 0 1 }"})},
        {"SCENE001.POV", crlf({"// nothing marked here"})},
        {"SCENE001.INC", crlf(include)},
        {"SCENE002.INC", crlf(include)},
        {"SCENE003.INC", crlf(include)},
    };
}

Lines blocks_out() {
    // The one-line light is wrapped in an object of its own, while the spotlight block is passed
    // on unchanged up to its closing brace.
    return {"object {",
            "light_source { <4 5 6> color red 1 green 1 blue 1 }",
            "}",
            "",
            "light_source { <0 9 0>",
            "  color red 1",
            "  spotlight",
            "  point_at <0 0 0>",
            "  radius 10",
            "  falloff 20",
            "  tightness 1",
            "  media_interaction off",
            "  shadowless",
            "}",
            ""};
}

Files blocks_outputs() {
    // Frame 2 of 3 is halfway, so the sines are taken at 90, 180 and 360 degrees and should be 1,
    // 0 and 0. Pi rounded to single precision leaves the small rests: 8.742278E-08 for DoubleDip
    // and twice that for QuadDip. DipRate is 1 minus a sine just below 1, so it shows 9.992007E-16
    // although PulseRate prints as 1.
    const Lines second = {"#declare Frame =  2 ",
                          "#declare OneSpin =  180 ",
                          "#declare F_Rate =  .5 ",
                          "#declare B_Rate =  .5 ",
                          "#declare PulseRate =  1 ",
                          "#declare DipRate =  9.992007E-16 ",
                          "#declare DoubleDip = 8.742278E-08",
                          "#declare QuadDip = 1.748456E-07",
                          "#declare Phase2 =  .6666667 ",
                          "#declare Phase3 =  1 ",
                          "#declare Phase4 =  0 ",
                          "#declare Phase5 =  0 ",
                          "#declare Phase10 =  0 "};
    // Phase2 would reach 2/3 + 2/3 = 4/3 and Phase3 would reach 2, so both are back at 0 in the
    // last frame.
    const Lines third = {
        "#declare Frame =  3 ",   "#declare OneSpin =  360 ", "#declare F_Rate = 1",
        "#declare B_Rate = 0",    "#declare PulseRate = 0",   "#declare DipRate = 1",
        "#declare DoubleDip = 0", "#declare QuadDip = 0",     "#declare Phase2 =  0 ",
        "#declare Phase3 =  0 ",  "#declare Phase4 =  0 ",    "#declare Phase5 =  0 ",
        "#declare Phase10 =  0 "};
    // "Bouncing" was typed and is cut to "Bounc" in the file names. The include line keeps the
    // small letters of the answer.
    return {
        {"Bounc001.POV", crlf(first_rates("1") + includes("scene000.pov") + blocks_out())},
        {"Bounc002.POV", crlf(second + includes("scene000.pov") + blocks_out())},
        {"Bounc003.POV", crlf(third + includes("scene000.pov") + blocks_out())},
        {"Anim.bat", crlf({"CALL POVRAY -iBounc001.pov -oBounc001.tga",
                           "CALL POVRAY -iBounc002.pov -oBounc002.tga",
                           "CALL POVRAY -iBounc003.pov -oBounc003.tga"})},
        {"povray.def", povray_def},
        {"Mesh.tex", crlf(mesh_head)},
    };
}

// Frames 1 to 4 with include files for frames 1 and 2 only.
Files short_inputs() {
    // Frame 2 gets by without a modeller scene, so the first thing the run cannot find is the
    // include file of frame 3.
    return {
        {"SCENE000.POV", crlf({"/* object Body */", "texture { Chrome }"})},
        {"SCENE001.POV", crlf({"/* object Body */"})},
        {"SCENE001.inc", crlf({"object { Body", "translate <1 0 0>"})},
        {"SCENE002.inc", crlf({"object { Body", "translate <2 0 0>"})},
    };
}

Files short_outputs() {
    // The rates follow the answers 1 and 4, not the files that exist: OneSpin moves by 360/3 =
    // 120, where a run of two frames would already be at 360.
    const Lines second = {"#declare Frame =  2 ",
                          "#declare OneSpin =  120 ",
                          "#declare F_Rate =  .3333333 ",
                          "#declare B_Rate =  .6666666 ",
                          "#declare PulseRate =  .8660254 ",
                          "#declare DipRate =  .1339746 ",
                          "#declare DoubleDip = .8660254",
                          "#declare QuadDip = .8660254",
                          "#declare Phase2 =  .5 ",
                          "#declare Phase3 =  .75 ",
                          "#declare Phase4 =  1 ",
                          "#declare Phase5 =  0 ",
                          "#declare Phase10 =  0 "};
    // The failure comes after two finished frames, and what was written until then stays: both
    // scenes, their two batch lines and povray.def. Mesh.tex is absent because the run did not get
    // as far as the textures.
    return {
        {"Walk001.POV", crlf(first_rates("1") + includes("SCENE000.POV") +
                             Lines{"composite { ", "Body", "translate <1 0 0>", "}", ""})},
        {"Walk002.POV", crlf(second + includes("SCENE000.POV") +
                             Lines{"composite { ", "Body", "translate <2 0 0>", "}", ""})},
        {"Anim.bat", crlf({"CALL POVRAY -iWalk001.pov -oWalk001.tga",
                           "CALL POVRAY -iWalk002.pov -oWalk002.tga"})},
        {"povray.def", povray_def},
        {"@Temp.lst", crlf({"Body", "", ""})}, // kept on a failure
    };
}

// Each case is a whole session. The answers must also hold a line for each key wait, since without
// a terminal such a wait consumes a full line.
struct RunCase {
    const char *what;
    Files inputs;
    std::string answers;
    std::string console;
    int status;
    Files outputs; // every file the run adds, and nothing else
};

// The table is built on the first call, when the string constants above are already set up, and is
// then shared by later calls.
const std::vector<RunCase> &run_cases() {
    // Failures fall into two groups. A bad starting frame, animation name or frame-zero name waits
    // for a key and asks all questions again, so those cases go on with a second set of answers.
    // "Invalid ending frame" waits and ends with status 1, as does the end of the input anywhere.
    // Frames 12 to 10 are the odd case: the interval of -2 is accepted, no frame is written, and
    // Anim.bat stays empty while Mesh.tex is still made.
    static const std::vector<RunCase> cases = {
        {"walk example", walk_inputs(), walk_answers, walk_console, 0, walk_outputs()},
        {"three frames, no objects, lights and spotlight, case-insensitive names", blocks_inputs(),
         "scene000.pov\n1\n3\nBouncing\n", banner + questions + closing("SCENE000.POV"), 0,
         blocks_outputs()},
        {"missing first-frame scene, then a good attempt", walk_inputs(),
         "SCENE000.POV\n1\n2\nWalk\nany key\n" + walk_answers,
         banner + questions + "Invalid starting frame\n" + key_prompt + walk_console, 0,
         walk_outputs()},
        {"number answers that are not 16-bit integers", walk_inputs(),
         "SCENE000.POV\nabc\n 12 \n99999\n13\nWalk\n",
         banner +
             "File Name of Frame Zero ? File NUMBER of First Frame ? Redo from start\n"
             "File NUMBER of First Frame ? File NUMBER of Last Frame ? Redo from start\n"
             "File NUMBER of Last Frame ? Animation Name ? " +
             closing("SCENE000.POV"),
         0, walk_outputs()},
        {"last frame equal to the first",
         walk_inputs(),
         "SCENE000.POV\n12\n12\nWalk\n\n",
         banner + questions + "Invalid ending frame\n",
         1,
         {}},
        {"last frame one below the first",
         walk_inputs(),
         "SCENE000.POV\n12\n11\nWalk\n\n",
         banner + questions + "Invalid ending frame\n",
         1,
         {}},
        {"frame interval beyond 16 bits",
         walk_inputs(),
         "SCENE000.POV\n-32768\n32767\nWalk\n\n",
         banner + questions + "Invalid ending frame\n",
         1,
         {}},
        {"last frame two below the first: no frames, wrap-up runs",
         walk_inputs(),
         "SCENE000.POV\n12\n10\nWalk\n",
         walk_console,
         0,
         {{"Anim.bat", ""},
          {"povray.def", povray_def},
          {"Mesh.tex", crlf(mesh_head + Lines{"#declare Body_C1 = texture { Chrome }",
                                              "#declare _C1 = texture { Gold }"})}}},
        {"include file missing for frame 3", short_inputs(), "SCENE000.POV\n1\n4\nWalk\n\n",
         banner + questions + "Invalid ending frame\n", 1, short_outputs()},
        {"animation names that are not file names", walk_inputs(),
         "SCENE000.POV\n12\n13\na;b\n\nSCENE000.POV\n12\n13\n   \n\n" + walk_answers,
         banner + questions + "Animation name A;B is not a valid file name.\n" + key_prompt +
             banner + questions + "Animation name  is not a valid file name.\n" + key_prompt +
             walk_console,
         0, walk_outputs()},
        {"animation names that would overwrite the scenes", walk_inputs(),
         "SCENE000.POV\n0\n1\nscene\n\nSCENE000.POV\n12\n13\nSCENE\n\n" + walk_answers,
         banner + questions + "Animation name SCENE would overwrite the scene files.\n" +
             key_prompt + banner + questions +
             "Animation name SCENE would overwrite the scene files.\n" + key_prompt + walk_console,
         0, walk_outputs()},
        {"frame-zero name without a dot", walk_inputs(),
         "SCENE000\n12\n13\nWalk\n\n" + walk_answers,
         banner + questions + "The File SCENE000 does not exist or is corrupt.\n" + key_prompt +
             walk_console,
         0, walk_outputs()},
        {"marker without its comment end",
         {{"SCENE001.POV", crlf({"/* object Body"})}},
         "SCENE000.POV\n1\n2\nWalk\n\n",
         banner + questions + "Invalid starting frame\n" + key_prompt + banner +
             "File Name of Frame Zero ? \n",
         1,
         {{"@Temp.lst", ""}}},
        {"end of input at the first question",
         walk_inputs(),
         "",
         banner + "File Name of Frame Zero ? \n",
         1,
         {}},
        {"end of input at the second question",
         walk_inputs(),
         "SCENE000.POV\n",
         banner + "File Name of Frame Zero ? File NUMBER of First Frame ? \n",
         1,
         {}},
        {"end of input at the third question",
         walk_inputs(),
         "SCENE000.POV\n12\n",
         banner + "File Name of Frame Zero ? File NUMBER of First Frame ? "
                  "File NUMBER of Last Frame ? \n",
         1,
         {}},
        {"end of input at the fourth question",
         walk_inputs(),
         "SCENE000.POV\n12\n13\n",
         banner + "File Name of Frame Zero ? File NUMBER of First Frame ? "
                  "File NUMBER of Last Frame ? Animation Name ? \n",
         1,
         {}},
        {"end of input at a key wait",
         walk_inputs(),
         "SCENE000.POV\n1\n2\nWalk\n",
         banner + questions + "Invalid starting frame\n" + key_prompt + "\n",
         1,
         {{"@Temp.lst", ""}}},
        {"end of input at the ending-frame key wait",
         walk_inputs(),
         "SCENE000.POV\n12\n12\nWalk\n",
         banner + questions + "Invalid ending frame\n\n",
         1,
         {}},
    };
    return cases;
}

TEST_F(KorvenFiles, ScriptedRuns) {
    int index = 0;
    for (const auto &c : run_cases()) {
        // A folder for each case keeps files of one run from being found by the next or counted in
        // its tree.
        const fs::path dir = dir_ / ("run" + std::to_string(index++));
        fs::create_directory(dir);
        // The program inherits this folder and resolves its relative file names there, so the
        // change must come before the inputs are written.
        fs::current_path(dir);
        for (const auto &[name, bytes] : c.inputs)
            write_file(name, bytes);
        const RunResult result = run_korven(c.answers);
        EXPECT_EQ(result.console, c.console) << c.what;
        EXPECT_EQ(result.status, c.status) << c.what;
        // Comparing the whole tree with inputs plus outputs also catches a changed input, a
        // leftover temporary file and an output that nobody expected.
        expect_same_tree(c.inputs + c.outputs, read_tree(dir), c.what);
        // Going back to the fixture's folder keeps the test from staying inside the folder of a
        // finished case.
        fs::current_path(dir_);
    }
}

TEST_F(KorvenFiles, SecondRunReplacesTheSameFiles) {
    for (const auto &[name, bytes] : walk_inputs())
        write_file(name, bytes);
    // The old content must vanish completely; bytes left at the start or end of the new scene
    // would fail the comparison.
    write_file("Walk012.POV", "an older and much longer frame scene\r\n\r\n\r\n\r\n");
    // The second pass meets the outputs of the first. Anim.bat must again hold two lines, so it
    // has to be started afresh and not extended.
    for (int run = 0; run < 2; ++run) {
        const RunResult result = run_korven(walk_answers);
        EXPECT_EQ(result.status, 0);
        expect_same_tree(walk_inputs() + walk_outputs(), read_tree(dir_),
                         "run " + std::to_string(run));
    }
}

TEST_F(KorvenFiles, InputsInAnotherDirectory) {
    // The folder has to exist before the inputs are written into it.
    fs::create_directory("data");
    for (const auto &[name, bytes] : walk_inputs())
        write_file("data/" + name, bytes);
    const RunResult result = run_korven("data/SCENE000.POV\n12\n13\nWalk\n");
    EXPECT_EQ(result.status, 0);
    // The capitals cover the whole typed path, directory included.
    EXPECT_EQ(result.console, banner + questions + closing("DATA/SCENE000.POV"));
    // Outputs land in the current folder under the usual names even though the inputs are
    // elsewhere, so the set of the plain walk run can serve as the base.
    Files expected = walk_outputs();
    for (const char *scene : {"Walk012.POV", "Walk013.POV"}) {
        std::string &bytes = expected[scene];
        // The frame scenes name the frame-zero file as it was typed, which makes this include line
        // their one difference from the plain run. The search text must match what includes()
        // writes: if it were not found, replace() would throw std::out_of_range.
        const std::string typed = "#include \"SCENE000.POV\"";
        bytes.replace(bytes.find(typed), typed.size(), "#include \"data/SCENE000.POV\"");
    }
    // The inputs must still be in their own folder, unchanged, after the run.
    for (const auto &[name, bytes] : walk_inputs())
        expected["data/" + name] = bytes;
    expect_same_tree(expected, read_tree(dir_));
}

} // namespace
