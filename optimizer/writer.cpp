// The optimized scene writer: one object's texture declarations into the
// main file, its geometry into the include file (POV-Ray composites with
// bounding boxes, or the flat patch format), and the final wrapper, each by
// one walk that reads the form of the run (writer_forms.cpp). Numbers are
// formatted exactly as the C formats "%.Nf" print them.
#include "writer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "number_format.h"
#include "optimizer.h"
#include "output_file.h"
#include "parallel.h"
#include "pov_keywords.h"
#include "scene_text.h"
#include "smoothing.h"
#include "writer_parts.h"

namespace {

void write_extents_line(OutputFile &file, std::string_view indent, std::string_view axis, float min,
                        float max) {
    file.write(indent);
    file.write(axis);
    file.write(" - Min: ");
    file.write(fixed_text(min, 4, 8));
    file.write("  Max: ");
    file.write(fixed_text(max, 4, 8));
    file.write('\n');
}

} // namespace

void write_entries(OutputFile &file, std::size_t count,
                   const std::function<void(OutputFile &, std::size_t)> &write_entry) {
    // Entries of one run, and runs of one batch: enough work to share out,
    // little text held.
    constexpr std::size_t run_entries = 4096;
    constexpr std::size_t batch_runs = 64;
    if (thread_count() == 1 || count < 2 * run_entries) {
        for (std::size_t i = 0; i < count; ++i)
            write_entry(file, i);
        return;
    }
    std::vector<std::string> texts;
    for (std::size_t begin = 0; begin < count; begin += run_entries * batch_runs) {
        const std::size_t end = std::min(count, begin + run_entries * batch_runs);
        const std::size_t runs = (end - begin + run_entries - 1) / run_entries;
        texts.assign(runs, std::string());
        parallel_for(runs, 1, [&](std::size_t first, std::size_t last) {
            for (std::size_t r = first; r < last; ++r) {
                OutputFile text(OutputFile::InMemory{});
                const std::size_t from = begin + r * run_entries;
                for (std::size_t i = from; i < std::min(end, from + run_entries); ++i)
                    write_entry(text, i);
                texts[r] = text.take_text();
            }
        });
        for (const std::string &text : texts)
            file.write(text);
    }
}

void write_colour(OutputFile &file, const Vec3 &c, std::string_view before_green,
                  std::string_view before_blue) {
    file.write_fixed(c.x, colour_decimals);
    file.write(before_green);
    file.write_fixed(c.y, colour_decimals);
    file.write(before_blue);
    file.write_fixed(c.z, colour_decimals);
}

void write_identifier(OutputFile &file, const std::string &name) {
    file.write(name);
    if (is_pov_keyword(name)) file.write('_');
}

void write_generated_name(OutputFile &file, uint32_t shade) {
    file.write(opt.object.object_name);
    file.write("_C");
    file.write_unsigned(shade + 1);
}

bool leaf_is_uniform(uint32_t node, const TriRecord &first) {
    bool uniform = true;
    for_each_triangle(node, [&](const TriRecord &t) {
        if (t.shade != first.shade || t.shade_kind != first.shade_kind) uniform = false;
    });
    return uniform;
}

bool triangle_is_smooth(const TriRecord &t, Vec3 normals[3]) {
    if (!(opt.run.smooth_angle > 0.0f)) return false;
    vertex_normals(t, normals);
    return !(vec_equal(normals[0], normals[1]) && vec_equal(normals[1], normals[2]));
}

void write_image_map_name(OutputFile &file, uint32_t index) {
    file.write(opt.object.object_name);
    file.write("_T");
    file.write_unsigned(index + 1);
}

void write_uv(OutputFile &file, const CornerUvs &uvs, int k) {
    file.write_fixed(uvs[2 * k], uv_decimals);
    file.write(", ");
    file.write_fixed(uvs[2 * k + 1], uv_decimals);
}

void write_extents_lines(OutputFile &file, std::string_view indent) {
    write_extents_line(file, indent, "X", opt.run.scene_min.x, opt.run.scene_max.x);
    write_extents_line(file, indent, "Y", opt.run.scene_min.y, opt.run.scene_max.y);
    write_extents_line(file, indent, "Z", opt.run.scene_min.z, opt.run.scene_max.z);
}

void write_components(OutputFile &file, const Vec3 &v, int decimals, const VectorSyntax &syntax) {
    const int n = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    file.write_fixed(v.x, n);
    file.write(syntax.between_components);
    file.write_fixed(v.y, n);
    file.write(syntax.between_components);
    file.write_fixed(v.z, n);
}

