// The bounding hierarchy: axis lists sorted by centroid, group boxes, the
// surface-area cost estimate, and divisions (nested or flat) taken while one
// lowers the estimate, on the segment arrays of a TreeBuild. All arithmetic
// is single precision except where noted.
#include "bounding.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "axis_sort.h"
#include "optimizer.h"
#include "parallel.h"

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

uint32_t next_of(uint32_t link) {
    return opt.object.tri_links[link].next_link;
}

// min_float and max_float, inline for the folds over whole groups.
float lesser(float a, float b) {
    return a < b ? a : b;
}
float greater(float a, float b) {
    return a > b ? a : b;
}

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

namespace {

// Positions of one list's nodes when the store laid them out: the three
// nodes of a triangle side by side, triangle after triangle.
constexpr size_t stored_stride = 3;
// Nodes one piece of the gathering and writing back works on.
constexpr size_t list_grain = size_t{1} << 14;

// The references of the three lists and their keys, for the sort.
struct SortLists {
    std::unique_ptr<uint32_t[]> refs[3];
    std::unique_ptr<int32_t[]> keys[3];
};

// Gathers the three lists when each runs through the nodes first, first + 3,
// ... in that order (first being its first node), as the store lays them
// out; false, with nothing to use, when any does not. Every node's
// successor is checked, so the walk from the sentinel meets exactly these
// nodes. The lists are read in one pass over the triangles, in pieces at
// the same time.
bool gather_stored_lists(const uint32_t sentinel[3], size_t count, const size_t first[3],
                         SortLists &lists) {
    const ObjectState &object = opt.object;
    for (int a = 0; a < 3; ++a)
        if (count == 0 || first[a] == sentinel[a] ||
            first[a] + stored_stride * (count - 1) >= object.tri_links.size())
            return false;
    for (int a = 0; a < 3; ++a) {
        lists.refs[a] = std::make_unique_for_overwrite<uint32_t[]>(count);
        lists.keys[a] = std::make_unique_for_overwrite<int32_t[]>(count);
    }
    std::atomic<bool> laid_out{true};
    parallel_for(count, list_grain, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k)
            for (int a = 0; a < 3; ++a) {
                const TriLink &node = object.tri_links[first[a] + stored_stride * k];
                const size_t next =
                    k + 1 < count ? first[a] + stored_stride * (k + 1) : sentinel[a];
                if (node.next_link != next || node.tri_ref >= object.tri_records.size()) {
                    laid_out.store(false, std::memory_order_relaxed);
                    return;
                }
                lists.refs[a][k] = node.tri_ref;
                lists.keys[a][k] = sort_key(tri_centre(object.tri_records[node.tri_ref], a));
            }
    });
    return laid_out;
}

} // namespace

// The triangle references move between the list nodes; the nodes stay.
void sort_axis_lists(uint32_t group) {
    ObjectState &object = opt.object;
    const size_t count = object.bound_nodes[group].tri_count;
    uint32_t sentinel[3];
    size_t first[3];
    for (int a = 0; a < 3; ++a) {
        sentinel[a] = object.bound_nodes[group].axis_lists[a];
        first[a] = list_first(sentinel[a]);
    }
    SortLists lists;
    if (gather_stored_lists(sentinel, count, first, lists)) {
        const auto sort_list = [&lists, count](int a) {
            partition_sort_keyed({lists.refs[a].get(), count}, {lists.keys[a].get(), count});
        };
        // The three lists share no node, so they are sorted at the same time.
        parallel_invoke([&] { sort_list(0); }, [&] { sort_list(1); }, [&] { sort_list(2); });
        parallel_for(count, list_grain, [&](size_t begin, size_t end) {
            for (int a = 0; a < 3; ++a)
                for (size_t k = begin; k < end; ++k)
                    object.tri_links[first[a] + stored_stride * k].tri_ref = lists.refs[a][k];
        });
        return;
    }
    // Lists laid out otherwise are walked.
    const auto sort_list = [&object, &sentinel, count](int axis) {
        std::vector<uint32_t> refs;
        std::vector<int32_t> keys;
        refs.reserve(count);
        keys.reserve(count);
        for (uint32_t link = list_first(sentinel[axis]); link != sentinel[axis];
             link = next_of(link)) {
            refs.push_back(object.tri_links[link].tri_ref);
            keys.push_back(
                sort_key(tri_centre(object.tri_records[object.tri_links[link].tri_ref], axis)));
        }
        partition_sort_keyed(refs, keys);
        size_t k = 0;
        for (uint32_t link = list_first(sentinel[axis]); link != sentinel[axis];
             link = next_of(link))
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
        const uint32_t sentinel = g.axis_lists[0];
        for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link)) {
            const TriRecord &t = opt.object.tri_records[opt.object.tri_links[link].tri_ref];
            ++g.tri_count;
            for (int a = 0; a < 3; ++a) {
                component(g.box_min, a) = min_float(component(g.box_min, a), tri_min(t, a));
                component(g.box_max, a) = max_float(component(g.box_max, a), tri_max(t, a));
            }
        }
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

