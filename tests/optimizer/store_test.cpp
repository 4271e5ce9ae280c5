// The mesh store: vertices merged through the hash, the degenerate-triangle
// test, the palette and texture tables, the selection, the root group's
// lists, and the memory messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "mesh.h"
#include "optimizer.h"
#include "store.h"

#include "failing_allocation.h"

namespace {

std::string exit_text(const std::function<void()> &call) {
    testing::internal::CaptureStdout();
    int code = -1;
    EXPECT_THROW(
        {
            try {
                call();
            } catch (const OptExit &e) {
                code = e.code;
                throw;
            }
        },
        OptExit);
    fail_next_allocation = false;
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    return text;
}

class Store : public testing::Test {
  protected:
    void SetUp() override { opt_reset(); }
    void TearDown() override { opt_reset(); }
};

int put(const std::vector<float> &c) {
    return opt_put_triangle(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
}

// The triangles of a list, from first to last.
std::vector<uint32_t> list_triangles(uint32_t sentinel) {
    std::vector<uint32_t> tris;
    for (uint32_t link = list_first(sentinel); link != sentinel;
         link = opt.object.tri_links[link].next_link)
        tris.push_back(opt.object.tri_links[link].tri_ref);
    return tris;
}

TEST_F(Store, TrianglesSharingAnEdgeShareTheirVertices) {
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 1, 0}), 0);
    ASSERT_EQ(put({1, 0, 0, 1, 1, 0, 0, 1, 0}), 0);
    ASSERT_EQ(opt.object.vertex_array.size(), 4u);
    ASSERT_EQ(opt.object.tri_records.size(), 2u);
    const uint32_t first[3] = {0, 1, 2}, second[3] = {1, 3, 2};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(opt.object.tri_records[0].vtx[k], first[k]);
        EXPECT_EQ(opt.object.tri_records[1].vtx[k], second[k]);
    }
    EXPECT_TRUE(vec_equal(opt.object.vertex_array[3], {1, 1, 0}));
}

struct MergeCase {
    const char *what;
    Vec3 a, b;
    bool merged;
};

TEST_F(Store, VerticesMergeOnlyWhenTheirFloatsCompareEqual) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<MergeCase> cases = {
        {"equal beyond single precision", {1.0f, 2, 3}, {1.00000001f, 2, 3}, true},
        {"0.1 and 0.1001", {0.1f, 0, 0}, {0.1001f, 0, 0}, false},
        {"-0 meets 0 in x", {-0.0f, 5, 5}, {0.0f, 5, 5}, true},
        {"-0 meets 0 everywhere", {0.0f, 0.0f, 0.0f}, {-0.0f, -0.0f, -0.0f}, true},
        {"one ulp apart", {1.0f, 1, 1}, {std::nextafter(1.0f, 2.0f), 1, 1}, false},
        {"components swapped", {1, 2, 3}, {1, 3, 2}, false},
        {"infinities", {inf, 0, 0}, {inf, 0, 0}, true},
        {"NaN equals nothing", {nan, 0, 0}, {nan, 0, 0}, false},
    };
    for (const MergeCase &c : cases) {
        release_store();
        store_init();
        const uint32_t a = vertex_lookup(c.a.x, c.a.y, c.a.z);
        const uint32_t b = vertex_lookup(c.b.x, c.b.y, c.b.z);
        EXPECT_EQ(a, 0u) << c.what;
        EXPECT_EQ(b, c.merged ? 0u : 1u) << c.what;
        EXPECT_EQ(opt.object.vertex_array.size(), c.merged ? 1u : 2u) << c.what;
    }
}

TEST_F(Store, VerticesOfAnEarlierObjectAreNotFound) {
    ASSERT_EQ(put({5, 5, 5, 6, 5, 5, 5, 6, 5}), 0);
    release_store();
    ASSERT_EQ(put({1, 1, 1, 2, 1, 1, 1, 2, 1}), 0);
    EXPECT_EQ(vertex_lookup(5, 5, 5), 3u);
    EXPECT_EQ(vertex_lookup(1, 2, 1), 2u);
    EXPECT_EQ(opt.object.vertex_array.size(), 4u);
}

