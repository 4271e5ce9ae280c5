// The bounding hierarchy: axis lists sorted by centroid, group boxes, the
// surface-area cost estimate, and divisions (nested or flat) taken while one
// lowers the estimate. All arithmetic is single precision except where noted.
//
// While subdivide runs, each leaf's three lists are held as segments of
// three arrays (one per axis, the list nodes in list order with their
// triangle's extents on that axis), and a division splits each segment in
// place, keeping the order, exactly as distributing the list nodes would.
// The scans then read memory in order instead of chasing list nodes spread
// over the pool. When subdivide ends, every leaf's lists are linked from its
// segments: the same nodes, in the same order, as the list operations give.
#include "bounding.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "axis_sort.h"
#include "parallel.h"

ReleaseTally release_tally;
bool release_audit = false;

namespace {

float component(const Vec3 &v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

float &component(Vec3 &v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

bool is_leaf(const BoundNode &g) {
    return g.axis_lists[0] != no_ref;
}

const TriRecord &triangle_at(uint32_t link) {
    return opt.object.tri_records[opt.object.tri_links[link].tri_ref];
}

uint32_t next_of(uint32_t link) {
    return opt.object.tri_links[link].next_link;
}

template <typename T> void release_pool(std::vector<T> &pool) {
    std::vector<T>().swap(pool);
}

// ------------------------------------------------------------ build state
// No list node is kept: while building, a cut is named by its position in
// the axis array, and the leaves' lists are rebuilt on the root's nodes.
struct Entry {
    uint32_t tri;
    float min; // tri_min of the triangle on the segment's axis
    float max; // tri_max likewise
};

struct Segment {
    uint32_t begin;
    uint32_t end;
};

struct BuildState {
    std::vector<Entry> axis[3];
    std::vector<Segment> segments; // by group
    std::vector<int8_t> sides;     // division marks by triangle, written back at the end
    std::vector<uint32_t> x_rank;  // position of each triangle in the X order
    std::vector<Entry> scratch;    // the smaller part of a split
    // The first of the 3n consecutive list nodes the root's lists hold, when
    // they are consecutive (no_ref otherwise): the leaves' lists are then
    // rebuilt on them in segment order, X first, so that every later walk
    // of a leaf's list reads memory in increasing order. Otherwise `slots`
    // holds the root's nodes of each list, and the leaves are rebuilt on
    // those in the same way.
    uint32_t link_base = no_ref;
    std::vector<uint32_t> slots[3];
    // The extents of the two parts of the last division, folded while
    // splitting, for the refresh of the groups that get them.
    struct PartFold {
        uint32_t group = no_ref;
        bool plain = false; // a NaN was met: the refresh folds in list order itself
        float lo[3];
        float hi[3];
    } folds[2];
};
BuildState build;

bool building() {
    return !build.axis[0].empty();
}

Segment &segment_of(uint32_t group) {
    if (build.segments.size() < opt.object.bound_nodes.size())
        build.segments.resize(opt.object.bound_nodes.size());
    return build.segments[group];
}

void release_build() {
    for (auto &a : build.axis)
        release_pool(a);
    release_pool(build.segments);
    release_pool(build.sides);
    release_pool(build.x_rank);
    release_pool(build.scratch);
    for (auto &s : build.slots)
        release_pool(s);
}

// Links every leaf of the subtree from its segments.
void link_leaves(uint32_t group) {
    const BoundNode &g = opt.object.bound_nodes[group];
    for (uint32_t child = g.first_child; child != no_ref;
         child = opt.object.bound_nodes[child].next_link)
        link_leaves(child);
    if (!is_leaf(g)) return;
    const Segment s = segment_of(group);
    const auto n = static_cast<uint32_t>(build.axis[0].size());
    for (int a = 0; a < 3; ++a) {
        const uint32_t sentinel = g.axis_lists[a];
        const Entry *e = build.axis[a].data();
        if (build.link_base == no_ref) {
            opt.object.tri_links[sentinel].prev_link = opt.object.tri_links[sentinel].next_link =
                sentinel;
            for (uint32_t k = s.begin; k < s.end; ++k) {
                const uint32_t link = build.slots[a][k];
                opt.object.tri_links[link].tri_ref = e[k].tri;
                list_append(sentinel, link);
            }
            continue;
        }
        // The same triangles in the same order, on fresh consecutive nodes.
        const uint32_t base = build.link_base + static_cast<uint32_t>(a) * n;
        if (s.begin == s.end) {
            opt.object.tri_links[sentinel].prev_link = opt.object.tri_links[sentinel].next_link =
                sentinel;
            continue;
        }
        uint32_t prev = sentinel;
        for (uint32_t k = s.begin; k < s.end; ++k) {
            TriLink &node = opt.object.tri_links[base + k];
            node.tri_ref = e[k].tri;
            node.prev_link = prev;
            node.next_link = base + k + 1;
            prev = base + k;
        }
        opt.object.tri_links[base + s.end - 1].next_link = sentinel;
        opt.object.tri_links[sentinel].next_link = base + s.begin;
        opt.object.tri_links[sentinel].prev_link = base + s.end - 1;
    }
}

// Holds the segments for one top-level subdivide and links the lists back
// however it ends.
class BuildScope {
  public:
    explicit BuildScope(uint32_t group) : group_(group) {
        try {
            // At most one division per triangle, each adding two groups of
            // three sentinels: room reserved once costs address space only,
            // where growing by copies would hold two pools at once. Reserved
            // before the segments exist, so the copy of the list pool does
            // not meet them at the peak.
            const size_t count = opt.object.bound_nodes[group].tri_count;
            opt.object.bound_nodes.reserve(opt.object.bound_nodes.size() + 2 * count);
            opt.object.tri_links.reserve(opt.object.tri_links.size() + 6 * count);
            uint32_t lo = no_ref;
            uint32_t hi = 0;
            for (int a = 0; a < 3; ++a) {
                build.axis[a].reserve(count);
                const uint32_t sentinel = opt.object.bound_nodes[group].axis_lists[a];
                for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link)) {
                    const uint32_t tri = opt.object.tri_links[link].tri_ref;
                    build.axis[a].push_back({tri, tri_min(opt.object.tri_records[tri], a),
                                             tri_max(opt.object.tri_records[tri], a)});
                    lo = std::min(lo, link);
                    hi = std::max(hi, link);
                }
            }
            const size_t n = build.axis[0].size();
            // Distinct nodes spanning exactly 3n ids are consecutive.
            build.link_base = no_ref;
            if (n > 0 && build.axis[1].size() == n && build.axis[2].size() == n &&
                size_t{hi} - lo + 1 == 3 * n)
                build.link_base = lo;
            if (build.link_base == no_ref)
                for (int a = 0; a < 3; ++a) {
                    build.slots[a].reserve(build.axis[a].size());
                    const uint32_t sentinel = opt.object.bound_nodes[group].axis_lists[a];
                    for (uint32_t link = list_first(sentinel); link != sentinel;
                         link = next_of(link))
                        build.slots[a].push_back(link);
                }
            opt.object.bound_nodes.reserve(opt.object.bound_nodes.size() + 2 * n);
            opt.object.tri_links.reserve(opt.object.tri_links.size() + 6 * n);
            build.sides.resize(opt.object.tri_records.size());
            build.x_rank.resize(opt.object.tri_records.size());
            build.scratch.reserve(build.axis[0].size() / 2 + 1);
            segment_of(group) = {0, static_cast<uint32_t>(build.axis[0].size())};
        } catch (const std::bad_alloc &) {
            release_build(); // the tree is then built on the lists themselves
            return;
        }
        for (size_t t = 0; t < opt.object.tri_records.size(); ++t)
            build.sides[t] = opt.object.tri_records[t].side_mark;
        for (uint32_t k = 0; k < build.axis[0].size(); ++k)
            build.x_rank[build.axis[0][k].tri] = k;
    }
    ~BuildScope() {
        if (!building()) return;
        link_leaves(group_);
        for (size_t t = 0; t < opt.object.tri_records.size(); ++t)
            opt.object.tri_records[t].side_mark = build.sides[t];
        release_build();
    }
    BuildScope(const BuildScope &) = delete;
    BuildScope &operator=(const BuildScope &) = delete;

  private:
    uint32_t group_;
};

// ------------------------------------------------------------ release
constexpr int8_t released_mark = -1;

void release_link(uint32_t link) {
    TriLink &node = opt.object.tri_links[link];
    if (node.prev_link == no_ref) {
        ++release_tally.repeats;
        return;
    }
    node.prev_link = node.next_link = no_ref;
    ++release_tally.links;
}

void release_record(uint32_t tri) {
    TriRecord &t = opt.object.tri_records[tri];
    if (t.side_mark == released_mark) {
        ++release_tally.repeats;
        return;
    }
    t.side_mark = released_mark;
    ++release_tally.records;
}

void release_list(uint32_t sentinel, bool with_records) {
    for (uint32_t link = list_first(sentinel); link != sentinel && link != no_ref;) {
        const uint32_t next = next_of(link);
        if (with_records && opt.object.tri_links[link].tri_ref != no_ref)
            release_record(opt.object.tri_links[link].tri_ref);
        release_link(link);
        link = next;
    }
    release_link(sentinel);
}

void release_group(uint32_t group) {
    if (opt.object.bound_nodes[group].child_count == released_mark) {
        ++release_tally.repeats;
        return;
    }
    for (uint32_t child = opt.object.bound_nodes[group].first_child; child != no_ref;) {
        const uint32_t next = opt.object.bound_nodes[child].next_link;
        release_group(child);
        child = next;
    }
    BoundNode &g = opt.object.bound_nodes[group];
    if (is_leaf(g))
        for (int axis = 0; axis < 3; ++axis)
            release_list(g.axis_lists[axis], axis == 0);
    g.child_count = released_mark;
    ++release_tally.groups;
}

// ------------------------------------------------------------ leaf boxes
// min_float and max_float, inline for the folds over whole groups.
float lesser(float a, float b) {
    return a < b ? a : b;
}
float greater(float a, float b) {
    return a > b ? a : b;
}

// While building, each axis is folded along its own segment. A minimum or
// maximum of the same triangles is the same value in any order, except that
// the order picks between 0 and -0. Folded in X-list order, a zero result is
// the last zero in that order (min_float and max_float return their second
// argument on equal values, and nothing else displaces a zero), so that one
// is taken.
void refresh_leaf(BoundNode &g, uint32_t group) {
    if (!building()) {
        uint32_t count = 0;
        const uint32_t sentinel = g.axis_lists[0];
        for (uint32_t link = list_first(sentinel); link != sentinel;
             link = next_of(link), ++count) {
            const TriRecord &t = triangle_at(link);
            for (int a = 0; a < 3; ++a) {
                component(g.box_min, a) = min_float(component(g.box_min, a), tri_min(t, a));
                component(g.box_max, a) = max_float(component(g.box_max, a), tri_max(t, a));
            }
        }
        g.tri_count = count;
        return;
    }
    const Segment s = segment_of(group);
    g.tri_count = s.end - s.begin;
    BuildState::PartFold *fold = nullptr;
    for (auto &f : build.folds)
        if (f.group == group) {
            if (!f.plain) fold = &f;
            f.group = no_ref;
        }
    for (int a = 0; a < 3; ++a) {
        const Entry *e = build.axis[a].data();
        float lo = 1e37f;
        float hi = -1e37f;
        if (fold != nullptr) {
            // Folded in another order: the same value unless it is a zero,
            // which the pass below picks again.
            lo = fold->lo[a];
            hi = fold->hi[a];
        } else {
            for (uint32_t k = s.begin; k < s.end; ++k) {
                lo = lesser(lo, e[k].min);
                hi = greater(hi, e[k].max);
            }
        }
        if (lo == 0.0f || hi == 0.0f) {
            uint32_t lo_rank = 0;
            uint32_t hi_rank = 0;
            bool lo_seen = false;
            bool hi_seen = false;
            for (uint32_t k = s.begin; k < s.end; ++k) {
                const uint32_t rank = build.x_rank[e[k].tri];
                if (lo == 0.0f && e[k].min == 0.0f && (!lo_seen || rank > lo_rank)) {
                    lo_rank = rank;
                    lo_seen = true;
                    lo = e[k].min;
                }
                if (hi == 0.0f && e[k].max == 0.0f && (!hi_seen || rank > hi_rank)) {
                    hi_rank = rank;
                    hi_seen = true;
                    hi = e[k].max;
                }
            }
        }
        component(g.box_min, a) = lo;
        component(g.box_max, a) = hi;
    }
}

// ------------------------------------------------------------ cost scan
// The best cut of a sequence of n triangle extents (min, max) on the axis,
// as the described scan and refinement; returns the cost and sets kb, the
// number of triangles before the cut (0 when there is none).
template <typename Min, typename Max>
float best_cut(uint32_t n, Min min_at, Max max_at, float d1, float d2, float lo, float hi,
               uint32_t &kb) {
    // The scan: each cut measured by its two neighbouring triangles only,
    // keeping the left part's running maximum (folded in list order) for the
    // refinement.
    float best = 1e37f;
    kb = 0;
    float best_max_left = -1e37f;
    float max_left = -1e37f;
    for (uint32_t k = 1; k < n; ++k) {
        const float t_max = max_at(k - 1);
        const float u_min = min_at(k);
        max_left = greater(max_left, t_max);
        const float left_area = box_area(d1, d2, t_max - lo);
        const float right_area = box_area(d1, d2, hi - u_min);
        const float cost =
            static_cast<float>(k) * left_area + static_cast<float>(n - k) * right_area;
        if (cost < best) {
            best = cost;
            kb = k;
            best_max_left = max_left;
        }
    }
    // The refinement: the best cut measured by both parts' true extents.
    if (kb > 0) {
        float min_right = 1e37f;
        for (uint32_t k = kb; k < n; ++k)
            min_right = lesser(min_right, min_at(k));
        best = static_cast<float>(kb) * box_area(d1, d2, best_max_left - lo) +
               static_cast<float>(n - kb) * box_area(d1, d2, hi - min_right);
    }
    return best;
}

// ------------------------------------------------------------ division
// Marks and distributes the group's triangles: those before `node` in list
// `axis` to the first part, the rest to the second. Returns the size of the
// first part.
uint32_t distribute(uint32_t group, int axis, uint32_t node, uint32_t left, uint32_t right) {
    if (building()) {
        const Segment s = segment_of(group);
        std::vector<Entry> &order = build.axis[axis];
        int8_t mark = 0;
        uint32_t first_size = 0;
        for (uint32_t k = s.begin; k < s.end; ++k) {
            if (k == node) mark = 1;
            build.sides[order[k].tri] = mark;
            first_size += mark == 0;
        }
        const uint32_t second_size = s.end - s.begin - first_size;
        for (auto &f : build.folds) {
            f.group = no_ref;
            f.plain = false;
        }
        for (int a = 0; a < 3; ++a) {
            Entry *entries = build.axis[a].data();
            float lo[2] = {1e37f, 1e37f};
            float hi[2] = {-1e37f, -1e37f};
            bool nan = false;
            const auto fold = [&](const Entry &e, int side) {
                lo[side] = lesser(lo[side], e.min);
                hi[side] = greater(hi[side], e.max);
                nan |= e.min != e.min || e.max != e.max;
            };
            // A stable split in place, the smaller part through scratch.
            build.scratch.clear();
            if (second_size <= first_size) {
                // First part kept in order at the front, second part
                // gathered in order behind it.
                uint32_t out = s.begin;
                for (uint32_t k = s.begin; k < s.end; ++k) {
                    const int side = build.sides[entries[k].tri];
                    fold(entries[k], side);
                    if (side == 0)
                        entries[out++] = entries[k];
                    else
                        build.scratch.push_back(entries[k]);
                }
                std::copy(build.scratch.begin(), build.scratch.end(), entries + out);
            } else {
                // Second part kept in order at the back, walking down (its
                // writes never pass the reads), first part gathered behind.
                uint32_t out = s.end;
                for (uint32_t k = s.end; k-- > s.begin;) {
                    const int side = build.sides[entries[k].tri];
                    fold(entries[k], side);
                    if (side == 1)
                        entries[--out] = entries[k];
                    else
                        build.scratch.push_back(entries[k]);
                }
                std::reverse_copy(build.scratch.begin(), build.scratch.end(), entries + s.begin);
            }
            for (int side = 0; side < 2; ++side) {
                build.folds[side].lo[a] = lo[side];
                build.folds[side].hi[a] = hi[side];
                build.folds[side].plain |= nan;
            }
        }
        return first_size;
    }
    uint32_t first_size = 0;
    {
        const uint32_t sentinel = opt.object.bound_nodes[group].axis_lists[axis];
        int8_t mark = 0;
        for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link)) {
            if (link == node) mark = 1;
            opt.object.tri_records[opt.object.tri_links[link].tri_ref].side_mark = mark;
            first_size += mark == 0;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const uint32_t sentinel = opt.object.bound_nodes[group].axis_lists[i];
        for (uint32_t link = list_first(sentinel); link != sentinel;) {
            const uint32_t next = next_of(link);
            const uint32_t part = triangle_at(link).side_mark == 0 ? left : right;
            // Appending rewrites the node's own links; the group's list is
            // dropped as a whole, so it is not unlinked node by node.
            list_append(opt.object.bound_nodes[part].axis_lists[i], link);
            link = next;
        }
    }
    return first_size;
}

