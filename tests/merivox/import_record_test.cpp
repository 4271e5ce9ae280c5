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
    r.error = "";
    r.triangles = 3;
    r.points = 5;
    r.lines = 7;
    ImportedObject a;
    a.name = "Box";
    a.colours = {{1, 0, 0}, {0, 0.25f, 0.5f}};
    a.colour_of = {0, 1};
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
    ImportedObject b;
    b.name = std::string("with\0nul", 8);
    b.colours = {{1, 1, 1}};
    b.colour_of = {0};
    b.corners = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ImportedObject empty; // no name, no triangles
    r.objects = {a, b, empty};
    return r;
}

bool same_bits(const std::vector<float> &x, const std::vector<float> &y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::bit_cast<uint32_t>(x[i]) != std::bit_cast<uint32_t>(y[i])) return false;
    return true;
}

void expect_same(const ImportResult &x, const ImportResult &y) {
    EXPECT_EQ(x.ok, y.ok);
    EXPECT_EQ(x.error, y.error);
    EXPECT_EQ(x.triangles, y.triangles);
    EXPECT_EQ(x.points, y.points);
    EXPECT_EQ(x.lines, y.lines);
    ASSERT_EQ(x.objects.size(), y.objects.size());
    for (size_t i = 0; i < x.objects.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        EXPECT_EQ(x.objects[i].name, y.objects[i].name);
        EXPECT_EQ(x.objects[i].colours, y.objects[i].colours);
        EXPECT_EQ(x.objects[i].colour_of, y.objects[i].colour_of);
        EXPECT_TRUE(same_bits(x.objects[i].corners, y.objects[i].corners));
    }
}

TEST(ImportRecord, ReadsBackWhatWasWrittenBitForBit) {
    for (const ImportResult &written : {sample(), ImportResult{}, [] {
                                            ImportResult failed;
                                            failed.error = "face 0 of mesh 0 uses vertex index 7";
                                            return failed;
                                        }()}) {
        ImportResult read;
        read.error = "stale";
        ASSERT_TRUE(read_import_result(write_import_result(written), read));
        expect_same(read, written);
    }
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