TEST_F(Store, ObjectsInTurnMergeTheirOwnVerticesWhateverTheTableSize) {
    // The same two objects, stored after one another, under a table sized
    // for no input, for a large input, and (over several objects) reused:
    // each object numbers its vertices from 0 in order of first
    // appearance, meets its equal corners (-0 as 0) and never merges NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<float>> objects[2] = {
        {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0, -0.0f, 1, 0, 1, 1, -0.0f}},
        {{nan, 0, 0, 2, 0, 0, 0, 2, 0}, {nan, 0, 0, 2, 0, 0, 2, 2, 0}}};
    const std::vector<uint32_t> expected[2] = {{0, 1, 2, 1, 2, 3}, {0, 1, 2, 3, 1, 4}};
    for (const uint64_t bytes : {uint64_t{0}, uint64_t{48} << 20}) {
        store_expect_input_bytes(bytes);
        for (int round = 0; round < 3; ++round)
            for (int o = 0; o < 2; ++o) {
                for (const auto &t : objects[o])
                    ASSERT_EQ(put(t), 0);
                std::vector<uint32_t> corners;
                for (const TriRecord &t : opt.object.tri_records)
                    corners.insert(corners.end(), t.vtx, t.vtx + 3);
                EXPECT_EQ(corners, expected[o]) << "input of " << bytes << " bytes, object " << o;
                release_store();
            }
    }
    store_expect_input_bytes(0);
}

// The size expected from the input and the vertex table sized from it are
// part of the state a reset returns to a fresh program's: the next input,
// of unknown size, starts from the default capacity and a small table.
TEST_F(Store, AResetForgetsTheExpectedInputSizeAndTheVertexTable) {
    const size_t expected = 1'000'000;
    // A size expected, then a reset before any store opened.
    store_expect_input_bytes(48 * expected);
    opt_reset();
    EXPECT_EQ(opt.run.expected_vertices, 0u);
    put({0, 0, 0, 1, 0, 0, 0, 1, 0});
    EXPECT_LT(opt.object.vertex_array.capacity(), expected);
    EXPECT_LT(opt.run.vertex_table.slot_count(), expected);

    // A store sized from the input, then a reset.
    opt_reset();
    store_expect_input_bytes(48 * expected);
    put({0, 0, 0, 1, 0, 0, 0, 1, 0});
    EXPECT_GE(opt.object.vertex_array.capacity(), expected);
    EXPECT_GE(opt.run.vertex_table.slot_count(), expected);
    opt_reset();
    EXPECT_EQ(opt.run.vertex_table.slot_count(), 0u) << "the mapping is handed back";
    put({0, 0, 0, 1, 0, 0, 0, 1, 0});
    put({1, 0, 0, 0, 0, 0, 0, 1, 0});
    EXPECT_EQ(opt.object.vertex_array.size(), 3u);
    EXPECT_LT(opt.object.vertex_array.capacity(), expected);
    EXPECT_LT(opt.run.vertex_table.slot_count(), expected);
}

// The triangles a reader expects size the table closer than the input's
// length: a slot for three in four of them (a closed mesh has a vertex for
// two), rounded up to a power of two. Only the first object after the
// estimate takes it.
TEST_F(Store, ExpectedTrianglesSizeTheVertexTable) {
    struct Case {
        uint64_t bytes;
        uint64_t triangles;
        size_t slots;
    };
    const Case cases[] = {
        {uint64_t{48} * 1'500'000, 0, size_t{1} << 21},         // from the length alone
        {uint64_t{48} * 1'500'000, 1'000'000, size_t{1} << 20}, // the triangles decide
        {uint64_t{48} * 1'500'000, 1'300'000, size_t{1} << 20}, // 975,000 slots wanted
        {uint64_t{48} * 1'500'000, 1'500'000, size_t{1} << 21}, // 1,125,000 wanted
        {0, 100'000, size_t{1} << 17},
    };
    for (const Case &c : cases) {
        opt_reset();
        store_expect_input_bytes(c.bytes);
        store_expect_triangles(c.triangles);
        ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 1, 0}), 0);
        EXPECT_EQ(opt.run.vertex_table.slot_count(), c.slots)
            << c.bytes << " bytes, " << c.triangles << " triangles";
        EXPECT_EQ(opt.run.expected_triangles, 0u) << "the next object starts small";
        release_store();
    }
    opt_reset();
}

TEST_F(Store, StoredVerticesKeepTheirCoordinatesUnrounded) {
    ASSERT_EQ(put({0.123456789f, 0, -0.0f, 1, 0, 0, 0, 1, 0}), 0);
    EXPECT_EQ(opt.object.vertex_array[0].x, 0.123456789f);
    EXPECT_TRUE(std::signbit(opt.object.vertex_array[0].z)); // the first value of a vertex is kept
}

