// Smooth vertex normals: per-vertex triangle lists and the normals that
// average the faces meeting at less than the smoothing angle.
#pragma once

#include "mesh.h"

#include <vector>

// From the root's X list as it is.
void build_neighbour_lists();
// The root's X-list order, noted before the lists are sorted, so the
// neighbour lists can be built from it after the tree (and are not held
// while it is built). When the list holds the records 0, 1, 2, ... in
// order (as stored), only the count is kept.
struct StoredOrder {
    bool in_records = true;
    uint32_t count = 0;
    std::vector<uint32_t> tris; // the order, when not in_records
};
StoredOrder note_stored_order();
void build_neighbour_lists(const StoredOrder &order);
// Once the lists are built: each vertex's unit sum of its whole list, and
// the lists of the vertices whose faces all lie within the angle of each
// other dropped (their corners all take that sum). The corner normals stay
// those of the whole lists, for the records of tri_records and copies of
// them; a settled vertex no longer weighs another triangle's face.
void settle_vertex_normals();
// build_neighbour_lists(order) and settle_vertex_normals() in one, with the
// entries of only one band of vertices held whole at a time (a band of about
// `band_entries` entries; 0: a share of them all).
void build_settled_lists(const StoredOrder &order, size_t band_entries = 0);
void free_neighbour_lists();
// Unit face normal of the triangle ((P2 - P0) x (P1 - P0), scaled), or zero.
Vec3 face_normal(const TriRecord &t);
// The three corner normals of the triangle, in its vertex order.
void vertex_normals(const TriRecord &t, Vec3 normals[3]);
// Readies the normals for requests from several threads at once, in any
// order: afterwards vertex_normals only reads shared state.
void prepare_concurrent_normals();
