// The fast paths of the optimizer against plain transcriptions of the rules
// they stand for, kept here: the angle test against the arccosine, corner
// normals against a list walk with vec_angle per neighbour, the partition
// sort against the procedure run literally, the tree against the division
// procedure run literally on the lists, and fixed-point text against
// snprintf. Random small meshes with shared
// vertices, duplicates, degenerate and coplanar triangles; every comparison
// is bit for bit or byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "axis_sort.h"
#include "bounding.h"
#include "mesh_fixture.h"
#include "number_format.h"
#include "parallel.h"
#include "smoothing.h"

namespace {

uint32_t bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// ------------------------------------------------------------ angle test
// vec_angle's answer for a cosine, transcribed.
bool plain_cosine_below(float c, float angle) {
    float a = 0.0f;
    if (!(c > -1.0f))
        a = 180.0f;
    else if (!(c < 1.0f))
        a = 0.0f;
    else
        a = static_cast<float>(std::acos(static_cast<double>(c)) / 3.1415926536 * 180.0);
    return a < angle;
}

float next_float(float f, int steps) {
    for (; steps > 0; --steps)
        f = std::nextafter(f, 2.0f);
    for (; steps < 0; ++steps)
        f = std::nextafter(f, -2.0f);
    return f;
}

const float sweep_angles[] = {59.9f,  60.0f, 80.0f, 90.0f, 179.9f, 180.0f, 0.0001f,
                              1e-30f, 0.02f, 30.0f, 45.0f, 120.0f, 179.99f};

TEST(AngleTestSweep, CosinesAroundTheThresholdAnswerAsTheArccosine) {
    for (const float angle : sweep_angles) {
        const AngleTest test(angle);
        // The threshold lies near cos(angle); walk far past it both ways.
        const auto start = static_cast<float>(std::cos(angle * 3.14159265358979323846 / 180.0));
        float c = next_float(start, -20000);
        for (int k = 0; k < 40000; ++k, c = std::nextafter(c, 2.0f))
            ASSERT_EQ(test.cosine_below(c), plain_cosine_below(c, angle))
                << "angle " << angle << " cosine " << c;
    }
}

TEST(AngleTestSweep, EveryKindOfCosineAnswersAsTheArccosine) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<uint32_t> any_bits;
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> cosines = {0.0f,   -0.0f,   1.0f,
                                  -1.0f,  1.5f,    -1.5f,
                                  inf,    -inf,    std::numeric_limits<float>::quiet_NaN(),
                                  1e-45f, -1e-45f, 1e-38f,
                                  1e-9f,  -1e-9f,  6.6e-8f};
    for (const float e : {1.0f, -1.0f, 0.0f})
        for (int k = -300; k <= 300; ++k)
            cosines.push_back(next_float(e, k));
    for (int k = 0; k < 200000; ++k)
        cosines.push_back(unit(rng));
    for (int k = 0; k < 20000; ++k)
        cosines.push_back(std::bit_cast<float>(any_bits(rng)));
    for (const float angle : sweep_angles) {
        const AngleTest test(angle);
        for (const float c : cosines)
            ASSERT_EQ(test.cosine_below(c), plain_cosine_below(c, angle))
                << "angle " << angle << " cosine " << c;
    }
}

TEST(AngleTestSweep, VectorPairsAnswerAsVecAngle) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-2.0f, 2.0f);
    std::uniform_int_distribution<int> kind(0, 9);
    const auto vector = [&] {
        switch (kind(rng)) {
        case 0:
            return Vec3{0.0f, 0.0f, 0.0f};
        case 1:
            return Vec3{0.0f, 0.0f, -1.0f};
        case 2:
            return Vec3{1e-30f, 0.0f, 0.0f}; // its length squared underflows
        default:
            return Vec3{coord(rng), coord(rng), coord(rng)};
        }
    };
    for (const float angle : sweep_angles) {
        const AngleTest test(angle);
        for (int k = 0; k < 20000; ++k) {
            const Vec3 a = vector();
            Vec3 b = vector();
            if (k % 3 == 0) b = {-a.x, -a.y, -a.z};
            if (k % 5 == 0) b = a;
            ASSERT_EQ(bits(vec_angle(a, b)), bits(vec_angle(b, a)));
            ASSERT_EQ(test.below(a, vec_length(a), b, vec_length(b)), vec_angle(a, b) < angle)
                << "angle " << angle << " pair " << k;
        }
    }
}

