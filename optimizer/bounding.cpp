// The bounding hierarchy: axis lists sorted by centroid, group boxes, the
// surface-area cost estimate, and divisions (nested or flat) taken while one
// lowers the estimate. All arithmetic is single precision except where noted.
#include "bounding.h"

#include <cstdio>
#include <vector>

#include "axis_sort.h"

ReleaseTally release_tally;

namespace {

float component(const Vec3 &v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

float &component(Vec3 &v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

bool is_leaf(const BoundNode &g) { return g.axis_lists[0] != no_ref; }

const TriRecord &triangle_at(uint32_t link) { return tri_records[tri_links[link].tri_ref]; }

uint32_t next_of(uint32_t link) { return tri_links[link].next_link; }

// Marks the entries a release reaches, so a second visit shows up.
constexpr int8_t released_mark = -1;

void release_link(uint32_t link)
{
    TriLink &node = tri_links[link];
    if (node.prev_link == no_ref) {
        ++release_tally.repeats;
        return;
    }
    node.prev_link = node.next_link = no_ref;
    ++release_tally.links;
}

void release_record(uint32_t tri)
{
    TriRecord &t = tri_records[tri];
    if (t.side_mark == released_mark) {
        ++release_tally.repeats;
        return;
    }
    t.side_mark = released_mark;
    ++release_tally.records;
}

void release_list(uint32_t sentinel, bool with_records)
{
    for (uint32_t link = list_first(sentinel); link != sentinel && link != no_ref;) {
        const uint32_t next = next_of(link);
        if (with_records && tri_links[link].tri_ref != no_ref)
            release_record(tri_links[link].tri_ref);
        release_link(link);
        link = next;
    }
    release_link(sentinel);
}

void release_group(uint32_t group)
{
    if (bound_nodes[group].child_count == released_mark) {
        ++release_tally.repeats;
        return;
    }
    for (uint32_t child = bound_nodes[group].first_child; child != no_ref;) {
        const uint32_t next = bound_nodes[child].next_link;
        release_group(child);
        child = next;
    }
    BoundNode &g = bound_nodes[group];
    if (is_leaf(g))
        for (int axis = 0; axis < 3; ++axis)
            release_list(g.axis_lists[axis], axis == 0);
    g.child_count = released_mark;
    ++release_tally.groups;
}

template <typename T> void release_pool(std::vector<T> &pool) { std::vector<T>().swap(pool); }

} // namespace

float tri_min(const TriRecord &t, int axis)
{
    float m = 1e37f;
    for (const uint32_t v : t.vtx) {
        const float c = component(vertex_array[v], axis);
        if (c < m)
            m = c;
    }
    return m;
}

float tri_max(const TriRecord &t, int axis)
{
    float m = -1e37f;
    for (const uint32_t v : t.vtx) {
        const float c = component(vertex_array[v], axis);
        if (c > m)
            m = c;
    }
    return m;
}

float tri_centre(const TriRecord &t, int axis)
{
    const float sum = (component(vertex_array[t.vtx[0]], axis) +
                       component(vertex_array[t.vtx[1]], axis)) +
                      component(vertex_array[t.vtx[2]], axis);
    // The division is done in double and stored as float.
    return static_cast<float>(sum / 3.0);
}

float box_area(float e1, float e2, float e3)
{
    const float half = (e1 * e2 + e2 * e3) + e3 * e1;
    // The doubling is done in double and stored as float.
    return static_cast<float>(half * 2.0);
}

// The triangle references move between the list nodes; the nodes stay.
void sort_axis_lists(uint32_t group)
{
    std::vector<uint32_t> refs;
    std::vector<float> keys;
    for (int axis = 0; axis < 3; ++axis) {
        const uint32_t sentinel = bound_nodes[group].axis_lists[axis];
        refs.clear();
        keys.clear();
        for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link)) {
            refs.push_back(tri_links[link].tri_ref);
            keys.push_back(tri_centre(tri_records[tri_links[link].tri_ref], axis));
        }
        partition_sort(refs, keys);
        size_t k = 0;
        for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link))
            tri_links[link].tri_ref = refs[k++];
    }
}

void refresh_bounds(uint32_t group)
{
    BoundNode &g = bound_nodes[group];
    g.box_min = {1e37f, 1e37f, 1e37f};
    g.box_max = {-1e37f, -1e37f, -1e37f};
    g.tri_count = 0;
    g.child_count = 0;
    if (!is_leaf(g)) {
        for (uint32_t child = g.first_child; child != no_ref; child = bound_nodes[child].next_link) {
            const BoundNode &h = bound_nodes[child];
            ++g.child_count;
            g.tri_count += h.tri_count;
            for (int a = 0; a < 3; ++a) {
                component(g.box_min, a) = min_float(component(g.box_min, a), component(h.box_min, a));
                component(g.box_max, a) = max_float(component(g.box_max, a), component(h.box_max, a));
            }
        }
    } else {
        const uint32_t sentinel = g.axis_lists[0];
        for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link)) {
            const TriRecord &t = triangle_at(link);
            ++g.tri_count;
            for (int a = 0; a < 3; ++a) {
                component(g.box_min, a) = min_float(component(g.box_min, a), tri_min(t, a));
                component(g.box_max, a) = max_float(component(g.box_max, a), tri_max(t, a));
            }
        }
    }
    g.area = box_area(g.box_max.x - g.box_min.x, g.box_max.y - g.box_min.y,
                      g.box_max.z - g.box_min.z);
}

