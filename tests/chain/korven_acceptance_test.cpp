// Acceptance table for KORVEN: scripted runs of the built program in fresh
// directories over small hand-written scenes. Each row gives the answers on
// standard input (not a terminal, so no screen codes and no echo), and the
// exact console text, exit status and every file the directory holds
// afterwards, byte for byte. The expected rate lines were worked out by hand
// with single-precision rounding at every store.
#include "program_sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace program_sandbox;

struct Sandbox : ProgramSandbox {
    Sandbox() : ProgramSandbox("korven-accept", KORVEN_BIN, true) {}
};

// ---------------------------------------------------------------- texts

const std::string banner = "KORVEN 1.1\n\n";
const std::string q1 = "File Name of Frame Zero ? ";
const std::string q2 = "File NUMBER of First Frame ? ";
const std::string q3 = "File NUMBER of Last Frame ? ";
const std::string q4 = "Animation Name ? ";
const std::string questions = q1 + q2 + q3 + q4;
const std::string hit_key = "\nHit Any Key to continue or CTRL+BREAK to exit.\n";
const std::string invalid_start = "Invalid starting frame\n" + hit_key;
const std::string invalid_end = "Invalid ending frame\n";
std::string closing(const std::string &zero_caps) {
    return "The frame scenes and Anim.bat are written.\nProcess " + zero_caps +
           " with PELVAR / MERIVOX / Declare\n";
}
const std::string povray_def = "+d03 -v0 -p +x -a0.2 -q9 +ft -b10 -w160 -h100 -l\\pov1\r\n";

const Lines mesh_head = {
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
    "#declare Aspect = -1.3333",
    "",
};

// The rate lines 2 to 13 of every frame position, for runs of N = 1, 2, 3
// frame intervals (they depend on N and the position only).
const std::map<int, std::vector<Lines>> rates_by_n = {
    {1,
     {{"#declare OneSpin =  0 ", "#declare F_Rate =  0 ", "#declare B_Rate =  1 ",
       "#declare PulseRate =  0 ", "#declare DipRate =  1 ", "#declare DoubleDip = 0",
       "#declare QuadDip = 0", "#declare Phase2 =  0 ", "#declare Phase3 =  0 ",
       "#declare Phase4 =  0 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "},
      {"#declare OneSpin =  360 ", "#declare F_Rate = 1", "#declare B_Rate = 0",
       "#declare PulseRate = 0", "#declare DipRate = 1", "#declare DoubleDip = 0",
       "#declare QuadDip = 0", "#declare Phase2 =  1 ", "#declare Phase3 =  0 ",
       "#declare Phase4 =  0 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "}}},
    {2,
     {{"#declare OneSpin =  0 ", "#declare F_Rate =  0 ", "#declare B_Rate =  1 ",
       "#declare PulseRate =  0 ", "#declare DipRate =  1 ", "#declare DoubleDip = 0",
       "#declare QuadDip = 0", "#declare Phase2 =  0 ", "#declare Phase3 =  0 ",
       "#declare Phase4 =  0 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "},
      {"#declare OneSpin =  180 ", "#declare F_Rate =  .5 ", "#declare B_Rate =  .5 ",
       "#declare PulseRate =  1 ", "#declare DipRate =  9.992007E-16 ",
       "#declare DoubleDip = 8.742278E-08", "#declare QuadDip = 1.748456E-07",
       "#declare Phase2 =  .6666667 ", "#declare Phase3 =  1 ", "#declare Phase4 =  0 ",
       "#declare Phase5 =  0 ", "#declare Phase10 =  0 "},
      {"#declare OneSpin =  360 ", "#declare F_Rate = 1", "#declare B_Rate = 0",
       "#declare PulseRate = 0", "#declare DipRate = 1", "#declare DoubleDip = 0",
       "#declare QuadDip = 0", "#declare Phase2 =  0 ", "#declare Phase3 =  0 ",
       "#declare Phase4 =  0 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "}}},
    {3,
     {{"#declare OneSpin =  0 ", "#declare F_Rate =  0 ", "#declare B_Rate =  1 ",
       "#declare PulseRate =  0 ", "#declare DipRate =  1 ", "#declare DoubleDip = 0",
       "#declare QuadDip = 0", "#declare Phase2 =  0 ", "#declare Phase3 =  0 ",
       "#declare Phase4 =  0 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "},
      {"#declare OneSpin =  120 ", "#declare F_Rate =  .3333333 ", "#declare B_Rate =  .6666666 ",
       "#declare PulseRate =  .8660254 ", "#declare DipRate =  .1339746 ",
       "#declare DoubleDip = .8660254", "#declare QuadDip = .8660254", "#declare Phase2 =  .5 ",
       "#declare Phase3 =  .75 ", "#declare Phase4 =  1 ", "#declare Phase5 =  0 ",
       "#declare Phase10 =  0 "},
      {"#declare OneSpin =  240 ", "#declare F_Rate =  .6666667 ", "#declare B_Rate =  .3333333 ",
       "#declare PulseRate =  .8660254 ", "#declare DipRate =  .1339746 ",
       "#declare DoubleDip = .8660254", "#declare QuadDip = .8660253", "#declare Phase2 =  1 ",
       "#declare Phase3 =  0 ", "#declare Phase4 =  0 ", "#declare Phase5 =  0 ",
       "#declare Phase10 =  0 "},
      {"#declare OneSpin =  360 ", "#declare F_Rate = 1", "#declare B_Rate = 0",
       "#declare PulseRate = 0", "#declare DipRate = 1", "#declare DoubleDip = 0",
       "#declare QuadDip = 0", "#declare Phase2 =  0 ", "#declare Phase3 =  .75 ",
       "#declare Phase4 =  1 ", "#declare Phase5 =  0 ", "#declare Phase10 =  0 "}}},
};

