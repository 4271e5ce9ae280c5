// The byte form of an import result: a record read back equals the one
// written, bit for bit, and bytes of another version, cut short, with
// bytes left over or with counts past their end are refused.
#include <gtest/gtest.h>

#include "import_record.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

ImportResult sample() {
    ImportResult r;
    r.ok = true;
    r.triangles = 3;
    r.points = 5;
    r.lines = 7;
    r.vertex_colours = true;
    r.frame.from = {0, 2, 1};
    r.frame.negate = {false, true, false};
    r.frame.declared = true;
    r.frame.source = "glTF";
    ImportMaterial red;
    red.name = "Red";
    red.colour = {1, 0, 0};
    red.opacity = 0.5f;
    red.texture = "pics/brick.png";
    red.embedded = 0;
    red.factor = {0.5f, 0.25f, 1};
    r.materials = {red, ImportMaterial{}};
    r.embedded = {{"png", {0x89, 'P', 'N', 'G', 0, 255}}, {"tga", {}}};
    ImportedObject a;
    a.name = "Box";
    a.meshes = {{{1, 0, 0}, 0, true, false}, {{0, 0.25f, 0.5f}, 1, false, true}};
    a.mesh_of = {0, 1};
    a.corners = {-0.0f,
                 1,
                 2,
                 3,
                 4,
                 5,
                 6,
                 7,
                 8,
                 std::numeric_limits<float>::quiet_NaN(),
                 std::numeric_limits<float>::infinity(),
                 1e-45f,
                 3.4028235e38f,
                 0,
                 0,
                 0,
                 1,
                 0};
    a.uvs = {0, 0, 1, 0, 0, 1};
    a.corner_colours = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ImportedObject b;
    b.name = std::string("with\0nul", 8);
    b.meshes = {ImportedMesh{}};
    b.mesh_of = {0};
    b.corners = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ImportedObject empty; // no name, no triangles
    r.objects = {a, b, empty};
    return r;
}

TEST(ImportRecord, ReadsBackWhatWasWrittenBitForBit) {
    ImportResult failed;
    failed.error = "face 0 of mesh 0 uses vertex index 7";
    for (const ImportResult &written : {sample(), ImportResult{}, failed}) {
        const std::string bytes = write_import_result(written);
        ImportResult read;
        read.error = "stale";
        read.objects.resize(4);
        ASSERT_TRUE(read_import_result(bytes, read));
        // Every field, floats by their bits (-0, NaN): the same bytes again.
        EXPECT_EQ(write_import_result(read), bytes);
        EXPECT_EQ(read.error, written.error);
        EXPECT_EQ(read.objects.size(), written.objects.size());
    }
    ImportResult read;
    ASSERT_TRUE(read_import_result(write_import_result(sample()), read));
    EXPECT_EQ(read.objects[1].name, std::string("with\0nul", 8));
    EXPECT_EQ(read.materials[0].texture, "pics/brick.png");
    EXPECT_EQ(read.embedded[0].bytes, (std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0, 255}));
    EXPECT_EQ(read.frame.source, "glTF");
    EXPECT_TRUE(read.objects[0].meshes[0].has_uvs);
    EXPECT_TRUE(std::signbit(read.objects[0].corners[0]));
    EXPECT_TRUE(std::isnan(read.objects[0].corners[9]));
}

TEST(ImportRecord, RefusesBytesOfAnotherVersionCutShortOrWithBytesLeftOver) {
    const std::string bytes = write_import_result(sample());
    ImportResult read;
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(read_import_result(bytes.substr(0, length), read)) << "cut at " << length;
    EXPECT_FALSE(read_import_result(bytes + '\0', read));
    std::string other_version = bytes;
    const uint32_t next = import_record_version + 1;
    other_version.replace(0, sizeof next, reinterpret_cast<const char *>(&next), sizeof next);
    EXPECT_FALSE(read_import_result(other_version, read));
}

// A count far beyond the bytes that follow is refused before anything is
// allocated for it (an allocation of 2^64 elements would throw).
TEST(ImportRecord, RefusesCountsPastTheEndWithoutAllocatingForThem) {
    ImportWriter w;
    w(import_record_version);
    w(true);
    w(std::numeric_limits<uint64_t>::max()); // the error text's length
    ImportResult read;
    EXPECT_FALSE(read_import_result(w.bytes(), read));
    ImportWriter v;
    v(import_record_version);
    v(true);
    v(std::string());
    v(std::numeric_limits<uint64_t>::max() / 2); // the count of objects
    EXPECT_FALSE(read_import_result(v.bytes(), read));
}

// A flag byte other than 0 or 1 reads as set (never as an invalid bool).
TEST(ImportRecord, AnyNonZeroFlagByteReadsAsSet) {
    std::string bytes = write_import_result(ImportResult{});
    bytes[sizeof(uint32_t)] = 7;
    ImportResult read;
    ASSERT_TRUE(read_import_result(bytes, read));
    EXPECT_TRUE(read.ok);
}

} // namespace
