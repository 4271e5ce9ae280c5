// KORVEN's POV-Ray 3.7 form (--pov37): the frame scene lines, Mesh.tex,
// povray.def and render.sh, written by hand and compared byte for byte;
// render.sh run against a stub povray that records its calls; the leading
// options; and one run rendered by the real POV-Ray when it is installed.
#include "files_fixture.h"
#include "frame_writer.h"
#include "mesh_tex_head.h"
#include "mesh_texture.h"
#include "povray_options.h"
#include "program_options.h"
#include "program_run.h"
#include "render_script.h"
#include "tree_expect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using namespace korven;
using namespace korven_test;
using consoletext::LineReader;
using consoletext::LineWriter;
using consoletext::SceneSyntax;
namespace fs = std::filesystem;

namespace {

struct RunResult {
    std::string out;
    std::string err;
    int status;
};

// Runs a program in the current folder; `env` as in support::RunOptions.
RunResult run_here(const std::string &program, const Lines &args, const std::string &input = "",
                   const Lines &env = {}) {
    // The child starts in the folder the test has made current, so relative file names mean the
    // same to both. Its output and error texts come back apart, since the tests expect a message
    // on one and silence on the other.
    support::RunOptions options = support::in_dir(fs::current_path(), input);
    options.env = env;
    const support::RunResult r = support::run_program(program, args, options);
    return {r.out, r.err, r.status};
}

// The answers stand in the order of the questions, one a line: name of frame zero, first frame,
// last frame, animation name.
RunResult run_korven(const Lines &args, const std::string &answers) {
    return run_here(KORVEN_BINARY, args, answers);
}

void put_files(const Files &files) {
    write_files(".", files);
}

// The lines of render.sh that change with the run: the default range, the
// frame lines and the message naming the animation's frames; the rest is
// the same fixed script in every run, and what it does is checked by
// running it.
std::string script_lines_that_vary(const std::string &script) {
    std::string kept;
    // find gives npos after the last line break, and min turns that into the end of the text, so a
    // last line without a break is taken too; at is then size + 1 and the loop ends. For "a", a
    // break and "b" the rounds start at 0 and 2.
    for (size_t at = 0; at < script.size();) {
        const size_t end = std::min(script.find('\n', at), script.size());
        const std::string line = script.substr(at, end - at);
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test. The message has an echo command before the words looked for, so it is searched for
        // anywhere.
        if (line.rfind("first=", 0) == 0 || line.rfind("last=", 0) == 0 ||
            line.rfind("frame ", 0) == 0 || line.find(" select no frame of ") != std::string::npos)
            kept += line + "\n";
        at = end + 1;
    }
    return kept;
}

// povray.def without its comment lines: the options are what povray reads.
std::string options_of(const std::string &def) {
    std::string kept;
    // The same walk with line ends of two bytes, hence end + 2. Only a ";" in the first column
    // makes a comment; an empty line would be kept and so show up as a difference.
    for (size_t at = 0; at < def.size();) {
        const size_t end = std::min(def.find("\r\n", at), def.size());
        const std::string line = def.substr(at, end - at);
        if (line.rfind(";", 0) != 0) kept += line + "\r\n";
        at = end + 2;
    }
    return kept;
}

// Every file of the current folder equals `expected`, and there are no
// others; render.sh and povray.def compared by the lines that matter.
void expect_files(const Files &expected, const std::string &what) {
    Files actual = read_tree(fs::current_path());
    // count comes first because operator[] would add an empty render.sh to a tree that has none.
    // The expected tree has to hold the reduced text already.
    if (actual.count("render.sh"))
        actual["render.sh"] = script_lines_that_vary(actual["render.sh"]);
    if (actual.count("povray.def")) actual["povray.def"] = options_of(actual["povray.def"]);
    expect_same_tree(expected, actual, what);
}

// Callers join inputs and outputs into one expected tree: the run must add its files and leave the
// ones it read unchanged.
Files merged(const Files &a, const Files &b) {
    return a + b;
}

// ------------------------------------------------------------ line units

TEST(KorvenPov37Lines, FrameHeaderVersionGammaAndSemicolons) {
    // The first rate ends in a blank and the second does not; the semicolon goes behind the text
    // as it stands, so one line ends in "1 ;" and the other in ".8660254;". The #include lines get
    // none. #version has to come first in a 3.7 scene, ahead of the rates.
    const Lines rates = {"#declare Frame =  1 ", "#declare DoubleDip = .8660254"};
    EXPECT_EQ(
        frame_header(rates, "scene000.pov", SceneSyntax::pov37),
        (Lines{"#version 3.7;", "global_settings { assumed_gamma 1.0 }", "#declare Frame =  1 ;",
               "#declare DoubleDip = .8660254;", "", "#include \"3dws.tex\"",
               "#include \"Mesh.tex\"", "#include \"scene000.pov\"", ""}));
}

TEST(KorvenPov37Lines, ObjectOpenings) {
    struct Case {
        const char *entry;
        bool closing;
        Lines opening;
    };
    // Compared with the older form, object takes the place of composite. The third entry keeps the
    // blank after Wheel1, so two blanks stand before the closing brace.
    const std::vector<Case> cases = {
        {"Body", false, {"object { ", "Body"}},
        {"Wheel2!Wheel1",
         false,
         {"#declare Wheel2 = object { Wheel1 }", "", "object { ", "Wheel2"}},
        {" Wheel2 !Wheel1 ",
         false,
         {"#declare Wheel2 = object { Wheel1  }", "", "object { ", "Wheel2"}},
        {"", true, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(object_opening(object_pass(c.entry, c.closing), SceneSyntax::pov37), c.opening)
            << c.entry;
}

TEST_F(KorvenFiles, Pov37CameraRightLineHasCommas) {
    // The camera block is nine lines from "camera {" to c9, and its seventh, c7, gives way to the
    // line with Aspect. The object lines in front of it belong to another pass and must not be
    // copied.
    write_file("SCENE001.inc", crlf({"object { Body", "p", "camera {", "c2", "c3", "c4", "c5", "c6",
                                     "c7", "c8", "c9", "light_source { <1, 2, 3> color red 1 }"}));
    {
        LineReader include("SCENE001.inc");
        LineWriter scene("out.POV", LineWriter::Mode::create);
        copy_include_lines(include, scene, object_pass("", true), SceneSyntax::pov37);
        scene.close();
    }
    EXPECT_EQ(read_file("out.POV"),
              crlf({"camera {", "c2", "c3", "c4", "c5", "c6", "        right <Aspect, 0, 0>", "c8",
                    "c9", "", "object {", "light_source { <1, 2, 3> color red 1 }", "}", ""}));
}

TEST(KorvenPov37Lines, MeshTextureHeadEndsAspectWithSemicolon) {
    const Lines &pov2 = mesh_texture_head();
    const Lines &pov37 = mesh_texture_head(SceneSyntax::pov37);
    // ASSERT, not EXPECT: the loop indexes by this size. Index 17 is the Aspect declaration, the
    // one line of the 19 that differs between the forms.
    ASSERT_EQ(pov37.size(), 19u);
    for (std::size_t i = 0; i < pov37.size(); ++i) {
        if (i == 17)
            EXPECT_EQ(pov37[i], "#declare Aspect = -1.3333;");
        else
            EXPECT_EQ(pov37[i], pov2[i]) << i;
    }
}

// The options of povray.def in the 3.7 form; its comment lines are left out.
const Lines povray_def_37 = {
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

TEST(KorvenPov37Lines, OptionsFileInBothForms) {
    EXPECT_EQ(povray_options_lines(SceneSyntax::pov2),
              Lines{"+d03 -v0 -p +x -a0.2 -q9 +ft -b10 -w160 -h100 -l\\pov1"});
    Lines options;
    for (const std::string &line : povray_options_lines(SceneSyntax::pov37))
        if (line.rfind(";", 0) != 0) options.push_back(line);
    EXPECT_EQ(options, povray_def_37);
}

// The lines of render.sh's head that vary: the default range first..last.
Lines render_script_head_of(const std::string &first, const std::string &last) {
    return {"first=" + first, "last=" + last};
}

// The line of render.sh's tail that varies: the message for a range that
// selects no frame of animation `name`, frames first..last.
Lines render_script_tail_of(const std::string &name, const std::string &first,
                            const std::string &last) {
    // $first and $last stay in the script as shell variables, filled with the range asked for when
    // it runs; the frames in brackets are fixed when the script is written. For Walk, 12 and 13
    // the message ends in "Walk (frames 12 to 13)".
    return {"  echo \"render.sh: frames $first to $last select no frame of " + name + " (frames " +
            first + " to " + last + ")\" >&2"};
}

TEST(KorvenPov37Lines, RenderScriptLines) {
    const Lines head = render_script_head(",x_-", -5, 1000);
    ASSERT_FALSE(head.empty());
    EXPECT_EQ(head.front(), "#!/bin/sh");
    Lines range;
    for (const std::string &line : head)
        if (line.rfind("first=", 0) == 0 || line.rfind("last=", 0) == 0) range.push_back(line);
    EXPECT_EQ(range, render_script_head_of("-5", "1000"));
    struct Case {
        const char *name;
        long frame;
        const char *line;
    };
    // The number after "frame" is plain, while the file names pad it with zeros to three
    // characters: 7 becomes 007, and -5 becomes 0-5, the sign counting as a character. 1234 is
    // already longer and is not cut.
    const std::vector<Case> cases = {
        {"Walk", 12, "frame 12 Walk012.POV Walk012.png"},
        {"W", 7, "frame 7 W007.POV W007.png"},
        {"Walk", -5, "frame -5 Walk0-5.POV Walk0-5.png"},
        {"a.b", 1234, "frame 1234 a.b1234.POV a.b1234.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(render_script_line(c.name, c.frame), c.line) << c.name << c.frame;
    Lines message;
    for (const std::string &line : render_script_tail(",x_-", -5, 1000))
        if (line.find(" select no frame of ") != std::string::npos) message.push_back(line);
    EXPECT_EQ(message, render_script_tail_of(",x_-", "-5", "1000"));
}

// A quote, a blank, a dollar, a line break, a semicolon or a back quote would change what the
// shell reads, so the constructor throws. It does so without leaving a file, as the last check
// shows; an empty name is refused as well.
TEST_F(KorvenFiles, RenderScriptRefusesNamesTheShellWouldRead) {
    for (const char *name : {"a'b", "a b", "$(x)", "", "a\nb", "a;b", "a`b"})
        EXPECT_THROW(RenderScript("render.sh", name, 1, 2), consoletext::TextFailure) << name;
    EXPECT_FALSE(fs::exists("render.sh"));
}

// ------------------------------------------------------------ whole runs

const std::string banner = "KORVEN 1.1\n\n";
// One round of the dialogue as the program prints it. The answers come from the input and are not
// echoed, so the four questions follow each other on one line.
const std::string questions = "File Name of Frame Zero ? File NUMBER of First Frame ? "
                              "File NUMBER of Last Frame ? Animation Name ? ";
const std::string closing = "The frame scenes, Anim.bat and render.sh are written (sh render.sh "
                            "renders them).\n"
                            "Process SCENE000.POV with PELVAR / MERIVOX / Declare\n";

// Taken from the head written by hand and not from mesh_texture_head, so that the program is not
// compared with itself.
const Lines mesh_head_37 = korven_expected::mesh_tex_head(true);

// The walking cart over frames 12 and 13: Body and the clone Wheel2 of
// Wheel1, placements and camera with commas in their vectors.
const Lines walk_camera = {"camera {",
                           "  location <0, 2, -10>",
                           "  up <0, 1, 0>",
                           "  sky <0, 1, 0>",
                           "  direction <0, 0, 1>",
                           "  angle 40",
                           "  right <4/3, 0, 0>",
                           "  look_at <0, 0, 0>",
                           "}"};

// Only the first frame needs a scene of its own, since the objects are scanned from SCENE012.POV;
// the later frame brings just its include file. The two include files differ in the placements of
// Body and Wheel2 and share the camera.
Files walk_inputs() {
    return {
        {"SCENE000.POV", crlf({"/* object Body */", "texture { Chrome }",
                               "/*C object Wheel2 CLONEOF Wheel1 */", "texture { Gold }"})},
        {"SCENE012.POV", crlf({"/* object Body */", "/*C object Wheel2 CLONEOF Wheel1 */"})},
        {"SCENE012.inc", crlf(Lines{"object { Body", "translate <0, -1, 0>", "object { Wheel2",
                                    "rotate <0, 0, -45>"} +
                              walk_camera)},
        {"SCENE013.inc", crlf(Lines{"object { Body", "translate <0, -2, 0>", "object { Wheel2",
                                    "rotate <0, 0, -90>"} +
                              walk_camera)},
    };
}

const Lines walk_camera_out = {"camera {",
                               "  location <0, 2, -10>",
                               "  up <0, 1, 0>",
                               "  sky <0, 1, 0>",
                               "  direction <0, 0, 1>",
                               "  angle 40",
                               "        right <Aspect, 0, 0>",
                               "  look_at <0, 0, 0>",
                               "}",
                               ""};

const Lines includes = {"", "#include \"3dws.tex\"", "#include \"Mesh.tex\"",
                        "#include \"SCENE000.POV\"", ""};

Lines walk_objects(const std::string &translate, const std::string &rotate) {
    return {"object { ", "Body",      translate, "}",    "",  "#declare Wheel2 = object { Wheel1 }",
            "",          "object { ", "Wheel2",  rotate, "}", ""};
}

Files walk_outputs() {
    // Frame 12 is the start of the range 12 to 13, so OneSpin and F_Rate are 0 and B_Rate is 1.
    // Two spellings occur, "=  0 ;" with blanks round the number and "= 0;" without, and both are
    // compared as they are.
    const Lines frame12 = {"#version 3.7;",
                           "global_settings { assumed_gamma 1.0 }",
                           "#declare Frame =  12 ;",
                           "#declare OneSpin =  0 ;",
                           "#declare F_Rate =  0 ;",
                           "#declare B_Rate =  1 ;",
                           "#declare PulseRate =  0 ;",
                           "#declare DipRate =  1 ;",
                           "#declare DoubleDip = 0;",
                           "#declare QuadDip = 0;",
                           "#declare Phase2 =  0 ;",
                           "#declare Phase3 =  0 ;",
                           "#declare Phase4 =  0 ;",
                           "#declare Phase5 =  0 ;",
                           "#declare Phase10 =  0 ;"};
    // The last frame lies one interval of one further: OneSpin reaches 360, F_Rate 1 and B_Rate 0,
    // while PulseRate and DipRate are back at 0 and 1.
    const Lines frame13 = {"#version 3.7;",           "global_settings { assumed_gamma 1.0 }",
                           "#declare Frame =  13 ;",  "#declare OneSpin =  360 ;",
                           "#declare F_Rate = 1;",    "#declare B_Rate = 0;",
                           "#declare PulseRate = 0;", "#declare DipRate = 1;",
                           "#declare DoubleDip = 0;", "#declare QuadDip = 0;",
                           "#declare Phase2 =  1 ;",  "#declare Phase3 =  0 ;",
                           "#declare Phase4 =  0 ;",  "#declare Phase5 =  0 ;",
                           "#declare Phase10 =  0 ;"};
    // Mesh.tex has "_C1" as its second name because the clone marker yields an empty name, and
    // Gold still belongs to it by order. render.sh and povray.def stand here in the reduced form
    // that expect_files compares.
    return {
        {"Walk012.POV",
         crlf(frame12 + includes + walk_objects("translate <0, -1, 0>", "rotate <0, 0, -45>") +
              walk_camera_out)},
        {"Walk013.POV",
         crlf(frame13 + includes + walk_objects("translate <0, -2, 0>", "rotate <0, 0, -90>") +
              walk_camera_out)},
        // Anim.bat keeps its POV-Ray 2 lines in either form.
        {"Anim.bat", crlf({"CALL POVRAY -iWalk012.pov -oWalk012.tga",
                           "CALL POVRAY -iWalk013.pov -oWalk013.tga"})},
        {"povray.def", crlf(povray_def_37)},
        {"Mesh.tex", crlf(mesh_head_37 + Lines{"#declare Body_C1 = texture { Chrome }",
                                               "#declare _C1 = texture { Gold }"})},
        {"render.sh",
         lf(render_script_head_of("12", "13") +
            Lines{"frame 12 Walk012.POV Walk012.png", "frame 13 Walk013.POV Walk013.png"} +
            render_script_tail_of("Walk", "12", "13"))},
    };
}

bool executable_where_readable(const std::string &name) {
    const fs::perms p = fs::status(name).permissions();
    const auto has = [p](fs::perms bit) { return (p & bit) != fs::perms::none; };
    // The owner must be able to read and run the script; for group and others the two rights must
    // agree, so that the check holds under different umasks: 0755 and 0700 pass, 0644 and 0744 do
    // not.
    return has(fs::perms::owner_exec) && has(fs::perms::owner_read) &&
           has(fs::perms::group_read) == has(fs::perms::group_exec) &&
           has(fs::perms::others_read) == has(fs::perms::others_exec);
}

TEST_F(KorvenFiles, Pov37RunWritesEveryFileInThe37Form) {
    put_files(walk_inputs());
    const RunResult result = run_korven({"--pov37"}, "SCENE000.POV\n12\n13\nWalk\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, banner + questions + closing); // the dialogue is unchanged
    EXPECT_EQ(result.err, "");
    // The expected tree has no @Temp.lst: the object list has to be gone after a good end, while
    // the failing run in the next test leaves it behind.
    expect_files(merged(walk_inputs(), walk_outputs()), "walk");
    EXPECT_TRUE(executable_where_readable("render.sh"));
}

TEST_F(KorvenFiles, Pov37RunsOnTheFailurePaths) {
    struct Case {
        const char *what;
        Files inputs;
        std::string answers;
        std::string console;
        int status;
        Files outputs;
    };
    // Include files exist for frames 1 and 2 only, so a run asked to go on to frame 4 fails at
    // frame 3, after two scenes are written.
    const Files two_frames = {
        {"SCENE000.POV", crlf({"/* object Body */", "texture { Chrome }"})},
        {"SCENE001.POV", crlf({"/* object Body */"})},
        {"SCENE001.inc", crlf({"object { Body", "translate <1, 0, 0>"})},
        {"SCENE002.inc", crlf({"object { Body", "translate <2, 0, 0>"})},
    };
    // The Frame line is built here and the other rates are passed in, because the same frame
    // number has different rates in runs of different length.
    const auto frame = [](const std::string &number, const Lines &rates,
                          const std::string &translate) {
        return crlf(Lines{"#version 3.7;", "global_settings { assumed_gamma 1.0 }",
                          "#declare Frame =  " + number + " ;"} +
                    rates + includes + Lines{"object { ", "Body", translate, "}", ""});
    };
    const Lines rates1 = {
        "#declare OneSpin =  0 ;",   "#declare F_Rate =  0 ;",  "#declare B_Rate =  1 ;",
        "#declare PulseRate =  0 ;", "#declare DipRate =  1 ;", "#declare DoubleDip = 0;",
        "#declare QuadDip = 0;",     "#declare Phase2 =  0 ;",  "#declare Phase3 =  0 ;",
        "#declare Phase4 =  0 ;",    "#declare Phase5 =  0 ;",  "#declare Phase10 =  0 ;"};
    // Frame 2 of 1 to 4 is one interval of three along: OneSpin is 360 / 3 = 120 and F_Rate a
    // third. PulseRate is the sine of 180 / 3 = 60 degrees, .8660254, and DipRate is 1 less that,
    // .1339746. The digits of B_Rate are cut, not rounded: .6666666.
    const Lines rates2 = {"#declare OneSpin =  120 ;",      "#declare F_Rate =  .3333333 ;",
                          "#declare B_Rate =  .6666666 ;",  "#declare PulseRate =  .8660254 ;",
                          "#declare DipRate =  .1339746 ;", "#declare DoubleDip = .8660254;",
                          "#declare QuadDip = .8660254;",   "#declare Phase2 =  .5 ;",
                          "#declare Phase3 =  .75 ;",       "#declare Phase4 =  1 ;",
                          "#declare Phase5 =  0 ;",         "#declare Phase10 =  0 ;"};
    const std::string line1 = "frame 1 Walk001.POV Walk001.png";
    const std::string line2 = "frame 2 Walk002.POV Walk002.png";
    // The first run stops with status 1 before Mesh.tex and leaves @Temp.lst. The second needs
    // SCENE003.POV, the scene of its first frame, even though no frame is written. In the third
    // the empty answer line serves the key prompt, and the dialogue then starts again from the
    // banner; its frame 2 is the last of two and so has OneSpin 360, not 120.
    const std::vector<Case> cases = {
        // Like Anim.bat, render.sh keeps the frames written before the
        // failure; it lacks only its last line.
        {"include file missing for frame 3",
         two_frames,
         "SCENE000.POV\n1\n4\nWalk\n\n",
         banner + questions + "Invalid ending frame\n",
         1,
         {{"Walk001.POV", frame("1", rates1, "translate <1, 0, 0>")},
          {"Walk002.POV", frame("2", rates2, "translate <2, 0, 0>")},
          {"Anim.bat", crlf({"CALL POVRAY -iWalk001.pov -oWalk001.tga",
                             "CALL POVRAY -iWalk002.pov -oWalk002.tga"})},
          {"render.sh", lf(render_script_head_of("1", "4") + Lines{line1, line2})},
          {"povray.def", crlf(povray_def_37)},
          {"@Temp.lst", crlf({"Body", "", ""})}}},
        {"last frame two below the first: a script without frames",
         merged(two_frames, {{"SCENE003.POV", crlf({"/* object Body */"})}}),
         "SCENE000.POV\n3\n1\nWalk\n",
         banner + questions + closing,
         0,
         {{"Anim.bat", ""},
          {"render.sh",
           lf(render_script_head_of("3", "1") + render_script_tail_of("Walk", "3", "1"))},
          {"povray.def", crlf(povray_def_37)},
          {"Mesh.tex", crlf(mesh_head_37 + Lines{"#declare Body_C1 = texture { Chrome }"})}}},
        {"a refused animation name, then a good one",
         two_frames,
         "SCENE000.POV\n1\n2\nW'k\n\nSCENE000.POV\n1\n2\nWalk\n",
         banner + questions +
             "Animation name W'K is not a valid file name.\n\n"
             "Hit Any Key to continue or CTRL+BREAK to exit.\n" +
             banner + questions + closing,
         0,
         {{"Walk001.POV", frame("1", rates1, "translate <1, 0, 0>")},
          {"Walk002.POV",
           crlf(Lines{"#version 3.7;", "global_settings { assumed_gamma 1.0 }",
                      "#declare Frame =  2 ;", "#declare OneSpin =  360 ;", "#declare F_Rate = 1;",
                      "#declare B_Rate = 0;", "#declare PulseRate = 0;", "#declare DipRate = 1;",
                      "#declare DoubleDip = 0;", "#declare QuadDip = 0;", "#declare Phase2 =  1 ;",
                      "#declare Phase3 =  0 ;", "#declare Phase4 =  0 ;", "#declare Phase5 =  0 ;",
                      "#declare Phase10 =  0 ;"} +
                includes + Lines{"object { ", "Body", "translate <2, 0, 0>", "}", ""})},
          {"Anim.bat", crlf({"CALL POVRAY -iWalk001.pov -oWalk001.tga",
                             "CALL POVRAY -iWalk002.pov -oWalk002.tga"})},
          {"render.sh", lf(render_script_head_of("1", "2") + Lines{line1, line2} +
                           render_script_tail_of("Walk", "1", "2"))},
          {"povray.def", crlf(povray_def_37)},
          {"Mesh.tex", crlf(mesh_head_37 + Lines{"#declare Body_C1 = texture { Chrome }"})}}},
    };
    int index = 0;
    for (const auto &c : cases) {
        // A folder for each run, run0 to run2, because expect_files wants no file beyond the
        // expected ones, and the output of an earlier run would count.
        const fs::path dir = dir_ / ("run" + std::to_string(index++));
        fs::create_directory(dir);
        fs::current_path(dir);
        put_files(c.inputs);
        const RunResult result = run_korven({"--pov37"}, c.answers);
        EXPECT_EQ(result.out, c.console) << c.what;
        EXPECT_EQ(result.status, c.status) << c.what;
        expect_files(merged(c.inputs, c.outputs), c.what);
        fs::current_path(dir_);
    }
}

// ------------------------------------------------------------ options

// The help text names the two forms of the command line and each option at
// the start of a line; the rest is prose.
TEST_F(KorvenFiles, HelpVersionAndUnknownArguments) {
    // The help text is read once from the program and then serves as the expected output below, so
    // only its first two lines and the starts of the option lines are fixed here.
    const std::string usage = run_korven({"--help"}, "").out;
    EXPECT_EQ(usage.rfind("Usage: korven [--pov37]\n       korven --help | --version\n", 0), 0u)
        << usage;
    for (const char *option : {"\n  --pov37 ", "\n  --help ", "\n  --version "})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    struct Case {
        Lines args;
        std::string out;
        std::string err;
        int status;
    };
    // --help wins over a --version before it and over an unknown word after it. Otherwise an
    // unknown word leaves the output empty, puts the message and the help on the error stream and
    // ends with status 2; "-pov37" with one dash is such a word.
    const std::vector<Case> cases = {
        {{"--help"}, usage, "", 0},
        {{"--version"}, "KORVEN 1.1\n", "", 0},
        {{"--pov37", "--version"}, "KORVEN 1.1\n", "", 0},
        {{"--version", "--help"}, usage, "", 0},
        {{"-pov37"}, "", "korven: unknown argument '-pov37'\n" + usage, 2},
        {{"--pov37", "SCENE000.POV"}, "", "korven: unknown argument 'SCENE000.POV'\n" + usage, 2},
        {{"--help", "more"}, usage, "", 0},
    };
    for (const auto &c : cases) {
        // An answer is ready but must not be read: none of these asks.
        const RunResult result = run_korven(c.args, "SCENE000.POV\n1\n2\nWalk\n");
        std::string what;
        for (const auto &arg : c.args)
            what += arg + " ";
        EXPECT_EQ(result.out, c.out) << what;
        EXPECT_EQ(result.err, c.err) << what;
        EXPECT_EQ(result.status, c.status) << what;
        EXPECT_TRUE(read_tree(dir_).empty()) << what;
    }
}

TEST(KorvenLeadingOptions, ExactWordsFromTheFirstArgument) {
    struct Case {
        Lines args;
        SceneSyntax syntax;
        bool help;
        bool version;
        int rest;
    };
    // rest is the index in argv of the first word that is not a leading option; argv[0] is the
    // program, so 1 means that none was read. In the fifth case three options are read and x
    // stands at index 4. When every word is an option, rest equals the argument count. Capitals or
    // an added blank make a word unknown.
    const std::vector<Case> cases = {
        {{}, SceneSyntax::pov2, false, false, 1},
        {{"--pov37"}, SceneSyntax::pov37, false, false, 2},
        {{"--pov37", "robot.3dw"}, SceneSyntax::pov37, false, false, 2},
        {{"robot.3dw", "--pov37"}, SceneSyntax::pov2, false, false, 1},
        {{"--help", "--pov37", "--version", "x", "--help"}, SceneSyntax::pov37, true, true, 4},
        {{"--POV37"}, SceneSyntax::pov2, false, false, 1},
        {{"--pov37 "}, SceneSyntax::pov2, false, false, 1},
        {{"-"}, SceneSyntax::pov2, false, false, 1},
    };
    for (const auto &c : cases) {
        std::vector<const char *> argv = {"prog"};
        // The pointers are borrowed from c.args, which outlives the call. No null pointer closes
        // the list, so the count passed below is its only bound.
        for (const auto &arg : c.args)
            argv.push_back(arg.c_str());
        const auto options =
            consoletext::leading_options(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(options.syntax, c.syntax) << c.args.size();
        EXPECT_EQ(options.help, c.help) << c.args.size();
        EXPECT_EQ(options.version, c.version) << c.args.size();
        EXPECT_EQ(options.rest, c.rest) << c.args.size();
    }
}

// ------------------------------------------------------------ render.sh

// Five frames, -2 to 2, of an animation without objects.
Files roll_inputs() {
    // SCENE0-2.POV is the scene of the first frame, -2 padded to three characters; SCENE000.POV is
    // the frame zero file. Neither marks an object, so the frames hold a light and no placement.
    Files files = {{"SCENE000.POV", crlf({"// nothing declared"})},
                   {"SCENE0-2.POV", crlf({"// nothing marked"})}};
    for (const char *frame : {"0-2", "0-1", "000", "001", "002"})
        files[std::string("SCENE") + frame + ".inc"] =
            crlf({"light_source { <1, 2, 3> color red 1 }"});
    return files;
}

// A stand-in povray: records the directory and its arguments, one call a
// line written at once (calls may run side by side), and fails for the
// argument named in STUB_FAIL. With STUB_PARTIES set, a call first waits
// until that many calls have begun (files in STUB_BARRIER); a call that
// waits 20 s in vain is marked "alone": the frames did not run at once.
const std::string stub_povray =
    "#!/bin/sh\n"
    "line=\"$PWD:\"\n"
    "for a in \"$@\"; do line=\"$line <$a>\"; done\n"
    "if [ -n \"$STUB_PARTIES\" ]; then\n"
    "  : > \"$STUB_BARRIER/$$\"\n"
    "  tries=0\n"
    "  while [ \"$(ls \"$STUB_BARRIER\" | wc -l)\" -lt \"$STUB_PARTIES\" ]; do\n"
    "    tries=$((tries + 1))\n"
    "    if [ $tries -ge 200 ]; then line=\"$line alone\"; break; fi\n"
    "    sleep 0.1\n"
    "  done\n"
    "fi\n"
    "printf '%s\\n' \"$line\" >> \"$STUB_LOG\"\n"
    "for a in \"$@\"; do [ \"$a\" = \"$STUB_FAIL\" ] && exit 1; done\n"
    "exit 0\n";

std::string call_of(const std::string &dir, const std::string &frame,
                    const std::string &options = "") {
    // The line the stub logs for one call: the folder, a colon and each argument in angle
    // brackets, so that a blank inside an argument can be told from a blank between two. options
    // has to begin with a blank, as in " <+W8>".
    return dir + ": <povray.def>" + options + " <+IRoll" + frame + ".POV> <+ORoll" + frame +
           ".png>\n";
}

TEST_F(KorvenFiles, RenderScriptCallsPovrayForTheFramesAsked) {
    fs::create_directory("work");
    fs::current_path("work");
    put_files(roll_inputs());
    ASSERT_EQ(run_korven({"--pov37"}, "SCENE000.POV\n-2\n2\nRoll\n").status, 0);
    fs::current_path(dir_);
    fs::create_directory("bin");
    write_file("bin/povray", stub_povray);
    fs::permissions("bin/povray", fs::perms::owner_all);
    fs::create_directory("empty");
    // Full paths, because the script changes folder: a relative log name would be looked up from
    // the wrong place.
    const std::string work = (dir_ / "work").string();
    const std::string log = (dir_ / "calls.log").string();

    struct Case {
        const char *what;
        Lines args;
        std::string fail; // the argument the stub fails on
        std::vector<const char *> frames;
        int status;
        std::string err;
        std::string options = ""; // what each call has between povray.def and +I
        int at_once = 0;          // -j: how many calls must run side by side (any order then)
    };
    const std::string usage_line =
        "usage: sh render.sh [-j N] [FIRST [LAST]] [-- POVRAY-OPTIONS...]\n";
    const auto none_selected = [](const std::string &first, const std::string &last) {
        return "render.sh: frames " + first + " to " + last +
               " select no frame of Roll (frames -2 to 2)\n";
    };
    const std::vector<const char *> all = {"0-2", "0-1", "000", "001", "002"};
    // Status 0 means that every call went well, 1 that a call failed and the others still ran, 2
    // that the arguments were refused or selected no frame. A single number runs from there to the
    // last frame, so 1 gives 001 and 002. Words behind "--" go to povray, even -5, but "--1" is
    // not that separator. "1;touch x" must be refused as text and not run.
    const std::vector<Case> cases = {
        {"every frame", {}, "", all, 0, ""},
        {"a range", {"-1", "1"}, "", {"0-1", "000", "001"}, 0, ""},
        {"the first frame only given", {"1"}, "", {"001", "002"}, 0, ""},
        {"one frame, leading zeros", {"000", "0"}, "", {"000"}, 0, ""},
        {"first above last", {"2", "-2"}, "", {}, 2, none_selected("2", "-2")},
        {"five above three", {"5", "3"}, "", {}, 2, none_selected("5", "3")},
        {"a range beyond the frames", {"7", "9"}, "", {}, 2, none_selected("7", "9")},
        {"a range below the frames", {"-9", "-3"}, "", {}, 2, none_selected("-9", "-3")},
        {"a failing frame does not stop the others", {}, "+IRoll000.POV", all, 1, ""},
        {"options for every call",
         {"--", "+W640", "+H480", "+A0.3"},
         "",
         all,
         0,
         "",
         " <+W640> <+H480> <+A0.3>"},
        {"a range and options", {"0", "1", "--", "+W64"}, "", {"000", "001"}, 0, "", " <+W64>"},
        {"an option that looks like a frame", {"--", "-5"}, "", all, 0, "", " <-5>"},
        {"an option with a blank stays one argument",
         {"--", "Declare=A B", "+Q1"},
         "",
         all,
         0,
         "",
         " <Declare=A B> <+Q1>"},
        {"frames at once", {"-j", "3"}, "", all, 0, "", "", 3},
        {"frames at once, a range and options",
         {"-1", "1", "-j", "2", "--", "+W8"},
         "",
         {"0-1", "000", "001"},
         0,
         "",
         " <+W8>",
         2},
        {"frames at once, one failing", {"-j", "5"}, "+IRoll001.POV", all, 1, "", "", 5},
        {"not a number", {"x"}, "", {}, 2, usage_line},
        {"a sign alone", {"-", "2"}, "", {}, 2, usage_line},
        {"two signs", {"--1"}, "", {}, 2, usage_line},
        {"an empty argument", {"", "2"}, "", {}, 2, usage_line},
        {"a plus sign", {"+1"}, "", {}, 2, usage_line},
        {"ten digits", {"1234567890"}, "", {}, 2, usage_line},
        {"three arguments", {"1", "2", "3"}, "", {}, 2, usage_line},
        {"a command in an argument", {"1;touch x"}, "", {}, 2, usage_line},
        {"-j without a count", {"-j"}, "", {}, 2, usage_line},
        {"-j 0", {"-j", "0"}, "", {}, 2, usage_line},
        {"-j not a number", {"-j", "x"}, "", {}, 2, usage_line},
        {"-j with a command", {"-j", "1;touch x"}, "", {}, 2, usage_line},
        {"an option before --", {"+W640"}, "", {}, 2, usage_line},
    };
    const fs::path barrier = dir_ / "barrier";
    for (const auto &c : cases) {
        fs::remove(log);
        // The log is made anew and empty, so that a case without calls does not read those of the
        // case before.
        write_file(log, "");
        // The stub counts the files in this folder to see how many calls have begun; files of an
        // earlier case would let it pass too soon.
        fs::remove_all(barrier);
        fs::create_directory(barrier);
        // bin goes in front, so the stub is found before a real povray; the rest of the path stays
        // for the tools the stub needs, such as ls and sleep.
        Lines env = {"PATH=" + (dir_ / "bin").string() + ":" + std::getenv("PATH"),
                     "STUB_LOG=" + log, "STUB_FAIL=" + c.fail};
        if (c.at_once) {
            // The stub leaves its file in the folder, so with "-j 3" the first three calls wait
            // for each other and the fourth and fifth pass at once. If the frames ran one by one,
            // the first would wait 200 times 0.1 s and log "alone", which no expected line has.
            env.push_back("STUB_PARTIES=" + std::to_string(c.at_once));
            env.push_back("STUB_BARRIER=" + barrier.string());
        }
        // Run from another directory: the script moves to its own.
        fs::current_path("empty");
        Lines args = {work + "/render.sh"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult result = run_here("sh", args, "", env);
        fs::current_path(dir_);
        std::vector<std::string> expected, logged;
        for (const char *frame : c.frames)
            expected.push_back(call_of(work, frame, c.options));
        std::istringstream lines(read_file(log));
        for (std::string line; std::getline(lines, line);)
            logged.push_back(line + "\n");
        // Calls side by side reach the log in any order, so both lists are sorted; elsewhere the
        // order of the frames is part of the check.
        if (c.at_once) {
            std::sort(expected.begin(), expected.end());
            std::sort(logged.begin(), logged.end());
        }
        EXPECT_EQ(logged, expected) << c.what;
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.err, c.err) << c.what;
        EXPECT_EQ(result.out, "") << c.what;
        // The name is relative to dir_, which is current again by now. A file here would mean that
        // the script wrote where it was started, or that a command in an argument was run.
        EXPECT_TRUE(fs::is_empty("empty")) << c.what;
    }

    // Without povray on the path the script says so and renders nothing.
    const RunResult missing =
        run_here("/bin/sh", {work + "/render.sh"}, "", {"PATH=" + (dir_ / "empty").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "render.sh: povray not found (Debian: apt-get install povray)\n");
}

// ------------------------------------------------------------ real renders

bool povray_installed() {
    return support::on_path("povray");
}

// The next header token of a PPM picture; "#" comments run to the line end.
std::string ppm_token(std::istream &in) {
    std::string token;
    // Blanks in front of a token are skipped because it is still empty. From "P6", "64 48" and
    // "255" on three lines the calls give P6, 64, 48 and 255, and the stream then stands at the
    // first pixel byte. At the end of the file the text gathered so far is returned, or none.
    for (int c = in.get(); c != EOF; c = in.get()) {
        if (c == '#') {
            while (c != EOF && c != '\n')
                c = in.get();
        } else if (std::isspace(c)) {
            if (!token.empty()) return token; // the one blank after it is consumed
        } else {
            token += static_cast<char>(c);
        }
    }
    return token;
}

// The pixels of a binary PPM picture (P6, maximum 255); empty when the
// file is not one.
std::string ppm_pixels(const std::string &name, int &width, int &height) {
    std::ifstream in(name, std::ios::binary);
    if (ppm_token(in) != "P6") return {};
    width = std::atoi(ppm_token(in).c_str());
    height = std::atoi(ppm_token(in).c_str());
    // atoi gives 0 for text that is not a number, which this test catches. The maximum must be
    // read before the pixels, which begin right behind it.
    if (width <= 0 || height <= 0 || ppm_token(in) != "255") return {};
    // Each factor is widened before the product, so large sizes do not overflow an int; 64 x 48
    // gives 9216 bytes. A file with fewer pixel bytes is refused by the read below.
    std::string pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, '\0');
    if (!in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()))) return {};
    return pixels;
}

// A box and a sphere, and a clone of the sphere, turning with OneSpin; the
// textures come from a small stand-in of the modeller's library.
Files render_inputs() {
    // The text obeys the rules of the copy: each placement on one line, nine camera lines with
    // right as the seventh, and ten lines after the spotlight marker. Both frames use the same
    // text; what changes is OneSpin, 0 in the first and 360 in the second.
    const Lines include = {"object { Block",
                           "  rotate <0, OneSpin, 0> translate <-1.5, 0, 0>",
                           "object { Ball",
                           "  translate <1.5, 0, 0>",
                           "object { Ball2",
                           "  scale 0.5 translate <0, 1.5, 0>",
                           "camera {",
                           "  location <0, 2, -8>",
                           "  up <0, 1, 0>",
                           "  sky <0, 1, 0>",
                           "  direction <0, 0, 1>",
                           "  angle 50",
                           "  right <1.3333, 0, 0>",
                           "  look_at <0, 0, 0>",
                           "}",
                           "light_source { <10, 20, -30> color red 1 green 1 blue 1 }",
                           "/* spotlight */",
                           "light_source { <0, 10, -5>",
                           "  color red 1 green 1 blue 1",
                           "  spotlight",
                           "  point_at <0, 0, 0>",
                           "  radius 12",
                           "  falloff 20",
                           "  tightness 10",
                           "  fade_distance 30",
                           "  fade_power 2",
                           "}"};
    // The frame scenes include 3dws.tex, then Mesh.tex, then SCENE000.POV, so Chrome and Gold
    // exist before they are used. SCENE000.POV must really declare Block and Ball, while Ball2 is
    // declared in each frame because of its clone marker in SCENE001.POV.
    return {
        {"3dws.tex", crlf({"#declare Chrome = texture { pigment { color rgb <0.8, 0.8, 0.85> } "
                           "finish { ambient 0.2 diffuse 0.7 } }",
                           "#declare Gold = texture { pigment { color rgb <0.9, 0.7, 0.2> } "
                           "finish { ambient 0.2 diffuse 0.7 } }"})},
        {"SCENE000.POV",
         crlf({"/* object Block */", "#declare Block = box { <-1, -1, -1>, <1, 1, 1>",
               "  texture { Chrome }", "}", "/* object Ball */",
               "#declare Ball = sphere { <0, 0, 0>, 1", "  texture { Gold }", "}"})},
        {"SCENE001.POV",
         crlf({"/* object Block */", "/* object Ball */", "/*C object Ball2 CLONEOF Ball */"})},
        {"SCENE001.inc", crlf(include)},
        {"SCENE002.inc", crlf(include)},
    };
}

// The environment of a real render: a home of its own and no POVINI, so no
// user configuration changes it.
Lines render_environment(const std::string &home) {
    return {"POVINI", "HOME=" + home};
}

bool has_text(const std::string &s, const char *what) {
    return s.find(what) != std::string::npos;
}

TEST_F(KorvenFiles, Pov37FramesRenderWithPovray) {
    if (!povray_installed()) GTEST_SKIP() << "povray is not installed";
    fs::create_directory("home");
    fs::create_directory("work");
    fs::current_path("work");
    put_files(render_inputs());
    ASSERT_EQ(run_korven({"--pov37"}, "SCENE000.POV\n1\n2\nSpin\n").status, 0);
    const Lines env = render_environment((dir_ / "home").string());

    // One frame at 64 x 48 as a PPM picture, with povray.def read first.
    const RunResult direct = run_here(
        "povray",
        {"povray.def", "+ISpin002.POV", "+OSpin002.ppm", "+FP", "+W64", "+H48", "-D", "-V"}, "",
        env);
    EXPECT_EQ(direct.status, 0) << direct.err;
    EXPECT_FALSE(has_text(direct.out + direct.err, "Parse Error")) << direct.err;
    // A scene with warnings can still end with status 0, so the text has to be searched.
    EXPECT_FALSE(has_text(direct.out + direct.err, "Parse Warning")) << direct.err;
    int width = 0, height = 0;
    // The options behind povray.def win over it: PPM in place of PNG, whose plain bytes can be
    // read without a library, and 64 x 48 in place of 160 x 100.
    const std::string pixels = ppm_pixels("Spin002.ppm", width, height);
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 48);
    ASSERT_EQ(pixels.size(), 64u * 48u * 3u);
    // The scene has no background: anything but black was drawn.
    EXPECT_NE(pixels.find_first_not_of('\0'), std::string::npos);
    // Both sides of the picture hold an object.
    const auto lit = [&](int x, int y) {
        // Rows run from the top, three bytes a pixel: x = 32, y = 1 starts at (64 + 32) * 3 = 288.
        const std::size_t at =
            (static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 3;
        return pixels[at] != 0 || pixels[at + 1] != 0 || pixels[at + 2] != 0;
    };
    int left = 0, right = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            // x stops at 31, so left counts columns 0 to 31 and right columns 32 to 63 in one
            // pass. Block stands at -1.5 and Ball at 1.5, one in each half; a lit pixel adds 1.
            left += lit(x, y);
            right += lit(x + 32, y);
        }
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20);

    // Every frame through render.sh, at the size povray.def sets.
    const RunResult script = run_here("sh", {"render.sh"}, "", env);
    EXPECT_EQ(script.status, 0) << script.err;
    EXPECT_FALSE(has_text(script.out + script.err, "Parse Error")) << script.err;
    for (const char *picture : {"Spin001.png", "Spin002.png"}) {
        const std::string png = read_file(picture);
        ASSERT_GT(png.size(), 24u) << picture;
        // Lengths are given with both texts because the second holds zero bytes, at which a plain
        // literal would end. Its 0xa0 and 0x64 are 160 and 100, the size in povray.def.
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << picture;
        // The IHDR chunk: width and height, big-endian.
        EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\xa0\0\0\0\x64", 8)) << picture;
    }
}

} // namespace