void subdivide_group(uint32_t group);

} // namespace

float tri_min(const TriRecord &t, int axis) {
    float m = 1e37f;
    for (const uint32_t v : t.vtx) {
        const float c = component(opt.object.vertex_array[v], axis);
        if (c < m) m = c;
    }
    return m;
}

float tri_max(const TriRecord &t, int axis) {
    float m = -1e37f;
    for (const uint32_t v : t.vtx) {
        const float c = component(opt.object.vertex_array[v], axis);
        if (c > m) m = c;
    }
    return m;
}

float tri_centre(const TriRecord &t, int axis) {
    const float sum = (component(opt.object.vertex_array[t.vtx[0]], axis) +
                       component(opt.object.vertex_array[t.vtx[1]], axis)) +
                      component(opt.object.vertex_array[t.vtx[2]], axis);
    // The division is done in double and stored as float.
    return static_cast<float>(sum / 3.0);
}

float box_area(float e1, float e2, float e3) {
    const float half = (e1 * e2 + e2 * e3) + e3 * e1;
    // The doubling is done in double and stored as float.
    return static_cast<float>(half * 2.0);
}

// The triangle references move between the list nodes; the nodes stay.
void sort_axis_lists(uint32_t group) {
    // The three lists share no node, so they are sorted at the same time.
    const auto sort_list = [group](int axis) {
        ObjectState &object = opt.object;
        std::vector<uint32_t> refs;
        std::vector<int32_t> keys;
        refs.reserve(object.bound_nodes[group].tri_count);
        keys.reserve(object.bound_nodes[group].tri_count);
        const uint32_t sentinel = object.bound_nodes[group].axis_lists[axis];
        for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link)) {
            refs.push_back(object.tri_links[link].tri_ref);
            keys.push_back(
                sort_key(tri_centre(object.tri_records[object.tri_links[link].tri_ref], axis)));
        }
        partition_sort_keyed(refs, keys);
        size_t k = 0;
        for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link))
            object.tri_links[link].tri_ref = refs[k++];
    };
    parallel_invoke([&] { sort_list(0); }, [&] { sort_list(1); }, [&] { sort_list(2); });
}

