// Acceptance table for PELVAR: scripted runs of the built program in fresh
// folders over small hand-written modeller scenes. Each row gives the
// command line and the answers on standard input (not a terminal, so no
// screen codes, no progress lines and no echo), and the exact console text,
// exit status and every file the folder holds afterwards, byte for byte.
// The rows stand in groups: how the input name is read and the output
// names are made, the line rules of the three passes, failures with the
// fresh start that follows, and the end of standard input.
#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"
#include "tree_expect.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace support;

// ---------------------------------------------------------------- texts

const std::string ask = "File Name to Strip? ";
const std::string hit_key = "\nHit Any Key to continue or CTRL+BREAK to exit.\n";

Lines head(const std::string &base) {
    return {"#include \"colors.inc\"",
            "#include \"shapes.inc\"",
            "",
            "",
            "#declare Default_Texture =",
            "texture {",
            "\tcolor red .9",
            "\tambient .1",
            "\tphong 1",
            "}",
            "",
            "//#include \"" + base + ".tex\"",
            "//#include \"" + base + ".dec\"",
            "//#include \"" + base + ".add\"",
            "//#include \"" + base + ".inc\"",
            "",
            ""};
}

Lines texture_block(const std::string &name) {
    return {"#declare " + name + "_C1 = texture {", "\tDefault_Texture", "}", ""};
}

std::string screen(const std::string &cam_caps, const std::string &base_caps) {
    return "PELVAR  Ver.10 T.Halvor\nThe File: " + cam_caps +
           " contains the camera & lights.\nThe File: " + base_caps +
           ".TEX contains the textures\n";
}

std::string closing(const std::string &raw_caps, const std::string &cam_caps,
                    const std::string &base_caps, const std::string &objects,
                    const std::string &triangles) {
    return "\a\nThe File: " + raw_caps + " Has been Created.\n" + raw_caps + " contains " +
           objects + " object(s) with a total of " + triangles +
           " triangles\n\nThe file: " + raw_caps +
           " is converted back to smooth triangles with MERIVOX.\n" +
           "To avoid MERIVOX from over-writting " + cam_caps + " ,use this command line:\n\n" +
           "MERIVOX " + raw_caps + " " + base_caps + ".PV -s80\n";
}

std::string not_there(const std::string &caps) {
    return "The File " + caps + " does not exist or is corrupt.\n" + hit_key;
}

std::string replaced(const std::string &caps) {
    return "The File " + caps + " would be replaced by an output file.\n" + hit_key;
}

// ---------------------------------------------------------------- scenes

// One scene over every keep and drop rule of the first pass, every rule of
// the second pass and the smooth and flat triangles of the third.
const std::string robot_scene = crlf({
    "// Exported scene",
    "camera {",
    "  location <0 0 -10>",
    "\tlook_at <0 0 0>",
    "}",
    "light_source { <10 10 -10> color red 1 }",
    "light_source {",
    "  <0 20 0>",
    "  color White",
    "  spotlight",
    "  point_at <0 0 0>",
    "  tightness 10",
    "  radius 15",
    "  falloff 20",
    "}",
    "  look_at <1 1 1>",
    "/* object Body */",
    " union {",
    "  smooth_triangle { <0 0 0> <0 0 1> <1 0 0> <0 0 1> <0 1 0> <0 0 1> }",
    "  smooth_triangle {< 1.5, 2, -3> <0,0,1> <4, 5, 6 > <0,0,1> <  7,8,9><0,0,1>}",
    "  object { triangle { <0 0 0> <1 0 0> <0 1 0> } }",
    "  triangle { <1 1 1> <2 2 2> <3 3 3> }",
    "  texture { Chrome }",
    " }",
    " bounded_by { box { <0 0 0> <1 1 1> } }",
    "/* object VeryLongName12 */",
    " object { triangle {<1 2 3><4 5 6><7 8 9>} }",
    "\tobject { Part }",
    "\t  }",
    "\t}",
    "\t }",
    "/*C object Wheel2 CLONEOF Wheel1 */",
    "abcdefghijklmnop{",
    "abcdefghijklmnopq{",
    "   abcdefghijklmnop{",
    "\tabcdefghijklmnop{",
    "ab{defghijklmnopqr{",
    "12345678o",
    "  12345678o",
    "1234567o",
    "/*  o",
    "spotted",
    "lightning red",
    "lig",
    "colored red",
    "poi",
    "fallen",
    "radx",
    "tig",
    "",
    "   ",
    "} end",
    "/* object Arm */   ",
    "  smooth_triangle{<1 0 0><0 0 1><0 1 0><0 0 1><0 0 0><0 0 1>}",
    " \tlook_at <2 2 2>",
});

