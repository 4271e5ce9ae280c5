// The bounding hierarchy: axis lists sorted by centroid, group boxes, the
// surface-area cost estimate, and divisions (nested or flat) taken while one
// lowers the estimate, on the segment arrays of a TreeBuild. All arithmetic
// is single precision except where noted.
#include "bounding.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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
// Lists at least this long give their nodes' pages back while they are
// sorted (2.4 MB of nodes).
constexpr size_t release_count = size_t{1} << 16;

// The references of the three lists and their keys, for the sort.
struct SortLists {
    std::unique_ptr<uint32_t[]> refs[3];
    std::unique_ptr<int32_t[]> keys[3];
};

// Whether the three lists, laid out as the store lays them, fill the nodes
// first, first + 1, ... of tri_links between them and no other list has a
// node there: then every node's links follow from where it is, and the
// nodes' memory need not be kept while the lists are sorted.
bool lists_fill_their_nodes(const size_t first[3]) {
    const size_t lowest = std::min({first[0], first[1], first[2]});
    bool seen[3] = {false, false, false};
    for (int a = 0; a < 3; ++a) {
        if (first[a] - lowest >= 3 || seen[first[a] - lowest]) return false;
        seen[first[a] - lowest] = true;
    }
    return true;
}

// Writes the nodes of triangles begin..end-1 of the three lists, laid out as
// the store lays them, whole: the references given, and the links that
// follow from where each node is.
void write_stored_nodes(const uint32_t sentinel[3], size_t count, const size_t first[3],
                        const SortLists &lists, size_t begin, size_t end) {
    ObjectState &object = opt.object;
    for (size_t k = begin; k < end; ++k)
        for (int a = 0; a < 3; ++a) {
            TriLink &node = object.tri_links[first[a] + stored_stride * k];
            node.tri_ref = lists.refs[a][k];
            node.prev_link =
                static_cast<uint32_t>(k > 0 ? first[a] + stored_stride * (k - 1) : sentinel[a]);
            node.next_link = static_cast<uint32_t>(
                k + 1 < count ? first[a] + stored_stride * (k + 1) : sentinel[a]);
        }
}

// Gathers the three lists when each runs through the nodes first, first + 3,
// ... in that order (first being its first node), as the store lays them
// out; false, with nothing to use, when any does not. Every node's
// successor is checked, so the walk from the sentinel meets exactly these
// nodes. The lists are read in one pass over the triangles, in pieces at
// the same time. Where the lists fill their nodes, each piece found as
// laid out hands the pages of the nodes it has read back to the system,
// and the sort's arrays take the place of the nodes rather than come on
// top of them; should another piece not be laid out, the nodes handed back
// are written again as they were.
bool gather_stored_lists(const uint32_t sentinel[3], size_t count, const size_t first[3],
                         bool release_nodes, SortLists &lists) {
    const ObjectState &object = opt.object;
    for (int a = 0; a < 3; ++a)
        if (count == 0 || first[a] == sentinel[a] ||
            first[a] + stored_stride * (count - 1) >= object.tri_links.size())
            return false;
    for (int a = 0; a < 3; ++a) {
        lists.refs[a] = std::make_unique_for_overwrite<uint32_t[]>(count);
        lists.keys[a] = std::make_unique_for_overwrite<int32_t[]>(count);
    }
    const size_t lowest = std::min({first[0], first[1], first[2]});
    const size_t pieces = (count + list_grain - 1) / list_grain;
    std::vector<char> released(pieces, 0);
    std::atomic<bool> laid_out{true};
    parallel_for(pieces, 1, [&](size_t p0, size_t p1) {
        for (size_t p = p0; p < p1; ++p) {
            const size_t begin = p * list_grain;
            const size_t end = std::min(count, begin + list_grain);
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
            if (release_nodes) {
                release_pages(&object.tri_links[lowest + stored_stride * begin],
                              object.tri_links.data() + lowest + stored_stride * end);
                released[p] = 1;
            }
        }
    });
    if (!laid_out) {
        parallel_for(pieces, 1, [&](size_t p0, size_t p1) {
            for (size_t p = p0; p < p1; ++p)
                if (released[p])
                    write_stored_nodes(sentinel, count, first, lists, p * list_grain,
                                       std::min(count, (p + 1) * list_grain));
        });
        return false;
    }
    // The pages that two pieces shared.
    if (release_nodes)
        release_pages(&object.tri_links[lowest],
                      object.tri_links.data() + lowest + stored_stride * count);
    return true;
}

// Puts the sorted references back into the lists' nodes, and where the
// nodes were handed back, the nodes' links too, as they were; each piece
// then hands back the pages of the references it has put.
void put_back_stored_lists(const uint32_t sentinel[3], size_t count, const size_t first[3],
                           bool nodes_released, SortLists &lists) {
    ObjectState &object = opt.object;
    const size_t pieces = (count + list_grain - 1) / list_grain;
    parallel_for(pieces, 1, [&](size_t p0, size_t p1) {
        for (size_t p = p0; p < p1; ++p) {
            const size_t begin = p * list_grain;
            const size_t end = std::min(count, begin + list_grain);
            if (!nodes_released) {
                for (int a = 0; a < 3; ++a)
                    for (size_t k = begin; k < end; ++k)
                        object.tri_links[first[a] + stored_stride * k].tri_ref = lists.refs[a][k];
                continue;
            }
            write_stored_nodes(sentinel, count, first, lists, begin, end);
            for (int a = 0; a < 3; ++a)
                release_pages(lists.refs[a].get() + begin, lists.refs[a].get() + end);
        }
    });
}

