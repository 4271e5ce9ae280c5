// Mesh files read through assimp: which names go to it, and the records it
// hands out for small hand-written fixtures, record by record.
#include <gtest/gtest.h>

#include "temp_dir.h"

#ifndef MERIVOX_HAVE_ASSIMP

TEST(MeshImport, NeedsAssimp) {
    GTEST_SKIP() << "built without assimp";
}

#else

#include "mesh_import.h"
#include "raw_reader.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string import_dir = std::string(TEST_DATA_DIR) + "/merivox/import/";

// One record as the driver sees it. Floats compare by their bits, so -0 and
// 0 differ as they do in the written scene.
struct Record {
    RawResult kind = raw_end;
    std::string name;
    std::array<float, 3> colour{};
    std::array<float, 9> coords{};

    bool operator==(const Record &other) const {
        if (kind != other.kind || name != other.name) return false;
        for (size_t i = 0; i < 3; ++i)
            if (std::bit_cast<uint32_t>(colour[i]) != std::bit_cast<uint32_t>(other.colour[i]))
                return false;
        for (size_t i = 0; i < 9; ++i)
            if (std::bit_cast<uint32_t>(coords[i]) != std::bit_cast<uint32_t>(other.coords[i]))
                return false;
        return true;
    }
};

std::ostream &operator<<(std::ostream &out, const Record &r) {
    if (r.kind == raw_object_name) return out << "name " << r.name;
    out << "triangle colour";
    for (float c : r.colour)
        out << ' ' << c;
    out << " corners";
    for (float c : r.coords)
        out << ' ' << (std::signbit(c) && c == 0 ? "-0" : std::to_string(c));
    return out;
}

Record name(const std::string &n) {
    return {raw_object_name, n, {}, {}};
}
Record tri(std::array<float, 3> colour, std::array<float, 9> coords) {
    return {raw_colour_triangle, "", colour, coords};
}
const std::array<float, 3> white{1, 1, 1};

Record take(const RawRecord &raw, RawResult kind) {
    Record r;
    r.kind = kind;
    if (kind == raw_object_name) r.name = raw.object_name;
    if (kind == raw_colour_triangle) {
        r.colour = {raw.red, raw.green, raw.blue};
        for (size_t i = 0; i < 9; ++i)
            r.coords[i] = raw.coords[i];
    }
    return r;
}

// Every record up to raw_end (which is not included).
template <class Reader> std::vector<Record> read_all(Reader &reader) {
    std::vector<Record> records;
    RawRecord raw;
    for (RawResult kind; (kind = reader.read_record(raw)) != raw_end;)
        records.push_back(take(raw, kind));
    return records;
}

std::vector<Record> import_all(const std::string &file, bool exchange_yz = false) {
    MeshImport import(import_dir + file, exchange_yz);
    EXPECT_TRUE(import.is_open()) << import.error();
    return read_all(import);
}

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

std::vector<Record> raw_read_all(const std::string &file, int format, bool exchange_yz) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen((import_dir + file).c_str(), "rb"));
    EXPECT_NE(f, nullptr) << file;
    if (!f) return {};
    RawReader reader(f.get(), format, exchange_yz);
    return read_all(reader);
}

// ---------------------------------------------------------------- which reader