// Frame text of the frame numbers the table uses, written out by hand.
std::string frame_text(int frame) {
    static const std::map<int, std::string> texts = {
        {-5, "0-5"}, {-4, "0-4"},  {-3, "0-3"},  {0, "000"},   {1, "001"},    {2, "002"},
        {3, "003"},  {4, "004"},   {5, "005"},   {7, "007"},   {8, "008"},    {42, "042"},
        {43, "043"}, {123, "123"}, {124, "124"}, {999, "999"}, {1000, "1000"}};
    return texts.at(frame);
}

// "#declare Frame = " with the integer item: sign position, digits, blank.
std::string frame_line(int frame) {
    static const std::map<int, std::string> items = {
        {-5, "-5 "},    {-4, "-4 "},    {-3, "-3 "},    {0, " 0 "},      {1, " 1 "},   {2, " 2 "},
        {3, " 3 "},     {4, " 4 "},     {7, " 7 "},     {8, " 8 "},      {42, " 42 "}, {43, " 43 "},
        {123, " 123 "}, {124, " 124 "}, {999, " 999 "}, {1000, " 1000 "}};
    return "#declare Frame = " + items.at(frame);
}

// The frame header: the thirteen rate lines, an empty line, three includes,
// an empty line.
Lines header(int first, int last, int frame, const std::string &zero_typed) {
    Lines l = {frame_line(frame)};
    const Lines &rest = rates_by_n.at(last - first).at(frame - first);
    l.insert(l.end(), rest.begin(), rest.end());
    return l + Lines{"", "#include \"3dws.tex\"", "#include \"Mesh.tex\"",
                     "#include \"" + zero_typed + "\"", ""};
}

std::string batch(const std::string &anim, int first, int last) {
    std::string s;
    for (int f = first; f <= last; ++f)
        s +=
            "CALL POVRAY -i" + anim + frame_text(f) + ".pov -o" + anim + frame_text(f) + ".tga\r\n";
    return s;
}

// ---------------------------------------------------------------- cases

struct Case {
    std::string name;
    Files inputs;
    std::string answers;
    std::string console;
    int status = 0;
    Files outputs;                 // written or replaced; inputs not named here stay as they are
    std::vector<std::string> gone; // inputs that the run deletes
};

std::ostream &operator<<(std::ostream &os, const Case &c) {
    return os << c.name;
}

// Scene with five objects over frames 1 to 4: a plain object placed twice,
// a clone, an object the include never names, a name longer than nine
// characters and a name with a blank in front; a camera, a light with and one
// without "red", a spotlight and a commented placement line.
Files cart_inputs() {
    Files f;
    f["SCENE001.POV"] = crlf({"// scene of frame 1", "/* object Body */", "object { Body_mesh }",
                              "/*C object Wheel2 CLONEOF Wheel1 */", "/* object Lid */",
                              "/* object VeryLongName */", "/* object  Knob */"});
    for (int k = 1; k <= 4; ++k) {
        std::string n = std::to_string(k);
        f["SCENE00" + n + ".inc"] = crlf({
            "// frame " + n,
            "object { Body",
            " translate <0 " + n + " 0>",
            "object { Wheel2",
            " rotate <0 0 45>",
            "object { Body     /* note */",
            " scale 9",
            "object { VeryLongName",
            " scale 7",
            "object {  Knob",
            " translate <" + n + " 0 0>",
            "object { Body",
            " scale 2",
            "camera {",
            " location <0 0 -10>",
            " up <0 1 0>",
            " right <1.33 0 0>",
            " sky <0 1 0> // camera sky",
            " direction <0 0 1>",
            " angle 45",
            " look_at <0 0 0>",
            "}",
            "light_source { <10 10 -10> color red 1 green 1 blue 1 }",
            "light_source { <0 10 0> color White }",
            "/* spotlight Spot1 */",
            "light_source { <0 20 0> color red 1 green 1 blue 1",
            " spotlight",
            " point_at <0 0 0>",
            " radius 10",
            " falloff 20",
            " tightness 10",
            "}",
            "// spot line 8",
            "// spot line 9",
            "// spot line 10",
            "// end",
        });
    }
    // LF line ends and a last line without a line end.
    f["SCENE000.POV"] = "// frame zero\n/* object Body */\ntexture { Chrome }\n"
                        "/*C object Wheel2 CLONEOF Wheel1 */\ntexture {Gold}\n"
                        "/* object Lid */ texture { Red }\ntexture {  Blue_Glass  }\n"
                        "/* object VeryLongName */\ntexture { Green }\n"
                        "/* object  Knob */\ntexture { Pink }";
    return f;
}

std::string cart_frame(int k, const std::string &zero_typed) {
    std::string n = std::to_string(k);
    return crlf(header(1, 4, k, zero_typed) +
                Lines{"composite { ",
                      "Body",
                      " translate <0 " + n + " 0>",
                      " scale 2",
                      "}",
                      "",
                      "#declare Wheel2 = composite { Wheel1 }",
                      "",
                      "composite { ",
                      "Wheel2",
                      " rotate <0 0 45>",
                      "}",
                      "",
                      "composite { ",
                      "Lid",
                      "}",
                      "",
                      "composite { ",
                      "VeryLongName",
                      "}",
                      "",
                      "composite { ",
                      " Knob",
                      " translate <" + n + " 0 0>",
                      "}",
                      "",
                      "camera {",
                      " location <0 0 -10>",
                      " up <0 1 0>",
                      " right <1.33 0 0>",
                      " sky <0 1 0> // camera sky",
                      " direction <0 0 1>",
                      "        right <Aspect 0 0>",
                      " look_at <0 0 0>",
                      "}",
                      "",
                      "object {",
                      "light_source { <10 10 -10> color red 1 green 1 blue 1 }",
                      "}",
                      "",
                      "light_source { <0 20 0> color red 1 green 1 blue 1",
                      " spotlight",
                      " point_at <0 0 0>",
                      " radius 10",
                      " falloff 20",
                      " tightness 10",
                      "}",
                      "// spot line 8",
                      "// spot line 9",
                      "// spot line 10",
                      ""});
}