const Lines robot_camera_lines = {
    "// Exported scene",
    "camera {",
    "location <0 0 -10>",
    "\tlook_at <0 0 0>",
    "}",
    "",
    "\tlight_source { <10 10 -10> color red 1 } }",
    "\tlight_source {",
    "<0 20 0>",
    "\tcolor White",
    "\tspotlight",
    "\tpoint_at <0 0 0>",
    "\ttightness 10",
    "\tradius 15",
    "\tfalloff 20",
    "\t}",
    "}",
    "",
    "look_at <1 1 1>",
    "\t }",
    "/*C object Wheel2 CLONEOF Wheel1 */",
    "abcdefghijklmnop{",
    "abcdefghijklmnop{",
    "1234567o",
    "/*  o",
    "\tspotted",
    "\tlightning red }",
    "\tlig",
    "\tcolored red",
    "\tpoi",
    "\tfallen",
    "\t}",
    "}",
    "",
    "\tradx",
    "\ttig",
    "",
    "",
    "\tlook_at <2 2 2>",
    "}",
    "",
};

const std::string robot_textures =
    crlf(texture_block("Body") + texture_block("VeryLongNa") + texture_block("Arm") +
         Lines{"", "// Total of 3 textxures"});

const std::string robot_raw =
    crlf({" object Body", "0 0 0 1 0 0 0 1 0", "1.5, 2, -3 4, 5, 6  7,8,9", "0 0 0 1 0 0 0 1 0",
          " object VeryLongName12", "1 2 3 4 5 6 7 8 9", " object Arm", "1 0 0 0 1 0 0 0 0"});

const std::string robot_console =
    screen("ROBOT.POV", "ROBOT") + closing("ROBOT.RAW", "ROBOT.POV", "ROBOT", "3", "5");

// A failing scene: the third pass meets "smo" without any "<".
const std::string bad_scene =
    crlf({"/* object A */", " smooth_triangle { <0 0 0> <0 0 1> <1 0 0> <0 0 1> <0 1 0> <0 0 1> }",
          "smooth"});
const std::string good_scene =
    crlf({"/* object G */", " object { triangle { <1 1 1> <2 2 2> <3 3 3> } }"});

// A marker with two blanks (no "/* o": kept, no object), a smooth triangle
// whose first vector holds a nested "<" and whose line goes on after the
// sixth ">", markers named with 9, 10 and 11 characters, lines of 17 and 18
// characters ending in "{", a light indented by TAB and blank, a spotlight
// closed by its falloff line, a flat triangle and a last line without end.
const std::string two_dot_scene =
    "/*  object X */\r\n"
    " smooth_triangle { <1 <2 3> <0 0 1> <4 5 6> <0 0 1> <7 8 9> <0 0 1> } extra > text\r\n"
    "/* object ABCDEFGHI */\r\n"
    "/* object ABCDEFGHIJ */\r\n"
    "/* object ABCDEFGHIJK */\r\n"
    "\tlook_at <0 0 0>\r\n"
    "abcdefghijklmnop{\r\n"
    "abcdefghijklmnopq{\r\n"
    "\t light_source { <1 1 1> color red }\r\n"
    "falloff 5\r\n"
    "  spotlight\r\n"
    " object { triangle { <1 1 1> <2 2 2> <3 3 3> } }\r\n"
    "last line";

const Lines two_dot_camera = {"/*  object X */",
                              "\tlook_at <0 0 0>",
                              "}",
                              "",
                              "abcdefghijklmnop{",
                              "\t light_source { <1 1 1> color red }",
                              "\tfalloff 5",
                              "\t}",
                              "}",
                              "",
                              "\tspotlight",
                              "last line"};