// Runs work(0), work(1) and work(2): at the same time when `at_once`, else
// in turn (for work too small to pay for waking the threads).
template <class Work> void for_each_axis(bool at_once, const Work &work) {
    if (at_once) {
        parallel_invoke([&] { work(0); }, [&] { work(1); }, [&] { work(2); });
        return;
    }
    for (int a = 0; a < 3; ++a)
        work(a);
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
    // A small object's nodes are not worth the system calls and the page
    // faults of handing them back.
    const bool release_nodes = count >= release_count && lists_fill_their_nodes(first);
    SortLists lists;
    if (gather_stored_lists(sentinel, count, first, release_nodes, lists)) {
        const auto sort_list = [&lists, count](int a) {
            partition_sort_keyed({lists.refs[a].get(), count}, {lists.keys[a].get(), count});
        };
        // The three lists share no node, so they are sorted at the same time
        // (a small object's in turn: waking the threads would cost more).
        for_each_axis(count >= list_grain, sort_list);
        // The keys are done with before the nodes come back.
        for (auto &keys : lists.keys)
            keys.reset();
        put_back_stored_lists(sentinel, count, first, release_nodes, lists);
        return;
    }
    lists = SortLists();
    // Lists laid out otherwise are walked.
    const auto sort_list = [&, count](int axis) {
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
    for_each_axis(count >= list_grain, sort_list);
}

namespace {

bool runs_at_once(uint32_t triangles) {
    return thread_count() > 1 && triangles >= opt.run.tree_task_size;
}

// Hands put(k, triangle) the triangles of the list, k counting from 0, in
// pieces at the same time, when the list holds `count` nodes running through
// every third node from its first (the layout the store gives the root's
// lists); false when it does not, with some already handed out. Every node's
// successor is checked, so these are exactly the nodes of the walk.
template <class Put> bool read_stored_list(uint32_t sentinel, size_t count, const Put &put) {
    const ObjectState &object = opt.object;
    const size_t first = list_first(sentinel);
    if (count == 0 || first == sentinel ||
        first + stored_stride * (count - 1) >= object.tri_links.size())
        return false;
    std::atomic<bool> laid_out{true};
    parallel_for(count, list_grain, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            const TriLink &node = object.tri_links[first + stored_stride * k];
            const size_t next = k + 1 < count ? first + stored_stride * (k + 1) : sentinel;
            if (node.next_link != next) {
                laid_out.store(false, std::memory_order_relaxed);
                return;
            }
            put(k, node.tri_ref);
        }
    });
    return laid_out;
}

// Folds a triangle's extents, or another box, into the box lo..hi, axis by
// axis, with min_float and max_float (the later of equal values kept).
void fold_triangle(Vec3 &lo, Vec3 &hi, const TriRecord &t) {
    for (int a = 0; a < 3; ++a) {
        component(lo, a) = min_float(component(lo, a), tri_min(t, a));
        component(hi, a) = max_float(component(hi, a), tri_max(t, a));
    }
}

void fold_box(Vec3 &lo, Vec3 &hi, const Vec3 &other_lo, const Vec3 &other_hi) {
    for (int a = 0; a < 3; ++a) {
        component(lo, a) = min_float(component(lo, a), component(other_lo, a));
        component(hi, a) = max_float(component(hi, a), component(other_hi, a));
    }
}

// The fold of a leaf's box over its X list, by pieces at the same time. The
// fold keeps the last of equal values (min_float and max_float return their
// second argument then), and so does folding the pieces' results in list
// order, so the box is that of one fold, to the sign of a zero.
void fold_leaf_at_once(BoundNode &g, size_t count) {
    std::vector<uint32_t> refs(count);
    const uint32_t sentinel = g.axis_lists[0];
    if (!read_stored_list(sentinel, count, [&refs](size_t k, uint32_t tri) { refs[k] = tri; })) {
        refs.clear();
        for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link))
            refs.push_back(opt.object.tri_links[link].tri_ref);
    }
    constexpr size_t piece = size_t{1} << 15;
    const size_t pieces = (refs.size() + piece - 1) / piece;
    std::vector<Vec3> lows(pieces, Vec3{1e37f, 1e37f, 1e37f});
    std::vector<Vec3> highs(pieces, Vec3{-1e37f, -1e37f, -1e37f});
    parallel_for(pieces, 1, [&](size_t first, size_t last) {
        for (size_t p = first; p < last; ++p) {
            Vec3 &lo = lows[p];
            Vec3 &hi = highs[p];
            const size_t end = std::min(refs.size(), (p + 1) * piece);
            for (size_t k = p * piece; k < end; ++k)
                fold_triangle(lo, hi, opt.object.tri_records[refs[k]]);
        }
    });
    g.tri_count = static_cast<uint32_t>(refs.size());
    for (size_t p = 0; p < pieces; ++p)
        fold_box(g.box_min, g.box_max, lows[p], highs[p]);
}

} // namespace