const std::string cart_mesh =
    crlf(mesh_head +
         Lines{"#declare Body_C1 = texture { Chrome }", "#declare _C1 = texture { Gol }",
               "#declare Lid_C1 = texture { Blue_Glass }",
               "#declare VeryLongName_C1 = texture { Green }", "#declare _C1 = texture { Pink }"});

Case cart_case(const std::string &name, const std::string &zero_typed, const std::string &zero_caps,
               const std::string &anim_typed, const std::string &anim) {
    Case c;
    c.name = name;
    c.inputs = cart_inputs();
    c.answers = zero_typed + "\n1\n4\n" + anim_typed + "\n";
    c.console = banner + questions + closing(zero_caps);
    for (int k = 1; k <= 4; ++k)
        c.outputs[anim + frame_text(k) + ".POV"] = cart_frame(k, zero_typed);
    c.outputs["Anim.bat"] = batch(anim, 1, 4);
    c.outputs["povray.def"] = povray_def;
    c.outputs["Mesh.tex"] = cart_mesh;
    return c;
}

// One object over frames 0 and 1: the scanned scene is the frame-zero scene.
Files zero_inputs() {
    return {
        {"SCENE000.POV", crlf({"/* object Body */", "texture { Chrome }", "texture { Extra }"})},
        {"SCENE000.inc", crlf({"object { Body", " translate <0 0 0>"})},
        {"SCENE001.inc", crlf({"object { Body", " translate <0 1 0>"})}};
}

Files zero_outputs() {
    Files f;
    for (int k = 0; k <= 1; ++k)
        f["Zero" + frame_text(k) + ".POV"] = crlf(
            header(0, 1, k, "SCENE000.POV") +
            Lines{"composite { ", "Body", " translate <0 " + std::to_string(k) + " 0>", "}", ""});
    f["Anim.bat"] = batch("Zero", 0, 1);
    f["povray.def"] = povray_def;
    f["Mesh.tex"] = crlf(mesh_head + Lines{"#declare Body_C1 = texture { Chrome }"});
    return f;
}

const std::string zero_answers = "SCENE000.POV\n0\n1\nZero\n";

// A run over two frames without objects, empty include files and a
// frame-zero scene without markers: the frame scenes are headers only.
Case bare_case(const std::string &name, const std::string &zero, const std::string &base, int first,
               const std::string &anim) {
    Case c;
    c.name = name;
    int last = first + 1;
    c.inputs[zero] = crlf({"texture { T }"});
    c.inputs[base + frame_text(first) + ".POV"] = crlf({"// nothing to scan"});
    for (int f = first; f <= last; ++f) {
        c.inputs[base + frame_text(f) + ".inc"] = "";
        c.outputs[anim + frame_text(f) + ".POV"] = crlf(header(first, last, f, zero));
    }
    c.answers =
        zero + "\n" + std::to_string(first) + "\n" + std::to_string(last) + "\n" + anim + "\n";
    std::string caps = zero;
    for (auto &ch : caps)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    c.console = banner + questions + closing(caps);
    c.outputs["Anim.bat"] = batch(anim, first, last);
    c.outputs["povray.def"] = povray_def;
    c.outputs["Mesh.tex"] = crlf(mesh_head);
    return c;
}

// Frames 1 and 2 without objects, for the failures of the wrap-up.
Case wrapup_failure(const std::string &name, const Files &zero_file, const Files &left) {
    Case c = bare_case(name, "SCENE000.POV", "SCENE", 1, "Walk");
    c.inputs.erase("SCENE000.POV");
    for (const auto &[n, t] : zero_file)
        c.inputs[n] = t;
    c.answers += "\n";
    c.console = banner + questions + invalid_end;
    c.status = 1;
    c.outputs.erase("Mesh.tex");
    c.outputs["@Temp.lst"] = "\r\n\r\n";
    for (const auto &[n, t] : left)
        c.outputs[n] = t;
    return c;
}

// A first-frame scene scanned, then no include file for frame 1: the run
// stops with @Temp.lst on disk, which shows what the scan wrote.
Case scan_case(const std::string &name, const Lines &scene, const std::string &temp_lst) {
    Case c;
    c.name = name;
    c.inputs["SCENE001.POV"] = crlf(scene);
    c.answers = "SCENE000.POV\n1\n2\nWalk\n\n";
    c.console = banner + questions + invalid_end;
    c.status = 1;
    c.outputs["@Temp.lst"] = temp_lst;
    c.outputs["Anim.bat"] = "";
    c.outputs["povray.def"] = povray_def;
    return c;
}

// A refusal before any file is created, then the end of input at the first
// question of the new attempt.
Case refused_case(const std::string &name, const Files &inputs, const std::string &answers,
                  const std::string &screen) {
    Case c;
    c.name = name;
    c.inputs = inputs;
    c.answers = answers + "\n";
    c.console = banner + questions + screen + banner + q1 + "\n";
    c.status = 1;
    return c;
}

std::string animation_invalid(const std::string &caps) {
    return "Animation name " + caps + " is not a valid file name.\n" + hit_key;
}
std::string animation_overwrites(const std::string &caps) {
    return "Animation name " + caps + " would overwrite the scene files.\n" + hit_key;
}