float division_delta(uint32_t group, float cost) {
    const BoundNode &g = opt.object.bound_nodes[group];
    const auto n = static_cast<float>(g.tri_count);
    const float weight = opt.object.box_weight;
    if (g.parent != no_ref && g.flat_divisions < 2) {
        const float parent_area = opt.object.bound_nodes[g.parent].area;
        return (-(n * (g.area / parent_area)) + cost / parent_area) + weight;
    }
    return (cost / g.area + 2.0f * weight) - n;
}

void attach_parts(uint32_t group, uint32_t left, uint32_t right, uint32_t &first,
                  uint32_t &second) {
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
}

void subdivide(uint32_t group) {
    if (opt.object.bound_nodes[group].tri_count == 0) return;
    TreeBuild build(group);
    build.subdivide(group);
    build.finish();
}

// ------------------------------------------------------------ TreeBuild
TreeBuild::TreeBuild(uint32_t group) : root_(group) {
    ObjectState &o = opt.object;
    try {
        // At most one division per triangle, each adding two groups of three
        // sentinels: room reserved once costs address space only, where
        // growing by copies would hold two pools at once. Reserved before
        // the segments exist, so the copy of the list pool does not meet
        // them at the peak.
        const size_t count = o.bound_nodes[group].tri_count;
        o.bound_nodes.reserve(o.bound_nodes.size() + 2 * count);
        o.tri_links.reserve(o.tri_links.size() + 6 * count);
        uint32_t lo = no_ref;
        uint32_t hi = 0;
        for (int a = 0; a < 3; ++a) {
            axis_[a].reserve(count);
            const uint32_t sentinel = o.bound_nodes[group].axis_lists[a];
            for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link)) {
                const uint32_t tri = o.tri_links[link].tri_ref;
                axis_[a].push_back(
                    {tri, tri_min(o.tri_records[tri], a), tri_max(o.tri_records[tri], a)});
                lo = std::min(lo, link);
                hi = std::max(hi, link);
            }
        }
        const size_t n = axis_[0].size();
        // Distinct nodes spanning exactly 3n ids are consecutive.
        if (n > 0 && axis_[1].size() == n && axis_[2].size() == n && size_t{hi} - lo + 1 == 3 * n)
            link_base_ = lo;
        if (link_base_ == no_ref)
            for (int a = 0; a < 3; ++a) {
                slots_[a].reserve(axis_[a].size());
                const uint32_t sentinel = o.bound_nodes[group].axis_lists[a];
                for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link))
                    slots_[a].push_back(link);
            }
        o.bound_nodes.reserve(o.bound_nodes.size() + 2 * n);
        o.tri_links.reserve(o.tri_links.size() + 6 * n);
        segments_.reserve(o.bound_nodes.capacity());
        sides_.resize(o.tri_records.size());
        x_rank_.resize(o.tri_records.size());
        scratch_.reserve(n / 2 + 1);
        segment_of(group) = {0, static_cast<uint32_t>(n)};
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for tree.", 1);
    }
    for (size_t t = 0; t < o.tri_records.size(); ++t)
        sides_[t] = o.tri_records[t].side_mark;
    for (uint32_t k = 0; k < axis_[0].size(); ++k)
        x_rank_[axis_[0][k].tri] = k;
}

// Within the capacity reserved at the start: never allocates.
TreeBuild::Segment &TreeBuild::segment_of(uint32_t group) {
    if (segments_.size() < opt.object.bound_nodes.size())
        segments_.resize(opt.object.bound_nodes.size());
    return segments_[group];
}

