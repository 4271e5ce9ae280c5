// Pieces that every form of the POV-Ray scene writer shares (the POV-Ray 2
// composites, the POV-Ray 3.7 unions and the mesh2 form): the constants of
// the text, the walk over a leaf's triangles, the generated texture names,
// the uniform-leaf test, the flat-or-smooth rule and the extents comment.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "mesh.h"

class OutputFile;

// From this palette size on, the POV-Ray forms write colours in-line.
constexpr std::size_t inline_palette_size = 400;
constexpr int normal_decimals = 3;
constexpr int colour_decimals = 3;

// Visits the triangles of a leaf in the order of its X list.
template <typename Visit> void for_each_triangle(uint32_t node, Visit visit) {
    const uint32_t sentinel = opt.object.bound_nodes[node].axis_lists[0];
    for (uint32_t link = list_first(sentinel); link != sentinel;
         link = opt.object.tri_links[link].next_link)
        visit(opt.object.tri_records[opt.object.tri_links[link].tri_ref]);
}

// "red", `before_green`, "green", `before_blue`, "blue" with the colour format.
void write_colour(OutputFile &file, const Vec3 &c, std::string_view before_green,
                  std::string_view before_blue);

// The object name, "_C" and the palette position counted from 1.
void write_generated_name(OutputFile &file, uint32_t shade);

// A name the scene declares or uses as an identifier (a named texture, the
// in-line texture named after an object), with "_" after a reserved word.
void write_identifier(OutputFile &file, const std::string &name);

// A leaf is uniform when every triangle has the first one's texture.
bool leaf_is_uniform(uint32_t node, const TriRecord &first);

// The flat-or-smooth rule: with smoothing on, the three vertex normals are
// computed into `normals`; the triangle is smooth unless all three are equal.
// With smoothing off it is flat and `normals` is left alone.
bool triangle_is_smooth(const TriRecord &t, Vec3 normals[3]);

// How the two POV-Ray syntaxes separate numbers: POV-Ray 2 puts blanks
// between a vector's components and between vectors; POV-Ray 3.7 needs
// commas (a blank before a minus would be read there as a subtraction).
// Only POV-Ray 3.7 maps pictures by UV: its triangles carry their corners'
// UVs, where the object has them.
struct VectorSyntax {
    std::string_view between_components; // " " or ", "
    std::string_view between_vectors;    // "> <" or ">, <"
    bool writes_uvs;
};
inline constexpr VectorSyntax pov2_syntax{" ", "> <", false};
inline constexpr VectorSyntax pov37_syntax{", ", ">, <", true};
constexpr int uv_decimals = 6;

// The position of a triangle in tri_records, which indexes the side tables.
inline std::size_t triangle_index(const TriRecord &t) {
    return static_cast<std::size_t>(&t - opt.object.tri_records.data());
}

// "u, v" of corner k of a triangle, from corner_uvs.
void write_uv(OutputFile &file, const CornerUvs &uvs, int k);

// The object name, "_T" and the image map's position counted from 1.
void write_image_map_name(OutputFile &file, uint32_t index);

// Three components with `decimals` decimals each (clamped to 0..9).
void write_components(OutputFile &file, const Vec3 &v, int decimals, const VectorSyntax &syntax);

// The triangle itself, by the flat-or-smooth rule: "triangle { <c0> <c1>
// <c2> }" with the corners at the decimal places, or "smooth_triangle { <c0>
// <n0> <c1> <n1> <c2> <n2> }" with the normals at three decimals; in POV-Ray
// 3.7 syntax, where writes_uv_meshes(), " uv_vectors <u0, v0>, <u1, v1>, <u2,
// v2>" before the closing brace.
void write_triangle_shape(OutputFile &file, const TriRecord &t, const VectorSyntax &syntax);
// The same without its closing " }", so a mesh triangle can take its texture inside.
void write_triangle_body(OutputFile &file, const TriRecord &t, const VectorSyntax &syntax);

// POV-Ray 3.7 maps by UV only inside a mesh: an object with image maps and
// UVs writes its leaves as meshes, whose triangles carry uv_vectors.
inline bool writes_uv_meshes() {
    return !opt.object.image_maps.empty() && !opt.object.corner_uvs.empty();
}

// Palette colours go in-line from 400 on; a mesh triangle takes only a
// declared texture, so an object written as UV meshes declares every colour.
bool writes_inline_colours();

// The declaration of the object's image map `index`, named by
// write_image_map_name.
void write_image_map_declaration(OutputFile &file, uint32_t index);

// The three "X - Min: ... Max: ..." lines of the extents comment, each after
// `indent`.
void write_extents_lines(OutputFile &file, std::string_view indent);

// Writes tasks 0..count-1 by format_task, in order. With several threads a
// batch of batch_tasks tasks is formatted at once, each into a buffer of its
// own, while the batch before goes to the file; the text is the same.
void write_tasks(OutputFile &file, std::size_t count, std::size_t batch_tasks,
                 const std::function<void(OutputFile &, std::size_t)> &format_task);
// Gives back the buffers write_tasks keeps from batch to batch.
void release_batch_buffers();

// Writes entries 0..count-1 by write_entry in order, in tasks of runs of
// entries where there are several threads.
void write_entries(OutputFile &file, std::size_t count,
                   const std::function<void(OutputFile &, std::size_t)> &write_entry);
