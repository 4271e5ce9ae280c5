// The optimized scene writer: one object's texture declarations into the
// main file and its geometry into the include file, in either format.
#pragma once

#include "mesh.h"

// Scene syntax of the POV-Ray format (opt_set_syntax): 0 POV-Ray 2, 1 POV-Ray
// 3.7 with the bounding tree, 2 POV-Ray 3.7 with one mesh2 per object.
constexpr int syntax_pov2 = 0;
constexpr int syntax_pov37 = 1;
constexpr int syntax_mesh2 = 2;
// True when the output is the POV-Ray format in 3.7 syntax (tree or mesh2).
inline bool writes_pov37() {
    return opt.run.output_format == 0 && opt.run.scene_syntax != syntax_pov2;
}
// True when objects are written as mesh2, which needs no bounding tree.
inline bool writes_mesh2() {
    return opt.run.output_format == 0 && opt.run.scene_syntax == syntax_mesh2;
}

// Writes the current object to both files and prints its console lines.
void write_object_files();

class OutputFile;

// ------------------------------------------- named objects (writer_named.cpp)
// The current object's identifier for opt_set_named: its name with "_" after
// a POV-Ray keyword; a name declared before renames the object NAME_2,
// NAME_3, ... (with a note on standard error). Appended to declared_objects.
void declare_object_name();
// "\n/* Object 'NAME' */\n", then for named objects "#declare ID =\n".
void write_object_head(OutputFile &file);
// "#ifndef (NAME_Ci)" and "#end" around a texture declaration, for named
// objects in POV-Ray 3.7 syntax only; nothing otherwise.
void open_texture_guard(OutputFile &file, uint32_t shade);
void close_texture_guard(OutputFile &file);
// The main file's "#include" line at its top, for named objects only.
void write_named_include(OutputFile &file);
// What the final wrapper holds: the include line, or each declared object.
void write_wrapper_members(OutputFile &file);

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
// The final wrapper of the main file in the current format and syntax.
void write_final_wrapper(OutputFile &file);

// ------------------------------------------------- POV-Ray 3.7 (writer_pov37.cpp)
// The same texts in POV-Ray 3.7 syntax: vectors with commas, textures with
// pigment and finish blocks, union for composite.

// "#version 3.7;", the gamma line and an empty line: the top of the main file.
void write_version_head(OutputFile &file);
// "x, y, z" with the decimals clamped to 0..9.
void write_vector37(OutputFile &file, const Vec3 &v, int decimals);
void write_pov37_textures(OutputFile &file);
void write_texture_ref37(OutputFile &file, const TriRecord &t);
// A node as a union (depth 1 for the root, with the object comment first);
// a leaf of one triangle is the triangle's own object, without a union.
void write_pov37_node(OutputFile &file, uint32_t node, int depth);
// One triangle line: in a uniform leaf's union, or an object with its texture.
void write_pov37_triangle(OutputFile &file, const TriRecord &t, bool in_union);
void write_node_bounds37(OutputFile &file, uint32_t node);
// The wrapper: union of all objects (an object block for a single one).
void write_final_wrapper37(OutputFile &file);

// --------------------------------------------------------- mesh2 (writer_mesh2.cpp)
// The whole object as one mesh2: every vertex of vertex_array, the distinct
// normals, the palette and the named textures as its texture list, one face
// per triangle in tree order with its texture index, and the root's box.
void write_mesh2_object(OutputFile &file, uint32_t root);