void write_triangle_shape(OutputFile &file, const TriRecord &t, const VectorSyntax &syntax) {
    write_triangle_body(file, t, syntax);
    file.write(" }");
}

void write_triangle_body(OutputFile &file, const TriRecord &t, const VectorSyntax &syntax) {
    Vec3 normals[3];
    const bool smooth = triangle_is_smooth(t, normals);
    file.write(smooth ? "smooth_triangle { <" : "triangle { <");
    for (int k = 0; k < 3; ++k) {
        if (k > 0) file.write(syntax.between_vectors);
        write_components(file, opt.object.vertex_array[t.vtx[k]], opt.run.decimal_places, syntax);
        if (smooth) {
            file.write(syntax.between_vectors);
            write_components(file, normals[k], normal_decimals, syntax);
        }
    }
    file.write('>');
    if (syntax.writes_uvs && writes_uv_meshes()) {
        const CornerUvs &uvs = opt.object.corner_uvs[triangle_index(t)];
        file.write(" uv_vectors <");
        for (int k = 0; k < 3; ++k) {
            if (k > 0) file.write(">, <");
            write_uv(file, uvs, k);
        }
        file.write('>');
    }
}

void write_vector(OutputFile &file, const Vec3 &v, int decimals) {
    write_components(file, v, decimals, pov2_syntax);
}

void write_vector37(OutputFile &file, const Vec3 &v, int decimals) {
    write_components(file, v, decimals, pov37_syntax);
}

bool writes_inline_colours() {
    return opt.object.colour_array.size() >= inline_palette_size &&
           !(scene_form().syntax.writes_uvs && writes_uv_meshes());
}

void write_pov_textures(OutputFile &file) {
    const SceneForm &form = scene_form();
    const bool maps = form.syntax.writes_uvs && !opt.object.image_maps.empty();
    if (writes_inline_colours()) {
        file.write("/* Too many textures, textures generated in-line */\n\n");
        file.write("#declare ");
        write_identifier(file, opt.object.object_name);
        file.write(" = texture {\n");
        file.write(form.base_texture_body);
        file.write("}\n\n");
    } else if (!opt.object.colour_array.empty() || maps) {
        file.write("/* Texture declarations for object '");
        file.write(opt.object.object_name);
        file.write("' */\n");
        for (std::size_t i = 0; i < opt.object.colour_array.size(); ++i) {
            open_texture_guard(file, static_cast<uint32_t>(i));
            file.write("#declare ");
            write_generated_name(file, static_cast<uint32_t>(i));
            file.write(" = texture {\n");
            form.write_colour_body(file, i);
            file.write("}\n");
            close_texture_guard(file);
            file.write("\n");
        }
    }
    if (maps) {
        for (std::size_t i = 0; i < opt.object.image_maps.size(); ++i)
            write_image_map_declaration(file, static_cast<uint32_t>(i));
    }
}

void write_patch_textures(OutputFile &file) {
    if (opt.object.colour_array.empty()) return;
    file.write("/* Texture declarations for object '");
    file.write(opt.object.object_name);
    file.write("' */\n");
    for (std::size_t i = 0; i < opt.object.colour_array.size(); ++i) {
        file.write("#define ");
        write_generated_name(file, static_cast<uint32_t>(i));
        file.write(" \\ \n");
        file.write("    surface {           \\ \n");
        file.write("        diffuse ");
        write_colour(file, opt.object.colour_array[i], " ", " ");
        file.write(" \\ \n");
        file.write("        shine 70 white  \\ \n");
        file.write("    }\n\n");
    }
}

void write_texture_ref(OutputFile &file, const TriRecord &t) {
    file.write("texture { ");
    if (t.shade_kind == 1) {
        write_identifier(file, opt.object.texture_names[t.shade]);
    } else if (t.shade_kind == 2 && scene_form().syntax.writes_uvs) {
        write_image_map_name(file, t.shade);
    } else if (writes_inline_colours()) {
        write_identifier(file, opt.object.object_name);
        scene_form().write_inline_colour(file, t.shade);
    } else {
        write_generated_name(file, t.shade);
    }
    file.write(" }");
}

void write_texture_switch(OutputFile &file, const TriRecord &t) {
    file.write('\n');
    if (t.shade_kind == 1)
        write_identifier(file, opt.object.texture_names[t.shade]);
    else
        write_generated_name(file, t.shade);
    file.write(" /* New texture */\n\n");
}

