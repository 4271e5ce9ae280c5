// Smooth vertex normals: a list of triangles per vertex (newest first), and
// per corner the single-precision sum, in list order, of the neighbouring
// face normals that lie strictly within the smoothing angle of the face.
//
// The lists live in one compact pool: each vertex's entries are contiguous,
// so walking a list reads memory in order. Face normals are computed once
// per triangle while the lists exist, by face_normal itself, so a cached
// normal is the very value a fresh computation gives.
#include "smoothing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <new>
#include <vector>

#include "optimizer.h"
#include "parallel.h"

namespace {

// A cached face normal with its length, as vec_length gives it.
struct FaceNormal {
    Vec3 n;
    float length;
};
std::vector<FaceNormal> face_normals; // by triangle index; empty when not cached
// With more than one thread, the corner normals are computed ahead, a
// window of triangles at a time, in the order the writer asks for them (its
// walk of the tree: children in order, each leaf's X list). A request that
// is not the next one of that walk is computed on its own, so the answer is
// always the value a request computes alone.
struct NormalWindow {
    std::vector<uint32_t> order; // triangles in the writer's order
    size_t next = 0;             // position in `order` of the request expected next
    size_t begin = 0;            // position in `order` of normals[0]
    size_t count = 0;            // triangles in the window
    std::vector<Vec3> normals;   // three per triangle of the window
};
NormalWindow window;

// Triangles of one window: small enough to stay in cache, large enough to
// share out among the threads.
constexpr size_t window_size = 32768;
// Triangles per piece of parallel work on the normals.
constexpr size_t normal_grain = 4096;

// Floats in order as integers: 0 and -0 meet, each step is one float.
int32_t float_order(float f) {
    if (f == 0.0f) return 0;
    const auto bits = std::bit_cast<int32_t>(f);
    return bits >= 0 ? bits : -(bits & 0x7FFFFFFF);
}

float order_float(int32_t k) {
    return k >= 0 ? std::bit_cast<float>(k)
                  : std::bit_cast<float>(static_cast<uint32_t>(-k) | 0x80000000u);
}

// Cosines this many floats either side of the threshold take the arccosine.
constexpr int32_t exact_margin = 16;

template <typename T> void release_pool(std::vector<T> &pool) {
    std::vector<T>().swap(pool);
}

const Vec3 &vertex_of(const TriRecord &t, int k) {
    return vertex_array[t.vtx[k]];
}

// Unit length of `v`, or the zero vector when its length is not above 0.
Vec3 unit_or_zero(Vec3 v) {
    const float len = vec_length(v);
    if (!(len > 0.0f)) return {0.0f, 0.0f, 0.0f};
    vec_scale(v, 1.0f / len); // the reciprocal is rounded to float first
    return v;
}

// Filled on the first request after the lists are built, so the cache is
// not held while the tree is built. A face normal depends on the record
// alone, so every record gets its own.
bool cache_pending = false;

void cache_face_normals() {
    cache_pending = false;
    try {
        face_normals.resize(tri_records.size());
    } catch (const std::bad_alloc &) {
        face_normals.clear(); // without the cache the normals are computed on request
        return;
    }
    parallel_for(tri_records.size(), normal_grain, [](size_t begin, size_t end) {
        for (size_t tri = begin; tri < end; ++tri) {
            const Vec3 n = face_normal(tri_records[tri]);
            face_normals[tri] = {n, vec_length(n)};
        }
    });
}

void compute_vertex_normals(const TriRecord &t, Vec3 normals[3]);
const AngleTest &angle_test();

void walk_writer_order(uint32_t node) {
    const BoundNode &g = bound_nodes[node];
    if (g.first_child != no_ref) {
        for (uint32_t child = g.first_child; child != no_ref; child = bound_nodes[child].next_link)
            walk_writer_order(child);
        return;
    }
    const uint32_t sentinel = g.axis_lists[0];
    for (uint32_t link = list_first(sentinel); link != sentinel; link = tri_links[link].next_link)
        window.order.push_back(tri_links[link].tri_ref);
}

void open_window() {
    window = NormalWindow();
    if (thread_count() == 1 || tri_records.size() < 2 * window_size) return;
    try {
        window.order.reserve(tri_records.size());
        walk_writer_order(root_node);
        window.normals.resize(3 * window_size);
    } catch (const std::bad_alloc &) {
        window = NormalWindow(); // computed on request instead
    }
    angle_test(); // brought up to date here, so the workers only read it
}

// The next window of the walk, from window.next on, computed at once.
void fill_window() {
    window.begin = window.next;
    window.count = std::min(window_size, window.order.size() - window.begin);
    parallel_for(window.count, 1024, [](size_t first, size_t last) {
        for (size_t k = first; k < last; ++k)
            compute_vertex_normals(tri_records[window.order[window.begin + k]],
                                   &window.normals[3 * k]);
    });
}

// Serves the request from the window when it is the one expected next.
bool from_window(uint32_t tri, Vec3 normals[3]) {
    if (window.next >= window.order.size() || window.order[window.next] != tri) return false;
    if (window.next >= window.begin + window.count) fill_window();
    const size_t k = window.next - window.begin;
    for (size_t c = 0; c < 3; ++c)
        normals[c] = window.normals[3 * k + c];
    ++window.next;
    return true;
}

// The index of `t` in tri_records, or no_ref when it is not a record of it.
uint32_t record_index(const TriRecord &t) {
    const std::less<const TriRecord *> before;
    if (tri_records.empty() || before(&t, tri_records.data()) ||
        !before(&t, tri_records.data() + tri_records.size()))
        return no_ref;
    return static_cast<uint32_t>(&t - tri_records.data());
}

FaceNormal neighbour_normal(uint32_t tri) {
    if (tri < face_normals.size()) return face_normals[tri];
    const Vec3 n = face_normal(tri_records[tri]);
    return {n, vec_length(n)};
}

// The test for the current smoothing angle, made again when the angle changes.
const AngleTest &angle_test() {
    static AngleTest test(smooth_angle);
    if (std::bit_cast<uint32_t>(test.angle()) != std::bit_cast<uint32_t>(smooth_angle))
        test = AngleTest(smooth_angle);
    return test;
}

// The triangle's own cached normal when `t` is a record of the table.
FaceNormal own_normal(const TriRecord &t) {
    const uint32_t tri = record_index(t);
    if (!face_normals.empty() && tri != no_ref) return neighbour_normal(tri);
    const Vec3 n = face_normal(t);
    return {n, vec_length(n)};
}

} // namespace

