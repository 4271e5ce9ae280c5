// Second acceptance table for PELVAR: scripted runs of the built program in
// fresh directories over small hand-written modeller scenes. The rows cover
// an input name with two dots, an answer with blanks around the name, lines
// of 17 and 18 characters around "{", TAB prefixes in each pass, vectors
// with a nested "<", text after the sixth ">", markers with extra blanks,
// marker names of 9, 10 and 11 characters and a last line without a line
// end. Console text, exit status and every file of the directory are
// compared byte for byte.
#include "program_sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace program_sandbox;

struct Sandbox : ProgramSandbox {
    Sandbox() : ProgramSandbox("pelvar-accept", PELVAR_BIN, false) {}
};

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

std::vector<Case> all_cases() {
    std::vector<Case> cases;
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
    return cases;
}

class PelvarAcceptance2 : public testing::TestWithParam<Case> {};

TEST_P(PelvarAcceptance2, ConsoleFilesAndStatusAreExact) {
    const Case &c = GetParam();
    Sandbox box;
    box.put(c.inputs);
    Result r = box.run(c.args, c.answers);
    EXPECT_EQ(c.console, r.console);
    EXPECT_EQ(c.status, r.status);
    Files expected = c.inputs;
    for (const auto &[n, t] : c.outputs)
        expected[n] = t;
    expect_same_files(expected, box.snapshot());
}

INSTANTIATE_TEST_SUITE_P(Runs, PelvarAcceptance2, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

} // namespace