const std::string two_dot_raw =
    crlf({"1 <2 3 4 5 6 7 8 9", " object ABCDEFGHI", " object ABCDEFGHIJ", " object ABCDEFGHIJK",
          "1 1 1 2 2 2 3 3 3"});

const std::string two_dot_textures =
    crlf(texture_block("ABCDEFGHI") + texture_block("ABCDEFGHIJ") + texture_block("ABCDEFGHIJ") +
         Lines{"", "// Total of 3 textxures"});

struct Case {
    std::string name;
    Files inputs;
    Lines args;
    std::string answers;
    std::string console;
    int status = 0;
    Files outputs; // written or replaced; inputs not named here stay as they are
};

std::ostream &operator<<(std::ostream &os, const Case &c) {
    return os << c.name;
}

// ---------------------------------------------------------------- input names

// The name answered or given on the command line, and the output names made
// from it.
std::vector<Case> name_cases() {
    std::vector<Case> cases;
    {
        Case c;
        c.name = "AnsweredNameKeepsItsCaseInTheOutputNames";
        c.inputs = {{"robot.3dw", robot_scene}};
        c.answers = "robot.3dw\n";
        c.console = ask + robot_console;
        c.outputs = {{"robot.raw", robot_raw},
                     {"robot.pov", crlf(head("robot") + robot_camera_lines)},
                     {"robot.tex", robot_textures}};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "CommandLineNameIsTakenInCapitals";
        c.inputs = {{"robot.3dw", robot_scene}};
        c.args = {"robot.3dw"};
        c.console = robot_console;
        c.outputs = {{"ROBOT.raw", robot_raw},
                     {"ROBOT.pov", crlf(head("ROBOT") + robot_camera_lines)},
                     {"ROBOT.tex", robot_textures}};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "CommandLineLeadingBlanksAreSkipped";
        c.inputs = {{"robot.3dw", robot_scene}};
        c.args = {"  robot.3dw"};
        c.console = robot_console;
        c.outputs = {{"ROBOT.raw", robot_raw},
                     {"ROBOT.pov", crlf(head("ROBOT") + robot_camera_lines)},
                     {"ROBOT.tex", robot_textures}};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "AnswerWithCarriageReturnLineEnd";
        c.inputs = {{"robot.3dw", robot_scene}};
        c.answers = "robot.3dw\r\n";
        c.console = ask + robot_console;
        c.outputs = {{"robot.raw", robot_raw},
                     {"robot.pov", crlf(head("robot") + robot_camera_lines)},
                     {"robot.tex", robot_textures}};
        cases.push_back(c);
    }
    {
        // LF line ends and a last line without a line end.
        Case c;
        c.name = "NameWithoutDotGetsTheExtensionsAppended";
        c.inputs = {{"ROBOT", "/* object A */\n smooth_triangle { <1 2 3> <0 0 1> <4 5 6> <0 0 1> "
                              "<7 8 9> <0 0 1> }"}};
        c.answers = "ROBOT\n";
        c.console = ask + screen("ROBOT.POV", "ROBOT") +
                    closing("ROBOT.RAW", "ROBOT.POV", "ROBOT", "1", "1");
        c.outputs = {
            {"ROBOT.raw", crlf({" object A", "1 2 3 4 5 6 7 8 9"})},
            {"ROBOT.pov", crlf(head("ROBOT"))},
            {"ROBOT.tex", crlf(texture_block("A") + Lines{"", "// Total of 1 textxures"})}};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "NameWithTwoDotsSplitsAtTheFirst";
        c.inputs = {{"A.B.3DW", two_dot_scene}};
        c.args = {"A.B.3DW"};
        c.console = screen("A.POV", "A") + closing("A.RAW", "A.POV", "A", "3", "2");
        c.outputs = {{"A.pov", crlf(head("A") + two_dot_camera)},
                     {"A.raw", two_dot_raw},
                     {"A.tex", two_dot_textures}};
        cases.push_back(c);
    }
    {
        // The answer is the name exactly as typed: with blanks around it the
        // textures file is named after "  A" and the input is not found; the
        // fresh start asks again.
        Case c;
        c.name = "AnswerWithBlanksAroundTheNameIsTakenAsTyped";
        c.inputs = {{"A.B.3DW", two_dot_scene}};
        c.answers = "  A.B.3DW  \n\nA.B.3DW\n";
        c.console = ask + "The File   A.B.3DW   does not exist or is corrupt.\n" + hit_key + ask +
                    screen("A.POV", "A") + closing("A.RAW", "A.POV", "A", "3", "2");
        c.outputs = {{"  A.tex", ""},
                     {"A.pov", crlf(head("A") + two_dot_camera)},
                     {"A.raw", two_dot_raw},
                     {"A.tex", two_dot_textures}};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "TwoWordCommandLineNamesOneFile";
        c.args = {"a", "b"};
        c.answers = "\n";
        c.console = not_there("A B") + ask + "\n";
        c.status = 1;
        c.outputs = {{"DumpFile", crlf(head("A B"))}, {"A B.tex", ""}};
        cases.push_back(c);
    }
    return cases;
}