void refresh_bounds(uint32_t group) {
    BoundNode &g = opt.object.bound_nodes[group];
    g.box_min = {1e37f, 1e37f, 1e37f};
    g.box_max = {-1e37f, -1e37f, -1e37f};
    g.tri_count = 0;
    g.child_count = 0;
    if (!is_leaf(g)) {
        for (uint32_t child = g.first_child; child != no_ref;
             child = opt.object.bound_nodes[child].next_link) {
            const BoundNode &h = opt.object.bound_nodes[child];
            ++g.child_count;
            g.tri_count += h.tri_count;
            for (int a = 0; a < 3; ++a) {
                component(g.box_min, a) =
                    min_float(component(g.box_min, a), component(h.box_min, a));
                component(g.box_max, a) =
                    max_float(component(g.box_max, a), component(h.box_max, a));
            }
        }
    } else {
        refresh_leaf(g, group);
    }
    g.area =
        box_area(g.box_max.x - g.box_min.x, g.box_max.y - g.box_min.y, g.box_max.z - g.box_min.z);
}

float tree_cost(uint32_t group) {
    const BoundNode &g = opt.object.bound_nodes[group];
    if (g.child_count == 0) return static_cast<float>(g.tri_count);
    float r = static_cast<float>(g.child_count) * opt.object.box_weight;
    for (uint32_t child = g.first_child; child != no_ref;
         child = opt.object.bound_nodes[child].next_link) {
        const BoundNode &h = opt.object.bound_nodes[child];
        r = tree_cost(child) * (h.area / g.area) + r;
    }
    return r;
}

