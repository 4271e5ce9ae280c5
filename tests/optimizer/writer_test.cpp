// The scene writer's pieces on hand-built objects: number text of vectors,
// texture declarations and references (in-line from 400 colours), uniform
// leaves, node boxes, nested composites, the patch format and the final
// wrapper. Expected texts are written out in full.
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

#include "bounding.h"
#include "mesh.h"
#include "optimizer.h"
#include "output_file.h"
#include "writer.h"

namespace {

// A fresh optimizer, silent, with the current object named "obj".
void reset_state() {
    // The reset comes first so that it cannot undo the quiet flag and the object name set after
    // it. Expected texts such as "obj_C1" depend on this name.
    opt_reset();
    opt_set_quiet(1);
    opt.object.object_name = "obj";
}

// Appends a triangle with its own three vertices to the lists of a leaf.
const TriRecord &add_triangle(uint32_t node, Vec3 a, Vec3 b, Vec3 c, uint32_t shade = 0,
                              int8_t kind = 0) {
    // The vertex count before the insert is the index of the first new vertex, so the three
    // corners become first, first + 1 and first + 2. Equal coordinates in two triangles still get
    // separate indices.
    const auto first = static_cast<uint32_t>(opt.object.vertex_array.size());
    opt.object.vertex_array.insert(opt.object.vertex_array.end(), {a, b, c});
    const auto tri = static_cast<uint32_t>(opt.object.tri_records.size());
    // The shade is a zero-based index. Kind 0 looks it up in colour_array, and kind 1 in
    // texture_names.
    opt.object.tri_records.push_back({{first, first + 1, first + 2}, shade, kind, 0});
    // A leaf keeps one list per axis, so the triangle needs three links. A new link starts with
    // both neighbours set to its own index, a ring of one, before list_append joins it to the list
    // of that axis.
    for (int axis = 0; axis < 3; ++axis) {
        const auto link = static_cast<uint32_t>(opt.object.tri_links.size());
        opt.object.tri_links.push_back({tri, link, link});
        list_append(opt.object.bound_nodes[node].axis_lists[axis], link);
    }
    // The writer tells one triangle from several when it decides on a box, so the count must keep
    // step with the lists.
    ++opt.object.bound_nodes[node].tri_count;
    return opt.object.tri_records.back();
}

// The box is taken as given and not computed from the triangles. A test that expects a bounded_by
// line has to set one that matches its expected text.
void set_box(uint32_t node, Vec3 min, Vec3 max) {
    opt.object.bound_nodes[node].box_min = min;
    opt.object.bound_nodes[node].box_max = max;
}

// Turns a leaf into an inner group whose children are the given nodes.
void adopt(uint32_t parent, const std::vector<uint32_t> &children) {
    // The list of children must not be empty, because front() is read without a check. Fill the
    // children with triangles before this call: their counts are summed here once, and later
    // additions do not reach the parent. The reference stays valid because no node is created
    // below.
    BoundNode &p = opt.object.bound_nodes[parent];
    // An inner node owns no triangle lists, so its three list heads are cleared. The triangles are
    // reached through the children instead.
    for (uint32_t &sentinel : p.axis_lists)
        sentinel = no_ref;
    p.first_child = children.front();
    p.tri_count = 0;
    // Siblings form a chain that ends in no_ref. For {left, right} with two triangles and one,
    // left links to right, right links to no_ref, and the parent's count becomes 2 + 1 = 3.
    for (size_t i = 0; i < children.size(); ++i) {
        opt.object.bound_nodes[children[i]].parent = parent;
        opt.object.bound_nodes[children[i]].next_link =
            i + 1 < children.size() ? children[i + 1] : no_ref;
        opt.object.bound_nodes[parent].tri_count += opt.object.bound_nodes[children[i]].tri_count;
    }
}

// The writer functions read the global opt, so the state is reset both before and after a test,
// and palettes, names or formats set by one test do not leak into the next.
class WriterTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_state(); }
    void TearDown() override { reset_state(); }

    // What one writer call appends to a fresh file.
    std::string written(const std::function<void(OutputFile &)> &write) {
        const std::string path = dir_ + "/out.txt";
        // Removing the old file makes the returned text that of this call alone, even when a test
        // calls written several times with the same path.
        std::filesystem::remove(path);
        {
            OutputFile file(path);
            write(file);
            // Closing before the read brings buffered text to the disk and lets a write error
            // surface here, not as a puzzling text mismatch.
            file.close();
        }
        // Binary mode keeps line ends as they were written, so the comparison is byte for byte.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Keep this member ahead of dir_: members are initialised in declaration order, and dir_ is
    // built from the path of temp_. The directory must also live as long as the test uses it.
    const support::TempDir temp_{"writer-test"};
    const std::string dir_ = temp_.path().string();
};