TEST_F(Store, AGridOfNinetyThousandVerticesIsStoredWholeAndMerged) {
    // Beyond the 65,535 of 16-bit indices: every corner written out again,
    // as a RAW file does, must find its vertex.
    const int n = 300;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x = static_cast<float>(i), y = static_cast<float>(j);
            ASSERT_EQ(put({x, y, 0, x + 1, y, 0, x, y + 1, 0}), 0);
            ASSERT_EQ(put({x + 1, y, 0, x + 1, y + 1, 0, x, y + 1, 0}), 0);
        }
    EXPECT_EQ(opt.object.vertex_array.size(), size_t{(n + 1) * (n + 1)});
    EXPECT_EQ(opt.object.tri_records.size(), size_t{2 * n * n});
    EXPECT_EQ(opt.object.bound_nodes[opt.object.root_node].tri_count, uint32_t{2 * n * n});
    // Every corner refers to its own coordinates.
    size_t t = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int half = 0; half < 2; ++half, ++t) {
                const float x = static_cast<float>(i), y = static_cast<float>(j);
                const Vec3 corners[2][3] = {{{x, y, 0}, {x + 1, y, 0}, {x, y + 1, 0}},
                                            {{x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}}};
                for (int k = 0; k < 3; ++k)
                    ASSERT_TRUE(vec_equal(opt.object.vertex_array[opt.object.tri_records[t].vtx[k]],
                                          corners[half][k]))
                        << "triangle " << t << " corner " << k;
            }
}

TEST_F(Store, AfterTheHashIsReleasedVerticesNoLongerMerge) {
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 1, 0}), 0);
    release_vertex_hash();
    EXPECT_EQ(opt.object.vertex_array.size(), 3u); // the table stays
    EXPECT_EQ(vertex_lookup(0, 0, 0), 3u);
}

TEST_F(Store, CollinearTinyAndPointTrianglesAreDroppedBeforeTheStoreOpens) {
    EXPECT_EQ(put({0, 0, 0, 1, 1, 1, 2, 2, 2}), -1);
    EXPECT_FALSE(opt.object.store_open); // a dropped triangle does not open the store
    EXPECT_EQ(put({0, 0, 0, 0.00004f, 0, 0, 0, 0.00004f, 0}), -1);
    EXPECT_FALSE(opt.object.store_open);
    EXPECT_EQ(put({0, 0, 0, 0.001f, 0, 0, 0, 0.001f, 0}), 0);
    EXPECT_TRUE(opt.object.store_open);
    EXPECT_EQ(put({5, 5, 5, 5, 5, 5, 5, 5, 5}), -1);
    EXPECT_EQ(opt.object.tri_records.size(), 1u);
    EXPECT_EQ(opt.object.vertex_array.size(), 3u); // nothing of a dropped triangle is stored
}

TEST_F(Store, TheDegenerateTestRoundsToTheDecimalPlaces) {
    // A triangle of base 100 and height h: h = 0.6 units of the last place
    // rounds up to one unit and is kept, h = 0.4 units rounds to 0 and is
    // dropped (unrounded, both would be kept).
    for (int dec = 0; dec <= 9; ++dec) {
        const double unit = std::pow(10.0, -dec);
        const auto kept = static_cast<float>(0.6 * unit);
        const auto dropped = static_cast<float>(0.4 * unit);
        opt.run.decimal_places = dec;
        EXPECT_EQ(put({0, 0, 0, 100, 0, 0, 0, kept, 0}), 0) << "dec " << dec;
        EXPECT_EQ(put({0, 0, 0, 100, 0, 0, 0, dropped, 0}), -1) << "dec " << dec;
        EXPECT_EQ(put({0, 0, 0, 100, 0, 0, 0, -dropped, 0}), -1) << "dec " << dec;
        EXPECT_EQ(put({0, 0, 0, 100, 0, 0, 0, -kept, 0}), 0) << "dec " << dec;
    }
    // Halves round up: 0.5 to 1 (kept), -0.5 to 0 (dropped), -1.5 to -1 (kept).
    opt.run.decimal_places = 0;
    EXPECT_EQ(put({0, 0, 0, 100, 0, 0, 0, 0.5f, 0}), 0);
    EXPECT_EQ(put({0, 0, 0, 100, 0, 0, 0, -0.5f, 0}), -1);
    EXPECT_EQ(put({0, 0, 0, 100, 0, 0, 0, -1.5f, 0}), 0);
}

