// The bounding hierarchy: axis lists sorted by centroid, then groups divided
// while a division lowers the surface-area cost estimate. The tree lives in
// the object's pools (bound_nodes, tri_links, tri_records) and is released
// with them by release_store.
#pragma once

#include <vector>

#include "mesh.h"

uint32_t new_bound_node();
void sort_axis_lists(uint32_t group);
// Box, tri_count, child_count and area of the group: a leaf's from its X
// list, an inner group's from its children.
void refresh_bounds(uint32_t group);
float tree_cost(uint32_t group);
// The cost change of dividing the group into parts of the given cost (the
// sum of each part's triangle count times its box area), in the form of the
// division the group would take: flat while it has a parent and fewer than
// two flat divisions (against the parent's area, one box more), nested
// otherwise (against its own area, two boxes more).
float division_delta(uint32_t group, float cost);
// Makes the new groups `left` and `right`, which hold the group's two parts,
// its parts by that same rule, and counts the boxes added. Nested: both
// become its children. Flat: the group keeps the first part (it takes over
// left's lists; left's record is dropped) and right becomes its next
// sibling. The group loses its own lists; first and second name the parts.
void attach_parts(uint32_t group, uint32_t left, uint32_t right, uint32_t &first, uint32_t &second);
// Divides the group (a leaf with sorted lists and a fresh box) and its parts
// while a division pays off, through a TreeBuild.
void subdivide(uint32_t group);

float tri_min(const TriRecord &t, int axis);
float tri_max(const TriRecord &t, int axis);
float tri_centre(const TriRecord &t, int axis);
float box_area(float e1, float e2, float e3);

// The division of one leaf and, recursively, its parts. While it runs, each
// leaf's three lists are held as segments of three arrays (one per axis: the
// triangles in list order with their extents on that axis), and a division
// splits each segment in place, keeping the order, exactly as distributing
// the list nodes would. The scans then read memory in order instead of
// chasing list nodes spread over the pool. A cut is named by its position in
// the axis array: the segment of a group starts where its first triangle is.
// The group's lists are not touched until finish() links every leaf's lists
// from its segments: the same triangles, in the same order.
class TreeBuild {
  public:
    // Takes the leaf's sorted lists, and reserves room for every division
    // at once, so the build itself allocates nothing. Ends the program with
    // "Insufficient memory for tree." when that room cannot be had.
    explicit TreeBuild(uint32_t group);

    // The cost change of the best cut of the group on `axis`, and the
    // position at which the second part starts (no_ref when the group has
    // fewer than two triangles).
    float best_division(uint32_t group, int axis, uint32_t &cut) const;
    // Divides the group at the cut: nested, or flat (the group keeps the
    // first part, the second part becomes its next sibling) while the group
    // has a parent and fewer than two flat divisions. Refreshes the parts
    // and their parent and prints the progress line.
    void divide(uint32_t group, int axis, uint32_t cut, uint32_t &first, uint32_t &second);
    // Divides only when a cut lowers the cost (a delta of exactly 0 does
    // not); on equal deltas the earlier axis keeps the choice. The first part
    // is divided completely before the second.
    void subdivide(uint32_t group);
    // Links every leaf's lists from its segments and writes the division
    // marks into the triangle records. The build is over.
    void finish();

  private:
    struct Entry {
        uint32_t tri;
        float min; // tri_min of the triangle on the array's axis
        float max; // tri_max likewise
    };
    struct Segment {
        uint32_t begin;
        uint32_t end;
    };
    // The extents of the two parts of a division, folded while splitting.
    struct PartBoxes {
        float lo[2][3];
        float hi[2][3];
    };

    Segment &segment_of(uint32_t group);
    Segment segment_of(uint32_t group) const { return segments_[group]; }
    uint32_t distribute(uint32_t group, int axis, uint32_t cut, PartBoxes &boxes);
    void refresh_part(uint32_t group, const PartBoxes &boxes, int side);
    void link_leaves(uint32_t group);

    uint32_t root_;
    std::vector<Entry> axis_[3];
    std::vector<Segment> segments_; // by group
    std::vector<int8_t> sides_;     // division marks by triangle, written back by finish()
    std::vector<uint32_t> x_rank_;  // position of each triangle in the X order
    std::vector<Entry> scratch_;    // the smaller part of a split
    // The first of the 3n consecutive list nodes the root's lists hold, when
    // they are consecutive (no_ref otherwise): the leaves' lists are then
    // rebuilt on them in segment order, X first, so that every later walk
    // of a leaf's list reads memory in increasing order. Otherwise `slots_`
    // holds the root's nodes of each list, and the leaves are rebuilt on
    // those in the same way.
    uint32_t link_base_ = no_ref;
    std::vector<uint32_t> slots_[3];
};
