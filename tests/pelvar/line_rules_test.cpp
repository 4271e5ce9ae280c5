// The line rules of PELVAR's names and passes, each as a table of lines.
#include "consoletext.h"
#include "first_pass.h"
#include "head.h"
#include "messages.h"
#include "names.h"
#include "second_pass.h"
#include "third_pass.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using consoletext::TextFailure;
using Lines = std::vector<std::string>;

// ------------------------------------------------------------------ names

struct NamesCase {
    // Each row gives one typed name and what must come of it. The three output names are the base
    // plus a lower-case extension, even where the base is in capitals, and the base may be empty,
    // as for ".3dw".
    std::string input, raw, camera, base, textures;
};

// Everything after the first dot of the last path component is lost, not just the last extension:
// "scene.v1.pov" has the base "scene", so its camera file is "scene.pov". In "../v1.2/robot" the
// dots belong to directories and do not count, so the base is the whole text.
TEST(PelvarNames, BuiltFromTheFirstDotOfTheFileName) {
    const std::vector<NamesCase> cases = {
        {"ROBOT.3DW", "ROBOT.raw", "ROBOT.pov", "ROBOT", "ROBOT.tex"},
        {"robot.3dw", "robot.raw", "robot.pov", "robot", "robot.tex"},
        {"ROBOT", "ROBOT.raw", "ROBOT.pov", "ROBOT", "ROBOT.tex"},
        // Without a "." the name is stripped of blanks; with one it is not.
        {"  ROBOT  ", "ROBOT.raw", "ROBOT.pov", "ROBOT", "ROBOT.tex"},
        {" a b.c", " a b.raw", " a b.pov", " a b", " a b.tex"},
        {"scene.v1.pov", "scene.raw", "scene.pov", "scene", "scene.tex"},
        {".3dw", ".raw", ".pov", "", ".tex"},
        {"robot.", "robot.raw", "robot.pov", "robot", "robot.tex"},
        // Only the last path component is split; the directory stays in front.
        {"../data/robot.3dw", "../data/robot.raw", "../data/robot.pov", "../data/robot",
         "../data/robot.tex"},
        {"../v1.2/robot", "../v1.2/robot.raw", "../v1.2/robot.pov", "../v1.2/robot",
         "../v1.2/robot.tex"},
    };
    for (const NamesCase &c : cases) {
        const pelvar::StripNames n = pelvar::build_names(c.input);
        // The name to open stays exactly as given. "  ROBOT  " keeps its blanks here, although the
        // names derived from it lose them.
        EXPECT_EQ(n.input, c.input);
        EXPECT_EQ(n.raw, c.raw) << c.input;
        EXPECT_EQ(n.camera, c.camera) << c.input;
        EXPECT_EQ(n.base, c.base) << c.input;
        EXPECT_EQ(n.textures, c.textures) << c.input;
    }
}

// Names are compared whole and without regard to case. "Robot.Pov" has the base "Robot" and the
// camera file "Robot.pov", which differs from it in case alone, so it counts as an output.
// "robot.tex.old" also leads to "robot.tex" but is a longer name, so it does not. The check
// matters because the passes read the scene while writing these files, and an output written over
// it would destroy lines still to be read.
TEST(PelvarNames, InputThatNamesAnOutputIsRecognised) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"ROBOT.RAW", true},     {"robot.raw", true},      {"Robot.Pov", true},
        {"robot.TEX", true},     {"DumpFile", true},       {"dumpfile", true},
        {"DUMPFILE", true},      {"./DumpFile", true},     {"robot.3dw", false},
        {"robot", false},        {"robot.tex.old", false}, {"robot.raw2", false},
        {"DumpFile.txt", false},
    };
    for (const auto &[input, is_output] : cases)
        EXPECT_EQ(pelvar::input_is_an_output(pelvar::build_names(input)), is_output) << input;
}

struct CommandLineCase {
    std::vector<const char *> args; // without the program name
    // No value means that the command line holds no text but blanks; a run then asks for the name
    // instead.
    std::optional<std::string> name;
};

