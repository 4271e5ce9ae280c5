// Mesh analysis at the sizes users convert: smoothing and tree building of a
// 1,000,000-triangle sphere, and the centroid sort of a 1,000,000-triangle
// wall (every X centroid equal) and of a terrain stored in descending X.
// Meshes are written straight into the optimizer's tables, as the store
// leaves them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bounding.h"
#include "mesh.h"
#include "smoothing.h"

namespace {

void reset_object() {
    opt.object.vertex_array.clear();
    opt.object.tri_records.clear();
    opt.object.tri_links.clear();
    opt.object.bound_nodes.clear();
    opt.object.neighbour_lists.clear();
    opt.object.neighbour_links.clear();
    opt.run.quiet_flag = 1;
    opt.object.box_weight = 1.6f;
    opt.object.root_node = new_bound_node();
    opt.object.box_counter = 1;
}

void add_triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto tri = static_cast<uint32_t>(opt.object.tri_records.size());
    opt.object.tri_records.push_back({{a, b, c}, 0, 0, 0});
    for (int axis = 0; axis < 3; ++axis) {
        const auto link = static_cast<uint32_t>(opt.object.tri_links.size());
        opt.object.tri_links.push_back({tri, link, link});
        list_append(opt.object.bound_nodes[opt.object.root_node].axis_lists[axis], link);
    }
    ++opt.object.bound_nodes[opt.object.root_node].tri_count;
}

// A latitude-longitude sphere: 500 rings of 1000 vertices and two poles,
// 2 * 1000 * 500 = 1,000,000 triangles, stored ring by ring.
void make_sphere() {
    reset_object();
    constexpr uint32_t columns = 1000;
    constexpr uint32_t rings = 500;
    const double pi = 3.14159265358979323846;
    opt.object.vertex_array.push_back({0, 0, 1});
    for (uint32_t r = 1; r <= rings; ++r) {
        const double theta = pi * r / (rings + 1);
        for (uint32_t c = 0; c < columns; ++c) {
            const double phi = 2 * pi * c / columns;
            opt.object.vertex_array.push_back({static_cast<float>(std::sin(theta) * std::cos(phi)),
                                               static_cast<float>(std::sin(theta) * std::sin(phi)),
                                               static_cast<float>(std::cos(theta))});
        }
    }
    opt.object.vertex_array.push_back({0, 0, -1});
    const auto ring = [](uint32_t r, uint32_t c) { return 1 + (r - 1) * columns + c % columns; };
    const auto south = static_cast<uint32_t>(opt.object.vertex_array.size() - 1);
    for (uint32_t c = 0; c < columns; ++c)
        add_triangle(0, ring(1, c), ring(1, c + 1));
    for (uint32_t r = 1; r < rings; ++r)
        for (uint32_t c = 0; c < columns; ++c) {
            add_triangle(ring(r, c), ring(r + 1, c), ring(r + 1, c + 1));
            add_triangle(ring(r, c), ring(r + 1, c + 1), ring(r, c + 1));
        }
    for (uint32_t c = 0; c < columns; ++c)
        add_triangle(ring(rings, c), south, ring(rings, c + 1));
}

// A grid of 1000 by 500 squares, two triangles each, stored row by row.
// `height` gives the third coordinate of grid point (i, j); `place` maps
// (i, j, height) to the vertex.
template <typename Place> void make_grid(Place place) {
    reset_object();
    constexpr uint32_t nx = 1000;
    constexpr uint32_t ny = 500;
    for (uint32_t j = 0; j <= ny; ++j)
        for (uint32_t i = 0; i <= nx; ++i)
            opt.object.vertex_array.push_back(place(i, j));
    const auto at = [](uint32_t i, uint32_t j) { return j * (nx + 1) + i; };
    for (uint32_t j = 0; j < ny; ++j)
        for (uint32_t i = 0; i < nx; ++i) {
            add_triangle(at(i, j), at(i + 1, j), at(i, j + 1));
            add_triangle(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
}

// A wall in the plane x = 0: every X centroid is 0.
void make_wall() {
    make_grid([](uint32_t i, uint32_t j) {
        return Vec3{0.0f, static_cast<float>(i) * 0.01f, static_cast<float>(j) * 0.01f};
    });
}

// Rolling terrain whose columns are stored from the highest X down.
void make_descending_terrain() {
    make_grid([](uint32_t i, uint32_t j) {
        const float x = 10.0f - static_cast<float>(j) * 0.02f;
        const float y = static_cast<float>(i) * 0.01f;
        return Vec3{x, y, 0.1f * std::sin(x) * std::cos(y)};
    });
}

// Sorting changes the lists; each run starts again from the stored order.
void sort_benchmark(benchmark::State &state, void (*make)()) {
    make();
    const std::vector<TriLink> stored = opt.object.tri_links;
    for (auto _ : state) {
        state.PauseTiming();
        opt.object.tri_links = stored;
        state.ResumeTiming();
        sort_axis_lists(opt.object.root_node);
        benchmark::DoNotOptimize(opt.object.tri_links.data());
    }
    state.counters["triangles"] = static_cast<double>(opt.object.tri_records.size());
}

void BM_SortWallAllEqualOnX(benchmark::State &state) {
    sort_benchmark(state, make_wall);
}
void BM_SortDescendingTerrain(benchmark::State &state) {
    sort_benchmark(state, make_descending_terrain);
}

void BM_SmoothSphere(benchmark::State &state) {
    make_sphere();
    opt.run.smooth_angle = 60.0f;
    uint64_t smooth = 0;
    for (auto _ : state) {
        build_neighbour_lists();
        smooth = 0;
        Vec3 normals[3];
        for (const TriRecord &t : opt.object.tri_records) {
            vertex_normals(t, normals);
            smooth += !(vec_equal(normals[0], normals[1]) && vec_equal(normals[1], normals[2]));
        }
        free_neighbour_lists();
    }
    state.counters["triangles"] = static_cast<double>(opt.object.tri_records.size());
    state.counters["smooth"] = static_cast<double>(smooth);
}

void BM_TreeSphere(benchmark::State &state) {
    make_sphere();
    const std::vector<TriLink> stored = opt.object.tri_links;
    const std::vector<BoundNode> stored_nodes = opt.object.bound_nodes;
    float after = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        opt.object.tri_links = stored;
        opt.object.bound_nodes = stored_nodes;
        opt.object.box_counter = 1;
        state.ResumeTiming();
        sort_axis_lists(opt.object.root_node);
        refresh_bounds(opt.object.root_node);
        subdivide(opt.object.root_node);
        after = tree_cost(opt.object.root_node);
    }
    state.counters["triangles"] = static_cast<double>(opt.object.tri_records.size());
    state.counters["boxes"] = opt.object.box_counter;
    state.counters["index"] = static_cast<double>(opt.object.tri_records.size()) / after;
}

} // namespace

BENCHMARK(BM_SmoothSphere)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TreeSphere)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortWallAllEqualOnX)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortDescendingTerrain)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