std::vector<Case> all_cases() {
    std::vector<Case> cases;

    // ---- complete runs
    cases.push_back(
        cart_case("FiveObjectsOverFourFrames", "SCENE000.POV", "SCENE000.POV", "Walk", "Walk"));
    cases.push_back(cart_case("LowerCaseNamesOpenTheScenesIgnoringCase", "scene000.pov",
                              "SCENE000.POV", " walk ", "walk"));
    cases.push_back(cart_case("AnimationNameCutToFiveCharacters", "SCENE000.POV", "SCENE000.POV",
                              "Bouncing", "Bounc"));
    cases.push_back(cart_case("AnimationNameCutBeforeItsInnerBlank", "SCENE000.POV", "SCENE000.POV",
                              "ab   cd", "ab"));
    {
        Case c = cart_case("EarlierOutputsAreReplacedAndWorkFilesDeleted", "SCENE000.POV",
                           "SCENE000.POV", "Walk", "Walk");
        for (const char *n : {"Walk001.POV", "Anim.bat", "povray.def", "Mesh.tex"})
            c.inputs[n] = "stale text of an earlier run\r\n";
        for (const char *n : {"@Temp.lst", "@Obj.lst", "@Tex.lst"}) {
            c.inputs[n] = "stale\r\n";
            c.gone.push_back(n);
        }
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "FirstFrameZeroScansTheFrameZeroScene";
        c.inputs = zero_inputs();
        c.answers = zero_answers;
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        cases.push_back(c);
    }
    {
        // No objects: one pass per frame, the camera and light blocks only;
        // negative frame numbers give the texts 0-5, 0-4, 0-3.
        Case c;
        c.name = "NegativeFramesWithoutObjects";
        c.inputs["SCENE000.POV"] = crlf({"texture { Chrome }"});
        c.inputs["SCENE0-5.POV"] = crlf({"// no markers"});
        for (int f = -5; f <= -3; ++f) {
            std::string t = frame_text(f);
            Lines camera = {"camera {",         " location <0 0 " + t + ">", " up <0 1 0>",
                            " right <1 0 0>",   " direction <0 0 1>",        " sky <0 1 0>",
                            " right <4/3 0 0>", " look_at <0 0 0>",          "}"};
            c.inputs["SCENE" + t + ".inc"] =
                crlf(Lines{"object { Body", " translate <1 1 1>"} + camera +
                     Lines{"light_source { <1 2 3> color red 1 }"});
            camera[6] = "        right <Aspect 0 0>";
            c.outputs["Neg" + t + ".POV"] =
                crlf(header(-5, -3, f, "SCENE000.POV") + camera +
                     Lines{"", "object {", "light_source { <1 2 3> color red 1 }", "}", ""});
        }
        c.answers = "SCENE000.POV\n-5\n-3\nNeg\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs["Anim.bat"] = batch("Neg", -5, -3);
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head);
        cases.push_back(c);
    }
    {
        // A clone over frames 999 and 1000: the four-digit frame text is used
        // unchanged; blanks around the parent name are stripped.
        Case c;
        c.name = "CloneOverFramesWithFourDigitText";
        c.inputs["SCENE999.POV"] = crlf({"/*C object Wheel2 CLONEOF  Wheel1  */"});
        c.inputs["SCENE000.POV"] =
            crlf({"/*C object Wheel2 CLONEOF Wheel1 */", "texture { Gold }"});
        for (int f = 999; f <= 1000; ++f) {
            std::string n = std::to_string(f);
            c.inputs["SCENE" + n + ".inc"] = crlf({"object { Wheel2", " rotate <0 0 " + n + ">"});
            c.outputs["Big" + n + ".POV"] =
                crlf(header(999, 1000, f, "SCENE000.POV") +
                     Lines{"#declare Wheel2 = composite { Wheel1 }", "", "composite { ", "Wheel2",
                           " rotate <0 0 " + n + ">", "}", ""});
        }
        c.answers = "SCENE000.POV\n999\n1000\nBig\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs["Anim.bat"] = batch("Big", 999, 1000);
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare _C1 = texture { Gold }"});
        cases.push_back(c);
    }
    cases.push_back(bare_case("FrameSevenIsWrittenAs007", "SCENE000.POV", "SCENE", 7, "Seven"));
    cases.push_back(bare_case("FrameFortyTwoIsWrittenAs042", "SCENE000.POV", "SCENE", 42, "Ft"));
    cases.push_back(bare_case("FrameTextOf123IsUnchanged", "SCENE000.POV", "SCENE", 123, "Odd"));
    cases.push_back(bare_case("DotAtPositionFourGivesAnEmptyBaseName", "abc.POV", "", 1, "E"));
    {
        Case c = bare_case("UnreadableNumbersAreAskedAgain", "SCENE000.POV", "SCENE", 1, "Walk");
        c.answers = "SCENE000.POV\nabc\n1.5\n40000\n-32769\n+1\n 2 \nWalk\n";
        const std::string redo = "Redo from start\n";
        c.console = banner + q1 + q2 + redo + q2 + redo + q2 + redo + q2 + redo + q2 + q3 + q4 +
                    closing("SCENE000.POV");
        cases.push_back(c);
    }
    {
        Case c = bare_case("UnreadableLastFrameIsAskedAgain", "SCENE000.POV", "SCENE", 1, "Walk");
        c.answers = "SCENE000.POV\n1\nx\n\t2\t\nWalk\n";
        c.console = banner + q1 + q2 + q3 + "Redo from start\n" + q3 + q4 + closing("SCENE000.POV");
        cases.push_back(c);
    }
    {
        // Scenes in a folder: the derived names keep the folder, the frame
        // scenes land in the current directory.
        Case c;
        c.name = "ScenesInAFolderAreReadThere";
        for (const auto &[n, t] : zero_inputs())
            c.inputs["sub/" + n] = t;
        c.answers = "sub/SCENE000.POV\n0\n1\nZero\n";
        c.console = banner + questions + closing("SUB/SCENE000.POV");
        for (int k = 0; k <= 1; ++k)
            c.outputs["Zero" + frame_text(k) + ".POV"] =
                crlf(header(0, 1, k, "sub/SCENE000.POV") +
                     Lines{"composite { ", "Body", " translate <0 " + std::to_string(k) + " 0>",
                           "}", ""});
        c.outputs["Anim.bat"] = batch("Zero", 0, 1);
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare Body_C1 = texture { Chrome }"});
        cases.push_back(c);
    }
    {
        // The line after a matching line is taken whatever it holds, and is
        // not tested itself; a later matching line takes its own next line.
        Case c;
        c.name = "PlacementLineIsNotTestedItself";
        c.inputs = zero_inputs();
        c.inputs["SCENE000.inc"] =
            crlf({"object { Body", "object { Body", " not copied", "xxxxxxxxxBody", " taken"});
        c.answers = zero_answers;
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        c.outputs["Zero000.POV"] =
            crlf(header(0, 1, 0, "SCENE000.POV") +
                 Lines{"composite { ", "Body", "object { Body", " taken", "}", ""});
        cases.push_back(c);
    }
    {
        // Stripping removes blanks only: a TAB in columns 10 to 18 stays and
        // the line does not match.
        Case c;
        c.name = "TabInThePlacementColumnsDoesNotMatch";
        c.inputs = zero_inputs();
        c.inputs["SCENE000.inc"] =
            crlf({"object { \tBody", " not copied", "object { Body ", " taken"});
        c.answers = zero_answers;
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        c.outputs["Zero000.POV"] = crlf(header(0, 1, 0, "SCENE000.POV") +
                                        Lines{"composite { ", "Body", " taken", "}", ""});
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "AnswersWithCarriageReturnLineEnds";
        c.inputs = zero_inputs();
        c.answers = "SCENE000.POV\r\n0\r\n1\r\nZero\r\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        cases.push_back(c);
    }
    {
        // The extension is the three characters after the dot.
        Case c = bare_case("ExtensionIsCutToThreeCharacters", "SCENE000.POVX", "SCENE", 1, "Walk");
        cases.push_back(c);
    }
    {
        // Two blanks after "/*C object" give an empty clone name.
        Case c;
        c.name = "CloneWithEmptyName";
        c.inputs["SCENE001.POV"] = crlf({"/*C object  W2 CLONEOF P */"});
        c.inputs["SCENE000.POV"] = crlf({"// frame zero"});
        for (int k = 1; k <= 2; ++k)
            c.inputs["SCENE00" + std::to_string(k) + ".inc"] =
                crlf({"object { W2 placement", " rotate <0 0 45>"});
        for (int k = 1; k <= 2; ++k)
            c.outputs["Walk00" + std::to_string(k) + ".POV"] =
                crlf(header(1, 2, k, "SCENE000.POV") +
                     Lines{"#declare  = composite { P }", "", "composite { ", "", "}", ""});
        c.answers = "SCENE000.POV\n1\n2\nWalk\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs["Anim.bat"] = batch("Walk", 1, 2);
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head);
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "EmptyNumberAnswerReadsAsZero";
        c.inputs = zero_inputs();
        c.answers = "SCENE000.POV\n\n1\nZero\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "LastFrameTwoBelowFirstWritesNoFrames";
        c.inputs["SCENE005.POV"] = crlf({"/* object Body */"});
        c.inputs["SCENE000.POV"] = crlf({"/* object Body */", "texture { Chrome }"});
        c.answers = "SCENE000.POV\n5\n3\nWalk\n";
        c.console = banner + questions + closing("SCENE000.POV");
        c.outputs["Anim.bat"] = "";
        c.outputs["povray.def"] = povray_def;
        c.outputs["Mesh.tex"] = crlf(mesh_head + Lines{"#declare Body_C1 = texture { Chrome }"});
        cases.push_back(c);
    }

    // ---- the object scan, seen through @Temp.lst when frame 1 has no include
    cases.push_back(scan_case("ScanWritesPlainAndCloneLinesThenTwoEmptyLines",
                              {"/* object Body */", "/*C object Wheel2 CLONEOF Wheel1 */"},
                              "Body\r\nWheel2!Wheel1\r\n\r\n\r\n"));
    cases.push_back(scan_case("ScanWithoutMarkersWritesTwoEmptyLines", {"// none", "object { X }"},
                              "\r\n\r\n"));
    cases.push_back(scan_case("ScanCutsNamesAtFixedPositions",
                              {"/* object  */", "  /* object Body */", "/* object  Knob */",
                               "/*C object W3 CLONEOF  P  */"},
                              "\r\nt Body\r\n Knob\r\nW3!P\r\n\r\n\r\n"));

    // ---- the file-name guard
    cases.push_back(refused_case("NameWithoutDotFailsTheFileNameGuard", {}, "scn\n1\n2\nWalk\n",
                                 "The File SCN does not exist or is corrupt.\n" + hit_key));
    {
        Case c;
        c.name = "DotInPositionThreeFailsAndTheNewAttemptSucceeds";
        c.inputs = zero_inputs();
        c.answers = "ab.POV\n0\n1\nZero\n\n" + zero_answers;
        c.console = banner + questions + "The File AB.POV does not exist or is corrupt.\n" +
                    hit_key + banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        cases.push_back(c);
    }
    cases.push_back(refused_case("FileNameGuardComesBeforeTheAnimationName", {}, "scn\n1\n2\na b\n",
                                 "The File SCN does not exist or is corrupt.\n" + hit_key));

    // ---- the starting-frame guard
    {
        Case c;
        c.name = "MissingFirstFrameSceneFailsAndTheNewAttemptSucceeds";
        c.inputs = zero_inputs();
        c.answers = "SCENE000.POV\n5\n6\nWalk\n\n" + zero_answers;
        c.console =
            banner + questions + invalid_start + banner + questions + closing("SCENE000.POV");
        c.outputs = zero_outputs();
        cases.push_back(c);
    }
    {
        Case c = refused_case("MissingFirstFrameSceneLeavesAnEmptyObjectList", {},
                              "SCENE000.POV\n5\n6\nWalk\n", invalid_start);
        c.outputs["@Temp.lst"] = "";
        cases.push_back(c);
    }
    {
        Case c = refused_case("PlainMarkerWithoutCommentEndFailsTheScan",
                              {{"SCENE001.POV", crlf({"/* object A */", "/* object Body"})}},
                              "SCENE000.POV\n1\n2\nWalk\n", invalid_start);
        c.outputs["@Temp.lst"] = "A\r\n";
        cases.push_back(c);
    }
    {
        Case c = refused_case("CloneMarkerWithoutBlankAfterItsNameFailsTheScan",
                              {{"SCENE001.POV", crlf({"/*C object Wheel2*/"})}},
                              "SCENE000.POV\n1\n2\nWalk\n", invalid_start);
        c.outputs["@Temp.lst"] = "";
        cases.push_back(c);
    }

    // ---- frame ranges refused where N is computed
    for (const auto &[name, first, last] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"LastFrameEqualToFirstIsAnInvalidEndingFrame", "3", "3"},
             {"LastFrameOneBelowFirstIsAnInvalidEndingFrame", "3", "2"},
             {"IntervalAbove32767IsAnInvalidEndingFrame", "-32768", "32767"},
             {"IntervalBelowMinus32768IsAnInvalidEndingFrame", "32767", "-32768"}}) {
        Case c;
        c.name = name;
        c.inputs = zero_inputs();
        c.answers = "SCENE000.POV\n" + first + "\n" + last + "\nWalk\n\n";
        c.console = banner + questions + invalid_end;
        c.status = 1;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "FrameRangeIsCheckedBeforeTheFileName";
        c.answers = "scn\n3\n3\nWalk\n\n";
        c.console = banner + questions + invalid_end;
        c.status = 1;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "EndOfInputAtTheKeyWaitOfTheEndingFrameGuard";
        c.answers = "SCENE000.POV\n3\n3\nWalk\n";
        c.console = banner + questions + invalid_end + "\n";
        c.status = 1;
        cases.push_back(c);
    }

    // ---- animation names refused before any file is created
    const Files cart = cart_inputs();
    for (const auto &[name, typed, caps] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"AnimationNameWithInnerBlank", "a b", "A B"},
             {"AnimationNameWithBlankInsideItsFirstFive", "ab cdef", "AB CD"},
             {"AnimationNameWithSemicolon", "ab;c", "AB;C"},
             {"AnimationNameWithStar", "x*", "X*"},
             {"AnimationNameWithTab", "a\tb", "A\tB"},
             {"EmptyAnimationName", "", ""},
             {"AnimationNameOfBlanksOnly", "   ", ""}}) {
        cases.push_back(refused_case(name + "IsRefused", cart,
                                     "SCENE000.POV\n1\n4\n" + typed + "\n",
                                     animation_invalid(caps)));
    }
    cases.push_back(refused_case("AnimationNameOfTheModellerScenesIsRefused", cart,
                                 "SCENE000.POV\n1\n4\nSCENE\n", animation_overwrites("SCENE")));
    cases.push_back(refused_case("AnimationNameOfTheModellerScenesInOtherCaseIsRefused", cart,
                                 "SCENE000.POV\n1\n4\nscene\n", animation_overwrites("SCENE")));
    cases.push_back(refused_case("AnimationNameOverwritingTheModellerSceneThroughAPathIsRefused",
                                 cart, "./SCENE000.POV\n1\n4\nSCENE\n",
                                 animation_overwrites("SCENE")));
    cases.push_back(refused_case("AnimationNameOverwritingOnlyTheFrameZeroSceneIsRefused",
                                 {{"W1000.POV", crlf({"// frame zero"})}},
                                 "W1000.POV\n999\n1000\nW\n", animation_overwrites("W")));
    cases.push_back(refused_case("NameRuleIsCheckedBeforeTheOverwriteRule", cart,
                                 "SCENE000.POV\n1\n4\nSC;\n", animation_invalid("SC;")));

    // ---- the ending-frame guard during the frame loop
    {
        Case c;
        c.name = "IncludeMissingForFrameThreeKeepsTheFirstTwoFrames";
        c.inputs["SCENE001.POV"] = crlf({"/* object Body */"});
        c.inputs["SCENE000.POV"] = crlf({"/* object Body */", "texture { Chrome }"});
        for (int k = 1; k <= 2; ++k) {
            std::string n = std::to_string(k);
            c.inputs["SCENE00" + n + ".inc"] =
                crlf({"object { Body", " translate <" + n + " 0 0>"});
            c.outputs["Walk00" + n + ".POV"] =
                crlf(header(1, 3, k, "SCENE000.POV") +
                     Lines{"composite { ", "Body", " translate <" + n + " 0 0>", "}", ""});
        }
        c.answers = "SCENE000.POV\n1\n3\nWalk\n\n";
        c.console = banner + questions + invalid_end;
        c.status = 1;
        c.outputs["Anim.bat"] = batch("Walk", 1, 2);
        c.outputs["povray.def"] = povray_def;
        c.outputs["@Temp.lst"] = "Body\r\n\r\n\r\n";
        cases.push_back(c);
    }
    {
        Case c =
            bare_case("CameraWithOnlySevenLinesAfterItFails", "SCENE000.POV", "SCENE", 1, "Walk");
        c.inputs["SCENE001.inc"] =
            crlf({"camera {", " c2", " c3", " c4", " c5", " c6", " c7", " c8"});
        c.outputs["Walk001.POV"] = crlf(header(1, 2, 1, "SCENE000.POV") +
                                        Lines{"camera {", " c2", " c3", " c4", " c5", " c6",
                                              "        right <Aspect 0 0>", " c8"});
        c.outputs.erase("Walk002.POV");
        c.outputs.erase("Mesh.tex");
        c.outputs["Anim.bat"] = batch("Walk", 1, 1);
        c.outputs["@Temp.lst"] = "\r\n\r\n";
        c.answers += "\n";
        c.console = banner + questions + invalid_end;
        c.status = 1;
        cases.push_back(c);
    }
    {
        Case c =
            bare_case("SpotlightWithOnlyNineLinesAfterItFails", "SCENE000.POV", "SCENE", 1, "Walk");
        Lines spot = {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"};
        c.inputs["SCENE001.inc"] = crlf(Lines{"/* spotlight S */"} + spot);
        c.outputs["Walk001.POV"] = crlf(header(1, 2, 1, "SCENE000.POV") + spot);
        c.outputs.erase("Walk002.POV");
        c.outputs.erase("Mesh.tex");
        c.outputs["Anim.bat"] = batch("Walk", 1, 1);
        c.outputs["@Temp.lst"] = "\r\n\r\n";
        c.answers += "\n";
        c.console = banner + questions + invalid_end;
        c.status = 1;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "PlacementMatchOnTheLastLineFails";
        c.inputs["SCENE001.POV"] = crlf({"/* object Body */"});
        c.inputs["SCENE001.inc"] = crlf({"// placement", "object { Body"});
        c.inputs["SCENE002.inc"] = "";
        c.answers = "SCENE000.POV\n1\n2\nWalk\n\n";
        c.console = banner + questions + invalid_end;
        c.status = 1;
        c.outputs["Walk001.POV"] =
            crlf(header(1, 2, 1, "SCENE000.POV") + Lines{"composite { ", "Body"});
        c.outputs["Anim.bat"] = batch("Walk", 1, 1);
        c.outputs["povray.def"] = povray_def;
        c.outputs["@Temp.lst"] = "Body\r\n\r\n\r\n";
        cases.push_back(c);
    }

    // ---- the ending-frame guard in the wrap-up
    cases.push_back(wrapup_failure(
        "TextureOverSeveralLinesFailsTheMeshTexture",
        {{"SCENE000.POV", crlf({"/* object Body */", "texture {", " Chrome", "}"})}},
        {{"@Obj.lst", "Body\r\n"}, {"@Tex.lst", ""}, {"Mesh.tex", crlf(mesh_head)}}));
    cases.push_back(
        wrapup_failure("CommentEndWithoutBlankAfterPositionElevenFails",
                       {{"SCENE000.POV", crlf({"/*Body*/", "texture { T }"})}},
                       {{"@Obj.lst", ""}, {"@Tex.lst", ""}, {"Mesh.tex", crlf(mesh_head)}}));
    cases.push_back(wrapup_failure(
        "MoreObjectNamesThanTexturesFails",
        {{"SCENE000.POV", crlf({"/* object A */", "texture { T1 }", "/* object B */"})}},
        {{"@Obj.lst", "A\r\nB\r\n"},
         {"@Tex.lst", "T1\r\n"},
         {"Mesh.tex", crlf(mesh_head + Lines{"#declare A_C1 = texture { T1 }"})}}));
    cases.push_back(wrapup_failure("MissingFrameZeroSceneFailsTheWrapUp", {}, {}));

    // ---- end of input at each question
    for (const auto &[name, answers, console] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"EndOfInputAtTheFrameZeroQuestion", "", q1},
             {"EndOfInputAtTheFirstFrameQuestion", "SCENE000.POV\n", q1 + q2},
             {"EndOfInputAtTheLastFrameQuestion", "SCENE000.POV\n1\n", q1 + q2 + q3},
             {"EndOfInputAtTheAnimationNameQuestion", "SCENE000.POV\n1\n4\n", questions}}) {
        Case c;
        c.name = name;
        c.inputs = cart_inputs();
        c.answers = answers;
        c.console = banner + console + "\n";
        c.status = 1;
        cases.push_back(c);
    }
    {
        Case c = refused_case("EndOfInputAtTheKeyWaitOfTheStartingFrameGuard", {},
                              "SCENE000.POV\n5\n6\nWalk\n", invalid_start);
        c.answers = "SCENE000.POV\n5\n6\nWalk\n";
        c.console = banner + questions + invalid_start + "\n";
        c.outputs["@Temp.lst"] = "";
        cases.push_back(c);
    }
    return cases;
}

