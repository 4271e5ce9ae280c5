// The bounding hierarchy on small literal meshes: the measures, the sort of
// the axis lists, the cost scan and its tie rules, nested and flat
// divisions, the progress line, the shape of whole trees and their release,
// and the memory message of a build.
#include "bounding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "axis_sort.h"
#include "failing_allocation.h"
#include "mesh_fixture.h"
#include "optimizer.h"
#include "parallel.h"
#include "store.h"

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

// The lists are sorted the same way whether their nodes lie as the store
// laid them out or anywhere else in the pool, at any thread count: the same
// references in the same order give the same sorted order.
TEST_F(Bounding, SortGivesTheSameOrderWhereverTheListNodesLie) {
    const auto lists = [] {
        std::vector<std::vector<uint32_t>> refs;
        for (int a = 0; a < 3; ++a)
            refs.push_back(list_refs(opt.object.bound_nodes[opt.object.root_node].axis_lists[a]));
        return refs;
    };
    // The lattice, with the Y list in the opposite order on the same nodes,
    // so that each list starts from an order of its own.
    const auto build = [] {
        reset_mesh();
        lattice_triangles();
        const uint32_t s = opt.object.bound_nodes[opt.object.root_node].axis_lists[1];
        std::vector<uint32_t> nodes;
        for (uint32_t l = list_first(s); l != s; l = opt.object.tri_links[l].next_link)
            nodes.push_back(l);
        for (size_t k = 0; k < nodes.size() / 2; ++k)
            std::swap(opt.object.tri_links[nodes[k]].tri_ref,
                      opt.object.tri_links[nodes[nodes.size() - 1 - k]].tri_ref);
    };
    // The same references in the same list order, held by the nodes in
    // another order: the first and the last as before, those between them in
    // the opposite order of the pool.
    const auto move_nodes = [] {
        for (int a = 0; a < 3; ++a) {
            const uint32_t s = opt.object.bound_nodes[opt.object.root_node].axis_lists[a];
            std::vector<uint32_t> nodes;
            std::vector<uint32_t> refs;
            for (uint32_t l = list_first(s); l != s; l = opt.object.tri_links[l].next_link) {
                nodes.push_back(l);
                refs.push_back(opt.object.tri_links[l].tri_ref);
            }
            opt.object.tri_links[s].prev_link = opt.object.tri_links[s].next_link = s;
            std::reverse(nodes.begin() + 1, nodes.end() - 1);
            for (size_t k = 0; k < nodes.size(); ++k) {
                const uint32_t node = nodes[k];
                opt.object.tri_links[node].tri_ref = refs[k];
                list_append(s, node);
            }
        }
    };
    const unsigned before = thread_count();
    for (const unsigned threads : {1u, 8u}) {
        set_thread_count(threads);
        build();
        const auto unsorted = lists();
        sort_axis_lists(opt.object.root_node);
        const auto as_stored = lists();

        build();
        move_nodes();
        ASSERT_EQ(lists(), unsorted);
        sort_axis_lists(opt.object.root_node);
        EXPECT_EQ(lists(), as_stored) << threads << " threads";

        for (int a = 0; a < 3; ++a) {
            std::vector<uint32_t> expected = unsorted[static_cast<size_t>(a)];
            std::vector<float> keys;
            for (const uint32_t t : expected)
                keys.push_back(tri_centre(opt.object.tri_records[t], a));
            partition_sort(expected, keys);
            EXPECT_EQ(as_stored[static_cast<size_t>(a)], expected) << "axis " << a;
        }
    }
    set_thread_count(before);
}