// ------------------------------------------------------------ random meshes
// Corners on a coarse lattice (shared vertices, coplanar and axis-aligned
// faces, 0 and -0), some anywhere, some triangles repeated or reversed, some
// degenerate.
void random_mesh(std::mt19937 &rng, int count, float scale = 1.0f) {
    std::uniform_int_distribution<int> cell(-3, 3);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_real_distribution<float> anywhere(-3.0f, 3.0f);
    const auto point = [&] {
        if (pick(rng) == 0) return Vec3{anywhere(rng), anywhere(rng), anywhere(rng)};
        const auto c = [&] {
            const int v = cell(rng);
            return v == 0 && pick(rng) < 3 ? -0.0f : static_cast<float>(v) * 0.5f;
        };
        return Vec3{c(), c(), pick(rng) < 6 ? 0.0f : c()};
    };
    std::vector<std::array<Vec3, 3>> made;
    for (int k = 0; k < count; ++k) {
        std::array<Vec3, 3> t = {point(), point(), point()};
        const int p = pick(rng);
        if (p == 0 && !made.empty()) t = made[rng() % made.size()];
        if (p == 1 && !made.empty()) {
            t = made[rng() % made.size()];
            std::swap(t[1], t[2]);
        }
        if (p == 2)
            t[2] = {t[0].x + (t[1].x - t[0].x) * 2, t[0].y + (t[1].y - t[0].y) * 2,
                    t[0].z + (t[1].z - t[0].z) * 2};
        made.push_back(t);
        for (Vec3 &corner : t)
            corner = {corner.x * scale, corner.y * scale, corner.z * scale};
        add_triangle(t[0], t[1], t[2]);
    }
}

// ------------------------------------------------------------ corner normals
Vec3 plain_unit(Vec3 v) {
    const float len = vec_length(v);
    if (!(len > 0.0f)) return {0.0f, 0.0f, 0.0f};
    vec_scale(v, 1.0f / len);
    return v;
}

Vec3 plain_face_normal(const TriRecord &t) {
    Vec3 e1;
    Vec3 e2;
    vec_sub(e1, opt.object.vertex_array[t.vtx[1]], opt.object.vertex_array[t.vtx[0]]);
    vec_sub(e2, opt.object.vertex_array[t.vtx[2]], opt.object.vertex_array[t.vtx[0]]);
    Vec3 n;
    vec_cross(n, e2, e1);
    return plain_unit(n);
}

// Each vertex's triangles newest first in root X-list order, and per corner
// the sum in that order of the faces strictly within the angle.
std::vector<std::array<Vec3, 3>> plain_normals() {
    std::vector<std::vector<uint32_t>> around(opt.object.vertex_array.size());
    const uint32_t s = opt.object.bound_nodes[opt.object.root_node].axis_lists[0];
    for (uint32_t l = list_first(s); l != s; l = opt.object.tri_links[l].next_link)
        for (const uint32_t v : opt.object.tri_records[opt.object.tri_links[l].tri_ref].vtx)
            around[v].insert(around[v].begin(), opt.object.tri_links[l].tri_ref);
    std::vector<std::array<Vec3, 3>> out;
    for (const TriRecord &t : opt.object.tri_records) {
        const Vec3 face = plain_face_normal(t);
        std::array<Vec3, 3> corner;
        for (size_t k = 0; k < 3; ++k) {
            Vec3 sum = {0.0f, 0.0f, 0.0f};
            for (const uint32_t n : around[t.vtx[k]]) {
                const Vec3 m = plain_face_normal(opt.object.tri_records[n]);
                if (vec_angle(face, m) < opt.run.smooth_angle) vec_add(sum, sum, m);
            }
            corner[k] = plain_unit(sum);
        }
        out.push_back(corner);
    }
    return out;
}

TEST(Differential, CornerNormalsAreThePlainListWalk) {
    std::mt19937 rng(2024);
    const float angles[] = {60.0f, 180.0f, 0.0001f, 89.99f, 90.0f, 30.0f, 179.9f};
    for (int round = 0; round < 140; ++round) {
        reset_mesh();
        random_mesh(rng, 5 + round % 60);
        opt.run.smooth_angle = angles[static_cast<size_t>(round) % std::size(angles)];
        const auto expected = plain_normals();
        // The whole lists, and the lists settled as the pipeline leaves them.
        for (const bool settled : {false, true}) {
            build_neighbour_lists();
            if (settled) settle_vertex_normals();
            for (uint32_t t = 0; t < opt.object.tri_records.size(); ++t) {
                Vec3 got[3];
                vertex_normals(opt.object.tri_records[t], got);
                for (size_t k = 0; k < 3; ++k) {
                    ASSERT_EQ(bits(got[k].x), bits(expected[t][k].x))
                        << round << " " << t << " " << settled;
                    ASSERT_EQ(bits(got[k].y), bits(expected[t][k].y))
                        << round << " " << t << " " << settled;
                    ASSERT_EQ(bits(got[k].z), bits(expected[t][k].z))
                        << round << " " << t << " " << settled;
                }
                // A copy of the record, outside the table, gives the same.
                const TriRecord copy = opt.object.tri_records[t];
                Vec3 again[3];
                vertex_normals(copy, again);
                for (int k = 0; k < 3; ++k)
                    ASSERT_TRUE(vec_equal(again[k], got[k]) || std::isnan(got[k].x));
            }
            free_neighbour_lists();
        }
    }
}