void subdivide(uint32_t group) {
    if (building() || opt.object.bound_nodes[group].tri_count == 0 ||
        !is_leaf(opt.object.bound_nodes[group])) {
        subdivide_group(group);
        return;
    }
    const BuildScope scope(group);
    subdivide_group(group);
}

namespace {

// Divides only when a cut lowers the cost (a delta of exactly 0 does not);
// on equal deltas the earlier axis keeps the choice. The first part is
// divided completely before the second.
void subdivide_group(uint32_t group) {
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
    subdivide_group(first);
    subdivide_group(second);
}

} // namespace

float best_division(uint32_t group, int axis, uint32_t &node) {
    const BoundNode &g = opt.object.bound_nodes[group];
    const int a1 = (axis + 1) % 3;
    const int a2 = (axis + 2) % 3;
    const float d1 = component(g.box_max, a1) - component(g.box_min, a1);
    const float d2 = component(g.box_max, a2) - component(g.box_min, a2);
    const float lo = component(g.box_min, axis);
    const float hi = component(g.box_max, axis);
    const uint32_t n = g.tri_count;
    const float area = g.area;

    uint32_t kb = 0;
    float best = 1e37f;
    node = no_ref;
    if (building()) {
        const Segment s = segment_of(group);
        const Entry *e = build.axis[axis].data() + s.begin;
        best = best_cut(
            s.end - s.begin, [e](uint32_t k) { return e[k].min; },
            [e](uint32_t k) { return e[k].max; }, d1, d2, lo, hi, kb);
        if (kb > 0) node = s.begin + kb;
    } else {
        // The list in an array of links, so the scan can look back and ahead.
        std::vector<uint32_t> links;
        const uint32_t sentinel = g.axis_lists[axis];
        for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link))
            links.push_back(link);
        best = best_cut(
            static_cast<uint32_t>(links.size()),
            [&](uint32_t k) { return tri_min(triangle_at(links[k]), axis); },
            [&](uint32_t k) { return tri_max(triangle_at(links[k]), axis); }, d1, d2, lo, hi, kb);
        if (kb > 0) node = links[kb];
    }

    if (g.parent != no_ref && g.flat_divisions < 2) {
        const float parent_area = opt.object.bound_nodes[g.parent].area;
        return (-(static_cast<float>(n) * (area / parent_area)) + best / parent_area) +
               opt.object.box_weight;
    }
    return (best / area + 2.0f * opt.object.box_weight) - static_cast<float>(n);
}

