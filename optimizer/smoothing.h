// Smooth vertex normals: per-vertex triangle lists and the normals that
// average the faces meeting at less than the smoothing angle.
#pragma once

#include "mesh.h"

void build_neighbour_lists();
void free_neighbour_lists();
// Unit face normal of the triangle ((P2 - P0) x (P1 - P0), scaled), or zero.
Vec3 face_normal(const TriRecord &t);
// The three corner normals of the triangle, in its vertex order.
void vertex_normals(const TriRecord &t, Vec3 normals[3]);
