// The acceptance table of MERIVOX: every row runs the built program in a
// fresh folder on small RAW files written by hand, and compares the console
// text after the banner, the exit status and every file left in the folder,
// byte for byte, with text worked out by hand from the output templates.
// The rows stand in groups: the command line, smoothing, camera and light,
// the readers of the three input formats, the store, the bounding tree and
// the textures.
#include "file_tree.h"
#include "program_run.h"
#include "temp_dir.h"
#include "tree_expect.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace support;

// A row: the files written before the run, the command line, and the exact
// exit status, console text (after the banner) and files afterwards.
// "@DIR@" in the arguments, the console text and the outputs stands for the
// folder of the run.
struct Case {
    // Becomes the last part of the GoogleTest name through case_name, so it has to be unique
    // within its group and may hold only ASCII letters, digits and underscores. A blank or a dash
    // here would make GoogleTest reject the name when it registers the tests.
    std::string name;
    // Pairs of relative file name and content. The name may contain folders, as in
    // "d.x/chess.raw". The content goes to disk as it stands: unlike the arguments, console text
    // and outputs, it does not pass through the "@DIR@" replacement.
    std::vector<std::pair<std::string, std::string>> inputs;
    // One element is one argument of the program, so blanks are not split here. {"pair", "-s",
    // "45"} passes three arguments and "-s45" would be a single one, a difference that one of the
    // smoothing rows depends on.
    std::vector<std::string> args;
    // Rows use 0 for a run that wrote its scene and 1 for usage text, refusals and errors in the
    // input.
    int status;
    // May hold carriage returns and even a NUL byte, which is why it is a std::string and not a C
    // string. The banner is left out because strip_banner cuts it from the real output before the
    // comparison.
    std::string console;
    // Every file the folder holds after the run besides the inputs, which must be unchanged.
    std::vector<std::pair<std::string, std::string>> outputs;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Case. Without it a failing parameter would be shown as a dump of the raw bytes of the struct,
// since Case has no stream operator.
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

// Works on its own copy of the text, so the row in the table keeps its marker. The string searched
// for must not be empty: find matches an empty string at any position, and the loop would not end.
std::string replace_all(std::string text, const std::string &from, const std::string &to) {
    // The search goes on behind the inserted text, at + to.size(), and not at the match itself. A
    // replacement that contained the marker would otherwise be replaced again and again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Removes the banner: a line feed, a title holding "v1.7", a second line, a line feed.
bool strip_banner(std::string &console) {
    // Every failing test returns before the erase, so on false the console still holds its full
    // text and the caller can print it. The text must begin with a line feed; an empty console is
    // caught first because console[0] is looked at next.
    if (console.empty() || console[0] != '\n') return false;
    // Traced with "\nA v1.7\nB\n\nReading": the title fills positions 1 to 6, title_end is 7, the
    // second line is the B at 8 and second_end is 9. Position 10 holds the closing line feed, so
    // 11 characters go and the text starts at "Reading".
    const size_t title_end = console.find('\n', 1);
    if (title_end == std::string::npos) return false;
    // The part taken is the title without its two line feeds. Only the version text is checked, so
    // other words of the title may change without touching the tests.
    if (console.substr(1, title_end - 1).find("v1.7") == std::string::npos) return false;
    const size_t second_end = console.find('\n', title_end + 1);
    // The size test stands before the character test, so the character after the second line is
    // read only when it exists. A console that ends right behind the second line counts as having
    // no banner.
    if (second_end == std::string::npos || second_end + 1 >= console.size() ||
        console[second_end + 1] != '\n')
        return false;
    // The count is second_end + 2 because positions start at 0 and the line feed behind the second
    // line goes too. What is left begins with the first character of the row's console text, which
    // for a refusal is itself a line feed.
    console.erase(0, second_end + 2);
    return true;
}

// Runs the row in a fresh folder and checks it.
void expect_case(const Case &c) {
    // The folder must outlive the run and the final read_tree, so the object stands at the top of
    // the function. Its path is also what "@DIR@" turns into.
    const TempDir dir("merivox-accept");
    // Shared by outputs, arguments and console text, so that the three agree on one path. The
    // folder differs from run to run, and a row that needs an absolute path can name it only
    // through the marker.
    const auto sub = [&](const std::string &text) {
        return replace_all(text, "@DIR@", dir.path().string());
    };
    // Collects the complete tree the folder must hold afterwards. Inputs and outputs go into the
    // same map, and the comparison at the end therefore notices a missing file, a changed one and
    // an extra one alike.
    Files expected;
    // An input is written and at the same moment becomes an expected file with the same content.
    // That is how a run that overwrites its input, or the scene already lying in the folder, is
    // caught without a word in the row.
    for (const auto &[name, text] : c.inputs) {
        write_file(dir / name, text);
        expected[name] = text;
    }
    // Entered after the inputs, so an output with the name of an input would replace the expected
    // text of that input. A row with empty outputs thus demands that the run created nothing at
    // all.
    for (const auto &[name, text] : c.outputs)
        expected[name] = sub(text);
    // Replacement is done per argument and cannot change how many there are, even when the path of
    // the folder contains blanks.
    std::vector<std::string> args;
    for (const std::string &a : c.args)
        args.push_back(sub(a));

    // The program starts in the fresh folder, so the relative names in the arguments and in the
    // outputs mean the same place. The result is not const because strip_banner shortens r.out in
    // place.
    RunResult r = run_program(MERIVOX_BIN, args, in_dir(dir.path()));
    // EXPECT lets the function go on after a wrong status, so the console and the files are
    // reported as well. The banner check below uses ASSERT and leaves the function, since the
    // console comparison would make no sense with a banner still in it. ASSERT needs a function
    // returning void, as this one is.
    EXPECT_EQ(r.status, c.status);
    ASSERT_TRUE(strip_banner(r.out)) << "no banner in:\n" << visible(r.out);
    // Both sides go through the same conversion, so equal texts stay equal. The expected side has
    // its "@DIR@" filled in first.
    EXPECT_EQ(visible(r.out), visible(sub(c.console)));
    // Standard error holds MERIVOX's notes and nothing else: every message
    // of these tables stands on standard output.
    for (size_t at = 0; at < r.err.size();) {
        // A last line without a line feed gives npos: substr then takes the rest of the text, and
        // the loop is left by the break below. With a final line feed, at reaches the size and the
        // loop condition ends it. Empty standard error skips the loop and passes.
        const size_t end = r.err.find('\n', at);
        const std::string line = r.err.substr(at, end == std::string::npos ? end : end - at);
        // Asking rfind to search from position 0 tests for a prefix without scanning the line. An
        // empty line has no such prefix and fails, so blank lines on standard error are reported
        // too.
        EXPECT_EQ(line.rfind("Note: ", 0), 0u) << "standard error holds only notes: " << line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // Runs after the console check on purpose of reading the folder in its final state. If the
    // banner check has failed, the files are not compared, and a missing banner can therefore hide
    // a wrong tree.
    expect_same_tree(expected, read_tree(dir.path()));
}

// ---------------------------------------------------------------------------
// The output templates, as text.

const std::string usage = "Usage: merivox inputfile[.raw] [outputfile[.pov]] [[-/]options]\n\n"
                          "Options: -snnn  - Smooth triangles with angles < nnn\n"
                          "         -u     - Do not add nested bounds to output (unbounded)\n"
                          "         -v     - Verbose status messages\n"
                          "         -1     - Generate one object only\n"
                          "         -x     - Exchange the Y and Z coords\n"
                          "         -c     - Add camera and light source\n"
                          "         -fc    - Input file in fractint color format\n"
                          "         -ft    - Input file has textures specified\n"
                          "\nex. merivox chess.raw chess.pov -s60 -v\n\n";

// Shared by the declarations of palette colours, the named textures and the single texture used
// with in-line colours. The four leading blanks and the final line feed are part of the
// comparison, and a change here moves the expected text of nearly every successful row.
const std::string texture_body = "    ambient 0.1\n"
                                 "    diffuse 0.7\n"
                                 "    phong 1.0\n"
                                 "    phong_size 70.0\n";

using Colour = std::array<std::string, 3>; // red, green, blue as "%.3f" text

// One declaration per palette colour, names object_C1, _C2, ...
std::string declarations(const std::string &object, const std::vector<Colour> &palette) {
    // With the object "col" and the colour {"1.000", "0.500", "0.250"} the result is a comment
    // line and one block named col_C1. An empty object name is allowed and gives "_C1", which the
    // rows about names made of quotes or control bytes need.
    std::string text = "/* Texture declarations for object '" + object + "' */\n";
    // The index runs from 0 and the printed number from 1, so the order of the palette argument
    // fixes which _C number a triangle must carry in the include file. Colours must be listed in
    // the order in which the input first uses them.
    for (size_t i = 0; i < palette.size(); ++i)
        text += "#declare " + object + "_C" + std::to_string(i + 1) + " = texture {\n" +
                texture_body + "    color red " + palette[i][0] + " green " + palette[i][1] +
                " blue " + palette[i][2] + "\n}\n\n";
    return text;
}

// The same, each colour given as one "red green blue" text.
std::string rgb_declarations(const std::string &object, const std::vector<std::string> &palette) {
    // The stream only splits the text at blanks; the pieces stay text and are not formatted again.
    // "-0.000 0.001 0.000" therefore keeps its minus sign, which a detour through float parsing
    // and printing would leave to chance.
    std::vector<Colour> colours;
    for (const std::string &rgb : palette) {
        std::istringstream in(rgb);
        Colour c;
        in >> c[0] >> c[1] >> c[2];
        colours.push_back(c);
    }
    // Passing the split colours on keeps a single place that knows the layout of a declaration.
    return declarations(object, colours);
}

// Input without colours still gets a palette, with white as its one entry. That is why plain rows
// refer to a _C1 texture in the include file.
std::string white(const std::string &object) {
    return declarations(object, {{"1.000", "1.000", "1.000"}});
}

// The named textures of input format 2.
std::string named_textures(const std::vector<std::string> &names) {
    // Differs from declarations in three ways that the comparison sees: the text begins with a
    // line feed, the keyword is declare without a hash sign, and the white has one decimal instead
    // of three. The block is written once per run, not per object.
    std::string text = "\n/* Named textures, modify as needed */\n";
    for (const std::string &name : names)
        text += "declare " + name + " = texture {\n" + texture_body +
                "    color red 1.0 green 1.0 blue 1.0\n}\n\n";
    return text;
}

// "%8.4f" of a value whose "%.4f" text is given.
std::string field8(const std::string &text) {
    // Mirrors the minimum width of printf: "7.0000" has six characters and gets two blanks,
    // "-24.0000" has exactly eight and stays as it is, and the long extents of an empty scene pass
    // through uncut.
    return text.size() >= 8 ? text : std::string(8 - text.size(), ' ') + text;
}

// Extents as "%.4f" text: min x, max x, min y, max y, min z, max z.
using Extents = std::array<std::string, 6>;

// The final wrapper of the POV-Ray format.
std::string wrapper(const std::string &include, const Extents &e, bool outer_box = false) {
    // The include name appears just as the program was given it, folders and all. The caller must
    // say whether the outer box belongs there: in these tables scenes with three or more written
    // objects have it and scenes with one or two do not.
    std::string text = "composite {  /* All Objects */\n    #include \"" + include + "\"\n";
    if (outer_box)
        text += "\n    bounded_by {\n        box { <" + e[0] + " " + e[2] + " " + e[4] + "> <" +
                e[1] + " " + e[3] + " " + e[5] + "> }\n    }\n";
    // The extents are always listed in the comment, also when no outer box is written. Here the
    // numbers are padded to eight characters, while the box above uses them without padding.
    text += "\n    /*\n        Scene extents\n";
    // Extents is ordered by axis, minimum before maximum. A box corner therefore takes the entries
    // 0, 2, 4 or 1, 3, 5, but a line of this comment takes two neighbours. Mixing up the two
    // patterns gives text that looks plausible and is wrong.
    text += "        X - Min: " + field8(e[0]) + "  Max: " + field8(e[1]) + "\n";
    text += "        Y - Min: " + field8(e[2]) + "  Max: " + field8(e[3]) + "\n";
    text += "        Z - Min: " + field8(e[4]) + "  Max: " + field8(e[5]) + "\n";
    return text + "    */\n}\n\n";
}

// Camera and light, each point as "%.4f %.4f %.4f" text.
std::string camera(const std::string &location, const std::string &look_at,
                   const std::string &light) {
    // The three points are worked out by hand in the rows. The location is the middle of the scene
    // plus 1.3, 0.4 and 0.3 times a size, the look_at point is that middle, and the light stands
    // four times as far from it as the camera, in the same direction.
    return "camera {\n    location <" + location + ">\n    look_at <" + look_at +
           ">\n}\n\nobject {\n    light_source { <" + light +
           "> color red 1 green 1 blue 1 }\n}\n\n";
}

std::string object_head(const std::string &object) {
    // Begins with a line feed, so an include file starts with an empty line and two objects in it
    // are separated by one.
    return "\n/* Object '" + object + "' */\n";
}

// A flat triangle, corners as "%.4f %.4f %.4f" text.
std::string flat(const std::string &a, const std::string &b, const std::string &c) {
    // The corner texts are not reordered. The order given must be that of the input record,
    // because the winding of the triangle is part of the expected output.
    return "triangle { <" + a + "> <" + b + "> <" + c + "> }";
}

// A smooth triangle, corners as "%.4f %.4f %.4f" and normals as "%.3f %.3f %.3f" text.
std::string smooth(const std::string &a, const std::string &na, const std::string &b,
                   const std::string &nb, const std::string &c, const std::string &nc) {
    // Corner and normal alternate, so the arguments do too. All six are plain strings, and the
    // compiler would not notice a swapped pair; a normal can be told by its three decimals, a
    // corner by its four.
    return "smooth_triangle { <" + a + "> <" + na + "> <" + b + "> <" + nb + "> <" + c + "> <" +
           nc + "> }";
}

// A uniform leaf: one object, a union of its triangles, the first one's texture.
std::string uniform_leaf(const std::vector<std::string> &triangles, const std::string &texture) {
    // For triangles that share one texture, which is then written a single time after the union.
    // The caller has to know that they do; nothing here checks it.
    std::string text = "\tobject {\n\t\tunion {\n";
    // The triangles stand at the same depth as the word union, with two tabs, and not one level
    // deeper. They must be passed in the order the program writes them, which after a bounded run
    // need not be the order of the input.
    for (const std::string &t : triangles)
        text += "\t\t" + t + "\n";
    return text + "\t\t}\n\n\t\t" + texture + "\n\t}\n";
}

// A leaf that is not uniform: each triangle an object with its own texture.
std::string mixed_leaf(const std::vector<std::pair<std::string, std::string>> &triangles) {
    // The counterpart of uniform_leaf for a node whose triangles have different textures. One
    // differing triangle is enough: red, green, red gives three objects here and no union for the
    // two red ones.
    std::string text;
    for (const auto &[t, texture] : triangles)
        text += "\tobject { " + t + " " + texture + " }\n";
    return text;
}

// A node's box line, corners at five decimals ("" for a node of one triangle).
std::string bounds(const std::string &min, const std::string &max) {
    // Five decimals here against four for the corners and extents, so a value such as -0.00001
    // shows in the box although its corner prints as -0.0000. The leading line feed leaves an
    // empty line between the content of the node and its box.
    return "\n\tbounded_by { box { <" + min + "> <" + max + "> } }\n";
}

// The content may be the text of a leaf or several finished composites joined together, and that
// is how trees are built from the inside out. The box comes last, and child nodes are not indented
// further than their parent.
std::string composite(const std::string &inside, const std::string &box) {
    return "composite {\n" + inside + box + "}\n";
}

// The verbose console lines of one written object.
std::string written(const std::string &main, const std::string &include, int triangles,
                    int vertices, const std::string &index, const std::string &divisions = "",
                    bool unbounded = false) {
    // The counter lines end in a carriage return and overwrite each other on a terminal, but in
    // the captured text they all remain, so divisions lists them one by one. The first count, 1,
    // is printed for an unbounded run as well; such a run merely lacks the line "Building
    // indexes". Rows add one more line feed for the end of the run.
    return std::string(unbounded ? "" : "Building indexes\n") + "Adding bounds (1)\r" + divisions +
           "\nWriting files " + main + " and " + include +
           "\nTriangles: " + std::to_string(triangles) + ", Vertices: " + std::to_string(vertices) +
           ", Bounding index: " + index + "\n\n";
}

// Corners used again and again.
const std::string v000 = "0.0000 0.0000 0.0000";
// These constants are built at program start in the order in which they are defined in this file.
// unit_flat and the constants made from it must stay below the corners, or they would read strings
// that are not yet constructed.
const std::string v100 = "1.0000 0.0000 0.0000";
const std::string v010 = "0.0000 1.0000 0.0000";
const std::string v001 = "0.0000 0.0000 1.0000";
// Ends in a line feed. Rows that append a texture name to the record cut off that last character
// first.
const std::string unit_tri = "0 0 0 1 0 0 0 1 0\n";
// Written from the shared corners, so input and output of the unit triangle agree by definition.
// It equals strip_flat(0), which lets rows combine it with strip triangles 1 and 2.
const std::string unit_flat = flat(v000, v100, v010);
// Z runs from 0 to 0 because the triangle lies in the plane z = 0. Only this flat scene fits;
// after exchanging Y and Z a row has to give its own extents.
const Extents unit_extents{"0.0000", "1.0000", "0.0000", "1.0000", "0.0000", "0.0000"};

// The geometry of an object that is the one triangle (0,0,0) (1,0,0) (0,1,0).
std::string unit_include(const std::string &object) {
    // No box, because the node has one triangle. The texture number is fixed at 1, so the helper
    // fits an object whose triangle has the first colour of its palette and no other.
    return object_head(object) +
           composite(uniform_leaf({unit_flat}, "texture { " + object + "_C1 }"), "");
}
std::string unit_main(const std::string &object, const std::string &include) {
    // Object and include are separate arguments since they come from different file names: reading
    // chess.dat and writing out.pov gives an object called chess and an include called out.inc.
    return white(object) + wrapper(include, unit_extents, false);
}

// The triangle (2i,0,0) (2i+1,0,0) (2i,1,0) in RAW and written form.
std::string strip_raw(int i) {
    // For i = 1 the result is "2 0 0 3 0 0 2 1 0", without a line feed, so the caller can add a
    // texture name. Neighbours leave a gap of one unit, so no corner is shared: n of these
    // triangles have 3n vertices and none is smoothed.
    const std::string x = std::to_string(2 * i), x1 = std::to_string(2 * i + 1);
    return x + " 0 0 " + x1 + " 0 0 " + x + " 1 0";
}
std::string strip_flat(int i) {
    // Must be kept in step with strip_raw: the same i has to describe the same triangle. The
    // decimals are simply appended, which works because the coordinates are whole numbers.
    const std::string x = std::to_string(2 * i) + ".0000", x1 = std::to_string(2 * i + 1) + ".0000";
    return flat(x + " 0.0000 0.0000", x1 + " 0.0000 0.0000", x + " 1.0000 0.0000");
}

// The empty scene's extents: 1e37 and -1e37 as floats in "%.4f".
const std::string big = "9999999933815812510711506376257961984.0000";
// Minimum and maximum are reversed on purpose of showing a scene that no vertex has touched: the
// minimum is the large positive value and the maximum the large negative one. A first vertex would
// replace both.
const Extents empty_extents{big, "-" + big, big, "-" + big, big, "-" + big};

// The two files of an earlier, good run, which a failing run must leave alone.
const std::string earlier_main = "// the scene of an earlier run\n";
// A text that the program does not write itself. If a failing run replaced, cut or extended the
// file, the comparison of the folder would show it.
const std::string earlier_include = "// its geometry\n";

// ---------------------------------------------------------------------------
// The table.

std::vector<Case> command_line_cases() {
    // These rows concern names, options and the order of the checks, so the geometry is mostly the
    // unit triangle. A failing row lists no outputs and so also proves that nothing was created.
    std::vector<Case> c;
    // The usage text comes with status 1, not 0, and directly after the banner without a line feed
    // of its own.
    c.push_back({"NoArgumentsPrintUsage", {}, {}, 1, usage, {}});
    // One argument leads to three names: ".raw" is added to find the input, ".pov" and ".inc" are
    // added for the outputs. The bare name also becomes the name of the object.
    c.push_back(
        {"BareNameReadsRawAndWritesPovAndInc",
         {{"chess.raw", unit_tri}},
         {"chess"},
         0,
         "Reading file...\n\n",
         {{"chess.pov", unit_main("chess", "chess.inc")}, {"chess.inc", unit_include("chess")}}});
    // Shows which name goes where: the object keeps the name of the input, while the include line
    // and both files follow the output name.
    c.push_back({"DatInputAndBareOutputNameGetsPov",
                 {{"chess.dat", unit_tri}},
                 {"chess.dat", "out"},
                 0,
                 "Reading file...\n\n",
                 {{"out.pov", unit_main("chess", "out.inc")}, {"out.inc", unit_include("chess")}}});
    // An extension given for the main file is kept, but the include file still gets ".inc". The
    // main file must therefore not be assumed to end in ".pov".
    c.push_back({"OutputNameWithExtensionIsKept",
                 {{"chess.dat", unit_tri}},
                 {"chess.dat", "out.txt"},
                 0,
                 "Reading file...\n\n",
                 {{"out.txt", unit_main("chess", "out.inc")}, {"out.inc", unit_include("chess")}}});
    // The extension of the input is replaced for the outputs, not extended: no chess.dat.pov may
    // appear in the folder.
    c.push_back(
        {"InputWithExtensionAloneDerivesPov",
         {{"chess.dat", unit_tri}},
         {"chess.dat"},
         0,
         "Reading file...\n\n",
         {{"chess.pov", unit_main("chess", "chess.inc")}, {"chess.inc", unit_include("chess")}}});
    // The include name is derived from the output name, and x.inc leads to x.inc again. "Reading
    // file..." is missing from the console, so the refusal has to come before the input is read.
    c.push_back({"OutputNamedIncClashesWithItsInclude",
                 {{"chess.raw", unit_tri}},
                 {"chess", "x.inc"},
                 1,
                 "\nMain file and include file cannot have the same name\n",
                 {}});
    // No output name is given, so it is derived from the input and turns out to be the input.
    // Without the refusal the run would write over the file it is reading; the unchanged input in
    // the folder shows that it did not.
    c.push_back({"OutputThatNamesTheInputIsRefused",
                 {{"chess.pov", unit_tri}},
                 {"chess.pov"},
                 1,
                 "\nInput file and output file cannot have the same name\n",
                 {}});
    // The message shows the name that was tried, with ".raw" added, and not the argument as typed.
    c.push_back({"MissingInputNamesTheFileWithItsExtension",
                 {},
                 {"nofile"},
                 1,
                 "Error opening input file nofile.raw\n",
                 {}});
    // The option stands in front of three file names, and its message is the one expected.
    // Arguments are thus judged from left to right.
    c.push_back({"InvalidOptionBeforeThirdFileName",
                 {{"a.raw", unit_tri}},
                 {"-q", "a", "b", "c"},
                 1,
                 "\nInvalid option -q\n",
                 {}});
    c.push_back({"InvalidOptionStopsBeforeAnyFile",
                 {{"chess.raw", unit_tri}},
                 {"chess", "-q"},
                 1,
                 "\nInvalid option -q\n",
                 {}});
    // Two rules meet here: a slash introduces an option just as a dash does, and the message
    // prints a dash but keeps the capital letter of the argument.
    c.push_back({"InvalidOptionPrintsTheCharacterAsTyped",
                 {{"chess.raw", unit_tri}},
                 {"/Q", "chess"},
                 1,
                 "\nInvalid option -Q\n",
                 {}});
    // The NUL is added as a character. Inside one literal it would end the text when the literal
    // is turned into a std::string, and the line feed behind it would be lost. The option
    // character of a lone dash is the terminator of the argument itself.
    c.push_back({"LoneDashIsAnInvalidOptionWithNul",
                 {{"chess.raw", unit_tri}},
                 {"chess", "-"},
                 1,
                 std::string("\nInvalid option -") + '\0' + "\n",
                 {}});
    // Angles are accepted from 0 to 180. The refusal comes with status 1 and before "Reading
    // file..." is printed.
    c.push_back({"SmoothingAbove180",
                 {{"chess.raw", unit_tri}},
                 {"chess", "-s200"},
                 1,
                 "\nERROR: Invalid parameter passed to opt_set_smooth.\n",
                 {}});
    // The second dash belongs to the number: "-s-5" is the angle -5, not two options.
    c.push_back({"SmoothingBelow0",
                 {{"chess.raw", unit_tri}},
                 {"chess", "-s-5"},
                 1,
                 "\nERROR: Invalid parameter passed to opt_set_smooth.\n",
                 {}});
    // This row and two others fix an order of checks: the input is opened, then the angle is
    // tested, then main file against include file, then input against outputs. Each of these rows
    // breaks two rules at once and expects the message of the earlier check.
    c.push_back({"SmoothingIsCheckedAfterTheInputOpens",
                 {},
                 {"nofile", "-s200"},
                 1,
                 "Error opening input file nofile.raw\n",
                 {}});
    // Both the angle and the output name are bad here, and the angle is the one reported.
    c.push_back({"SmoothingIsCheckedBeforeTheNameClash",
                 {{"chess.raw", unit_tri}},
                 {"chess", "x.inc", "-s200"},
                 1,
                 "\nERROR: Invalid parameter passed to opt_set_smooth.\n",
                 {}});
    // The option is accepted without a message, and the nine numbers are still read as a plain
    // triangle. With a changed format the same record would be too short and the run would fail.
    c.push_back(
        {"FOptionWithAnotherLetterChangesNothing",
         {{"chess.raw", unit_tri}},
         {"chess", "-fq"},
         0,
         "Reading file...\n\n",
         {{"chess.pov", unit_main("chess", "chess.inc")}, {"chess.inc", unit_include("chess")}}});
    c.push_back(
        {"FOptionAloneChangesNothing",
         {{"chess.raw", unit_tri}},
         {"-f", "chess"},
         0,
         "Reading file...\n\n",
         {{"chess.pov", unit_main("chess", "chess.inc")}, {"chess.inc", unit_include("chess")}}});
    // Options work wherever they stand, here before, between and around the file names. The
    // exchange turns the corner (0,1,0) into (0,0,1), so Y runs from 0 to 0 and Z from 0 to 1, and
    // the capital V gives the verbose lines.
    c.push_back(
        {"OptionsBetweenAndAfterFileNames",
         {{"chess.dat", unit_tri}},
         {"-V", "chess.dat", "-x", "out"},
         0,
         "Reading file...\n" + written("out.pov", "out.inc", 1, 3, "1.00") + "\n",
         {{"out.pov",
           white("chess") + wrapper("out.inc",
                                    {"0.0000", "1.0000", "0.0000", "0.0000", "0.0000", "1.0000"},
                                    false)},
          {"out.inc",
           object_head("chess") +
               composite(uniform_leaf({flat(v000, v100, v001)}, "texture { chess_C1 }"), "")}}});
    // The main file would be chess.pov, which is free, but its include file would be chess.inc and
    // so the input. The check must cover both files that are written.
    c.push_back({"IncludeThatNamesTheInputIsRefused",
                 {{"chess.inc", unit_tri}},
                 {"chess.inc"},
                 1,
                 "\nInput file and output file cannot have the same name\n",
                 {}});
    // The two names differ as text and mean the same file. Comparing strings alone would let this
    // run destroy its input.
    c.push_back({"OutputThatIsTheInputOnDiskIsRefused",
                 {{"chess.pov", unit_tri}},
                 {"chess.pov", "./chess.pov"},
                 1,
                 "\nInput file and output file cannot have the same name\n",
                 {}});
    // Both refusals apply, since the output is its own include file and also the input. The row
    // fixes which of the two messages wins.
    c.push_back({"NameClashIsCheckedBeforeTheInputRefusal",
                 {{"x.inc", unit_tri}},
                 {"x.inc", "x.inc"},
                 1,
                 "\nMain file and include file cannot have the same name\n",
                 {}});
    // Comparisons with NaN are false, so a test that only asks for values below 0 or above 180
    // would let it through. The row demands that NaN is refused like a value outside the range.
    c.push_back({"NanAngleIsRefused",
                 {{"chess.raw", unit_tri}},
                 {"chess", "-snan"},
                 1,
                 "\nERROR: Invalid parameter passed to opt_set_smooth.\n",
                 {}});
    // The main name is kept whole, while the include name is cut at the first dot and not at the
    // last: a.b.c leads to a.inc, not a.b.inc.
    c.push_back({"OutputWithTwoDotsGetsIncludeAtTheFirstDot",
                 {{"chess.raw", unit_tri}},
                 {"chess", "a.b.c"},
                 0,
                 "Reading file...\n\n",
                 {{"a.b.c", unit_main("chess", "a.inc")}, {"a.inc", unit_include("chess")}}});
    // The same cut applies to the input side and gives both the object name and the output names,
    // so a.b.c yields object a, a.pov and a.inc.
    c.push_back({"InputWithTwoDotsNamesTheObjectAtTheFirstDot",
                 {{"a.b.c", unit_tri}},
                 {"a.b.c"},
                 0,
                 "Reading file...\n\n",
                 {{"a.pov", unit_main("a", "a.inc")}, {"a.inc", unit_include("a")}}});
    // "-1x" is read as -1 and the x is ignored: Y still runs to 1 and Z stays 0. "-vq" is verbose,
    // with no complaint about q. The names alpha and beta are skipped, and both triangles land in
    // one object named after the file, with 2 triangles and 6 vertices.
    c.push_back({"OnlyTheFirstOptionCharacterCounts",
                 {{"one.raw", "alpha\n" + unit_tri + "beta\n" + strip_raw(1) + "\n"}},
                 {"one", "-1x", "-vq"},
                 0,
                 "Reading file...\n" + written("one.pov", "one.inc", 2, 6, "1.00") + "\n",
                 {{"one.pov", white("one") + wrapper("one.inc",
                                                     {"0.0000", "3.0000", "0.0000", "1.0000",
                                                      "0.0000", "0.0000"},
                                                     false)},
                  {"one.inc",
                   object_head("one") +
                       composite(uniform_leaf({unit_flat, strip_flat(1)}, "texture { one_C1 }"),
                                 bounds("0.00000 0.00000 0.00000", "3.00000 1.00000 0.00000"))}}});
    // Decisions, paths: extension rules look at the last component only.
    c.push_back(
        {"DotInTheDirectoryPart",
         {{"d.x/chess.raw", unit_tri}},
         {"d.x/chess", "-v"},
         0,
         "Reading file...\n" + written("d.x/chess.pov", "d.x/chess.inc", 1, 3, "1.00") + "\n",
         {{"d.x/chess.pov", unit_main("chess", "d.x/chess.inc")},
          {"d.x/chess.inc", unit_include("chess")}}});
    // The argument starts with a slash and must still be taken as a file name. The include line
    // carries the full path, which is why the expected text needs the marker as well as the
    // argument.
    c.push_back({"AbsolutePathIsAFileName",
                 {{"chess.raw", unit_tri}},
                 {"@DIR@/chess"},
                 0,
                 "Reading file...\n\n",
                 {{"chess.pov", unit_main("chess", "@DIR@/chess.inc")},
                  {"chess.inc", unit_include("chess")}}});
    // Decisions, input files: a name that differs only in letter case opens the file.
    c.push_back(
        {"InputNameIgnoresLetterCase",
         {{"chess.raw", unit_tri}},
         {"CHESS"},
         0,
         "Reading file...\n\n",
         {{"CHESS.pov", unit_main("CHESS", "CHESS.inc")}, {"CHESS.inc", unit_include("CHESS")}}});
    // 'C' comes before 'c' in byte order, so Chess.raw is read. The other file holds a different
    // triangle, and choosing it would change the extents and the corner texts. The row needs a
    // file system that can hold both names side by side.
    c.push_back(
        {"CaseFoldedNameTakesTheFirstInByteOrder",
         {{"Chess.raw", unit_tri}, {"chess.raw", strip_raw(1) + "\n"}},
         {"CHESS"},
         0,
         "Reading file...\n\n",
         {{"CHESS.pov", unit_main("CHESS", "CHESS.inc")}, {"CHESS.inc", unit_include("CHESS")}}});
    // The files land in sub, but the include line repeats the path as it was typed, with its dots.
    // The name of the object is taken from the last part of the path alone.
    c.push_back(
        {"InputWithDirectoryPartsWritesBesideIt",
         {{"sub/chess.raw", unit_tri}},
         {"./sub/../sub/chess"},
         0,
         "Reading file...\n\n",
         {{"sub/chess.pov", rgb_declarations("chess", {"1.000 1.000 1.000"}) +
                                wrapper("./sub/../sub/chess.inc", unit_extents)},
          {"sub/chess.inc",
           object_head("chess") +
               composite(uniform_leaf({flat(v000, v100, v010)}, "texture { chess_C1 }"), "")}}});
    // A slash argument without a second slash is a file name only when it names an existing
    // regular file: the folder /tmp is the invalid option -t, and nothing is written beside it.
    c.push_back({"SlashNameOfAFolderIsAnOption",
                 {{"roof.raw", unit_tri}},
                 {"roof", "/tmp"},
                 1,
                 "\nInvalid option -t\n",
                 {}});
    // Options without a file name read the file ".raw", and name it when it is missing.
    c.push_back({"OptionsWithoutAFileNameReadDotRaw",
                 {},
                 {"-v"},
                 1,
                 "Error opening input file .raw\n",
                 {}});
    // Depends on no file of this name existing in the root folder of the machine. The first letter
    // after the slash is then taken as the option, and the rest of the word does not appear in the
    // message.
    c.push_back({"SlashNameOfNothingIsAnOption",
                 {{"chess.raw", unit_tri}},
                 {"chess", "/tmp-merivox-nothing-here"},
                 1,
                 "\nInvalid option -t\n",
                 {}});
    return c;
}

// Two faces at 56.3 degrees: (0,0,0) (1,0,0) (0,1,0) with the face normal
// (0,0,-1) and (0,0,0) (1,0,0) (0,1,1.5) with (0, 0.832, -0.555).
const std::string pair_raw = "0 0 0 1 0 0 0 1 0\n0 0 0 1 0 0 0 1 1.5\n";
// The third corner of the second triangle reaches z = 1.5, so the scene has depth in Z although
// one of its faces is flat.
const Extents pair_extents{"0.0000", "1.0000", "0.0000", "1.0000", "0.0000", "1.5000"};
// The angle between the faces, 56.3 degrees, lies between the angles 45 and 60 used in the rows. A
// row thus shows by flat or smooth lines which angle the program really used.
std::string pair_include(bool smooth) {
    // The bool parameter hides the helper function of the same name, so smooth(...) cannot be
    // called in here and the triangles are spelled out. The normals follow from the faces:
    // (0,0,-1) + (0,0.832,-0.555) = (0,0.832,-1.555), divided by its length 1.763, is
    // (0,0.472,-0.882). The third corners belong to one face and keep its normal.
    const std::string far = "0.0000 1.0000 1.5000";
    std::vector<std::string> lines;
    if (smooth)
        lines = {"smooth_triangle { <" + v000 + "> <0.000 0.472 -0.882> <" + v100 +
                     "> <0.000 0.472 -0.882> <" + v010 + "> <0.000 0.000 -1.000> }",
                 "smooth_triangle { <" + v000 + "> <0.000 0.472 -0.882> <" + v100 +
                     "> <0.000 0.472 -0.882> <" + far + "> <0.000 0.832 -0.555> }"};
    else
        lines = {unit_flat, flat(v000, v100, far)};
    return object_head("pair") +
           composite(uniform_leaf(lines, "texture { pair_C1 }"),
                     bounds("0.00000 0.00000 0.00000", "1.00000 1.00000 1.50000"));
}

// Two faces at 90 degrees: T1 (0,0,0) (1,0,0) (0,1,0) and T2 (1,0,0) (0,0,0) (0,0,1) at 90 degrees.
const std::string right_raw = "0 0 0 1 0 0 0 1 0\n1 0 0 0 0 0 0 0 1\n";
// Used by all rows on the right angle. The corners reach 1 on each axis: X on the shared edge, Y
// in the first triangle and Z in the second.
const Extents cube_extents{"0.0000", "1.0000", "0.0000", "1.0000", "0.0000", "1.0000"};
// On the shared edge the normals (0,0,-1) and (0,-1,0) add up to (0,-1,-1), which divided by the
// square root of 2 gives -0.707 twice. The face normal is the right-hand cross product of the two
// edges from the first corner with its sign turned, which explains the minus signs.
std::string right_include(bool smooth) {
    std::vector<std::string> lines;
    if (smooth)
        lines = {"smooth_triangle { <" + v000 + "> <0.000 -0.707 -0.707> <" + v100 +
                     "> <0.000 -0.707 -0.707> <" + v010 + "> <0.000 0.000 -1.000> }",
                 "smooth_triangle { <" + v100 + "> <0.000 -0.707 -0.707> <" + v000 +
                     "> <0.000 -0.707 -0.707> <" + v001 + "> <0.000 -1.000 0.000> }"};
    else
        lines = {unit_flat, flat(v100, v000, v001)};
    return object_head("right") +
           composite(uniform_leaf(lines, "texture { right_C1 }"),
                     bounds("0.00000 0.00000 0.00000", "1.00000 1.00000 1.00000"));
}

// Most rows here use one of two scenes and differ only in the options. The expected answer is then
// a single yes or no: are the triangles written smooth or flat.
std::vector<Case> smoothing_cases() {
    std::vector<Case> c;
    // Adds a row on the pair scene to c, which it holds by reference. None of these rows is
    // verbose, so the angle shows in the include file and not on the console.
    const auto pair = [&](const std::string &name, std::vector<std::string> args, bool smooth) {
        c.push_back({name,
                     {{"pair.raw", pair_raw}},
                     std::move(args),
                     0,
                     "Reading file...\n\n",
                     {{"pair.pov", white("pair") + wrapper("pair.inc", pair_extents, false)},
                      {"pair.inc", pair_include(smooth)}}});
    };
    // Without an option the limit is 60 degrees, and 56.3 lies below it.
    pair("DefaultAngle60SmoothsFacesAt56Degrees", {"pair"}, true);
    // 45 is less than 56.3, so the faces stay flat. A capital letter that was ignored would leave
    // the default and give smooth triangles.
    pair("UpperCaseS45EqualsLowerCase", {"pair", "-S45"}, false);
    pair("SlashS45EqualsDashS45", {"/s45", "pair"}, false);
    // The angle 10 alone would keep the faces flat. Smooth triangles prove that the bare -s behind
    // it set 60 again, and that the last option counts.
    pair("SAloneGives60", {"pair", "-s10", "-s"}, true);
    // Text that gives no number leaves the angle as it was, here the default. It is not an error
    // and does not count as 0, which would give flat triangles.
    pair("SWithTextThatIsNoNumberKeepsTheDefault", {"pair", "-sabc"}, true);
    pair("S0TurnsSmoothingOff", {"pair", "-s0"}, false);
    // The blank separates two arguments. "45" becomes the output name, so the files are 45.pov and
    // 45.inc, and the bare -s means 60, hence smooth triangles. Read as an angle, 45 would have
    // given flat ones.
    c.push_back({"SBlank45IsSmoothing60AndTheOutputName45",
                 {{"pair.raw", pair_raw}},
                 {"pair", "-s", "45"},
                 0,
                 "Reading file...\n\n",
                 {{"45.pov", white("pair") + wrapper("45.inc", pair_extents, false)},
                  {"45.inc", pair_include(true)}}});

    // The same helper for the scene with the right angle. It stays flat at the default, so the
    // rows use it to show angles above 60 degrees.
    const auto right = [&](const std::string &name, std::vector<std::string> args, bool smooth) {
        c.push_back({name,
                     {{"right.raw", right_raw}},
                     std::move(args),
                     0,
                     "Reading file...\n\n",
                     {{"right.pov", white("right") + wrapper("right.inc", cube_extents, false)},
                      {"right.inc", right_include(smooth)}}});
    };
    right("FacesAt90DegreesStayFlatAt60", {"right"}, false);
    right("FacesAt90DegreesAreSmoothAt100", {"right", "-S100"}, true);
    // After 100 the bare -s goes back to 60, and the faces are flat again. The pair scene could
    // not show this, since it is smooth at both angles.
    right("SAloneAfterS100Gives60", {"right", "-s100", "-s"}, false);
    // Together with the row on the pair scene this separates two readings: text without a number
    // keeps the angle in force, here 100, and does not return to 60.
    right("SabcKeepsThePreviousAngle", {"right", "-s100", "-sabc"}, true);
    right("AngleReadAsFloatWithExponent", {"right", "-s1e2"}, true);
    // The comparison is strict: a face at 90 degrees is left out at the limit 90, and the next row
    // brings it in with 90.001.
    right("FaceAtExactlyTheAngleIsNotCounted", {"right", "-s90"}, false);
    right("FaceJustBelowTheAngleIsCounted", {"right", "-s90.001"}, true);

    // Opposite faces over the same corners are never averaged, even at 180.
    c.push_back(
        {"OppositeFacesStayFlatAt180",
         {{"back.raw", "0 0 0 1 0 0 0 1 0\n0 0 0 0 1 0 1 0 0\n"}},
         {"back", "-s180", "-v"},
         0,
         "Reading file...\n" + written("back.pov", "back.inc", 2, 3, "1.00") + "\n",
         {{"back.pov", white("back") + wrapper("back.inc", unit_extents, false)},
          {"back.inc",
           object_head("back") +
               composite(uniform_leaf({unit_flat, flat(v000, v010, v100)}, "texture { back_C1 }"),
                         bounds("0.00000 0.00000 0.00000", "1.00000 1.00000 0.00000"))}}});
    {
        // Adds rows on the same scene with a list of options instead of a complete command line.
        // The expected files are those of the helper above, so the two can be used side by side.
        const auto right_with = [&](const std::string &name,
                                    const std::vector<std::string> &options, bool smoothed) {
            // The file name comes first and the options follow in the given order, which matters
            // where one angle replaces another.
            std::vector<std::string> args{"right"};
            args.insert(args.end(), options.begin(), options.end());
            c.push_back({name,
                         {{"right.raw", right_raw}},
                         args,
                         0,
                         "Reading file...\n\n",
                         {{"right.pov", rgb_declarations("right", {"1.000 1.000 1.000"}) +
                                            wrapper("right.inc", cube_extents)},
                          {"right.inc", right_include(smoothed)}}});
        };
        right_with("AngleWithPlusSign", {"-s+95"}, true);
        // 9e1 is 90, exactly the angle of the faces and so not enough. Reading just the 9 would
        // also give flat triangles; the next row, 9.0001e1 = 90.001, shows that the exponent is
        // used.
        right_with("NinetyWrittenWithExponentIsNotReached", {"-s9e1"}, false);
        right_with("UpperCaseSWithFractionAndExponent", {"-S9.0001e1"}, true);
        // ".5" is a complete number and replaces the 100. Were it taken as no number, the 100
        // would stay and the triangles would be smooth.
        right_with("AngleWithoutLeadingDigitReplacesTheEarlierOne", {"-s100", "-s.5"}, false);
        right_with("SlashUpperCaseS", {"/S100"}, true);
        // "%f" reads hexadecimal floats, infinities and values that round to a float.
        right_with("HexadecimalNinetyIsNotReached", {"-s0x5A"}, false);
        // 0x5B is 91 and lies just above the right angle, while 0x5A in the row before is 90 and
        // does not. Reading the digits only up to the x would give 0 and flat triangles in both.
        right_with("HexadecimalNinetyOneSmooths", {"-s0x5B"}, true);
        // Floats near 180 are about 0.000015 apart. 180.000001 therefore becomes exactly 180 and
        // is accepted, while 180.00001 is nearer to the next float above and is refused. The range
        // must be checked on the float, not on the text or a double.
        right_with("JustAbove180RoundsTo180AsAFloat", {"-s180.000001"}, true);
        // Minus zero is not below zero, so the range check accepts it and the faces stay flat as
        // with -s0.
        right_with("NegativeZeroTurnsSmoothingOff", {"-s-0"}, false);
        // 1e-50 is smaller than the smallest float and becomes 0, which is a valid angle and no
        // error.
        right_with("UnderflowToZeroTurnsSmoothingOff", {"-s1e-50"}, false);
        // Infinity is above 180 whether it is written as a word or comes from a number too large
        // for a float. All three angles must give the message of the range check and no files.
        const std::vector<std::pair<std::string, std::string>> refused{
            {"InfinityIsRefused", "-sinf"},
            {"OverflowToInfinityIsRefused", "-s1e999"},
            {"JustAbove180AsAFloatIsRefused", "-s180.00001"}};
        for (const auto &[name, angle] : refused)
            c.push_back({name,
                         {{"right.raw", right_raw}},
                         {"right", angle},
                         1,
                         "\nERROR: Invalid parameter passed to opt_set_smooth.\n",
                         {}});

        // Two coplanar faces in a tilted plane: the corners sum different numbers of face normals,
        // so the normals differ in their last bits and both triangles are written smooth.
        const std::string n = "0.239 0.557 -0.796";
        // The shared corners (1,0,0.3) and (0,1,0.7) add two normals, the others one, which is
        // what makes the last bits differ. The choice between flat and smooth thus rests on the
        // exact values and not on the three printed decimals. Squares in the plane z = 0 stay flat
        // because their normal (0,0,-1) is exact.
        c.push_back(
            {"TiltedPlaneNormalsThatPrintAlikeAreWrittenSmooth",
             {{"tilt.raw", "0 0 0 1 0 0.3 0 1 0.7\n1 0 0.3 1 2 1.7 0 1 0.7\n"}},
             {"tilt", "-u"},
             0,
             "Reading file...\n\n",
             {{"tilt.pov", rgb_declarations("tilt", {"1.000 1.000 1.000"}) +
                               wrapper("tilt.inc", {"0.0000", "1.0000", "0.0000", "2.0000",
                                                    "0.0000", "1.7000"})},
              {"tilt.inc",
               object_head("tilt") +
                   composite(uniform_leaf({smooth(v000, n, "1.0000 0.0000 0.3000", n,
                                                  "0.0000 1.0000 0.7000", n),
                                           smooth("1.0000 0.0000 0.3000", n, "1.0000 2.0000 1.7000",
                                                  n, "0.0000 1.0000 0.7000", n)},
                                          "texture { tilt_C1 }"),
                             bounds("0.00000 0.00000 0.00000", "1.00000 2.00000 1.70000"))}}});
    }
    return c;
}

// The rows check the two camera positions, the choice between them and a scene without triangles.
// The camera block is the last thing in the main file.
std::vector<Case> camera_cases() {
    std::vector<Case> c;
    // The caller gives the triangle twice, as input and as written corners, along with its
    // extents; nothing here checks that they agree. The camera text is appended behind the
    // wrapper.
    const auto one = [&](const std::string &name, const std::string &raw,
                         const std::string &corners_a, const std::string &corners_b,
                         const std::string &corners_c, const Extents &e, const std::string &option,
                         const std::string &cam) {
        c.push_back(
            {name,
             {{"cam.raw", raw}},
             {"cam", option},
             0,
             "Reading file...\n\n",
             {{"cam.pov", white("cam") + wrapper("cam.inc", e, false) + cam},
              {"cam.inc",
               object_head("cam") + composite(uniform_leaf({flat(corners_a, corners_b, corners_c)},
                                                           "texture { cam_C1 }"),
                                              "")}}});
    };
    // -cx sets only the camera flag: the corners are not exchanged.
    one("CameraDeeperInZ", "0 0 0 2 1 0 0 0 4\n", v000, "2.0000 1.0000 0.0000",
        "0.0000 0.0000 4.0000", {"0.0000", "2.0000", "0.0000", "1.0000", "0.0000", "4.0000"}, "-cx",
        camera("6.2000 2.1000 3.2000", "1.0000 0.5000 2.0000", "21.8000 6.9000 6.8000"));
    // X is the wider side with size 10, and the middle is (5,1,0.5). The camera is moved by 0.3,
    // 0.4 and -1.3 times 10, that is 3, 4 and -13, which gives (8,5,-12.5). The light uses four
    // times these offsets: 12, 16 and -52.
    one("CameraWiderInX", "0 0 0 10 2 0 0 0 1\n", v000, "10.0000 2.0000 0.0000", v001,
        {"0.0000", "10.0000", "0.0000", "2.0000", "0.0000", "1.0000"}, "-c",
        camera("8.0000 5.0000 -12.5000", "5.0000 1.0000 0.5000", "17.0000 17.0000 -51.5000"));
    // X and Z both have size 2 and the middle is the origin. The camera at (2.6,0.8,0.6) is 1.3,
    // 0.4 and 0.3 times 2, the factors of a scene deeper in Z. Equal sizes therefore take the same
    // side as Z being larger.
    one("CameraEqualSizesTakeTheSecondFactors", "-1 -1 -1 1 -1 1 -1 1 1\n",
        "-1.0000 -1.0000 -1.0000", "1.0000 -1.0000 1.0000", "-1.0000 1.0000 1.0000",
        {"-1.0000", "1.0000", "-1.0000", "1.0000", "-1.0000", "1.0000"}, "-C",
        camera("2.6000 0.8000 0.6000", "0.0000 0.0000 0.0000", "10.4000 3.2000 2.4000"));
    // No object was written, so even a verbose run prints none of its counts. The include file
    // must exist all the same, with no content, because the wrapper names it.
    c.push_back({"EmptyInputWritesOnlyTheWrapper",
                 {{"empty.raw", ""}},
                 {"empty", "-v"},
                 0,
                 "Reading file...\n\n",
                 {{"empty.pov", wrapper("empty.inc", empty_extents, false)}, {"empty.inc", ""}}});
    // With no vertex to measure, the location is (1.3, 0.4, 0.3) times -32767 around the origin.
    // The last digits, such as 42597.0984 instead of 42597.1, come from the factors being floats.
    // The row also shows that a file with nothing but a comment counts as empty.
    c.push_back(
        {"EmptyInputGetsACameraFromTheStartExtents",
         {{"empty.raw", "{ nothing but a comment }\n"}},
         {"empty", "-c"},
         0,
         "Reading file...\n\n",
         {{"empty.pov", wrapper("empty.inc", empty_extents, false) +
                            camera("-42597.0984 -13106.8002 -9830.1004", "0.0000 0.0000 0.0000",
                                   "-170388.3938 -52427.2008 -39320.4016")},
          {"empty.inc", ""}}});
    {
        // Brings the three parts of a main file together in their order: named textures, wrapper,
        // camera. The options are in capitals, including the second letter of -FT.
        c.push_back(
            {"CameraOnEqualSizesWithNamedTextureAndUpperCaseOptions",
             {{"tie.raw", "-1 -1 -1 1 -1 1 -1 1 1 Oak\n"}},
             {"tie", "-C", "-FT", "-U"},
             0,
             "Reading file...\n\n",
             {{"tie.pov",
               named_textures({"Oak"}) +
                   wrapper("tie.inc",
                           {"-1.0000", "1.0000", "-1.0000", "1.0000", "-1.0000", "1.0000"}) +
                   camera("2.6000 0.8000 0.6000", "0.0000 0.0000 0.0000", "10.4000 3.2000 2.4000")},
              {"tie.inc",
               object_head("tie") +
                   composite(uniform_leaf({flat("-1.0000 -1.0000 -1.0000", "1.0000 -1.0000 1.0000",
                                                "-1.0000 1.0000 1.0000")},
                                          "texture { Oak }"),
                             "")}}});
        // The corner (0,1,2) becomes (0,2,1), so Y reaches 2 and Z reaches 1. The camera is the
        // same as in the row with the wider X, because it is worked out from the extents after the
        // exchange.
        c.push_back({"CameraOnASceneWiderInXAfterExchangingYAndZ",
                     {{"wide.raw", "0 0 0 10 0 0 0 1 2\n"}},
                     {"wide", "-X", "-C"},
                     0,
                     "Reading file...\n\n",
                     {{"wide.pov", rgb_declarations("wide", {"1.000 1.000 1.000"}) +
                                       wrapper("wide.inc", {"0.0000", "10.0000", "0.0000", "2.0000",
                                                            "0.0000", "1.0000"}) +
                                       camera("8.0000 5.0000 -12.5000", "5.0000 1.0000 0.5000",
                                              "17.0000 17.0000 -51.5000")},
                      {"wide.inc", object_head("wide") +
                                       composite(uniform_leaf({flat(v000, "10.0000 0.0000 0.0000",
                                                                    "0.0000 2.0000 1.0000")},
                                                              "texture { wide_C1 }"),
                                                 "")}}});
    }
    return c;
}

// These rows feed the tokenizer: blanks, comments, names, numbers and the line count in error
// messages. Many of them expect the unit triangle again, which shows that an odd spelling was read
// as the plain one.
std::vector<Case> reader_cases() {
    std::vector<Case> c;
    // A record is nine numbers, not a line: three lines make the first triangle and one line makes
    // the other two. The triangles share no corners, hence 9 vertices.
    c.push_back({"NineNumbersOverThreeLinesAndEighteenOnOne",
                 {{"spread.raw", "0 0 0\n1 0 0\n0 1 0\n2 0 0 3 0 0 2 1 0 4 0 0 5 0 0 4 1 0\n"}},
                 {"spread", "-v"},
                 0,
                 "Reading file...\n" + written("spread.pov", "spread.inc", 3, 9, "1.00") + "\n",
                 {{"spread.pov", white("spread") + wrapper("spread.inc",
                                                           {"0.0000", "5.0000", "0.0000", "1.0000",
                                                            "0.0000", "0.0000"},
                                                           false)},
                  {"spread.inc",
                   object_head("spread") +
                       composite(uniform_leaf({unit_flat, strip_flat(1), strip_flat(2)},
                                              "texture { spread_C1 }"),
                                 bounds("0.00000 0.00000 0.00000", "5.00000 1.00000 0.00000"))}}});
    // The name in the file replaces the file name for the object, but the output files keep the
    // name house. The last number ends at the end of the file, without a line feed or blank behind
    // it.
    c.push_back(
        {"NameAndNumbersOnOneLineWithoutFinalLineFeed",
         {{"house.raw", "roof 0 0 0 1 0 0 0 1 0"}},
         {"house"},
         0,
         "Reading file...\nWorking on: roof\n\n",
         {{"house.pov", unit_main("roof", "house.inc")}, {"house.inc", unit_include("roof")}}});
    // Comments may nest, and the inner closing brace must not end the outer comment. The braces
    // glued to 1.0 leave its value at 1, and the closing brace alone on a line between the two
    // records has no effect on the result.
    c.push_back({"CommentsNestSpanLinesAndSitInsideRecords",
                 {{"com.raw", "{ a comment } 0 0 0 { inside\na { nested\n} record } 1.0{x} 0 0 0 1 "
                              "0\n} 2 0 0 3 0 0 2 1 0 {trailing}\n"}},
                 {"com"},
                 0,
                 "Reading file...\n\n",
                 {{"com.pov", white("com") + wrapper("com.inc",
                                                     {"0.0000", "3.0000", "0.0000", "1.0000",
                                                      "0.0000", "0.0000"},
                                                     false)},
                  {"com.inc",
                   object_head("com") +
                       composite(uniform_leaf({unit_flat, strip_flat(1)}, "texture { com_C1 }"),
                                 bounds("0.00000 0.00000 0.00000", "3.00000 1.00000 0.00000"))}}});
    // Tab, vertical tab, form feed and carriage return separate tokens just as a blank does. If
    // the carriage return stayed attached to the name, the console line and the texture name would
    // both change.
    c.push_back(
        {"BlanksOfEveryKindAndCrLf",
         {{"crlf.raw", "roof\r\n0\t0\v0\f1 0 0\r\n0 1 0\r\n"}},
         {"crlf"},
         0,
         "Reading file...\nWorking on: roof\n\n",
         {{"crlf.pov", unit_main("roof", "crlf.inc")}, {"crlf.inc", unit_include("roof")}}});
    // A run that fails leaves the scene of an earlier run as it was, and no other file.
    const auto failing = [&](const std::string &name, const std::string &raw,
                             std::vector<std::string> args, const std::string &message) {
        // The files of the scene already in the folder are listed as inputs, so they must survive
        // unchanged, and with empty outputs no temporary file may stay behind either. The console
        // keeps "Reading file..." because the failure comes while reading.
        c.push_back({name,
                     {{"in.raw", raw}, {"in.pov", earlier_main}, {"in.inc", earlier_include}},
                     std::move(args),
                     1,
                     "Reading file...\n" + message,
                     {}});
    };
    failing("MisplacedNameEndedByLineFeedCountsItsLine", "0 0 0\n1 0 0\n0 1 0\n0 0 0 1\n0 0 bad\n",
            {"in"}, "Error in input file, line 5. Misplaced object name.\n");
    // The name stands on the fifth line again, but a blank ends it and the fifth line feed has not
    // been read when the message is made. The count is still 4.
    failing("MisplacedNameEndedByBlankCountsThePreviousLine",
            "0 0 0\n1 0 0\n0 1 0\n0 0 0 1\n0 0 bad \n", {"in"},
            "Error in input file, line 4. Misplaced object name.\n");
    failing("MisplacedNameFollowedByTokensCountsThePreviousLine",
            "0 0 0\n1 0 0\n0 1 0\n0 0 0 1\n0 0 bad 1 2\n", {"in"},
            "Error in input file, line 4. Misplaced object name.\n");
    failing("LineFeedsInCommentsAreCounted", "{\n\n\n}\n0 0 bad\n", {"in"},
            "Error in input file, line 5. Misplaced object name.\n");
    failing("UnexpectedEndCountsEveryLineFeed", "0 0 0 1 0 0\n0 1\n", {"in"},
            "Error in input file, line 2. Unexpected end of file.\n");
    failing("UnexpectedEndWithoutFinalLineFeed", "0 0 0\n1 0 0\n0 1", {"in"},
            "Error in input file, line 2. Unexpected end of file.\n");
    // The comment is closed properly, but the record has just two numbers when the file ends. The
    // line feed inside the comment is the second one.
    failing("UnexpectedEndInsideAComment", "0 0 0 1 0 0 0 1 0\n0 0 { x\n }", {"in"},
            "Error in input file, line 2. Unexpected end of file.\n");
    failing("ColourFormatNineNumbersAtTheEnd", unit_tri, {"in", "-fc"},
            "Error in input file, line 1. Unexpected end of file.\n");
    failing("TextureFormatNameAmongTheCoordinates", "0 0 0 1 0 wood 0 1 0 x\n", {"in", "-ft"},
            "Error in input file, line 0. Misplaced object name.\n");
    // The objects written before the error never replace the scene of the run before.
    c.push_back({"UnexpectedEndAfterAnObjectKeepsTheEarlierScene",
                 {{"in.raw", "a\n0 0 0 1 0 0 0 1 0\nb\n0 0 0\n"},
                  {"in.pov", earlier_main},
                  {"in.inc", earlier_include}},
                 {"in"},
                 1,
                 "Reading file...\nWorking on: a\nWorking on: b\n"
                 "Error in input file, line 4. Unexpected end of file.\n",
                 {}});
    // The colour comes before the corners, and the twelve numbers may be spread over lines. The
    // option mixes capital and small letters.
    c.push_back({"ColourFormatRecordRunsOnToTheNextLine",
                 {{"col.raw", "1 0.5 0.25 0 0 0 1 0 0\n0 1 0\n"}},
                 {"col", "-Fc"},
                 0,
                 "Reading file...\n\n",
                 {{"col.pov", declarations("col", {{"1.000", "0.500", "0.250"}}) +
                                  wrapper("col.inc", unit_extents, false)},
                  {"col.inc", unit_include("col")}}});
    // The place decides what the tenth token is, not its look. A texture name may not begin with a
    // digit in the output, so 7 becomes N7.
    c.push_back({"TextureFormatTenthTokenIsTheNameEvenADigit",
                 {{"tex.raw", "0 0 0 1 0 0 0 1 0 7\n"}},
                 {"tex", "-ft"},
                 0,
                 "Reading file...\n\n",
                 {{"tex.pov", named_textures({"N7"}) + wrapper("tex.inc", unit_extents, false)},
                  {"tex.inc", object_head("tex") +
                                  composite(uniform_leaf({unit_flat}, "texture { N7 }"), "")}}});
    c.push_back(
        {"ExchangeYAndZ",
         {{"chess.raw", unit_tri}},
         {"chess", "-X"},
         0,
         "Reading file...\n\n",
         {{"chess.pov",
           white("chess") + wrapper("chess.inc",
                                    {"0.0000", "1.0000", "0.0000", "0.0000", "0.0000", "1.0000"},
                                    false)},
          {"chess.inc",
           object_head("chess") +
               composite(uniform_leaf({flat(v000, v100, v001)}, "texture { chess_C1 }"), "")}}});
    // A leading dash makes the token a number, and text without digits has the value 0. Taken as
    // an object name, it would leave eight numbers and an unfinished record.
    c.push_back({"DashBoxIsANumberTokenOfValueZero",
                 {{"neg.raw", "-box 0 0 1 0 0 0 1 0\n"}},
                 {"neg"},
                 0,
                 "Reading file...\n\n",
                 {{"neg.pov", unit_main("neg", "neg.inc")}, {"neg.inc", unit_include("neg")}}});

    // The values are 0, 0, 0, 1, 0, 0, 0, 1, 0: reading stops where the decimal number stops, so
    // 0x10 is 0 and 1e is 1. This is unlike the angle option, which understands hexadecimal. The
    // brace in "1{" is part of the token; if it opened a comment, the last 0 would be swallowed
    // and the record would be too short.
    c.push_back({"NumberTokensReadTheirDecimalPrefix",
                 {{"num.raw", "0x10 +inf -nan 1e 0 0 0 1{ 0\n"}},
                 {"num"},
                 0,
                 "Reading file...\n\n",
                 {{"num.pov", unit_main("num", "num.inc")}, {"num.inc", unit_include("num")}}});
    // Inside a comment a closing brace counts even when it touches text, so "x}" ends the first
    // comment. In the second, two braces open and two close.
    c.push_back(
        {"CommentEndsAtABraceTouchingText",
         {{"brace.raw", "{ x} {{} } " + unit_tri}},
         {"brace"},
         0,
         "Reading file...\n\n",
         {{"brace.pov", unit_main("brace", "brace.inc")}, {"brace.inc", unit_include("brace")}}});
    // The name 1.5 becomes N1_5, and the quoted one leads to the same name once its quotes are
    // gone, so two declarations serve three triangles. The name of 100 characters is written in
    // full. As the textures differ, each triangle is an object of its own.
    c.push_back(
        {"TextureFormatNumberAsNameAndLongName",
         {{"tex.raw", "0 0 0 1 0 0 0 1 0 1.5\n" + strip_raw(1) + " " + std::string(100, 'w') +
                          "\n" + strip_raw(2) + " \"1.5\"\n"}},
         {"tex", "-ft"},
         0,
         "Reading file...\n\n",
         {{"tex.pov",
           named_textures({"N1_5", std::string(100, 'w')}) +
               wrapper("tex.inc", {"0.0000", "5.0000", "0.0000", "1.0000", "0.0000", "0.0000"},
                       false)},
          {"tex.inc",
           object_head("tex") +
               composite(mixed_leaf({{unit_flat, "texture { N1_5 }"},
                                     {strip_flat(1), "texture { " + std::string(100, 'w') + " }"},
                                     {strip_flat(2), "texture { N1_5 }"}}),
                         bounds("0.00000 0.00000 0.00000", "5.00000 1.00000 0.00000"))}}});
    // Object names: quotes, a leading digit, a quoted name with a blank, .5, a dot.
    {
        // Built in a loop because the five names differ only in their spelling; triangle i belongs
        // to name i, which keeps the objects apart in the output.
        std::string raw;
        // The name with a blank is two tokens, so the file holds six names for five triangles.
        // ".5" is a name and not a number, although a number could be written that way.
        const std::vector<std::string> names{"\"Chair\"", "\"3D-Box\"", "\"Big Chair\"", ".5",
                                             "Big.Chair"};
        for (int i = 0; i < 5; ++i)
            raw += names[static_cast<size_t>(i)] + "\n" + strip_raw(i) + "\n";
        // Written names in the order of the triangles. The third is Chair again, because Big is
        // followed at once by another name and has no triangle. A leading digit gets an N in
        // front; a dash or a dot becomes an underscore.
        const std::vector<std::string> objects{"Chair", "N3D_Box", "Chair", "_5", "Big_Chair"};
        std::string main, include;
        // Declarations go to the main file and geometry to the include file, in the same order.
        // The two objects called Chair each get their own declaration of Chair_C1, with no
        // merging.
        for (int i = 0; i < 5; ++i) {
            const std::string &object = objects[static_cast<size_t>(i)];
            main += white(object);
            include += object_head(object) +
                       composite(uniform_leaf({strip_flat(i)}, "texture { " + object + "_C1 }"), "");
        }
        // Five objects were written, so the outer box is expected. The last triangle, number 4,
        // ends at x = 9.
        main += wrapper("names.inc", {"0.0000", "9.0000", "0.0000", "1.0000", "0.0000", "0.0000"},
                        true);
        // The console lists Big as well, for a name is reported when it is read, before it is
        // known whether a triangle follows.
        c.push_back({"ObjectNamesAreCleaned",
                     {{"names.raw", raw}},
                     {"names"},
                     0,
                     "Reading file...\nWorking on: Chair\nWorking on: N3D_Box\nWorking on: Big\n"
                     "Working on: Chair\nWorking on: _5\nWorking on: Big_Chair\n\n",
                     {{"names.pov", main}, {"names.inc", include}}});
    }
    // A byte that may not stand in a name becomes an underscore, except at the end of the name,
    // where it is dropped. So the first name loses its last byte, and the second keeps an
    // underscore in front and loses the byte at its end.
    c.push_back(
        {"NameBytesAbove127",
         {{"hi.raw", "Caf\xe9\n" + unit_tri + "\xe9t\xe9\n" + strip_raw(1) + "\n"}},
         {"hi"},
         0,
         "Reading file...\nWorking on: Caf\nWorking on: _t\n\n",
         {{"hi.pov",
           white("Caf") + white("_t") +
               wrapper("hi.inc", {"0.0000", "3.0000", "0.0000", "1.0000", "0.0000", "0.0000"},
                       false)},
          {"hi.inc", unit_include("Caf") + object_head("_t") +
                         composite(uniform_leaf({strip_flat(1)}, "texture { _t_C1 }"), "")}}});
    // Nothing is left once the quotes are removed, and the object is still written. Its texture is
    // then simply _C1.
    c.push_back({"QuotesAloneGiveAnEmptyName",
                 {{"q.raw", "\"\"\n" + unit_tri}},
                 {"q"},
                 0,
                 "Reading file...\nWorking on: \n\n",
                 {{"q.pov", unit_main("", "q.inc")}, {"q.inc", unit_include("")}}});
    // The length 6 is given because the NUL would end the literal early. The second name is split
    // into two literals since b is a hexadecimal digit, and "\x7fb" would be read as one escape.
    // NUL and DEL turn into underscores inside a name and vanish at its end.
    c.push_back(
        {"NulDelQuotesAndHighBytesInNames",
         {{"odd.raw", std::string("ab\0cd\n", 6) + unit_tri +
                          "a\x7f"
                          "b\x7f\n" +
                          strip_raw(1) + "\n\"\"Chair\xe9\"\n" + strip_raw(2) + "\n"}},
         {"odd"},
         0,
         "Reading file...\nWorking on: ab_cd\nWorking on: a_b\nWorking on: Chair\n\n",
         {{"odd.pov",
           white("ab_cd") + white("a_b") + white("Chair") +
               wrapper("odd.inc", {"0.0000", "5.0000", "0.0000", "1.0000", "0.0000", "0.0000"},
                       true)},
          {"odd.inc", unit_include("ab_cd") + object_head("a_b") +
                          composite(uniform_leaf({strip_flat(1)}, "texture { a_b_C1 }"), "") +
                          object_head("Chair") +
                          composite(uniform_leaf({strip_flat(2)}, "texture { Chair_C1 }"), "")}}});
    {
        // The 73 characters beyond the limit are thrown away and do not start a second token, so
        // exactly one name is reported on the console.
        const std::string long_name(200, 'a'), kept(127, 'a');
        c.push_back(
            {"TokenKeepsItsFirst127Characters",
             {{"long.raw", long_name + "\n" + unit_tri}},
             {"long"},
             0,
             "Reading file...\nWorking on: " + kept + "\n\n",
             {{"long.pov", unit_main(kept, "long.inc")}, {"long.inc", unit_include(kept)}}});
    }
    {
        // An open comment at the end of the file is no error as long as no record is unfinished.
        c.push_back({"FileEndingInsideACommentAfterARecordEndsNormally",
                     {{"a.raw", "0 0 0 1 0 0 0 1 0 { open\n comment\n"}},
                     {"a"},
                     0,
                     "Reading file...\n\n",
                     {{"a.pov", rgb_declarations("a", {"1.000 1.000 1.000"}) +
                                    wrapper("a.inc", unit_extents)},
                      {"a.inc", object_head("a") + composite(uniform_leaf({flat(v000, v100, v010)},
                                                                          "texture { a_C1 }"),
                                                             "")}}});
        // The same open comment, but now five numbers of a record have been read, so the end comes
        // too early. The three line feeds inside the comment all count.
        c.push_back({"FileEndingInsideACommentInsideARecordCountsEveryLineFeed",
                     {{"b.raw", "0 0 0 1 0 { open\n comment\n\n"}},
                     {"b"},
                     1,
                     "Reading file...\nError in input file, line 3. Unexpected end of file.\n",
                     {}});
        // Line feeds before, inside and behind a closed comment are counted, as is the one that
        // ends the name: four in total.
        c.push_back({"MisplacedNameAfterAClosedCommentAtTheEnd",
                     {{"c.raw", "0 0 0 1 0 0 0 1 0\n{ c\n}\n0 0 0 1 box\n"}},
                     {"c"},
                     1,
                     "Reading file...\nError in input file, line 4. Misplaced object name.\n",
                     {}});
        // The name is ended by the blank, and the message is due at that point. The line feed in
        // the comment behind it must not have been read for the count, which stays at 1.
        c.push_back({"MisplacedNameFollowedByAComment",
                     {{"d.raw", "0 0 0 1 0 0 0 1 0\n0 0 0 1 box { c\n}\n"}},
                     {"d"},
                     1,
                     "Reading file...\nError in input file, line 1. Misplaced object name.\n",
                     {}});
    }
    // All three bytes are unfit for a name, and since nothing else follows them they all count as
    // the end of the name and are dropped. The result is an empty name, not three underscores.
    c.push_back(
        {"ObjectNameOfOnlyDroppedCharactersIsEmpty",
         {{"e.raw", "\x01\x02\x7f 0 0 0 1 0 0 0 1 0\n"}},
         {"e"},
         0,
         "Reading file...\nWorking on: \n\n",
         {{"e.pov", rgb_declarations("", {"1.000 1.000 1.000"}) + wrapper("e.inc", unit_extents)},
          {"e.inc",
           object_head("") +
               composite(uniform_leaf({flat(v000, v100, v010)}, "texture { _C1 }"), "")}}});
    return c;
}

// The rows deal with what is kept of the input: which triangles are dropped, which corners count
// as one vertex and how long a palette lasts.
std::vector<Case> store_cases() {
    std::vector<Case> c;
    // The first triangle has its corners on one line; the second has corners that are all 0.0000
    // at four decimals. Both are dropped, and neither adds vertices or widens the extents, which
    // end at 0.001 and not at 2. The third is just large enough to stay.
    c.push_back(
        {"DegenerateTrianglesAtFourDecimals",
         {{"deg.raw", "0 0 0 1 1 1 2 2 2\n0 0 0 0.00004 0 0 0 0.00004 0\n"
                      "0 0 0 0.001 0 0 0 0.001 0\n"}},
         {"deg", "-V"},
         0,
         "Reading file...\n" + written("deg.pov", "deg.inc", 1, 3, "1.00") + "\n",
         {{"deg.pov",
           white("deg") + wrapper("deg.inc",
                                  {"0.0000", "0.0010", "0.0000", "0.0010", "0.0000", "0.0000"},
                                  false)},
          {"deg.inc",
           object_head("deg") +
               composite(uniform_leaf({flat(v000, "0.0010 0.0000 0.0000", "0.0000 0.0010 0.0000")},
                                      "texture { deg_C1 }"),
                         "")}}});
    // -0 and 0 are one vertex, written as it was stored first; 1.00000001 is 1 in single
    // precision.
    c.push_back(
        {"VerticesMergeWhenTheirFloatsAreEqual",
         {{"merge.raw", "-1 0 0 1 0 0 -0 1 0\n1.00000001 0 0 1 1 0 0 1 0\n"}},
         {"merge", "-v"},
         0,
         "Reading file...\n" + written("merge.pov", "merge.inc", 2, 4, "1.00") + "\n",
         {{"merge.pov",
           white("merge") + wrapper("merge.inc",
                                    {"-1.0000", "1.0000", "0.0000", "1.0000", "0.0000", "0.0000"},
                                    false)},
          {"merge.inc",
           object_head("merge") +
               composite(uniform_leaf({flat("-1.0000 0.0000 0.0000", v100, "-0.0000 1.0000 0.0000"),
                                       flat(v100, "1.0000 1.0000 0.0000", "-0.0000 1.0000 0.0000")},
                                      "texture { merge_C1 }"),
                         bounds("-1.00000 0.00000 0.00000", "1.00000 1.00000 0.00000"))}}});
    // 0.1 and 0.1001 differ in the fourth decimal and stay two vertices; only (0,1,0) is shared,
    // which makes 5 vertices out of 6 corners. Vertices are not snapped together within a
    // tolerance.
    c.push_back({"NearbyVerticesStayApart",
                 {{"near.raw", "0 0 0 0.1 0 0 0 1 0\n0.1001 0 0 1 0 0 0 1 0\n"}},
                 {"near", "-v", "-s0"},
                 0,
                 "Reading file...\n" + written("near.pov", "near.inc", 2, 5, "1.00") + "\n",
                 {{"near.pov", white("near") + wrapper("near.inc", unit_extents, false)},
                  {"near.inc",
                   object_head("near") +
                       composite(uniform_leaf({flat(v000, "0.1000 0.0000 0.0000", v010),
                                               flat("0.1001 0.0000 0.0000", v100, v010)},
                                              "texture { near_C1 }"),
                                 bounds("0.00000 0.00000 0.00000", "1.00000 1.00000 0.00000"))}}});
    {
        // Green is the second colour of object a and the first of object b. Texts that carried the
        // number over would name b_C2. The third triangle of a uses red again and must point back
        // to a_C1 without a new declaration.
        const Colour red{"1.000", "0.000", "0.000"}, green{"0.000", "1.000", "0.000"};
        c.push_back(
            {"PaletteIndicesRestartForEveryObject",
             {{"pal.raw", "a\n1 0 0 " + unit_tri + "0 1 0 " + strip_raw(1) + "\n1 0 0 " +
                              strip_raw(2) + "\nb\n0 1 0 " + unit_tri}},
             {"pal", "-fc"},
             0,
             "Reading file...\nWorking on: a\nWorking on: b\n\n",
             {{"pal.pov",
               declarations("a", {red, green}) + declarations("b", {green}) +
                   wrapper("pal.inc", {"0.0000", "5.0000", "0.0000", "1.0000", "0.0000", "0.0000"},
                           false)},
              {"pal.inc",
               object_head("a") +
                   composite(mixed_leaf({{unit_flat, "texture { a_C1 }"},
                                         {strip_flat(1), "texture { a_C2 }"},
                                         {strip_flat(2), "texture { a_C1 }"}}),
                             bounds("0.00000 0.00000 0.00000", "5.00000 1.00000 0.00000")) +
                   unit_include("b")}}});
    }
    // A name directly followed by another has no triangles and leaves no trace in the files, not
    // even a heading. The verbose block appears once per written object and repeats the same two
    // file names.
    c.push_back(
        {"TwoObjectNamesInARow",
         {{"rows.raw", "first\nsecond\n" + unit_tri + "third\nfourth\n" + strip_raw(1) + "\n"}},
         {"rows", "-v"},
         0,
         "Reading file...\nWorking on: first\nWorking on: second\n" +
             written("rows.pov", "rows.inc", 1, 3, "1.00") +
             "Working on: third\nWorking on: fourth\n" +
             written("rows.pov", "rows.inc", 1, 3, "1.00") + "\n",
         {{"rows.pov",
           white("second") + white("fourth") +
               wrapper("rows.inc", {"0.0000", "3.0000", "0.0000", "1.0000", "0.0000", "0.0000"},
                       false)},
          {"rows.inc",
           unit_include("second") + object_head("fourth") +
               composite(uniform_leaf({strip_flat(1)}, "texture { fourth_C1 }"), "")}}});
    // The quiet counterpart of a command line row: neither the names on the console nor the names
    // in the textures come from the file, and the triangles of both parts share one union.
    c.push_back({"OneObjectIgnoresObjectNames",
                 {{"one.raw", "alpha\n" + unit_tri + "beta\n" + strip_raw(1) + "\n"}},
                 {"one", "-1"},
                 0,
                 "Reading file...\n\n",
                 {{"one.pov", white("one") + wrapper("one.inc",
                                                     {"0.0000", "3.0000", "0.0000", "1.0000",
                                                      "0.0000", "0.0000"},
                                                     false)},
                  {"one.inc",
                   object_head("one") +
                       composite(uniform_leaf({unit_flat, strip_flat(1)}, "texture { one_C1 }"),
                                 bounds("0.00000 0.00000 0.00000", "3.00000 1.00000 0.00000"))}}});
    // -0 and 0 are equal as floats and share a vertex, which keeps the sign it was stored with.
    // -0.00001 is a vertex of its own although it prints alike, so there are 5 vertices. With five
    // decimals the box shows the difference as -0.00001.
    c.push_back(
        {"NegativeZeroVertexMergesWithZeroAndKeepsItsFirstSign",
         {{"nz.raw", "-0 0 0 1 0 0 0 1 0\n0 0 0 0 -1 0 1 0 0\n-0.00001 0 0 0 -1 0 1 0 0\n"}},
         {"nz", "-u", "-v"},
         0,
         "Reading file...\n" + written("nz.pov", "nz.inc", 3, 5, "1.00", "", true) + "\n",
         {{"nz.pov",
           rgb_declarations("nz", {"1.000 1.000 1.000"}) +
               wrapper("nz.inc", {"-0.0000", "1.0000", "-1.0000", "1.0000", "0.0000", "0.0000"})},
          {"nz.inc",
           object_head("nz") +
               composite(
                   uniform_leaf({flat("-0.0000 0.0000 0.0000", v100, v010),
                                 flat("-0.0000 0.0000 0.0000", "0.0000 -1.0000 0.0000", v100),
                                 flat("-0.0000 0.0000 0.0000", "0.0000 -1.0000 0.0000", v100)},
                                "texture { nz_C1 }"),
                   bounds("-0.00001 -1.00000 0.00000", "1.00000 1.00000 0.00000"))}}});
    return c;
}

// Two and three unit squares ten apart: squares of two triangles each at x = 0, 10 (and 20).
std::string squares_raw(int count, const std::string &prefix = "") {
    // A square is cut along the diagonal from (x+1,0) to (x,1), so its two triangles share two
    // corners and it has 4 vertices. Square s begins at x = 10s. A prefix, used for colours, has
    // to end in a blank, as it is put straight before the first number.
    std::string raw;
    for (int s = 0; s < count; ++s) {
        const std::string x = std::to_string(10 * s), x1 = std::to_string(10 * s + 1);
        raw += prefix + x + " 0 0 " + x1 + " 0 0 " + x + " 1 0\n";
        raw += prefix + x1 + " 0 0 " + x1 + " 1 0 " + x + " 1 0\n";
    }
    // Each square adds two lines, so the text ends in a line feed and a further name or record can
    // follow directly.
    return raw;
}
std::string square_node(int s, const std::string &texture) {
    // The node of a single square: a leaf with its two triangles and its own box. It must describe
    // the same square s as squares_raw.
    const std::string x = std::to_string(10 * s), x1 = std::to_string(10 * s + 1);
    return composite(uniform_leaf({flat(x + ".0000 0.0000 0.0000", x1 + ".0000 0.0000 0.0000",
                                        x + ".0000 1.0000 0.0000"),
                                   flat(x1 + ".0000 0.0000 0.0000", x1 + ".0000 1.0000 0.0000",
                                        x + ".0000 1.0000 0.0000")},
                                  texture),
                     bounds(x + ".00000 0.00000 0.00000", x1 + ".00000 1.00000 0.00000"));
}
std::string squares_include(const std::string &object, int count, const std::string &texture) {
    // Fits scenes in which the program gives each square a node of its own, that is two or three
    // squares in these tables. The scene with four squares keeps pairs together and has to spell
    // out its tree.
    std::string inside;
    for (int s = 0; s < count; ++s)
        inside += square_node(s, texture);
    // The box of the root ends at 10 * (count - 1) + 1, which is 11 for two squares and 21 for
    // three. The children stand before the box, as in any node.
    return object_head(object) + composite(inside, bounds("0.00000 0.00000 0.00000",
                                                          std::to_string(10 * (count - 1) + 1) +
                                                              ".00000 1.00000 0.00000"));
}

// Trees of several levels, the expected geometry written out line by line.

// Ten unit squares along X in three clusters: the root divides nested, its second part flat
// twice, and the middle sibling divides nested again.
const std::string tree_squares_raw = "0 0 0 1 0 0 0 1 0\n"
                                     "1 0 0 1 1 0 0 1 0\n"
                                     "2 0 0 3 0 0 2 1 0\n"
                                     "3 0 0 3 1 0 2 1 0\n"
                                     "4 0 0 5 0 0 4 1 0\n"
                                     "5 0 0 5 1 0 4 1 0\n"
                                     "6 0 0 7 0 0 6 1 0\n"
                                     "7 0 0 7 1 0 6 1 0\n"
                                     "100 0 0 101 0 0 100 1 0\n"
                                     "101 0 0 101 1 0 100 1 0\n"
                                     "102 0 0 103 0 0 102 1 0\n"
                                     "103 0 0 103 1 0 102 1 0\n"
                                     "104 0 0 105 0 0 104 1 0\n"
                                     "105 0 0 105 1 0 104 1 0\n"
                                     "106 0 0 107 0 0 106 1 0\n"
                                     "107 0 0 107 1 0 106 1 0\n"
                                     "300 0 0 301 0 0 300 1 0\n"
                                     "301 0 0 301 1 0 300 1 0\n"
                                     "302 0 0 303 0 0 302 1 0\n"
                                     "303 0 0 303 1 0 302 1 0\n";
// Expected tree: the root holds the squares 0 to 7, then a node for 100 to 107 that is divided
// into 100 to 103 and 104 to 107, then the squares 300 to 303. That makes six composites, the same
// number as the last count on the console. A leaf's children are written before the box that
// surrounds them.
const std::string tree_squares_include =
    "\n"
    "/* Object 'sq' */\n"
    "composite {\n"
    "composite {\n"
    "\tobject {\n"
    "\t\tunion {\n"
    "\t\ttriangle { <0.0000 0.0000 0.0000> <1.0000 0.0000 0.0000> <0.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <1.0000 0.0000 0.0000> <1.0000 1.0000 0.0000> <0.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <2.0000 0.0000 0.0000> <3.0000 0.0000 0.0000> <2.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <3.0000 0.0000 0.0000> <3.0000 1.0000 0.0000> <2.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <4.0000 0.0000 0.0000> <5.0000 0.0000 0.0000> <4.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <5.0000 0.0000 0.0000> <5.0000 1.0000 0.0000> <4.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <6.0000 0.0000 0.0000> <7.0000 0.0000 0.0000> <6.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <7.0000 0.0000 0.0000> <7.0000 1.0000 0.0000> <6.0000 1.0000 0.0000> }\n"
    "\t\t}\n"
    "\n"
    "\t\ttexture { sq_C1 }\n"
    "\t}\n"
    "\n"
    "\tbounded_by { box { <0.00000 0.00000 0.00000> <7.00000 1.00000 0.00000> } }\n"
    "}\n"
    "composite {\n"
    "composite {\n"
    "\tobject {\n"
    "\t\tunion {\n"
    "\t\ttriangle { <100.0000 0.0000 0.0000> <101.0000 0.0000 0.0000> <100.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <101.0000 0.0000 0.0000> <101.0000 1.0000 0.0000> <100.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <102.0000 0.0000 0.0000> <103.0000 0.0000 0.0000> <102.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <103.0000 0.0000 0.0000> <103.0000 1.0000 0.0000> <102.0000 1.0000 0.0000> }\n"
    "\t\t}\n"
    "\n"
    "\t\ttexture { sq_C1 }\n"
    "\t}\n"
    "\n"
    "\tbounded_by { box { <100.00000 0.00000 0.00000> <103.00000 1.00000 0.00000> } }\n"
    "}\n"
    "composite {\n"
    "\tobject {\n"
    "\t\tunion {\n"
    "\t\ttriangle { <104.0000 0.0000 0.0000> <105.0000 0.0000 0.0000> <104.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <105.0000 0.0000 0.0000> <105.0000 1.0000 0.0000> <104.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <106.0000 0.0000 0.0000> <107.0000 0.0000 0.0000> <106.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <107.0000 0.0000 0.0000> <107.0000 1.0000 0.0000> <106.0000 1.0000 0.0000> }\n"
    "\t\t}\n"
    "\n"
    "\t\ttexture { sq_C1 }\n"
    "\t}\n"
    "\n"
    "\tbounded_by { box { <104.00000 0.00000 0.00000> <107.00000 1.00000 0.00000> } }\n"
    "}\n"
    "\n"
    "\tbounded_by { box { <100.00000 0.00000 0.00000> <107.00000 1.00000 0.00000> } }\n"
    "}\n"
    "composite {\n"
    "\tobject {\n"
    "\t\tunion {\n"
    "\t\ttriangle { <300.0000 0.0000 0.0000> <301.0000 0.0000 0.0000> <300.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <301.0000 0.0000 0.0000> <301.0000 1.0000 0.0000> <300.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <302.0000 0.0000 0.0000> <303.0000 0.0000 0.0000> <302.0000 1.0000 0.0000> }\n"
    "\t\ttriangle { <303.0000 0.0000 0.0000> <303.0000 1.0000 0.0000> <302.0000 1.0000 0.0000> }\n"
    "\t\t}\n"
    "\n"
    "\t\ttexture { sq_C1 }\n"
    "\t}\n"
    "\n"
    "\tbounded_by { box { <300.00000 0.00000 0.00000> <303.00000 1.00000 0.00000> } }\n"
    "}\n"
    "\n"
    "\tbounded_by { box { <0.00000 0.00000 0.00000> <303.00000 1.00000 0.00000> } }\n"
    "}\n";

// Eight unit squares in planes z = 0, 20, 40, spread along Y, with three colours: leaves with
// one colour are unions, the others one object per triangle.
const std::string mixed_squares_raw = "1 0 0 0 0 0 1 0 0 0 1 0\n"
                                      "1 0 0 1 0 0 1 1 0 0 1 0\n"
                                      "0 1 0 0 5 0 1 5 0 0 6 0\n"
                                      "0 1 0 1 5 0 1 6 0 0 6 0\n"
                                      "1 0 0 0 10 0 1 10 0 0 11 0\n"
                                      "0 1 0 1 10 0 1 11 0 0 11 0\n"
                                      "0 0 1 0 0 20 1 0 20 0 1 20\n"
                                      "0 0 1 1 0 20 1 1 20 0 1 20\n"
                                      "1 0 0 0 5 20 1 5 20 0 6 20\n"
                                      "0 0 1 1 5 20 1 6 20 0 6 20\n"
                                      "0 1 0 0 10 20 1 10 20 0 11 20\n"
                                      "0 1 0 1 10 20 1 11 20 0 11 20\n"
                                      "1 0 0 0 0 40 1 0 40 0 1 40\n"
                                      "1 0 0 1 0 40 1 1 40 0 1 40\n"
                                      "1 0 0 0 5 40 1 5 40 0 6 40\n"
                                      "0 1 0 1 5 40 1 6 40 0 6 40\n";
// Line breaks between the literals are not part of the text; only the written escapes are. The
// order inside a leaf is that of the sorted tree and not of the input: in the plane z = 0 the
// triangles come at y = 0, 5, 10 and then 10, 5, 0. The square at z = 40, y = 0 has one colour and
// is a union.
const std::string mixed_squares_include =
    "\n"
    "/* Object 'mix' */\n"
    "composite {\n"
    "composite {\n"
    "\tobject { triangle { <0.0000 0.0000 0.0000> <1.0000 0.0000 0.0000> <0.0000 1.0000 0.0000> } "
    "texture { mix_C1 } }\n"
    "\tobject { triangle { <0.0000 5.0000 0.0000> <1.0000 5.0000 0.0000> <0.0000 6.0000 0.0000> } "
    "texture { mix_C2 } }\n"
    "\tobject { triangle { <0.0000 10.0000 0.0000> <1.0000 10.0000 0.0000> <0.0000 11.0000 0.0000> "
    "} texture { mix_C1 } }\n"
    "\tobject { triangle { <1.0000 10.0000 0.0000> <1.0000 11.0000 0.0000> <0.0000 11.0000 0.0000> "
    "} texture { mix_C2 } }\n"
    "\tobject { triangle { <1.0000 5.0000 0.0000> <1.0000 6.0000 0.0000> <0.0000 6.0000 0.0000> } "
    "texture { mix_C2 } }\n"
    "\tobject { triangle { <1.0000 0.0000 0.0000> <1.0000 1.0000 0.0000> <0.0000 1.0000 0.0000> } "
    "texture { mix_C1 } }\n"
    "\n"
    "\tbounded_by { box { <0.00000 0.00000 0.00000> <1.00000 11.00000 0.00000> } }\n"
    "}\n"
    "composite {\n"
    "\tobject { triangle { <0.0000 10.0000 20.0000> <1.0000 10.0000 20.0000> <0.0000 11.0000 "
    "20.0000> } texture { mix_C2 } }\n"
    "\tobject { triangle { <0.0000 0.0000 20.0000> <1.0000 0.0000 20.0000> <0.0000 1.0000 20.0000> "
    "} texture { mix_C3 } }\n"
    "\tobject { triangle { <0.0000 5.0000 20.0000> <1.0000 5.0000 20.0000> <0.0000 6.0000 20.0000> "
    "} texture { mix_C1 } }\n"
    "\tobject { triangle { <1.0000 0.0000 20.0000> <1.0000 1.0000 20.0000> <0.0000 1.0000 20.0000> "
    "} texture { mix_C3 } }\n"
    "\tobject { triangle { <1.0000 5.0000 20.0000> <1.0000 6.0000 20.0000> <0.0000 6.0000 20.0000> "
    "} texture { mix_C3 } }\n"
    "\tobject { triangle { <1.0000 10.0000 20.0000> <1.0000 11.0000 20.0000> <0.0000 11.0000 "
    "20.0000> } texture { mix_C2 } }\n"
    "\n"
    "\tbounded_by { box { <0.00000 0.00000 20.00000> <1.00000 11.00000 20.00000> } }\n"
    "}\n"
    "composite {\n"
    "composite {\n"
    "\tobject {\n"
    "\t\tunion {\n"
    "\t\ttriangle { <0.0000 0.0000 40.0000> <1.0000 0.0000 40.0000> <0.0000 1.0000 40.0000> }\n"
    "\t\ttriangle { <1.0000 0.0000 40.0000> <1.0000 1.0000 40.0000> <0.0000 1.0000 40.0000> }\n"
    "\t\t}\n"
    "\n"
    "\t\ttexture { mix_C1 }\n"
    "\t}\n"
    "\n"
    "\tbounded_by { box { <0.00000 0.00000 40.00000> <1.00000 1.00000 40.00000> } }\n"
    "}\n"
    "composite {\n"
    "\tobject { triangle { <0.0000 5.0000 40.0000> <1.0000 5.0000 40.0000> <0.0000 6.0000 40.0000> "
    "} texture { mix_C1 } }\n"
    "\tobject { triangle { <1.0000 5.0000 40.0000> <1.0000 6.0000 40.0000> <0.0000 6.0000 40.0000> "
    "} texture { mix_C2 } }\n"
    "\n"
    "\tbounded_by { box { <0.00000 5.00000 40.00000> <1.00000 6.00000 40.00000> } }\n"
    "}\n"
    "\n"
    "\tbounded_by { box { <0.00000 0.00000 40.00000> <1.00000 6.00000 40.00000> } }\n"
    "}\n"
    "\n"
    "\tbounded_by { box { <0.00000 0.00000 0.00000> <1.00000 11.00000 40.00000> } }\n"
    "}\n";

// A height field of eight triangles on a 3 x 3 grid, smoothed at the default angle: every
// corner averages the faces around its vertex that lie within 60 degrees of its own face.
const std::string height_raw = "0 0 0 1 0 0.8 0 1 0.5\n"
                               "1 0 0.8 1 1 0.6 0 1 0.5\n"
                               "0 1 0.5 1 1 0.6 0 2 1\n"
                               "1 1 0.6 1 2 0.1 0 2 1\n"
                               "1 0 0.8 2 0 0.5 1 1 0.6\n"
                               "2 0 0.5 2 1 2 1 1 0.6\n"
                               "1 1 0.6 2 1 2 1 2 0.1\n"
                               "2 1 2 2 2 2.5 1 2 0.1\n";
// The first normal can be checked by hand: the edges (1,0,0.8) and (0,1,0.5) give (0.8,0.5,-1)
// after turning the sign, and dividing by 1.375 gives (0.582,0.364,-0.727). The vertex (1,1,0.6)
// appears with different normals, because each face picks its own neighbours. The triangles are
// also reordered: the third input record is written second.
const std::string height_include =
    "\n"
    "/* Object 'f' */\n"
    "composite {\n"
    "\tobject {\n"
    "\t\tunion {\n"
    "\t\tsmooth_triangle { <0.0000 0.0000 0.0000> <0.582 0.364 -0.727> <1.0000 0.0000 0.8000> "
    "<0.369 0.092 -0.925> <0.0000 1.0000 0.5000> <0.277 0.221 -0.935> }\n"
    "\t\tsmooth_triangle { <0.0000 1.0000 0.5000> <0.277 0.221 -0.935> <1.0000 1.0000 0.6000> "
    "<0.154 0.214 -0.965> <0.0000 2.0000 1.0000> <0.089 0.445 -0.891> }\n"
    "\t\tsmooth_triangle { <1.0000 0.0000 0.8000> <0.149 -0.007 -0.989> <1.0000 1.0000 0.6000> "
    "<0.014 -0.138 -0.990> <0.0000 1.0000 0.5000> <0.277 0.221 -0.935> }\n"
    "\t\tsmooth_triangle { <1.0000 1.0000 0.6000> <-0.287 -0.258 -0.923> <1.0000 2.0000 0.1000> "
    "<-0.627 -0.348 -0.697> <0.0000 2.0000 1.0000> <-0.627 -0.348 -0.697> }\n"
    "\t\tsmooth_triangle { <1.0000 0.0000 0.8000> <-0.094 -0.195 -0.976> <2.0000 0.0000 0.5000> "
    "<-0.282 -0.188 -0.941> <1.0000 1.0000 0.6000> <-0.201 -0.080 -0.976> }\n"
    "\t\tsmooth_triangle { <1.0000 1.0000 0.6000> <0.602 0.074 -0.795> <2.0000 1.0000 2.0000> "
    "<0.840 0.207 -0.502> <1.0000 2.0000 0.1000> <0.874 -0.047 -0.484> }\n"
    "\t\tsmooth_triangle { <2.0000 0.0000 0.5000> <0.613 0.657 -0.438> <2.0000 1.0000 2.0000> "
    "<0.840 0.207 -0.502> <1.0000 1.0000 0.6000> <0.585 0.324 -0.744> }\n"
    "\t\tsmooth_triangle { <2.0000 1.0000 2.0000> <0.840 0.207 -0.502> <2.0000 2.0000 2.5000> "
    "<0.906 0.189 -0.378> <1.0000 2.0000 0.1000> <0.874 -0.047 -0.484> }\n"
    "\t\t}\n"
    "\n"
    "\t\ttexture { f_C1 }\n"
    "\t}\n"
    "\n"
    "\tbounded_by { box { <0.00000 0.00000 0.00000> <2.00000 2.00000 2.50000> } }\n"
    "}\n";

// The rows check how the triangles are divided into nodes, in what order they come out and what
// the verbose counter shows. A nested division raises the counter by 2 and a flat one by 1.
std::vector<Case> bounding_cases() {
    std::vector<Case> c;
    // The last square begins at 10 and is one wide, hence 11; with three squares the scene ends at
    // 21.
    const Extents two{"0.0000", "11.0000", "0.0000", "1.0000", "0.0000", "0.0000"};
    const Extents three{"0.0000", "21.0000", "0.0000", "1.0000", "0.0000", "0.0000"};
    // The count goes from 1 to 3: the root gets two child nodes in one division. Four triangles
    // share 8 vertices, four per square.
    c.push_back({"TwoSquaresTenApartDivideNested",
                 {{"squares.raw", squares_raw(2)}},
                 {"squares", "-v"},
                 0,
                 "Reading file...\n" +
                     written("squares.pov", "squares.inc", 4, 8, "1.12", "Adding bounds (3)\r") +
                     "\n",
                 {{"squares.pov", white("squares") + wrapper("squares.inc", two, false)},
                  {"squares.inc", squares_include("squares", 2, "texture { squares_C1 }")}}});
    // The same input without -v. Files must not depend on whether the progress is shown, so the
    // expected outputs are those of the row above.
    c.push_back({"QuietRunWritesTheSameFiles",
                 {{"squares.raw", squares_raw(2)}},
                 {"squares"},
                 0,
                 "Reading file...\n\n",
                 {{"squares.pov", white("squares") + wrapper("squares.inc", two, false)},
                  {"squares.inc", squares_include("squares", 2, "texture { squares_C1 }")}}});
    // The first division makes two children under the root and the count 3; the second only adds a
    // sibling beside them and gives 4. The tree therefore stays one level deep, with three squares
    // under the root.
    c.push_back({"ThreeSquaresDivideNestedThenFlat",
                 {{"squares.raw", squares_raw(3)}},
                 {"squares", "-v"},
                 0,
                 "Reading file...\n" +
                     written("squares.pov", "squares.inc", 6, 12, "1.18",
                             "Adding bounds (3)\rAdding bounds (4)\r") +
                     "\n",
                 {{"squares.pov", white("squares") + wrapper("squares.inc", three, false)},
                  {"squares.inc", squares_include("squares", 3, "texture { squares_C1 }")}}});
    // The dropped triangles of "flat" leave its colour in the store and the counter at 0.
    c.push_back(
        {"AllDegenerateObjectHandsItsStoreToTheNext",
         {{"deg2.raw", "flat\n1 0 0 0 0 0 1 1 1 2 2 2\n1 0 0 0 0 0 0.00004 0 0 0 0.00004 0\n"
                       "squares\n" +
                           squares_raw(2, "0 1 0 ")}},
         {"deg2", "-fc", "-v"},
         0,
         "Reading file...\nWorking on: flat\nWorking on: squares\n" +
             written("deg2.pov", "deg2.inc", 4, 8, "1.12", "Adding bounds (2)\r") + "\n",
         {{"deg2.pov",
           declarations("squares", {{"1.000", "0.000", "0.000"}, {"0.000", "1.000", "0.000"}}) +
               wrapper("deg2.inc", two, false)},
          {"deg2.inc", squares_include("squares", 2, "texture { squares_C2 }")}}});
    // The outer box and the extents span all three objects: X from -1 in b to 4 in c, Y from -2 to
    // 2, Z from 0 to 3. Each object has one triangle and so no box of its own.
    c.push_back(
        {"ThreeObjectsGetTheOuterBox",
         {{"three.raw", "a\n" + unit_tri + "b\n-1 -2 0 0 -2 0 -1 -1 0\nc\n3 1 2 4 1 2 3 2 3\n"}},
         {"three"},
         0,
         "Reading file...\nWorking on: a\nWorking on: b\nWorking on: c\n\n",
         {{"three.pov",
           white("a") + white("b") + white("c") +
               wrapper("three.inc", {"-1.0000", "4.0000", "-2.0000", "2.0000", "0.0000", "3.0000"},
                       true)},
          {"three.inc",
           unit_include("a") + object_head("b") +
               composite(uniform_leaf({flat("-1.0000 -2.0000 0.0000", "0.0000 -2.0000 0.0000",
                                            "-1.0000 -1.0000 0.0000")},
                                      "texture { b_C1 }"),
                         "") +
               object_head("c") +
               composite(uniform_leaf({flat("3.0000 1.0000 2.0000", "4.0000 1.0000 2.0000",
                                            "3.0000 2.0000 3.0000")},
                                      "texture { c_C1 }"),
                         "")}}});
    // Four squares: the root divides between the pairs; each pair's flat delta is positive.
    c.push_back(
        {"FourSquaresDivideOnceAndKeepThePairs",
         {{"squares.raw", squares_raw(4)}},
         {"squares", "-v"},
         0,
         "Reading file...\n" +
             written("squares.pov", "squares.inc", 8, 16, "1.32", "Adding bounds (3)\r") + "\n",
         {{"squares.pov",
           white("squares") + wrapper("squares.inc",
                                      {"0.0000", "31.0000", "0.0000", "1.0000", "0.0000", "0.0000"},
                                      false)},
          {"squares.inc", [] {
               // This lambda is called on the spot and builds the include text within the table,
               // because squares_include cannot describe pairs. One list holds the triangles of
               // squares 0 and 1, the other those of 2 and 3.
               std::vector<std::string> lo, hi;
               for (int s = 0; s < 4; ++s) {
                   const std::string x = std::to_string(10 * s), x1 = std::to_string(10 * s + 1);
                   // A reference, so that the two push_backs below reach the chosen list and not a
                   // copy of it.
                   auto &side = s < 2 ? lo : hi;
                   side.push_back(flat(x + ".0000 0.0000 0.0000", x1 + ".0000 0.0000 0.0000",
                                       x + ".0000 1.0000 0.0000"));
                   side.push_back(flat(x1 + ".0000 0.0000 0.0000", x1 + ".0000 1.0000 0.0000",
                                       x + ".0000 1.0000 0.0000"));
               }
               // The root has two leaves of four triangles each, with the boxes 0 to 11 and 20 to
               // 31. Three nodes match the last count on the console, (3).
               return object_head("squares") +
                      composite(
                          composite(uniform_leaf(lo, "texture { squares_C1 }"),
                                    bounds("0.00000 0.00000 0.00000", "11.00000 1.00000 0.00000")) +
                              composite(
                                  uniform_leaf(hi, "texture { squares_C1 }"),
                                  bounds("20.00000 0.00000 0.00000", "31.00000 1.00000 0.00000")),
                          bounds("0.00000 0.00000 0.00000", "31.00000 1.00000 0.00000"));
           }()}}});
    // Centroids 2, 1, 1: the partition procedure gives t3, t2, t1 (a stable sort: t2, t3, t1);
    // unbounded, the stored order stays.
    for (bool unbounded : {false, true}) {
        // The centroid in X is (2 + 3 + 1) / 3 = 2 for this triangle and 1 for the two below. The
        // tie between t2 and t3 is what makes the sorting method visible in the output.
        const std::string t1 =
            flat("2.0000 0.0000 0.0000", "3.0000 0.0000 0.0000", "1.0000 1.0000 0.0000");
        const std::string t2 =
            flat("0.0000 2.0000 0.0000", "2.0000 2.0000 0.0000", "1.0000 3.0000 0.0000");
        const std::string t3 =
            flat("0.0000 4.0000 0.0000", "1.0000 4.0000 0.0000", "2.0000 5.0000 0.0000");
        // Smoothing is off, so the lines are flat triangles whatever the normals are. The two rows
        // differ in the option -u alone and expect the same box and the same extents.
        std::vector<std::string> args{"sort", "-s0"};
        if (unbounded) args.push_back("-u");
        c.push_back(
            {unbounded ? "UnboundedKeepsTheStoredOrder" : "EqualCentroidsTakeThePartitionOrder",
             {{"sort.raw", "2 0 0 3 0 0 1 1 0\n0 2 0 2 2 0 1 3 0\n0 4 0 1 4 0 2 5 0\n"}},
             args,
             0,
             "Reading file...\n\n",
             {{"sort.pov",
               white("sort") + wrapper("sort.inc",
                                       {"0.0000", "3.0000", "0.0000", "5.0000", "0.0000", "0.0000"},
                                       false)},
              {"sort.inc",
               object_head("sort") +
                   composite(
                       uniform_leaf(unbounded ? std::vector{t1, t2, t3} : std::vector{t3, t2, t1},
                                    "texture { sort_C1 }"),
                       bounds("0.00000 0.00000 0.00000", "3.00000 5.00000 0.00000"))}}});
    }
    // The roof object, with its console lines; with bounds the three
    // triangles keep their order (centroids 10/3, 10/3, 70/3) and are never divided.
    for (bool unbounded : {true, false}) {
        // The two slopes meet at the ridge from (0,0,7) to (10,0,7), 32.5 degrees apart, so the
        // ridge gets the mean normal (0,0,-1). The far corners keep the face normals, with 7/25 =
        // 0.280 and 24/25 = 0.960. The third triangle touches neither slope and is flat. The ridge
        // is shared, hence 7 vertices.
        c.push_back(
            {unbounded ? "RoofUnbounded" : "RoofBoundedWritesTheSameFiles",
             {{"house.raw",
               "roof\n0 0 7 10 0 7 0 24 0\n0 0 7 0 -24 0 10 0 7\n20 0 0 30 0 0 20 10 0\n"}},
             unbounded ? std::vector<std::string>{"house", "-u", "-v"}
                       : std::vector<std::string>{"house"},
             0,
             unbounded ? "Reading file...\nWorking on: roof\n" +
                             written("house.pov", "house.inc", 3, 7, "1.00", "", true) + "\n"
                       : "Reading file...\nWorking on: roof\n\n",
             {{"house.pov",
               "/* Texture declarations for object 'roof' */\n#declare roof_C1 = texture {\n    "
               "ambient "
               "0.1\n    diffuse 0.7\n    phong 1.0\n    phong_size 70.0\n    color red 1.000 "
               "green "
               "1.000 blue 1.000\n}\n\n" +
                   wrapper("house.inc",
                           {"0.0000", "30.0000", "-24.0000", "24.0000", "0.0000", "7.0000"},
                           false)},
              {"house.inc",
               "\n/* Object 'roof' */\ncomposite {\n\tobject {\n\t\tunion {\n"
               "\t\tsmooth_triangle { <0.0000 0.0000 7.0000> <0.000 0.000 -1.000> <10.0000 0.0000 "
               "7.0000> <0.000 0.000 -1.000> <0.0000 24.0000 0.0000> <0.000 -0.280 -0.960> }\n"
               "\t\tsmooth_triangle { <0.0000 0.0000 7.0000> <0.000 0.000 -1.000> <0.0000 -24.0000 "
               "0.0000> <0.000 0.280 -0.960> <10.0000 0.0000 7.0000> <0.000 0.000 -1.000> }\n"
               "\t\ttriangle { <20.0000 0.0000 0.0000> <30.0000 0.0000 0.0000> <20.0000 10.0000 "
               "0.0000> }\n"
               "\t\t}\n\n\t\ttexture { roof_C1 }\n\t}\n\n"
               "\tbounded_by { box { <0.00000 -24.00000 0.00000> <30.00000 24.00000 7.00000> } "
               "}\n}\n"}}});
    }
    {
        // Gives the same text as written for a bounded run, but takes the counter lines as a
        // required argument before the index. Both are strings, so swapping them compiles and
        // shows only as a failing row.
        const auto progress = [](const std::string &main, const std::string &include, int triangles,
                                 int vertices, const std::string &counts,
                                 const std::string &index) {
            return "Building indexes\nAdding bounds (1)\r" + counts + "\nWriting files " + main +
                   " and " + include + "\nTriangles: " + std::to_string(triangles) +
                   ", Vertices: " + std::to_string(vertices) + ", Bounding index: " + index +
                   "\n\n";
        };
        // The counts 3, 4 and 6 follow the tree: two nodes under the root, one more beside them,
        // then two inside the middle one. Ten squares have 20 triangles and 40 vertices.
        c.push_back(
            {"NestedDivisionInsideASiblingOfFlatDivisions",
             {{"sq.raw", tree_squares_raw}},
             {"sq", "-v"},
             0,
             "Reading file...\n" +
                 progress("sq.pov", "sq.inc", 20, 40,
                          "Adding bounds (3)\rAdding bounds (4)\rAdding bounds (6)\r", "3.86") +
                 "\n",
             {{"sq.pov", rgb_declarations("sq", {"1.000 1.000 1.000"}) +
                             wrapper("sq.inc", {"0.0000", "303.0000", "0.0000", "1.0000", "0.0000",
                                                "0.0000"})},
              {"sq.inc", tree_squares_include}}});
        // The palette follows the first use in the input: red in the first record, green in the
        // third, blue in the seventh. The planes z = 0, 20 and 40 become the children of the root,
        // and only the last is divided again, along Y.
        c.push_back(
            {"ColouredLeavesInATreeAlongYAndZ",
             {{"mix.raw", mixed_squares_raw}},
             {"mix", "-fc", "-v"},
             0,
             "Reading file...\n" +
                 progress("mix.pov", "mix.inc", 16, 32,
                          "Adding bounds (3)\rAdding bounds (4)\rAdding bounds (6)\r", "3.13") +
                 "\n",
             {{"mix.pov", rgb_declarations("mix", {"1.000 0.000 0.000", "0.000 1.000 0.000",
                                                   "0.000 0.000 1.000"}) +
                              wrapper("mix.inc", {"0.0000", "1.0000", "0.0000", "11.0000", "0.0000",
                                                  "40.0000"})},
              {"mix.inc", mixed_squares_include}}});
        // The eight triangles stay in a single node with one box, so this row is about the normals
        // and the order within a leaf. No option is given, so it also depends on the default of 60
        // degrees.
        c.push_back({"HeightFieldSmoothedAtTheDefaultAngle",
                     {{"f.raw", height_raw}},
                     {"f"},
                     0,
                     "Reading file...\n\n",
                     {{"f.pov", rgb_declarations("f", {"1.000 1.000 1.000"}) +
                                    wrapper("f.inc", {"0.0000", "2.0000", "0.0000", "2.0000",
                                                      "0.0000", "2.5000"})},
                      {"f.inc", height_include}}});
    }
    return c;
}

// n triangles (i,0,0) (i+1,0,0) (i,1,0), triangle i with the colour 0.iii 0.5 1, unbounded.
std::string palette_raw(int n) {
    // Triangle i ends where triangle i + 1 begins, so neighbours share a corner and n triangles
    // have 2n + 1 vertices, 801 for 400. The three digits of red keep the colours distinct for i
    // below 1000; at 1000 the text 0.1000 would equal 0.100.
    std::string text;
    for (int i = 0; i < n; ++i) {
        char line[96];
        snprintf(line, sizeof line, "0.%03d 0.5 1 %d 0 0 %d 0 0 %d 1 0\n", i, i, i + 1, i);
        text += line;
    }
    return text;
}
std::string palette_include(int n) {
    // Mirrors palette_raw for any n, on both sides of the limit of 400 colours. The node is put
    // together by hand here instead of through composite and mixed_leaf.
    std::string text = object_head("pal") + "composite {\n";
    for (int i = 0; i < n; ++i) {
        const std::string x = std::to_string(i) + ".0000", x1 = std::to_string(i + 1) + ".0000";
        char colour[16];
        snprintf(colour, sizeof colour, "0.%03d", i);
        // From 400 colours on, a triangle names the common texture and adds its colour in-line;
        // below that it names a declared texture with the number i + 1. The test must stay the
        // same as in palette_main, or the two expected files would not fit each other.
        const std::string texture = n >= 400 ? std::string("texture { pal color red ") + colour +
                                                   " green 0.500 blue 1.000 }"
                                             : "texture { pal_C" + std::to_string(i + 1) + " }";
        text += "\tobject { " +
                flat(x + " 0.0000 0.0000", x1 + " 0.0000 0.0000", x + " 1.0000 0.0000") + " " +
                texture + " }\n";
    }
    // The last triangle, n - 1, reaches x = n, which is where the box ends.
    return text + bounds("0.00000 0.00000 0.00000", std::to_string(n) + ".00000 1.00000 0.00000") +
           "}\n";
}
std::string palette_main(int n) {
    std::string text;
    // With 400 or more colours there is a single declaration, named like the object and without a
    // colour line. Otherwise one declaration per triangle is written, as each triangle has a
    // colour of its own.
    if (n >= 400) {
        text = "/* Too many textures, textures generated in-line */\n\n#declare pal = texture {\n" +
               texture_body + "}\n\n";
    } else {
        std::vector<std::string> colours;
        for (int i = 0; i < n; ++i) {
            // The three numbers are formatted as one text and split again by rgb_declarations, so
            // the decimals must already be the printed ones.
            char colour[32];
            snprintf(colour, sizeof colour, "0.%03d 0.500 1.000", i);
            colours.push_back(colour);
        }
        text = rgb_declarations("pal", colours);
    }
    // The wrapper follows in both cases and does not depend on how the textures were written.
    return text + wrapper("pal.inc", {"0.0000", std::to_string(n) + ".0000", "0.0000", "1.0000",
                                      "0.0000", "0.0000"});
}

// Rows about the limits of 400 colours and 400 texture names, about merging equal entries and
// about the length of names.
std::vector<Case> texture_cases() {
    std::vector<Case> c;
    // Named textures: declared once over the whole run, in order of first appearance, after
    // the objects; the wrapper and then the camera follow.
    c.push_back(
        {"NamedTexturesDeclaredOnceInOrder",
         {{"tex.raw", "a\n" + unit_tri.substr(0, unit_tri.size() - 1) + " Wood\n" + strip_raw(1) +
                          " Stone\n" + strip_raw(2) + " Wood\nb\n" +
                          unit_tri.substr(0, unit_tri.size() - 1) + " \"Stone\"\n" + strip_raw(1) +
                          " Metal\n"}},
         {"tex", "-ft", "-c"},
         0,
         "Reading file...\nWorking on: a\nWorking on: b\n\n",
         {{"tex.pov",
           named_textures({"Wood", "Stone", "Metal"}) +
               wrapper("tex.inc", {"0.0000", "5.0000", "0.0000", "1.0000", "0.0000", "0.0000"},
                       false) +
               camera("4.0000 2.5000 -6.5000", "2.5000 0.5000 0.0000", "8.5000 8.5000 -26.0000")},
          {"tex.inc",
           object_head("a") +
               composite(mixed_leaf({{unit_flat, "texture { Wood }"},
                                     {strip_flat(1), "texture { Stone }"},
                                     {strip_flat(2), "texture { Wood }"}}),
                         bounds("0.00000 0.00000 0.00000", "5.00000 1.00000 0.00000")) +
               object_head("b") +
               composite(mixed_leaf({{unit_flat, "texture { Stone }"},
                                     {strip_flat(1), "texture { Metal }"}}),
                         bounds("0.00000 0.00000 0.00000", "3.00000 1.00000 0.00000"))}}});

    // 399 and 400 colours in one object (unbounded, so the leaf keeps the stored order).
    for (int count : {399, 400}) {
        // Fresh strings for each of the two counts, since the texts are built up by appending. 399
        // is the last count with declarations and 400 the first without.
        std::string raw, main, include;
        std::vector<std::pair<std::string, std::string>> leaf;
        std::vector<Colour> palette;
        // The loop starts at 1, so i is at once the red value, the number of the texture and the
        // number of the triangle. Values far above 1 are written as they are and not cut to the
        // range of a colour.
        for (int i = 1; i <= count; ++i) {
            raw += std::to_string(i) + " 0.5 0.25 " + strip_raw(i) + "\n";
            palette.push_back({std::to_string(i) + ".000", "0.500", "0.250"});
            leaf.push_back({strip_flat(i), count < 400
                                               ? "texture { pal_C" + std::to_string(i) + " }"
                                               : "texture { pal color red " + std::to_string(i) +
                                                     ".000 green 0.500 blue 0.250 }"});
        }
        // The last triangle ends at 2 * count + 1, which is 799 or 801; the first begins at 2,
        // since number 0 is not used.
        const std::string max_x = std::to_string(2 * count + 1);
        main = count < 400 ? declarations("pal", palette)
                           : "/* Too many textures, textures generated in-line */\n\n"
                             "#declare pal = texture {\n" +
                                 texture_body + "}\n\n";
        main += wrapper("pal.inc",
                        {"2.0000", max_x + ".0000", "0.0000", "1.0000", "0.0000", "0.0000"}, false);
        // Every triangle has another texture, so the leaf is written as single objects. The option
        // -u keeps them in the order of the input.
        include = object_head("pal") +
                  composite(mixed_leaf(leaf),
                            bounds("2.00000 0.00000 0.00000", max_x + ".00000 1.00000 0.00000"));
        // The triangles of this scene share no corners, so the vertex count is 3 * count, unlike
        // the scene made by palette_raw.
        c.push_back({count < 400 ? "Colours399AreDeclared" : "Colours400AreWrittenInLine",
                     {{"pal.raw", raw}},
                     {"pal", "-fc", "-u", "-v"},
                     0,
                     "Reading file...\n" +
                         written("pal.pov", "pal.inc", count, 3 * count, "1.00", "", true) + "\n",
                     {{"pal.pov", main}, {"pal.inc", include}}});
    }

    // 400 distinct texture names run to the end; a 401st stops the run.
    {
        // The lists are filled together in one loop, so that input, declarations and geometry name
        // the same texture for triangle i.
        std::string raw, include;
        std::vector<std::string> names;
        std::vector<std::pair<std::string, std::string>> leaf;
        for (int i = 1; i <= 400; ++i) {
            std::string name = std::to_string(i);
            // Puts a T in front of the number. Without it the name would begin with a digit and
            // come out with an N added.
            name.insert(0, 1, 'T');
            raw += strip_raw(i) + " " + name + "\n";
            names.push_back(name);
            leaf.push_back({strip_flat(i), "texture { " + name + " }"});
        }
        include = object_head("many") +
                  composite(mixed_leaf(leaf),
                            bounds("2.00000 0.00000 0.00000", "801.00000 1.00000 0.00000"));
        // The names are listed in the order of first use. Unlike with colours, reaching 400 does
        // not change the form of the output: each one is still declared.
        c.push_back({"TextureNames400RunToTheEnd",
                     {{"many.raw", raw}},
                     {"many", "-ft", "-u"},
                     0,
                     "Reading file...\n\n",
                     {{"many.pov", named_textures(names) + wrapper("many.inc",
                                                                   {"2.0000", "801.0000", "0.0000",
                                                                    "1.0000", "0.0000", "0.0000"},
                                                                   false)},
                      {"many.inc", include}}});
        // The row above holds its own copy of the input, so adding a record here does not change
        // it.
        raw += strip_raw(401) + " T401\n";
        // A name past the limit ends the run with status 1 and no files, whereas too many colours
        // merely switch to in-line textures. The message starts with a line feed, which leaves an
        // empty line behind "Reading file...".
        c.push_back({"TextureName401StopsTheRun",
                     {{"many.raw", raw}},
                     {"many", "-ft"},
                     1,
                     "Reading file...\n\nToo many textures\n",
                     {}});
    }
    {
        // The second scene on the limit has colours between 0 and 1 and shared corners. The vertex
        // count is 2 * 400 + 1 = 801.
        c.push_back(
            {"InLineTexturesAtExactly400Colours",
             {{"pal.raw", palette_raw(400)}},
             {"pal", "-fc", "-u", "-v"},
             0,
             "Reading file...\n" + written("pal.pov", "pal.inc", 400, 801, "1.00", "", true) + "\n",
             {{"pal.pov", palette_main(400)}, {"pal.inc", palette_include(400)}}});
        // One colour less brings the declarations back. The format option stands before the file
        // name and must already apply when the file is read.
        c.push_back(
            {"DeclarationsAt399ColoursWithUpperCaseOptions",
             {{"pal.raw", palette_raw(399)}},
             {"-FC", "pal", "-U", "-V"},
             0,
             "Reading file...\n" + written("pal.pov", "pal.inc", 399, 799, "1.00", "", true) + "\n",
             {{"pal.pov", palette_main(399)}, {"pal.inc", palette_include(399)}}});
        // The triangle of a has two equal corners and is dropped, but its colour stays as the
        // first entry of the palette that b goes on using. The colour of b is therefore number 2,
        // and both are declared under the name of b.
        c.push_back({"DroppedObjectPaletteCarriesOverToAOneTriangleObject",
                     {{"p.raw", "a\n0.1 0.2 0.3 0 0 0 0 0 0 1 1 1\nb\n1 0 0 0 0 0 1 0 0 0 1 0\n"}},
                     {"p", "-fc", "-v"},
                     0,
                     "Reading file...\nWorking on: a\nWorking on: b\n" +
                         written("p.pov", "p.inc", 1, 3, "1.00") + "\n",
                     {{"p.pov", rgb_declarations("b", {"0.100 0.200 0.300", "1.000 0.000 0.000"}) +
                                    wrapper("p.inc", unit_extents)},
                      {"p.inc", object_head("b") + composite(uniform_leaf({flat(v000, v100, v010)},
                                                                          "texture { b_C2 }"),
                                                             "")}}});
        // Colours are compared as floats and not as printed text: 0.100000001 is the float 0.1 and
        // reuses entry 3, and "-0 0 0" equals "0 0 0" and reuses entry 2. The first colour is an
        // entry of its own and keeps its minus sign. 0.0005 prints as 0.001 because the float lies
        // slightly above it.
        c.push_back(
            {"ColoursPrintedWithThreeDecimalsAndEqualFloatsShareAnEntry",
             {{"c.raw", "-0 0.0005 1e-9 0 0 0 1 0 0 0 1 0\n0 0 0 2 0 0 3 0 0 2 1 0\n"
                        "0.1 0.2 0.3 4 0 0 5 0 0 4 1 0\n0.100000001 0.2 0.3 6 0 0 7 0 0 6 1 0\n"
                        "-0 0 0 8 0 0 9 0 0 8 1 0\n"}},
             {"c", "-fc", "-u"},
             0,
             "Reading file...\n\n",
             {{"c.pov",
               rgb_declarations("c",
                                {"-0.000 0.001 0.000", "0.000 0.000 0.000", "0.100 0.200 0.300"}) +
                   wrapper("c.inc", {"0.0000", "9.0000", "0.0000", "1.0000", "0.0000", "0.0000"})},
              {"c.inc",
               object_head("c") + "composite {\n" + "\tobject { " + flat(v000, v100, v010) +
                   " texture { c_C1 } }\n" + "\tobject { " +
                   flat("2.0000 0.0000 0.0000", "3.0000 0.0000 0.0000", "2.0000 1.0000 0.0000") +
                   " texture { c_C2 } }\n" + "\tobject { " +
                   flat("4.0000 0.0000 0.0000", "5.0000 0.0000 0.0000", "4.0000 1.0000 0.0000") +
                   " texture { c_C3 } }\n" + "\tobject { " +
                   flat("6.0000 0.0000 0.0000", "7.0000 0.0000 0.0000", "6.0000 1.0000 0.0000") +
                   " texture { c_C3 } }\n" + "\tobject { " +
                   flat("8.0000 0.0000 0.0000", "9.0000 0.0000 0.0000", "8.0000 1.0000 0.0000") +
                   " texture { c_C2 } }\n" +
                   bounds("0.00000 0.00000 0.00000", "9.00000 1.00000 0.00000") + "}\n"}}});
        // The token reader keeps 127 characters; a leading quote is one of them.
        const std::string a127(127, 'a'), b126(126, 'b');
        // The first name loses three of its letters and the Z. In the second the quote in front
        // takes one of the 127 places, so the 126 letters fit and the closing quote is cut off;
        // removing the first quote leaves exactly b126.
        c.push_back({"TextureNamesKeepTheTokensFirst127Characters",
                     {{"lt.raw", "0 0 0 1 0 0 0 1 0 " + std::string(130, 'a') +
                                     "Z 0 0 0 2 0 0 0 2 0 \"" + b126 + "\"\n"}},
                     {"lt", "-ft", "-u"},
                     0,
                     "Reading file...\n\n",
                     {{"lt.pov", named_textures({a127, b126}) +
                                     wrapper("lt.inc", {"0.0000", "2.0000", "0.0000", "2.0000",
                                                        "0.0000", "0.0000"})},
                      {"lt.inc",
                       object_head("lt") + "composite {\n\tobject { " + flat(v000, v100, v010) +
                           " texture { " + a127 + " } }\n\tobject { " +
                           flat(v000, "2.0000 0.0000 0.0000", "0.0000 2.0000 0.0000") +
                           " texture { " + b126 + " } }\n" +
                           bounds("0.00000 0.00000 0.00000", "2.00000 2.00000 0.00000") + "}\n"}}});
    }
    return c;
}

// Holds no state of its own. The folder and the result of a run live in expect_case, so the tests
// do not depend on each other or on their order.
class MerivoxRun : public testing::TestWithParam<Case> {};

// The single test body for all groups. A new case needs a row in one of the tables and no code
// here.
TEST_P(MerivoxRun, ConsoleStatusAndFilesAreExact) {
    expect_case(GetParam());
}

// Without this function GoogleTest would number the rows. With it a test is called, for instance,
// Smoothing/MerivoxRun.ConsoleStatusAndFilesAreExact/SAloneGives60, and can be picked by a filter.
std::string case_name(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

// ValuesIn copies the rows, so the vector returned by the function may be a temporary. The first
// argument is the prefix of the group; it has to differ between the seven lines, because they
// share one test class.
INSTANTIATE_TEST_SUITE_P(CommandLine, MerivoxRun, testing::ValuesIn(command_line_cases()),
                         case_name);
INSTANTIATE_TEST_SUITE_P(Smoothing, MerivoxRun, testing::ValuesIn(smoothing_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Camera, MerivoxRun, testing::ValuesIn(camera_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Readers, MerivoxRun, testing::ValuesIn(reader_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Store, MerivoxRun, testing::ValuesIn(store_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Bounding, MerivoxRun, testing::ValuesIn(bounding_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Textures, MerivoxRun, testing::ValuesIn(texture_cases()), case_name);

} // namespace
