// The mesh store of the object being received: distinct vertices found again
// through an open-addressing table sized from the input, the palette and texture-name
// tables searched from the newest entry back, the degenerate-triangle test,
// and the triangle records linked into the root group's three lists.
#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

#include "bounding.h"
#include "mesh.h"
#include "optimizer.h"
#include "scene_text.h"
#include "store.h"

namespace {

constexpr size_t min_buckets = 1024;

[[noreturn]] void out_of_memory(const char *message) {
    fatal_error(message, 1);
}

// Allocation failures of the standard containers: bad_alloc, or length_error
// for a request beyond what a vector can hold.
template <class F> void allocate_or_stop(const char *message, F &&allocate) {
    try {
        allocate();
    } catch (const std::bad_alloc &) {
        out_of_memory(message);
    } catch (const std::length_error &) {
        out_of_memory(message);
    }
}

uint32_t first_vertex_capacity() {
    return opt.run.vertex_capacity == 0 ? 1000u : opt.run.vertex_capacity;
}

// Equal coordinates must meet in one bucket: -0 compares equal to 0, so it
// hashes as 0. (NaN compares equal to nothing, so its bucket does not matter.)
uint32_t coordinate_bits(float v) {
    if (v == 0.0f) v = 0.0f;
    return std::bit_cast<uint32_t>(v);
}

uint64_t vertex_hash(float x, float y, float z) {
    uint64_t h = coordinate_bits(x);
    h = h * 0x9E3779B97F4A7C15ull ^ coordinate_bits(y);
    h = h * 0xC2B2AE3D27D4EB4Full ^ coordinate_bits(z);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}

} // namespace

void VertexTable::open(size_t wanted, uint32_t first) {
    // A table left open (the state was reset under it) may hold stale
    // slots: it is not reused.
    if (slots_ == nullptr || count_ < wanted || (open_ && used_ != 0)) map(wanted);
    first_ = first;
    used_ = 0;
    open_ = true;
}

void VertexTable::close(const std::vector<Vec3> &vertices) {
    if (slots_ != nullptr) {
        // Newest first: the probe path of a vertex crosses only slots
        // filled before it, which are then still filled.
        bool cleared = used_ <= count_ / 64;
        for (auto i = vertices.size(); cleared && i-- > first_;)
            cleared = clear_slot(vertices[i], static_cast<uint32_t>(i));
        if (!cleared) unmap();
    }
    used_ = 0;
    open_ = false;
}

template <class Add>
uint32_t VertexTable::lookup(float x, float y, float z, uint64_t h, Add &&add,
                             const std::vector<Vec3> &vertices) {
    const auto tag = h >> 32;
    size_t i = h & (count_ - 1);
    for (uint64_t s; (s = slots_[i]) != 0; i = (i + 1) & (count_ - 1)) {
        if ((s >> 32) != tag) continue;
        const auto v = static_cast<uint32_t>(s) - 1;
        const Vec3 &w = vertices[v];
        if (w.x == x && w.y == y && w.z == z) return v;
    }
    const uint32_t index = add();
    slots_[i] = tag << 32 | (uint64_t{index} + 1);
    if (4 * ++used_ > 3 * count_) grow(vertices);
    return index;
}

void VertexTable::map(size_t wanted) {
    unmap();
    const size_t count = std::bit_ceil(std::max<size_t>(wanted, min_buckets));
    const size_t bytes = count * sizeof(uint64_t);
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) out_of_memory("Insufficient memory for hash table.");
    // Huge pages where the system gives them on request: a large table
    // is touched all over, and each small page would be a fault and a
    // translation miss of its own.
    if (bytes >= (size_t{2} << 20)) madvise(p, bytes, MADV_HUGEPAGE);
    slots_ = static_cast<uint64_t *>(p);
    count_ = count;
}

void VertexTable::unmap() {
    if (slots_ != nullptr) munmap(slots_, count_ * sizeof(uint64_t));
    slots_ = nullptr;
    count_ = 0;
}

// Empties the slot of vertex `index`, found by its index so that a
// vertex that equals nothing (NaN) is found too; false when it is not
// in the table.
bool VertexTable::clear_slot(const Vec3 &v, uint32_t index) {
    size_t i = vertex_hash(v.x, v.y, v.z) & (count_ - 1);
    for (size_t probes = 0; slots_[i] != 0 && probes < count_; ++probes) {
        if (static_cast<uint32_t>(slots_[i]) == index + 1) {
            slots_[i] = 0;
            return true;
        }
        i = (i + 1) & (count_ - 1);
    }
    return false;
}

