// The object pipeline through the optimizer's interface: the roof object
// and the two squares written byte for byte with their console lines, empty
// objects, a store kept open by an object of degenerate triangles, the
// scene extents widened strictly, and an object beyond 65,535 vertices.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "file_tree.h"
#include "temp_dir.h"

#include "mesh.h"
#include "optimizer.h"
#include "store.h"

namespace {

// Feeds small objects through the optimizer's public calls and compares the bytes that reach the
// console and the two files with literal text. Control runs from colour and triangle calls, which
// fill the global `opt`, to opt_end_object, which writes the texture declarations to the main file
// and the geometry to the include file. Because `opt` outlives a test, the fixture resets it
// before and after every one. Settings come first, triangles next, and the files are read back
// only after the object has ended.
class PipelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        main_ = dir_ + "/scene.pov";
        include_ = dir_ + "/scene.inc";
        start_scene();
    }
    void TearDown() override { opt_reset(); }
    // A fresh optimizer with the fixture's settings and the two files emptied.
    void start_scene() {
        // The reset must come first: it puts every setting back to its default and would undo the
        // calls below.
        opt_reset();
        opt_set_format(0);
        opt_set_dec(4);
        opt_set_bound(0);
        opt_set_smooth(60.0f);
        opt_set_quiet(1);
        // The empty second name makes the optimizer derive scene.inc from scene.pov, which is the
        // path kept in include_. The format has to be set before this call, because the extension
        // is chosen here and does not follow a later opt_set_format.
        opt_set_outputs(main_, "");
    }

    // The console text of the calls in `run`.
    template <typename Run> std::string console(Run run) {
        testing::internal::CaptureStdout();
        run();
        // Pushes buffered text out while stdout is still redirected, so that it counts as output
        // of `run`.
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    const support::TempDir temp_{"pipeline-test"};
    // Initialised from temp_, so it must stay declared after it: members are built in the order of
    // declaration.
    const std::string dir_ = temp_.path().string();
    std::string main_, include_;
};

// Puts a unit square in the plane z = 0, cut along the diagonal from (x0 + 1, 0) to (x0, 1). Both
// halves wind the same way, so their face normals agree and they are written as plain triangles.
// They share two corners, which gives 4 vertices per square. The colour is passed twice, yet equal
// colours end up as a single texture.
void put_square(float x0, float r = 1.0f, float g = 1.0f, float b = 1.0f) {
    opt_use_colour(r, g, b);
    opt_put_triangle(x0, 0, 0, x0 + 1, 0, 0, x0, 1, 0);
    opt_use_colour(r, g, b);
    opt_put_triangle(x0 + 1, 0, 0, x0 + 1, 1, 0, x0, 1, 0);
}

// The part of a texture declaration that follows its "#declare" line. The name is left out because
// it depends on the object.
const char *const white_declaration = "    ambient 0.1\n"
                                      "    diffuse 0.7\n"
                                      "    phong 1.0\n"
                                      "    phong_size 70.0\n"
                                      "    color red 1.000 green 1.000 blue 1.000\n"
                                      "}\n\n";

} // namespace