TEST(ImportsWithAssimp, ExtensionsAssimpKnowsGoToItAndEveryOtherNameStaysRaw) {
    struct Case {
        const char *name;
        bool assimp;
    } cases[] = {
        {"model.obj", true},
        {"MODEL.OBJ", true}, // letter case ignored
        {"part.Stl", true},
        {"scan.ply", true},
        {"scene.gltf", true},
        {"scene.glb", true},
        {"duck.dae", true},
        {"../data/model.obj", true},
        {"scene.raw.obj", true}, // the last extension decides
        {"chess", false},        // becomes chess.raw
        {"chess.raw", false},    // assimp reads .raw too, but these are ours
        {"CHESS.RAW", false},
        {"chess.dat", false}, // unknown to assimp: RAW as ever
        {"chess.txt", false},
        {"bunny.obj.raw", false},
        {"models.obj/chess", false}, // a dot in the directory part is no extension
        {"chess.", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(imports_with_assimp(c.name), c.assimp) << c.name;
}

// ---------------------------------------------------------------- fixtures

const std::array<float, 3> red{1, 0, 0}, blue{0, 0.25f, 0.5f}, violet{0.5f, 0.25f, 1};

// One fixture read record by record; the label says what assimp was seen to
// do with it.
struct FixtureCase {
    const char *label;
    const char *file;
    bool exchange_yz;
    std::vector<Record> records;
};

class MeshImportFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(MeshImportFixture, GivesTheseRecords) {
    const FixtureCase &c = GetParam();
    std::vector<Record> got = import_all(c.file, c.exchange_yz);
    ASSERT_EQ(got.size(), c.records.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], c.records[i]) << "record " << i;
}

INSTANTIATE_TEST_SUITE_P(
    MeshImport, MeshImportFixture,
    testing::Values(
        FixtureCase{"ObjObjectsNamedByOLinesColouredByMtlDiffuseQuadFannedFromFirstCorner",
                    "two_objects.obj",
                    false,
                    {name("Box"), tri(red, {0, 0, 0, 1, 0, 0, 0, 1, 0}),
                     tri(red, {0, 0, 0, 0, 1, 0, 0, 0, -1}), name("Roof"),
                     tri(blue, {2, 0, 0.5f, 3, 0, 0.5f, 3, 2, 0.5f}),
                     tri(blue, {2, 0, 0.5f, 3, 2, 0.5f, 2, 2, 0.5f})}},
        // The point and the line between the faces are dropped; x and y
        // pass unchanged (-0 too), z is negated (a negated 0 is 0).
        FixtureCase{"ObjDefaultobjectTakesBaseNameGreyDefaultMaterialIsWhiteMinusZeroKept",
                    "no_object.obj",
                    false,
                    {name("no_object"), tri(white, {-0.0f, 0.5f, 0, 1, 0, 0, 0, 1, 0}),
                     tri(white, {0, 1, 0, 1, 0, 0, -0.0f, 0.5f, 0})}},
        FixtureCase{"StlSolidNameNamesTheObjectAndItIsWhite",
                    "wedge.stl",
                    false,
                    {name("wedge"), tri(white, {0, 0, 0, 0, 1, 0, 1, 0, 0}),
                     tri(white, {0, 0, 0, 1, 0, 0, 0, 0, -2.5f})}},
        FixtureCase{"PlyUnnamedNodeAndMeshTakeBaseNameVertexColoursIgnored",
                    "coloured.ply",
                    false,
                    {name("coloured"), tri(white, {0, 0, 0, 1, 0, 0, 1, 1, 0}),
                     tri(white, {0, 0, 0, 1, 1, 0, 0, 1, 0})}},
        // Top is scaled by 2 inside Base's translation by 10 (scale first)
        // and has no material; glTF's unnamed third node ("nodes[2]" to
        // assimp) takes its mesh's name, cleaned.
        FixtureCase{"GltfTransformsAccumulateParentFirstUnnamedNodeTakesMeshName",
                    "nodes.gltf",
                    false,
                    {name("Base"), tri(violet, {10, 0, 0, 11, 0, 0, 10, 1, 0}), name("Top"),
                     tri(white, {10, 0, 0, 12, 0, 0, 10, 2, 0}), name("N3D_Wedge"),
                     tri(violet, {0, 0, 0, 1, 0, 0, 0, 1, 0})}},
        // glTF is Y up by definition: -x changes nothing.
        FixtureCase{"GltfIsYUpWhateverExchangeYzSays",
                    "nodes.gltf",
                    true,
                    {name("Base"), tri(violet, {10, 0, 0, 11, 0, 0, 10, 1, 0}), name("Top"),
                     tri(white, {10, 0, 0, 12, 0, 0, 10, 2, 0}), name("N3D_Wedge"),
                     tri(violet, {0, 0, 0, 1, 0, 0, 0, 1, 0})}}),
    [](const testing::TestParamInfo<FixtureCase> &param) {
        return std::string(param.param.label);
    });

// ---------------------------------------------------------------- POV-Ray's frame

// The letter L of the fixtures as it must stand in POV-Ray (x right, y up,
// z into the picture): the bar up, the foot to the right, and the tab on top
// pointing at the viewer, who looks along +z. A mirror would turn the tab
// away from the viewer (z +2) or the foot to the left; a wrong up axis would
// lay the bar along z.
std::vector<Record> letter_l_upright() {
    return {name("L"),
            tri(white, {0, 0, 0, 1, 0, 0, 1, 4, 0}),
            tri(white, {0, 0, 0, 1, 4, 0, 0, 4, 0}),
            tri(white, {1, 0, 0, 3, 0, 0, 3, 1, 0}),
            tri(white, {1, 0, 0, 3, 1, 0, 1, 1, 0}),
            tri(white, {0, 4, 0, 1, 4, 0, 0.5f, 4, -2})};
}

TEST(MeshImport, LetterLStandsUprightAndUnmirroredInEveryFormat) {
    struct Case {
        const char *file;
        bool exchange_yz;
    } cases[] = {
        {"letter_l.obj", false},     // Y up, as OBJ files mostly are
        {"letter_l.gltf", false},    // Y up by definition
        {"letter_l.gltf", true},     // ... and -x changes nothing
        {"letter_l_zup.dae", false}, // Z_UP in the file: assimp stands it up
        {"letter_l_zup.dae", true},  // ... and -x changes nothing
        {"letter_l.stl", true},      // Z up, as STL files mostly are: -x
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.exchange_yz ? " -x" : ""));
        const std::vector<Record> got = import_all(c.file, c.exchange_yz);
        const std::vector<Record> want = letter_l_upright();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], want[i]) << "record " << i;
    }
}

