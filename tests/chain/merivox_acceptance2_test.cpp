// A second acceptance table of MERIVOX, written from the program's documented
// behaviour alone: every row runs the built program in a fresh directory on
// small RAW files written by hand, and compares the console text after the
// banner, the exit status and every file left in the directory, byte for
// byte, with text derived by hand from the output templates. Nothing here is
// taken from the implementation.
#include "merivox_case_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace merivox_case;

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The output templates, as text.

const std::string texture_body = "    ambient 0.1\n"
                                 "    diffuse 0.7\n"
                                 "    phong 1.0\n"
                                 "    phong_size 70.0\n";

// One declaration per palette colour, each colour as "red green blue" in "%.3f" text.
std::string declarations(const std::string &object, const std::vector<std::string> &palette) {
    // The object name is quoted in the heading but bare in the texture names, so an empty name
    // gives "_C1", as the case with only dropped characters expects. The heading is written once,
    // ahead of the first entry.
    std::string text = "/* Texture declarations for object '" + object + "' */\n";
    for (size_t i = 0; i < palette.size(); ++i) {
        // The colour is only split at its blanks and pasted back as text, never turned into
        // numbers. The caller must therefore pass the digits exactly as they are to be printed:
        // "-0.000 0.001 0.000" comes out as red -0.000, green 0.001, blue 0.000.
        std::istringstream in(palette[i]);
        std::string r, g, b;
        in >> r >> g >> b;
        // Numbers start at 1: palette position 0 is _C1. The order of the palette is thus part of
        // the expectation, because the include text refers to these numbers.
        text += "#declare " + object + "_C" + std::to_string(i + 1) + " = texture {\n" +
                texture_body + "    color red " + r + " green " + g + " blue " + b + "\n}\n\n";
    }
    return text;
}

// For runs with -ft, where the input gives a texture name instead of a colour. Each name gets the
// same white body, in the order of the list, which in these cases is the order in which the names
// first stand in the input.
std::string named_textures(const std::vector<std::string> &names) {
    std::string text = "\n/* Named textures, modify as needed */\n";
    for (const std::string &name : names)
        text += "declare " + name + " = texture {\n" + texture_body +
                "    color red 1.0 green 1.0 blue 1.0\n}\n\n";
    return text;
}

// Pads on the left to a width of eight and never cuts. "0.0000" has six characters and gets two
// blanks in front; "303.0000" has exactly eight and stays as it is.
std::string field8(const std::string &text) {
    return text.size() >= 8 ? text : std::string(8 - text.size(), ' ') + text;
}

// Extents as "%.4f" text: min x, max x, min y, max y, min z, max z. One or two objects: no box.
using Extents = std::array<std::string, 6>;
// The include name is quoted as it is passed, directory parts and all. The six extents are taken
// by position, so a swapped pair still compiles and only shows as a mismatch in the scene file.
std::string wrapper(const std::string &include, const Extents &e) {
    std::string text = "composite {  /* All Objects */\n    #include \"" + include + "\"\n";
    text += "\n    /*\n        Scene extents\n";
    text += "        X - Min: " + field8(e[0]) + "  Max: " + field8(e[1]) + "\n";
    text += "        Y - Min: " + field8(e[2]) + "  Max: " + field8(e[3]) + "\n";
    text += "        Z - Min: " + field8(e[4]) + "  Max: " + field8(e[5]) + "\n";
    // The end of the remark and of the composite comes last. Text added behind the wrapper, such
    // as the camera, therefore stands outside the composite.
    return text + "    */\n}\n\n";
}

std::string camera(const std::string &location, const std::string &look_at,
                   const std::string &light) {
    return "camera {\n    location <" + location + ">\n    look_at <" + look_at +
           ">\n}\n\nobject {\n    light_source { <" + light +
           "> color red 1 green 1 blue 1 }\n}\n\n";
}

// The leading line feed is the blank line before the object at the top of the include file. The
// name may be empty, which leaves two quotes side by side.
std::string object_head(const std::string &object) {
    return "\n/* Object '" + object + "' */\n";
}

// Has neither indentation nor a line feed nor a texture, because the same text is used in two
// places: on a line of its own in a union, and inside a one-line object that adds its own texture.
std::string flat(const std::string &a, const std::string &b, const std::string &c) {
    return "triangle { <" + a + "> <" + b + "> <" + c + "> }";
}