// ------------------------------------------------------------ tree
// The division procedure run literally on the lists: the scan and its
// refinement walk the group's list of the axis, and a division distributes
// the list nodes, in order, into the lists of the two new groups. The delta
// and the linking of the parts are the optimizer's own.
float plain_best_division(uint32_t group, int axis, uint32_t &node) {
    const BoundNode &g = opt.object.bound_nodes[group];
    const auto along = [](const Vec3 &v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; };
    const int a1 = (axis + 1) % 3;
    const int a2 = (axis + 2) % 3;
    const float d1 = along(g.box_max, a1) - along(g.box_min, a1);
    const float d2 = along(g.box_max, a2) - along(g.box_min, a2);
    const float lo = along(g.box_min, axis);
    const float hi = along(g.box_max, axis);
    const uint32_t n = g.tri_count;
    std::vector<uint32_t> links;
    const uint32_t sentinel = g.axis_lists[axis];
    for (uint32_t l = list_first(sentinel); l != sentinel; l = opt.object.tri_links[l].next_link)
        links.push_back(l);
    const auto tri = [&](size_t k) -> const TriRecord & {
        return opt.object.tri_records[opt.object.tri_links[links[k]].tri_ref];
    };
    float best = 1e37f;
    uint32_t kb = 0;
    node = no_ref;
    for (uint32_t k = 1; k < links.size(); ++k) {
        const float left = box_area(d1, d2, tri_max(tri(k - 1), axis) - lo);
        const float right = box_area(d1, d2, hi - tri_min(tri(k), axis));
        const float cost = static_cast<float>(k) * left + static_cast<float>(n - k) * right;
        if (cost < best) {
            best = cost;
            node = links[k];
            kb = k;
        }
    }
    if (node != no_ref) {
        float max_left = -1e37f;
        for (uint32_t k = 0; k < kb; ++k)
            max_left = max_float(max_left, tri_max(tri(k), axis));
        float min_right = 1e37f;
        for (uint32_t k = kb; k < links.size(); ++k)
            min_right = min_float(min_right, tri_min(tri(k), axis));
        best = static_cast<float>(kb) * box_area(d1, d2, max_left - lo) +
               static_cast<float>(n - kb) * box_area(d1, d2, hi - min_right);
    }
    return division_delta(group, best);
}

void plain_divide(uint32_t group, int axis, uint32_t node, uint32_t &first, uint32_t &second) {
    std::vector<TriLink> &links = opt.object.tri_links;
    int8_t mark = 0;
    const uint32_t cut_list = opt.object.bound_nodes[group].axis_lists[axis];
    for (uint32_t l = list_first(cut_list); l != cut_list; l = links[l].next_link) {
        if (l == node) mark = 1;
        opt.object.tri_records[links[l].tri_ref].side_mark = mark;
    }
    const uint32_t left = new_bound_node();
    const uint32_t right = new_bound_node();
    for (int i = 0; i < 3; ++i) {
        const uint32_t sentinel = opt.object.bound_nodes[group].axis_lists[i];
        for (uint32_t l = list_first(sentinel); l != sentinel;) {
            const uint32_t next = links[l].next_link;
            const bool to_left = opt.object.tri_records[links[l].tri_ref].side_mark == 0;
            list_unlink(l);
            list_append(opt.object.bound_nodes[to_left ? left : right].axis_lists[i], l);
            l = next;
        }
    }
    attach_parts(group, left, right, first, second);
    refresh_bounds(first);
    refresh_bounds(second);
    if (opt.object.bound_nodes[first].parent != no_ref)
        refresh_bounds(opt.object.bound_nodes[first].parent);
}

void plain_subdivide(uint32_t group) {
    float best = 0.0f;
    int chosen = -1;
    uint32_t cut = no_ref;
    for (int a = 0; a < 3; ++a) {
        uint32_t node = no_ref;
        const float delta = plain_best_division(group, a, node);
        if (node != no_ref && delta < best) {
            best = delta;
            chosen = a;
            cut = node;
        }
    }
    if (chosen < 0) return;
    uint32_t first = no_ref;
    uint32_t second = no_ref;
    plain_divide(group, chosen, cut, first, second);
    plain_subdivide(first);
    plain_subdivide(second);
}

