// The bounding hierarchy: axis lists sorted by centroid, then groups divided
// while a division lowers the surface-area cost estimate.
#pragma once

#include "mesh.h"

uint32_t new_bound_node();
void sort_axis_lists(uint32_t group);
void refresh_bounds(uint32_t group);
float tree_cost(uint32_t group);
void subdivide(uint32_t group);
// The cost change of the best cut of the group's list on `axis`, and the
// link at which the second part starts (no_ref when fewer than two triangles;
// while subdivide builds, the position of that triangle in its axis array).
float best_division(uint32_t group, int axis, uint32_t &node);
void divide_node(uint32_t group, int axis, uint32_t node, uint32_t &first, uint32_t &second);
void free_bound_tree(uint32_t group);

float tri_min(const TriRecord &t, int axis);
float tri_max(const TriRecord &t, int axis);
float tri_centre(const TriRecord &t, int axis);
float box_area(float e1, float e2, float e3);

// What the last free_bound_tree call released: each group, list node
// (sentinels included) and triangle record it reached, and how many of
// those it reached a second time (0 unless the tree is corrupt). A released
// entry is marked in its pool, and the pools themselves are emptied when the
// released group is the root. Releasing the root walks the tree only when
// release_audit is set (the tests' check); otherwise the pools just go, and
// the tally stays zero.
struct ReleaseTally {
    uint32_t groups = 0;
    uint32_t links = 0;
    uint32_t records = 0;
    uint32_t repeats = 0;
};
extern ReleaseTally release_tally;
extern bool release_audit;