// The corners and normals alternate, each normal directly behind the corner it belongs to. The
// corners carry four decimals and the normals three, and the caller writes both.
std::string smooth(const std::string &a, const std::string &na, const std::string &b,
                   const std::string &nb, const std::string &c, const std::string &nc) {
    return "smooth_triangle { <" + a + "> <" + na + "> <" + b + "> <" + nb + "> <" + c + "> <" +
           nc + "> }";
}

// The form of a leaf whose triangles all share one texture: the texture stands once, after the
// union. A single triangle still gets a union. `texture` is the whole clause with its braces, not
// just a name.
std::string uniform_leaf(const std::vector<std::string> &triangles, const std::string &texture) {
    std::string text = "\tobject {\n\t\tunion {\n";
    for (const std::string &t : triangles)
        text += "\t\t" + t + "\n";
    return text + "\t\t}\n\n\t\t" + texture + "\n\t}\n";
}

// The box has five decimals where corners and extents have four. A corner at -0.00001 thus shows
// in the box, while the extents print it as -0.0000.
std::string bounds(const std::string &min, const std::string &max) {
    return "\n\tbounded_by { box { <" + min + "> <" + max + "> } }\n";
}

// An empty `box` leaves the bounding clause out. The cases whose written object has a single
// triangle expect that, even without -u; with two or more triangles the outer box is there, even
// with -u.
std::string composite(const std::string &inside, const std::string &box) {
    return "composite {\n" + inside + box + "}\n";
}

// Verbose console lines of one written object.
std::string written(const std::string &main, const std::string &include, int triangles,
                    int vertices, const std::string &index, bool unbounded = false) {
    // With -u the "Building indexes" line is missing, but the count line stays. The carriage
    // return after the count stands right before the line feed, and both are compared. This form
    // fits an object that is not divided; the tree cases need further counts in between.
    return std::string(unbounded ? "" : "Building indexes\n") + "Adding bounds (1)\r" +
           "\nWriting files " + main + " and " + include +
           "\nTriangles: " + std::to_string(triangles) + ", Vertices: " + std::to_string(vertices) +
           ", Bounding index: " + index + "\n\n";
}

// The digits in these names are the coordinates, so v100 is the point 1 0 0. The text has the four
// decimals of the written geometry and can be handed to flat() and smooth() as it is.
const std::string v000 = "0.0000 0.0000 0.0000";
const std::string v100 = "1.0000 0.0000 0.0000";
const std::string v010 = "0.0000 1.0000 0.0000";
const std::string v001 = "0.0000 0.0000 1.0000";
// One record without a colour: nine numbers, three corners. It is written as flat(v000, v100,
// v010) with the white default texture.
const std::string unit_tri = "0 0 0 1 0 0 0 1 0\n";
// The extents of unit_tri. It lies in the plane z = 0, so its Z range has no thickness.
const Extents unit_extents{"0.0000", "1.0000", "0.0000", "1.0000", "0.0000", "0.0000"};

// Two faces that meet at 90 degrees along the edge (0,0,0)-(1,0,0).
const std::string right_raw = "0 0 0 1 0 0 0 1 0\n1 0 0 0 0 0 0 0 1\n";
// The extents of right_raw: one face lies in the plane z = 0 and the other in y = 0, and together
// they span the unit cube.
const Extents cube_extents{"0.0000", "1.0000", "0.0000", "1.0000", "0.0000", "1.0000"};
// The include file for right_raw, smoothed or flat. The box and the texture are the same in both,
// so the triangle lines alone tell whether an angle option took effect.
std::string right_include(bool smoothed) {
    // The normal at the two shared corners. The faces have the normals 0 0 -1 and 0 -1 0; their
    // sum 0 -1 -1 has length 1.414, which gives -0.707 twice. The corners v010 and v001 belong to
    // one face each and keep that face's normal.
    const std::string diag = "0.000 -0.707 -0.707";
    const std::vector<std::string> tris =
        smoothed
            ? std::vector<std::string>{smooth(v000, diag, v100, diag, v010, "0.000 0.000 -1.000"),
                                       smooth(v100, diag, v000, diag, v001, "0.000 -1.000 0.000")}
            : std::vector<std::string>{flat(v000, v100, v010), flat(v100, v000, v001)};
    return object_head("right") +
           composite(uniform_leaf(tris, "texture { right_C1 }"),
                     bounds("0.00000 0.00000 0.00000", "1.00000 1.00000 1.00000"));
}