void refresh_bounds(uint32_t group) {
    BoundNode &g = opt.object.bound_nodes[group];
    g.box_min = {1e37f, 1e37f, 1e37f};
    g.box_max = {-1e37f, -1e37f, -1e37f};
    // The count before the refresh only chooses the way of folding.
    const uint32_t known_count = g.tri_count;
    g.tri_count = 0;
    g.child_count = 0;
    if (!is_leaf(g)) {
        for (uint32_t child = g.first_child; child != no_ref;
             child = opt.object.bound_nodes[child].next_link) {
            const BoundNode &h = opt.object.bound_nodes[child];
            ++g.child_count;
            g.tri_count += h.tri_count;
            fold_box(g.box_min, g.box_max, h.box_min, h.box_max);
        }
    } else {
        // By pieces when the leaf is large, and as one fold when there is no
        // room for the pieces' results.
        bool folded = false;
        if (runs_at_once(known_count)) try {
                fold_leaf_at_once(g, known_count);
                folded = true;
            } catch (const std::bad_alloc &) {
            }
        const uint32_t sentinel = g.axis_lists[0];
        for (uint32_t link = list_first(sentinel); !folded && link != sentinel;
             link = next_of(link)) {
            ++g.tri_count;
            fold_triangle(g.box_min, g.box_max,
                          opt.object.tri_records[opt.object.tri_links[link].tri_ref]);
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

void subdivide(uint32_t group, LeafLists lists) {
    if (opt.object.bound_nodes[group].tri_count == 0) return;
    TreeBuild build(group, TreeBuild::GroupLists::taken);
    build.subdivide(group, lists);
    build.finish(lists);
}

void set_tree_task_size(uint32_t triangles) {
    opt.run.tree_task_size = std::max(triangles, 2u);
}

// ------------------------------------------------------------ TreeBuild
namespace {

// The lists of a group record made by the play-back: present, linked by
// finish().
constexpr uint32_t lists_to_link = no_ref - 1;

} // namespace

TreeBuild::TreeBuild(uint32_t group, GroupLists lists) : root_(group) {
    ObjectState &o = opt.object;
    const BoundNode &g = o.bound_nodes[group];
    // The root's lists are the only lists: once its triangles are gathered,
    // their nodes are not needed until finish() links the leaves on fresh ones.
    own_links_ = group == o.root_node && g.parent == no_ref;
    try {
        // Each list in turn is walked for its triangles; their extents are
        // then measured by pieces at the same time. A build that takes the
        // lists gives their pool back in between, so the pool and the axis
        // arrays are never held at once.
        const uint32_t length = g.tri_count;
        std::vector<uint32_t> orders[3];
        const auto gather = [&orders, group, length](int a) {
            const ObjectState &object = opt.object;
            std::vector<uint32_t> &order = orders[a];
            order.resize(length);
            const uint32_t sentinel = object.bound_nodes[group].axis_lists[a];
            const auto put = [&order](size_t k, uint32_t tri) { order[k] = tri; };
            if (read_stored_list(sentinel, length, put)) return;
            order.clear();
            for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link))
                order.push_back(object.tri_links[link].tri_ref);
        };
        const auto measure = [this, &orders](int a) {
            std::vector<Entry> &entries = axis_[a];
            const std::vector<uint32_t> &order = orders[a];
            entries.resize(order.size());
            parallel_for(order.size(), size_t{1} << 14, [&entries, &order, a](size_t first,
                                                                               size_t last) {
                for (size_t i = first; i < last; ++i) {
                    const TriRecord &t = opt.object.tri_records[order[i]];
                    entries[i] = {order[i], tri_min(t, a), tri_max(t, a)};
                }
            });
            release_vector(orders[a]);
        };
        const bool at_once = runs_at_once(length);
        for_each_axis(at_once, gather);
        if (own_links_ && lists == GroupLists::taken) release_vector(o.tri_links);
        for_each_axis(at_once, measure);
        count_ = static_cast<uint32_t>(axis_[0].size());
        // At most one division per triangle, each adding at most two
        // records: room reserved once costs address space only.
        work_capacity_ = 2 * size_t{count_} + 1;
        work_.reset(new WorkNode[work_capacity_]);
        divisions_.reset(new Division[size_t{count_} + 1]);
        sides_.resize(o.tri_records.size());
        // The smaller part of a split goes to a scratch room of its
        // segment (scratch_of): one axis array in all.
        scratch_.reset(new Entry[size_t{count_} + 1]);
        work_ids_.assign(o.bound_nodes.size(), no_ref);
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for tree.", 1);
    }
    parallel_for(o.tri_records.size(), size_t{1} << 16, [this](size_t first, size_t last) {
        for (size_t t = first; t < last; ++t)
            sides_[t] = opt.object.tri_records[t].side_mark;
    });

    WorkNode &w = work_[0];
    work_count_ = 1;
    start_box_ = {g.box_min, g.box_max, g.tri_count};
    w.made_by = no_ref;
    w.second_part = false;
    w.begin = 0;
    w.end = count_;
    w.has_parent = g.parent != no_ref;
    w.parent_area = w.has_parent ? o.bound_nodes[g.parent].area : 0.0f;
    w.flat_divisions = static_cast<int8_t>(g.flat_divisions);
    w.division_count = 0;
    w.final_id = group;
    work_ids_[group] = 0;
}

uint32_t TreeBuild::new_work_node() {
    const uint32_t w = work_count_.fetch_add(1, std::memory_order_relaxed);
    if (w >= work_capacity_) fatal_error("Internal error", 1); // more divisions than triangles
    WorkNode &node = work_[w];
    node.division_count = 0;
    node.final_id = no_ref;
    node.made_by = no_ref;
    node.second_part = false;
    return w;
}

uint32_t TreeBuild::new_division() {
    const uint32_t d = division_count_.fetch_add(1, std::memory_order_relaxed);
    if (d > count_) fatal_error("Internal error", 1); // more divisions than triangles
    return d;
}

const TreeBuild::PartBox &TreeBuild::box_of(uint32_t w) const {
    const WorkNode &node = work_[w];
    // After flat divisions: what the last one left the group (a nested
    // division is always a group's last, and its box is not read after it).
    for (uint32_t k = node.division_count; k-- > 0;) {
        const Division &d = divisions_[node.divisions[k]];
        if (d.left == no_ref) return d.first_box;
    }
    if (node.made_by == no_ref) return start_box_;
    const Division &maker = divisions_[node.made_by];
    return node.second_part ? maker.second_box : maker.first_box;
}

float TreeBuild::area_of(const PartBox &box) {
    return box_area(box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z);
}

uint32_t TreeBuild::work_of(uint32_t group) const {
    if (group >= work_ids_.size() || work_ids_[group] == no_ref) fatal_error("Internal error", 1);
    return work_ids_[group];
}

float TreeBuild::best_division(uint32_t group, int axis, uint32_t &cut) const {
    return best_cut(work_of(group), axis, cut);
}

// The first position k (1 to length - 1) of least cost k * box_area(d1, d2,
// e[k - 1].max - lo) + (length - k) * box_area(d1, d2, hi - e[k].min), 0 when
// no cost is below 1e37. The loop-invariant product of box_area is taken
// once, and its doubling (exact in double, then rounded) is a float
// doubling, which gives the same value, infinity included. Four positions
// at a time where the processor has SSE2, with the same single-precision
// operations in each lane; each lane keeps its own first least cost, and
// the least of them, the earliest on equal costs, is the first of all.
uint32_t TreeBuild::first_least_cost(const Entry *e, uint32_t length, float d1, float d2, float lo,
                                     float hi) {
    const float d12 = d1 * d2;
    const auto area_with = [d12, d1, d2](float x) { return ((d12 + d2 * x) + x * d1) * 2.0f; };
    float best = 1e37f;
    uint32_t kb = 0;
    uint32_t k = 1;
#if defined(__SSE2__)
    if (length > 8) {
        const __m128 v_d1 = _mm_set1_ps(d1);
        const __m128 v_d2 = _mm_set1_ps(d2);
        const __m128 v_d12 = _mm_set1_ps(d12);
        const __m128 v_lo = _mm_set1_ps(lo);
        const __m128 v_hi = _mm_set1_ps(hi);
        const __m128 two = _mm_set1_ps(2.0f);
        const auto area = [&](__m128 x) {
            return _mm_mul_ps(
                _mm_add_ps(_mm_add_ps(v_d12, _mm_mul_ps(v_d2, x)), _mm_mul_ps(x, v_d1)), two);
        };
        const __m128i v_length = _mm_set1_epi32(static_cast<int>(length));
        __m128i v_k = _mm_setr_epi32(1, 2, 3, 4);
        __m128 v_best = _mm_set1_ps(1e37f);
        __m128i v_kb = _mm_setzero_si128();
        for (; k + 3 < length; k += 4) {
            const __m128 t_max = _mm_setr_ps(e[k - 1].max, e[k].max, e[k + 1].max, e[k + 2].max);
            const __m128 u_min = _mm_setr_ps(e[k].min, e[k + 1].min, e[k + 2].min, e[k + 3].min);
            const __m128 left_area = area(_mm_sub_ps(t_max, v_lo));
            const __m128 right_area = area(_mm_sub_ps(v_hi, u_min));
            const __m128 cost =
                _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(v_k), left_area),
                           _mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(v_length, v_k)), right_area));
            const __m128 less = _mm_cmplt_ps(cost, v_best);
            v_best = _mm_or_ps(_mm_and_ps(less, cost), _mm_andnot_ps(less, v_best));
            const __m128i taken = _mm_castps_si128(less);
            v_kb = _mm_or_si128(_mm_and_si128(taken, v_k), _mm_andnot_si128(taken, v_kb));
            v_k = _mm_add_epi32(v_k, _mm_set1_epi32(4));
        }
        float lane_best[4];
        uint32_t lane_kb[4];
        _mm_storeu_ps(lane_best, v_best);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(lane_kb), v_kb);
        for (int lane = 0; lane < 4; ++lane)
            if (lane_kb[lane] != 0 &&
                (lane_best[lane] < best || (lane_best[lane] == best && lane_kb[lane] < kb))) {
                best = lane_best[lane];
                kb = lane_kb[lane];
            }
    }