// ---------------------------------------------------------------- line rules

// What each pass keeps, drops, cuts and reads, line by line.
std::vector<Case> line_rule_cases() {
    std::vector<Case> cases;
    {
        // "smo" is tested before "/* o": a marker named smooth is read as a
        // smooth triangle without brackets.
        Case c;
        c.name = "MarkerHoldingSmoIsReadAsASmoothTriangle";
        c.inputs = {{"odd.3dw", crlf({"/* object smooth */"})}};
        c.answers = "odd.3dw\n\n";
        c.console = ask + screen("ODD.POV", "ODD") + not_there("ODD.3DW") + ask + "\n";
        c.status = 1;
        c.outputs = {
            {"DumpFile", crlf(head("odd"))},
            {"odd.pov", crlf(head("odd"))},
            {"odd.raw", ""},
            {"odd.tex", crlf(texture_block("smooth") + Lines{"", "// Total of 1 textxures"})}};
        cases.push_back(c);
    }
    {
        // Two blanks after "object": the ten characters from position 8 start
        // with the second blank.
        Case c;
        c.name = "MarkerWithTwoBlanksBeforeTheName";
        c.inputs = {{"two.3dw", crlf({"/* object  Body */",
                                      " object { triangle { <1 2 3> <4 5 6> <7 8 9> } }"})}};
        c.answers = "two.3dw\n";
        c.console = ask + screen("TWO.POV", "TWO") + closing("TWO.RAW", "TWO.POV", "TWO", "1", "1");
        c.outputs = {
            {"two.raw", crlf({" object  Body", "1 2 3 4 5 6 7 8 9"})},
            {"two.pov", crlf(head("two"))},
            {"two.tex", crlf(texture_block(" Body") + Lines{"", "// Total of 1 textxures"})}};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "SceneWithoutMarkersCountsNoTextures";
        c.inputs = {{"empty.3dw", crlf({"camera {", "}"})}};
        c.answers = "empty.3dw\n";
        c.console = ask + screen("EMPTY.POV", "EMPTY") +
                    closing("EMPTY.RAW", "EMPTY.POV", "EMPTY", "0", "0");
        c.outputs = {{"empty.raw", ""},
                     {"empty.pov", crlf(head("empty") + Lines{"camera {"})},
                     {"empty.tex", crlf({"", "// Total of 0 textxures"})}};
        cases.push_back(c);
    }
    {
        // A marker behind a TAB: the name is cut at the fixed positions of
        // the TAB-prefixed text. TAB + "obj", TAB + "  }" and TAB + "}" are
        // dropped, TAB + " }" is kept; a stripped line with "{" at 18 or "o"
        // as 9th character is dropped; "lig" with "red", "lig", "col", "poi",
        // "tig", "rad" get a TAB; two TABs before "look" do not close a block;
        // a TAB-indented smooth triangle is read.
        Case c;
        c.name = "TabPrefixesInEachPass";
        c.inputs = {{"s.3dw", "\t/* object A */\n\tobject { x\n\t  }\n\t}\n\t }\n"
                              "  abcdefghijklmnopq{  \n\tabcdefghijklmnop{\n}x\n12345678o\n"
                              "  12345678o\n\tsmooth_triangle { <1 2 3> <0 0 1> <4 5 6> <0 0 1> "
                              "<7 8 9> <0 0 1> }\n lightx red\n lig\n col 1\n poi\n tig\n rad\n"
                              "\t\tlook\n"}};
        c.args = {"s.3dw"};
        c.console = screen("S.POV", "S") + closing("S.RAW", "S.POV", "S", "1", "1");
        c.outputs = {{"S.pov", crlf(head("S") + Lines{"\t }", "\tlightx red }", "\tlig", "\tcol 1",
                                                      "\tpoi", "\ttig", "\trad", "\t\tlook"})},
                     {"S.raw", crlf({"* object A", "1 2 3 4 5 6 7 8 9"})},
                     {"S.tex", crlf(texture_block("t A") + Lines{"", "// Total of 1 textxures"})}};
        cases.push_back(c);
    }
    {
        // A marker with text after its "*/" is cut at the fixed columns; the
        // blanks inside "<" and ">" stay except the leading ones; a flat
        // triangle needs the blank in front after the leading blanks are
        // stripped (a TAB or a stripped blank does not count); an upper-case
        // marker is an ordinary line; a one-line light keeps its text.
        Case c;
        c.name = "MarkerCutAtFixedColumnsAndVectorBlanks";
        c.inputs = {
            {"t.3dw",
             crlf({"/* object A */ extra",
                   " smooth_triangle {<  1 2 3 ><0 0 1>< 4 5 6><0 0 1><7 8 9  ><0 0 1>}",
                   "object{triangle{<1 2 3><4 5 6><7 8 9>}}", "/* OBJECT B */",
                   "\ttriangle { <1 1 1> <2 2 2> <3 3 3> }", " triangle{<1,1,1>,<2,2,2>,<3,3,3>}",
                   "light_source{<1 1 1> color red 1}   "})}};
        c.args = {"t.3dw"};
        c.console = screen("T.POV", "T") + closing("T.RAW", "T.POV", "T", "1", "1");
        c.outputs = {
            {"T.pov",
             crlf(head("T") + Lines{"/* OBJECT B */", "\tlight_source{<1 1 1> color red 1} }"})},
            {"T.raw", crlf({" object A */ ex", "1 2 3  4 5 6 7 8 9  "})},
            {"T.tex", crlf(texture_block("A */ ex") + Lines{"", "// Total of 1 textxures"})}};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "MarkerShorterThanFiveCharactersFailsTheFirstPass";
        c.inputs = {{"short.3dw", crlf({"keep me", "/* o"})}};
        c.answers = "short.3dw\n\n";
        c.console = ask + not_there("SHORT.3DW") + ask + "\n";
        c.status = 1;
        c.outputs = {{"DumpFile", crlf(head("short") + Lines{"keep me"})}, {"short.tex", ""}};
        cases.push_back(c);
    }
    return cases;
}