TEST_F(Store, TheDegenerateThresholdIsTheSmallestCrossProductOfTheDecimalPlaces) {
    // Corners on the grid of N places make a cross product of 0 or at least
    // 10^-2N: that is the threshold, 1e-8 at the default of 4 places. Right
    // triangles with two legs of the given length:
    struct Case {
        int dec;
        float leg;
        int result;
    } cases[] = {
        {4, 9e-5f, -1},  // rounds to 1e-4: a cross product a rounding below 1e-8
        {4, 2e-4f, 0},   // 4e-8
        {9, 9e-5f, 0},   // 8.1e-9, far above 1e-18: more places keep small models whole
        {9, 2e-9f, 0},   // 4e-18
        {9, 4e-10f, -1}, // rounds to 0
        {7, 3e-7f, 0},   // 9e-14 against 1e-14
        {7, 4e-8f, -1},  // rounds to 0
        {0, 2.0f, 0},    // 4 against 1
        {0, 0.4f, -1},   // rounds to 0
    };
    for (const Case &c : cases) {
        opt.run.decimal_places = c.dec;
        EXPECT_EQ(put({0, 0, 0, c.leg, 0, 0, 0, c.leg, 0}), c.result)
            << "dec " << c.dec << " leg " << c.leg;
    }
    // A long thin sliver: 1000 by 1e-9 is 1e-6, kept.
    opt.run.decimal_places = 9;
    EXPECT_EQ(put({0, 0, 0, 1000, 0, 0, 0, 1e-9f, 0}), 0);
}

TEST_F(Store, ColoursGetPaletteIndicesInOrderOfFirstUse) {
    const std::vector<Vec3> colours = {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint32_t expected[] = {0, 1, 0, 0, 1};
    for (size_t i = 0; i < colours.size(); ++i) {
        opt_use_colour(colours[i].x, colours[i].y, colours[i].z);
        const float x = static_cast<float>(i);
        ASSERT_EQ(put({x, 0, 0, x + 1, 0, 0, x, 1, 0}), 0);
        EXPECT_EQ(opt.object.tri_records[i].shade, expected[i]) << i;
        EXPECT_EQ(opt.object.tri_records[i].shade_kind, 0) << i;
    }
    EXPECT_EQ(opt.object.colour_array.size(), 2u);
}

TEST_F(Store, ThePaletteGrowsBeyondTenColours) {
    for (int i = 0; i < 11; ++i)
        opt_use_colour(static_cast<float>(i) / 10.0f, 0, 0);
    ASSERT_EQ(opt.object.colour_array.size(), 11u);
    EXPECT_EQ(opt.object.colour_array[10].x, 1.0f);
    opt_use_colour(0.5f, 0, 0); // found again, from the newest entry back
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 1, 0}), 0);
    EXPECT_EQ(opt.object.tri_records[0].shade, 5u);
    EXPECT_EQ(opt.object.colour_array.size(), 11u);
}

TEST_F(Store, TexturesGetNameIndicesAndAreCleaned) {
    const std::vector<std::string> names = {"wood", "stone", "wood", "\"wood\"", "7up", "N7up"};
    const uint32_t expected[] = {0, 1, 0, 0, 2, 2};
    for (size_t i = 0; i < names.size(); ++i) {
        opt_use_texture(names[i]);
        const float x = static_cast<float>(i);
        ASSERT_EQ(put({x, 0, 0, x + 1, 0, 0, x, 1, 0}), 0);
        EXPECT_EQ(opt.object.tri_records[i].shade, expected[i]) << names[i];
        EXPECT_EQ(opt.object.tri_records[i].shade_kind, 1) << names[i];
    }
    EXPECT_EQ(opt.object.texture_names, (std::vector<std::string>{"wood", "stone", "N7up"}));
    EXPECT_TRUE(opt.object.colour_array.empty());
}