#endif
    for (; k < length; ++k) {
        const float left_area = area_with(e[k - 1].max - lo);
        const float right_area = area_with(hi - e[k].min);
        const float cost =
            static_cast<float>(k) * left_area + static_cast<float>(length - k) * right_area;
        if (cost < best) {
            best = cost;
            kb = k;
        }
    }
    return kb;
}

float TreeBuild::best_cut(uint32_t w, int axis, uint32_t &cut) const {
    const WorkNode &g = work_[w];
    const PartBox &box = box_of(w);
    const int a1 = (axis + 1) % 3;
    const int a2 = (axis + 2) % 3;
    const float d1 = component(box.max, a1) - component(box.min, a1);
    const float d2 = component(box.max, a2) - component(box.min, a2);
    const float lo = component(box.min, axis);
    const float hi = component(box.max, axis);
    const Entry *e = axis_[axis].data() + g.begin;
    const uint32_t length = g.end - g.begin;

    // The scan: each cut measured by its two neighbouring triangles only.
    // kb is the number of triangles before the best cut.
    const uint32_t kb = first_least_cost(e, length, d1, d2, lo, hi);
    // The left part's maximum for the refinement, folded in list order.
    float best_max_left = -1e37f;
    for (uint32_t k = 0; k < kb; ++k)
        best_max_left = greater(best_max_left, e[k].max);
    float best = 1e37f;
    // The refinement: the best cut measured by both parts' true extents.
    cut = no_ref;
    if (kb > 0) {
        float min_right = 1e37f;
        for (uint32_t k = kb; k < length; ++k)
            min_right = lesser(min_right, e[k].min);
        best = static_cast<float>(kb) * box_area(d1, d2, best_max_left - lo) +
               static_cast<float>(length - kb) * box_area(d1, d2, hi - min_right);
        cut = g.begin + kb;
    }

    // The delta of division_delta, from the working record.
    const auto n = static_cast<float>(box.count);
    const float weight = opt.object.box_weight;
    const float area = area_of(box);
    if (g.has_parent && g.flat_divisions < 2)
        return (-(n * (area / g.parent_area)) + best / g.parent_area) + weight;
    return (best / area + 2.0f * weight) - n;
}