// The arguments are joined with one blank between neighbours, then leading blanks are skipped,
// then the file part is put in capitals. An empty argument still brings its joining blank: "my",
// "", "robot" becomes "MY  ROBOT" with two blanks, while "", "robot" starts with a blank that is
// skipped. A TAB counts as text and stays.
TEST(PelvarNames, CommandLineTextJoinedSkippedAndInCapitals) {
    const std::vector<CommandLineCase> cases = {
        {{}, std::nullopt},
        {{""}, std::nullopt},
        {{"   "}, std::nullopt},
        {{"robot.3dw"}, "ROBOT.3DW"},
        {{"  robot.3dw"}, "ROBOT.3DW"},
        {{"", "robot"}, "ROBOT"},
        {{"my", "robot.3dw"}, "MY ROBOT.3DW"},
        {{"my", "", "robot"}, "MY  ROBOT"},
        {{"a\tb"}, "A\tB"}, // only blanks are skipped or joined
        // The directory part keeps its case: directories here are told apart by case.
        {{"sub/Dir/robot.3dw"}, "sub/Dir/ROBOT.3DW"},
    };
    for (const CommandLineCase &c : cases) {
        // The program name takes the first place, as in main, and a call without a third argument
        // starts behind it.
        std::vector<const char *> argv = {"pelvar"};
        // No null pointer closes this array, unlike the one main receives, so the count passed
        // below has to end the walk.
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(pelvar::command_line_name(static_cast<int>(argv.size()), argv.data()), c.name);
    }
}

// The third argument is the index of the first argument that belongs to the name. Index 2 steps
// over the program name and the option, and index 3 leaves out "my" as well.
TEST(PelvarNames, CommandLineTextAfterTheLeadingOptions) {
    const std::vector<const char *> argv = {"pelvar", "--pov37", "my", "robot.3dw"};
    EXPECT_EQ(pelvar::command_line_name(4, argv.data(), 2), "MY ROBOT.3DW");
    EXPECT_EQ(pelvar::command_line_name(4, argv.data(), 3), "ROBOT.3DW");
    // A start equal to the count leaves no argument, which gives no name rather than an empty one.
    EXPECT_EQ(pelvar::command_line_name(4, argv.data(), 4), std::nullopt);
    // The array still holds "my" and "robot.3dw", but a count of 2 puts them out of reach.
    EXPECT_EQ(pelvar::command_line_name(2, argv.data(), 2), std::nullopt);
}

// ------------------------------------------------------------------- head

TEST(PelvarHead, BothForms) {
    // The base goes into the four commented include lines with its case kept. Default_Texture is
    // declared here because every block written to the textures file refers to it, so a scene has
    // to include this head before the textures.
    const Lines pov2 = {"#include \"colors.inc\"",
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
                        "//#include \"Robot.tex\"",
                        "//#include \"Robot.dec\"",
                        "//#include \"Robot.add\"",
                        "//#include \"Robot.inc\"",
                        "",
                        ""};
    // Two lines are added at the top, and the colour and the finish values move into pigment and
    // finish blocks. All other lines equal those of the older form, so a change to a shared line
    // has to be made in both tables.
    const Lines pov37 = {"#version 3.7;",
                         "global_settings { assumed_gamma 1.0 }",
                         "#include \"colors.inc\"",
                         "#include \"shapes.inc\"",
                         "",
                         "",
                         "#declare Default_Texture =",
                         "texture {",
                         "\tpigment { color red .9 }",
                         "\tfinish { ambient .1 phong 1 }",
                         "}",
                         "",
                         "//#include \"Robot.tex\"",
                         "//#include \"Robot.dec\"",
                         "//#include \"Robot.add\"",
                         "//#include \"Robot.inc\"",
                         "",
                         ""};
    // Without a second argument the older form is made; the 3.7 form has to be asked for.
    EXPECT_EQ(pelvar::dump_head_lines("Robot"), pov2);
    EXPECT_EQ(pelvar::dump_head_lines("Robot", consoletext::SceneSyntax::pov37), pov37);
    // The second pass copies every head line of either form unchanged.
    for (const Lines *head : {&pov2, &pov37})
        for (const std::string &line : *head)
            EXPECT_EQ(pelvar::camera_lines(line), Lines{line}) << line;
}

// ------------------------------------------------------------- first pass

