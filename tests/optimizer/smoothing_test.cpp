// Smooth vertex normals on small literal meshes: the face normal, the
// per-vertex lists (newest first), the strict angle test, opposite faces,
// cracks, tilted planes, zero vectors, and the summing order.
#include "smoothing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "mesh_fixture.h"
#include "parallel.h"

namespace {

struct Triangle {
    Vec3 p[3];
};

constexpr float r2 = 0.70710677f; // 1 / sqrt(2) in float
const double degree = 3.14159265358979323846 / 180.0;

// T1 lies in z = 0 with its corners counter-clockwise seen from +Z (face
// normal (0, 0, -1)); the hinge triangle shares T1's edge from (0,0,0) to
// (1,0,0) and rises at `phi` degrees from +Y towards +Z, so its face normal
// is (0, -sin phi, cos phi) and the faces meet at 180 - phi degrees.
const Triangle t1 = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
Triangle hinge(double phi) {
    return {{{1, 0, 0},
             {0, 0, 0},
             {0, static_cast<float>(std::cos(phi * degree)),
              static_cast<float>(std::sin(phi * degree))}}};
}
const Triangle t2 = {{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}}; // the hinge at 90 degrees

struct NormalCase {
    const char *name;
    std::vector<Triangle> mesh;
    float angle;
    int query;        // triangle whose normals are asked for
    Vec3 expected[3]; // by corner
    float tolerance;  // 0: exact
};

void PrintTo(const NormalCase &c, std::ostream *os) {
    *os << c.name;
}

std::vector<NormalCase> normal_cases() {
    const Vec3 down = {0, 0, -1};
    const Vec3 front = {0, -1, 0};
    const Vec3 between = {0, -r2, -r2};
    // The bisector of (0,0,-1) and the hinge at 121 degrees (faces 59 apart).
    const Vec3 bisector59 = {0, static_cast<float>(-std::sin(29.5 * degree)),
                             static_cast<float>(-std::cos(29.5 * degree))};
    // z = 0.3 x + 0.7 y, corners counter-clockwise seen from +Z.
    const auto tilted = [](float x, float y) { return Vec3{x, y, 0.3f * x + 0.7f * y}; };
    const double tl = std::sqrt(0.3 * 0.3 + 0.7 * 0.7 + 1.0);
    const Vec3 tilted_normal = {static_cast<float>(0.3 / tl), static_cast<float>(0.7 / tl),
                                static_cast<float>(-1.0 / tl)};
    const Vec3 zero = {0, 0, 0};
    const Triangle collinear = {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}};
    const Triangle t1_reversed = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}};
    return {
        {"right_angle_below_the_angle_stays_sharp_t1", {t1, t2}, 60, 0, {down, down, down}, 0},
        {"right_angle_below_the_angle_stays_sharp_t2", {t1, t2}, 60, 1, {front, front, front}, 0},
        {"right_angle_within_100_is_averaged_t1",
         {t1, t2},
         100,
         0,
         {between, between, down},
         1e-7f},
        {"right_angle_within_100_is_averaged_t2",
         {t1, t2},
         100,
         1,
         {between, between, front},
         1e-7f},
        {"exactly_at_the_angle_is_not_counted", {t1, t2}, 90, 0, {down, down, down}, 0},
        {"just_above_the_angle_is_counted",
         {t1, t2},
         90.00001f,
         0,
         {between, between, down},
         1e-7f},
        {"faces_59_apart_with_60_are_averaged",
         {t1, hinge(121)},
         60,
         0,
         {bisector59, bisector59, down},
         1e-6f},
        {"faces_61_apart_with_60_stay_sharp", {t1, hinge(119)}, 60, 0, {down, down, down}, 0},
        {"coplanar_faces_at_0_with_the_least_angle",
         {t1, {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, {{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}}}},
         0.001f,
         0,
         {down, down, down},
         0},
        {"opposite_winding_never_averaged_even_at_180",
         {t1, {{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}}},
         180,
         0,
         {down, down, down},
         0},
        {"opposite_winding_neighbour_keeps_its_own_normal",
         {t1, {{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}}},
         180,
         1,
         {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
         0},
        {"crack_of_a_millionth_is_not_crossed",
         {t1, {{{1.000001f, 0, 0}, {0, 0, 0.000001f}, {0, 0, 1}}}},
         100,
         0,
         {down, down, down},
         0},
        {"lone_triangle_gets_its_face_normal", {t1}, 60, 0, {down, down, down}, 0},
        {"tilted_plane_fan",
         {{{tilted(0, 0), tilted(1, 0), tilted(0, 1)}},
          {{tilted(1, 0), tilted(1, 1), tilted(0, 1)}},
          {{tilted(0, 0), tilted(0, 1), tilted(-1, 1)}},
          {{tilted(0, 0), tilted(-1, 1), tilted(-1, 0)}}},
         60,
         0,
         {tilted_normal, tilted_normal, tilted_normal},
         1e-6f},
        // A face normal of zero is at angle 0 to every face, so every
        // neighbour counts; here they cancel or are absent.
        {"zero_face_normal_sums_all_neighbours",
         {collinear, t1, t1_reversed},
         10,
         0,
         {zero, zero, zero},
         0},
        {"zero_face_normal_with_one_neighbour", {collinear, t1}, 10, 0, {down, down, zero}, 0},
    };
}

