// The bounding hierarchy on small literal meshes: the measures, the sort of
// the axis lists, the cost scan and its tie rules, nested and flat
// divisions, the progress line, and the release of the whole tree.
#include "bounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "mesh_fixture.h"

namespace {

class Bounding : public testing::Test {
  protected:
    void SetUp() override { reset_mesh(); }
    void TearDown() override { reset_mesh(); }

    // What the pipeline does with bound mode 0 or 1, returning the progress
    // text printed on the way.
    static std::string build_tree() {
        sort_axis_lists(opt.object.root_node);
        refresh_bounds(opt.object.root_node);
        opt.run.quiet_flag = 0;
        testing::internal::CaptureStdout();
        subdivide(opt.object.root_node);
        std::fflush(stdout);
        opt.run.quiet_flag = 1;
        return testing::internal::GetCapturedStdout();
    }

    static std::string bounding_index(float before, float after) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(before) / after);
        return text;
    }

    static std::vector<uint32_t> leaf_triangles(uint32_t group) {
        return list_refs(opt.object.bound_nodes[group].axis_lists[0]);
    }
};

TEST_F(Bounding, TriangleMeasures) {
    const uint32_t t = add_triangle({3, -1, 0.5f}, {-2, 4, 0.5f}, {1, 1, 2});
    const TriRecord &r = opt.object.tri_records[t];
    EXPECT_EQ(tri_min(r, 0), -2.0f);
    EXPECT_EQ(tri_max(r, 0), 3.0f);
    EXPECT_EQ(tri_min(r, 1), -1.0f);
    EXPECT_EQ(tri_max(r, 1), 4.0f);
    EXPECT_EQ(tri_min(r, 2), 0.5f);
    EXPECT_EQ(tri_max(r, 2), 2.0f);
    // (3 + -2 + 1) / 3, the sum in float, the division in double.
    EXPECT_EQ(tri_centre(r, 0), static_cast<float>(2.0 / 3.0));
    EXPECT_EQ(tri_centre(r, 2), 1.0f);
    EXPECT_EQ(box_area(1, 2, 3), 22.0f);
    EXPECT_EQ(box_area(11, 1, 0), 22.0f);
}

TEST_F(Bounding, SortMovesReferencesNotNodes) {
    // Stored right to left: the X list must come out left to right.
    add_square(20);
    add_square(10);
    add_square(0);
    const std::vector<uint32_t> links_before = [] {
        std::vector<uint32_t> links;
        const uint32_t s = opt.object.bound_nodes[opt.object.root_node].axis_lists[0];
        for (uint32_t l = list_first(s); l != s; l = opt.object.tri_links[l].next_link)
            links.push_back(l);
        return links;
    }();
    sort_axis_lists(opt.object.root_node);
    const uint32_t s = opt.object.bound_nodes[opt.object.root_node].axis_lists[0];
    std::vector<uint32_t> links_after;
    for (uint32_t l = list_first(s); l != s; l = opt.object.tri_links[l].next_link)
        links_after.push_back(l);
    EXPECT_EQ(links_after, links_before);
    // Centroids 0.33 (tri 4), 0.67 (tri 5), 10.33 (2), 10.67 (3), 20.33, 20.67.
    EXPECT_EQ(list_refs(s), (std::vector<uint32_t>{4, 5, 2, 3, 0, 1}));
}

TEST_F(Bounding, RefreshOfALeaf) {
    add_square(0);
    add_square(10);
    refresh_bounds(opt.object.root_node);
    const BoundNode &g = opt.object.bound_nodes[opt.object.root_node];
    EXPECT_EQ(g.tri_count, 4u);
    EXPECT_EQ(g.child_count, 0);
    EXPECT_EQ(g.box_min.x, 0.0f);
    EXPECT_EQ(g.box_min.y, 0.0f);
    EXPECT_EQ(g.box_min.z, 0.0f);
    EXPECT_EQ(g.box_max.x, 11.0f);
    EXPECT_EQ(g.box_max.y, 1.0f);
    EXPECT_EQ(g.box_max.z, 0.0f);
    EXPECT_EQ(g.area, 22.0f);
    EXPECT_EQ(tree_cost(opt.object.root_node), 4.0f);
}