bool TreeBuild::choose_division(uint32_t w, int &axis, uint32_t &cut) const {
    float deltas[3];
    uint32_t cuts[3];
    const WorkNode &g = work_[w];
    for_each_axis(runs_at_once(4 * (g.end - g.begin)),
                  [&](int a) { deltas[a] = best_cut(w, a, cuts[a]); });
    float best = 0.0f;
    axis = -1;
    for (int a = 0; a < 3; ++a)
        if (cuts[a] != no_ref && deltas[a] < best) {
            best = deltas[a];
            axis = a;
            cut = cuts[a];
        }
    return axis >= 0;
}

// The scratch room of the segment begin..end for the smaller part of a
// split: room 0 and room 1 (for the two axes that are not cut, split at the
// same time) each hold half of the segment. Segments that do not overlap get
// rooms that do not overlap: the rooms of begin..end lie in [begin, end).
TreeBuild::Entry *TreeBuild::scratch_of(uint32_t begin, uint32_t end, int room) const {
    return scratch_.get() + begin + static_cast<size_t>(room) * ((end - begin) / 2);
}

// The extents of both parts on the axis that is cut: its segment is in
// order already, the first first_size triangles being the first part.
void TreeBuild::fold_cut_axis(uint32_t begin, uint32_t end, int axis, uint32_t first_size,
                              PartBoxes &boxes) const {
    const Entry *entries = axis_[axis].data();
    const uint32_t cut = begin + first_size;
    float lo[2] = {1e37f, 1e37f};
    float hi[2] = {-1e37f, -1e37f};
    for (uint32_t k = begin; k < end; ++k) {
        const int side = k < cut ? 0 : 1;
        lo[side] = lesser(lo[side], entries[k].min);
        hi[side] = greater(hi[side], entries[k].max);
    }
    for (int side = 0; side < 2; ++side) {
        boxes.lo[side][axis] = lo[side];
        boxes.hi[side][axis] = hi[side];
    }
}

// Splits the axis segment begin..end stably by the division marks, the
// first first_size triangles' marks being 0, folding the extents of both
// parts on the way.
void TreeBuild::split_axis(uint32_t begin, uint32_t end, int axis, uint32_t first_size,
                           Entry *scratch, PartBoxes &boxes) {
    Entry *entries = axis_[axis].data();
    const uint32_t second_size = end - begin - first_size;
    float lo[2] = {1e37f, 1e37f};
    float hi[2] = {-1e37f, -1e37f};
    const auto fold = [&](const Entry &e, int side) {
        lo[side] = lesser(lo[side], e.min);
        hi[side] = greater(hi[side], e.max);
    };
    // A stable split in place, the smaller part through scratch.
    Entry *gathered = scratch;
    if (second_size <= first_size) {
        // First part kept in order at the front, second part gathered in
        // order behind it.
        uint32_t out = begin;
        for (uint32_t k = begin; k < end; ++k) {
            const int side = sides_[entries[k].tri];
            fold(entries[k], side);
            if (side == 0)
                entries[out++] = entries[k];
            else
                *gathered++ = entries[k];
        }
        std::copy(scratch, gathered, entries + out);
    } else {
        // Second part kept in order at the back, walking down (its writes
        // never pass the reads), first part gathered behind.
        uint32_t out = end;
        for (uint32_t k = end; k-- > begin;) {
            const int side = sides_[entries[k].tri];
            fold(entries[k], side);
            if (side == 1)
                entries[--out] = entries[k];
            else
                *gathered++ = entries[k];
        }
        std::reverse_copy(scratch, gathered, entries + begin);
    }
    for (int side = 0; side < 2; ++side) {
        boxes.lo[side][axis] = lo[side];
        boxes.hi[side][axis] = hi[side];
    }
}

