// Triangle lists and group records. Both live in per-object pools
// (tri_links, bound_nodes) and refer to each other by index.
#include <new>

#include "bounding.h"
#include "mesh.h"
#include "optimizer.h"

// Keeps circular doubly linked lists in one pool, each named by the index of its sentinel, a node
// with no triangle. An empty list is a sentinel linked to itself, so unlinking and appending need
// no end cases. Each new group record gets three sentinels, one per axis.
uint32_t new_list() {
    const auto sentinel = static_cast<uint32_t>(opt.object.tri_links.size());
    try {
        opt.object.tri_links.push_back({no_ref, sentinel, sentinel});
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for tree.", 1);
    }
    return sentinel;
}

void list_unlink(uint32_t link) {
    TriLink &node = opt.object.tri_links[link];
    opt.object.tri_links[node.prev_link].next_link = node.next_link;
    opt.object.tri_links[node.next_link].prev_link = node.prev_link;
    // Left as a ring of one, so unlinking it again changes nothing.
    node.prev_link = node.next_link = link;
}

// The link must be detached first: its old neighbours are not updated here.
void list_append(uint32_t sentinel, uint32_t link) {
    // In an empty list this is the sentinel itself, whose two links then both reach the new node.
    const uint32_t last = opt.object.tri_links[sentinel].prev_link;
    opt.object.tri_links[link].prev_link = last;
    opt.object.tri_links[link].next_link = sentinel;
    opt.object.tri_links[last].next_link = link;
    opt.object.tri_links[sentinel].prev_link = link;
}

uint32_t new_bound_node() {
    const auto node = static_cast<uint32_t>(opt.object.bound_nodes.size());
    try {
        opt.object.bound_nodes.push_back({});
    } catch (const std::bad_alloc &) {
        fatal_error("Insufficient memory for group list.", 1);
    }
    uint32_t sentinels[3];
    for (uint32_t &s : sentinels)
        s = new_list();
    // Valid only until bound_nodes grows again; the index stays good.
    BoundNode &g = opt.object.bound_nodes[node];
    for (int a = 0; a < 3; ++a)
        g.axis_lists[a] = sentinels[a];
    empty_group(g);
    return node;
}

void empty_group(BoundNode &g) {
    // Inverted, so the first point folded in replaces both bounds: min(1e37, 5) and max(-1e37, 5)
    // give 5.
    g.box_min = {1e37f, 1e37f, 1e37f};
    g.box_max = {-1e37f, -1e37f, -1e37f};
    g.area = 0.0f;
    g.tri_count = 0;
    g.child_count = 0;
    g.flat_divisions = 0;
    g.parent = g.next_link = g.first_child = no_ref;
}
