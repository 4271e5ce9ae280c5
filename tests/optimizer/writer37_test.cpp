// The POV-Ray 3.7 forms through the optimizer's interface: the same objects
// in 3.7 syntax (syntax 1) and as one mesh2 each (syntax 2), byte for byte:
// the roof, a bounded pair of squares, a two-colour object, a colour and a
// named texture in one object, a one-triangle leaf, a smooth hinge, the
// wrapper by object count, the version lines, in-line textures and the
// setter's range; and named objects in every POV-Ray form.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_tree.h"
#include "temp_dir.h"

#include "mesh.h"
#include "optimizer.h"
#include "output_file.h"
#include "store.h"
#include "writer.h"

namespace {

// opt_set_outputs() writes these lines as soon as it creates a 3.7 main file, so expected main
// texts start with them. They end in a blank line, and the next block follows directly.
const std::string head = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n\n";
// Starts with its own indent and ends with a newline, so it can be pasted straight in front of a
// closing brace. Palette, in-line and picture textures share it.
const std::string finish = "    finish { ambient 0.1 diffuse 0.7 phong 1.0 phong_size 70.0 }\n";

// Expected text of one palette texture. The files are compared byte for byte, so rgb has to be
// passed as the writer prints it, with three decimals, such as "0.500, 0.250, 1.000". guarded()
// relies on the two newlines at the end.
std::string declaration(const std::string &name, const std::string &rgb) {
    return "#declare " + name + " = texture {\n    pigment { color rgb <" + rgb + "> }\n" + finish +
           "}\n\n";
}

// The optimizer keeps its state in globals, not in an object, so the fixture clears it before and
// after each test. A test that loops over cases must also call reset_state() itself, because
// SetUp() runs once per test and not once per case.
class Writer37Test : public ::testing::Test {
  protected:
    void SetUp() override { reset_state(); }
    void TearDown() override { opt_reset(); }
    // A fresh optimizer with the fixture's settings; open_scene names the files.
    static void reset_state() {
        // The reset comes before the settings, so that they are applied to cleared state and
        // nothing from an earlier case survives.
        opt_reset();
        opt_set_format(0);
        opt_set_dec(4);
        // With 0 the writer may split an object into a tree of bounded unions. Tests that want one
        // flat union in input order set 2 instead.
        opt_set_bound(0);
        // The roof's slopes meet at about 33 degrees and are smoothed at this limit. The hinge's
        // 90 degrees are above it, so that test raises the limit.
        opt_set_smooth(60.0f);
        opt_set_quiet(1);
    }

    // Sets the syntax and names the files scene.pov and scene.inc.
    void open_scene(int syntax) {
        // The syntax has to be set before the outputs are named: opt_set_outputs() writes the
        // version lines and settles the form for the whole scene.
        opt_set_syntax(syntax);
        opt_set_outputs(main_name(), "");
    }
    std::string main_name() const { return dir_ + "/scene.pov"; }
    // This has to match the name that the optimizer derives from main_name(): the same stem with
    // .inc. In format 1 the extension is .vo, and the tests for it build that name themselves.
    std::string include_name() const { return dir_ + "/scene.inc"; }
    // Reads the file as it is on disk at the moment of the call. Several tests call this before
    // opt_close_scene(), so they also depend on opt_end_object() having brought its text to the
    // file.
    std::string main_text() const { return support::read_file(main_name()); }
    std::string include_text() const { return support::read_file(include_name()); }

    // The final wrapper of a scene of `objects` objects, for these extents.
    std::string wrapper(int objects, const std::string &extents) const {
        // Only a count of exactly one gives "object"; zero falls into the "union" branch with the
        // larger counts. The extents argument has to bring the closing brace, since none is added
        // here.
        return std::string(objects == 1 ? "object" : "union") + " {  /* All Objects */\n" +
               "    #include \"" + include_name() + "\"\n" + extents;
    }

    // Has to stay declared before dir_, which is initialised from it. The test framework builds a
    // new fixture for each test, so tests do not see each other's files, while the cases inside
    // one test write to the same names.
    const support::TempDir temp_{"writer37-test"};
    const std::string dir_ = temp_.path().string();
};

// Puts one triangle with its own colour. The default white matters to the expected texts: an
// object put without colours gets a single texture, "1.000, 1.000, 1.000".
void put(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3,
         Vec3 colour = {1, 1, 1}) {
    // The colour is current state in the optimizer and applies to triangles put afterwards, so
    // this call has to come first.
    opt_use_colour(colour.x, colour.y, colour.z);
    opt_put_triangle(x1, y1, z1, x2, y2, z2, x3, y3, z3);
}

// Two slopes joined along the ridge from (0, 0, 7) to (10, 0, 7), and a flat triangle apart from
// them. The sizes 7 and 24 give a hypotenuse of 25, so the normals come out exact: (0, 70, 240) /
// 250 = (0, 0.28, 0.96), with the signs turned in the output.
void put_roof() {
    put(0, 0, 7, 10, 0, 7, 0, 24, 0);
    put(0, 0, 7, 0, -24, 0, 10, 0, 7);
    // Shares no corner with the slopes, so it stays a plain triangle in syntax 1. It also
    // stretches the X extent from 10 to 30.
    put(20, 0, 0, 30, 0, 0, 20, 10, 0);
}

// A unit square at x0, cut along the diagonal from (x0 + 1, 0) to (x0, 1). Its six corners are
// four distinct points, which is the vertex count that the mesh2 texts expect per square.
void put_square(float x0, Vec3 first = {1, 1, 1}, Vec3 second = {1, 1, 1}) {
    put(x0, 0, 0, x0 + 1, 0, 0, x0, 1, 0, first);
    put(x0 + 1, 0, 0, x0 + 1, 1, 0, x0, 1, 0, second);
}

// X reaches 30 through the flat triangle, Y and Z come from the slopes. The text starts with a
// newline to leave a blank line after the #include and ends with the brace that closes the block
// opened by wrapper().
const char *const roof_extents = "\n    /*\n"
                                 "        Scene extents\n"
                                 "        X - Min:   0.0000  Max:  30.0000\n"
                                 "        Y - Min: -24.0000  Max:  24.0000\n"
                                 "        Z - Min:   0.0000  Max:   7.0000\n"
                                 "    */\n}\n\n";

// Extents of a scene that holds just put_square(0). Z is 0 on both sides because the square lies
// in the plane z = 0.
const char *const unit_square_extents = "\n    /*\n"
                                        "        Scene extents\n"
                                        "        X - Min:   0.0000  Max:   1.0000\n"
                                        "        Y - Min:   0.0000  Max:   1.0000\n"
                                        "        Z - Min:   0.0000  Max:   0.0000\n"
                                        "    */\n}\n\n";

} // namespace