TEST(PelvarFirstPass, KeptLines) {
    // A line is kept unless one of the rules drops it, and several rules go by column, counted
    // from 1 with a TAB as one character. In "\tdirection" the "o" is character 9 and the line
    // goes; in "\tlocation" it is character 8 and the line stays. Changing the indentation of a
    // line can therefore change its fate. The rules tell case apart, as "12345678O" shows.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"camera {", true},
        {"\tlocation <0 2 -10>", true},
        {"\tlook_at <0 1 0>", true},
        {"look_at <0 1 0>", true},
        {"object {", true},
        {"light_source { <1 2 3> color red 1 green 1 blue 1 }", true},
        {"/*C object Body */", true}, // a clone marker is an ordinary line
        {"#include \"colors.inc\"", true},
        // the words of geometry and structure
        {"smooth_triangle { <0 0 0> <0 0 1> <1 0 0> <0 0 1> <0 1 0> <0 0 1> }", false},
        {"object { triangle { <0 0 0> <1 0 0> <0 1 0> } }", false},
        {"texture { Body_tex }", false},
        {"bounded_by { box { <0 0 0> <1 1 1> } }", false},
        {"composite {", false},
        {"union {", false},
        // "{" at or after position 18
        {"#declare Bal = {", true},    // "{" at 16
        {"#declare Ball = {", true},   // "{" at 17
        {"#declare Balls = {", false}, // "{" at 18
        {"#declare Ball_Shape = sphere { <0 0 0>, 1 }", false},
        // the 9th character
        {"12345678o", false},
        {"1234567o9", true},
        {"\tdirection <0 0 1.5>", false}, // the TAB makes "o" the 9th character
        {"direction <0 0 1.5>", true},
        {"12345678O", true},
        // TAB followed by "obj", "  }" or "}"
        {"\tobject {", false},
        {"x\tobj", false},
        {"\t  }", false},
        {"\t }", true},
        {"\t}", false},
        {"a\t}", false},
        // a closing brace first
        {"}", false},
        {"} // end", false},
        {"{ }", true},
        // object markers
        {"/* object Body */", false},
        {"/* o", false},
        {"/*object Body */", true},
    };
    for (const auto &[line, kept] : cases)
        EXPECT_EQ(pelvar::is_kept_line(line), kept) << line;
}

// The name is what follows the word "object", without the blanks around it, and may be empty. The
// cut to ten characters turns "VeryLongName12" into "VeryLongNa" for the textures only; the third
// pass keeps the marker's full name.
TEST(PelvarFirstPass, TextureObjectNameFromMarker) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/* object Body */", "Body"},
        {"/* object VeryLongName12 */", "VeryLongNa"}, // cut to ten characters
        {"/* object ABCDEFGHIJ */", "ABCDEFGHIJ"},
        {"/* object A */", "A"},
        {"/*   object Body   */", "Body"},
        {"/* object */", ""},
        {"/* o*/", ""},
    };
    for (const auto &[marker, name] : cases)
        EXPECT_EQ(pelvar::texture_object_name(marker), name) << marker;
    // Shorter than "/*" and " */": a column computation with a negative length.
    EXPECT_THROW(pelvar::texture_object_name("/* o"), TextFailure);
}

TEST(PelvarFirstPass, TextureDeclarationAndTotal) {
    // The empty last line separates one declaration from the next in the textures file.
    EXPECT_EQ(pelvar::texture_declaration("Body"),
              (Lines{"#declare Body_C1 = texture {", "\tDefault_Texture", "}", ""}));
    EXPECT_EQ(pelvar::textures_total_line(3), "// Total of 3 textxures");
    EXPECT_EQ(pelvar::textures_total_line(0), "// Total of 0 textxures");
    // 40000 lies above 32767, the largest signed 16-bit value, so a counter of that width would
    // show here.
    EXPECT_EQ(pelvar::textures_total_line(40000), "// Total of 40000 textxures");
}

// ------------------------------------------------------------ second pass