TEST_F(Store, ATextureSelectedAgainAfterAColourIsTheTexture) {
    opt_use_texture("wood");
    opt_use_colour(1, 0, 0);
    opt_use_texture("wood");
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 1, 0}), 0);
    EXPECT_EQ(opt.object.tri_records[0].shade_kind, 1);
    EXPECT_EQ(opt.object.tri_records[0].shade, 0u);
    // And a colour again after the texture is the colour.
    opt_use_colour(1, 0, 0);
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 0, 1}), 0);
    EXPECT_EQ(opt.object.tri_records[1].shade_kind, 0);
    EXPECT_EQ(opt.object.tri_records[1].shade, 0u);
}

TEST_F(Store, IndicesRestartForEveryObject) {
    opt_use_colour(0, 0, 1);
    opt_use_colour(1, 0, 0);
    opt_use_texture("wood");
    opt_use_texture("stone");
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 1, 0}), 0);
    release_store(); // the object is finished

    // The same colour and name as the last selection: the caches were
    // cleared, so both are entered into the new object's empty tables.
    opt_use_colour(1, 0, 0);
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 1, 0}), 0);
    opt_use_texture("stone");
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 0, 1}), 0);
    ASSERT_EQ(opt.object.colour_array.size(), 1u);
    EXPECT_TRUE(vec_equal(opt.object.colour_array[0], {1, 0, 0}));
    EXPECT_EQ(opt.object.texture_names, std::vector<std::string>{"stone"});
    EXPECT_EQ(opt.object.tri_records[0].shade_kind, 0);
    EXPECT_EQ(opt.object.tri_records[0].shade, 0u);
    EXPECT_EQ(opt.object.tri_records[1].shade_kind, 1);
    EXPECT_EQ(opt.object.tri_records[1].shade, 0u);
    EXPECT_EQ(opt.object.tri_records[0].vtx[0], 0u); // vertex indices restart too
}

TEST_F(Store, ATriangleWithNothingSelectedIsWhite) {
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 1, 0}), 0);
    ASSERT_EQ(opt.object.colour_array.size(), 1u);
    EXPECT_TRUE(vec_equal(opt.object.colour_array[0], {1, 1, 1}));
    EXPECT_EQ(opt.object.tri_records[0].shade_kind, 0);
    EXPECT_EQ(opt.object.tri_records[0].shade, 0u);
    opt_use_colour(0, 0, 1);
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 0, 1}), 0);
    EXPECT_EQ(opt.object.tri_records[1].shade, 1u);

    // The next object does not inherit the last selection of this one.
    opt_use_texture("wood");
    release_store();
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 1, 0}), 0);
    ASSERT_EQ(opt.object.colour_array.size(), 1u);
    EXPECT_TRUE(vec_equal(opt.object.colour_array[0], {1, 1, 1}));
    EXPECT_EQ(opt.object.tri_records[0].shade_kind, 0);
    EXPECT_TRUE(opt.object.texture_names.empty());
}

TEST_F(Store, SelectionsBeforeTheFirstTriangleAreKeptInTheirTables) {
    // A colour selected for a triangle that is then dropped stays in the palette.
    opt_use_colour(0, 1, 0);
    EXPECT_TRUE(opt.object.store_open);
    EXPECT_EQ(put({0, 0, 0, 1, 1, 1, 2, 2, 2}), -1);
    opt_use_colour(1, 0, 0);
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 1, 0}), 0);
    EXPECT_EQ(opt.object.colour_array.size(), 2u);
    EXPECT_EQ(opt.object.tri_records[0].shade, 1u);
}

TEST_F(Store, InitialisationOpensAnEmptyStoreWithARootGroup) {
    opt.object.box_counter = 7;
    opt.object.box_weight = 3.0f;
    store_init();
    EXPECT_TRUE(opt.object.store_open);
    EXPECT_EQ(opt.object.box_counter, 1u);
    EXPECT_EQ(opt.object.box_weight, 1.6f);
    EXPECT_TRUE(opt.object.vertex_array.empty());
    EXPECT_GE(opt.object.vertex_array.capacity(), 1000u);
    EXPECT_TRUE(opt.object.colour_array.empty());
    EXPECT_TRUE(opt.object.texture_names.empty());
    const BoundNode &root = opt.object.bound_nodes[opt.object.root_node];
    EXPECT_EQ(root.tri_count, 0u);
    EXPECT_TRUE(vec_equal(root.box_min, {1e37f, 1e37f, 1e37f}));
    EXPECT_TRUE(vec_equal(root.box_max, {-1e37f, -1e37f, -1e37f}));
    for (uint32_t sentinel : root.axis_lists)
        EXPECT_TRUE(list_triangles(sentinel).empty());

    release_store();
    opt.run.vertex_capacity = 5000;
    store_init();
    EXPECT_GE(opt.object.vertex_array.capacity(), 5000u);
}