// ---------------------------------------------------------------- failures

// A failing pass, a missing input and an input that an output would replace:
// the files left behind and the fresh start.
std::vector<Case> failure_cases() {
    std::vector<Case> cases;
    {
        // The failing attempt leaves its files; the fresh start asks again,
        // with every count back at zero.
        Case c;
        c.name = "SmoothLineWithoutBracketsFailsAndTheFreshStartSucceeds";
        c.inputs = {{"bad.3dw", bad_scene}, {"good.3dw", good_scene}};
        c.answers = "bad.3dw\n\ngood.3dw\n";
        c.console = ask + screen("BAD.POV", "BAD") + not_there("BAD.3DW") + ask +
                    screen("GOOD.POV", "GOOD") + closing("GOOD.RAW", "GOOD.POV", "GOOD", "1", "1");
        c.outputs = {{"bad.raw", crlf({" object A", "0 0 0 1 0 0 0 1 0"})},
                     {"bad.pov", crlf(head("bad") + Lines{"smooth"})},
                     {"bad.tex", crlf(texture_block("A") + Lines{"", "// Total of 1 textxures"})},
                     {"good.raw", crlf({" object G", "1 1 1 2 2 2 3 3 3"})},
                     {"good.pov", crlf(head("good"))},
                     {"good.tex", crlf(texture_block("G") + Lines{"", "// Total of 1 textxures"})}};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "FailureLeavesTheDumpFile";
        c.inputs = {{"bad.3dw", bad_scene}};
        c.answers = "bad.3dw\n\n";
        c.console = ask + screen("BAD.POV", "BAD") + not_there("BAD.3DW") + ask + "\n";
        c.status = 1;
        c.outputs = {{"DumpFile", crlf(head("bad") + Lines{"smooth"})},
                     {"bad.raw", crlf({" object A", "0 0 0 1 0 0 0 1 0"})},
                     {"bad.pov", crlf(head("bad") + Lines{"smooth"})},
                     {"bad.tex", crlf(texture_block("A") + Lines{"", "// Total of 1 textxures"})}};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "MissingCommandLineSceneFailsAndTheFreshStartAsks";
        c.args = {"nope.3dw"};
        c.answers = "\n";
        c.console = not_there("NOPE.3DW") + ask + "\n";
        c.status = 1;
        c.outputs = {{"DumpFile", crlf(head("NOPE"))}, {"NOPE.tex", ""}};
        cases.push_back(c);
    }
    for (const auto &[name, typed, caps] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"InputNamedLikeTheCameraFileIsRefused", "robot.pov", "ROBOT.POV"},
             {"InputNamedLikeTheRawFileIsRefused", "robot.raw", "ROBOT.RAW"},
             {"InputNamedLikeTheTexturesFileIsRefused", "ROBOT.TEX", "ROBOT.TEX"},
             {"InputNamedDumpFileIsRefused", "DumpFile", "DUMPFILE"},
             {"InputNamedDumpFileInOtherCaseIsRefused", "dumpfile", "DUMPFILE"}}) {
        Case c;
        c.name = name;
        c.inputs = {{"robot.pov", robot_scene}};
        c.answers = typed + "\n\n";
        c.console = ask + replaced(caps) + ask + "\n";
        c.status = 1;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "CommandLineNamedLikeAnOutputIsRefusedAndTheFreshStartAsks";
        c.inputs = {{"robot.pov", robot_scene}};
        c.args = {"robot.pov"};
        c.answers = "\n";
        c.console = replaced("ROBOT.POV") + ask + "\n";
        c.status = 1;
        cases.push_back(c);
    }
    return cases;
}