float tree_cost(uint32_t group)
{
    const BoundNode &g = bound_nodes[group];
    if (g.child_count == 0)
        return static_cast<float>(g.tri_count);
    float r = static_cast<float>(g.child_count) * box_weight;
    for (uint32_t child = g.first_child; child != no_ref; child = bound_nodes[child].next_link) {
        const BoundNode &h = bound_nodes[child];
        r = tree_cost(child) * (h.area / g.area) + r;
    }
    return r;
}

// Divides only when a cut lowers the cost (a delta of exactly 0 does not);
// on equal deltas the earlier axis keeps the choice.
void subdivide(uint32_t group)
{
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
    if (chosen < 0)
        return;
    uint32_t first = no_ref;
    uint32_t second = no_ref;
    divide_node(group, chosen, cut, first, second);
    subdivide(first);
    subdivide(second);
}

float best_division(uint32_t group, int axis, uint32_t &node)
{
    const BoundNode &g = bound_nodes[group];
    const int a1 = (axis + 1) % 3;
    const int a2 = (axis + 2) % 3;
    const float d1 = component(g.box_max, a1) - component(g.box_min, a1);
    const float d2 = component(g.box_max, a2) - component(g.box_min, a2);
    const float lo = component(g.box_min, axis);
    const float hi = component(g.box_max, axis);
    const uint32_t n = g.tri_count;
    const float area = g.area;
    const uint32_t sentinel = g.axis_lists[axis];

    // The scan: each cut measured by its two neighbouring triangles only.
    // Each triangle is measured once; the left part's running maximum is
    // kept for the refinement, folded in list order.
    float best = 1e37f;
    node = no_ref;
    uint32_t kb = 0;
    float best_max_left = -1e37f;
    float max_left = -1e37f;
    uint32_t link = list_first(sentinel);
    if (link != sentinel) {
        float t_max = tri_max(triangle_at(link), axis);
        uint32_t k = 1;
        for (uint32_t next = next_of(link); next != sentinel; link = next, next = next_of(next), ++k) {
            const TriRecord &u = triangle_at(next);
            const float u_min = tri_min(u, axis);
            max_left = max_float(max_left, t_max);
            const float left_area = box_area(d1, d2, t_max - lo);
            const float right_area = box_area(d1, d2, hi - u_min);
            const float cost = static_cast<float>(k) * left_area +
                               static_cast<float>(n - k) * right_area;
            if (cost < best) {
                best = cost;
                node = next;
                kb = k;
                best_max_left = max_left;
            }
            t_max = tri_max(u, axis);
        }
    }

    // The refinement: the best cut measured by both parts' true extents.
    if (node != no_ref) {
        float min_right = 1e37f;
        for (uint32_t l = node; l != sentinel; l = next_of(l))
            min_right = min_float(min_right, tri_min(triangle_at(l), axis));
        best = static_cast<float>(kb) * box_area(d1, d2, best_max_left - lo) +
               static_cast<float>(n - kb) * box_area(d1, d2, hi - min_right);
    }

    if (g.parent != no_ref && g.flat_divisions < 2) {
        const float parent_area = bound_nodes[g.parent].area;
        return (-(static_cast<float>(n) * (area / parent_area)) + best / parent_area) + box_weight;
    }
    return (best / area + 2.0f * box_weight) - static_cast<float>(n);
}

void divide_node(uint32_t group, int axis, uint32_t node, uint32_t &first, uint32_t &second)
{
    {
        const uint32_t sentinel = bound_nodes[group].axis_lists[axis];
        int8_t mark = 0;
        for (uint32_t link = list_first(sentinel); link != sentinel; link = next_of(link)) {
            if (link == node)
                mark = 1;
            tri_records[tri_links[link].tri_ref].side_mark = mark;
        }
    }
    const uint32_t left = new_bound_node();
    const uint32_t right = new_bound_node();
    for (int i = 0; i < 3; ++i) {
        const uint32_t sentinel = bound_nodes[group].axis_lists[i];
        for (uint32_t link = list_first(sentinel); link != sentinel;) {
            const uint32_t next = next_of(link);
            const uint32_t part = triangle_at(link).side_mark == 0 ? left : right;
            list_unlink(link);
            list_append(bound_nodes[part].axis_lists[i], link);
            link = next;
        }
    }
    // The group's own sentinels are released: it has no lists now.
    BoundNode &g = bound_nodes[group];
    BoundNode &l = bound_nodes[left];
    BoundNode &r = bound_nodes[right];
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
        box_counter += 1;
        first = group;
        second = right;
    } else {
        g.first_child = left;
        l.next_link = right;
        l.parent = r.parent = group;
        l.flat_divisions = r.flat_divisions = 0;
        box_counter += 2;
        first = left;
        second = right;
    }
    refresh_bounds(first);
    refresh_bounds(second);
    if (bound_nodes[first].parent != no_ref)
        refresh_bounds(bound_nodes[first].parent);
    if (!quiet_flag) {
        std::printf("Adding bounds (%u)\r", box_counter);
        std::fflush(stdout);
    }
}

void free_bound_tree(uint32_t group)
{
    release_tally = {};
    if (group >= bound_nodes.size())
        return;
    release_group(group);
    if (group == root_node) {
        release_pool(tri_records);
        release_pool(tri_links);
        release_pool(bound_nodes);
    }
}