TEST_F(Bounding, TwoSquaresTenApartDivideOnceNested) {
    add_square(0);
    add_square(10);
    sort_axis_lists(opt.object.root_node);
    refresh_bounds(opt.object.root_node);
    const float before = tree_cost(opt.object.root_node);
    EXPECT_EQ(before, 4.0f);

    uint32_t node = no_ref;
    EXPECT_NEAR(best_division(opt.object.root_node, 0, node), 8.0 / 22 + 3.2 - 4, 1e-5);
    EXPECT_EQ(opt.object.tri_links[node].tri_ref, 2u); // the cut starts at the second square
    EXPECT_NEAR(best_division(opt.object.root_node, 1, node), 3.2, 1e-5);
    EXPECT_NEAR(best_division(opt.object.root_node, 2, node), 3.2, 1e-5);

    EXPECT_EQ(build_tree(), "Adding bounds (3)\r");
    EXPECT_EQ(opt.object.box_counter, 3u);
    const auto parts = children(opt.object.root_node);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(leaf_triangles(parts[0]), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(leaf_triangles(parts[1]), (std::vector<uint32_t>{2, 3}));
    for (const uint32_t part : parts) {
        EXPECT_EQ(opt.object.bound_nodes[part].flat_divisions, 0);
        EXPECT_EQ(opt.object.bound_nodes[part].parent, opt.object.root_node);
        EXPECT_EQ(opt.object.bound_nodes[part].area, 2.0f);
        uint32_t cut = no_ref;
        EXPECT_NEAR(best_division(part, 0, cut), 1.6, 1e-5);
    }
    EXPECT_EQ(opt.object.bound_nodes[opt.object.root_node].axis_lists[0], no_ref);
    EXPECT_EQ(opt.object.bound_nodes[opt.object.root_node].child_count, 2);
    EXPECT_EQ(opt.object.bound_nodes[opt.object.root_node].tri_count, 4u);

    const float after = tree_cost(opt.object.root_node);
    EXPECT_NEAR(after, 2 * 1.6 + 2 * (2.0 * 2 / 22), 1e-5);
    EXPECT_EQ(bounding_index(before, after), "1.12");
}

TEST_F(Bounding, ThreeSquaresTenApartDivideNestedThenFlat) {
    add_square(0);
    add_square(10);
    add_square(20);
    EXPECT_EQ(build_tree(), "Adding bounds (3)\rAdding bounds (4)\r");
    EXPECT_EQ(opt.object.box_counter, 4u);
    const auto parts = children(opt.object.root_node);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(leaf_triangles(parts[0]), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(leaf_triangles(parts[1]), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(leaf_triangles(parts[2]), (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(opt.object.bound_nodes[parts[0]].flat_divisions, 0);
    EXPECT_EQ(opt.object.bound_nodes[parts[1]].flat_divisions, 1);
    EXPECT_EQ(opt.object.bound_nodes[parts[2]].flat_divisions, 2);
    EXPECT_EQ(opt.object.bound_nodes[parts[2]].parent, opt.object.root_node);
    EXPECT_EQ(opt.object.bound_nodes[opt.object.root_node].child_count, 3);
    EXPECT_EQ(opt.object.bound_nodes[opt.object.root_node].tri_count, 6u);
    const float after = tree_cost(opt.object.root_node);
    EXPECT_NEAR(after, 3 * 1.6 + 3 * (2.0 * 2 / 42), 1e-5);
    EXPECT_EQ(bounding_index(6.0f, after), "1.18");
}

struct SmallObject {
    const char *name;
    std::vector<float> xs; // one triangle (x,0,0) (x+1,0,0) (x,1,0) per entry
};

class SmallObjects : public Bounding, public testing::WithParamInterface<SmallObject> {};

TEST_P(SmallObjects, AreNeverDivided) {
    for (const float x : GetParam().xs)
        add_triangle({x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0});
    EXPECT_EQ(build_tree(), "");
    EXPECT_EQ(opt.object.box_counter, 1u);
    EXPECT_EQ(opt.object.bound_nodes[opt.object.root_node].first_child, no_ref);
    EXPECT_EQ(tree_cost(opt.object.root_node), static_cast<float>(GetParam().xs.size()));
}

INSTANTIATE_TEST_SUITE_P(OneToThree, SmallObjects,
                         testing::Values(SmallObject{"one", {0}},
                                         SmallObject{"two_far_apart", {0, 1000}},
                                         SmallObject{"three_far_apart", {0, 500, 1000}},
                                         SmallObject{"three_stacked", {0, 0.5f, 1}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Bounding, UnsortedLeafKeepsInputOrderAndCostsItsTriangleCount) {
    // Bound mode 2: only refresh_bounds runs on the root.
    add_square(30);
    add_square(0);
    add_square(20);
    refresh_bounds(opt.object.root_node);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(list_refs(opt.object.bound_nodes[opt.object.root_node].axis_lists[axis]),
                  (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(tree_cost(opt.object.root_node), 6.0f);
}

struct DeltaCase {
    const char *name;
    float weight;
    bool divides;
};

class ZeroDelta : public Bounding, public testing::WithParamInterface<DeltaCase> {};

// Two squares ten apart, with the box weight set so that the X cut's delta
// (8/22 + 2w) - 4 is exactly 0 in float, or one step below it.
TEST_P(ZeroDelta, DividesOnlyBelowZero) {
    add_square(0);
    add_square(10);
    opt.object.box_weight = GetParam().weight;
    build_tree();
    EXPECT_EQ(opt.object.bound_nodes[opt.object.root_node].first_child != no_ref,
              GetParam().divides);
}

INSTANTIATE_TEST_SUITE_P(Weights, ZeroDelta,
                         testing::Values(DeltaCase{"exactly_zero", 0x1.d1745cp+0f, false},
                                         DeltaCase{"just_below_zero", 0x1.d1745ap+0f, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Bounding, EqualDeltasOnXAndYChooseX) {
    // Four squares at the corners of an 11 by 11 square: cutting between the
    // columns (X) and between the rows (Y) cost the same.
    add_square(0, 0);
    add_square(10, 0);
    add_square(0, 10);
    add_square(10, 10);
    sort_axis_lists(opt.object.root_node);
    refresh_bounds(opt.object.root_node);
    uint32_t node_x = no_ref;
    uint32_t node_y = no_ref;
    const float dx = best_division(opt.object.root_node, 0, node_x);
    const float dy = best_division(opt.object.root_node, 1, node_y);
    EXPECT_EQ(dx, dy);
    EXPECT_LT(dx, 0.0f);
    build_tree();
    const auto parts = children(opt.object.root_node);
    ASSERT_EQ(parts.size(), 2u);
    // The first part is the left column, x 0..1 and y 0..11.
    EXPECT_EQ(opt.object.bound_nodes[parts[0]].box_max.x, 1.0f);
    EXPECT_EQ(opt.object.bound_nodes[parts[0]].box_max.y, 11.0f);
}

TEST_F(Bounding, EqualCostPositionsChooseTheEarlier) {
    // Three squares ten apart: the cuts after the first and after the second
    // square both cost 92.
    add_square(0);
    add_square(10);
    add_square(20);
    sort_axis_lists(opt.object.root_node);
    refresh_bounds(opt.object.root_node);
    uint32_t node = no_ref;
    EXPECT_NEAR(best_division(opt.object.root_node, 0, node), 92.0 / 42 + 3.2 - 6, 1e-5);
    EXPECT_EQ(opt.object.tri_links[node].tri_ref, 2u);
}

TEST_F(Bounding, FlatDivisionsInsertTheNewSiblingDirectlyAfterTheGroup) {
    add_square(0);
    add_square(10);
    add_square(20);
    add_square(30);
    sort_axis_lists(opt.object.root_node);
    refresh_bounds(opt.object.root_node);
    // Cuts by hand: the node at the given position of the group's X list.
    const auto node_at = [](uint32_t group, int position) {
        uint32_t link = list_first(opt.object.bound_nodes[group].axis_lists[0]);
        for (int k = 1; k < position; ++k)
            link = opt.object.tri_links[link].next_link;
        return link;
    };
    opt.run.quiet_flag = 0;
    testing::internal::CaptureStdout();
    uint32_t first = no_ref;
    uint32_t rest = no_ref;
    divide_node(opt.object.root_node, 0, node_at(opt.object.root_node, 3), first,
                rest); // nested: S1 | S2 S3 S4
    uint32_t keeper = no_ref;
    uint32_t s4 = no_ref;
    divide_node(rest, 0, node_at(rest, 5), keeper, s4); // flat: S2 S3 | S4
    EXPECT_EQ(keeper, rest);
    uint32_t s3 = no_ref;
    divide_node(rest, 0, node_at(rest, 3), keeper, s3); // flat again: S2 | S3
    std::fflush(stdout);
    opt.run.quiet_flag = 1;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Adding bounds (3)\rAdding bounds (4)\rAdding bounds (5)\r");

    EXPECT_EQ(children(opt.object.root_node), (std::vector<uint32_t>{first, rest, s3, s4}));
    EXPECT_EQ(opt.object.bound_nodes[rest].flat_divisions, 2);
    EXPECT_EQ(opt.object.bound_nodes[s4].flat_divisions, 2);
    EXPECT_EQ(opt.object.bound_nodes[s3].flat_divisions, 3);
    EXPECT_EQ(opt.object.bound_nodes[opt.object.root_node].child_count, 4);
    EXPECT_EQ(opt.object.bound_nodes[opt.object.root_node].tri_count, 8u);
    EXPECT_EQ(leaf_triangles(rest), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(leaf_triangles(s3), (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(leaf_triangles(s4), (std::vector<uint32_t>{6, 7}));
    EXPECT_EQ(opt.object.bound_nodes[s3].box_min.x, 20.0f);
    // A group with two flat divisions divides only nested from now on.
    uint32_t a = no_ref;
    uint32_t b = no_ref;
    divide_node(rest, 0, node_at(rest, 2), a, b);
    EXPECT_EQ(opt.object.bound_nodes[rest].first_child, a);
    EXPECT_EQ(opt.object.bound_nodes[a].parent, rest);
    EXPECT_EQ(opt.object.box_counter, 7u);
}

// Meshes big enough to divide many times: a row, a grid of squares with
// gaps, and a ring of tilted squares.
struct TreeMesh {
    const char *name;
    void (*build)();
};

void row_of_squares() {
    const float xs[] = {0, 3, 4, 11, 12, 13, 30, 31, 32, 34, 50, 51, 70, 90, 91, 92};
    for (const float x : xs)
        add_square(x);
}

void grid_of_squares() {
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i)
            add_square(static_cast<float>(i * 3 + (j % 2)), static_cast<float>(j * 2));
}

void ring_of_tiles() {
    for (int k = 0; k < 48; ++k) {
        const float a0 = static_cast<float>(k) * 0.1309f;
        const float a1 = static_cast<float>(k + 1) * 0.1309f;
        const Vec3 p0 = {10 * std::cos(a0), 10 * std::sin(a0), 0};
        const Vec3 p1 = {10 * std::cos(a1), 10 * std::sin(a1), 0};
        const Vec3 q0 = {p0.x, p0.y, 2};
        const Vec3 q1 = {p1.x, p1.y, 2};
        add_triangle(p0, p1, q0);
        add_triangle(p1, q1, q0);
    }
}

void PrintTo(const TreeMesh &m, std::ostream *os) {
    *os << m.name;
}

class TreeShape : public Bounding, public testing::WithParamInterface<TreeMesh> {
  protected:
    // Walks the tree, checking each group; returns the number of groups.
    uint32_t check_group(uint32_t group, std::vector<int> &seen, uint32_t &leaves) {
        const BoundNode &g = opt.object.bound_nodes[group];
        const bool leaf = g.axis_lists[0] != no_ref;
        EXPECT_LE(g.child_count, 6);
        if (!leaf) {
            EXPECT_EQ(g.axis_lists[1], no_ref);
            EXPECT_EQ(g.axis_lists[2], no_ref);
            EXPECT_GE(g.child_count, 2);
            uint32_t count = 1;
            uint32_t tris = 0;
            for (const uint32_t c : children(group)) {
                EXPECT_EQ(opt.object.bound_nodes[c].parent, group);
                tris += opt.object.bound_nodes[c].tri_count;
                count += check_group(c, seen, leaves);
            }
            EXPECT_EQ(tris, g.tri_count);
            return count;
        }
        ++leaves;
        EXPECT_EQ(g.first_child, no_ref);
        for (int axis = 0; axis < 3; ++axis) {
            const auto refs = list_refs(g.axis_lists[axis]);
            EXPECT_EQ(refs.size(), g.tri_count);
            for (size_t k = 1; k < refs.size(); ++k)
                EXPECT_LE(tri_centre(opt.object.tri_records[refs[k - 1]], axis),
                          tri_centre(opt.object.tri_records[refs[k]], axis));
            for (const uint32_t t : refs)
                ++seen[t * 3 + axis];
        }
        return 1;
    }
};

TEST_P(TreeShape, GroupsAreWellFormedAndEveryRecordIsReleasedOnce) {
    GetParam().build();
    const auto n = static_cast<uint32_t>(opt.object.tri_records.size());
    build_tree();
    EXPECT_GT(opt.object.box_counter, 3u);
    std::vector<int> seen(3 * n, 0);
    uint32_t leaves = 0;
    EXPECT_EQ(check_group(opt.object.root_node, seen, leaves), opt.object.box_counter);
    for (size_t k = 0; k < seen.size(); ++k)
        EXPECT_EQ(seen[k], 1) << "triangle " << k / 3 << " axis " << k % 3;

    release_audit = true;
    free_bound_tree(opt.object.root_node);
    release_audit = false;
    EXPECT_EQ(release_tally.groups, opt.object.box_counter);
    EXPECT_EQ(release_tally.records, n);
    EXPECT_EQ(release_tally.links, 3 * n + 3 * leaves);
    EXPECT_EQ(release_tally.repeats, 0u);
    EXPECT_TRUE(opt.object.tri_records.empty());
    EXPECT_TRUE(opt.object.tri_links.empty());
    EXPECT_TRUE(opt.object.bound_nodes.empty());
}

INSTANTIATE_TEST_SUITE_P(Meshes, TreeShape,
                         testing::Values(TreeMesh{"row", row_of_squares},
                                         TreeMesh{"grid", grid_of_squares},
                                         TreeMesh{"ring", ring_of_tiles}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Bounding, ReleaseOfASingleLeaf) {
    add_square(0);
    refresh_bounds(opt.object.root_node);
    release_audit = true;
    free_bound_tree(opt.object.root_node);
    release_audit = false;
    EXPECT_EQ(release_tally.groups, 1u);
    EXPECT_EQ(release_tally.records, 2u);
    EXPECT_EQ(release_tally.links, 2u * 3 + 3);
    EXPECT_EQ(release_tally.repeats, 0u);
}

TEST_F(Bounding, ReleaseOfTheRootWithoutAuditEmptiesThePools) {
    add_square(0);
    add_square(1);
    refresh_bounds(opt.object.root_node);
    free_bound_tree(opt.object.root_node);
    EXPECT_EQ(release_tally.groups, 0u);
    EXPECT_TRUE(opt.object.tri_records.empty());
    EXPECT_TRUE(opt.object.tri_links.empty());
    EXPECT_TRUE(opt.object.bound_nodes.empty());
}

TEST_F(Bounding, WallPerpendicularToXKeepsItsStoredOrderOnX) {
    // Every centroid has x = 0: the procedure never exchanges on X.
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 30; ++i) {
            const auto y = static_cast<float>(i);
            const auto z = static_cast<float>(j);
            add_triangle({0, y, z}, {0, y + 1, z}, {0, y, z + 1});
        }
    sort_axis_lists(opt.object.root_node);
    const auto refs = list_refs(opt.object.bound_nodes[opt.object.root_node].axis_lists[0]);
    for (uint32_t k = 0; k < refs.size(); ++k)
        ASSERT_EQ(refs[k], k);
}

TEST_F(Bounding, PartBoxesTakeTheZeroSignOfTheXListFold) {
    // A (y from -0) comes before B (y from +0) in the X list, after it in
    // the Y list. Folded in X-list order the minimum y is +0: min_float keeps
    // its first argument only when that is smaller.
    add_triangle({0, -0.0f, 0}, {1, 3, 0}, {0, 3, 0});
    add_triangle({1, 0, 0}, {2, 0, 0}, {2, 1, 0});
    // Far off on X, so the root divides between the pairs.
    add_triangle({100, 0.5f, 0}, {101, 0.5f, 0}, {100, 1.5f, 0});
    add_triangle({101, 0.5f, 0}, {101, 1.5f, 0}, {100, 1.5f, 0});
    build_tree();
    const auto parts = children(opt.object.root_node);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(leaf_triangles(parts[0]), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(opt.object.bound_nodes[parts[0]].box_min.y, 0.0f);
    EXPECT_FALSE(std::signbit(opt.object.bound_nodes[parts[0]].box_min.y));
}

// The division rule written out on the public steps; called outside
// subdivide, they work on the lists themselves.
void subdivide_on_lists(uint32_t group) {
    float best = 0.0f;
    int chosen = -1;
    uint32_t cut = no_ref;
    for (int a = 0; a < 3; ++a) {
        uint32_t node = no_ref;
        const float delta = best_division(group, a, node);
        if (node != no_ref && delta < best) {
            best = delta;
            chosen = a;
            cut = node;
        }
    }
    if (chosen < 0) return;
    uint32_t first = no_ref;
    uint32_t second = no_ref;
    divide_node(group, chosen, cut, first, second);
    subdivide_on_lists(first);
    subdivide_on_lists(second);
}

// Everything the writer and the measures read of a tree, bit for bit.
std::vector<uint32_t> snapshot(uint32_t group) {
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    const BoundNode &g = opt.object.bound_nodes[group];
    std::vector<uint32_t> out = {group,
                                 bits(g.box_min.x),
                                 bits(g.box_min.y),
                                 bits(g.box_min.z),
                                 bits(g.box_max.x),
                                 bits(g.box_max.y),
                                 bits(g.box_max.z),
                                 bits(g.area),
                                 g.tri_count,
                                 static_cast<uint32_t>(g.child_count),
                                 static_cast<uint32_t>(g.flat_divisions)};
    if (g.axis_lists[0] != no_ref)
        for (int a = 0; a < 3; ++a) {
            const uint32_t s = g.axis_lists[a];
            // The triangle order of every list (subdivide may rebuild the
            // lists on other nodes).
            for (uint32_t l = list_first(s); l != s; l = opt.object.tri_links[l].next_link)
                out.push_back(opt.object.tri_links[l].tri_ref);
            out.push_back(no_ref);
        }
    for (const uint32_t c : children(group)) {
        const auto sub = snapshot(c);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

// Random small triangles on a coarse lattice, with 0 and -0 both present.
void lattice_triangles() {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> cell(-6, 6);
    std::uniform_int_distribution<int> sign(0, 1);
    const auto coordinate = [&] {
        const int c = cell(rng);
        return c == 0 && sign(rng) ? -0.0f : static_cast<float>(c) * 0.5f;
    };
    for (int k = 0; k < 300; ++k) {
        const Vec3 a = {coordinate(), coordinate(), coordinate()};
        const Vec3 b = {a.x + 0.5f, a.y, coordinate()};
        const Vec3 c = {a.x, a.y + 0.5f, a.z};
        add_triangle(a, b, c);
    }
}

class SameTree : public Bounding, public testing::WithParamInterface<TreeMesh> {};

TEST_P(SameTree, SubdivideBuildsTheTreeTheListStepsBuild) {
    GetParam().build();
    sort_axis_lists(opt.object.root_node);
    refresh_bounds(opt.object.root_node);
    const auto tri_links_sorted = opt.object.tri_links;
    const auto bound_nodes_sorted = opt.object.bound_nodes;
    const auto records_sorted = opt.object.tri_records;

    subdivide_on_lists(opt.object.root_node);
    const auto expected = snapshot(opt.object.root_node);
    const uint32_t expected_boxes = opt.object.box_counter;
    std::vector<int8_t> expected_marks;
    for (const TriRecord &t : opt.object.tri_records)
        expected_marks.push_back(t.side_mark);

    opt.object.tri_links = tri_links_sorted;
    opt.object.bound_nodes = bound_nodes_sorted;
    opt.object.tri_records = records_sorted;
    opt.object.box_counter = 1;
    subdivide(opt.object.root_node);
    EXPECT_EQ(snapshot(opt.object.root_node), expected);
    EXPECT_EQ(opt.object.box_counter, expected_boxes);
    std::vector<int8_t> marks;
    for (const TriRecord &t : opt.object.tri_records)
        marks.push_back(t.side_mark);
    EXPECT_EQ(marks, expected_marks);
}

INSTANTIATE_TEST_SUITE_P(Meshes, SameTree,
                         testing::Values(TreeMesh{"row", row_of_squares},
                                         TreeMesh{"grid", grid_of_squares},
                                         TreeMesh{"ring", ring_of_tiles},
                                         TreeMesh{"lattice", lattice_triangles}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