TEST(MeshImport, TheUpAxisThatMinusXChoosesIsTheOneTaken) {
    // A Z-up STL read as Y up lies on its back (the bar along -z); a Y-up OBJ
    // read as Z up lies on its face (the bar along +z, the tab up). Neither
    // is mirrored: the tab stays on the side a right-handed reading puts it.
    const std::vector<Record> stl = import_all("letter_l.stl", false);
    ASSERT_EQ(stl.size(), 6u);
    EXPECT_EQ(stl[5], tri(white, {0, 0, -4, 1, 0, -4, 0.5f, -2, -4}));
    const std::vector<Record> obj = import_all("letter_l.obj", true);
    ASSERT_EQ(obj.size(), 6u);
    EXPECT_EQ(obj[5], tri(white, {0, 0, 4, 1, 0, 4, 0.5f, 2, 4}));
}

TEST(PovFrame, DeclaredAxesWinAndEveryFrameIsARotation) {
    struct Case {
        const char *label;
        DeclaredAxes axes;
        bool exchange_yz;
        std::array<float, 3> in, out;
    } cases[] = {
        {"Y up", {}, false, {1, 2, 3}, {1, 2, -3}},
        {"Z up by -x", {}, true, {1, 2, 3}, {1, 3, 2}},
        {"a zero negated is 0", {}, false, {-0.0f, 0, 0}, {-0.0f, 0, 0}},
        {"declared Y up ignores -x", {true, 0, 1, 2, 1, 1, 1, "glTF"}, true, {1, 2, 3}, {1, 2, -3}},
        // 3ds Max's FBX axes: up +Z, front -Y, right +X.
        {"declared Z up", {true, 0, 2, 1, 1, 1, -1, "FBX"}, false, {1, 2, 3}, {1, 3, 2}},
        // Right -X, up -Y, front -Z: a left-handed file (front is not right
        // x up), which needs a rotation only, no change of hand.
        {"declared signs", {true, 0, 1, 2, -1, -1, -1, "FBX"}, false, {1, 2, 3}, {-1, -2, 3}},
        // Two directions on one axis say nothing: -x decides.
        {"invalid axes", {true, 0, 0, 2, 1, 1, 1, "FBX"}, true, {1, 2, 3}, {1, 3, 2}},
        {"invalid sign", {true, 0, 1, 2, 1, 2, 1, "FBX"}, false, {1, 2, 3}, {1, 2, -3}},
    };
    for (const Case &c : cases) {
        const PovFrame frame = pov_frame(c.axes, c.exchange_yz);
        float x = c.in[0], y = c.in[1], z = c.in[2];
        frame.apply(x, y, z);
        EXPECT_EQ(std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(c.out[0])) << c.label;
        EXPECT_EQ(std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(c.out[1])) << c.label;
        EXPECT_EQ(std::bit_cast<uint32_t>(z), std::bit_cast<uint32_t>(c.out[2])) << c.label;
        // A right-handed file into the left-handed frame: the map itself has
        // determinant -1 for a right-handed declaration, which is what keeps
        // the picture unmirrored.
        float m[3][3];
        for (int col = 0; col < 3; ++col) {
            float v[3] = {0, 0, 0};
            v[col] = 1;
            frame.apply(v[0], v[1], v[2]);
            for (int row = 0; row < 3; ++row)
                m[row][col] = v[row];
        }
        const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                          m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                          m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        const bool declared_left_handed = std::string(c.label) == "declared signs";
        EXPECT_EQ(det, declared_left_handed ? 1.0f : -1.0f) << c.label;
        EXPECT_EQ(frame.declared, c.axes.known && std::string(c.label).rfind("invalid", 0) != 0)
            << c.label;
    }
}

