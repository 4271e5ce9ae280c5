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
#include <atomic>
#include <bit>
#include <cmath>
#include <functional>
#include <new>
#include <vector>

#include "optimizer.h"
#include "parallel.h"

namespace {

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

// Triangles per piece of parallel work on the face normals.
constexpr size_t normal_grain = 4096;
// Triangles of one window of corner normals computed ahead: small enough to
// stay in cache, large enough to share out among the threads.
constexpr size_t window_size = 32768;

const Vec3 &vertex_of(const TriRecord &t, int k) {
    return opt.object.vertex_array[t.vtx[k]];
}

// The vector routines the normals use, in line: the same float operations
// in the same order as vec_length, vec_dot, vec_add and vec_scale, without a
// call for each of the tens of millions of neighbours a mesh has.
inline float length_of(const Vec3 &v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
inline float dot_of(const Vec3 &a, const Vec3 &b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline void add_to(Vec3 &sum, const Vec3 &v) {
    sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
}

// Unit length of `v`, or the zero vector when its length is not above 0.
inline Vec3 unit_or_zero(Vec3 v) {
    const float len = length_of(v);
    if (!(len > 0.0f)) return {0.0f, 0.0f, 0.0f};
    const float k = 1.0f / len; // the reciprocal is rounded to float first
    return {k * v.x, k * v.y, k * v.z};
}

// face_normal in line: vec_sub's and vec_cross's operations, in their order.
inline Vec3 face_normal_of(const TriRecord &t) {
    const Vec3 &p0 = vertex_of(t, 0);
    const Vec3 &p1 = vertex_of(t, 1);
    const Vec3 &p2 = vertex_of(t, 2);
    const Vec3 e1 = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const Vec3 e2 = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    return unit_or_zero(
        {e2.y * e1.z - e2.z * e1.y, e2.z * e1.x - e2.x * e1.z, e2.x * e1.y - e2.y * e1.x});
}

// AngleTest::below with the dot product in line.
inline bool within_angle(const AngleTest &test, const FaceNormal &a, const FaceNormal &b) {
    const float l = a.length * b.length;
    if (l == 0.0f) return test.below(a.n, a.length, b.n, b.length);
    return test.cosine_below(dot_of(a.n, b.n) / l);
}

// The face normal cache is filled on the first request after the lists are
// built, so it is not held while the tree is built. A face normal depends on
// the record alone, so every record gets its own.
void cache_face_normals() {
    opt.object.face_normals_pending = false;
    try {
        opt.object.face_normals.resize(opt.object.tri_records.size());
    } catch (const std::bad_alloc &) {
        opt.object.face_normals.clear(); // without the cache the normals are computed on request
        return;
    }
    parallel_for(opt.object.tri_records.size(), normal_grain, [](size_t begin, size_t end) {
        for (size_t tri = begin; tri < end; ++tri) {
            const Vec3 n = face_normal_of(opt.object.tri_records[tri]);
            opt.object.face_normals[tri] = {n, length_of(n)};
        }
    });
    // Each vertex's whole sum, once: most corners of a smooth mesh take every
    // face of their list, and a vertex has several corners. Settled lists
    // have theirs already.
    if (opt.object.lists_settled) return;
    try {
        const std::vector<uint32_t> &lists = opt.object.neighbour_lists;
        opt.object.vertex_sums.resize(lists.empty() ? 0 : lists.size() - 1);
    } catch (const std::bad_alloc &) {
        opt.object.vertex_sums.clear(); // without them every corner sums its own list
        return;
    }
    parallel_for(opt.object.vertex_sums.size(), normal_grain, [](size_t begin, size_t end) {
        for (size_t v = begin; v < end; ++v) {
            Vec3 sum = {0.0f, 0.0f, 0.0f};
            for (uint32_t link = opt.object.neighbour_lists[v];
                 link < opt.object.neighbour_lists[v + 1]; ++link)
                add_to(sum, opt.object.face_normals[opt.object.neighbour_links[link].tri_ref].n);
            opt.object.vertex_sums[v].n = unit_or_zero(sum);
        }
    });
}

FaceNormal neighbour_normal(uint32_t tri) {
    if (tri < opt.object.face_normals.size()) return opt.object.face_normals[tri];
    const Vec3 n = face_normal_of(opt.object.tri_records[tri]);
    return {n, length_of(n)};
}

// The test for the current smoothing angle, made again when the angle changes.
const AngleTest &angle_test() {
    AngleTest &test = opt.run.smooth_test;
    if (std::bit_cast<uint32_t>(test.angle()) != std::bit_cast<uint32_t>(opt.run.smooth_angle))
        test = AngleTest(opt.run.smooth_angle);
    return test;
}

// The index of `t` in tri_records, or no_ref when it is not a record of it.
uint32_t record_index(const TriRecord &t) {
    const std::vector<TriRecord> &records = opt.object.tri_records;
    const std::less<const TriRecord *> before;
    if (records.empty() || before(&t, records.data()) ||
        !before(&t, records.data() + records.size()))
        return no_ref;
    return static_cast<uint32_t>(&t - records.data());
}

// The triangle's own cached normal when `t` is a record of the table.
FaceNormal own_normal(const TriRecord &t) {
    const uint32_t tri = record_index(t);
    if (!opt.object.face_normals.empty() && tri != no_ref) return neighbour_normal(tri);
    const Vec3 n = face_normal_of(t);
    return {n, length_of(n)};
}

// The sum, in list order, of the face normals of a vertex's list (entries
// first to last of neighbour_links) that lie within the smoothing angle of
// `face`, as a unit vector.
Vec3 corner_normal(const AngleTest &test, const FaceNormal &face, uint32_t first, uint32_t last) {
    Vec3 sum = {0.0f, 0.0f, 0.0f};
    for (uint32_t link = first; link < last; ++link) {
        const FaceNormal n = neighbour_normal(opt.object.neighbour_links[link].tri_ref);
        if (within_angle(test, face, n)) add_to(sum, n.n);
    }
    return unit_or_zero(sum);
}

// Whether every face of the list lies within the smoothing angle of `face`:
// then the corner's normal is the vertex's whole sum, the same additions in
// the same order.
bool all_within(const AngleTest &test, const FaceNormal &face, uint32_t first, uint32_t last) {
    for (uint32_t link = first; link < last; ++link)
        if (!within_angle(test, face, neighbour_normal(opt.object.neighbour_links[link].tri_ref)))
            return false;
    return true;
}

// The corner normals of one triangle, as a request computes them.
void compute_vertex_normals(const TriRecord &t, Vec3 normals[3]) {
    const AngleTest &test = angle_test();
    const std::vector<uint32_t> &lists = opt.object.neighbour_lists;
    if (opt.object.lists_settled) {
        // A settled vertex's corners all take its whole sum; the face's own
        // normal is needed only at a vertex that kept its list.
        bool face_known = false;
        FaceNormal face;
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = t.vtx[k];
            const bool listed = size_t{v} + 1 < lists.size();
            const uint32_t first = listed ? lists[v] : 0;
            const uint32_t last = listed ? lists[v + 1] : 0;
            if (listed && first == last) {
                normals[k] = opt.object.vertex_sums[v].n;
                continue;
            }
            if (!face_known) {
                face = own_normal(t);
                face_known = true;
            }
            normals[k] = corner_normal(test, face, first, last);
        }
        return;
    }
    const FaceNormal face = own_normal(t);
    const bool sums = !opt.object.vertex_sums.empty();
    for (int k = 0; k < 3; ++k) {
        const uint32_t v = t.vtx[k];
        const bool listed = size_t{v} + 1 < lists.size();
        const uint32_t first = listed ? lists[v] : 0;
        const uint32_t last = listed ? lists[v + 1] : 0;
        if (sums && all_within(test, face, first, last))
            normals[k] = opt.object.vertex_sums[v].n;
        else
            normals[k] = corner_normal(test, face, first, last);
    }
}

// With more than one thread the corner normals are computed ahead, a window
// of triangles at a time, in the order the writer asks for them (its walk of
// the tree: children in order, each leaf's X list). A request that is not
// the next one of that walk is computed on its own, so every answer is the
// value a request computes alone.
void walk_writer_order(uint32_t node) {
    const BoundNode &g = opt.object.bound_nodes[node];
    if (g.first_child != no_ref) {
        for (uint32_t child = g.first_child; child != no_ref;
             child = opt.object.bound_nodes[child].next_link)
            walk_writer_order(child);
        return;
    }
    const uint32_t sentinel = g.axis_lists[0];
    for (uint32_t link = list_first(sentinel); link != sentinel;
         link = opt.object.tri_links[link].next_link)
        opt.object.normal_window.order.push_back(opt.object.tri_links[link].tri_ref);
}

void open_window() {
    NormalWindow &window = opt.object.normal_window;
    window = NormalWindow();
    if (thread_count() == 1 || opt.object.tri_records.size() < 2 * window_size) return;
    try {
        window.order.reserve(opt.object.tri_records.size());
        walk_writer_order(opt.object.root_node);
        window.normals.resize(3 * window_size);
    } catch (const std::bad_alloc &) {
        window = NormalWindow(); // computed on request instead
    }
    angle_test(); // brought up to date here, so the workers only read it
}

// The next window of the walk, from its next position on, computed at once.
void fill_window() {
    NormalWindow &window = opt.object.normal_window;
    window.begin = window.next;
    window.count = std::min(window_size, window.order.size() - window.begin);
    parallel_for(window.count, 1024, [&](size_t first, size_t last) {
        for (size_t k = first; k < last; ++k)
            compute_vertex_normals(opt.object.tri_records[window.order[window.begin + k]],
                                   &window.normals[3 * k]);
    });
}

// Serves the request from the window when it is the one expected next.
bool from_window(uint32_t tri, Vec3 normals[3]) {
    NormalWindow &window = opt.object.normal_window;
    if (window.next >= window.order.size() || window.order[window.next] != tri) return false;
    if (window.next >= window.begin + window.count) fill_window();
    const size_t k = window.next - window.begin;
    for (size_t c = 0; c < 3; ++c)
        normals[c] = window.normals[3 * k + c];
    ++window.next;
    return true;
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
    return face_normal_of(t);
}

namespace {

// Triangles (and vertices) per piece of parallel work on the lists.
constexpr size_t list_grain = 16384;
// The lists built settled are built a band of vertices at a time, each band
// of about this share of the entries: only one band's entries are held
// whole.
constexpr size_t settle_bands = 4;
// Settled lists keep the face normal cache when more list entries than one
// per this many triangles are left: a corner of a vertex with a list
// computes the normals of its whole list, some six faces.
constexpr size_t settled_cache_share = 6;

// The pool of list entries, made unset: every entry is written once.
void allocate_links(size_t corners) {
    try {
        opt.object.neighbour_links.resize(corners);
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for smooth triangles.\n", 1);
    }
}

// Each triangle's three corners go to the heads of their vertices' lists in
// the given order (for_each calls its argument with each triangle), so
// every list holds its triangles newest first. The pool is laid out by
// counting: vertex v's list occupies one block, filled from its end as
// triangles arrive.
template <typename ForEach> void build_lists_in_order(ForEach for_each) {
    const uint32_t vertex_count = static_cast<uint32_t>(opt.object.vertex_array.size());
    size_t corners = 0;
    for_each([&](uint32_t tri) {
        for (const uint32_t v : opt.object.tri_records[tri].vtx)
            ++opt.object.neighbour_lists[v];
        corners += 3;
    });
    allocate_links(corners);
    uint32_t end = 0;
    for (uint32_t v = 0; v < vertex_count; ++v) {
        end += opt.object.neighbour_lists[v];
        opt.object.neighbour_lists[v] = end;
    }
    opt.object.neighbour_lists[vertex_count] = end;
    for_each([&](uint32_t tri) {
        for (const uint32_t v : opt.object.tri_records[tri].vtx)
            opt.object.neighbour_links[--opt.object.neighbour_lists[v]].tri_ref = tri;
    });
}

// The same lists for triangles stored in record order, on several threads:
// counts and places are taken atomically, so a block's entries arrive in any
// order; sorting each block by record, newest first, then gives exactly the
// lists of the ordered build.
void build_lists_of_records(uint32_t count, size_t corners) {
    auto &heads = opt.object.neighbour_lists;
    parallel_for(count, list_grain, [&](size_t begin, size_t end) {
        for (size_t tri = begin; tri < end; ++tri)
            for (const uint32_t v : opt.object.tri_records[tri].vtx)
                std::atomic_ref<uint32_t>(heads[v]).fetch_add(1, std::memory_order_relaxed);
    });
    allocate_links(corners);
    uint32_t end = 0;
    for (uint32_t &head : heads) {
        end += head;
        head = end;
    }
    // The last start (the total) has no vertex, so the fill leaves it.
    parallel_for(count, list_grain, [&](size_t begin, size_t end_tri) {
        for (size_t tri = begin; tri < end_tri; ++tri)
            for (const uint32_t v : opt.object.tri_records[tri].vtx) {
                const uint32_t slot =
                    std::atomic_ref<uint32_t>(heads[v]).fetch_sub(1, std::memory_order_relaxed) - 1;
                opt.object.neighbour_links[slot].tri_ref = static_cast<uint32_t>(tri);
            }
    });
    parallel_for(heads.size() - 1, list_grain, [&](size_t begin, size_t end_v) {
        for (size_t v = begin; v < end_v; ++v) {
            const uint32_t start = heads[v];
            const uint32_t stop = heads[v + 1];
            NeighbourLink *block = opt.object.neighbour_links.data() + start;
            std::sort(block, block + (stop - start),
                      [](const NeighbourLink &a, const NeighbourLink &b) {
                          return a.tri_ref > b.tri_ref;
                      });
        }
    });
}

template <typename ForEach> void build_lists(ForEach for_each, bool in_records, uint32_t count) {
    opt.object.lists_settled = false;
    if (opt.object.vertex_array.empty()) return;
    const uint32_t vertex_count = static_cast<uint32_t>(opt.object.vertex_array.size());
    try {
        opt.object.neighbour_lists.assign(size_t{vertex_count} + 1, 0);
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for smooth triangles.", 1);
    }
    // Each build counts the entries per vertex, turns the counts into block
    // ends and brings every end down to its block's start as it fills.
    if (in_records && thread_count() > 1 && count >= 2 * list_grain)
        build_lists_of_records(count, size_t{3} * count);
    else
        build_lists_in_order(for_each);
    release_vector(opt.object.face_normals);
    release_vector(opt.object.vertex_sums);
    opt.object.normal_window = NormalWindow();
    opt.object.face_normals_pending = true;
}

// Whether every two faces of vertex v's list (each with itself too) lie
// within the angle, and the unit sum of the whole list, in list order; the
// face normals are computed into `faces`. The angle test gives the same
// answer both ways round (its dot product and its length product are), so
// each pair is tested once.
bool settle_block(const AngleTest &test, const NeighbourLink *first, const NeighbourLink *last,
                  VertexSum &whole, std::vector<FaceNormal> &faces) {
    faces.clear();
    Vec3 sum = {0.0f, 0.0f, 0.0f};
    for (const NeighbourLink *link = first; link < last; ++link) {
        const Vec3 n = face_normal_of(opt.object.tri_records[link->tri_ref]);
        faces.emplace_back(n, length_of(n));
        add_to(sum, n);
    }
    whole.n = unit_or_zero(sum);
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i; j < faces.size(); ++j)
            if (!within_angle(test, faces[i], faces[j])) return false;
    return true;
}

bool settle_vertex(const AngleTest &test, uint32_t v, std::vector<FaceNormal> &faces) {
    const NeighbourLink *links = opt.object.neighbour_links.data();
    return settle_block(test, links + opt.object.neighbour_lists[v],
                        links + opt.object.neighbour_lists[v + 1], opt.object.vertex_sums[v], faces);
}

// Gives the pages of the pool's storage past its entries back to the system
// (the storage stays the pool's): a copy would need room for both, and a
// freed block in the heap of a single thread stays in memory.
void release_unused_pages(std::vector<NeighbourLink> &pool) {
    release_pages(pool.data() + pool.size(), pool.data() + pool.capacity());
}

} // namespace

void settle_vertex_normals() {
    std::vector<uint32_t> &lists = opt.object.neighbour_lists;
    std::vector<NeighbourLink> &links = opt.object.neighbour_links;
    if (lists.empty() || opt.object.lists_settled) return;
    const size_t vertex_count = lists.size() - 1;
    std::vector<uint8_t> settled;
    try {
        release_vector(opt.object.face_normals);
        opt.object.vertex_sums.resize(vertex_count);
        settled.resize(vertex_count);
    } catch (const std::bad_alloc &) {
        release_vector(opt.object.vertex_sums); // the lists stay whole, as built
        return;
    }
    const AngleTest &test = angle_test();
    parallel_for(vertex_count, list_grain, [&](size_t begin, size_t end) {
        std::vector<FaceNormal> faces;
        for (size_t v = begin; v < end; ++v)
            settled[v] = settle_vertex(test, static_cast<uint32_t>(v), faces) ? 1 : 0;
    });
    // The blocks left move down in place, each to where the ones before it
    // end; a settled vertex's block becomes empty.
    uint32_t kept = 0;
    uint32_t old_first = lists[0];
    for (size_t v = 0; v < vertex_count; ++v) {
        const uint32_t old_last = lists[v + 1];
        lists[v] = kept;
        if (settled[v] == 0)
            for (uint32_t link = old_first; link < old_last; ++link)
                links[kept++] = links[link];
        old_first = old_last;
    }
    lists[vertex_count] = kept;
    if (kept == 0) {
        release_vector(links);
    } else {
        links.resize(kept);
        release_unused_pages(links);
    }
    opt.object.lists_settled = true;
    opt.object.normal_window = NormalWindow();
    // The face normals of the lists left are computed on request, each time
    // it is asked for; a cache of every face's pays once the entries left
    // are more than a few per face.
    opt.object.face_normals_pending = kept > opt.object.tri_records.size() / settled_cache_share;
}

void build_neighbour_lists() {
    const uint32_t sentinel = opt.object.bound_nodes[opt.object.root_node].axis_lists[0];
    build_lists(
        [sentinel](auto &&visit) {
            for (uint32_t link = list_first(sentinel); link != sentinel;
                 link = opt.object.tri_links[link].next_link)
                visit(opt.object.tri_links[link].tri_ref);
        },
        false, 0);
}

StoredOrder note_stored_order() {
    StoredOrder order;
    const uint32_t sentinel = opt.object.bound_nodes[opt.object.root_node].axis_lists[0];
    uint32_t k = 0;
    bool in_records = true;
    for (uint32_t link = list_first(sentinel); link != sentinel && in_records;
         link = opt.object.tri_links[link].next_link, ++k)
        in_records = opt.object.tri_links[link].tri_ref == k;
    order.count = k;
    order.in_records = in_records;
    if (in_records) return order;
    try {
        for (uint32_t link = list_first(sentinel); link != sentinel;
             link = opt.object.tri_links[link].next_link)
            order.tris.push_back(opt.object.tri_links[link].tri_ref);
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for smooth triangles.", 1);
    }
    order.count = static_cast<uint32_t>(order.tris.size());
    return order;
}

void build_neighbour_lists(const StoredOrder &order) {
    if (order.in_records) {
        build_lists(
            [&order](auto &&visit) {
                for (uint32_t tri = 0; tri < order.count; ++tri)
                    visit(tri);
            },
            true, order.count);
        return;
    }
    build_lists(
        [&order](auto &&visit) {
            for (const uint32_t tri : order.tris)
                visit(tri);
        },
        false, order.count);
}

void free_neighbour_lists() {
    release_vector(opt.object.neighbour_links);
    release_vector(opt.object.neighbour_lists);
    release_vector(opt.object.face_normals);
    release_vector(opt.object.vertex_sums);
    opt.object.normal_window = NormalWindow();
    opt.object.face_normals_pending = false;
    opt.object.lists_settled = false;
}

void prepare_concurrent_normals() {
    if (opt.object.face_normals_pending) cache_face_normals();
    opt.object.normal_window = NormalWindow(); // a window serves one walk in order only
    angle_test();
}

void vertex_normals(const TriRecord &t, Vec3 normals[3]) {
    if (opt.object.face_normals_pending) {
        cache_face_normals();
        open_window();
    }
    if (!opt.object.normal_window.order.empty()) {
        const uint32_t tri = record_index(t);
        if (tri != no_ref && from_window(tri, normals)) return;
    }
    compute_vertex_normals(t, normals);
}

void build_settled_lists(const StoredOrder &order, size_t band_entries) {
    ObjectState &object = opt.object;
    std::vector<uint32_t> &lists = object.neighbour_lists;
    object.lists_settled = false;
    release_vector(object.face_normals);
    release_vector(object.vertex_sums);
    release_vector(object.neighbour_links);
    object.normal_window = NormalWindow();
    object.face_normals_pending = false;
    if (object.vertex_array.empty()) return;
    const auto vertex_count = static_cast<uint32_t>(object.vertex_array.size());
    try {
        lists.assign(size_t{vertex_count} + 1, 0);
        object.vertex_sums.resize(vertex_count);
    } catch (const std::bad_alloc &) {
        release_vector(object.vertex_sums);
        build_neighbour_lists(order); // whole lists, without the sums
        return;
    }
    const bool in_records = order.in_records;
    const uint32_t count = order.count;
    const auto for_each = [&order](auto &&visit) {
        if (order.in_records) {
            for (uint32_t tri = 0; tri < order.count; ++tri)
                visit(tri);
        } else {
            for (const uint32_t tri : order.tris)
                visit(tri);
        }
    };
    // Triangles stored in record order are placed on several threads, as
    // build_lists_of_records does, and each block sorted newest first.
    const bool shared = in_records && thread_count() > 1 && count >= 2 * list_grain;
    if (shared) {
        parallel_for(count, list_grain, [&](size_t begin, size_t end) {
            for (size_t tri = begin; tri < end; ++tri)
                for (const uint32_t v : opt.object.tri_records[tri].vtx)
                    std::atomic_ref<uint32_t>(lists[v]).fetch_add(1, std::memory_order_relaxed);
        });
    } else {
        for_each([&](uint32_t tri) {
            for (const uint32_t v : opt.object.tri_records[tri].vtx)
                ++lists[v];
        });
    }
    // The block ends, in the numbering of the whole lists.
    uint32_t total = 0;
    for (uint32_t v = 0; v < vertex_count; ++v) {
        total += lists[v];
        lists[v] = total;
    }
    lists[vertex_count] = total;
    const size_t limit = band_entries > 0 ? band_entries
                                          : std::max<size_t>(total / settle_bands, list_grain);
    std::vector<NeighbourLink> band;
    std::vector<NeighbourLink> kept;
    std::vector<uint8_t> settled;
    try {
        kept.reserve(total); // pages are touched only as entries are kept
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for smooth triangles.", 1);
    }
    release_unused_pages(kept);
    const AngleTest &test = angle_test();
    uint32_t base = 0; // the first entry of the band, in the whole numbering
    for (uint32_t first_vertex = 0; first_vertex < vertex_count;) {
        uint32_t end_vertex = first_vertex + 1;
        while (end_vertex < vertex_count && lists[end_vertex] - base <= limit)
            ++end_vertex;
        const uint32_t entries = lists[end_vertex - 1] - base;
        const uint32_t band_end = base + entries;
        try {
            band.resize(entries);
            settled.resize(end_vertex - first_vertex);
        } catch (const std::bad_alloc &) {
            fatal_error("Insufficient memory for smooth triangles.", 1);
        }
        const auto in_band = [first_vertex, end_vertex](uint32_t v) {
            return v >= first_vertex && v < end_vertex;
        };
        // Each block's end comes down to its start as the band fills; a
        // block ends where the next one starts, the last at the band's end.
        const auto block_end = [&, end_vertex, band_end](uint32_t v) {
            return v + 1 < end_vertex ? lists[v + 1] : band_end;
        };
        if (shared) {
            parallel_for(count, list_grain, [&](size_t begin, size_t end) {
                for (size_t tri = begin; tri < end; ++tri)
                    for (const uint32_t v : opt.object.tri_records[tri].vtx)
                        if (in_band(v)) {
                            const uint32_t slot = std::atomic_ref<uint32_t>(lists[v]).fetch_sub(
                                                      1, std::memory_order_relaxed) -
                                                  1;
                            band[slot - base].tri_ref = static_cast<uint32_t>(tri);
                        }
            });
            parallel_for(end_vertex - first_vertex, list_grain, [&](size_t begin, size_t end) {
                for (size_t k = begin; k < end; ++k) {
                    const auto v = static_cast<uint32_t>(first_vertex + k);
                    NeighbourLink *block = band.data() + (lists[v] - base);
                    std::sort(block, band.data() + (block_end(v) - base),
                              [](const NeighbourLink &a, const NeighbourLink &b) {
                                  return a.tri_ref > b.tri_ref;
                              });
                }
            });
        } else {
            for_each([&](uint32_t tri) {
                for (const uint32_t v : opt.object.tri_records[tri].vtx)
                    if (in_band(v)) band[--lists[v] - base].tri_ref = tri;
            });
        }
        parallel_for(end_vertex - first_vertex, list_grain, [&](size_t begin, size_t end) {
            std::vector<FaceNormal> faces;
            for (size_t k = begin; k < end; ++k) {
                const auto v = static_cast<uint32_t>(first_vertex + k);
                settled[k] = settle_block(test, band.data() + (lists[v] - base),
                                          band.data() + (block_end(v) - base),
                                          opt.object.vertex_sums[v], faces)
                                 ? 1
                                 : 0;
            }
        });
        // The blocks left go after those of the bands before; a settled
        // vertex's block becomes empty.
        for (uint32_t v = first_vertex; v < end_vertex; ++v) {
            const uint32_t start = lists[v];
            const uint32_t stop = block_end(v);
            lists[v] = static_cast<uint32_t>(kept.size());
            if (settled[v - first_vertex] == 0)
                kept.insert(kept.end(), band.begin() + (start - base), band.begin() + (stop - base));
        }
        base = band_end;
        first_vertex = end_vertex;
    }
    lists[vertex_count] = static_cast<uint32_t>(kept.size());
    release_vector(band);
    if (kept.empty())
        release_vector(kept);
    else
        release_unused_pages(kept);
    object.neighbour_links.swap(kept);
    object.lists_settled = true;
    object.face_normals_pending =
        object.neighbour_links.size() > object.tri_records.size() / settled_cache_share;
}
