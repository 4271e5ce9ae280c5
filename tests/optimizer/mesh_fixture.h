// Small meshes written straight into the optimizer's tables the way the
// store leaves them: vertices merged on exact equality, each triangle at the
// tail of the root's three lists, in the order given.
#pragma once

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "bounding.h"
#include "mesh.h"
#include "optimizer.h"

// A fresh optimizer, silent, with an empty root group as the store opens it.
inline void reset_mesh() {
    opt_reset();
    opt_set_quiet(1);
    opt.object.root_node = new_bound_node();
    opt.object.box_counter = 1;
}

inline uint32_t add_vertex(const Vec3 &p) {
    for (uint32_t v = 0; v < opt.object.vertex_array.size(); ++v)
        if (vec_equal(opt.object.vertex_array[v], p)) return v;
    opt.object.vertex_array.push_back(p);
    return static_cast<uint32_t>(opt.object.vertex_array.size() - 1);
}

inline uint32_t add_triangle(const Vec3 &a, const Vec3 &b, const Vec3 &c) {
    const auto tri = static_cast<uint32_t>(opt.object.tri_records.size());
    opt.object.tri_records.push_back({{add_vertex(a), add_vertex(b), add_vertex(c)}, 0, 0, 0});
    for (int axis = 0; axis < 3; ++axis) {
        const auto link = static_cast<uint32_t>(opt.object.tri_links.size());
        opt.object.tri_links.push_back({tri, link, link});
        list_append(opt.object.bound_nodes[opt.object.root_node].axis_lists[axis], link);
    }
    ++opt.object.bound_nodes[opt.object.root_node].tri_count;
    return tri;
}

// A unit square in the plane z = 0 with its lower left corner at (x, y), as
// two triangles: (x,y) (x+1,y) (x,y+1) and (x+1,y) (x+1,y+1) (x,y+1).
inline void add_square(float x, float y = 0.0f) {
    add_triangle({x, y, 0}, {x + 1, y, 0}, {x, y + 1, 0});
    add_triangle({x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0});
}

// The triangle references of a list, in list order.
inline std::vector<uint32_t> list_refs(uint32_t sentinel) {
    std::vector<uint32_t> refs;
    for (uint32_t link = list_first(sentinel); link != sentinel;
         link = opt.object.tri_links[link].next_link)
        refs.push_back(opt.object.tri_links[link].tri_ref);
    return refs;
}

inline std::vector<uint32_t> children(uint32_t group) {
    std::vector<uint32_t> result;
    for (uint32_t c = opt.object.bound_nodes[group].first_child; c != no_ref;
         c = opt.object.bound_nodes[c].next_link)
        result.push_back(c);
    return result;
}

// Meshes big enough to divide many times: a row, a grid of squares with
// gaps, a ring of tilted squares, and random small triangles on a lattice.
struct TreeMesh {
    const char *name;
    void (*build)();
};

inline void row_of_squares() {
    const float xs[] = {0, 3, 4, 11, 12, 13, 30, 31, 32, 34, 50, 51, 70, 90, 91, 92};
    for (const float x : xs)
        add_square(x);
}

inline void grid_of_squares() {
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i)
            add_square(static_cast<float>(i * 3 + (j % 2)), static_cast<float>(j * 2));
}

inline void ring_of_tiles() {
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

// Random small triangles on a coarse lattice, with 0 and -0 both present.
inline void lattice_triangles() {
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

inline void PrintTo(const TreeMesh &m, std::ostream *os) {
    *os << m.name;
}