// Twice the slots, the vertices put back in index order.
void VertexTable::grow(const std::vector<Vec3> &vertices) {
    const size_t count = 2 * count_;
    unmap();
    map(count);
    for (auto k = first_; k < vertices.size(); ++k) {
        const Vec3 &v = vertices[k];
        const uint64_t h = vertex_hash(v.x, v.y, v.z);
        size_t i = h & (count_ - 1);
        while (slots_[i] != 0)
            i = (i + 1) & (count_ - 1);
        slots_[i] = (h >> 32) << 32 | (uint64_t{k} + 1);
    }
}

namespace {

// floor without a library call: truncation toward zero is exact below 2^52,
// and one step down mends it for negative non-integers. Larger values,
// infinities and NaN are integers already or go to std::floor.
double floor_of(double v) {
    if (!(std::fabs(v) < 0x1p52)) return std::floor(v);
    const auto t = static_cast<double>(static_cast<int64_t>(v));
    return t > v ? t - 1.0 : t;
}

// Makes room for `count` more entries. The large pools grow fourfold: the
// room beyond what is used is never touched, so it costs address space, not
// memory, and a mesh of a million triangles is copied far less often than by
// doubling.
template <class T> void make_room(std::vector<T> &v, size_t count) {
    if (v.capacity() - v.size() < count) v.reserve(std::max<size_t>(4 * v.capacity(), 64));
}

void select(int8_t kind, uint32_t index) {
    opt.object.selection.made = true;
    opt.object.selection.kind = kind;
    opt.object.selection.index = index;
}

} // namespace

void store_init() {
    opt.object.selection.made = false;
    opt.object.selection.colour_cached = false;
    opt.object.selection.texture_cached = false;
    opt.object.selection.cached_texture.clear();
    opt.object.box_weight = 1.6f;
    opt.object.image_maps.clear();
    opt.object.colour_transmit.clear();
    opt.object.corner_uvs.clear();
    opt.object.corner_shades.clear();

    const uint32_t capacity = first_vertex_capacity();
    allocate_or_stop("Insufficient memory for palette.", [] {
        opt.object.colour_array.clear();
        opt.object.colour_array.reserve(10);
    });
    allocate_or_stop("Insufficient memory for textures.", [] {
        opt.object.texture_names.clear();
        opt.object.texture_names.reserve(10);
    });
    allocate_or_stop("Insufficient memory for vertices.", [capacity] {
        opt.object.vertex_array.clear();
        opt.object.vertex_array.reserve(std::max<size_t>(capacity, opt.run.expected_vertices));
    });
    // The expected vertices are an upper estimate: as many slots keep the
    // probes short. Expected triangles give a closer one: a closed mesh has
    // a vertex for two of them, so a slot for three in four of them keeps
    // the table at most two thirds full (the count is rounded up to a power
    // of two). The estimate, from the first records, errs large by up to a
    // fifth where those have the shortest numbers, which must not double
    // the table; a mesh with more vertices grows it.
    const size_t expected_triangles = opt.run.expected_triangles;
    const size_t table_vertices = expected_triangles != 0
                                      ? expected_triangles - expected_triangles / 4
                                      : opt.run.expected_vertices;
    opt.run.vertex_table.open(std::max<size_t>(2 * size_t{capacity}, table_vertices), 0);
    const size_t vertices = std::max<size_t>(capacity, opt.run.expected_vertices);
    // The input's length sizes its first object's store only: the objects
    // after it start small and grow as they need, so that an input of many
    // small objects does not reserve, and touch, the room of the whole input
    // for each of them (1,000 objects: some 3 GB of pages zeroed).
    opt.run.expected_vertices = 0;
    opt.run.expected_triangles = 0;

    // The triangle pools start at about two triangles per vertex, the usual
    // ratio of a closed mesh, and grow geometrically beyond. For the first
    // object that is the input's expected size, so that a large mesh is not
    // copied while it is read; the room beyond what is used is never touched.
    opt.object.tri_records.clear();
    opt.object.tri_links.clear();
    opt.object.bound_nodes.clear();
    allocate_or_stop("Insufficient memory for new triangles.",
                     [vertices] { opt.object.tri_records.reserve(2 * vertices); });
    allocate_or_stop("Insufficient memory for triangles.",
                     [vertices] { opt.object.tri_links.reserve(6 * vertices + 3); });
    opt.object.root_node = new_bound_node();

    opt.object.recent_active = true;
    opt.object.box_counter = 1;
    opt.object.store_open = true;
}

void release_vertex_hash() {
    opt.object.recent_active = false;
    opt.run.vertex_table.close(opt.object.vertex_array);
}