// n triangles (i,0,0) (i+1,0,0) (i,1,0), triangle i with the colour 0.iii 0.5 1, unbounded.
std::string palette_raw(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        char line[96];
        // Three digits keep the colours apart for n up to 1000; number 1000 would read 0.1000, the
        // same value as number 100. Triangle i ends at (i+1,0,0), where triangle i+1 begins, so n
        // triangles have n+1 corners on the axis and n above it: 2n+1, or 801 for 400.
        snprintf(line, sizeof line, "0.%03d 0.5 1 %d 0 0 %d 0 0 %d 1 0\n", i, i, i + 1, i);
        text += line;
    }
    return text;
}
// The include file for palette_raw(n) under -u: one object per line, since no two triangles share
// a colour and no union is possible, and only the outer box at the end.
std::string palette_include(int n) {
    std::string text = object_head("pal") + "composite {\n";
    for (int i = 0; i < n; ++i) {
        const std::string x = std::to_string(i) + ".0000", x1 = std::to_string(i + 1) + ".0000";
        char colour[16];
        snprintf(colour, sizeof colour, "0.%03d", i);
        // At 400 colours the form changes. Each triangle then names the common texture `pal` and
        // adds its own colour in line; below that it refers to a numbered declaration, so triangle
        // 0 uses pal_C1. The limit must be the same as in palette_main, or the two expected files
        // would not fit together.
        const std::string texture = n >= 400 ? std::string("texture { pal color red ") + colour +
                                                   " green 0.500 blue 1.000 }"
                                             : "texture { pal_C" + std::to_string(i + 1) + " }";
        text += "\tobject { " +
                flat(x + " 0.0000 0.0000", x1 + " 0.0000 0.0000", x + " 1.0000 0.0000") + " " +
                texture + " }\n";
    }
    // The last triangle reaches x = n, so the box ends at n; its height is 1 and its depth 0.
    return text + bounds("0.00000 0.00000 0.00000", std::to_string(n) + ".00000 1.00000 0.00000") +
           "}\n";
}
// The scene file that goes with palette_include(n). From 400 colours on it declares a single
// texture without a colour line, since the colour is given at each triangle; below that it
// declares all n colours.
std::string palette_main(int n) {
    std::string text;
    if (n >= 400) {
        text = "/* Too many textures, textures generated in-line */\n\n#declare pal = texture {\n" +
               texture_body + "}\n\n";
    } else {
        std::vector<std::string> colours;
        for (int i = 0; i < n; ++i) {
            char colour[32];
            // Written as the program prints it, with three decimals, not as palette_raw writes it:
            // the input "0.007 0.5 1" becomes "0.007 0.500 1.000".
            snprintf(colour, sizeof colour, "0.%03d 0.500 1.000", i);
            colours.push_back(colour);
        }
        text = declarations("pal", colours);
    }
    // The extents follow from the geometry: X from 0 to n, Y from 0 to 1 and Z flat at 0. For 400
    // the maximum "400.0000" just fills its eight characters.
    return text + wrapper("pal.inc", {"0.0000", std::to_string(n) + ".0000", "0.0000", "1.0000",
                                      "0.0000", "0.0000"});
}

// ---------------------------------------------------------------------------
// The table.