// A part's box from the extents folded while splitting. tri_min and tri_max
// never give NaN, so a minimum or maximum of the same triangles is the same
// value in any order, except that the order picks between 0 and -0. Folded
// in X-list order, a zero result is the last zero in that order (min_float
// and max_float return their second argument on equal values, and nothing
// else displaces a zero), so that one is taken.
TreeBuild::PartBox TreeBuild::part_box(uint32_t begin, uint32_t end, const PartBoxes &boxes,
                                       int side) const {
    PartBox box;
    box.count = end - begin;
    for (int a = 0; a < 3; ++a) {
        float lo = boxes.lo[side][a];
        float hi = boxes.hi[side][a];
        if (lo == 0.0f || hi == 0.0f) {
            // The zeros of the part on this axis, by sign: when they are all
            // of one sign, that is the last one's too.
            const Entry *e = axis_[a].data();
            bool lo_signs[2] = {false, false};
            bool hi_signs[2] = {false, false};
            for (uint32_t k = begin; k < end; ++k) {
                if (e[k].min == 0.0f) lo_signs[std::signbit(e[k].min) ? 1 : 0] = true;
                if (e[k].max == 0.0f) hi_signs[std::signbit(e[k].max) ? 1 : 0] = true;
            }
            bool lo_open = lo == 0.0f;
            bool hi_open = hi == 0.0f;
            if (lo_open && !(lo_signs[0] && lo_signs[1])) {
                lo = lo_signs[1] ? -0.0f : 0.0f;
                lo_open = false;
            }
            if (hi_open && !(hi_signs[0] && hi_signs[1])) {
                hi = hi_signs[1] ? -0.0f : 0.0f;
                hi_open = false;
            }
            // Both signs: the part's X segment holds its triangles in X-list
            // order, and the last zero is the first one met walking it down.
            const Entry *x = axis_[0].data();
            for (uint32_t k = end; (lo_open || hi_open) && k-- > begin;) {
                float t_min = x[k].min;
                float t_max = x[k].max;
                if (a != 0) {
                    const TriRecord &t = opt.object.tri_records[x[k].tri];
                    t_min = tri_min(t, a);
                    t_max = tri_max(t, a);
                }
                if (lo_open && t_min == 0.0f) {
                    lo = t_min;
                    lo_open = false;
                }
                if (hi_open && t_max == 0.0f) {
                    hi = t_max;
                    hi_open = false;
                }
            }
        }
        component(box.min, a) = lo;
        component(box.max, a) = hi;
    }
    return box;
}

// One division on the working records: the marks, the split of the three
// axis segments, the parts' boxes, and the record of the division in the
// second part for the play-back.
void TreeBuild::divide_work(uint32_t w, int axis, uint32_t cut, uint32_t &first, uint32_t &second) {
    WorkNode &g = work_[w];
    const uint32_t begin = g.begin;
    const uint32_t end = g.end;
    const uint32_t first_size = cut - begin;
    const Entry *order = axis_[axis].data();
    const bool at_once = runs_at_once(4 * (end - begin));
    parallel_for(at_once ? end - begin : 0, size_t{1} << 15, [&](size_t from, size_t to) {
        for (size_t k = begin + from; k < begin + to; ++k)
            sides_[order[k].tri] = k < cut ? 0 : 1;
    });
    if (!at_once)
        for (uint32_t k = begin; k < end; ++k)
            sides_[order[k].tri] = k < cut ? 0 : 1;
    PartBoxes boxes;
    // The axis that is cut is in order already; the other two split, each
    // through a scratch room of the segment.
    const int a1 = (axis + 1) % 3;
    const int a2 = (axis + 2) % 3;
    const auto fold = [&] { fold_cut_axis(begin, end, axis, first_size, boxes); };
    const auto split = [&](int a, int room) {
        split_axis(begin, end, a, first_size, scratch_of(begin, end, room), boxes);
    };
    if (at_once) {
        parallel_invoke(fold, [&] { split(a1, 0); }, [&] { split(a2, 1); });
    } else {
        fold();
        split(a1, 0);
        split(a2, 0);
    }
    PartBox first_box;
    PartBox second_box;
    const auto first_part = [&] { first_box = part_box(begin, begin + first_size, boxes, 0); };
    const auto second_part = [&] { second_box = part_box(begin + first_size, end, boxes, 1); };
    if (at_once) {
        parallel_invoke(first_part, second_part);
    } else {
        first_part();
        second_part();
    }

    const bool flat = g.has_parent && g.flat_divisions < 2;
    const float group_area = area_of(box_of(w));
    const uint32_t r = new_work_node();
    const uint32_t d = new_division();
    Division &division = divisions_[d];
    division.divided = w;
    division.left = no_ref;
    division.right = r;
    division.first_box = first_box;
    division.second_box = second_box;
    WorkNode &right = work_[r];
    right.begin = begin + first_size;
    right.end = end;
    right.made_by = d;
    right.second_part = true;
    right.has_parent = true;
    if (flat) {
        // The group keeps the first part; the second is its next sibling.
        g.flat_divisions += 1;
        right.flat_divisions = static_cast<int8_t>(g.flat_divisions + 1);
        right.parent_area = g.parent_area;
        g.end = begin + first_size;
        first = w;
    } else {
        // Refreshed from its two parts, the group's area stays the same.
        const uint32_t l = new_work_node();
        WorkNode &left = work_[l];
        left.begin = begin;
        left.end = begin + first_size;
        left.made_by = d;
        left.has_parent = true;
        left.parent_area = group_area;
        left.flat_divisions = 0;
        right.flat_divisions = 0;
        right.parent_area = group_area;
        division.left = l;
        first = l;
    }
    second = r;
    g.divisions[g.division_count++] = d;
}