TEST_F(PipelineTest, RoofObjectUnbounded) {
    // With mode 2 the object stays in one box, and the console shows no "Building indexes" line as
    // it does in mode 0.
    opt_set_bound(2);
    opt_set_quiet(0);
    opt_set_outputs(dir_ + "/roof.pov", "");
    const std::string out = console([] {
        opt_use_colour(1, 1, 1);
        // The roof drops 7 over a run of 24, a slope of length 25, so the unit normals of the two
        // faces are (0, -0.28, -0.96) and (0, 0.28, -0.96). Their dot product is 0.9216 - 0.0784 =
        // 0.8432, about 32.5 degrees, which is below the 60 set in start_scene. At the ridge the y
        // parts cancel and the average is (0, 0, -1); the corners at the eaves keep their own face
        // normal.
        opt_put_triangle(0, 0, 7, 10, 0, 7, 0, 24, 0);
        opt_use_colour(1, 1, 1);
        opt_put_triangle(0, 0, 7, 0, -24, 0, 10, 0, 7);
        opt_use_colour(1, 1, 1);
        // Shares no corner with the roof, so its three corner normals are all the face normal and
        // it is written as a plain triangle. It also raises the vertex count from 4 to 7.
        opt_put_triangle(20, 0, 0, 30, 0, 0, 20, 10, 0);
        opt_end_object("roof");
    });
    EXPECT_EQ(out, "Adding bounds (1)\r\nWriting files " + dir_ + "/roof.pov and " + dir_ +
                       "/roof.inc\nTriangles: 3, Vertices: 7, Bounding index: 1.00\n\n");
    // Coordinates are printed with the four decimals chosen in start_scene, normals with three and
    // the object's box with five. The box spans all three triangles: x from 0 to 30, y from -24 to
    // 24, z from 0 to 7.
    EXPECT_EQ(support::read_file(dir_ + "/roof.inc"),
              "\n"
              "/* Object 'roof' */\n"
              "composite {\n"
              "\tobject {\n"
              "\t\tunion {\n"
              "\t\tsmooth_triangle { <0.0000 0.0000 7.0000> <0.000 0.000 -1.000> <10.0000 "
              "0.0000 7.0000> <0.000 0.000 -1.000> <0.0000 24.0000 0.0000> <0.000 -0.280 "
              "-0.960> }\n"
              "\t\tsmooth_triangle { <0.0000 0.0000 7.0000> <0.000 0.000 -1.000> <0.0000 "
              "-24.0000 0.0000> <0.000 0.280 -0.960> <10.0000 0.0000 7.0000> <0.000 0.000 "
              "-1.000> }\n"
              "\t\ttriangle { <20.0000 0.0000 0.0000> <30.0000 0.0000 0.0000> <20.0000 10.0000 "
              "0.0000> }\n"
              "\t\t}\n"
              "\n"
              "\t\ttexture { roof_C1 }\n"
              "\t}\n"
              "\n"
              "\tbounded_by { box { <0.00000 -24.00000 0.00000> <30.00000 24.00000 7.00000> } }\n"
              "}\n");
    EXPECT_EQ(support::read_file(dir_ + "/roof.pov"),
              std::string("/* Texture declarations for object 'roof' */\n"
                          "#declare roof_C1 = texture {\n") +
                  white_declaration);
}

TEST_F(PipelineTest, TwoSquaresDivideIntoTwoBoxes) {
    opt_set_quiet(0);
    const std::string out = console([] {
        put_square(0);
        put_square(10);
        opt_end_object("squares");
    });
    // The carriage return lets the second count overwrite the first on a terminal. The count goes
    // from 1 to 3: the box of the whole object and one for each square, matching the three
    // bounded_by lines below.
    EXPECT_EQ(out, "Building indexes\nAdding bounds (1)\rAdding bounds (3)\r\nWriting files " +
                       main_ + " and " + include_ +
                       "\nTriangles: 4, Vertices: 8, Bounding index: 1.12\n\n");
    // Each square becomes a composite of its own inside the object's composite, with its own
    // union, texture and box. The outer composite holds no triangles directly, only the two inner
    // ones and the box around both.
    const std::string leaf_head = "composite {\n\tobject {\n\t\tunion {\n";
    const std::string leaf_tail = "\t\t}\n\n\t\ttexture { squares_C1 }\n\t}\n\n";
    EXPECT_EQ(support::read_file(include_),
              "\n/* Object 'squares' */\n"
              "composite {\n" +
                  leaf_head +
                  "\t\ttriangle { <0.0000 0.0000 0.0000> <1.0000 0.0000 0.0000> <0.0000 1.0000 "
                  "0.0000> }\n"
                  "\t\ttriangle { <1.0000 0.0000 0.0000> <1.0000 1.0000 0.0000> <0.0000 1.0000 "
                  "0.0000> }\n" +
                  leaf_tail +
                  "\tbounded_by { box { <0.00000 0.00000 0.00000> <1.00000 1.00000 0.00000> } "
                  "}\n}\n" +
                  leaf_head +
                  "\t\ttriangle { <10.0000 0.0000 0.0000> <11.0000 0.0000 0.0000> <10.0000 "
                  "1.0000 0.0000> }\n"
                  "\t\ttriangle { <11.0000 0.0000 0.0000> <11.0000 1.0000 0.0000> <10.0000 "
                  "1.0000 0.0000> }\n" +
                  leaf_tail +
                  "\tbounded_by { box { <10.00000 0.00000 0.00000> <11.00000 1.00000 0.00000> } "
                  "}\n}\n"
                  "\n"
                  "\tbounded_by { box { <0.00000 0.00000 0.00000> <11.00000 1.00000 0.00000> } "
                  "}\n}\n");
    // The counter goes up once per object, however many boxes the object was divided into.
    EXPECT_EQ(opt.run.objects_written, 1u);
    EXPECT_FALSE(opt.object.store_open);
}