TEST_F(Store, EveryRootListHoldsTheTrianglesInInputOrder) {
    ASSERT_EQ(put({0, 0, 0, 1, 0, 0, 0, 1, 0}), 0);
    ASSERT_EQ(put({0, 0, 0, 1, 1, 1, 2, 2, 2}), -1);
    ASSERT_EQ(put({5, 0, 0, 6, 0, 0, 5, 1, 0}), 0);
    ASSERT_EQ(put({-5, 0, 0, -6, 0, 0, -5, 1, 0}), 0);
    const BoundNode &root = opt.object.bound_nodes[opt.object.root_node];
    EXPECT_EQ(root.tri_count, 3u);
    for (uint32_t sentinel : root.axis_lists) {
        EXPECT_EQ(list_triangles(sentinel), (std::vector<uint32_t>{0, 1, 2}));
        EXPECT_EQ(opt.object.tri_links[list_last(sentinel)].tri_ref, 2u);
    }
    for (const TriRecord &t : opt.object.tri_records)
        EXPECT_EQ(t.side_mark, 0);
    // Three distinct list nodes per triangle.
    EXPECT_NE(list_first(root.axis_lists[0]), list_first(root.axis_lists[1]));
}

struct MemoryCase {
    const char *what;
    std::function<void()> setup;
    std::function<void()> call; // its first allocation fails
    const char *message;
};

