/*
 * Checks Mesh.tex from its parts to the whole file: the fixed head, the rules that read a name
 * from a marker line and a texture from a texture line, and the pairing of both into declarations.
 * The file tests write SCENE000.POV in the temporary folder, call write_mesh_texture and compare
 * every byte of Mesh.tex.
 */
#include "files_fixture.h"
#include "mesh_texture.h"

#include "consoletext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korven;
using namespace korven_test;
using consoletext::TextFailure;

namespace {

TEST(KorvenMeshTexture, HeadHasNineteenLines) {
    const auto &head = mesh_texture_head();
    ASSERT_EQ(head.size(), 19u);
    EXPECT_EQ(head.front(), "/*");
    EXPECT_EQ(head[15], "*/");
    EXPECT_EQ(head[16], "");
    EXPECT_EQ(head[17], "#declare Aspect = -1.3333");
    EXPECT_EQ(head[18], "");
}

TEST(KorvenMeshTexture, LineRules) {
    EXPECT_EQ(marker_object_name("/* object Body */"), "Body");
    EXPECT_EQ(marker_object_name("/*C object Wheel2 CLONEOF Wheel1 */"), "");
    EXPECT_EQ(marker_object_name("/* object LongName */"), "LongName");
    EXPECT_THROW(marker_object_name("/* object Body*/"), TextFailure); // no blank at 11 on
    EXPECT_THROW(marker_object_name("*/"), TextFailure);
    EXPECT_EQ(texture_text("texture { Chrome }"), "Chrome");
    EXPECT_EQ(texture_text("  texture {Gold}"), "Gol"); // the length assumes blanks inside
    EXPECT_EQ(texture_text("texture { }"), "");
    EXPECT_THROW(texture_text("texture {"), TextFailure);
    EXPECT_EQ(texture_declaration("Body", "Chrome"), "#declare Body_C1 = texture { Chrome }");
}

struct MeshCase {
    const char *what;
    std::vector<std::string> scene;
    std::vector<std::string> declarations;
};

// Names and textures are matched by position alone, the first name with the first texture,
// whatever the order of the lines between them. A clone marker counts as a name too, though an
// empty one, which gives "_C1".
TEST_F(KorvenFiles, MeshTexturePairsNamesAndTexturesByOrder) {
    const std::vector<MeshCase> cases = {
        {"two objects",
         {"/* object Body */", "texture { Chrome }", "/* object Lid */", "texture { Gold }"},
         {"#declare Body_C1 = texture { Chrome }", "#declare Lid_C1 = texture { Gold }"}},
        {"marker and texture on one line count as a name",
         {"/* object Body */ texture { X }", "texture { Chrome }"},
         {"#declare Body_C1 = texture { Chrome }"}},
        {"clone takes the next texture",
         {"/* object Body */", "/*C object W2 CLONEOF W1 */", "texture { Chrome }",
          "texture { Gold }"},
         {"#declare Body_C1 = texture { Chrome }", "#declare _C1 = texture { Gold }"}},
        {"extra textures ignored",
         {"texture { A }", "/* object Body */", "texture { B }"},
         {"#declare Body_C1 = texture { A }"}},
        {"no markers", {"texture { A }", "camera {"}, {}},
    };
    for (const auto &c : cases) {
        write_file("SCENE000.POV", crlf(c.scene));
        write_mesh_texture("SCENE000.POV");
        std::vector<std::string> expected = mesh_texture_head();
        expected.insert(expected.end(), c.declarations.begin(), c.declarations.end());
        EXPECT_EQ(read_file("Mesh.tex"), crlf(expected)) << c.what;
    }
}

// An unusable line or too few textures must end in TextFailure; too many textures, as above, must
// not.
TEST_F(KorvenFiles, MeshTextureFailures) {
    const std::vector<std::vector<std::string>> cases = {
        {"/* object Body */", "texture {", "Chrome }"}, // texture over two lines
        {"/* object Body */"},                          // more names than textures
        {"/* object Body*/", "texture { A }"},
    };
    for (const auto &scene : cases) {
        write_file("SCENE000.POV", crlf(scene));
        EXPECT_THROW(write_mesh_texture("SCENE000.POV"), TextFailure) << scene.back();
    }
    EXPECT_THROW(write_mesh_texture("ABSENT.POV"), TextFailure);
}

} // namespace