// Checks a smoothed object in syntax 1 with the main file in full. The single colour lets the
// texture stand once at the end of the union, not on each triangle.
TEST_F(Writer37Test, RoofInPov37SyntaxKeepsTheTreeAndTheNumbers) {
    // Mode 2 keeps the three triangles in one union in input order, so the expected text does not
    // depend on how a tree would split them.
    opt_set_bound(2);
    open_scene(1);
    put_roof();
    opt_end_object("roof");
    opt_close_scene();
    // At the two ridge corners the slope normals (0, -0.28, -0.96) and (0, 0.28, -0.96) are
    // averaged: Y cancels out and (0, 0, -1) remains. The outer corners belong to one slope each
    // and keep its normal.
    EXPECT_EQ(include_text(),
              "\n"
              "/* Object 'roof' */\n"
              "union {\n"
              "\tsmooth_triangle { <0.0000, 0.0000, 7.0000>, <0.000, 0.000, -1.000>, <10.0000, "
              "0.0000, 7.0000>, <0.000, 0.000, -1.000>, <0.0000, 24.0000, 0.0000>, <0.000, "
              "-0.280, -0.960> }\n"
              "\tsmooth_triangle { <0.0000, 0.0000, 7.0000>, <0.000, 0.000, -1.000>, <0.0000, "
              "-24.0000, 0.0000>, <0.000, 0.280, -0.960>, <10.0000, 0.0000, 7.0000>, <0.000, "
              "0.000, -1.000> }\n"
              "\ttriangle { <20.0000, 0.0000, 0.0000>, <30.0000, 0.0000, 0.0000>, <20.0000, "
              "10.0000, 0.0000> }\n"
              "\n"
              "\ttexture { roof_C1 }\n"
              "\n"
              "\tbounded_by { box { <0.00000, -24.00000, 0.00000>, <30.00000, 24.00000, "
              "7.00000> } }\n"
              "}\n");
    EXPECT_EQ(main_text(), head + "/* Texture declarations for object 'roof' */\n" +
                               declaration("roof_C1", "1.000, 1.000, 1.000") +
                               wrapper(1, roof_extents));
}

TEST_F(Writer37Test, RoofAsMesh2SharesVerticesAndNormals) {
    // The bound mode asks for a tree, but a mesh2 gets none: no index
    // building, a bounding index of 1.00, the triangles in input order.
    opt_set_quiet(0);
    open_scene(2);
    // Capturing starts after open_scene(), so the expected text holds just what the triangles and
    // the end of the object print.
    testing::internal::CaptureStdout();
    put_roof();
    opt_end_object("roof");
    // Pushes text still held in the C library's buffer into the capture before it is read back.
    std::fflush(stdout);
    // Three triangles have nine corners, but the two ridge corners are used twice, hence 7
    // vertices. The first line ends in "\r\n" and the others in "\n".
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Adding bounds (1)\r\nWriting files " + main_name() + " and " + include_name() +
                  "\nTriangles: 3, Vertices: 7, Bounding index: 1.00\n\n");
    opt_close_scene();
    // The flat third triangle takes its face normal, (0, 0, -1), which the
    // smooth ones use already.
    EXPECT_EQ(include_text(), "\n"
                              "/* Object 'roof' */\n"
                              "mesh2 {\n"
                              "\tvertex_vectors {\n"
                              "\t\t7,\n"
                              "\t\t<0.0000, 0.0000, 7.0000>,\n"
                              "\t\t<10.0000, 0.0000, 7.0000>,\n"
                              "\t\t<0.0000, 24.0000, 0.0000>,\n"
                              "\t\t<0.0000, -24.0000, 0.0000>,\n"
                              "\t\t<20.0000, 0.0000, 0.0000>,\n"
                              "\t\t<30.0000, 0.0000, 0.0000>,\n"
                              "\t\t<20.0000, 10.0000, 0.0000>\n"
                              "\t}\n"
                              "\tnormal_vectors {\n"
                              "\t\t3,\n"
                              "\t\t<0.000, 0.000, -1.000>,\n"
                              "\t\t<0.000, -0.280, -0.960>,\n"
                              "\t\t<0.000, 0.280, -0.960>\n"
                              "\t}\n"
                              "\ttexture_list {\n"
                              "\t\t1,\n"
                              "\t\ttexture { roof_C1 }\n"
                              "\t}\n"
                              "\tface_indices {\n"
                              "\t\t3,\n"
                              "\t\t<0, 1, 2>, 0,\n"
                              "\t\t<0, 3, 1>, 0,\n"
                              "\t\t<4, 5, 6>, 0\n"
                              "\t}\n"
                              "\tnormal_indices {\n"
                              "\t\t3,\n"
                              "\t\t<0, 0, 1>,\n"
                              "\t\t<0, 2, 0>,\n"
                              "\t\t<0, 0, 0>\n"
                              "\t}\n"
                              "\n"
                              "\tbounded_by { box { <0.00000, -24.00000, 0.00000>, <30.00000, "
                              "24.00000, 7.00000> } }\n"
                              "}\n");
    // The main file is the same text as for syntax 1: the choice between union and mesh2 shows up
    // in the include file alone.
    EXPECT_EQ(main_text(), head + "/* Texture declarations for object 'roof' */\n" +
                               declaration("roof_C1", "1.000, 1.000, 1.000") +
                               wrapper(1, roof_extents));
}

// Two squares nine units apart, with the fixture's bound mode 0, split into one branch per square.
TEST_F(Writer37Test, BoundedSquaresAreNestedUnionsWithTheirBoxes) {
    open_scene(1);
    put_square(0);
    put_square(10);
    opt_end_object("squares");
    // Each inner box fits its own square, X from 0 to 1 and from 10 to 11, and the outer box
    // covers both, 0 to 11. The texture is repeated in each leaf union even though both use
    // squares_C1.
    EXPECT_EQ(include_text(),
              "\n"
              "/* Object 'squares' */\n"
              "union {\n"
              "union {\n"
              "\ttriangle { <0.0000, 0.0000, 0.0000>, <1.0000, 0.0000, 0.0000>, <0.0000, "
              "1.0000, 0.0000> }\n"
              "\ttriangle { <1.0000, 0.0000, 0.0000>, <1.0000, 1.0000, 0.0000>, <0.0000, "
              "1.0000, 0.0000> }\n"
              "\n"
              "\ttexture { squares_C1 }\n"
              "\n"
              "\tbounded_by { box { <0.00000, 0.00000, 0.00000>, <1.00000, 1.00000, 0.00000> } "
              "}\n"
              "}\n"
              "union {\n"
              "\ttriangle { <10.0000, 0.0000, 0.0000>, <11.0000, 0.0000, 0.0000>, <10.0000, "
              "1.0000, 0.0000> }\n"
              "\ttriangle { <11.0000, 0.0000, 0.0000>, <11.0000, 1.0000, 0.0000>, <10.0000, "
              "1.0000, 0.0000> }\n"
              "\n"
              "\ttexture { squares_C1 }\n"
              "\n"
              "\tbounded_by { box { <10.00000, 0.00000, 0.00000>, <11.00000, 1.00000, 0.00000> "
              "} }\n"
              "}\n"
              "\n"
              "\tbounded_by { box { <0.00000, 0.00000, 0.00000>, <11.00000, 1.00000, 0.00000> } "
              "}\n"
              "}\n");
}