TEST(MeshImport, CountsTrianglesAndTheDroppedPointsAndLines) {
    struct Case {
        const char *file;
        uint64_t triangles, points, lines;
    } cases[] = {
        {"two_objects.obj", 4, 0, 0},
        {"no_object.obj", 2, 1, 1},
        {"lines_only.obj", 0, 1, 1},
        {"nodes.gltf", 3, 0, 0},
    };
    for (const Case &c : cases) {
        MeshImport import(import_dir + c.file, false);
        ASSERT_TRUE(import.is_open()) << c.file << ": " << import.error();
        EXPECT_EQ(import.triangle_count(), c.triangles) << c.file;
        EXPECT_EQ(import.points_dropped(), c.points) << c.file;
        EXPECT_EQ(import.lines_dropped(), c.lines) << c.file;
    }
}

TEST(MeshImport, FileWithoutTrianglesEndsAtOnceAndStaysEnded) {
    const support::TempDir temp("mesh-import-empty");
    std::string empty = (temp.path() / "mesh_import_empty.stl").string();
    std::ofstream(empty).close(); // zero bytes, which assimp itself refuses
    for (const std::string &path : {import_dir + "lines_only.obj", empty}) {
        MeshImport import(path, false);
        ASSERT_TRUE(import.is_open()) << path << ": " << import.error();
        RawRecord raw;
        EXPECT_EQ(import.read_record(raw), raw_end) << path;
        EXPECT_EQ(import.read_record(raw), raw_end) << path;
    }
    std::filesystem::remove(empty);
}

TEST(MeshImport, ReadsOnAfterTheEndAsRawEnd) {
    MeshImport import(import_dir + "wedge.stl", false);
    ASSERT_EQ(read_all(import).size(), 3u);
    RawRecord raw;
    EXPECT_EQ(import.read_record(raw), raw_end);
}

TEST(MeshImport, UnreadableFileGivesAssimpsReasonAndNoRecords) {
    struct Case {
        const char *file;
        const char *reason_part; // as assimp words it
    } cases[] = {
        {"not_a_mesh.stl", "STL"},
        {"no_such_file.obj", "Unable to open file"},
    };
    for (const Case &c : cases) {
        MeshImport import(import_dir + c.file, false);
        EXPECT_FALSE(import.is_open()) << c.file;
        EXPECT_FALSE(import.error().empty()) << c.file;
        EXPECT_NE(import.error().find(c.reason_part), std::string::npos)
            << c.file << ": " << import.error();
        RawRecord raw;
        EXPECT_EQ(import.read_record(raw), raw_end) << c.file;
    }
}

// ---------------------------------------------------------------- untrusted files

// Faces are checked before anything walks them: assimp hands an index on as
// the file gives it (read, it would take whatever memory follows the vertex
// table for a corner), and a face without corners trips an assertion in its
// triangulation.
TEST(MeshImport, FacesThatNameNoVertexOrAMissingOneAreRefusedNamingThem) {
    struct Case {
        const char *file, *error;
    } cases[] = {
        {"index_past_end.ply",
         "face 0 of mesh 0 uses vertex index 7, but the mesh has only 3 vertices"},
        {"face_without_corners.ply", "face 1 of mesh 0 has no corners"},
    };
    for (const Case &c : cases) {
        MeshImport import(import_dir + c.file, false);
        EXPECT_FALSE(import.is_open()) << c.file;
        EXPECT_EQ(import.error(), c.error);
        RawRecord raw;
        EXPECT_EQ(import.read_record(raw), raw_end) << c.file;
    }
}

// A glTF file whose one buffer (a triangle) is named by `uri`.
std::string gltf_with_buffer(const std::string &uri) {
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
           R"("nodes":[{"mesh":0,"name":"Tri"}],)"
           R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
           R"("buffers":[{"uri":")" +
           uri +
           R"(","byteLength":36}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
           R"("min":[0,0,0],"max":[1,1,0]}]})";
}