TEST(PelvarSecondPass, FirstRuleThatHolds) {
    // The first pass drops lines that begin with "}", so this pass has to put closing braces back.
    // A look_at line with a TAB in front ends the camera and gets "}" and an empty line; "falloff"
    // closes two levels. Outer blanks are removed before the rules are tried, but a TAB is not,
    // and it decides: "falloff 25" is indented and closed, while "\tfalloff 25" is copied as it
    // is. The same TAB keeps the head's "\tcolor red .9" from being indented again.
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"\tlook_at <0 1 0>", {"\tlook_at <0 1 0>", "}", ""}},
        {"  \tlook_at <0 1 0>  ", {"\tlook_at <0 1 0>", "}", ""}},
        {"look_at <0 1 0>", {"look_at <0 1 0>"}}, // indented with blanks only
        {"falloff 25", {"\tfalloff 25", "\t}", "}", ""}},
        {"\tfalloff 25", {"\tfalloff 25"}},
        {"light_source { <1 2 3> color red 1 green 1 blue 1",
         {"\tlight_source { <1 2 3> color red 1 green 1 blue 1 }"}},
        {"light_source { <1 2 3> color red 1 }", {"\tlight_source { <1 2 3> color red 1 } }"}},
        {"light_source { <1 2 3>", {"\tlight_source { <1 2 3>"}},
        {"light_source { <1 2 3> color Red 1", {"\tlight_source { <1 2 3> color Red 1"}},
        {"color red 0.8 green 0.8 blue 0.7", {"\tcolor red 0.8 green 0.8 blue 0.7"}},
        {"spotlight", {"\tspotlight"}},
        {"point_at <0 1 0>", {"\tpoint_at <0 1 0>"}},
        {"tightness 10", {"\ttightness 10"}},
        {"radius 15", {"\tradius 15"}},
        {"Light_source { <1 2 3>", {"Light_source { <1 2 3>"}},
        {"camera {", {"camera {"}},
        {"\tcolor red .9", {"\tcolor red .9"}}, // a head line
        {"  camera {  ", {"camera {"}},
        {"", {""}},
    };
    for (const auto &[line, out] : cases)
        EXPECT_EQ(pelvar::camera_lines(line), out) << line;
}

// ------------------------------------------------------------- third pass

struct RawCase {
    std::string line;
    pelvar::RawKind kind;
    // Empty for a dropped line. For an object it is the text between the comment signs, with its
    // leading blank kept.
    std::string text;
};

// A smooth triangle lists a corner and a normal in turn, so the first, third and fifth of its six
// vectors are taken; a flat one gives its three as they come. The vectors are copied as text, not
// read as numbers, so commas pass through. They are joined with one blank: an empty "<>" in front
// leaves " 1 0 0 0 1 0", and "4 5 6 " keeps its own blank beside the joining one.
TEST(PelvarThirdPass, RawLineOfEachInputLine) {
    using K = pelvar::RawKind;
    // Outer blanks are removed before the search, so "   triangle {" has no blank left in front of
    // the word and is dropped just like "triangle {".
    const std::vector<RawCase> cases = {
        {"smooth_triangle { <0 0 0> <0 0 1> <1 0 0> <0 0 1> <0 1 0> <0 0 1> }", K::triangle,
         "0 0 0 1 0 0 0 1 0"},
        {"object { triangle { <0 0 0> <1 0 0> <0 1 0> } }", K::triangle, "0 0 0 1 0 0 0 1 0"},
        {"\t\t\tsmooth_triangle { <1 2 3> <0 0 1> <4 5 6> <0 0 1> <7 8 9> <0 0 1> }  ", K::triangle,
         "1 2 3 4 5 6 7 8 9"},
        {"   object { triangle { <1.5, 2, -3> <4,5,6> <7 8 9> } }", K::triangle,
         "1.5, 2, -3 4,5,6 7 8 9"},
        // leading blanks inside a vector go, trailing ones stay
        {"smooth_triangle { < 1 2 3 > <0 0 1> <4 5 6 > <0 0 1> <  7 8 9> <0 0 1> }", K::triangle,
         "1 2 3  4 5 6  7 8 9"},
        {"object { triangle { <> <1 0 0> <0 1 0> } }", K::triangle, " 1 0 0 0 1 0"},
        {"object { triangle { <0 0 0> <1 0 0> <0 1 0> } } <4 5 6>", K::triangle,
         "0 0 0 1 0 0 0 1 0"},
        // a flat triangle needs the blank in front of "triangle"
        {"triangle { <0 0 0> <1 0 0> <0 1 0> }", K::dropped, ""},
        {"   triangle { <0 0 0> <1 0 0> <0 1 0> }", K::dropped, ""},
        {"\ttriangle { <0 0 0> <1 0 0> <0 1 0> }", K::dropped, ""},
        {"/* object Body */", K::object, " object Body"},
        {"   /* object VeryLongName12 */  ", K::object, " object VeryLongName12"},
        {"/*C object Body */", K::dropped, ""},
        {"camera {", K::dropped, ""},
        {"", K::dropped, ""},
    };
    for (const RawCase &c : cases) {
        const pelvar::RawLine r = pelvar::raw_line(c.line);
        EXPECT_EQ(r.kind, c.kind) << c.line;
        EXPECT_EQ(r.text, c.text) << c.line;
    }
}