// The squares of the test before as one mesh2: the nesting disappears and one box over the whole
// object remains.
TEST_F(Writer37Test, FlatSquaresAsMesh2HaveNoNormals) {
    open_scene(2);
    put_square(0);
    put_square(10);
    opt_end_object("squares");
    // Vertices are numbered in order of first use. The first square takes 0 to 3, and its second
    // triangle reuses 1 and 2, giving <1, 3, 2>. The second square shares no point with it and
    // goes on at 4, so 12 corners become 8 vertices. With no smoothed corner, both normal blocks
    // are left out.
    EXPECT_EQ(include_text(), "\n"
                              "/* Object 'squares' */\n"
                              "mesh2 {\n"
                              "\tvertex_vectors {\n"
                              "\t\t8,\n"
                              "\t\t<0.0000, 0.0000, 0.0000>,\n"
                              "\t\t<1.0000, 0.0000, 0.0000>,\n"
                              "\t\t<0.0000, 1.0000, 0.0000>,\n"
                              "\t\t<1.0000, 1.0000, 0.0000>,\n"
                              "\t\t<10.0000, 0.0000, 0.0000>,\n"
                              "\t\t<11.0000, 0.0000, 0.0000>,\n"
                              "\t\t<10.0000, 1.0000, 0.0000>,\n"
                              "\t\t<11.0000, 1.0000, 0.0000>\n"
                              "\t}\n"
                              "\ttexture_list {\n"
                              "\t\t1,\n"
                              "\t\ttexture { squares_C1 }\n"
                              "\t}\n"
                              "\tface_indices {\n"
                              "\t\t4,\n"
                              "\t\t<0, 1, 2>, 0,\n"
                              "\t\t<1, 3, 2>, 0,\n"
                              "\t\t<4, 5, 6>, 0,\n"
                              "\t\t<5, 7, 6>, 0\n"
                              "\t}\n"
                              "\n"
                              "\tbounded_by { box { <0.00000, 0.00000, 0.00000>, <11.00000, "
                              "1.00000, 0.00000> } }\n"
                              "}\n");
}

