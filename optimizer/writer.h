// The optimized scene writer: one object's texture declarations into the
// main file and its geometry into the include file, in either format.
#pragma once

#include "mesh.h"

// Writes the current object to both files and prints its console lines.
void write_object_files();

class OutputFile;

// Every writer below appends to the open file given first.

// Texture declarations of the current object, main file: POV-Ray format
// (one declaration per colour, or one base texture with 400+ colours) and
// patch format (#define macros).
void write_pov_textures(OutputFile &file);
void write_patch_textures(OutputFile &file);
// Geometry, include file: the node as a composite (depth 1 for the root,
// which gets the object comment first), recursively.
void write_pov_node(OutputFile &file, uint32_t node, int depth);
// The whole object as a run of patches; the root must be a single leaf.
void write_patch_object(OutputFile &file, uint32_t root);
// One triangle line, inside a uniform leaf's union or as an object of its own.
void write_pov_triangle(OutputFile &file, const TriRecord &t, bool in_union);
// One patch block.
void write_patch(OutputFile &file, const TriRecord &t);
// "texture { ... }" of the triangle, no line end.
void write_texture_ref(OutputFile &file, const TriRecord &t);
// The texture line that opens a run of patches.
void write_texture_switch(OutputFile &file, const TriRecord &t);
// The node's bounded_by line; nothing for a node of fewer than two triangles.
void write_node_bounds(OutputFile &file, uint32_t node);
// "x y z" with the decimals clamped to 0..9.
void write_vector(OutputFile &file, const Vec3 &v, int decimals);
// The final wrapper of the main file in the current format.
void write_final_wrapper(OutputFile &file);