// A mesh of several pieces of the sort's work, large enough for its nodes'
// pages to be handed back while it is sorted, its lists as the store laid
// them out or with two neighbouring nodes of one list exchanged, early or
// late: each list comes out as the procedure sorts the references in its
// order, and every node keeps its place and its links, whichever way the
// lists were read.
TEST_F(Bounding, SortedListsKeepTheirNodesAndLinksWhereverTheLayoutBreaks) {
    struct Case {
        const char *what;
        int axis;        // the list whose nodes are exchanged; -1 none
        bool late;       // the last two nodes, else the first two
    };
    const Case cases[] = {
        {"as stored", -1, false},
        {"X list out of order at its end", 0, true},
        {"Y list out of order at its start", 1, false},
        {"Z list out of order at its end", 2, true},
    };
    const auto nodes_of = [](uint32_t sentinel) {
        std::vector<uint32_t> nodes;
        for (uint32_t l = list_first(sentinel); l != sentinel; l = opt.object.tri_links[l].next_link)
            nodes.push_back(l);
        return nodes;
    };
    const unsigned before = thread_count();
    for (const unsigned threads : {1u, 8u})
        for (const Case &c : cases) {
            set_thread_count(threads);
            reset_mesh();
            uint32_t seed = 12345;
            const auto next = [&seed] {
                seed = seed * 1664525u + 1013904223u;
                return static_cast<float>(seed >> 8) / 65536.0f;
            };
            // Stored as the store stores them (add_triangle finds vertices
            // one by one).
            for (int t = 0; t < 4 * 16384 + 100; ++t) {
                const Vec3 p{next(), next(), next()};
                ASSERT_EQ(opt_put_triangle(p.x, p.y, p.z, p.x + 1, p.y, p.z, p.x, p.y + 1,
                                           p.z + 0.5f),
                          0);
            }
            const BoundNode &root = opt.object.bound_nodes[opt.object.root_node];
            if (c.axis >= 0) {
                const uint32_t s = root.axis_lists[c.axis];
                std::vector<uint32_t> nodes = nodes_of(s);
                const size_t k = c.late ? nodes.size() - 2 : 0;
                std::swap(nodes[k], nodes[k + 1]);
                opt.object.tri_links[s].prev_link = opt.object.tri_links[s].next_link = s;
                for (const uint32_t node : nodes)
                    list_append(s, node);
            }
            std::vector<uint32_t> nodes[3];
            std::vector<uint32_t> expected[3];
            for (int a = 0; a < 3; ++a) {
                nodes[a] = nodes_of(root.axis_lists[a]);
                expected[a] = list_refs(root.axis_lists[a]);
                std::vector<float> keys;
                for (const uint32_t t : expected[a])
                    keys.push_back(tri_centre(opt.object.tri_records[t], a));
                partition_sort(expected[a], keys);
            }
            std::vector<std::pair<uint32_t, uint32_t>> links;
            for (const TriLink &l : opt.object.tri_links)
                links.emplace_back(l.prev_link, l.next_link);

            sort_axis_lists(opt.object.root_node);
            const std::string what = std::string(c.what) + ", " + std::to_string(threads) + " threads";
            for (int a = 0; a < 3; ++a) {
                EXPECT_EQ(nodes_of(root.axis_lists[a]), nodes[a]) << what << ", axis " << a;
                EXPECT_EQ(list_refs(root.axis_lists[a]), expected[a]) << what << ", axis " << a;
            }
            ASSERT_EQ(opt.object.tri_links.size(), links.size()) << what;
            for (size_t l = 0; l < links.size(); ++l) {
                ASSERT_EQ(opt.object.tri_links[l].prev_link, links[l].first) << what << ", node " << l;
                ASSERT_EQ(opt.object.tri_links[l].next_link, links[l].second) << what << ", node " << l;
            }
        }
    set_thread_count(before);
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

    {
        const TreeBuild build(opt.object.root_node);
        uint32_t cut = no_ref;
        EXPECT_NEAR(build.best_division(opt.object.root_node, 0, cut), 8.0 / 22 + 3.2 - 4, 1e-5);
        EXPECT_EQ(cut, 2u); // the cut starts at the second square
        EXPECT_NEAR(build.best_division(opt.object.root_node, 1, cut), 3.2, 1e-5);
        EXPECT_NEAR(build.best_division(opt.object.root_node, 2, cut), 3.2, 1e-5);
    }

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
        EXPECT_NEAR(TreeBuild(part).best_division(part, 0, cut), 1.6, 1e-5);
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
                         [](const auto &row) { return std::string(row.param.name); });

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
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(Bounding, EqualDeltasOnXAndYChooseX) {
    // Four squares at the corners of an 11 by 11 square: cutting between the
    // columns (X) and between the rows (Y) cost the same.
    add_square(0, 0);
    add_square(10, 0);
    add_square(0, 10);
    add_square(10, 10);
    sort_axis_lists(opt.object.root_node);
    refresh_bounds(opt.object.root_node);
    uint32_t cut_x = no_ref;
    uint32_t cut_y = no_ref;
    {
        const TreeBuild build(opt.object.root_node);
        const float dx = build.best_division(opt.object.root_node, 0, cut_x);
        const float dy = build.best_division(opt.object.root_node, 1, cut_y);
        EXPECT_EQ(dx, dy);
        EXPECT_LT(dx, 0.0f);
    }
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
    uint32_t cut = no_ref;
    const TreeBuild build(opt.object.root_node);
    EXPECT_NEAR(build.best_division(opt.object.root_node, 0, cut), 92.0 / 42 + 3.2 - 6, 1e-5);
    EXPECT_EQ(cut, 2u); // after the first square
}