// The triangles of vertex v's list, in list order: the entries of its block.
std::vector<uint32_t> list_of(uint32_t v) {
    std::vector<uint32_t> tris;
    for (uint32_t l = opt.object.neighbour_lists[v]; l < opt.object.neighbour_lists[v + 1]; ++l)
        tris.push_back(opt.object.neighbour_links[l].tri_ref);
    return tris;
}

class Smoothing : public testing::Test {
  protected:
    void SetUp() override { reset_mesh(); }
    void TearDown() override {
        free_neighbour_lists();
        reset_mesh();
    }
    static void store(const std::vector<Triangle> &mesh) {
        for (const Triangle &t : mesh)
            add_triangle(t.p[0], t.p[1], t.p[2]);
    }
};

class CornerNormals : public Smoothing, public testing::WithParamInterface<NormalCase> {};

TEST_P(CornerNormals, FollowTheAngleRule) {
    const NormalCase &c = GetParam();
    store(c.mesh);
    opt.run.smooth_angle = c.angle;
    // From the whole lists, and from the lists settled.
    for (const bool settled : {false, true}) {
        build_neighbour_lists();
        if (settled) settle_vertex_normals();
        Vec3 normals[3];
        vertex_normals(opt.object.tri_records[static_cast<size_t>(c.query)], normals);
        for (int k = 0; k < 3; ++k) {
            const Vec3 &got = normals[k];
            const Vec3 &want = c.expected[k];
            if (c.tolerance == 0.0f) {
                EXPECT_TRUE(vec_equal(got, want)) << "corner " << k << " settled " << settled
                                                  << ": " << got.x << " " << got.y << " " << got.z;
            } else {
                EXPECT_NEAR(got.x, want.x, c.tolerance) << "corner " << k << " settled " << settled;
                EXPECT_NEAR(got.y, want.y, c.tolerance) << "corner " << k << " settled " << settled;
                EXPECT_NEAR(got.z, want.z, c.tolerance) << "corner " << k << " settled " << settled;
            }
        }
        free_neighbour_lists();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CornerNormals, testing::ValuesIn(normal_cases()),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(Smoothing, FaceNormalIsTheUnitSecondEdgeCrossFirst) {
    store({t1, {{{0, 0, 0}, {0, 0, 3}, {3, 0, 0}}}, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}});
    EXPECT_TRUE(vec_equal(face_normal(opt.object.tri_records[0]), Vec3{0, 0, -1}));
    EXPECT_TRUE(vec_equal(face_normal(opt.object.tri_records[1]), Vec3{0, -1, 0}));
    EXPECT_TRUE(vec_equal(face_normal(opt.object.tri_records[2]), Vec3{0, 0, 0}));
}

TEST_F(Smoothing, EachVertexListHoldsItsTrianglesNewestFirst) {
    // A fan of three triangles around (0,0,0), and a vertex used by none.
    store({{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
           {{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}}},
           {{{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}}}});
    opt.object.vertex_array.push_back({9, 9, 9});
    build_neighbour_lists();
    ASSERT_EQ(opt.object.neighbour_lists.size(), 7u); // a start per vertex and the end
    EXPECT_EQ(list_of(0), (std::vector<uint32_t>{2, 1, 0}));
    EXPECT_EQ(list_of(1), (std::vector<uint32_t>{0}));    // (1,0,0)
    EXPECT_EQ(list_of(2), (std::vector<uint32_t>{1, 0})); // (0,1,0)
    EXPECT_EQ(list_of(3), (std::vector<uint32_t>{2, 1})); // (-1,0,0)
    EXPECT_EQ(list_of(4), (std::vector<uint32_t>{2}));    // (0,-1,0)
    EXPECT_EQ(list_of(5), (std::vector<uint32_t>{}));
    EXPECT_EQ(opt.object.neighbour_links.size(), 9u);
    free_neighbour_lists();
    EXPECT_TRUE(opt.object.neighbour_lists.empty());
    EXPECT_TRUE(opt.object.neighbour_links.empty());
}

TEST_F(Smoothing, ListsFollowTheRootXListOrder) {
    // Two triangles sharing (1,0,0); the X list is made to hold them in the
    // order 1, 0, so triangle 0 is the newest entry of every list.
    store({{{{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}}, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    const uint32_t sentinel = opt.object.bound_nodes[opt.object.root_node].axis_lists[0];
    std::swap(opt.object.tri_links[list_first(sentinel)].tri_ref,
              opt.object.tri_links[list_last(sentinel)].tri_ref);
    build_neighbour_lists();
    EXPECT_EQ(list_of(0), (std::vector<uint32_t>{0, 1})); // (1,0,0)
}

// The lists built later from a noted order are those of the X list as it
// was noted, whatever the list holds by then; both the stored order and a
// reordered one are noted.
TEST_F(Smoothing, ListsFromANotedOrderAreThoseOfTheListWhenNoted) {
    store({{{{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}},
           {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
           {{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}}});
    const uint32_t sentinel = opt.object.bound_nodes[opt.object.root_node].axis_lists[0];
    const auto lists = [] {
        std::vector<std::vector<uint32_t>> all;
        for (uint32_t v = 0; v < opt.object.vertex_array.size(); ++v)
            all.push_back(list_of(v));
        return all;
    };
    for (int reordered = 0; reordered < 2; ++reordered) {
        if (reordered)
            std::swap(opt.object.tri_links[list_first(sentinel)].tri_ref,
                      opt.object.tri_links[list_last(sentinel)].tri_ref);
        build_neighbour_lists();
        const auto direct = lists();
        free_neighbour_lists();
        const StoredOrder order = note_stored_order();
        EXPECT_EQ(order.in_records, reordered == 0);
        EXPECT_EQ(order.count, 3u);
        // Scrambled after the note, as the sort does.
        std::swap(
            opt.object.tri_links[list_first(sentinel)].tri_ref,
            opt.object.tri_links[opt.object.tri_links[list_first(sentinel)].next_link].tri_ref);
        build_neighbour_lists(order);
        EXPECT_EQ(lists(), direct) << "reordered " << reordered;
        free_neighbour_lists();
        std::swap(
            opt.object.tri_links[list_first(sentinel)].tri_ref,
            opt.object.tri_links[opt.object.tri_links[list_first(sentinel)].next_link].tri_ref);
    }
}

TEST_F(Smoothing, FaceNormalsAreSummedInListOrder) {
    // A bent fan around (0,0,0) whose three face normals, all within 30
    // degrees of each other, give different float sums in different orders.
    store({{{{0, 0, 0}, {1, 7, 4}, {3, 9, 4}}},
           {{{0, 0, 0}, {3, 9, 4}, {7, 3, 1}}},
           {{{0, 0, 0}, {7, 3, 1}, {3, 1, 0}}}});
    const Vec3 n0 = face_normal(opt.object.tri_records[0]);
    const Vec3 n1 = face_normal(opt.object.tri_records[1]);
    const Vec3 n2 = face_normal(opt.object.tri_records[2]);
    const auto unit = [](Vec3 v) {
        vec_scale(v, 1.0f / vec_length(v));
        return v;
    };
    Vec3 newest_first;
    vec_add(newest_first, n2, n1);
    vec_add(newest_first, newest_first, n0);
    Vec3 oldest_first;
    vec_add(oldest_first, n0, n1);
    vec_add(oldest_first, oldest_first, n2);
    ASSERT_FALSE(vec_equal(unit(newest_first), unit(oldest_first)));

    opt.run.smooth_angle = 60;
    build_neighbour_lists();
    Vec3 normals[3];
    vertex_normals(opt.object.tri_records[0], normals);
    EXPECT_TRUE(vec_equal(normals[0], unit(newest_first)));
}

TEST_F(Smoothing, NoVertexBuildsNothing) {
    build_neighbour_lists();
    EXPECT_TRUE(opt.object.neighbour_lists.empty());
    EXPECT_TRUE(opt.object.neighbour_links.empty());
    settle_vertex_normals();
    EXPECT_TRUE(opt.object.neighbour_lists.empty());
    EXPECT_TRUE(opt.object.neighbour_links.empty());
}

// Settling keeps the lists of the vertices where two faces of the list lie
// at the angle or beyond, in their order, and drops the others; every
// corner normal stays what the whole lists give.
struct SettleCase {
    const char *name;
    std::vector<Triangle> mesh;
    float angle;
    std::vector<std::vector<uint32_t>> kept; // by vertex, after settling
};

void PrintTo(const SettleCase &c, std::ostream *os) {
    *os << c.name;
}

std::vector<SettleCase> settle_cases() {
    // Vertices of t1 and t2, in the order stored: (0,0,0) (1,0,0) (0,1,0) (0,0,1).
    const Triangle flat = {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}; // beside t1, in its plane
    return {
        {"right_angle_keeps_the_shared_edge", {t1, t2}, 60, {{1, 0}, {1, 0}, {}, {}}},
        {"right_angle_within_100_settles_all", {t1, t2}, 100, {{}, {}, {}, {}}},
        {"exactly_at_the_angle_keeps_the_edge", {t1, t2}, 90, {{1, 0}, {1, 0}, {}, {}}},
        {"coplanar_pair_settles", {t1, flat}, 60, {{}, {}, {}, {}}},
        // Three faces, the first two coplanar, the third folded up along
        // the edge from (0,0,0) to (1,0,0).
        {"fold_keeps_only_its_edge",
         {t1, flat, t2},
         60,
         {{2, 0}, {2, 1, 0}, {}, {}, {}}},
        {"opposite_winding_keeps_both", {t1, {{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}}}, 180,
         {{}, {1, 0}, {1, 0}, {}}},
    };
}

// Every triangle's corner normals from the whole lists; then the lists are
// built again and settled.
std::vector<std::array<Vec3, 3>> settle_after_whole_lists() {
    build_neighbour_lists();
    std::vector<std::array<Vec3, 3>> whole(opt.object.tri_records.size());
    for (size_t t = 0; t < whole.size(); ++t)
        vertex_normals(opt.object.tri_records[t], whole[t].data());
    build_neighbour_lists();
    settle_vertex_normals();
    return whole;
}

// The corner normals of every triangle are those of `whole`.
void expect_corner_normals(const std::vector<std::array<Vec3, 3>> &whole) {
    for (size_t t = 0; t < whole.size(); ++t) {
        Vec3 normals[3];
        vertex_normals(opt.object.tri_records[t], normals);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_TRUE(vec_equal(normals[k], whole[t][k])) << "triangle " << t << " corner " << k;
    }
}

class SettledLists : public Smoothing, public testing::WithParamInterface<SettleCase> {};

TEST_P(SettledLists, KeepOnlyTheListsAnAngleSplits) {
    const SettleCase &c = GetParam();
    store(c.mesh);
    opt.run.smooth_angle = c.angle;
    const auto whole = settle_after_whole_lists();
    ASSERT_EQ(opt.object.neighbour_lists.size(), c.kept.size() + 1);
    for (uint32_t v = 0; v < c.kept.size(); ++v)
        EXPECT_EQ(list_of(v), c.kept[v]) << "vertex " << v;
    expect_corner_normals(whole);
    free_neighbour_lists();
    EXPECT_TRUE(opt.object.neighbour_links.empty());
    EXPECT_TRUE(opt.object.vertex_sums.empty());
}

// A large flat strip with one fold at its end: the two lists left are
// walked with face normals computed on request, no cache of every face's.
TEST_F(Smoothing, FewListsLeftAreWalkedWithoutACache) {
    for (int x = 0; x < 20; ++x)
        add_square(static_cast<float>(x));
    store({t2});
    opt.run.smooth_angle = 60;
    const auto whole = settle_after_whole_lists();
    EXPECT_EQ(opt.object.neighbour_links.size(), 6u); // (0,0,0): 2 faces, (1,0,0): 4
    expect_corner_normals(whole);
    EXPECT_TRUE(opt.object.face_normals.empty());
}

// A grid of n by n cells, two triangles each, on a surface with folds,
// written straight into the tables (add_triangle's vertex search is too slow
// for tens of thousands of triangles).
void store_folded_grid(uint32_t n) {
    const auto height = [](uint32_t x, uint32_t y) {
        const uint32_t h = (x * 7919u + y * 104729u) % 13u;
        return h < 3 ? static_cast<float>(h) : 0.25f * static_cast<float>(x % 5);
    };
    for (uint32_t y = 0; y <= n; ++y)
        for (uint32_t x = 0; x <= n; ++x)
            opt.object.vertex_array.push_back(
                {static_cast<float>(x), static_cast<float>(y), height(x, y)});
    const auto at = [n](uint32_t x, uint32_t y) { return y * (n + 1) + x; };
    const auto put = [](uint32_t a, uint32_t b, uint32_t c) {
        const auto tri = static_cast<uint32_t>(opt.object.tri_records.size());
        opt.object.tri_records.push_back({{a, b, c}, 0, 0, 0});
        for (int axis = 0; axis < 3; ++axis) {
            const auto link = static_cast<uint32_t>(opt.object.tri_links.size());
            opt.object.tri_links.push_back({tri, link, link});
            list_append(opt.object.bound_nodes[opt.object.root_node].axis_lists[axis], link);
        }
        ++opt.object.bound_nodes[opt.object.root_node].tri_count;
    };
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
            put(at(x, y), at(x + 1, y), at(x, y + 1));
            put(at(x + 1, y), at(x + 1, y + 1), at(x, y + 1));
        }
}

// The lists built settled, a band of vertices at a time, are those that
// settling the whole lists leaves: the same blocks, entries, sums and cache
// choice, whatever the band, for the stored order and another, on one
// thread and on several (where stored triangles are placed at once).
TEST_F(Smoothing, ListsBuiltSettledAreTheWholeListsSettled) {
    struct Run {
        uint32_t grid;
        unsigned threads;
        size_t band; // 0: the default share
        bool reordered;
    };
    const Run runs[] = {{3, 1, 1, false},    {3, 1, 5, true},      {6, 1, 0, false},
                        {6, 4, 7, false},    {6, 4, 40, true},     {130, 4, 0, false},
                        {130, 4, 9000, false}, {130, 1, 30000, true}, {130, 2, 5000, false}};
    const unsigned before = thread_count();
    for (const Run &run : runs) {
        for (const float angle : {60.0f, 10.0f, 0.0001f, 180.0f}) {
            reset_mesh();
            set_thread_count(run.threads);
            store_folded_grid(run.grid);
            opt.run.smooth_angle = angle;
            const uint32_t sentinel = opt.object.bound_nodes[opt.object.root_node].axis_lists[0];
            if (run.reordered)
                std::swap(opt.object.tri_links[list_first(sentinel)].tri_ref,
                          opt.object.tri_links[list_last(sentinel)].tri_ref);
            const StoredOrder order = note_stored_order();
            const std::string what = "grid " + std::to_string(run.grid) + " threads " +
                                     std::to_string(run.threads) + " band " +
                                     std::to_string(run.band) + " angle " + std::to_string(angle);
            build_neighbour_lists(order);
            settle_vertex_normals();
            const std::vector<uint32_t> lists = opt.object.neighbour_lists;
            std::vector<uint32_t> links;
            for (const NeighbourLink &l : opt.object.neighbour_links)
                links.push_back(l.tri_ref);
            std::vector<std::array<float, 3>> sums;
            for (const VertexSum &s : opt.object.vertex_sums)
                sums.push_back({s.n.x, s.n.y, s.n.z});
            const bool pending = opt.object.face_normals_pending;
            free_neighbour_lists();

            build_settled_lists(order, run.band);
            EXPECT_TRUE(opt.object.lists_settled) << what;
            EXPECT_EQ(opt.object.neighbour_lists, lists) << what;
            std::vector<uint32_t> banded;
            for (const NeighbourLink &l : opt.object.neighbour_links)
                banded.push_back(l.tri_ref);
            EXPECT_EQ(banded, links) << what;
            ASSERT_EQ(opt.object.vertex_sums.size(), sums.size()) << what;
            for (size_t v = 0; v < sums.size(); ++v) {
                const Vec3 &n = opt.object.vertex_sums[v].n;
                ASSERT_TRUE(std::memcmp(&n, sums[v].data(), sizeof n) == 0) << what << " vertex " << v;
            }
            EXPECT_EQ(opt.object.face_normals_pending, pending) << what;
            free_neighbour_lists();
        }
    }
    set_thread_count(before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettledLists, testing::ValuesIn(settle_cases()),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