void write_node_bounds(OutputFile &file, uint32_t node) {
    const BoundNode &g = opt.object.bound_nodes[node];
    if (g.tri_count < 2) return;
    const VectorSyntax &syntax = scene_form().syntax;
    file.write("\n\tbounded_by { box { <");
    write_components(file, g.box_min, opt.run.decimal_places + 1, syntax);
    file.write(syntax.between_vectors);
    write_components(file, g.box_max, opt.run.decimal_places + 1, syntax);
    file.write("> } }\n");
}

// POV-Ray 3.7 maps by UV only inside a mesh, so such an object's leaves are
// meshes and their triangles take their own textures inside their braces.
bool writes_mesh_leaves() {
    return scene_form().syntax.writes_uvs && writes_uv_meshes();
}

void write_pov_triangle(OutputFile &file, const TriRecord &t, bool in_union) {
    const SceneForm &form = scene_form();
    if (writes_mesh_leaves()) {
        file.write('\t');
        write_triangle_body(file, t, form.syntax);
        if (!in_union) {
            file.write(' ');
            write_texture_ref(file, t);
        }
        file.write(" }\n");
        return;
    }
    file.write(in_union ? form.union_member_indent : "\tobject { ");
    write_triangle_shape(file, t, form.syntax);
    if (!in_union) {
        file.write(' ');
        write_texture_ref(file, t);
        file.write(" }");
    }
    file.write('\n');
}

namespace {

// With several threads the tree's text is formatted in pieces, each into its
// own buffer, a batch of pieces at a time, and the pieces are written in the
// walk's order. A piece is a subtree below the object's root: the largest
// one of at most piece_triangles triangles, or a leaf of any size. Its text
// depends on its own nodes and triangles alone, so the file is the same for
// every thread count.
constexpr uint32_t piece_triangles = 1024;
// Triangles of one batch: enough work to share out, little text held.
constexpr uint32_t batch_triangles = 32768;

struct PieceOfText {
    uint32_t node;
    int depth;
};

struct TextPieces {
    std::vector<PieceOfText> order; // every piece, in the walk's order
    std::size_t next = 0;           // the next piece the walk writes
    std::size_t begin = 0;          // the piece of texts[0]
    std::vector<std::string> texts; // the formatted batch
};

bool is_piece(uint32_t node, int depth) {
    const BoundNode &g = opt.object.bound_nodes[node];
    return depth > 1 && (g.first_child == no_ref || g.tri_count <= piece_triangles);
}

void collect_pieces(uint32_t node, int depth, std::vector<PieceOfText> &order) {
    if (is_piece(node, depth)) {
        order.push_back({node, depth});
        return;
    }
    for (uint32_t child = opt.object.bound_nodes[node].first_child; child != no_ref;
         child = opt.object.bound_nodes[child].next_link)
        collect_pieces(child, depth + 1, order);
}

void write_node(OutputFile &file, uint32_t node, int depth, TextPieces *pieces);

void format_batch(TextPieces &pieces) {
    pieces.begin = pieces.next;
    std::size_t end = pieces.begin;
    uint32_t triangles = 0;
    while (end < pieces.order.size() && (end == pieces.begin || triangles <= batch_triangles)) {
        triangles += opt.object.bound_nodes[pieces.order[end].node].tri_count;
        ++end;
    }
    pieces.texts.assign(end - pieces.begin, std::string());
    parallel_for(pieces.texts.size(), 1, [&pieces](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const PieceOfText &piece = pieces.order[pieces.begin + k];
            OutputFile text(OutputFile::InMemory{});
            write_node(text, piece.node, piece.depth, nullptr);
            pieces.texts[k] = text.take_text();
        }
    });
}

void write_next_piece(OutputFile &file, TextPieces &pieces) {
    if (pieces.next >= pieces.begin + pieces.texts.size()) format_batch(pieces);
    std::string &text = pieces.texts[pieces.next - pieces.begin];
    file.write(text);
    std::string().swap(text);
    ++pieces.next;
}

