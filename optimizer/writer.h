// The optimized scene writer: one object's texture declarations into the
// main file and its geometry into the include file, in either format.
#pragma once

#include "mesh.h"
#include "writer_parts.h"

// Scene syntax of the POV-Ray format (opt_set_syntax): 0 POV-Ray 2, 1 POV-Ray
// 3.7 with the bounding tree, 2 POV-Ray 3.7 with one mesh2 per object.
constexpr int syntax_pov2 = 0;
constexpr int syntax_pov37 = 1;
constexpr int syntax_mesh2 = 2;

class OutputFile;

// What the output forms (POV-Ray 2, POV-Ray 3.7, mesh2 and the patch format)
// differ in: the writer walks the same object and wrapper for all of them and
// takes keywords, separators and the shapes of textures and leaves from here.
struct SceneForm {
    VectorSyntax syntax;        // separators; writes_uvs also maps pictures
    const char *main_head;      // the top of the main file
    bool builds_tree;           // a bounding tree is mirrored in the output
    bool names_objects;         // opt_set_named applies
    bool guards_named_textures; // named objects wrap textures in #ifndef
    // Texture shape: the object's declarations, the body of the base texture
    // (400+ colours), the lines of colour i's declaration and the colour
    // after the base texture's name in an in-line reference.
    void (*write_textures)(OutputFile &file);
    const char *base_texture_body;
    void (*write_colour_body)(OutputFile &file, std::size_t i);
    void (*write_inline_colour)(OutputFile &file, uint32_t shade);
    void (*write_geometry)(OutputFile &file, uint32_t root);
    // Leaf rule: the keyword of a node, whether a leaf of one triangle stands
    // as that triangle's own object, and how a uniform leaf's union reads.
    const char *group_open;
    bool bare_single_triangle;
    const char *union_open;
    const char *union_member_indent;
    const char *union_texture_before;
    const char *union_texture_after;
    // Final wrapper: the opening line for one object and for any other count,
    // the include line's indent and quote, the member of a named object,
    // whether a single named object stands bare, whether three or more
    // objects get the outer box, and the extents comment.
    const char *wrapper_one;
    const char *wrapper_many;
    const char *member_indent;
    const char *include_quote;
    const char *named_member_open;
    bool bare_single_named;
    bool bounds_scene;
    const char *extents_open;
    const char *extents_indent;
    const char *extents_close;
};

// The form of a format (0 POV-Ray, 1 patch) and a scene syntax; the patch
// format has one form whatever the syntax. opt_set_outputs keeps it in
// opt.run.form for the whole run.
const SceneForm &scene_form_for(int format, int syntax);
inline const SceneForm &scene_form() {
    return *opt.run.form;
}

// Writes the current object to both files and prints its console lines.
void write_object_files();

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
// Geometry, include file: the node as a composite or union (depth 1 for the
// root, which gets the object comment first), recursively.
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
// "x y z" (and "x, y, z" in POV-Ray 3.7) with the decimals clamped to 0..9.
void write_vector(OutputFile &file, const Vec3 &v, int decimals);
void write_vector37(OutputFile &file, const Vec3 &v, int decimals);
// The final wrapper of the main file in the current format and syntax.
void write_final_wrapper(OutputFile &file);

// --------------------------------------------------------- mesh2 (writer_mesh2.cpp)
// The whole object as one mesh2: every vertex of vertex_array, the distinct
// normals, the palette and the named textures as its texture list, one face
// per triangle in tree order with its texture index, and the root's box.
void write_mesh2_object(OutputFile &file, uint32_t root);