TEST_F(Store, MemoryFailuresEndTheProgramWithTheirMessages) {
    const std::string long_a(300, 'a'), long_b(300, 'b');
    const std::vector<MemoryCase> cases = {
        {"palette at initialisation", [] {}, [] { opt_use_colour(1, 0, 0); },
         "Insufficient memory for palette."},
        {"vertex table enlarged",
         [] {
             store_init();
             for (int i = 0; i < 1000; ++i)
                 vertex_lookup(static_cast<float>(i), 0, 0);
         },
         [] { vertex_lookup(-1, 0, 0); }, "Insufficient memory for vertices.\n"},
        {"palette enlarged",
         [] {
             for (int i = 0; i < 10; ++i)
                 opt_use_colour(static_cast<float>(i), 0, 0);
         },
         [] { opt_use_colour(-1, 0, 0); }, "Insufficient memory to expand palette table."},
        {"texture table enlarged",
         [] {
             for (const char *name : {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"})
                 opt_use_texture(name);
         },
         [] { opt_use_texture("t10"); }, "Insufficient memory to expand palette table."},
        {"texture name selected", [] { store_init(); }, [long_a] { opt_use_texture(long_a); },
         "Insufficient memory for texture name."},
        {"texture name copied into the table", [long_a] { opt_use_texture(long_a); },
         [long_b] { opt_use_texture(long_b); }, "Insufficient memory for texture name."},
    };
    for (const MemoryCase &c : cases) {
        release_store();
        c.setup();
        const std::string text = exit_text([&] {
            fail_next_allocation = true;
            c.call();
        });
        EXPECT_EQ(text, std::string("\n") + c.message + "\n") << c.what;
    }
}

} // namespace

// ------------------------------------------------ corner data of imported meshes

TEST_F(Store, CornerUvsTravelWithTheirTrianglesAndASeamKeepsBothUvs) {
    // Two triangles that share the edge (1,0,0)-(0,1,0); the second maps it
    // to other UVs, as on a seam. The vertices stay welded by position.
    const float first[6] = {0, 0, 1, 0, 0, 1};
    const float second[6] = {0.5f, 0.25f, 0.75f, 0.75f, 0.25f, 0.5f};
    opt_use_colour(1, 1, 1);
    opt_use_corner_uvs(first);
    ASSERT_EQ(opt_put_triangle(0, 0, 0, 1, 0, 0, 0, 1, 0), 0);
    opt_use_corner_uvs(second);
    ASSERT_EQ(opt_put_triangle(1, 0, 0, 1, 1, 0, 0, 1, 0), 0);
    EXPECT_EQ(opt.object.vertex_array.size(), 4u);
    EXPECT_EQ(opt.object.tri_records[0].vtx[1], opt.object.tri_records[1].vtx[0]);
    ASSERT_EQ(opt.object.corner_uvs.size(), 2u);
    EXPECT_EQ(opt.object.corner_uvs[0], (CornerUvs{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(opt.object.corner_uvs[1], (CornerUvs{0.5f, 0.25f, 0.75f, 0.75f, 0.25f, 0.5f}));
}

TEST_F(Store, SideTablesStayEmptyWithoutCornerDataAndFillInOnceNeeded) {
    const float uv[6] = {1, 2, 3, 4, 5, 6};
    const float rgb[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    opt_use_colour(0.5f, 0.5f, 0.5f);
    opt_put_triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
    EXPECT_TRUE(opt.object.corner_uvs.empty());
    EXPECT_TRUE(opt.object.corner_shades.empty());
    EXPECT_TRUE(opt.object.colour_transmit.empty());
    EXPECT_TRUE(opt.object.image_maps.empty());

    // A degenerate triangle drops the UVs given for it.
    opt_use_corner_uvs(uv);
    EXPECT_EQ(opt_put_triangle(0, 0, 0, 1, 1, 1, 2, 2, 2), -1);
    opt_put_triangle(0, 0, 1, 1, 0, 1, 0, 1, 1);
    EXPECT_TRUE(opt.object.corner_uvs.empty());

    // The first triangle with UVs makes the table, zeros for those before it;
    // a later triangle without UVs gets zeros too.
    opt_use_corner_uvs(uv);
    opt_put_triangle(0, 0, 2, 1, 0, 2, 0, 1, 2);
    opt_use_corner_colours(rgb);
    opt_put_triangle(0, 0, 3, 1, 0, 3, 0, 1, 3);
    ASSERT_EQ(opt.object.corner_uvs.size(), 4u);
    EXPECT_EQ(opt.object.corner_uvs[0], CornerUvs{});
    EXPECT_EQ(opt.object.corner_uvs[2], (CornerUvs{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(opt.object.corner_uvs[3], CornerUvs{});

    // Corner colours go into the palette after the grey; the triangle takes
    // the first corner's colour, earlier triangles none of their own.
    ASSERT_EQ(opt.object.corner_shades.size(), 4u);
    EXPECT_EQ(opt.object.corner_shades[0][0], corner_shade_none);
    EXPECT_EQ(opt.object.corner_shades[3], (CornerShades{1, 2, 3}));
    EXPECT_EQ(opt.object.tri_records[3].shade, 1u);
    EXPECT_EQ(opt.object.tri_records[3].shade_kind, 0);
    EXPECT_EQ(opt.object.colour_array.size(), 4u);
}

TEST_F(Store, TransmitAndImageMapsAreTheirOwnTableEntries) {
    opt_use_colour(1, 0, 0);
    opt_put_triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
    opt_use_colour_transmit(1, 0, 0, 0.5f);
    opt_put_triangle(0, 0, 1, 1, 0, 1, 0, 1, 1);
    opt_use_colour(1, 0, 0);
    opt_put_triangle(0, 0, 2, 1, 0, 2, 0, 1, 2);
    EXPECT_EQ(opt.object.tri_records[0].shade, 0u);
    EXPECT_EQ(opt.object.tri_records[1].shade, 1u);
    EXPECT_EQ(opt.object.tri_records[2].shade, 0u);
    EXPECT_EQ(opt.object.colour_transmit, (std::vector<float>{0.0f, 0.5f}));

    opt_use_image_map("png", "a.png", 1, 1, 1, 0);
    opt_put_triangle(0, 0, 3, 1, 0, 3, 0, 1, 3);
    opt_use_image_map("png", "b.png", 1, 1, 1, 0);
    opt_put_triangle(0, 0, 4, 1, 0, 4, 0, 1, 4);
    opt_use_image_map("png", "a.png", 1, 1, 1, 0);
    opt_put_triangle(0, 0, 5, 1, 0, 5, 0, 1, 5);
    EXPECT_EQ(opt.object.tri_records[3].shade_kind, 2);
    EXPECT_EQ(opt.object.tri_records[3].shade, 0u);
    EXPECT_EQ(opt.object.tri_records[4].shade, 1u);
    EXPECT_EQ(opt.object.tri_records[5].shade, 0u);
    EXPECT_EQ(opt.object.image_maps.size(), 2u);

    // Everything of the object goes with it.
    release_store();
    EXPECT_TRUE(opt.object.colour_transmit.empty());
    EXPECT_TRUE(opt.object.image_maps.empty());
}