void write_node(OutputFile &file, uint32_t node, int depth, TextPieces *pieces) {
    if (pieces != nullptr && is_piece(node, depth)) {
        write_next_piece(file, *pieces);
        return;
    }
    const SceneForm &form = scene_form();
    if (depth == 1) write_object_head(file);
    const BoundNode &g = opt.object.bound_nodes[node];
    const bool leaf = g.first_child == no_ref;
    const uint32_t sentinel = leaf ? g.axis_lists[0] : no_ref;
    const bool filled = leaf && list_first(sentinel) != sentinel;
    if (form.bare_single_triangle && filled && list_first(sentinel) == list_last(sentinel) &&
        !writes_mesh_leaves()) {
        // A leaf of one triangle: its own object, no group and no box.
        write_pov_triangle(
            file, opt.object.tri_records[opt.object.tri_links[list_first(sentinel)].tri_ref],
            false);
        return;
    }
    file.write(leaf && writes_mesh_leaves() ? "mesh {\n" : form.group_open);
    if (!leaf) {
        for (uint32_t child = g.first_child; child != no_ref;
             child = opt.object.bound_nodes[child].next_link)
            write_node(file, child, depth + 1, pieces);
    } else if (filled) {
        const TriRecord first =
            opt.object.tri_records[opt.object.tri_links[list_first(sentinel)].tri_ref];
        const bool uniform = leaf_is_uniform(node, first);
        if (uniform) file.write(form.union_open);
        for_each_triangle(node, [&](const TriRecord &t) { write_pov_triangle(file, t, uniform); });
        if (uniform) {
            file.write(form.union_texture_before);
            write_texture_ref(file, first);
            file.write(form.union_texture_after);
        }
    }
    write_node_bounds(file, node);
    file.write("}\n");
}

} // namespace

void write_pov_node(OutputFile &file, uint32_t node, int depth) {
    const BoundNode &g = opt.object.bound_nodes[node];
    if (depth != 1 || thread_count() == 1 || g.first_child == no_ref ||
        g.tri_count < 2 * piece_triangles) {
        write_node(file, node, depth, nullptr);
        return;
    }
    TextPieces pieces;
    collect_pieces(node, depth, pieces.order);
    if (opt.run.smooth_angle > 0.0f) prepare_concurrent_normals();
    write_node(file, node, depth, &pieces);
}

void write_patch(OutputFile &file, const TriRecord &t) {
    Vec3 normals[3];
    if (opt.run.smooth_angle > 0.0f) {
        vertex_normals(t, normals);
    } else {
        // Without smoothing lists there are no vertex normals: every corner
        // takes the face normal.
        normals[0] = normals[1] = normals[2] = face_normal(t);
    }
    file.write("patch {\n");
    for (int k = 0; k < 3; ++k) {
        file.write("\tvertex ");
        write_vector(file, opt.object.vertex_array[t.vtx[k]], opt.run.decimal_places);
        file.write(" normal ");
        write_vector(file, normals[k], normal_decimals);
        file.write('\n');
    }
    file.write("}\n\n");
}

void write_patch_object(OutputFile &file, uint32_t root) {
    file.write("\n/* Object '");
    file.write(opt.object.object_name);
    file.write("' */\n");
    if (opt.object.bound_nodes[root].first_child != no_ref) fatal_error("Internal error", 1);
    int64_t last_shade = -1;
    int last_kind = -1;
    for_each_triangle(root, [&](const TriRecord &t) {
        if (t.shade != last_shade || t.shade_kind != last_kind) {
            write_texture_switch(file, t);
            last_shade = t.shade;
            last_kind = t.shade_kind;
        }
        write_patch(file, t);
    });
}

void write_final_wrapper(OutputFile &file) {
    const SceneForm &form = scene_form();
    write_named_include(file);
    file.write(opt.run.objects_written == 1 ? form.wrapper_one : form.wrapper_many);
    write_wrapper_members(file);
    if (form.bounds_scene && opt.run.objects_written > 2) {
        file.write("\n    bounded_by {\n        box { <");
        write_components(file, opt.run.scene_min, 4, form.syntax);
        file.write(form.syntax.between_vectors);
        write_components(file, opt.run.scene_max, 4, form.syntax);
        file.write("> }\n    }\n");
    }
    file.write(form.extents_open);
    write_extents_lines(file, form.extents_indent);
    file.write(form.extents_close);
}

void write_object_files() {
    if (!opt.run.quiet_flag) {
        std::printf("\nWriting files %s and %s\n", opt.run.main_file_name.c_str(),
                    opt.run.include_file_name.c_str());
    }
    {
        // Named objects carry their textures in the include file, which then
        // stands alone.
        const bool named = opt.run.named_objects != 0 && scene_form().names_objects;
        OutputFile texture_file(named ? opt.run.include_file_name : opt.run.main_file_name);
        scene_form().write_textures(texture_file);
        texture_file.close();
    }
    {
        OutputFile include_file(opt.run.include_file_name);
        scene_form().write_geometry(include_file, opt.object.root_node);
        include_file.close();
    }
    if (!opt.run.quiet_flag) {
        std::printf("Triangles: %u, ", opt.object.bound_nodes[opt.object.root_node].tri_count);
        std::printf("Vertices: %u, ", static_cast<unsigned>(opt.object.vertex_array.size()));
        std::printf("Bounding index: %.2f\n\n", static_cast<double>(opt.object.cost_before) /
                                                    static_cast<double>(opt.object.cost_after));
    }
}