TEST_F(Bounding, FlatDivisionsInsertTheNewSiblingDirectlyAfterTheGroup) {
    add_square(0);
    add_square(10);
    add_square(20);
    add_square(30);
    sort_axis_lists(opt.object.root_node);
    refresh_bounds(opt.object.root_node);
    // Cuts by hand, at positions of the X order S1 S1 S2 S2 S3 S3 S4 S4.
    opt.run.quiet_flag = 0;
    testing::internal::CaptureStdout();
    uint32_t first = no_ref;
    uint32_t rest = no_ref;
    uint32_t keeper = no_ref;
    uint32_t s3 = no_ref;
    uint32_t s4 = no_ref;
    {
        TreeBuild build(opt.object.root_node);
        build.divide(opt.object.root_node, 0, 2, first, rest); // nested: S1 | S2 S3 S4
        build.divide(rest, 0, 6, keeper, s4);                  // flat: S2 S3 | S4
        EXPECT_EQ(keeper, rest);
        build.divide(rest, 0, 4, keeper, s3); // flat again: S2 | S3
        build.finish();
    }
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
    TreeBuild build(rest);
    build.divide(rest, 0, 1, a, b);
    build.finish();
    EXPECT_EQ(opt.object.bound_nodes[rest].first_child, a);
    EXPECT_EQ(opt.object.bound_nodes[a].parent, rest);
    EXPECT_EQ(opt.object.box_counter, 7u);
    EXPECT_EQ(leaf_triangles(a), (std::vector<uint32_t>{2}));
    EXPECT_EQ(leaf_triangles(b), (std::vector<uint32_t>{3}));
}

class TreeShape : public Bounding, public testing::WithParamInterface<TreeMesh> {
  protected:
    // Walks the tree, checking each group; returns the number of groups.
    uint32_t check_group(uint32_t group, std::vector<int> &seen, uint32_t &leaves) {
        nodes_seen.resize(opt.object.tri_links.size());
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
            const uint32_t sentinel = g.axis_lists[axis];
            ++nodes_seen[sentinel];
            for (uint32_t l = list_first(sentinel); l != sentinel;
                 l = opt.object.tri_links[l].next_link)
                ++nodes_seen[l];
            const auto refs = list_refs(sentinel);
            EXPECT_EQ(refs.size(), g.tri_count);
            for (size_t k = 1; k < refs.size(); ++k)
                EXPECT_LE(tri_centre(opt.object.tri_records[refs[k - 1]], axis),
                          tri_centre(opt.object.tri_records[refs[k]], axis));
            for (const uint32_t t : refs)
                ++seen[t * 3 + static_cast<uint32_t>(axis)];
        }
        return 1;
    }
    // How often each list node (sentinels too) was met in the leaves' lists.
    std::vector<int> nodes_seen;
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

    // Every node is in one list only, so each record and node is released
    // once, and release_store takes the whole tree with the pools.
    uint32_t nodes = 0;
    for (const int count : nodes_seen) {
        EXPECT_LE(count, 1);
        nodes += static_cast<uint32_t>(count);
    }
    EXPECT_EQ(nodes, 3 * n + 3 * leaves);
    release_store();
    EXPECT_TRUE(opt.object.tri_records.empty());
    EXPECT_TRUE(opt.object.tri_links.empty());
    EXPECT_TRUE(opt.object.bound_nodes.empty());
}

INSTANTIATE_TEST_SUITE_P(Meshes, TreeShape,
                         testing::Values(TreeMesh{"row", row_of_squares},
                                         TreeMesh{"grid", grid_of_squares},
                                         TreeMesh{"ring", ring_of_tiles}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(Bounding, ReleaseOfASingleLeafEmptiesThePools) {
    add_square(0);
    add_square(1);
    refresh_bounds(opt.object.root_node);
    release_store();
    EXPECT_TRUE(opt.object.tri_records.empty());
    EXPECT_TRUE(opt.object.tri_links.empty());
    EXPECT_TRUE(opt.object.bound_nodes.empty());
    EXPECT_EQ(opt.object.root_node, no_ref);
}

TEST_F(Bounding, BuildWithoutRoomForItsArraysEndsWithTheTreeMessage) {
    for (const float x : {0.0f, 10.0f, 20.0f})
        add_square(x);
    sort_axis_lists(opt.object.root_node);
    refresh_bounds(opt.object.root_node);
    testing::internal::CaptureStdout();
    int code = -1;
    try {
        fail_next_allocation = true;
        subdivide(opt.object.root_node);
    } catch (const OptExit &e) {
        code = e.code;
    }
    fail_next_allocation = false;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nInsufficient memory for tree.\n");
    EXPECT_EQ(code, 1);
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

} // namespace