std::vector<Case> smoothing_option_cases() {
    std::vector<Case> c;
    // Builds a row for right_raw that must succeed. The faces meet at 90 degrees, so the given
    // options decide between flat and smooth output, and `smoothed` says which is expected. The
    // row goes straight into `c`, which the lambda holds by reference.
    const auto right = [&](const std::string &name, const std::vector<std::string> &options,
                           bool smoothed) {
        // The input is named without its extension, so each of these rows also relies on ".raw"
        // being added and on right.pov and right.inc being the names of the output.
        std::vector<std::string> args{"right"};
        args.insert(args.end(), options.begin(), options.end());
        // The order of the fields is: name, input files, arguments, exit status, console text
        // after the banner, and the files the run must write.
        c.push_back({name,
                     {{"right.raw", right_raw}},
                     args,
                     0,
                     "Reading file...\n\n",
                     {{"right.pov", declarations("right", {"1.000 1.000 1.000"}) +
                                        wrapper("right.inc", cube_extents)},
                      {"right.inc", right_include(smoothed)}}});
    };
    // 95 is above the 90 degrees between the faces, so the shared corners are averaged. The plus
    // sign belongs to the number.
    right("AngleWithPlusSign", {"-s+95"}, true);
    // 9e1 is exactly 90. Only angles less than the limit are smoothed, so faces at exactly 90
    // degrees stay flat.
    right("NinetyWrittenWithExponentIsNotReached", {"-s9e1"}, false);
    // 9.0001e1 is 90.001, just past the angle between the faces. Together with the row before,
    // this pins the limit from both sides.
    right("UpperCaseSWithFractionAndExponent", {"-S9.0001e1"}, true);
    // The last -s counts: 100 alone would smooth, but the .5 after it makes the output flat. If
    // the second option were ignored, the row would fail.
    right("AngleWithoutLeadingDigitReplacesTheEarlierOne", {"-s100", "-s.5"}, false);
    right("SlashUpperCaseS", {"/S100"}, true);
    // "%f" reads hexadecimal floats, infinities and values that round to a float.
    right("HexadecimalNinetyIsNotReached", {"-s0x5A"}, false);
    // 0x5B is 91 and 0x5A above is 90, so this pair repeats the check on both sides of the limit
    // with hexadecimal digits.
    right("HexadecimalNinetyOneSmooths", {"-s0x5B"}, true);
    // Near 180 neighbouring floats are about 0.0000153 apart. 180.000001 is nearer to 180 itself
    // and is accepted, while 180.00001 in the refused list is past the halfway point of about
    // 0.0000076 and becomes the next float above 180.
    right("JustAbove180RoundsTo180AsAFloat", {"-s180.000001"}, true);
    // Minus zero equals zero, so it counts as smoothing off and not as a negative angle to be
    // refused.
    right("NegativeZeroTurnsSmoothingOff", {"-s-0"}, false);
    // 1e-50 is below the smallest float, about 1.4e-45, and becomes 0. The option therefore acts
    // like -s0 and gives no error.
    right("UnderflowToZeroTurnsSmoothingOff", {"-s1e-50"}, false);
    // Angles out of range end the run with status 1 and without output. The console text lacks
    // "Reading file...", so the refusal has to come before the input is read.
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
    // The first face has the edges 1 0 0.3 and 0 1 0.7; their cross product -0.3 -0.7 1 has length
    // 1.257 and, turned round, gives 0.239 0.557 -0.796. The second face gives exactly twice that
    // product, hence the same direction. The texts of the normals are equal, yet smooth_triangle
    // is expected. Despite -u the outer box remains.
    c.push_back(
        {"TiltedPlaneNormalsThatPrintAlikeAreWrittenSmooth",
         {{"tilt.raw", "0 0 0 1 0 0.3 0 1 0.7\n1 0 0.3 1 2 1.7 0 1 0.7\n"}},
         {"tilt", "-u"},
         0,
         "Reading file...\n\n",
         {{"tilt.pov",
           declarations("tilt", {"1.000 1.000 1.000"}) +
               wrapper("tilt.inc", {"0.0000", "1.0000", "0.0000", "2.0000", "0.0000", "1.7000"})},
          {"tilt.inc",
           object_head("tilt") +
               composite(uniform_leaf(
                             {smooth(v000, n, "1.0000 0.0000 0.3000", n, "0.0000 1.0000 0.7000", n),
                              smooth("1.0000 0.0000 0.3000", n, "1.0000 2.0000 1.7000", n,
                                     "0.0000 1.0000 0.7000", n)},
                             "texture { tilt_C1 }"),
                         bounds("0.00000 0.00000 0.00000", "1.00000 2.00000 1.70000"))}}});
    return c;
}

