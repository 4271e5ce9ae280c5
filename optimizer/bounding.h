// The bounding hierarchy: axis lists sorted by centroid, then groups divided
// while a division lowers the surface-area cost estimate. The tree lives in
// the object's pools (bound_nodes, tri_links, tri_records) and is released
// with them by release_store.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "mesh.h"

uint32_t new_bound_node();
// A new group's box, counts and links (its lists are the caller's): empty,
// no parent, no sibling, no child.
void empty_group(BoundNode &g);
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
// Which lists the leaves of a finished tree get: all three, or only the X
// list, the one the writer and the smoothing read (the Y and Z lists serve
// the divisions only, and would be 24 bytes a triangle while it is written).
enum class LeafLists { all, x_only };
void subdivide(uint32_t group, LeafLists lists = LeafLists::all);

float tri_min(const TriRecord &t, int axis);
float tri_max(const TriRecord &t, int axis);
float tri_centre(const TriRecord &t, int axis);
float box_area(float e1, float e2, float e3);

// Groups at least this large divide their parts at the same time (the
// default); tests set it lower to take the parallel path on small meshes.
void set_tree_task_size(uint32_t triangles);

// The division of one leaf and, recursively, its parts. While it runs, each
// leaf's three lists are held as segments of three arrays (one per axis: the
// triangles in list order with their extents on that axis), and a division
// splits each segment in place, keeping the order, exactly as distributing
// the list nodes would. The scans then read memory in order instead of
// chasing list nodes spread over the pool. A cut is named by its position in
// the axis array: the segment of a group starts where its first triangle is.
//
// The divisions are made on working records of the build's own, and the
// parts of a large group are divided at the same time. What a division
// decides depends only on its group's own records: its box (from its
// triangles alone), its parent's area and its flat-division count. A parent's
// box recomputed from its children differs from the one its triangles give
// at most in the sign of a zero, and no area of a group of stored triangles
// is 0, so its area, the one a division reads, is the same either way. Each
// division is therefore taken whatever runs beside it; it notes the boxes it
// gave its parts, and the divisions are then played back in the order of
// the recursion (first part completely, then the second), each one making
// its group records, linking them, refreshing the parent's box from its
// children as they are at that moment and printing the progress line. The
// tree, its boxes to the sign of every zero, the records' numbers and the
// console are those of dividing one group at a time.
//
// The group's lists are not touched until finish() links every leaf's lists
// from its segments: the same triangles, in the same order. A build from the
// root, whose lists are then the only ones, releases the list pool when its
// divisions start, and finish() makes it again.
class TreeBuild {
  public:
    // Whether the build may give back the list pool as soon as it has read
    // the group's lists (a build from the root that finish() ends), or
    // leaves the lists as they are until then.
    enum class GroupLists { kept, taken };
    // Takes the leaf's sorted lists, and reserves room for every division
    // at once. Ends the program with "Insufficient memory for tree." when
    // that room cannot be had.
    explicit TreeBuild(uint32_t group, GroupLists lists = GroupLists::kept);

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
    // is divided completely before the second. Ends the divisions of the
    // build: only finish() may follow, with the same lists (the axis
    // arrays of lists it will not make go before the play-back).
    void subdivide(uint32_t group, LeafLists lists = LeafLists::all);
    // Links every leaf's lists (all three, or the X list only, the others
    // then none) from its segments and writes the division marks into the
    // triangle records. The build is over.
    void finish(LeafLists lists = LeafLists::all);

  private:
    struct Entry {
        uint32_t tri;
        float min; // tri_min of the triangle on the array's axis
        float max; // tri_max likewise
    };
    // The box, area and triangle count of a group as a division gave them.
    // Its area is that of its extents (area_of), as a group record's is.
    struct PartBox {
        Vec3 min;
        Vec3 max;
        uint32_t count;
    };
    static float area_of(const PartBox &box);
    // A group of the build. Ids are positions in work_; 0 is the group the
    // build started from.
    // Its box, the one its own divisions read (box_of), is the one the
    // division that made it gave it, or after its flat divisions the one the
    // last of them left it.
    struct WorkNode {
        uint32_t begin, end; // its segment of the axis arrays
        float parent_area;
        int8_t flat_divisions; // 0 to 3
        bool has_parent;
        uint8_t division_count;
        bool second_part;      // made as the second part of made_by, else as the first
        uint32_t divisions[3]; // its divisions, in order (positions in divisions_)
        uint32_t made_by;      // the division that made it; no_ref for the start
        uint32_t final_id;     // its group record, once played back
    };
    // A division, as the play-back takes it: the group that divided, the
    // first part of a nested division (no_ref after a flat one), the second
    // part, and the boxes the division gave the two. Only divisions carry
    // boxes: there are fewer of them than groups.
    struct Division {
        uint32_t divided;
        uint32_t left;
        uint32_t right;
        PartBox first_box;
        PartBox second_box;
    };
    // The extents of the two parts of a division, folded while splitting.
    struct PartBoxes {
        float lo[2][3];
        float hi[2][3];
    };

    uint32_t new_work_node();
    uint32_t new_division();
    const PartBox &box_of(uint32_t w) const;
    uint32_t work_of(uint32_t group) const;
    float best_cut(uint32_t w, int axis, uint32_t &cut) const;
    static uint32_t first_least_cost(const Entry *e, uint32_t length, float d1, float d2, float lo,
                                     float hi);
    bool choose_division(uint32_t w, int &axis, uint32_t &cut) const;
    void divide_work(uint32_t w, int axis, uint32_t cut, uint32_t &first, uint32_t &second);
    Entry *scratch_of(uint32_t begin, uint32_t end, int room) const;
    void fold_cut_axis(uint32_t begin, uint32_t end, int axis, uint32_t first_size,
                       PartBoxes &boxes) const;
    void split_axis(uint32_t begin, uint32_t end, int axis, uint32_t first_size, Entry *scratch,
                    PartBoxes &boxes);
    PartBox part_box(uint32_t begin, uint32_t end, const PartBoxes &boxes, int side) const;
    void divide_all(uint32_t w);
    void release_room(uint32_t begin, uint32_t end) const;
    void play_back(uint32_t w, uint32_t division);
    void play_division(uint32_t division);
    uint32_t new_group_record();

    uint32_t root_;
    uint32_t count_ = 0; // triangles of the build
    std::vector<Entry> axis_[3];
    std::vector<uint32_t> x_triangles_; // the X array's triangles, kept alone for finish()
    std::vector<int8_t> sides_;        // division marks by triangle, written back by finish()
    std::unique_ptr<Entry[]> scratch_; // the smaller parts of splits (scratch_of)
    std::unique_ptr<WorkNode[]> work_;
    std::unique_ptr<Division[]> divisions_;
    PartBox start_box_; // the box of the group the build started from
    size_t work_capacity_ = 0;
    std::atomic<uint32_t> work_count_{0};
    std::atomic<uint32_t> division_count_{0};
    std::vector<uint32_t> work_ids_; // by group record: its working record, no_ref if none
    bool own_links_ = false;         // the list pool holds only the group's lists
};