void release_store() {
    release_vertex_hash();
    release_vector(opt.object.vertex_array);
    release_vector(opt.object.colour_array);
    release_vector(opt.object.texture_names);
    release_vector(opt.object.image_maps);
    release_vector(opt.object.colour_transmit);
    release_vector(opt.object.corner_uvs);
    release_vector(opt.object.corner_shades);
    release_vector(opt.object.tri_records);
    release_vector(opt.object.tri_links);
    release_vector(opt.object.bound_nodes);
    release_vector(opt.object.neighbour_lists);
    release_vector(opt.object.neighbour_links);
    opt.object.root_node = no_ref;
    opt.object.store_open = false;
}

namespace {

void reopen_released_hash() {
    if (!opt.run.vertex_table.is_open()) {
        // The hash was released: new vertices start a fresh table.
        opt.run.vertex_table.open(min_buckets,
                                  static_cast<uint32_t>(opt.object.vertex_array.size()));
        opt.object.recent_active = false;
    }
}

uint32_t &recent_entry(uint64_t h) {
    return opt.object.recent_vertices[(h >> 40) & (ObjectState::recent_size - 1)];
}

// The recent table's vertex for (x, y, z), or no_ref.
uint32_t recent_vertex(float x, float y, float z, uint64_t h) {
    const uint32_t recent = recent_entry(h);
    if (opt.object.recent_active && recent < opt.object.vertex_array.size()) {
        const Vec3 &w = opt.object.vertex_array[recent];
        if (w.x == x && w.y == y && w.z == z) return recent;
    }
    return no_ref;
}

// The vertex (x, y, z) from the vertex table, added when absent.
uint32_t table_vertex(float x, float y, float z, uint64_t h) {
    const uint32_t index = opt.run.vertex_table.lookup(
        x, y, z, h,
        [=] {
            const auto added = static_cast<uint32_t>(opt.object.vertex_array.size());
            allocate_or_stop("Insufficient memory for vertices.\n", [=] {
                make_room(opt.object.vertex_array, 1);
                opt.object.vertex_array.push_back({x, y, z});
            });
            return added;
        },
        opt.object.vertex_array);
    return recent_entry(h) = index;
}

} // namespace

uint32_t vertex_lookup(float x, float y, float z) {
    reopen_released_hash();
    const uint64_t h = vertex_hash(x, y, z);
    const uint32_t recent = recent_vertex(x, y, z, h);
    return recent != no_ref ? recent : table_vertex(x, y, z, h);
}

uint32_t palette_lookup(float red, float green, float blue) {
    if (!opt.object.colour_transmit.empty()) return palette_lookup_transmit(red, green, blue, 0.0f);
    for (size_t i = opt.object.colour_array.size(); i-- > 0;) {
        const Vec3 &c = opt.object.colour_array[i];
        if (c.x == red && c.y == green && c.z == blue) return static_cast<uint32_t>(i);
    }
    allocate_or_stop("Insufficient memory to expand palette table.", [=] {
        opt.object.colour_array.push_back({red, green, blue});
    });
    return static_cast<uint32_t>(opt.object.colour_array.size() - 1);
}

uint32_t palette_lookup_transmit(float red, float green, float blue, float transmit) {
    if (opt.object.colour_transmit.empty() && transmit == 0.0f)
        return palette_lookup(red, green, blue);
    allocate_or_stop("Insufficient memory to expand palette table.", [] {
        opt.object.colour_transmit.resize(opt.object.colour_array.size(), 0.0f);
    });
    for (size_t i = opt.object.colour_array.size(); i-- > 0;) {
        const Vec3 &c = opt.object.colour_array[i];
        if (c.x == red && c.y == green && c.z == blue && opt.object.colour_transmit[i] == transmit)
            return static_cast<uint32_t>(i);
    }
    allocate_or_stop("Insufficient memory to expand palette table.", [=] {
        opt.object.colour_array.push_back({red, green, blue});
        opt.object.colour_transmit.push_back(transmit);
    });
    return static_cast<uint32_t>(opt.object.colour_array.size() - 1);
}

uint32_t image_map_lookup(const ImageMap &map) {
    for (size_t i = opt.object.image_maps.size(); i-- > 0;) {
        const ImageMap &m = opt.object.image_maps[i];
        if (m.type == map.type && m.file == map.file && vec_equal(m.tint, map.tint) &&
            m.transmit == map.transmit)
            return static_cast<uint32_t>(i);
    }
    allocate_or_stop("Insufficient memory to expand palette table.",
                     [&] { opt.object.image_maps.push_back(map); });
    return static_cast<uint32_t>(opt.object.image_maps.size() - 1);
}