AngleTest::AngleTest(float angle)
    : angle_(angle), zero_below_(0.0f < angle), straight_below_(180.0f < angle) {
    // The first cosine in (-1, 1) whose angle is below, by bisection; past
    // the end when there is none.
    int32_t lo = float_order(-1.0f) + 1;
    int32_t hi = float_order(1.0f);
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (exact_below(order_float(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    const int32_t bottom = float_order(-1.0f);
    const int32_t top = float_order(1.0f);
    lower_ = order_float(std::max(bottom, lo - exact_margin));
    upper_ = order_float(std::min(top, lo + exact_margin));
}

// vec_angle's last steps, for the cosine it computes.
bool AngleTest::exact_below(float c) const {
    if (!(c > -1.0f)) return straight_below_;
    if (!(c < 1.0f)) return zero_below_;
    return static_cast<float>(std::acos(static_cast<double>(c)) / 3.1415926536 * 180.0) < angle_;
}

Vec3 face_normal(const TriRecord &t) {
    Vec3 e1;
    Vec3 e2;
    vec_sub(e1, vertex_of(t, 1), vertex_of(t, 0));
    vec_sub(e2, vertex_of(t, 2), vertex_of(t, 0));
    Vec3 n;
    vec_cross(n, e2, e1);
    return unit_or_zero(n);
}

namespace {

// Each triangle's three corners go to the heads of their vertices' lists in
// the given order (for_each calls its argument with each triangle), so
// every list holds its triangles newest first. The pool is laid out by
// counting: vertex v's list occupies one block, filled from its end as
// triangles arrive.
template <typename ForEach> void build_lists(ForEach for_each) {
    if (vertex_array.empty()) return;
    const uint32_t vertex_count = static_cast<uint32_t>(vertex_array.size());
    try {
        neighbour_lists.assign(vertex_count, 0);
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for smooth triangles.", 1);
    }
    size_t corners = 0;
    for_each([&](uint32_t tri) {
        for (const uint32_t v : tri_records[tri].vtx)
            ++neighbour_lists[v];
        corners += 3;
    });
    try {
        neighbour_links.assign(corners, NeighbourLink{no_ref, no_ref});
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for smooth triangles.\n", 1);
    }
    // Counts to block ends, with each block's entries chained in order.
    uint32_t end = 0;
    for (uint32_t v = 0; v < vertex_count; ++v) {
        const uint32_t start = end;
        end += neighbour_lists[v];
        for (uint32_t s = start; s + 1 < end; ++s)
            neighbour_links[s].next_link = s + 1;
        neighbour_lists[v] = end;
    }
    for_each([&](uint32_t tri) {
        for (const uint32_t v : tri_records[tri].vtx)
            neighbour_links[--neighbour_lists[v]].tri_ref = tri;
    });
    // Every block end has come down to its start, the list head.
    for (uint32_t v = 0; v < vertex_count; ++v) {
        const uint32_t next_start =
            v + 1 < vertex_count ? neighbour_lists[v + 1] : static_cast<uint32_t>(corners);
        if (neighbour_lists[v] == next_start) neighbour_lists[v] = no_ref;
    }
    release_pool(face_normals);
    window = NormalWindow();
    cache_pending = true;
}

} // namespace

void build_neighbour_lists() {
    const uint32_t sentinel = bound_nodes[root_node].axis_lists[0];
    build_lists([sentinel](auto &&visit) {
        for (uint32_t link = list_first(sentinel); link != sentinel;
             link = tri_links[link].next_link)
            visit(tri_links[link].tri_ref);
    });
}

StoredOrder note_stored_order() {
    StoredOrder order;
    const uint32_t sentinel = bound_nodes[root_node].axis_lists[0];
    uint32_t k = 0;
    bool in_records = true;
    for (uint32_t link = list_first(sentinel); link != sentinel && in_records;
         link = tri_links[link].next_link, ++k)
        in_records = tri_links[link].tri_ref == k;
    order.count = k;
    order.in_records = in_records;
    if (in_records) return order;
    try {
        for (uint32_t link = list_first(sentinel); link != sentinel;
             link = tri_links[link].next_link)
            order.tris.push_back(tri_links[link].tri_ref);
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for smooth triangles.", 1);
    }
    order.count = static_cast<uint32_t>(order.tris.size());
    return order;
}

void build_neighbour_lists(const StoredOrder &order) {
    if (order.in_records) {
        build_lists([&order](auto &&visit) {
            for (uint32_t tri = 0; tri < order.count; ++tri)
                visit(tri);
        });
        return;
    }
    build_lists([&order](auto &&visit) {
        for (const uint32_t tri : order.tris)
            visit(tri);
    });
}

void free_neighbour_lists() {
    release_pool(neighbour_links);
    release_pool(neighbour_lists);
    release_pool(face_normals);
    window = NormalWindow();
    cache_pending = false;
}

void vertex_normals(const TriRecord &t, Vec3 normals[3]) {
    if (cache_pending) {
        cache_face_normals();
        open_window();
    }
    if (!window.order.empty()) {
        const uint32_t tri = record_index(t);
        if (tri != no_ref && from_window(tri, normals)) return;
    }
    compute_vertex_normals(t, normals);
}

namespace {

void compute_vertex_normals(const TriRecord &t, Vec3 normals[3]) {
    const AngleTest &test = angle_test();
    const FaceNormal face = own_normal(t);
    for (int k = 0; k < 3; ++k) {
        Vec3 sum = {0.0f, 0.0f, 0.0f};
        const uint32_t v = t.vtx[k];
        const uint32_t head = v < neighbour_lists.size() ? neighbour_lists[v] : no_ref;
        for (uint32_t link = head; link != no_ref; link = neighbour_links[link].next_link) {
            const FaceNormal n = neighbour_normal(neighbour_links[link].tri_ref);
            if (test.below(face.n, face.length, n.n, n.length)) vec_add(sum, sum, n.n);
        }
        normals[k] = unit_or_zero(sum);
    }
}

} // namespace