// Once a line counts as a triangle, a vector that cannot be found is a failure, so no triangle is
// lost in silence. "smo" anywhere is enough to make it a smooth one, even in a remark. All six
// vectors must be there: the row with five already holds its three corners and still fails,
// because the last normal is missing.
TEST(PelvarThirdPass, MissingBracketIsAFailure) {
    const std::vector<std::string> lines = {
        "smooth",
        "// smooth shading",
        "smooth_triangle { 0 0 0 }",
        "/* object smoke */", // "smo" comes first
        "smooth_triangle { <0 0 0> <0 0 1> <1 0 0> <0 0 1> <0 1 0> <0 0 1 }",
        "smooth_triangle { <0 0 0> <0 0 1> <1 0 0> <0 0 1> <0 1 0> }",
        "smooth_triangle { <0 0 0 <0 0 1> <1 0 0> <0 0 1> <0 1 0> <0 0 1> }",
        "object { triangle { <0 0 0> <1 0 0> <0 1 0 } }",
        "object { triangle { <0 0 0> <1 0 0> } }",
        "object { triangle { >0 0 0< } }",
    };
    for (const std::string &line : lines)
        EXPECT_THROW(pelvar::raw_line(line), TextFailure) << line;
}

TEST(PelvarThirdPass, VectorSearchAlternatesFromTheLastBracket) {
    // A ">" before the first "<" is passed over; each search starts where
    // the previous bracket was found.
    EXPECT_EQ(pelvar::vector_texts("a> <1> <2>", 2), (Lines{"1", "2"}));
    EXPECT_EQ(pelvar::vector_texts("<1><2><3>", 3), (Lines{"1", "2", "3"}));
    // After "<1>" the search is for "<", so the stray ">" behind the 2 is passed over.
    EXPECT_EQ(pelvar::vector_texts("<1>2> <3>", 2), (Lines{"1", "3"}));
    // After the first "<" only ">" is looked for, so the second "<" becomes part of the text.
    EXPECT_EQ(pelvar::vector_texts("<1 <2> <3>", 2), (Lines{"1 <2", "3"}));
}

// --------------------------------------------------------------- messages

TEST(PelvarMessages, ClosingMessagesForTwoObjectsAnd57Triangles) {
    const pelvar::StripNames names = pelvar::build_names("ROBOT.3DW");
    // The two numbers are the objects and then the triangles. The file names appear in capitals
    // here, although the names built from "ROBOT.3DW" end in lower-case extensions.
    EXPECT_EQ(pelvar::closing_lines(names, {2, 57}),
              (Lines{"The File: ROBOT.RAW Has been Created.",
                     "ROBOT.RAW contains 2 object(s) with a total of 57 triangles", "",
                     "The file: ROBOT.RAW is converted back to smooth triangles with MERIVOX.",
                     "To avoid MERIVOX from over-writting ROBOT.POV ,use this command line:", "",
                     "MERIVOX ROBOT.RAW ROBOT.PV -s80"}));
    // A lower-case name shows that the capitals are made for the message and do not come from the
    // input.
    EXPECT_EQ(pelvar::screen_lines(pelvar::build_names("robot.3dw")),
              (Lines{"PELVAR  Ver.10 T.Halvor", "The File: ROBOT.POV contains the camera & lights.",
                     "The File: ROBOT.TEX contains the textures"}));
    EXPECT_EQ(pelvar::progress_text(7), "LINE:  7 ");
    // One more than a signed 16-bit line counter could hold.
    EXPECT_EQ(pelvar::progress_text(32768), "LINE:  32768 ");
}

TEST(PelvarThirdPass, InputRemovedAfterTheFirstPassIsAFailure) {
    // The third pass reads the scene again; a scene gone by then is the
    // failure handler's case, never an empty RAW file passed off as whole.
    const support::TempDir temp("pelvar-removed-between-passes");
    const std::filesystem::path &dir = temp.path();
    const std::string scene = (dir / "robot.3dw").string();
    // The stream is a temporary that closes at the end of this statement, so the scene is
    // completely on disk before the first pass opens it.
    std::ofstream(scene) << "/* object Body */\nobject { triangle { <0 0 0> <1 0 0> <0 1 0> } }\n";
    // This call stands outside the expectation: a failure here would end the test as an error and
    // not be mistaken for the one expected of the third pass.
    pelvar::first_pass(scene, (dir / "DumpFile").string(), (dir / "robot.tex").string());
    std::filesystem::remove(scene);
    EXPECT_THROW(pelvar::third_pass(scene, (dir / "robot.raw").string(), nullptr), TextFailure);
}

} // namespace