// Gives back the pages of the scratch room of begin..end, whose splits are
// all made: they are zero again when next touched. A subtree's room is dead
// once its divisions are over, so the rooms of the finished subtrees are not
// held while the working records of the others grow.
void TreeBuild::release_room(uint32_t begin, uint32_t end) const {
    release_pages(scratch_.get() + begin, scratch_.get() + end);
}

// Divides the group and its parts while a division pays off. The order of
// the divisions here is free: the play-back puts them in order.
void TreeBuild::divide_all(uint32_t w) {
    const uint32_t begin = work_[w].begin;
    const uint32_t end = work_[w].end;
    std::vector<uint32_t> pending{w};
    while (!pending.empty()) {
        const uint32_t g = pending.back();
        pending.pop_back();
        int axis = -1;
        uint32_t cut = no_ref;
        if (!choose_division(g, axis, cut)) continue;
        uint32_t first = no_ref;
        uint32_t second = no_ref;
        divide_work(g, axis, cut, first, second);
        const uint32_t first_size = work_[first].end - work_[first].begin;
        const uint32_t second_size = work_[second].end - work_[second].begin;
        // Large parts each divide on their own, at the same time where
        // there are threads, and give back their scratch rooms when done.
        if (std::min(first_size, second_size) >= opt.run.tree_task_size) {
            parallel_invoke([&] { divide_all(first); }, [&] { divide_all(second); });
        } else {
            pending.push_back(second);
            pending.push_back(first);
        }
    }
    // The start's room goes with the build; small rooms are not worth a
    // call (each one stops every thread of the process to flush its TLB).
    if (w != 0 && end - begin >= opt.run.tree_task_size) release_room(begin, end);
}

uint32_t TreeBuild::new_group_record() {
    ObjectState &o = opt.object;
    const auto node = static_cast<uint32_t>(o.bound_nodes.size());
    try {
        o.bound_nodes.push_back({});
        work_ids_.push_back(no_ref);
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for group list.", 1);
    }
    BoundNode &g = o.bound_nodes[node];
    for (uint32_t &list : g.axis_lists)
        list = lists_to_link;
    empty_group(g);
    return node;
}

// Plays one division back on the group records, as dividing one group at a
// time does it: the two records, their linking, the parts' boxes, the
// parent's box from its children as they are now, the progress line.
void TreeBuild::play_division(uint32_t division) {
    const Division &r = divisions_[division];
    const uint32_t group = work_[r.divided].final_id;
    const uint32_t left = new_group_record();
    const uint32_t right = new_group_record();
    work_[r.right].final_id = right;
    work_ids_[right] = r.right;
    if (r.left != no_ref) {
        work_[r.left].final_id = left;
        work_ids_[left] = r.left;
    }
    uint32_t first_group = no_ref;
    uint32_t second_group = no_ref;
    attach_parts(group, left, right, first_group, second_group);
    const auto set_box = [](uint32_t node, const PartBox &box) {
        BoundNode &g = opt.object.bound_nodes[node];
        g.box_min = box.min;
        g.box_max = box.max;
        g.area = area_of(box);
        g.tri_count = box.count;
        g.child_count = 0;
    };
    set_box(first_group, r.first_box);
    set_box(second_group, r.second_box);
    const uint32_t parent = opt.object.bound_nodes[first_group].parent;
    if (parent != no_ref) refresh_bounds(parent);
    if (!opt.run.quiet_flag) {
        std::printf("Adding bounds (%u)\r", opt.object.box_counter);
        std::fflush(stdout);
    }
}

// Plays back, in the order of the recursion, the divisions of the group
// from its division number `division` on and those of its parts.
void TreeBuild::play_back(uint32_t w, uint32_t division) {
    try {
        opt.object.bound_nodes.reserve(opt.object.bound_nodes.size() +
                                       2 * size_t{division_count_.load()});
        work_ids_.reserve(opt.object.bound_nodes.capacity());
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for group list.", 1);
    }
    std::vector<std::pair<uint32_t, uint32_t>> calls{{w, division}};
    while (!calls.empty()) {
        const auto [group, k] = calls.back();
        calls.pop_back();
        if (k >= work_[group].division_count) continue;
        const uint32_t d = work_[group].divisions[k];
        play_division(d);
        // Then the first part completely (after a flat division the group
        // itself, from its next division on), then the second.
        const uint32_t left = divisions_[d].left;
        calls.emplace_back(divisions_[d].right, 0);
        if (left == no_ref)
            calls.emplace_back(group, k + 1);
        else
            calls.emplace_back(left, 0);
    }
}