std::vector<Case> palette_cases() {
    std::vector<Case> c;
    // One side of the limit for in-line textures; the next row is the other side with 399. Of the
    // 400 triangles each shares one corner with the next, which gives the 801 vertices in the
    // console text.
    c.push_back({"InLineTexturesAtExactly400Colours",
                 {{"pal.raw", palette_raw(400)}},
                 {"pal", "-fc", "-u", "-v"},
                 0,
                 "Reading file...\n" + written("pal.pov", "pal.inc", 400, 801, "1.00", true) + "\n",
                 {{"pal.pov", palette_main(400)}, {"pal.inc", palette_include(400)}}});
    // One colour less brings the numbered declarations back, and 2 * 399 + 1 gives 799 vertices.
    // The options are in upper case and one stands before the file name, so neither case nor
    // position may matter.
    c.push_back({"DeclarationsAt399ColoursWithUpperCaseOptions",
                 {{"pal.raw", palette_raw(399)}},
                 {"-FC", "pal", "-U", "-V"},
                 0,
                 "Reading file...\n" + written("pal.pov", "pal.inc", 399, 799, "1.00", true) + "\n",
                 {{"pal.pov", palette_main(399)}, {"pal.inc", palette_include(399)}}});
    // The triangle of object a has two equal corners, so it has no area and a is not written. Its
    // colour still holds place 1 in the palette, which makes the triangle of b use b_C2. Its
    // corner 1 1 1 counts for nothing: three vertices are reported and the extents are those of b
    // alone.
    c.push_back({"DroppedObjectPaletteCarriesOverToAOneTriangleObject",
                 {{"p.raw", "a\n0.1 0.2 0.3 0 0 0 0 0 0 1 1 1\nb\n1 0 0 0 0 0 1 0 0 0 1 0\n"}},
                 {"p", "-fc", "-v"},
                 0,
                 "Reading file...\nWorking on: a\nWorking on: b\n" +
                     written("p.pov", "p.inc", 1, 3, "1.00") + "\n",
                 {{"p.pov", declarations("b", {"0.100 0.200 0.300", "1.000 0.000 0.000"}) +
                                wrapper("p.inc", unit_extents)},
                  {"p.inc", object_head("b") + composite(uniform_leaf({flat(v000, v100, v010)},
                                                                      "texture { b_C2 }"),
                                                         "")}}});
    // Five triangles give three palette entries. 0.1 and 0.100000001 are the same float and share
    // entry 3. The last colour, -0 0 0, equals entry 2, which was stored first as 0 0 0 and prints
    // without a sign. Entry 1 stays separate, because 0.0005 and 1e-9 are not zero, although the
    // latter prints as 0.000. The mixed colours make each triangle an object of its own.
    c.push_back(
        {"ColoursPrintedWithThreeDecimalsAndEqualFloatsShareAnEntry",
         {{"c.raw", "-0 0.0005 1e-9 0 0 0 1 0 0 0 1 0\n0 0 0 2 0 0 3 0 0 2 1 0\n"
                    "0.1 0.2 0.3 4 0 0 5 0 0 4 1 0\n0.100000001 0.2 0.3 6 0 0 7 0 0 6 1 0\n"
                    "-0 0 0 8 0 0 9 0 0 8 1 0\n"}},
         {"c", "-fc", "-u"},
         0,
         "Reading file...\n\n",
         {{"c.pov",
           declarations("c", {"-0.000 0.001 0.000", "0.000 0.000 0.000", "0.100 0.200 0.300"}) +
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
    // The corners are -0 0 0, 1 0 0, 0 1 0, 0 -1 0 and -0.00001 0 0: five vertices. The 0 0 0 of
    // the second triangle joins the first corner and is printed with its minus sign. The third
    // triangle has a different first corner that reads the same with four decimals, and only the
    // box shows -0.00001.
    c.push_back(
        {"NegativeZeroVertexMergesWithZeroAndKeepsItsFirstSign",
         {{"nz.raw", "-0 0 0 1 0 0 0 1 0\n0 0 0 0 -1 0 1 0 0\n-0.00001 0 0 0 -1 0 1 0 0\n"}},
         {"nz", "-u", "-v"},
         0,
         "Reading file...\n" + written("nz.pov", "nz.inc", 3, 5, "1.00", true) + "\n",
         {{"nz.pov",
           declarations("nz", {"1.000 1.000 1.000"}) +
               wrapper("nz.inc", {"-0.0000", "1.0000", "-1.0000", "1.0000", "0.0000", "0.0000"})},
          {"nz.inc",
           object_head("nz") +
               composite(
                   uniform_leaf({flat("-0.0000 0.0000 0.0000", v100, v010),
                                 flat("-0.0000 0.0000 0.0000", "0.0000 -1.0000 0.0000", v100),
                                 flat("-0.0000 0.0000 0.0000", "0.0000 -1.0000 0.0000", v100)},
                                "texture { nz_C1 }"),
                   bounds("-0.00001 -1.00000 0.00000", "1.00000 1.00000 0.00000"))}}});
    // The token reader keeps 127 characters; a leading quote is one of them.
    const std::string a127(127, 'a'), b126(126, 'b');
    // The first name has 131 characters and is cut to 127, which drops the Z. The second token is
    // a quote, 126 letters and a quote; its first 127 characters end before the closing quote, and
    // without the leading one 126 letters remain.
    c.push_back(
        {"TextureNamesKeepTheTokensFirst127Characters",
         {{"lt.raw", "0 0 0 1 0 0 0 1 0 " + std::string(130, 'a') + "Z 0 0 0 2 0 0 0 2 0 \"" +
                         b126 + "\"\n"}},
         {"lt", "-ft", "-u"},
         0,
         "Reading file...\n\n",
         {{"lt.pov",
           named_textures({a127, b126}) +
               wrapper("lt.inc", {"0.0000", "2.0000", "0.0000", "2.0000", "0.0000", "0.0000"})},
          {"lt.inc", object_head("lt") + "composite {\n\tobject { " + flat(v000, v100, v010) +
                         " texture { " + a127 + " } }\n\tobject { " +
                         flat(v000, "2.0000 0.0000 0.0000", "0.0000 2.0000 0.0000") +
                         " texture { " + b126 + " } }\n" +
                         bounds("0.00000 0.00000 0.00000", "2.00000 2.00000 0.00000") + "}\n"}}});
    return c;
}

std::vector<Case> camera_and_name_cases() {
    std::vector<Case> c;
    // All three sizes are 2, so no axis is the widest. The camera is then moved off the centre 0 0
    // 0 by 1.3, 0.4 and 0.3 times that size along X, Y and Z: 2.6 0.8 0.6. The named texture is
    // used as it stands, without a _C number.
    c.push_back(
        {"CameraOnEqualSizesWithNamedTextureAndUpperCaseOptions",
         {{"tie.raw", "-1 -1 -1 1 -1 1 -1 1 1 Oak\n"}},
         {"tie", "-C", "-FT", "-U"},
         0,
         "Reading file...\n\n",
         {{"tie.pov",
           named_textures({"Oak"}) +
               wrapper("tie.inc", {"-1.0000", "1.0000", "-1.0000", "1.0000", "-1.0000", "1.0000"}) +
               camera("2.6000 0.8000 0.6000", "0.0000 0.0000 0.0000", "10.4000 3.2000 2.4000")},
          {"tie.inc", object_head("tie") + composite(uniform_leaf({flat("-1.0000 -1.0000 -1.0000",
                                                                        "1.0000 -1.0000 1.0000",
                                                                        "-1.0000 1.0000 1.0000")},
                                                                  "texture { Oak }"),
                                                     "")}}});
    // The corner 0 1 2 becomes 0 2 1 through -X, and extents and camera follow the exchanged
    // values. X is widest with 10, so from the centre 5 1 0.5 the camera is moved by 3 along X, 4
    // along Y and -13 along Z, to 8 5 -12.5.
    c.push_back(
        {"CameraOnASceneWiderInXAfterExchangingYAndZ",
         {{"wide.raw", "0 0 0 10 0 0 0 1 2\n"}},
         {"wide", "-X", "-C"},
         0,
         "Reading file...\n\n",
         {{"wide.pov",
           declarations("wide", {"1.000 1.000 1.000"}) +
               wrapper("wide.inc", {"0.0000", "10.0000", "0.0000", "2.0000", "0.0000", "1.0000"}) +
               camera("8.0000 5.0000 -12.5000", "5.0000 1.0000 0.5000",
                      "17.0000 17.0000 -51.5000")},
          {"wide.inc",
           object_head("wide") +
               composite(uniform_leaf({flat(v000, "10.0000 0.0000 0.0000", "0.0000 2.0000 1.0000")},
                                      "texture { wide_C1 }"),
                         "")}}});
    // The directory part is used in two ways: the include line repeats it just as it was typed,
    // while the object name is only the last part, "chess". Both files must end up in sub/, next
    // to the input.
    c.push_back(
        {"InputWithDirectoryPartsWritesBesideIt",
         {{"sub/chess.raw", unit_tri}},
         {"./sub/../sub/chess"},
         0,
         "Reading file...\n\n",
         {{"sub/chess.pov", declarations("chess", {"1.000 1.000 1.000"}) +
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
    // Here the name after the slash does not exist at all, and the outcome is the same as for the
    // folder: the first letter after the slash is taken as the option, so the message names -t.
    c.push_back({"SlashNameOfNothingIsAnOption",
                 {{"chess.raw", unit_tri}},
                 {"chess", "/tmp-merivox-nothing-here"},
                 1,
                 "\nInvalid option -t\n",
                 {}});
    // The three characters in front of the numbers form an object name of which nothing is kept.
    // The name then stays empty and does not fall back to the file name "e": the console line ends
    // after the colon and its blank, and the texture is "_C1". In the C++ literal the blank after
    // \x7f also ends the escape.
    c.push_back(
        {"ObjectNameOfOnlyDroppedCharactersIsEmpty",
         {{"e.raw", "\x01\x02\x7f 0 0 0 1 0 0 0 1 0\n"}},
         {"e"},
         0,
         "Reading file...\nWorking on: \n\n",
         {{"e.pov", declarations("", {"1.000 1.000 1.000"}) + wrapper("e.inc", unit_extents)},
          {"e.inc",
           object_head("") +
               composite(uniform_leaf({flat(v000, v100, v010)}, "texture { _C1 }"), "")}}});
    return c;
}

std::vector<Case> reader_end_cases() {
    std::vector<Case> c;
    // The nine numbers are complete before the comment opens, so the triangle is written and the
    // end of the file is no error, although the brace is never closed.
    c.push_back(
        {"FileEndingInsideACommentAfterARecordEndsNormally",
         {{"a.raw", "0 0 0 1 0 0 0 1 0 { open\n comment\n"}},
         {"a"},
         0,
         "Reading file...\n\n",
         {{"a.pov", declarations("a", {"1.000 1.000 1.000"}) + wrapper("a.inc", unit_extents)},
          {"a.inc",
           object_head("a") +
               composite(uniform_leaf({flat(v000, v100, v010)}, "texture { a_C1 }"), "")}}});
    // The record has only five numbers when the comment opens, so here the end of the file is an
    // error. The line in the message is the number of line feeds read: one after "open", one after
    // "comment" and one more, hence 3.
    c.push_back({"FileEndingInsideACommentInsideARecordCountsEveryLineFeed",
                 {{"b.raw", "0 0 0 1 0 { open\n comment\n\n"}},
                 {"b"},
                 1,
                 "Reading file...\nError in input file, line 3. Unexpected end of file.\n",
                 {}});
    // A name after four numbers breaks the record. The line feeds inside the closed comment count
    // as well, and the one that ends "box" is already included: four in all.
    c.push_back({"MisplacedNameAfterAClosedCommentAtTheEnd",
                 {{"c.raw", "0 0 0 1 0 0 0 1 0\n{ c\n}\n0 0 0 1 box\n"}},
                 {"c"},
                 1,
                 "Reading file...\nError in input file, line 4. Misplaced object name.\n",
                 {}});
    // "box" stands on the second line, but the message says 1: a blank ends the name here, so only
    // the line feed of the first record has been read. The comment behind it must not add to the
    // count.
    c.push_back({"MisplacedNameFollowedByAComment",
                 {{"d.raw", "0 0 0 1 0 0 0 1 0\n0 0 0 1 box { c\n}\n"}},
                 {"d"},
                 1,
                 "Reading file...\nError in input file, line 1. Misplaced object name.\n",
                 {}});
    return c;
}

// ---------------------------------------------------------------------------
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
// The three clusters have four, four and two squares. The first and the last are one leaf each;
// the middle one is a composite of two leaves, 100 to 103 and 104 to 107, whose box spans both.
// That makes six composites with the root, the last number in the "Adding bounds" lines. The
// triangles are flat although smoothing is not turned off, since each square lies in one plane.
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
// The planes z = 0 and z = 20 are leaves of six triangles with mixed colours. The plane z = 40 is
// divided once more: its square at y = 0 has one colour and becomes a union, the one at y = 5 has
// two and does not. Within the mixed leaves the triangles with two corners at x = 0 come before
// those with two at x = 1, whatever their order in the input.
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
// The corner 1 1 0.6 has a different normal in each of the six triangles that meet there, as each
// averages only the faces near its own. The corner 0 0 0 belongs to one face: edges 1 0 0.8 and 0
// 1 0.5 give 0.8 0.5 -1 over 1.375, or 0.582 0.364 -0.727. The order is not that of the input:
// record 3 comes before 2, and 7 before 6.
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

std::vector<Case> tree_cases() {
    std::vector<Case> c;
    // The verbose lines of an object that is divided. Unlike written(), it takes the further
    // "Adding bounds" steps in `counts`; each ends with a carriage return, so on the console they
    // overwrite one another, but in the compared text all of them are present.
    const auto progress = [](const std::string &main, const std::string &include, int triangles,
                             int vertices, const std::string &counts, const std::string &index) {
        return "Building indexes\nAdding bounds (1)\r" + counts + "\nWriting files " + main +
               " and " + include + "\nTriangles: " + std::to_string(triangles) +
               ", Vertices: " + std::to_string(vertices) + ", Bounding index: " + index + "\n\n";
    };
    // Ten squares of two triangles make 20. No two squares touch, so each has four corners of its
    // own, which gives 40 vertices.
    c.push_back({"NestedDivisionInsideASiblingOfFlatDivisions",
                 {{"sq.raw", tree_squares_raw}},
                 {"sq", "-v"},
                 0,
                 "Reading file...\n" +
                     progress("sq.pov", "sq.inc", 20, 40,
                              "Adding bounds (3)\rAdding bounds (4)\rAdding bounds (6)\r", "3.86") +
                     "\n",
                 {{"sq.pov", declarations("sq", {"1.000 1.000 1.000"}) +
                                 wrapper("sq.inc", {"0.0000", "303.0000", "0.0000", "1.0000",
                                                    "0.0000", "0.0000"})},
                  {"sq.inc", tree_squares_include}}});
    // With -fc each record starts with its colour. Palette numbers follow the first use in the
    // input: red is _C1, green _C2 and blue _C3. The leaves refer to these numbers although their
    // triangles come in another order. Eight separate squares give 32 vertices.
    c.push_back(
        {"ColouredLeavesInATreeAlongYAndZ",
         {{"mix.raw", mixed_squares_raw}},
         {"mix", "-fc", "-v"},
         0,
         "Reading file...\n" +
             progress("mix.pov", "mix.inc", 16, 32,
                      "Adding bounds (3)\rAdding bounds (4)\rAdding bounds (6)\r", "3.13") +
             "\n",
         {{"mix.pov",
           declarations("mix", {"1.000 0.000 0.000", "0.000 1.000 0.000", "0.000 0.000 1.000"}) +
               wrapper("mix.inc", {"0.0000", "1.0000", "0.0000", "11.0000", "0.0000", "40.0000"})},
          {"mix.inc", mixed_squares_include}}});
    // Runs without options, so this row holds the default smoothing angle in place. Without -v the
    // console shows nothing of the counts or the bounds.
    c.push_back({"HeightFieldSmoothedAtTheDefaultAngle",
                 {{"f.raw", height_raw}},
                 {"f"},
                 0,
                 "Reading file...\n\n",
                 {{"f.pov", declarations("f", {"1.000 1.000 1.000"}) +
                                wrapper("f.inc", {"0.0000", "2.0000", "0.0000", "2.0000", "0.0000",
                                                  "2.5000"})},
                  {"f.inc", height_include}}});
    return c;
}

std::vector<Case> all_cases() {
    std::vector<Case> all;
    // The functions share one signature, so the list can hold them as pointers and `part` can call
    // each in turn. A new group of cases has to be added here; otherwise it compiles but none of
    // its rows run.
    for (auto part : {smoothing_option_cases, palette_cases, camera_and_name_cases,
                      reader_end_cases, tree_cases})
        for (Case &c : part())
            all.push_back(std::move(c));
    return all;
}

// Holds no state of its own. Everything a run needs is in its Case, so the rows do not depend on
// one another or on their order.
class MerivoxAcceptanceSecond : public testing::TestWithParam<Case> {};

TEST_P(MerivoxAcceptanceSecond, ConsoleStatusAndFilesAsDescribed) {
    expect_case(GetParam(), "merivox-accept2");
}

// The name of the case becomes the last part of the test name, which lets a single row be picked
// with a filter. GoogleTest requires these names to be unique across all groups and made of
// letters, digits and underscores, so a blank or a hyphen in a case name breaks the registration.
INSTANTIATE_TEST_SUITE_P(Merivox2, MerivoxAcceptanceSecond, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

} // namespace