float TreeBuild::best_division(uint32_t group, int axis, uint32_t &cut) const {
    const BoundNode &g = opt.object.bound_nodes[group];
    const int a1 = (axis + 1) % 3;
    const int a2 = (axis + 2) % 3;
    const float d1 = component(g.box_max, a1) - component(g.box_min, a1);
    const float d2 = component(g.box_max, a2) - component(g.box_min, a2);
    const float lo = component(g.box_min, axis);
    const float hi = component(g.box_max, axis);
    const Segment s = segment_of(group);
    const Entry *e = axis_[axis].data() + s.begin;
    const uint32_t length = s.end - s.begin;

    // The scan: each cut measured by its two neighbouring triangles only,
    // keeping the left part's running maximum (folded in list order) for the
    // refinement. kb is the number of triangles before the best cut.
    float best = 1e37f;
    uint32_t kb = 0;
    float best_max_left = -1e37f;
    float max_left = -1e37f;
    for (uint32_t k = 1; k < length; ++k) {
        const float t_max = e[k - 1].max;
        const float u_min = e[k].min;
        max_left = greater(max_left, t_max);
        const float left_area = box_area(d1, d2, t_max - lo);
        const float right_area = box_area(d1, d2, hi - u_min);
        const float cost =
            static_cast<float>(k) * left_area + static_cast<float>(length - k) * right_area;
        if (cost < best) {
            best = cost;
            kb = k;
            best_max_left = max_left;
        }
    }
    // The refinement: the best cut measured by both parts' true extents.
    cut = no_ref;
    if (kb > 0) {
        float min_right = 1e37f;
        for (uint32_t k = kb; k < length; ++k)
            min_right = lesser(min_right, e[k].min);
        best = static_cast<float>(kb) * box_area(d1, d2, best_max_left - lo) +
               static_cast<float>(length - kb) * box_area(d1, d2, hi - min_right);
        cut = s.begin + kb;
    }

    return division_delta(group, best);
}

// Marks the group's triangles, those before `cut` in the order of `axis`
// 0 and the rest 1, and splits each axis segment stably by mark, folding
// the extents of both parts on the way. Returns the size of the first part.
uint32_t TreeBuild::distribute(uint32_t group, int axis, uint32_t cut, PartBoxes &boxes) {
    const Segment s = segment_of(group);
    const std::vector<Entry> &order = axis_[axis];
    int8_t mark = 0;
    uint32_t first_size = 0;
    for (uint32_t k = s.begin; k < s.end; ++k) {
        if (k == cut) mark = 1;
        sides_[order[k].tri] = mark;
        first_size += mark == 0;
    }
    const uint32_t second_size = s.end - s.begin - first_size;
    for (int a = 0; a < 3; ++a) {
        Entry *entries = axis_[a].data();
        float lo[2] = {1e37f, 1e37f};
        float hi[2] = {-1e37f, -1e37f};
        const auto fold = [&](const Entry &e, int side) {
            lo[side] = lesser(lo[side], e.min);
            hi[side] = greater(hi[side], e.max);
        };
        // A stable split in place, the smaller part through scratch.
        scratch_.clear();
        if (second_size <= first_size) {
            // First part kept in order at the front, second part gathered in
            // order behind it.
            uint32_t out = s.begin;
            for (uint32_t k = s.begin; k < s.end; ++k) {
                const int side = sides_[entries[k].tri];
                fold(entries[k], side);
                if (side == 0)
                    entries[out++] = entries[k];
                else
                    scratch_.push_back(entries[k]);
            }
            std::copy(scratch_.begin(), scratch_.end(), entries + out);
        } else {
            // Second part kept in order at the back, walking down (its writes
            // never pass the reads), first part gathered behind.
            uint32_t out = s.end;
            for (uint32_t k = s.end; k-- > s.begin;) {
                const int side = sides_[entries[k].tri];
                fold(entries[k], side);
                if (side == 1)
                    entries[--out] = entries[k];
                else
                    scratch_.push_back(entries[k]);
            }
            std::reverse_copy(scratch_.begin(), scratch_.end(), entries + s.begin);
        }
        for (int side = 0; side < 2; ++side) {
            boxes.lo[side][a] = lo[side];
            boxes.hi[side][a] = hi[side];
        }
    }
    return first_size;
}