uint32_t texture_lookup(const std::string &name) {
    for (size_t i = opt.object.texture_names.size(); i-- > 0;)
        if (opt.object.texture_names[i] == name) return static_cast<uint32_t>(i);
    if (opt.object.texture_names.size() == opt.object.texture_names.capacity())
        allocate_or_stop("Insufficient memory to expand palette table.", [] {
            opt.object.texture_names.reserve(
                std::max<size_t>(10, 2 * opt.object.texture_names.size()));
        });
    std::string copy;
    allocate_or_stop("Insufficient memory for texture name.", [&] { copy = name; });
    opt.object.texture_names.push_back(std::move(copy)); // room was made above: no allocation
    return static_cast<uint32_t>(opt.object.texture_names.size() - 1);
}

bool is_degenerate(const float c[9]) {
    return is_degenerate_at(c, opt.run.decimal_places);
}

int degenerate_test_places() {
    return opt.run.decimal_places;
}

bool is_degenerate_at(const float c[9], int decimal_places) {
    // The rounding to the decimal places is done in double and stored as
    // float; everything after it is single precision.
    double p = 1.0;
    for (int i = 0; i < decimal_places; ++i)
        p *= 10.0;
    float r[9];
    for (int i = 0; i < 9; ++i)
        r[i] = static_cast<float>(floor_of(static_cast<double>(c[i]) * p + 0.5) / p);
    const Vec3 a = {r[0] - r[3], r[1] - r[4], r[2] - r[5]};
    const Vec3 b = {r[0] - r[6], r[1] - r[7], r[2] - r[8]};
    // vec_cross and vec_length, the same operations in the same order,
    // written out here where every triangle of the input passes.
    const Vec3 n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Corners on a grid of 1/p make a cross product that is 0 or at least
    // 1/p^2 long: 1e-8 at the default of 4 places. A fixed 1e-8 would drop
    // every triangle with legs below 1e-4 whatever the places, and more
    // places could never keep a small model whole.
    return static_cast<double>(length) < 1.0 / (p * p);
}

void opt_use_colour(float red, float green, float blue) {
    if (!opt.object.store_open) store_init();
    Selection &sel = opt.object.selection;
    if (sel.made && sel.kind == 0 && sel.colour_cached && sel.cached_colour.x == red &&
        sel.cached_colour.y == green && sel.cached_colour.z == blue)
        return;
    select(0, palette_lookup(red, green, blue));
    sel.cached_colour = {red, green, blue};
    sel.colour_cached = true;
}

void opt_use_texture(const std::string &name) {
    if (!opt.object.store_open) store_init();
    Selection &sel = opt.object.selection;
    allocate_or_stop("Insufficient memory for texture name.", [&] {
        sel.scratch_name.assign(name);
        make_identifier(sel.scratch_name);
    });
    if (sel.made && sel.kind == 1 && sel.texture_cached && sel.scratch_name == sel.cached_texture)
        return;
    select(1, texture_lookup(sel.scratch_name));
    sel.texture_cached = false;
    allocate_or_stop("Insufficient memory for texture name.",
                     [&] { sel.cached_texture.assign(sel.scratch_name); });
    sel.texture_cached = true;
}

void opt_use_colour_transmit(float red, float green, float blue, float transmit) {
    if (transmit == 0.0f) {
        opt_use_colour(red, green, blue);
        return;
    }
    if (!opt.object.store_open) store_init();
    select(0, palette_lookup_transmit(red, green, blue, transmit));
    opt.object.selection.colour_cached = false; // the cache knows no transmit
}

void opt_use_image_map(const std::string &type, const std::string &file, float tint_red,
                       float tint_green, float tint_blue, float transmit) {
    if (!opt.object.store_open) store_init();
    select(2, image_map_lookup({type, file, {tint_red, tint_green, tint_blue}, transmit}));
}

void opt_use_corner_colours(const float rgb[9]) {
    if (!opt.object.store_open) store_init();
    for (size_t k = 0; k < 3; ++k)
        opt.object.selection.pending_shades[k] =
            palette_lookup(rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]);
    opt.object.selection.shades_pending = true;
    select(0, opt.object.selection.pending_shades[0]);
    opt.object.selection.colour_cached = false;
}

void opt_use_corner_uvs(const float uv[6]) {
    std::copy(uv, uv + 6, opt.object.selection.pending_uvs.begin());
    opt.object.selection.uvs_pending = true;
}