void TreeBuild::divide(uint32_t group, int axis, uint32_t cut, uint32_t &first, uint32_t &second) {
    if (!scratch_) fatal_error("Internal error", 1); // after subdivide, only finish
    const uint32_t w = work_of(group);
    uint32_t first_work = no_ref;
    uint32_t second_work = no_ref;
    divide_work(w, axis, cut, first_work, second_work);
    play_division(work_[second_work].made_by);
    first = work_[first_work].final_id;
    second = work_[second_work].final_id;
}

void TreeBuild::subdivide(uint32_t group, LeafLists lists) {
    const uint32_t w = work_of(group);
    const uint32_t done = work_[w].division_count;
    if (own_links_) release_vector(opt.object.tri_links);
    try {
        divide_all(w);
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for tree.", 1);
    }
    // The divisions are over: what only they use goes before the records
    // of the play-back are made, and so do the axis arrays whose lists
    // finish() will not make.
    scratch_.reset();
    if (lists == LeafLists::x_only) {
        release_vector(axis_[1]);
        release_vector(axis_[2]);
        // Of the X array, finish() reads only the triangles: a third of it.
        try {
            x_triangles_.resize(axis_[0].size());
        } catch (const std::bad_alloc &) {
            fatal_error("Insufficient memory for tree.", 1);
        }
        parallel_for(x_triangles_.size(), size_t{1} << 16, [this](size_t first, size_t last) {
            for (size_t k = first; k < last; ++k)
                x_triangles_[k] = axis_[0][k].tri;
        });
        release_vector(axis_[0]);
    }
    play_back(w, done);
}

void TreeBuild::finish(LeafLists lists) {
    ObjectState &o = opt.object;
    // The leaves in tree order, with their segments.
    struct Leaf {
        uint32_t group;
        uint32_t begin;
        uint32_t end;
    };
    std::vector<Leaf> leaves;
    try {
        std::vector<uint32_t> pending{root_};
        while (!pending.empty()) {
            const uint32_t group = pending.back();
            pending.pop_back();
            const BoundNode &g = o.bound_nodes[group];
            if (is_leaf(g)) {
                const WorkNode &w = work_[work_of(group)];
                leaves.push_back({group, w.begin, w.end});
                continue;
            }
            const size_t mark = pending.size();
            for (uint32_t child = g.first_child; child != no_ref;
                 child = o.bound_nodes[child].next_link)
                pending.push_back(child);
            std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
        }
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for tree.", 1);
    }
    work_.reset();
    divisions_.reset();
    release_vector(work_ids_);
    scratch_.reset();
    parallel_for(o.tri_records.size(), size_t{1} << 16, [this](size_t first, size_t last) {
        for (size_t t = first; t < last; ++t)
            opt.object.tri_records[t].side_mark = sides_[t];
    });
    release_vector(sides_);

    // The nodes of axis a at base + a * n + k for position k, the leaves'
    // sentinels after them, X, Y and Z (or X alone) for each leaf in turn;
    // each axis array goes as soon as its nodes hold it, or at once when its
    // lists are not made.
    const uint32_t axes = lists == LeafLists::all ? 3 : 1;
    for (uint32_t a = axes; a < 3; ++a)
        release_vector(axis_[a]);
    std::vector<TriLink> &links = o.tri_links;
    const auto base = static_cast<uint32_t>(links.size());
    const uint32_t n = count_;
    const uint32_t sentinels = base + axes * n;
    try {
        links.resize(size_t{sentinels} + axes * leaves.size());
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for tree.", 1);
    }
    for (uint32_t a = 0; a < axes; ++a) {
        const uint32_t first_node = base + a * n;
        parallel_for(n, size_t{1} << 16, [&](size_t from, size_t to) {
            for (size_t k = from; k < to; ++k) {
                const auto node = static_cast<uint32_t>(first_node + k);
                const uint32_t tri = a == 0 && !x_triangles_.empty() ? x_triangles_[k]
                                                                      : axis_[a][k].tri;
                links[node] = {tri, node - 1, node + 1};
            }
        });
        release_vector(axis_[a]);
    }
    release_vector(x_triangles_);
    parallel_for(leaves.size(), size_t{1} << 12, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const Leaf &leaf = leaves[i];
            BoundNode &g = opt.object.bound_nodes[leaf.group];
            for (uint32_t a = 0; a < 3; ++a) {
                if (a >= axes) {
                    g.axis_lists[a] = no_ref;
                    continue;
                }
                const auto sentinel = static_cast<uint32_t>(sentinels + axes * i + a);
                g.axis_lists[a] = sentinel;
                if (leaf.begin == leaf.end) {
                    links[sentinel] = {no_ref, sentinel, sentinel};
                    continue;
                }
                const uint32_t head = base + a * n + leaf.begin;
                const uint32_t tail = base + a * n + leaf.end - 1;
                links[sentinel] = {no_ref, tail, head};
                links[head].prev_link = sentinel;
                links[tail].next_link = sentinel;
            }
        }
    });
}