// A model may name its buffers by any path; only the model's folder and
// what lies below it are read, whatever the path or a link says. The rest
// looks missing to assimp, and a note names it.
TEST(MeshImport, FilesOutsideTheModelsFolderLookMissing) {
    namespace fs = std::filesystem;
    const support::TempDir temp("mesh-import-folder");
    const fs::path root = temp.path();
    fs::create_directories(root / "model" / "sub");
    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (const fs::path &bin : {root / "outside.bin", root / "model" / "sub" / "in.bin"})
        std::ofstream(bin, std::ios::binary)
            .write(reinterpret_cast<const char *>(triangle), sizeof triangle);
    fs::create_symlink(root / "outside.bin", root / "model" / "link.bin");
    struct Case {
        std::string uri;
        bool read;
        bool noted; // assimp asked for a file outside
    } cases[] = {
        {"sub/in.bin", true, false},
        {"./sub/../sub/in.bin", true, false},
        {"../outside.bin", false, true},
        {"link.bin", false, true},
        {"sub/../../outside.bin", false, true},
        // assimp looks for this one below the folder of a model named by
        // its absolute path, where it is missing.
        {(root / "outside.bin").string(), false, false},
    };
    for (const Case &c : cases) {
        std::ofstream(root / "model" / "m.gltf") << gltf_with_buffer(c.uri);
        testing::internal::CaptureStderr();
        MeshImport import((root / "model" / "m.gltf").string(), false);
        const std::string notes = testing::internal::GetCapturedStderr();
        EXPECT_EQ(import.is_open(), c.read) << c.uri << ": " << import.error();
        EXPECT_EQ(import.triangle_count(), c.read ? 1u : 0u) << c.uri;
        if (!c.read) {
            EXPECT_NE(import.error().find("could not open"), std::string::npos) << import.error();
        }
        if (c.noted) {
            const std::string asked = fs::path(c.uri).filename().string();
            EXPECT_NE(notes.find(asked + ": it lies outside the folder of the model\n"),
                      std::string::npos)
                << c.uri << ": " << notes;
        } else {
            EXPECT_EQ(notes, "") << c.uri;
        }
    }
    fs::remove_all(root);
}

TEST(LooksLikeRawText, RawRecordsAfterObjectNamesAndCommentsButNoMeshText) {
    struct Case {
        const char *label;
        std::string text;
        bool raw;
    } cases[] = {
        {"plain", "roof\n0 0 0 1 0 0 0 1 1\n", true},
        {"no name", "0 0 0 1 0 0 0 1 1", true},
        {"comment and colour", "{ a {nested} note } Roof -1 0.5 0 0 0 0 1 0 0 0 1 1\n", true},
        {"texture", "0 0 0 1 0 0 0 1 1 Red\n", true},
        {"cut short", "roof\n0 0 0 1 0 0 0 1\n", false},
        {"name inside a record", "roof 0 0 0 1 x 0 0 1 1 1", false},
        {"obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", false},
        {"off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", false},
        {"stl", "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n", false},
        {"binary", std::string("0 0 0 1 0 0 0 1 1\0", 18), false},
        {"empty", "", false},
    };
    const support::TempDir temp("mesh-import-raw-look");
    const std::string path = (temp.path() / "looks_like_raw.obj").string();
    for (const Case &c : cases) {
        std::ofstream(path, std::ios::binary) << c.text;
        EXPECT_EQ(looks_like_raw_text(path), c.raw) << c.label;
    }
    std::filesystem::remove(path);
}

// ---------------------------------------------------------------- RAW equivalence

// An OBJ file with one o line per object and the corners in the order of a
// RAW file gives the RAW reader's records. The coordinates are ones that
// assimp's own number reader rounds as strtod does: it is one unit in the
// last place off for about one value in 700 (6.8699, for one), and such a
// value would differ between the two.
TEST(MeshImport, ObjGivesTheRecordsOfTheSameRawFile) {
    struct Case {
        const char *obj, *raw;
        int raw_format;
        bool exchange_yz;
    } cases[] = {
        // Y up: the RAW file holds z negated (a negated 0 is 0).
        {"same_as_raw.obj", "same_as_raw_yup.raw", 0, false},
        // -x: both swap y and z.
        {"same_as_raw.obj", "same_as_raw.raw", 0, true},
        {"two_objects.obj", "two_objects_yup_c.raw", 1, false}, // mtl colours as -fc colours
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.obj) + " against " + c.raw + (c.exchange_yz ? " -x" : ""));
        std::vector<Record> from_raw = raw_read_all(c.raw, c.raw_format, c.exchange_yz);
        std::vector<Record> from_obj = import_all(c.obj, c.exchange_yz);
        ASSERT_FALSE(from_raw.empty());
        ASSERT_EQ(from_obj.size(), from_raw.size());
        for (size_t i = 0; i < from_obj.size(); ++i)
            EXPECT_EQ(from_obj[i], from_raw[i]) << "record " << i;
    }
}