TEST_F(PipelineTest, EmptyObjectWritesAndPrintsNothing) {
    opt_set_quiet(0);
    // A value other than zero is planted here, so that the check below proves opt_end_object
    // clears the counter even when it has nothing to write.
    opt.object.box_counter = 7;
    // Quiet mode is off, so the silence comes from the object being empty and not from the
    // setting.
    EXPECT_EQ(console([] { opt_end_object("nothing"); }), "");
    EXPECT_EQ(opt.object.box_counter, 0u);
    EXPECT_EQ(opt.run.objects_written, 0u);
    EXPECT_EQ(support::read_file(main_), "");
    EXPECT_EQ(support::read_file(include_), "");
}

TEST_F(PipelineTest, DegenerateObjectKeepsTheStoreForTheNextObject) {
    opt_use_colour(1, 0, 0);
    // The three points lie on the line x = y = z and span no area. The triangle is refused with
    // -1, but the red set before it has already entered the palette.
    EXPECT_EQ(opt_put_triangle(0, 0, 0, 1, 1, 1, 2, 2, 2), -1);
    opt_end_object("flat");
    // Nothing was written, so the store is not closed and its palette carries over to the next
    // object.
    EXPECT_TRUE(opt.object.store_open);
    EXPECT_EQ(opt.run.objects_written, 0u);
    opt_use_colour(0, 1, 0);
    opt_put_triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
    opt_end_object("next");
    // Red is declared as next_C1 although no triangle uses it, because it was entered first and
    // survived the end of "flat". Green therefore becomes next_C2.
    EXPECT_EQ(support::read_file(main_), "/* Texture declarations for object 'next' */\n"
                                         "#declare next_C1 = texture {\n"
                                         "    ambient 0.1\n"
                                         "    diffuse 0.7\n"
                                         "    phong 1.0\n"
                                         "    phong_size 70.0\n"
                                         "    color red 1.000 green 0.000 blue 0.000\n"
                                         "}\n\n"
                                         "#declare next_C2 = texture {\n"
                                         "    ambient 0.1\n"
                                         "    diffuse 0.7\n"
                                         "    phong 1.0\n"
                                         "    phong_size 70.0\n"
                                         "    color red 0.000 green 1.000 blue 0.000\n"
                                         "}\n\n");
    EXPECT_NE(support::read_file(include_).find("\t\ttexture { next_C2 }\n"), std::string::npos);
}

TEST_F(PipelineTest, ObjectNamesAreCleanedAndPalettesRestart) {
    put_square(0, 0.5f, 0.5f, 0.5f);
    // The quotes are dropped, the hyphen becomes an underscore, and an N goes in front because the
    // name would otherwise begin with a digit: "3D-Box" gives N3D_Box.
    opt_end_object("\"3D-Box\"");
    // A different grey on purpose: if the first palette were carried over, this colour would be
    // declared as Big_Chair_C2.
    put_square(5, 0.25f, 0.25f, 0.25f);
    opt_end_object("Big.Chair");
    const std::string inc = support::read_file(include_);
    EXPECT_NE(inc.find("\n/* Object 'N3D_Box' */\n"), std::string::npos);
    EXPECT_NE(inc.find("texture { N3D_Box_C1 }"), std::string::npos);
    EXPECT_NE(inc.find("\n/* Object 'Big_Chair' */\n"), std::string::npos);
    EXPECT_NE(inc.find("texture { Big_Chair_C1 }"), std::string::npos);
    EXPECT_EQ(support::read_file(main_).find("_C2"), std::string::npos);
}