// Standard input ends while the program waits.
std::vector<Case> end_of_input_cases() {
    std::vector<Case> cases;
    {
        Case c;
        c.name = "EndOfInputAtTheQuestion";
        c.inputs = {{"robot.3dw", robot_scene}};
        c.console = ask + "\n";
        c.status = 1;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "EndOfInputAtTheKeyWait";
        c.inputs = {{"robot.pov", robot_scene}};
        c.answers = "robot.pov\n";
        c.console = ask + replaced("ROBOT.POV") + "\n";
        c.status = 1;
        cases.push_back(c);
    }
    return cases;
}
class PelvarRun : public testing::TestWithParam<Case> {};

TEST_P(PelvarRun, ConsoleFilesAndStatusAreExact) {
    const Case &c = GetParam();
    const TempDir dir("pelvar-accept");
    write_files(dir.path(), c.inputs);
    const RunResult r = run_program(PELVAR_BIN, c.args, in_dir(dir.path(), c.answers));
    EXPECT_EQ(c.console, r.out);
    EXPECT_EQ(c.status, r.status);
    expect_same_tree(c.inputs + c.outputs, read_tree(dir.path()));
}

std::string case_name(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(InputNames, PelvarRun, testing::ValuesIn(name_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(LineRules, PelvarRun, testing::ValuesIn(line_rule_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Failures, PelvarRun, testing::ValuesIn(failure_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(EndOfInput, PelvarRun, testing::ValuesIn(end_of_input_cases()), case_name);

} // namespace