namespace {

// Files the pending corner data of triangle `tri` in the side tables, which
// are made (with entries for the triangles before it) by the first triangle
// that has such data.
void store_corner_data(uint32_t tri) {
    if (opt.object.selection.uvs_pending || !opt.object.corner_uvs.empty())
        allocate_or_stop("Insufficient memory for triangles.", [tri] {
            opt.object.corner_uvs.resize(tri, CornerUvs{});
            opt.object.corner_uvs.push_back(
                opt.object.selection.uvs_pending ? opt.object.selection.pending_uvs : CornerUvs{});
        });
    if (opt.object.selection.shades_pending || !opt.object.corner_shades.empty())
        allocate_or_stop("Insufficient memory for triangles.", [tri] {
            const CornerShades none{corner_shade_none, corner_shade_none, corner_shade_none};
            opt.object.corner_shades.resize(tri, none);
            opt.object.corner_shades.push_back(
                opt.object.selection.shades_pending ? opt.object.selection.pending_shades : none);
        });
    opt.object.selection.uvs_pending = false;
    opt.object.selection.shades_pending = false;
}

} // namespace

int opt_put_triangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                     float z3) {
    const float c[9] = {x1, y1, z1, x2, y2, z2, x3, y3, z3};
    return store_put_triangle(c, -1);
}

int store_put_triangle(const float c[9], int degenerate) {
    if (degenerate < 0 ? is_degenerate(c) : degenerate != 0) {
        opt.object.selection.uvs_pending = false;
        opt.object.selection.shades_pending = false;
        return -1;
    }
    if (!opt.object.store_open) store_init();

    const auto tri = static_cast<uint32_t>(opt.object.tri_records.size());
    allocate_or_stop("Insufficient memory for new triangles.", [] {
        make_room(opt.object.tri_records, 1);
        opt.object.tri_records.push_back(TriRecord{});
    });
    // The three vertex lookups, in corner order. The corners that the recent
    // table does not answer probe the vertex table; their slots are fetched
    // from memory together first rather than one after the other.
    reopen_released_hash();
    uint32_t vtx[3];
    uint64_t h[3];
    for (int k = 0; k < 3; ++k) {
        h[k] = vertex_hash(c[3 * k], c[3 * k + 1], c[3 * k + 2]);
        vtx[k] = recent_vertex(c[3 * k], c[3 * k + 1], c[3 * k + 2], h[k]);
        if (vtx[k] == no_ref) opt.run.vertex_table.prefetch(h[k]);
    }
    for (int k = 0; k < 3; ++k)
        if (vtx[k] == no_ref) vtx[k] = table_vertex(c[3 * k], c[3 * k + 1], c[3 * k + 2], h[k]);
    if (!opt.object.selection.made) {
        // Nothing selected since the store opened: white, a palette entry
        // like any other, so the writer declares it.
        select(0, palette_lookup(1.0f, 1.0f, 1.0f));
        opt.object.selection.cached_colour = {1.0f, 1.0f, 1.0f};
        opt.object.selection.colour_cached = true;
    }
    TriRecord &record = opt.object.tri_records[tri];
    record.vtx[0] = vtx[0];
    record.vtx[1] = vtx[1];
    record.vtx[2] = vtx[2];
    record.shade = opt.object.selection.index;
    record.shade_kind = opt.object.selection.kind;
    record.side_mark = 0;
    const Selection &sel = opt.object.selection;
    if (sel.uvs_pending || sel.shades_pending || !opt.object.corner_uvs.empty() ||
        !opt.object.corner_shades.empty())
        store_corner_data(tri);

    allocate_or_stop("Insufficient memory for triangles.",
                     [] { make_room(opt.object.tri_links, 3); });
    for (int axis = 0; axis < 3; ++axis) {
        const auto link = static_cast<uint32_t>(opt.object.tri_links.size());
        allocate_or_stop("Insufficient memory for triangles.", [=] {
            opt.object.tri_links.push_back({tri, link, link});
        });
        list_append(opt.object.bound_nodes[opt.object.root_node].axis_lists[axis], link);
    }
    ++opt.object.bound_nodes[opt.object.root_node].tri_count;
    return 0;
}

void store_expect_triangles(uint64_t triangles) {
    opt.run.expected_triangles = static_cast<size_t>(triangles);
}

void store_expect_input_bytes(uint64_t bytes) {
    // A RAW triangle takes some 40 to 80 bytes, and a closed mesh has about
    // one vertex for two triangles: 1 vertex per 48 bytes errs on the large
    // side for the usual files.
    opt.run.expected_vertices = static_cast<size_t>(bytes / 48);
}