TEST_F(PipelineTest, SceneExtentsWidenStrictly) {
    // Filled as the three minima x, y, z followed by the three maxima.
    float e[6];
    opt_get_extents(e[0], e[1], e[2], e[3], e[4], e[5]);
    // The extents start inverted, minima at 1e37 and maxima at -1e37, so the first ordinary
    // coordinate replaces both.
    EXPECT_EQ(e[0], 1e37f);
    EXPECT_EQ(e[5], -1e37f);

    // A minimum of -0 does not replace an equal minimum of +0, and the other way round.
    opt_use_colour(1, 1, 1);
    opt_put_triangle(0, 0, 0, 1, 0, 0, 0, 1, 2);
    opt_end_object("a");
    opt_use_colour(1, 1, 1);
    opt_put_triangle(-0.0f, -3, 0, 1, 0, 0, 0, 1, 0);
    opt_end_object("b");
    opt_get_extents(e[0], e[1], e[2], e[3], e[4], e[5]);
    EXPECT_EQ(e[0], 0.0f);
    // -0 and +0 compare equal, so the check above would accept either; only the sign bit shows
    // which zero was kept.
    EXPECT_FALSE(std::signbit(e[0]));
    EXPECT_EQ(e[1], -3.0f);
    EXPECT_EQ(e[2], 0.0f);
    EXPECT_EQ(e[3], 1.0f);
    EXPECT_EQ(e[4], 1.0f);
    // The upper z of 2 comes from "a" and outlives the flat object "b", as extents gather over the
    // scene and not per object.
    EXPECT_EQ(e[5], 2.0f);

    // Restarts the extents so that the zeros can arrive in the opposite order, -0 first.
    start_scene();
    opt_use_colour(1, 1, 1);
    opt_put_triangle(-0.0f, 0, 0, 1, 0, 0, 0, 1, 0);
    opt_end_object("b");
    opt_use_colour(1, 1, 1);
    opt_put_triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
    opt_end_object("a");
    opt_get_extents(e[0], e[1], e[2], e[3], e[4], e[5]);
    EXPECT_TRUE(std::signbit(e[0]));
}

TEST_F(PipelineTest, CloseSceneAppendsTheWrapperAfterTheObjects) {
    for (float x : {0.0f, 10.0f, 20.0f}) {
        put_square(x);
        opt_end_object("sq");
    }
    // Taken before closing, since the wrapper must be appended and leave the declarations already
    // written untouched.
    const std::string before = support::read_file(main_);
    opt_close_scene();
    // The last square starts at 20 and is 1 wide, which gives the upper x of 21. The include path
    // appears exactly as the optimizer holds it, directory and all.
    EXPECT_EQ(support::read_file(main_), before +
                                             "composite {  /* All Objects */\n"
                                             "    #include \"" +
                                             include_ +
                                             "\"\n"
                                             "\n"
                                             "    bounded_by {\n"
                                             "        box { <0.0000 0.0000 0.0000> <21.0000 1.0000 "
                                             "0.0000> }\n"
                                             "    }\n"
                                             "\n"
                                             "    /*\n"
                                             "        Scene extents\n"
                                             "        X - Min:   0.0000  Max:  21.0000\n"
                                             "        Y - Min:   0.0000  Max:   1.0000\n"
                                             "        Z - Min:   0.0000  Max:   0.0000\n"
                                             "    */\n"
                                             "}\n\n");
}

TEST_F(PipelineTest, ObjectBeyond65535VerticesIsWrittenWhole) {
    // A 256 x 256 grid of vertices: 65,536 vertices, 130,050 triangles.
    opt_set_bound(2);
    opt_set_smooth(0);
    // The counts checked below are printed only when quiet mode is off.
    opt_set_quiet(0);
    const std::string out = console([] {
        for (int j = 0; j < 255; ++j) {
            for (int i = 0; i < 255; ++i) {
                const auto x = static_cast<float>(i), z = static_cast<float>(j);
                opt_use_colour(1, 1, 1);
                // The two triangles of a cell share the diagonal from (x, z) to (x + 1, z + 1).
                opt_put_triangle(x, 0, z, x + 1, 0, z, x + 1, 0, z + 1);
                opt_use_colour(1, 1, 1);
                opt_put_triangle(x, 0, z, x + 1, 0, z + 1, x, 0, z + 1);
            }
        }
        opt_end_object("grid");
    });
    // Exactly 65,536 means that equal corners of neighbouring cells were merged; unmerged, 130,050
    // triangles would give 390,150 vertices. The total is one more than 16 bits can number from 1.
    EXPECT_NE(out.find("Triangles: 130050, Vertices: 65536, Bounding index: 1.00\n\n"),
              std::string::npos)
        << out;
    const std::string inc = support::read_file(include_);
    // This is the second triangle of the last cell, directly followed by the end of the union, so
    // the output runs to its end. Its corner (255, 0, 255) is first used in that cell, after the
    // 65,535 other vertices, and would show a wrong position if its index had wrapped.
    EXPECT_NE(inc.find("\t\ttriangle { <254.0000 0.0000 254.0000> <255.0000 0.0000 255.0000> "
                       "<254.0000 0.0000 255.0000> }\n\t\t}\n"),
              std::string::npos);
}