// ---------------------------------------------------------------- a real model

// Debian's assimp test models: spider.obj has 19 groups (g lines, which
// assimp makes objects as it does o lines) and 1368 triangles.
TEST(MeshImport, ReadsTheSpiderModelOfAssimpsTestModels) {
    const std::string spider = "/usr/share/assimp/models/OBJ/spider.obj";
    if (!std::filesystem::exists(spider)) GTEST_SKIP() << "assimp-testmodels is not installed";
    MeshImport import(spider, false);
    ASSERT_TRUE(import.is_open()) << import.error();
    EXPECT_EQ(import.triangle_count(), 1368u);
    std::vector<Record> records = read_all(import);
    size_t names = 0, triangles = 0;
    for (const Record &r : records) {
        if (r.kind == raw_object_name) {
            ++names;
            continue;
        }
        ++triangles;
        for (float c : r.coords)
            EXPECT_TRUE(std::isfinite(c));
    }
    EXPECT_EQ(names, 19u);
    EXPECT_EQ(triangles, 1368u);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front(), name("HLeib01"));
}

// What a triangle carries beyond a RAW triangle: its material (colour,
// picture, opacity), the first UV channel and the first vertex colour set.
TEST(MeshImport, TrianglesCarryTheirMaterialUvsAndCornerColours) {
    const support::TempDir temp("mesh-import-extras");
    const std::filesystem::path &dir = temp.path();
    std::ofstream(dir / "sq.obj") << "mtllib sq.mtl\no sq\nv 0 0 0\nv 1 0 0\nv 1 1 0\n"
                                     "vt 0 0\nvt 1 0\nvt 0.5 1\nusemtl pic\nf 1/1 2/2 3/3\n";
    std::ofstream(dir / "sq.mtl") << "newmtl pic\nKd 1 0 1\nd 0.25\nmap_Kd pics/pic.png\n";
    MeshImport import((dir / "sq.obj").string(), false);
    ASSERT_TRUE(import.is_open()) << import.error();
    RawRecord record;
    ASSERT_EQ(import.read_record(record), raw_object_name);
    ASSERT_EQ(import.read_record(record), raw_colour_triangle);
    const TriangleExtras &x = import.extras();
    ASSERT_LT(x.material, import.materials().size());
    const ImportMaterial &m = import.materials()[x.material];
    EXPECT_EQ(m.name, "pic");
    EXPECT_EQ(m.texture, "pics/pic.png");
    EXPECT_EQ(m.embedded, -1);
    EXPECT_FLOAT_EQ(m.opacity, 0.25f);
    EXPECT_EQ(m.colour, (std::array<float, 3>{1, 0, 1}));
    EXPECT_TRUE(x.has_uvs);
    EXPECT_EQ(std::vector<float>(x.uvs, x.uvs + 6), (std::vector<float>{0, 0, 1, 0, 0.5f, 1}));
    EXPECT_FALSE(x.has_colours);

    MeshImport ply(import_dir + "coloured.ply", false);
    ASSERT_TRUE(ply.is_open()) << ply.error();
    ASSERT_EQ(ply.read_record(record), raw_object_name);
    ASSERT_EQ(ply.read_record(record), raw_colour_triangle);
    EXPECT_FALSE(ply.extras().has_uvs);
    ASSERT_TRUE(ply.extras().has_colours);
    EXPECT_EQ(std::vector<float>(ply.extras().colours, ply.extras().colours + 9),
              (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(MeshImport, EmbeddedPicturesComeAsTheBytesOfTheirFiles) {
    const std::string glb =
        "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
    if (!std::filesystem::exists(glb)) GTEST_SKIP() << "assimp-testmodels is not installed";
    MeshImport import(glb, false);
    ASSERT_TRUE(import.is_open()) << import.error();
    ASSERT_EQ(import.embedded_textures().size(), 1u);
    const EmbeddedTexture &e = import.embedded_textures()[0];
    EXPECT_EQ(e.extension, "png");
    ASSERT_GT(e.bytes.size(), 8u);
    EXPECT_EQ(std::string(e.bytes.begin(), e.bytes.begin() + 4), "\x89PNG");
    bool used = false;
    for (const ImportMaterial &m : import.materials())
        used = used || m.embedded == 0;
    EXPECT_TRUE(used);
}

} // namespace

#endif