// With more than one texture in the object, the shared texture line at the end of the union cannot
// be used. Syntax 1 then wraps each triangle in an object block of its own, and mesh2 gives a
// texture number after each face.
TEST_F(Writer37Test, TwoColourObjectWritesEveryTriangleWithItsTexture) {
    const Vec3 red = {1, 0, 0}, blue = {0, 0, 1};
    struct Case {
        int syntax;
        const char *include;
    };
    // In the mesh2 rows the number after the brackets counts from 0 into texture_list, so tiles_C2
    // is 1 although its name ends in 2.
    const std::vector<Case> cases = {
        {1, "\n"
            "/* Object 'tiles' */\n"
            "union {\n"
            "\tobject { triangle { <0.0000, 0.0000, 0.0000>, <1.0000, 0.0000, 0.0000>, <0.0000, "
            "1.0000, 0.0000> } texture { tiles_C1 } }\n"
            "\tobject { triangle { <1.0000, 0.0000, 0.0000>, <1.0000, 1.0000, 0.0000>, <0.0000, "
            "1.0000, 0.0000> } texture { tiles_C2 } }\n"
            "\n"
            "\tbounded_by { box { <0.00000, 0.00000, 0.00000>, <1.00000, 1.00000, 0.00000> } }\n"
            "}\n"},
        {2, "\n"
            "/* Object 'tiles' */\n"
            "mesh2 {\n"
            "\tvertex_vectors {\n"
            "\t\t4,\n"
            "\t\t<0.0000, 0.0000, 0.0000>,\n"
            "\t\t<1.0000, 0.0000, 0.0000>,\n"
            "\t\t<0.0000, 1.0000, 0.0000>,\n"
            "\t\t<1.0000, 1.0000, 0.0000>\n"
            "\t}\n"
            "\ttexture_list {\n"
            "\t\t2,\n"
            "\t\ttexture { tiles_C1 }\n"
            "\t\ttexture { tiles_C2 }\n"
            "\t}\n"
            "\tface_indices {\n"
            "\t\t2,\n"
            "\t\t<0, 1, 2>, 0,\n"
            "\t\t<1, 3, 2>, 1\n"
            "\t}\n"
            "\n"
            "\tbounded_by { box { <0.00000, 0.00000, 0.00000>, <1.00000, 1.00000, 0.00000> } }\n"
            "}\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.syntax);
        // Without this the second case would start with the first one's object and settings. The
        // files themselves are started over by opt_set_outputs().
        reset_state();
        open_scene(c.syntax);
        put_square(0, red, blue);
        opt_end_object("tiles");
        opt_close_scene();
        EXPECT_EQ(include_text(), c.include);
        // Outside the table because both syntaxes must give the same main file: the declarations
        // in order of first use, then the wrapper.
        EXPECT_EQ(main_text(), head + "/* Texture declarations for object 'tiles' */\n" +
                                   declaration("tiles_C1", "1.000, 0.000, 0.000") +
                                   declaration("tiles_C2", "0.000, 0.000, 1.000") +
                                   wrapper(1, unit_square_extents));
    }
}

TEST_F(Writer37Test, NamedTexturesFollowThePaletteInTheTextureList) {
    // The named texture's index 0 differs from the colour's index 0 by its
    // kind: the list holds the palette first, then the names.
    struct Case {
        int syntax;
        const char *include;
    };
    const std::vector<Case> cases = {
        {1, "\n"
            "/* Object 'mixed' */\n"
            "union {\n"
            "\tobject { triangle { <0.0000, 0.0000, 0.0000>, <1.0000, 0.0000, 0.0000>, <0.0000, "
            "1.0000, 0.0000> } texture { mixed_C1 } }\n"
            "\tobject { triangle { <1.0000, 0.0000, 0.0000>, <1.0000, 1.0000, 0.0000>, <0.0000, "
            "1.0000, 0.0000> } texture { Old_Wood } }\n"
            "\n"
            "\tbounded_by { box { <0.00000, 0.00000, 0.00000>, <1.00000, 1.00000, 0.00000> } }\n"
            "}\n"},
        {2, "\n"
            "/* Object 'mixed' */\n"
            "mesh2 {\n"
            "\tvertex_vectors {\n"
            "\t\t4,\n"
            "\t\t<0.0000, 0.0000, 0.0000>,\n"
            "\t\t<1.0000, 0.0000, 0.0000>,\n"
            "\t\t<0.0000, 1.0000, 0.0000>,\n"
            "\t\t<1.0000, 1.0000, 0.0000>\n"
            "\t}\n"
            "\ttexture_list {\n"
            "\t\t2,\n"
            "\t\ttexture { mixed_C1 }\n"
            "\t\ttexture { Old_Wood }\n"
            "\t}\n"
            "\tface_indices {\n"
            "\t\t2,\n"
            "\t\t<0, 1, 2>, 0,\n"
            "\t\t<1, 3, 2>, 1\n"
            "\t}\n"
            "\n"
            "\tbounded_by { box { <0.00000, 0.00000, 0.00000>, <1.00000, 1.00000, 0.00000> } }\n"
            "}\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.syntax);
        reset_state();
        open_scene(c.syntax);
        opt_use_colour(0.5f, 0.25f, 1.0f);
        opt_put_triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
        // The hyphen cannot be part of a POV-Ray identifier, so the output has to refer to
        // Old_Wood.
        opt_use_texture("Old-Wood");
        opt_put_triangle(1, 0, 0, 1, 1, 0, 0, 1, 0);
        opt_end_object("mixed");
        EXPECT_EQ(include_text(), c.include);
        // Old_Wood is referred to but gets no declaration, unlike the palette colour. The scene is
        // not closed here, so the text ends after the declaration and has no wrapper.
        EXPECT_EQ(main_text(), head + "/* Texture declarations for object 'mixed' */\n" +
                                   declaration("mixed_C1", "0.500, 0.250, 1.000"));
    }
}

// A union of one part and a box around a single triangle would gain nothing, so both are expected
// to be absent.
TEST_F(Writer37Test, LeafOfOneTriangleHasNoUnionAndNoBox) {
    struct Case {
        int syntax;
        const char *include;
    };
    // With no union to carry the texture, syntax 1 puts it inside the triangle's own object block.
    // The mesh2 keeps its usual lists and drops just the bounded_by.
    const std::vector<Case> cases = {
        {1, "\n"
            "/* Object 'tri' */\n"
            "\tobject { triangle { <0.0000, 0.0000, 0.0000>, <1.0000, 0.0000, 0.0000>, <0.0000, "
            "1.0000, 0.0000> } texture { tri_C1 } }\n"},
        {2, "\n"
            "/* Object 'tri' */\n"
            "mesh2 {\n"
            "\tvertex_vectors {\n"
            "\t\t3,\n"
            "\t\t<0.0000, 0.0000, 0.0000>,\n"
            "\t\t<1.0000, 0.0000, 0.0000>,\n"
            "\t\t<0.0000, 1.0000, 0.0000>\n"
            "\t}\n"
            "\ttexture_list {\n"
            "\t\t1,\n"
            "\t\ttexture { tri_C1 }\n"
            "\t}\n"
            "\tface_indices {\n"
            "\t\t1,\n"
            "\t\t<0, 1, 2>, 0\n"
            "\t}\n"
            "}\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.syntax);
        reset_state();
        open_scene(c.syntax);
        put(0, 0, 0, 1, 0, 0, 0, 1, 0);
        opt_end_object("tri");
        EXPECT_EQ(include_text(), c.include);
    }
}

TEST_F(Writer37Test, SmoothHingeHasTheSameNormalsInBothForms) {
    // Two faces at 90 degrees, smoothed at 100: the shared corners average
    // both faces, the other corners keep their own face normal.
    struct Case {
        int syntax;
        const char *include;
    };
    // The face normals are (0, 0, -1) and (0, -1, 0). Their sum (0, -1, -1) has length 1.414,
    // which gives -0.707 twice at both shared corners. The mesh2 stores that normal once and
    // refers to it four times as index 0.
    const std::vector<Case> cases = {
        {1, "\n"
            "/* Object 'hinge' */\n"
            "union {\n"
            "\tsmooth_triangle { <0.0000, 0.0000, 0.0000>, <0.000, -0.707, -0.707>, <1.0000, "
            "0.0000, 0.0000>, <0.000, -0.707, -0.707>, <0.0000, 1.0000, 0.0000>, <0.000, 0.000, "
            "-1.000> }\n"
            "\tsmooth_triangle { <1.0000, 0.0000, 0.0000>, <0.000, -0.707, -0.707>, <0.0000, "
            "0.0000, 0.0000>, <0.000, -0.707, -0.707>, <0.0000, 0.0000, 1.0000>, <0.000, -1.000, "
            "0.000> }\n"
            "\n"
            "\ttexture { hinge_C1 }\n"
            "\n"
            "\tbounded_by { box { <0.00000, 0.00000, 0.00000>, <1.00000, 1.00000, 1.00000> } }\n"
            "}\n"},
        {2, "\n"
            "/* Object 'hinge' */\n"
            "mesh2 {\n"
            "\tvertex_vectors {\n"
            "\t\t4,\n"
            "\t\t<0.0000, 0.0000, 0.0000>,\n"
            "\t\t<1.0000, 0.0000, 0.0000>,\n"
            "\t\t<0.0000, 1.0000, 0.0000>,\n"
            "\t\t<0.0000, 0.0000, 1.0000>\n"
            "\t}\n"
            "\tnormal_vectors {\n"
            "\t\t3,\n"
            "\t\t<0.000, -0.707, -0.707>,\n"
            "\t\t<0.000, 0.000, -1.000>,\n"
            "\t\t<0.000, -1.000, 0.000>\n"
            "\t}\n"
            "\ttexture_list {\n"
            "\t\t1,\n"
            "\t\ttexture { hinge_C1 }\n"
            "\t}\n"
            "\tface_indices {\n"
            "\t\t2,\n"
            "\t\t<0, 1, 2>, 0,\n"
            "\t\t<1, 0, 3>, 0\n"
            "\t}\n"
            "\tnormal_indices {\n"
            "\t\t2,\n"
            "\t\t<0, 0, 1>,\n"
            "\t\t<0, 0, 2>\n"
            "\t}\n"
            "\n"
            "\tbounded_by { box { <0.00000, 0.00000, 0.00000>, <1.00000, 1.00000, 1.00000> } }\n"
            "}\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.syntax);
        reset_state();
        // Has to follow reset_state(), which puts the limit back to 60. At 60 the 90 degree edge
        // would stay sharp and no normals would be written.
        opt_set_smooth(100.0f);
        opt_set_bound(2);
        open_scene(c.syntax);
        put(0, 0, 0, 1, 0, 0, 0, 1, 0);
        // Runs along the shared edge in the opposite direction from the first triangle, as
        // neighbouring faces of one surface do. That is why its mesh2 face starts <1, 0, ...>.
        put(1, 0, 0, 0, 0, 0, 0, 0, 1);
        opt_end_object("hinge");
        EXPECT_EQ(include_text(), c.include);
    }
}

TEST_F(Writer37Test, WrapperByObjectCount) {
    // One object gets an object block (a union of one draws a warning),
    // three or more the scene box with commas; no objects keep the union,
    // since an empty object block does not parse.
    const std::string extents_of_three = "\n    /*\n"
                                         "        Scene extents\n"
                                         "        X - Min:  -1.0000  Max:   4.0000\n"
                                         "        Y - Min:  -2.0000  Max:   2.0000\n"
                                         "        Z - Min:   0.0000  Max:   3.0000\n"
                                         "    */\n}\n\n";
    // The tail is a std::string because the row for three objects is joined from two pieces at run
    // time; the other rows are plain literals.
    struct Case {
        int objects;
        std::string wrapper_tail;
    };
    // Without objects the limits keep their start values, the float nearest to 1e37 as minimum and
    // its negative as maximum, so the minimum prints above the maximum. For three objects a box
    // with the same numbers as the extents comes before the comment.
    const std::vector<Case> cases = {
        {0, "\n    /*\n"
            "        Scene extents\n"
            "        X - Min: 9999999933815812510711506376257961984.0000  Max: "
            "-9999999933815812510711506376257961984.0000\n"
            "        Y - Min: 9999999933815812510711506376257961984.0000  Max: "
            "-9999999933815812510711506376257961984.0000\n"
            "        Z - Min: 9999999933815812510711506376257961984.0000  Max: "
            "-9999999933815812510711506376257961984.0000\n"
            "    */\n}\n\n"},
        {1, unit_square_extents},
        {2, "\n    /*\n"
            "        Scene extents\n"
            "        X - Min:  -1.0000  Max:   4.0000\n"
            "        Y - Min:  -2.0000  Max:   2.0000\n"
            "        Z - Min:   0.0000  Max:   0.0000\n"
            "    */\n}\n\n"},
        {3, "\n    bounded_by {\n"
            "        box { <-1.0000, -2.0000, 0.0000>, <4.0000, 2.0000, 3.0000> }\n"
            "    }\n" +
                extents_of_three},
    };
    // The wrapper depends on the number of objects and not on how they are written, so both 3.7
    // syntaxes share one table.
    for (int syntax : {1, 2}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(syntax) + " " + std::to_string(c.objects));
            reset_state();
            open_scene(syntax);
            if (c.objects == 1) put_square(0);
            if (c.objects == 1) opt_end_object("a");
            // Objects a and b alone set X from -1 to 4 and Y from -2 to 2, both at z = 0, which is
            // the extent for two objects.
            if (c.objects >= 2) {
                put(-1, -2, 0, 0, -2, 0, -1, -1, 0);
                opt_end_object("a");
                put(4, 2, 0, 3, 2, 0, 4, 1, 0);
                opt_end_object("b");
            }
            if (c.objects == 3) {
                // Lies inside the X and Y ranges of the other two at z = 3, so just the Z maximum
                // changes from the case of two objects.
                put(0, 0, 3, 1, 0, 3, 0, 1, 3);
                opt_end_object("c");
            }
            // opt_end_object() has already written the texture declarations. Remembering the text
            // up to here leaves exactly what opt_close_scene() appends for the comparison.
            const std::string before = main_text();
            opt_close_scene();
            EXPECT_EQ(main_text().substr(before.size()), wrapper(c.objects, c.wrapper_tail));
        }
    }
}

TEST_F(Writer37Test, VersionLinesHeadTheMainFileInPov37SyntaxOnly) {
    struct Case {
        int format;
        int syntax;
        const char *include_extension;
        std::string main_text;
    };
    // Format 1 has no version lines whatever the syntax is, and its include file ends in .vo.
    // Format 0 with syntax 0 has none either.
    const std::vector<Case> cases = {
        {0, 0, ".inc", ""}, {0, 1, ".inc", head}, {0, 2, ".inc", head},
        {1, 1, ".vo", ""},  {1, 2, ".vo", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.syntax));
        reset_state();
        opt_set_format(c.format);
        opt_set_syntax(c.syntax);
        // No triangle is put, so both files show what this call alone writes. The cases reuse
        // v.pov, and the empty texts after a case with version lines hold only if the file is
        // started anew.
        opt_set_outputs(dir_ + "/v.pov", "");
        EXPECT_EQ(support::read_file(dir_ + "/v.pov"), c.main_text);
        EXPECT_EQ(support::read_file(dir_ + "/v" + c.include_extension), "");
    }
}

// Syntax 2 is accepted together with format 1 but must leave no trace: no version lines, no mesh2
// and no wrapper block.
TEST_F(Writer37Test, PatchFormatIgnoresTheSyntax) {
    opt_set_format(1);
    opt_set_syntax(2);
    opt_set_outputs(main_name(), "");
    put(0, 0, 0, 1, 0, 0, 0, 1, 0);
    opt_end_object("p");
    opt_close_scene();
    // Textures are #define macros here, so their lines end in a backslash, a space and a newline;
    // the space is part of the compared text. The path after #include has no quotes, and the
    // extents stand as a bare comment.
    EXPECT_EQ(main_text(), "/* Texture declarations for object 'p' */\n"
                           "#define p_C1 \\ \n"
                           "    surface {           \\ \n"
                           "        diffuse 1.000 1.000 1.000 \\ \n"
                           "        shine 70 white  \\ \n"
                           "    }\n\n"
                           "#include " +
                               dir_ +
                               "/scene.vo\n\n"
                               "/*\n"
                               "    Scene extents\n"
                               "    X - Min:   0.0000  Max:   1.0000\n"
                               "    Y - Min:   0.0000  Max:   1.0000\n"
                               "    Z - Min:   0.0000  Max:   0.0000\n"
                               "*/\n\n");
}

TEST_F(Writer37Test, FormStaysAsTheOutputsWereSetWhenTheSyntaxChangesLater) {
    // The version lines are in the main file already, so the objects and the
    // wrapper have to stay in the 3.7 form that they announce.
    open_scene(1);
    // Comes after opt_set_outputs(), so it may affect a later scene but not the one already
    // opened.
    opt_set_syntax(0);
    put(0, 0, 0, 1, 0, 0, 0, 1, 0);
    opt_end_object("p");
    opt_close_scene();
    EXPECT_EQ(include_text(), "\n/* Object 'p' */\n"
                              "\tobject { triangle { <0.0000, 0.0000, 0.0000>, <1.0000, 0.0000, "
                              "0.0000>, <0.0000, 1.0000, 0.0000> } texture { p_C1 } }\n");
    // rfind() with position 0 tests whether the text starts with the string. The wrapper must not
    // stand first, because the version lines and the texture come before it.
    EXPECT_EQ(main_text().rfind("object {  /* All Objects */\n", 0), std::string::npos);
    // The leading newline makes sure that the wrapper begins a line of its own. The word object,
    // where syntax 0 has composite, shows that the 3.7 form was kept.
    EXPECT_NE(main_text().find("\nobject {  /* All Objects */\n"), std::string::npos);
}

TEST_F(Writer37Test, VectorsWithCommasAndClampedDecimals) {
    struct Case {
        Vec3 v;
        int decimals;
        const char *text;
    };
    // Decimals are clamped to the range 0 to 9: -1 prints like 0, and 10 prints nine places. With
    // no places 1.5 becomes 2 and 0.25 becomes 0. A negative zero keeps its sign. The angle
    // brackets are left to the caller.
    const std::vector<Case> cases = {
        {{1.5f, -2.0f, 0.25f}, 4, "1.5000, -2.0000, 0.2500"},
        {{1.5f, -2.0f, 0.25f}, 0, "2, -2, 0"},
        {{1.5f, -2.0f, 0.25f}, -1, "2, -2, 0"},
        {{1.5f, -2.0f, 0.25f}, 10, "1.500000000, -2.000000000, 0.250000000"},
        {{-0.0f, 0.0f, -1.0f}, 3, "-0.000, 0.000, -1.000"},
    };
    for (const Case &c : cases) {
        const std::string path = dir_ + "/v.txt";
        // The cases share one path, so the file is removed first and text from the case before
        // cannot be taken for this one's.
        std::filesystem::remove(path);
        {
            OutputFile file(path);
            write_vector37(file, c.v, c.decimals);
            // Closed before the file is read back, so that the whole text is on disk by then.
            file.close();
        }
        EXPECT_EQ(support::read_file(path), c.text) << c.decimals;
    }
}

// With this many colours the palette is not declared one by one. The object's name becomes a base
// texture that holds just the finish, and each triangle adds its own pigment to it.
TEST_F(Writer37Test, From400ColoursTexturesAreInLine) {
    open_scene(1);
    opt_set_bound(2);
    opt_set_smooth(0.0f);
    // 400 distinct colours on 400 triangles; the last one is checked.
    for (int i = 0; i < 400; ++i) {
        // Triangles one unit wide at steps of two share no corner. The last one starts at 2 * 399
        // = 798, the value searched for below.
        const float x = static_cast<float>(2 * i);
        // The blue part runs from 0 to 0.398 in steps of 0.001 and ends with 1.0, so the colours
        // stay distinct even when printed with three decimals.
        put(x, 0, 0, x + 1, 0, 0, x, 1, 0,
            {0.5f, 0.25f, i == 399 ? 1.0f : 0.0f + 0.001f * static_cast<float>(i)});
    }
    opt_end_object("many");
    EXPECT_EQ(main_text(), head +
                               "/* Too many textures, textures generated in-line */\n\n"
                               "#declare many = texture {\n" +
                               finish + "}\n\n");
    const std::string include = include_text();
    const std::string last = "\tobject { triangle { <798.0000, 0.0000, 0.0000>, <799.0000, 0.0000, "
                             "0.0000>, <798.0000, 1.0000, 0.0000> } texture { many pigment { "
                             "color rgb <0.500, 0.250, 1.000> } } }\n";
    // Stops the test at once if the include file is too short to hold more than the last triangle,
    // before the search below.
    ASSERT_GE(include.size(), last.size() + 80);
    EXPECT_NE(include.find(last), std::string::npos);
}

TEST_F(Writer37Test, SyntaxOutsideZeroToTwoIsRefused) {
    for (int syntax : {-1, 3}) {
        testing::internal::CaptureStdout();
        // Starts at a value that the refusal does not use, so a call that returns without throwing
        // fails the check on the code.
        int code = -1;
        try {
            // A refused value ends in an OptExit exception that carries the exit code, after the
            // message has been printed. Catching it here also makes sure that the capture is
            // fetched below; a second capture may not start while one is active.
            opt_set_syntax(syntax);
        } catch (const OptExit &e) {
            code = e.code;
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "\nERROR: Invalid parameter passed to opt_set_syntax.\n");
        EXPECT_EQ(code, 1);
    }
    for (int syntax : {0, 1, 2}) {
        opt_set_syntax(syntax);
        // Reads the optimizer's global state directly, since an accepted value prints nothing that
        // could be checked.
        EXPECT_EQ(opt.run.scene_syntax, syntax);
    }
}

// ------------------------------------------------------------ named objects

std::string guarded(const std::string &name, const std::string &rgb) {
    // Expected text of a palette texture in a named object's 3.7 include file. The #ifndef keeps a
    // texture of the same name that the scene declared before the #include.
    std::string text = declaration(name, rgb);
    // declaration() ends in "}\n\n". Inserting before the last character puts #end on the line
    // after the brace and keeps the blank line behind it.
    text.insert(text.size() - 1, "#end\n");
    return "#ifndef (" + name + ")\n" + text;
}

// With named objects the include file can be used by itself: it brings its textures and declares
// each object, and the main file just places them by name.
TEST_F(Writer37Test, NamedObjectsStandAloneInTheIncludeFileAndTheMainFilePlacesThem) {
    opt_set_bound(2);
    opt_set_smooth(0.0f);
    // Set before the outputs are opened, as the syntax is. From then on the texture declarations
    // go to the include file instead of the main file.
    opt_set_named(1);
    open_scene(1);
    put_square(0, {1, 0, 0}, {0, 0, 1});
    opt_end_object("Spider");
    put_square(5);
    opt_end_object("box"); // a keyword of POV-Ray: declared as box_
    opt_close_scene();
    // Textures come before the object that uses them, since POV-Ray has to know a name before it
    // is used. Only the declared identifier gets the underscore: the comment still says 'box' and
    // the texture is box_C1, which is no keyword.
    EXPECT_EQ(include_text(),
              "/* Texture declarations for object 'Spider' */\n" +
                  guarded("Spider_C1", "1.000, 0.000, 0.000") +
                  guarded("Spider_C2", "0.000, 0.000, 1.000") +
                  "\n/* Object 'Spider' */\n"
                  "#declare Spider =\n"
                  "union {\n"
                  "\tobject { triangle { <0.0000, 0.0000, 0.0000>, <1.0000, 0.0000, 0.0000>, "
                  "<0.0000, 1.0000, 0.0000> } texture { Spider_C1 } }\n"
                  "\tobject { triangle { <1.0000, 0.0000, 0.0000>, <1.0000, 1.0000, 0.0000>, "
                  "<0.0000, 1.0000, 0.0000> } texture { Spider_C2 } }\n"
                  "\n\tbounded_by { box { <0.00000, 0.00000, 0.00000>, <1.00000, 1.00000, "
                  "0.00000> } }\n"
                  "}\n"
                  "/* Texture declarations for object 'box' */\n" +
                  guarded("box_C1", "1.000, 1.000, 1.000") +
                  "\n/* Object 'box' */\n"
                  "#declare box_ =\n"
                  "union {\n"
                  "\ttriangle { <5.0000, 0.0000, 0.0000>, <6.0000, 0.0000, 0.0000>, <5.0000, "
                  "1.0000, 0.0000> }\n"
                  "\ttriangle { <6.0000, 0.0000, 0.0000>, <6.0000, 1.0000, 0.0000>, <5.0000, "
                  "1.0000, 0.0000> }\n"
                  "\n\ttexture { box_C1 }\n"
                  "\n\tbounded_by { box { <5.00000, 0.00000, 0.00000>, <6.00000, 1.00000, "
                  "0.00000> } }\n"
                  "}\n");
    // The #include now stands in front of the wrapper, not inside it, because it holds
    // declarations and no longer the objects themselves. The names follow in the order in which
    // the objects were ended.
    EXPECT_EQ(main_text(), head + "#include \"" + include_name() +
                               "\"\n\n"
                               "union {  /* All Objects */\n"
                               "    object { Spider }\n"
                               "    object { box_ }\n"
                               "\n    /*\n"
                               "        Scene extents\n"
                               "        X - Min:   0.0000  Max:   6.0000\n"
                               "        Y - Min:   0.0000  Max:   1.0000\n"
                               "        Z - Min:   0.0000  Max:   0.0000\n"
                               "    */\n}\n\n");
}

TEST_F(Writer37Test, NamedObjectsInEachFormTakeTheirDeclarationHead) {
    // Inside the test the members head and wrapper are reached through c, so they do not clash
    // with the constant and the fixture method of the same names.
    struct Case {
        int syntax;
        const char *head;          // the object's first lines after its comment
        const char *first_texture; // the include file's first texture line
        // Syntax 0 declares its textures without a guard and places a single object as a composite
        // within a composite. Both 3.7 forms put the bare name into an object block.
        const char *wrapper;       // the main file's wrapper, up to the extents
    } cases[] = {
        {0, "#declare Spider =\ncomposite {\n", "#declare Spider_C1 = texture {\n",
         "composite {  /* All Objects */\n    composite { Spider }\n"},
        {1, "#declare Spider =\nunion {\n", "#ifndef (Spider_C1)\n",
         "object {  /* All Objects */\n    Spider\n"},
        {2, "#declare Spider =\nmesh2 {\n", "#ifndef (Spider_C1)\n",
         "object {  /* All Objects */\n    Spider\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.syntax);
        reset_state();
        // reset_state() sets no value for this, so it is switched on again for each case, before
        // open_scene().
        opt_set_named(1);
        open_scene(c.syntax);
        put_square(0);
        opt_end_object("Spider");
        opt_close_scene();
        const std::string include = include_text();
        // Position 0 means that the include file starts with the texture comment and has no
        // version lines of its own.
        EXPECT_EQ(include.find("/* Texture declarations for object 'Spider' */\n"), 0u);
        EXPECT_NE(include.find(std::string("*/\n") + c.first_texture), std::string::npos);
        EXPECT_NE(include.find(std::string("\n/* Object 'Spider' */\n") + c.head),
                  std::string::npos)
            << include;
        const std::string main = main_text();
        EXPECT_EQ(main.find("texture"), std::string::npos) << "no textures in the main file";
        EXPECT_NE(main.find("#include \"" + include_name() + "\"\n\n" + c.wrapper),
                  std::string::npos)
            << main;
    }
}

// Two declarations of one name would leave just the later one in POV-Ray, so a taken name gets the
// first free number, counted from 2.
TEST_F(Writer37Test, ANamedObjectWhoseNameIsTakenIsRenamedWithANote) {
    opt_set_bound(2);
    opt_set_named(1);
    open_scene(1);
    // The notes go to the error stream, so they appear although the fixture has set the optimizer
    // to quiet.
    testing::internal::CaptureStderr();
    for (float x : {0.0f, 2.0f, 4.0f}) {
        put_square(x);
        opt_end_object("Leg");
    }
    put_square(6);
    opt_end_object("Leg_2"); // taken by the second Leg by now
    // The third Leg finds Leg and Leg_2 taken and becomes Leg_3. The object that asks for Leg_2 is
    // numbered from its own full name, which gives Leg_2_2. The first Leg draws no note.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Note: a second object named Leg is declared as Leg_2.\n"
              "Note: a second object named Leg is declared as Leg_3.\n"
              "Note: a second object named Leg_2 is declared as Leg_2_2.\n");
    opt_close_scene();
    // Names are kept as declared, not as asked for, in the order in which the objects ended. The
    // search for a free name has to take the renamed ones into account too.
    EXPECT_EQ(opt.run.declared_objects,
              (std::vector<std::string>{"Leg", "Leg_2", "Leg_3", "Leg_2_2"}));
    const std::string include = include_text();
    for (const char *name : {"Leg", "Leg_2", "Leg_3", "Leg_2_2"}) {
        EXPECT_NE(include.find(std::string("#declare ") + name + " =\n"), std::string::npos)
            << name;
        // The textures have to follow the new name. If the second Leg also wrote Leg_C1, the
        // #ifndef around it would skip it and that object would show the first one's colour.
        EXPECT_NE(include.find(std::string("#declare ") + name + "_C1 = texture"),
                  std::string::npos)
            << name;
    }
}

// Counterpart of the tests above with the setting left alone: the include file holds plain
// objects, and the textures stay in the main file without guards.
TEST_F(Writer37Test, WithoutNamedObjectsNothingIsDeclaredOrGuarded) {
    open_scene(1);
    put_square(0);
    opt_end_object("Spider");
    opt_close_scene();
    EXPECT_EQ(include_text().find("#declare"), std::string::npos);
    EXPECT_EQ(main_text().find("#ifndef"), std::string::npos);
    EXPECT_TRUE(opt.run.declared_objects.empty());
}

// ------------------------------------------------------ pictures and corner colours
namespace {

// A unit square of two triangles with its UVs: the shared edge's corners
// map to the same UVs in both, so the square has four distinct UVs.
void put_mapped_square() {
    // The three ones are the tint and the last 0 is the transmit value, so the picture is used as
    // it is. Naming the same picture again for the second triangle must lead back to the same
    // texture, sq_T1.
    opt_use_image_map("png", "pic.png", 1, 1, 1, 0);
    // One u, v pair per corner, in the order in which the corners are put. Here the pairs equal
    // the x and y of the corners.
    const float first[6] = {0, 0, 1, 0, 0, 1};
    opt_use_corner_uvs(first);
    opt_put_triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
    opt_use_image_map("png", "pic.png", 1, 1, 1, 0);
    const float second[6] = {1, 0, 1, 1, 0, 1};
    opt_use_corner_uvs(second);
    opt_put_triangle(1, 0, 0, 1, 1, 0, 0, 1, 0);
}

// Pictures are numbered with T and palette colours with C, so the two kinds cannot collide in one
// object. The text uses finish, which is defined further up in the same file and is therefore
// initialised first.
const std::string picture_declaration =
    "/* Texture declarations for object 'sq' */\n"
    "#declare sq_T1 = texture {\n"
    "    uv_mapping pigment { image_map { png \"pic.png\" interpolate 2 } }\n" +
    finish + "}\n\n";

} // namespace

// uv_vectors belong to triangles inside a mesh, so an object with a picture becomes a mesh in
// syntax 1, where other objects become a union.
TEST_F(Writer37Test, MappedSquareIsAMeshWithUvVectorsInPov37Syntax) {
    opt_set_bound(2);
    open_scene(1);
    put_mapped_square();
    opt_end_object("sq");
    EXPECT_EQ(main_text(), head + picture_declaration);
    // UVs are printed with six decimals whatever opt_set_dec() asks for the corners. Both
    // triangles use the same picture, so the texture stands once at the end of the mesh.
    EXPECT_EQ(include_text(), "\n/* Object 'sq' */\n"
                              "mesh {\n"
                              "\ttriangle { <0.0000, 0.0000, 0.0000>, <1.0000, 0.0000, 0.0000>, "
                              "<0.0000, 1.0000, 0.0000> uv_vectors <0.000000, 0.000000>, "
                              "<1.000000, 0.000000>, <0.000000, 1.000000> }\n"
                              "\ttriangle { <1.0000, 0.0000, 0.0000>, <1.0000, 1.0000, 0.0000>, "
                              "<0.0000, 1.0000, 0.0000> uv_vectors <1.000000, 0.000000>, "
                              "<1.000000, 1.000000>, <0.000000, 1.000000> }\n"
                              "\n\ttexture { sq_T1 }\n"
                              "\n\tbounded_by { box { <0.00000, 0.00000, 0.00000>, <1.00000, "
                              "1.00000, 0.00000> } }\n"
                              "}\n");
}

TEST_F(Writer37Test, MappedSquareAsMesh2StoresEachDistinctUvOnce) {
    open_scene(2);
    put_mapped_square();
    opt_end_object("sq");
    EXPECT_EQ(main_text(), head + picture_declaration);
    // Six corner UVs shrink to four. UVs have their own list and numbering; that uv_indices equals
    // face_indices here comes from each corner of this square having exactly one UV of its own.
    EXPECT_EQ(include_text(), "\n/* Object 'sq' */\n"
                              "mesh2 {\n"
                              "\tvertex_vectors {\n\t\t4,\n"
                              "\t\t<0.0000, 0.0000, 0.0000>,\n\t\t<1.0000, 0.0000, 0.0000>,\n"
                              "\t\t<0.0000, 1.0000, 0.0000>,\n\t\t<1.0000, 1.0000, 0.0000>\n\t}\n"
                              "\tuv_vectors {\n\t\t4,\n"
                              "\t\t<0.000000, 0.000000>,\n\t\t<1.000000, 0.000000>,\n"
                              "\t\t<0.000000, 1.000000>,\n\t\t<1.000000, 1.000000>\n\t}\n"
                              "\ttexture_list {\n\t\t1,\n\t\ttexture { sq_T1 }\n\t}\n"
                              "\tface_indices {\n\t\t2,\n\t\t<0, 1, 2>, 0,\n\t\t<1, 3, 2>, 0\n\t}\n"
                              "\tuv_indices {\n\t\t2,\n\t\t<0, 1, 2>,\n\t\t<1, 3, 2>\n\t}\n"
                              "\n\tbounded_by { box { <0.00000, 0.00000, 0.00000>, <1.00000, "
                              "1.00000, 0.00000> } }\n"
                              "}\n");
}

TEST_F(Writer37Test, TintTransmitAndCornerColours) {
    open_scene(2);
    // The tint has a red part of 0.5, which takes a second texture layer, and the last value 0.25
    // is written as "transmit all".
    opt_use_image_map("jpeg", "dir/p.jpg", 0.5f, 1, 1, 0.25f);
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    opt_use_corner_uvs(uv);
    opt_put_triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
    opt_use_colour_transmit(1, 0, 0, 0.5f);
    opt_put_triangle(0, 0, 1, 1, 0, 1, 0, 1, 1);
    // Three values for each corner, in corner order: red, green, blue. This red is opaque, so it
    // must not be merged with the half clear red of the triangle before.
    const float rgb[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    opt_use_corner_colours(rgb);
    opt_put_triangle(0, 0, 2, 1, 0, 2, 0, 1, 2);
    opt_end_object("t");
    const std::string main = main_text();
    // The tint is a filter layer over the picture, rgbf with filter 1: it lets half of the red and
    // all green and blue through. The two texture blocks belong to one #declare, so t_T1 stands
    // for both layers.
    EXPECT_NE(main.find("#declare t_T1 = texture {\n    pigment { uv_mapping image_map { jpeg "
                        "\"dir/p.jpg\" interpolate 2 transmit all 0.250 } }\n" +
                        finish +
                        "}\ntexture { pigment { color rgbf <0.500, 1.000, 1.000, 1> } }\n"),
              std::string::npos)
        << main;
    EXPECT_NE(main.find("pigment { color rgbt <1.000, 0.000, 0.000, 0.500> }"), std::string::npos);
    // Palette: the clear red, then the three corner colours; the image map last.
    const std::string inc = include_text();
    // One clear red, three corner colours and one picture make five entries.
    EXPECT_NE(inc.find("\ttexture_list {\n\t\t5,\n"), std::string::npos) << inc;
    // The closing brace right behind the entry shows that the picture is last, although its
    // triangle was put first.
    EXPECT_NE(inc.find("\t\ttexture { t_T1 }\n\t}\n"), std::string::npos) << inc;
    // The first triangle uses the picture, which is entry 4 behind the four palette colours at 0
    // to 3.
    EXPECT_NE(inc.find(", 4,\n"), std::string::npos) << inc;
    EXPECT_NE(inc.find(", 0,\n"), std::string::npos) << inc;
    // A triangle with corner colours has three texture numbers, one for each corner. Its row is
    // the last, so no comma follows.
    EXPECT_NE(inc.find(", 1, 2, 3\n"), std::string::npos) << inc;
}

TEST_F(Writer37Test, AnObjectOfUvMeshesDeclaresEvenFourHundredColours) {
    // A mesh triangle takes only a declared texture: no in-line colours.
    opt_set_bound(2);
    open_scene(1);
    for (int i = 0; i < 400; ++i) {
        // Steps of 1 / 400 = 0.0025 stay distinct with three decimals, so the palette really has
        // 400 entries.
        opt_use_colour(static_cast<float>(i) / 400.0f, 0, 0);
        opt_put_triangle(0, 0, static_cast<float>(i), 1, 0, static_cast<float>(i), 0, 1,
                         static_cast<float>(i));
    }
    // The mapped square turns the whole object into a mesh, and with it the plain coloured
    // triangles put before.
    put_mapped_square();
    opt_end_object("o");
    const std::string main = main_text();
    // The same number of colours goes in-line in a union, so this checks that the mesh form
    // overrides that limit.
    EXPECT_EQ(main.find("in-line"), std::string::npos);
    // Looking for the last palette name shows that the declarations run through to the 400th
    // colour.
    EXPECT_NE(main.find("#declare o_C400 = texture {"), std::string::npos);
    const std::string inc = include_text();
    // Within the mesh each triangle carries a declared texture in its own braces. Palette colours
    // and the picture are referred to in the same way.
    EXPECT_NE(inc.find(" texture { o_C1 } }\n"), std::string::npos);
    EXPECT_NE(inc.find(" texture { o_T1 } }\n"), std::string::npos);
}