void divide_node(uint32_t group, int axis, uint32_t node, uint32_t &first, uint32_t &second) {
    const uint32_t left = new_bound_node();
    const uint32_t right = new_bound_node();
    const uint32_t first_size = distribute(group, axis, node, left, right);
    // The group's own sentinels are released: it has no lists now.
    BoundNode &g = opt.object.bound_nodes[group];
    BoundNode &l = opt.object.bound_nodes[left];
    BoundNode &r = opt.object.bound_nodes[right];
    for (uint32_t &sentinel : g.axis_lists)
        sentinel = no_ref;

    if (g.parent != no_ref && g.flat_divisions < 2) {
        // Flat: the group keeps the first part in place, the second part
        // becomes its next sibling, and the first part's record is released.
        for (int i = 0; i < 3; ++i) {
            g.axis_lists[i] = l.axis_lists[i];
            l.axis_lists[i] = no_ref;
        }
        r.next_link = g.next_link;
        g.next_link = right;
        r.parent = g.parent;
        g.flat_divisions += 1;
        r.flat_divisions = g.flat_divisions + 1;
        opt.object.box_counter += 1;
        first = group;
        second = right;
    } else {
        g.first_child = left;
        l.next_link = right;
        l.parent = r.parent = group;
        l.flat_divisions = r.flat_divisions = 0;
        opt.object.box_counter += 2;
        first = left;
        second = right;
    }
    if (building()) {
        const Segment whole = segment_of(group);
        segment_of(first) = {whole.begin, whole.begin + first_size};
        segment_of(second) = {whole.begin + first_size, whole.end};
        build.folds[0].group = first;
        build.folds[1].group = second;
    }
    refresh_bounds(first);
    refresh_bounds(second);
    if (opt.object.bound_nodes[first].parent != no_ref)
        refresh_bounds(opt.object.bound_nodes[first].parent);
    if (!opt.run.quiet_flag) {
        std::printf("Adding bounds (%u)\r", opt.object.box_counter);
        std::fflush(stdout);
    }
}

void free_bound_tree(uint32_t group) {
    release_tally = {};
    if (group >= opt.object.bound_nodes.size()) return;
    // The root's pools go whole: marking their entries one by one first is
    // only worth its cache misses when a test reads the tally.
    if (group != opt.object.root_node || release_audit) release_group(group);
    if (group == opt.object.root_node) {
        release_pool(opt.object.tri_records);
        release_pool(opt.object.tri_links);
        release_pool(opt.object.bound_nodes);
    }
}