// A part's box from the extents folded while splitting. tri_min and tri_max
// never give NaN, so a minimum or maximum of the same triangles is the same
// value in any order, except that the order picks between 0 and -0. Folded
// in X-list order, a zero result is the last zero in that order (min_float
// and max_float return their second argument on equal values, and nothing
// else displaces a zero), so that one is taken.
void TreeBuild::refresh_part(uint32_t group, const PartBoxes &boxes, int side) {
    BoundNode &g = opt.object.bound_nodes[group];
    const Segment s = segment_of(group);
    g.tri_count = s.end - s.begin;
    g.child_count = 0;
    for (int a = 0; a < 3; ++a) {
        const Entry *e = axis_[a].data();
        float lo = boxes.lo[side][a];
        float hi = boxes.hi[side][a];
        if (lo == 0.0f || hi == 0.0f) {
            uint32_t lo_rank = 0;
            uint32_t hi_rank = 0;
            bool lo_seen = false;
            bool hi_seen = false;
            for (uint32_t k = s.begin; k < s.end; ++k) {
                const uint32_t rank = x_rank_[e[k].tri];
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
    g.area =
        box_area(g.box_max.x - g.box_min.x, g.box_max.y - g.box_min.y, g.box_max.z - g.box_min.z);
}

void TreeBuild::divide(uint32_t group, int axis, uint32_t cut, uint32_t &first, uint32_t &second) {
    const uint32_t left = new_bound_node();
    const uint32_t right = new_bound_node();
    PartBoxes boxes;
    const uint32_t first_size = distribute(group, axis, cut, boxes);
    attach_parts(group, left, right, first, second);
    const Segment whole = segment_of(group);
    segment_of(first) = {whole.begin, whole.begin + first_size};
    segment_of(second) = {whole.begin + first_size, whole.end};
    refresh_part(first, boxes, 0);
    refresh_part(second, boxes, 1);
    const uint32_t parent = opt.object.bound_nodes[first].parent;
    if (parent != no_ref) refresh_bounds(parent);
    if (!opt.run.quiet_flag) {
        std::printf("Adding bounds (%u)\r", opt.object.box_counter);
        std::fflush(stdout);
    }
}

void TreeBuild::subdivide(uint32_t group) {
    float best = 0.0f;
    int chosen = -1;
    uint32_t cut = no_ref;
    for (int a = 0; a < 3; ++a) {
        uint32_t position = no_ref;
        const float delta = best_division(group, a, position);
        if (position != no_ref && delta < best) {
            best = delta;
            chosen = a;
            cut = position;
        }
    }
    if (chosen < 0) return;
    uint32_t first = no_ref;
    uint32_t second = no_ref;
    divide(group, chosen, cut, first, second);
    subdivide(first);
    subdivide(second);
}

void TreeBuild::finish() {
    link_leaves(root_);
    for (size_t t = 0; t < opt.object.tri_records.size(); ++t)
        opt.object.tri_records[t].side_mark = sides_[t];
}

// Links every leaf of the subtree from its segments.
void TreeBuild::link_leaves(uint32_t group) {
    std::vector<TriLink> &links = opt.object.tri_links;
    const BoundNode &g = opt.object.bound_nodes[group];
    for (uint32_t child = g.first_child; child != no_ref;
         child = opt.object.bound_nodes[child].next_link)
        link_leaves(child);
    if (!is_leaf(g)) return;
    const Segment s = segment_of(group);
    const auto n = static_cast<uint32_t>(axis_[0].size());
    for (int a = 0; a < 3; ++a) {
        const uint32_t sentinel = g.axis_lists[a];
        const Entry *e = axis_[a].data();
        if (link_base_ == no_ref) {
            links[sentinel].prev_link = links[sentinel].next_link = sentinel;
            for (uint32_t k = s.begin; k < s.end; ++k) {
                const uint32_t link = slots_[a][k];
                links[link].tri_ref = e[k].tri;
                list_append(sentinel, link);
            }
            continue;
        }
        // The same triangles in the same order, on fresh consecutive nodes.
        const uint32_t base = link_base_ + static_cast<uint32_t>(a) * n;
        if (s.begin == s.end) {
            links[sentinel].prev_link = links[sentinel].next_link = sentinel;
            continue;
        }
        uint32_t prev = sentinel;
        for (uint32_t k = s.begin; k < s.end; ++k) {
            TriLink &node = links[base + k];
            node.tri_ref = e[k].tri;
            node.prev_link = prev;
            node.next_link = base + k + 1;
            prev = base + k;
        }
        links[base + s.end - 1].next_link = sentinel;
        links[sentinel].next_link = base + s.begin;
        links[sentinel].prev_link = base + s.end - 1;
    }
}