// The part shared by a per-colour declaration and the single in-line one. It has no colour line,
// because the first form adds one after it and the second leaves the colour to each reference.
const char *const texture_body = "    ambient 0.1\n"
                                 "    diffuse 0.7\n"
                                 "    phong 1.0\n"
                                 "    phong_size 70.0\n";

} // namespace

TEST_F(WriterTest, VectorDecimalsAreClampedToZeroToNine) {
    struct Case {
        Vec3 v;
        int decimals;
        const char *text;
    };
    // Negative counts act as 0 and 10 acts as 9. With no decimals 1.5 rounds to 2 and 0.25 to 0.
    // The sign of negative zero is kept. The float nearest to 2.675 lies slightly below it, so two
    // decimals give 2.67, and 1e37f prints the exact integer that the float holds.
    const std::vector<Case> cases = {
        {{1.5f, -2.0f, 0.25f}, 4, "1.5000 -2.0000 0.2500"},
        {{1.5f, -2.0f, 0.25f}, 5, "1.50000 -2.00000 0.25000"},
        {{1.5f, -2.0f, 0.25f}, 0, "2 -2 0"},
        {{1.5f, -2.0f, 0.25f}, -3, "2 -2 0"},
        {{1.5f, -2.0f, 0.25f}, 10, "1.500000000 -2.000000000 0.250000000"},
        {{0.0f, 0.0f, -1.0f}, 3, "0.000 0.000 -1.000"},
        {{-0.0f, 0.0f, -0.0f}, 3, "-0.000 0.000 -0.000"},
        {{0.1f, 2.675f, 1e37f}, 2, "0.10 2.67 9999999933815812510711506376257961984.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(written([&](OutputFile &f) { write_vector(f, c.v, c.decimals); }), c.text)
            << c.decimals;
}

TEST_F(WriterTest, TextureReferenceByKindAndPaletteSize) {
    opt.object.texture_names = {"Wood", "Stone"};
    struct Case {
        size_t palette;
        TriRecord t;
        const char *text;
    };
    // Declared names count from one while shades count from zero, so shade 398 becomes C399. At
    // 400 colours a kind 0 triangle spells out its colour after the object name. Kind 1 uses its
    // texture name whatever the palette size, even with an empty palette.
    const std::vector<Case> cases = {
        {1, {{0, 0, 0}, 0, 0, 0}, "texture { obj_C1 }"},
        {399, {{0, 0, 0}, 398, 0, 0}, "texture { obj_C399 }"},
        {399, {{0, 0, 0}, 1, 1, 0}, "texture { Stone }"},
        {400, {{0, 0, 0}, 2, 0, 0}, "texture { obj color red 0.500 green 0.250 blue 1.000 }"},
        {400, {{0, 0, 0}, 0, 1, 0}, "texture { Wood }"},
        {0, {{0, 0, 0}, 1, 1, 0}, "texture { Stone }"},
    };
    for (const Case &c : cases) {
        opt.object.colour_array.assign(c.palette, Vec3{0.5f, 0.25f, 1.0f});
        EXPECT_EQ(written([&](OutputFile &f) { write_texture_ref(f, c.t); }), c.text);
    }
}

// A reserved word of POV-Ray 3.7 cannot be declared: where a name is
// written as an identifier it gets "_"; generated names and comments keep
// the name as it is.
TEST_F(WriterTest, ReservedWordsGetAnUnderscoreWhereTheyAreIdentifiers) {
    opt.object.object_name = "box";
    opt.object.texture_names = {"red", "Wood"};
    // Both records are built directly, since a texture reference needs just the shade and kind,
    // not a node or vertices.
    const TriRecord named{{0, 0, 0}, 0, 1, 0};
    const TriRecord coloured{{0, 0, 0}, 1, 0, 0};
    opt.object.colour_array.assign(2, Vec3{1.0f, 1.0f, 1.0f});
    // The same writer in the POV-Ray 3.7 form.
    const auto written37 = [&](const std::function<void(OutputFile &)> &write) {
        // The form is switched for one call and then set back, so the plain written calls between
        // these checks still use the POV-Ray 2 form.
        opt.run.form = &scene_form_for(0, syntax_pov37);
        const std::string text = written(write);
        opt.run.form = &scene_form_for(0, syntax_pov2);
        return text;
    };
    EXPECT_EQ(written([&](OutputFile &f) { write_texture_ref(f, named); }), "texture { red_ }");
    // "box_C2" is not a reserved word, so the generated name needs no underscore although its stem
    // "box" is one.
    EXPECT_EQ(written([&](OutputFile &f) { write_texture_ref(f, coloured); }),
              "texture { box_C2 }");
    EXPECT_EQ(written37([&](OutputFile &f) { write_texture_ref(f, named); }), "texture { red_ }");
    // With 400 colours the reference names the object's own texture, so the bare "box" is now an
    // identifier and must be changed. The same happens in both forms, which differ just in how the
    // colour is written.
    opt.object.colour_array.assign(400, Vec3{1.0f, 1.0f, 1.0f});
    EXPECT_EQ(written([&](OutputFile &f) { write_texture_ref(f, coloured); }),
              "texture { box_ color red 1.000 green 1.000 blue 1.000 }");
    EXPECT_EQ(written37([&](OutputFile &f) { write_texture_ref(f, coloured); }),
              "texture { box_ pigment { color rgb <1.000, 1.000, 1.000> } }");
    // Compares the start of the text alone. A text shorter than the expected head also fails,
    // since substr then returns less than the head.
    const auto begins = [](const std::string &text, const std::string &head) {
        EXPECT_EQ(text.substr(0, head.size()), head);
    };
    // The declared name has to be the same "box_" that the in-line references above use, or the
    // scene would refer to an undeclared texture.
    const std::string inline_head =
        "/* Too many textures, textures generated in-line */\n\n#declare box_ = texture {";
    begins(written([&](OutputFile &f) { write_pov_textures(f); }), inline_head);
    begins(written37([&](OutputFile &f) { write_pov_textures(f); }), inline_head);
    // The patch format follows the same rule: the heading comment keeps 'box', while the texture
    // line, which is code, gets "red_".
    const uint32_t root = new_bound_node();
    add_triangle(root, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1);
    begins(written([&](OutputFile &f) { write_patch_object(f, root); }),
           "\n/* Object 'box' */\n\nred_ /* New texture */\n");
}

TEST_F(WriterTest, PovTexturesOneDeclarationPerColourBelow400) {
    opt.object.object_name = "roof";
    // The second colour tests rounding to three decimals: 0.0005f is stored slightly above 0.0005
    // and becomes 0.001, and 0.9999 becomes 1.000.
    opt.object.colour_array = {{1.0f, 1.0f, 1.0f}, {0.2f, 0.0005f, 0.9999f}};
    EXPECT_EQ(written(write_pov_textures),
              std::string("/* Texture declarations for object 'roof' */\n"
                          "#declare roof_C1 = texture {\n") +
                  texture_body +
                  "    color red 1.000 green 1.000 blue 1.000\n"
                  "}\n\n"
                  "#declare roof_C2 = texture {\n" +
                  texture_body +
                  "    color red 0.200 green 0.001 blue 1.000\n"
                  "}\n\n");
}

TEST_F(WriterTest, PovTexturesAt399And400Colours) {
    // 399 is the largest palette that still gets one declaration per colour. The checks look at
    // the heading, at the last name, and at the absence of one name too many.
    opt.object.colour_array.assign(399, Vec3{0.0f, 0.0f, 0.0f});
    const std::string text = written(write_pov_textures);
    EXPECT_EQ(text.rfind("/* Texture declarations for object 'obj' */\n", 0), 0u);
    EXPECT_NE(text.find("#declare obj_C399 = texture {\n"), std::string::npos);
    EXPECT_EQ(text.find("#declare obj_C400"), std::string::npos);

    // One colour more switches to a single declaration without a colour, which the references then
    // complete with their own.
    opt.object.colour_array.assign(400, Vec3{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(written(write_pov_textures),
              std::string("/* Too many textures, textures generated in-line */\n\n"
                          "#declare obj = texture {\n") +
                  texture_body + "}\n\n");

    // An empty palette writes nothing at all, not even the heading.
    opt.object.colour_array.clear();
    EXPECT_EQ(written(write_pov_textures), "");
}

TEST_F(WriterTest, UniformLeafIsOneUnionWithOneTexture) {
    const uint32_t root = new_bound_node();
    // Both triangles have shade 0 and kind 0, so the leaf can share one texture outside the union.
    add_triangle(root, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    add_triangle(root, {0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    set_box(root, {0, 0, 0}, {1, 1, 1});
    opt.object.colour_array = {{1, 1, 1}};
    // The vertices have four decimals, the setting left by the reset, and the box has five. The
    // box is written with one decimal more than the vertices, as the tests with decimal_places 0
    // also show.
    EXPECT_EQ(written([&](OutputFile &f) { write_pov_node(f, root, 1); }),
              "\n/* Object 'obj' */\n"
              "composite {\n"
              "\tobject {\n"
              "\t\tunion {\n"
              "\t\ttriangle { <0.0000 0.0000 0.0000> <1.0000 0.0000 0.0000> <0.0000 1.0000 "
              "0.0000> }\n"
              "\t\ttriangle { <0.0000 0.0000 1.0000> <1.0000 0.0000 1.0000> <0.0000 1.0000 "
              "1.0000> }\n"
              "\t\t}\n"
              "\n"
              "\t\ttexture { obj_C1 }\n"
              "\t}\n"
              "\n"
              "\tbounded_by { box { <0.00000 0.00000 0.00000> <1.00000 1.00000 1.00000> } }\n"
              "}\n");
}

TEST_F(WriterTest, LeafOfOneTriangleIsUniformWithoutBox) {
    const uint32_t root = new_bound_node();
    add_triangle(root, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1);
    // The box is set on purpose: its absence from the expected text comes from the count of one
    // triangle, not from missing data.
    set_box(root, {0, 0, 0}, {1, 1, 0});
    opt.object.texture_names = {"Gold"};
    opt.run.decimal_places = 0;
    EXPECT_EQ(written([&](OutputFile &f) { write_pov_node(f, root, 1); }),
              "\n/* Object 'obj' */\n"
              "composite {\n"
              "\tobject {\n"
              "\t\tunion {\n"
              "\t\ttriangle { <0 0 0> <1 0 0> <0 1 0> }\n"
              "\t\t}\n"
              "\n"
              "\t\ttexture { Gold }\n"
              "\t}\n"
              "}\n");
}

TEST_F(WriterTest, SameShadeOfAnotherKindIsNotUniform) {
    const uint32_t root = new_bound_node();
    // Shade 0 means the first palette colour for one triangle and the first named texture for the
    // other. Comparing shades alone would wrongly put both into a union with one texture.
    add_triangle(root, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0);
    add_triangle(root, {2, 0, 0}, {3, 0, 0}, {2, 1, 0}, 0, 1);
    set_box(root, {0, 0, 0}, {3, 1, 0});
    opt.object.colour_array = {{1, 0, 0}};
    opt.object.texture_names = {"Gold"};
    opt.run.decimal_places = 0;
    EXPECT_EQ(written([&](OutputFile &f) { write_pov_node(f, root, 1); }),
              "\n/* Object 'obj' */\n"
              "composite {\n"
              "\tobject { triangle { <0 0 0> <1 0 0> <0 1 0> } texture { obj_C1 } }\n"
              "\tobject { triangle { <2 0 0> <3 0 0> <2 1 0> } texture { Gold } }\n"
              "\n"
              "\tbounded_by { box { <0.0 0.0 0.0> <3.0 1.0 0.0> } }\n"
              "}\n");
}

TEST_F(WriterTest, NestedNodesCloseWithTheirOwnBoxes) {
    // Root with a leaf of two triangles and a leaf of one.
    const uint32_t root = new_bound_node();
    const uint32_t left = new_bound_node();
    const uint32_t right = new_bound_node();
    // The left leaf mixes shades 0 and 1 and so gets an object per triangle. The right leaf has a
    // single triangle and becomes a union without a box.
    add_triangle(left, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    add_triangle(left, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 1);
    add_triangle(right, {10, 0, 0}, {11, 0, 0}, {10, 1, 0});
    set_box(left, {0, 0, 0}, {1, 1, 0});
    set_box(right, {10, 0, 0}, {11, 1, 0});
    set_box(root, {0, 0, 0}, {11, 1, 0});
    // Called after the triangles are added, so the root's count is 3 and it gets a box of its own.
    // That box is written after both children, just before the root's closing brace. Nested
    // composites are not indented further.
    adopt(root, {left, right});
    opt.object.colour_array = {{1, 1, 1}, {0, 0, 1}};
    opt.run.decimal_places = 0;
    EXPECT_EQ(written([&](OutputFile &f) { write_pov_node(f, root, 1); }),
              "\n/* Object 'obj' */\n"
              "composite {\n"
              "composite {\n"
              "\tobject { triangle { <0 0 0> <1 0 0> <0 1 0> } texture { obj_C1 } }\n"
              "\tobject { triangle { <1 0 0> <1 1 0> <0 1 0> } texture { obj_C2 } }\n"
              "\n"
              "\tbounded_by { box { <0.0 0.0 0.0> <1.0 1.0 0.0> } }\n"
              "}\n"
              "composite {\n"
              "\tobject {\n"
              "\t\tunion {\n"
              "\t\ttriangle { <10 0 0> <11 0 0> <10 1 0> }\n"
              "\t\t}\n"
              "\n"
              "\t\ttexture { obj_C1 }\n"
              "\t}\n"
              "}\n"
              "\n"
              "\tbounded_by { box { <0.0 0.0 0.0> <11.0 1.0 0.0> } }\n"
              "}\n");
}

TEST_F(WriterTest, PatchTexturesAreMacros) {
    opt.object.object_name = "roof";
    opt.object.colour_array = {{1.0f, 0.5f, 0.0f}};
    // The space between backslash and line end is part of the expected text, so an editor that
    // trims blanks inside these strings would break the comparison.
    EXPECT_EQ(written(write_patch_textures), "/* Texture declarations for object 'roof' */\n"
                                             "#define roof_C1 \\ \n"
                                             "    surface {           \\ \n"
                                             "        diffuse 1.000 0.500 0.000 \\ \n"
                                             "        shine 70 white  \\ \n"
                                             "    }\n\n");
    // As with the POV-Ray textures, an empty palette gives no heading.
    opt.object.colour_array.clear();
    EXPECT_EQ(written(write_patch_textures), "");
}

TEST_F(WriterTest, PatchRunsShareTextureLinesAndUseFaceNormalsWithoutSmoothing) {
    const uint32_t root = new_bound_node();
    // The first two triangles cover the same face with opposite corner order, so their normals
    // point opposite ways. The normal follows (c - a) x (b - a): for the first, (0,1,0) x (1,0,0)
    // = (0,0,-1).
    add_triangle(root, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0);
    add_triangle(root, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 0, 0);
    add_triangle(root, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, 1);
    // Twice the size of the triangle before it, yet the normal is still of length one: (2,0,0) x
    // (0,0,2) = (0,-4,0), written as -1.000. It also returns to the first texture after Gold.
    add_triangle(root, {0, 0, 0}, {0, 0, 2}, {2, 0, 0}, 0, 0);
    opt.object.colour_array = {{1, 1, 1}};
    opt.object.texture_names = {"Gold"};
    // Applies to the vertex positions; the normals keep three decimals.
    opt.run.decimal_places = 1;
    const std::string down = "patch {\n"
                             "\tvertex 0.0 0.0 0.0 normal 0.000 0.000 -1.000\n"
                             "\tvertex 1.0 0.0 0.0 normal 0.000 0.000 -1.000\n"
                             "\tvertex 0.0 1.0 0.0 normal 0.000 0.000 -1.000\n"
                             "}\n\n";
    const std::string up = "patch {\n"
                           "\tvertex 0.0 0.0 0.0 normal 0.000 0.000 1.000\n"
                           "\tvertex 0.0 1.0 0.0 normal 0.000 0.000 1.000\n"
                           "\tvertex 1.0 0.0 0.0 normal 0.000 0.000 1.000\n"
                           "}\n\n";
    const std::string wall1 = "patch {\n"
                              "\tvertex 0.0 0.0 0.0 normal 0.000 -1.000 0.000\n"
                              "\tvertex 0.0 0.0 1.0 normal 0.000 -1.000 0.000\n"
                              "\tvertex 1.0 0.0 0.0 normal 0.000 -1.000 0.000\n"
                              "}\n\n";
    const std::string wall2 = "patch {\n"
                              "\tvertex 0.0 0.0 0.0 normal 0.000 -1.000 0.000\n"
                              "\tvertex 0.0 0.0 2.0 normal 0.000 -1.000 0.000\n"
                              "\tvertex 2.0 0.0 0.0 normal 0.000 -1.000 0.000\n"
                              "}\n\n";
    // A texture line appears when the texture differs from that of the previous triangle. The
    // second patch therefore has none, and obj_C1 is written again after Gold because earlier
    // textures are not remembered.
    EXPECT_EQ(written([&](OutputFile &f) { write_patch_object(f, root); }),
              "\n/* Object 'obj' */\n"
              "\nobj_C1 /* New texture */\n\n" +
                  down + up + "\nGold /* New texture */\n\n" + wall1 +
                  "\nobj_C1 /* New texture */\n\n" + wall2);
}

TEST_F(WriterTest, PatchObjectWithChildrenIsAnInternalError) {
    const uint32_t root = new_bound_node();
    const uint32_t leaf = new_bound_node();
    add_triangle(leaf, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Gives the root a child and clears its own lists, which the patch writer does not accept:
    // this format has no nesting.
    adopt(root, {leaf});
    const std::string path = dir_ + "/patch.txt";
    testing::internal::CaptureStdout();
    try {
        // The file lives inside the try block, so leaving it through the exception destroys the
        // writer before the text is read back below.
        OutputFile file(path);
        write_patch_object(file, root);
        ADD_FAILURE() << "no fatal error";
    } catch (const OptExit &e) {
        EXPECT_EQ(e.code, 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nInternal error\n");
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    // The heading is written before the node is checked, so it is in the file although the call
    // ends in the fatal error.
    EXPECT_EQ(text.str(), "\n/* Object 'obj' */\n");
}

TEST_F(WriterTest, FinalWrapperBoxOnlyFromThreeObjects) {
    opt.run.include_file_name = "vexlit.inc";
    opt.run.scene_min = {-1, -2, 0};
    opt.run.scene_max = {4, 2, 3};
    // The tail common to both cases, from the blank line to the closing brace of the composite.
    // Extents are padded to eight characters after a space, so -1.0000 gets one extra blank and
    // 4.0000 two.
    const std::string comment = "\n"
                                "    /*\n"
                                "        Scene extents\n"
                                "        X - Min:  -1.0000  Max:   4.0000\n"
                                "        Y - Min:  -2.0000  Max:   2.0000\n"
                                "        Z - Min:   0.0000  Max:   3.0000\n"
                                "    */\n"
                                "}\n\n";
    opt.run.objects_written = 3;
    EXPECT_EQ(written(write_final_wrapper),
              "composite {  /* All Objects */\n"
              "    #include \"vexlit.inc\"\n"
              "\n"
              "    bounded_by {\n"
              "        box { <-1.0000 -2.0000 0.0000> <4.0000 2.0000 3.0000> }\n"
              "    }\n" +
                  comment);
    // With two objects the bounded_by block and its leading blank line disappear, while the
    // extents comment stays.
    opt.run.objects_written = 2;
    EXPECT_EQ(written(write_final_wrapper), "composite {  /* All Objects */\n"
                                            "    #include \"vexlit.inc\"\n" +
                                                comment);
}

TEST_F(WriterTest, FinalWrapperOfAnEmptySceneShowsTheStartExtents) {
    opt.run.include_file_name = "../scenes/x.inc";
    // The extents start inverted, the minimum at 1e37 and the maximum at -1e37, so that a first
    // point would replace both. Without objects they are printed unchanged, in full digits, and no
    // box is written.
    const std::string big = "9999999933815812510711506376257961984.0000";
    std::string comment;
    for (const char *axis : {"X", "Y", "Z"})
        comment += std::string("        ") + axis + " - Min: " + big + "  Max: -" + big + "\n";
    EXPECT_EQ(written(write_final_wrapper), "composite {  /* All Objects */\n"
                                            "    #include \"../scenes/x.inc\"\n"
                                            "\n"
                                            "    /*\n"
                                            "        Scene extents\n" +
                                                comment + "    */\n}\n\n");
}

TEST_F(WriterTest, PatchFinalWrapperHasNoCompositeEvenForManyObjects) {
    opt.run.output_format = 1;
    // The form is set together with output_format, so that the two describe the same output.
    opt.run.form = &scene_form_for(1, syntax_pov2);
    opt.run.include_file_name = "x.vo";
    opt.run.objects_written = 5;
    // Covers a negative zero, which keeps its sign, and a number wider than the padding: 1234.5000
    // has nine characters and is written in full, not cut.
    opt.run.scene_min = {-0.0f, 0.5f, -12.25f};
    opt.run.scene_max = {100.0f, 0.5f, 1234.5f};
    EXPECT_EQ(written(write_final_wrapper), "#include x.vo\n"
                                            "\n"
                                            "/*\n"
                                            "    Scene extents\n"
                                            "    X - Min:  -0.0000  Max: 100.0000\n"
                                            "    Y - Min:   0.5000  Max:   0.5000\n"
                                            "    Z - Min: -12.2500  Max: 1234.5000\n"
                                            "*/\n\n");
}

TEST_F(WriterTest, FailedWriteIsReportedAtClose) {
    testing::internal::CaptureStdout();
    try {
        // On Linux this device opens normally but refuses data with a "no space" error. The short
        // text may sit in the buffer until close, which must then report the failure.
        OutputFile file("/dev/full");
        file.write("text that cannot be stored");
        file.close();
        ADD_FAILURE() << "no fatal error";
    } catch (const OptExit &e) {
        EXPECT_EQ(e.code, 1);
    }
    // The exact match also shows that the message appears once, although the writer is destroyed
    // after close has thrown.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nError writing output file.\n");
}

TEST_F(WriterTest, TextsFormattedAheadKeepTheirPlaceAmongBufferedWrites) {
    // Formatted in memory, beyond the first size of a buffer, and written
    // between plain writes: the file holds everything in call order.
    TextBuffer texts[3];
    const std::string long_text(10000, 'x');
    {
        // A writer on a TextBuffer formats into memory with the same calls as one on a file. The
        // inner scope ends it before the buffer is used.
        OutputFile first(texts[0]);
        first.write("<1 ");
        first.write_fixed(-2.5f, 2);
        first.write('>');
    }
    {
        OutputFile second(texts[1]);
        second.write(long_text);
    }
    // texts[2] stays empty.
    EXPECT_EQ(written([&texts](OutputFile &file) {
                  file.write("head ");
                  file.write_texts(texts, 3);
                  file.write(" tail");
                  file.write_texts(texts, 1);
              }),
              "head <1 -2.50>" + long_text + " tail<1 -2.50>");
}

TEST_F(WriterTest, FailedWriteOfTextsFormattedAheadIsReportedAtClose) {
    TextBuffer text;
    {
        // Formatting in memory succeeds; the failure can arise only when the text goes to the
        // device below.
        OutputFile memory(text);
        memory.write("text that cannot be stored");
    }
    testing::internal::CaptureStdout();
    try {
        OutputFile file("/dev/full");
        file.write_texts(&text, 1);
        file.close();
        ADD_FAILURE() << "no fatal error";
    } catch (const OptExit &e) {
        EXPECT_EQ(e.code, 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nError writing output file.\n");
}

TEST_F(WriterTest, FileThatCannotBeOpenedForAppending) {
    testing::internal::CaptureStdout();
    try {
        // The parent directories do not exist and are not created, so the constructor itself
        // raises the fatal error, before anything is written.
        OutputFile file(dir_ + "/missing/dir/x.pov");
        ADD_FAILURE() << "no fatal error";
    } catch (const OptExit &e) {
        EXPECT_EQ(e.code, 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nError opening output file.\n");
}