class KorvenAcceptance : public testing::TestWithParam<Case> {};

TEST_P(KorvenAcceptance, ConsoleFilesAndStatusAreExact) {
    const Case &c = GetParam();
    Sandbox box;
    box.put(c.inputs);
    Result r = box.run(c.answers);
    EXPECT_EQ(c.console, r.console);
    EXPECT_EQ(c.status, r.status);
    Files expected = c.inputs;
    for (const auto &n : c.gone)
        expected.erase(n);
    for (const auto &[n, t] : c.outputs)
        expected[n] = t;
    expect_same_files(expected, box.snapshot());
}

INSTANTIATE_TEST_SUITE_P(Runs, KorvenAcceptance, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

TEST(KorvenAcceptanceTwice, SecondRunWritesTheSameFiles) {
    Case c = cart_case("twice", "SCENE000.POV", "SCENE000.POV", "Walk", "Walk");
    Sandbox box;
    box.put(c.inputs);
    Result first = box.run(c.answers);
    Files after_first = box.snapshot();
    Result second = box.run(c.answers);
    EXPECT_EQ(c.console, first.console);
    EXPECT_EQ(c.console, second.console);
    EXPECT_EQ(0, second.status);
    expect_same_files(after_first, box.snapshot());
}

// ---------------------------------------------------------------- long runs

// Rate lines of longer runs without objects (empty include files), with the
// item blanks: frame position k, line number in the frame scene, text.
struct RateLine {
    int k;
    int line;
    std::string text;
};

struct LongRun {
    std::string name;
    int first;
    int last;
    std::vector<RateLine> lines;
};

std::ostream &operator<<(std::ostream &os, const LongRun &r) {
    return os << r.name;
}

std::vector<LongRun> long_runs() {
    std::vector<LongRun> runs;
    LongRun r29{"ThirtyFrames", 1, 30, {}};
    r29.lines = {
        {1, 1, "#declare Frame =  1 "},
        {1, 2, "#declare OneSpin =  0 "},
        {2, 2, "#declare OneSpin =  12.41379 "},
        {2, 3, "#declare F_Rate =  3.448276E-02 "},
        {28, 4, "#declare B_Rate =  6.896538E-02 "},
        {29, 4, "#declare B_Rate =  .0344826 "},
        {16, 6, "#declare DipRate =  1.466584E-03 "},
        {16, 9, "#declare Phase2 =  1 "},
        {17, 9, "#declare Phase2 =  0 "},
        {30, 1, "#declare Frame =  30 "},
        {30, 2, "#declare OneSpin =  360 "},
        {30, 3, "#declare F_Rate = 1"},
        {30, 4, "#declare B_Rate = 0"},
        {30, 5, "#declare PulseRate = 0"},
        {30, 6, "#declare DipRate = 1"},
        {30, 7, "#declare DoubleDip = 0"},
        {30, 8, "#declare QuadDip = 0"},
        {30, 9, "#declare Phase2 =  .8666667 "},
        {30, 10, "#declare Phase3 =  .9000001 "},
    };
    const char *phase3[] = {" 0 ",  " .1 ", " .2 ",       " .3 ",       " .4 ", " .5 ",
                            " .6 ", " .7 ", " .8000001 ", " .9000001 ", " 0 ",  " .1 "};
    for (int k = 1; k <= 12; ++k)
        r29.lines.push_back({k, 10, std::string("#declare Phase3 = ") + phase3[k - 1]});
    const char *phase10[] = {" 0 ", " .3333333 ", " .6666667 ", " 1 ", " 0 ", " .3333333 "};
    for (int k = 1; k <= 6; ++k)
        r29.lines.push_back({k, 13, std::string("#declare Phase10 = ") + phase10[k - 1]});
    runs.push_back(r29);
    runs.push_back({"TwentyOneFrames",
                    1,
                    21,
                    {{2, 2, "#declare OneSpin =  18 "},
                     {2, 3, "#declare F_Rate =  .05 "},
                     {21, 1, "#declare Frame =  21 "}}});
    return runs;
}

class KorvenLongRun : public testing::TestWithParam<LongRun> {};

Lines split_crlf(const std::string &text) {
    Lines lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST_P(KorvenLongRun, RateLinesAppearAsListed) {
    const LongRun &run = GetParam();
    Sandbox box;
    Files inputs = {{"SCENE000.POV", crlf({"// frame zero"})},
                    {"SCENE001.POV", crlf({"// nothing to scan"})}};
    std::string anim_bat;
    for (int f = run.first; f <= run.last; ++f) {
        std::string t = (f < 10 ? "00" : "0") + std::to_string(f);
        inputs["SCENE" + t + ".inc"] = "";
        anim_bat += "CALL POVRAY -iLong" + t + ".pov -oLong" + t + ".tga\r\n";
    }
    box.put(inputs);
    Result r = box.run("SCENE000.POV\n" + std::to_string(run.first) + "\n" +
                       std::to_string(run.last) + "\nLong\n");
    EXPECT_EQ(banner + questions + closing("SCENE000.POV"), r.console);
    EXPECT_EQ(0, r.status);
    Files files = box.snapshot();
    EXPECT_EQ(inputs.size() + (run.last - run.first + 1) + 3, files.size());
    EXPECT_EQ(anim_bat, files["Anim.bat"]);
    EXPECT_EQ(povray_def, files["povray.def"]);
    EXPECT_EQ(crlf(mesh_head), files["Mesh.tex"]);
    for (const auto &l : run.lines) {
        int f = run.first + l.k - 1;
        std::string t = (f < 10 ? "00" : "0") + std::to_string(f);
        ASSERT_EQ(1u, files.count("Long" + t + ".POV")) << t;
        Lines lines = split_crlf(files["Long" + t + ".POV"]);
        ASSERT_EQ(18u, lines.size()) << t;
        EXPECT_EQ(l.text, lines[l.line - 1]) << "frame " << f << " line " << l.line;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, KorvenLongRun, testing::ValuesIn(long_runs()),
                         [](const testing::TestParamInfo<LongRun> &info) {
                             return info.param.name;
                         });

} // namespace