// Everything the writer and the measures read of a tree, bit for bit: each
// group's fields and, for a leaf, the triangle order of its three lists (the
// build may link the lists on other nodes).
std::vector<uint32_t> tree_snapshot(uint32_t group) {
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
        for (const uint32_t sentinel : g.axis_lists) {
            const auto refs = list_refs(sentinel);
            out.insert(out.end(), refs.begin(), refs.end());
            out.push_back(no_ref);
        }
    for (const uint32_t c : children(group)) {
        const auto sub = tree_snapshot(c);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

std::vector<int8_t> division_marks() {
    std::vector<int8_t> marks;
    for (const TriRecord &t : opt.object.tri_records)
        marks.push_back(t.side_mark);
    return marks;
}

// Builds the tree both ways from the same sorted root and compares.
void expect_same_tree(const std::string &what) {
    sort_axis_lists(opt.object.root_node);
    refresh_bounds(opt.object.root_node);
    const ObjectState sorted = opt.object;
    plain_subdivide(opt.object.root_node);
    const auto expected = tree_snapshot(opt.object.root_node);
    const uint32_t expected_boxes = opt.object.box_counter;
    const auto expected_marks = division_marks();

    opt.object = sorted;
    subdivide(opt.object.root_node);
    EXPECT_EQ(tree_snapshot(opt.object.root_node), expected) << what;
    EXPECT_EQ(opt.object.box_counter, expected_boxes) << what;
    EXPECT_EQ(division_marks(), expected_marks) << what;
}

TEST(Differential, TreeIsTheOneTheListStepsBuild) {
    for (const TreeMesh &mesh :
         {TreeMesh{"row", row_of_squares}, TreeMesh{"grid", grid_of_squares},
          TreeMesh{"ring", ring_of_tiles}, TreeMesh{"lattice", lattice_triangles}}) {
        reset_mesh();
        mesh.build();
        expect_same_tree(mesh.name);
    }
    std::mt19937 rng(4711);
    for (int round = 0; round < 60; ++round) {
        reset_mesh();
        random_mesh(rng, 4 + round * 7);
        expect_same_tree("random " + std::to_string(round));
    }
    reset_mesh();
}

// Parts divided at the same time, on every thread count: groups from 16
// triangles on run as tasks, so small meshes take every parallel path.
TEST(Differential, TreeOfPartsDividedAtOnceIsTheListStepsOnEveryThreadCount) {
    for (const unsigned threads : {2u, 8u, 1u}) {
        set_thread_count(threads);
        const std::string on = " on " + std::to_string(threads) + " threads";
        for (const TreeMesh &mesh :
             {TreeMesh{"grid", grid_of_squares}, TreeMesh{"lattice", lattice_triangles}}) {
            reset_mesh();
            set_tree_task_size(16);
            mesh.build();
            expect_same_tree(mesh.name + on);
        }
        std::mt19937 rng(815);
        for (int round = 0; round < 6; ++round) {
            reset_mesh();
            set_tree_task_size(16);
            random_mesh(rng, 500 + round * 700);
            expect_same_tree("random " + std::to_string(round) + on);
        }
        // Coordinates near the largest floats: areas and costs infinite.
        for (const float scale : {1e37f, 1e18f, 1e-18f}) {
            reset_mesh();
            set_tree_task_size(16);
            random_mesh(rng, 900, scale);
            expect_same_tree("scaled by " + std::to_string(scale) + on);
        }
    }
    reset_mesh();
    set_thread_count(usable_cores());
}

// ------------------------------------------------------------ fixed-point text
std::string printed(float v, int decimals) {
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return std::string(buf, static_cast<size_t>(n));
}

std::string formatted(float v, int decimals) {
    char buf[fixed_text_max];
    return std::string(buf, format_fixed(buf, buf + sizeof buf, v, decimals));
}

// Every binade, both signs, with a step that reaches all digit counts of
// the integer part and all carries of the fraction.
TEST(Differential, FixedTextIsSnprintfOverEveryBinade) {
    for (const int decimals : {3, 4, 5, 0, 9}) {
        const uint32_t step = decimals == 3 || decimals == 4 ? 4099 : 65537;
        for (uint64_t b = 0; b < 0x80000000u; b += step) {
            const float v = std::bit_cast<float>(static_cast<uint32_t>(b));
            ASSERT_EQ(formatted(v, decimals), printed(v, decimals)) << b;
            ASSERT_EQ(formatted(-v, decimals), printed(-v, decimals)) << b;
        }
    }
}

// Values whose scaled form ends exactly halfway, and its float neighbours.
TEST(Differential, FixedTextAtHalfwayPointsIsSnprintf) {
    for (int decimals = 0; decimals <= 9; ++decimals) {
        const double unit = std::pow(10.0, -decimals);
        for (int k = 0; k < 5000; ++k) {
            const auto v = static_cast<float>((k + 0.5) * unit);
            for (const float w : {v, std::nextafter(v, 0.0f), std::nextafter(v, 1e30f)})
                ASSERT_EQ(formatted(w, decimals), printed(w, decimals)) << w;
        }
    }
}

} // namespace
