// The scene writer's POV-Ray 3.7 forms: the same tree, order and numbers as
// the POV-Ray 2 writer, in the syntax that POV-Ray 3.7 parses. Blank-separated
// components would be read as subtractions there, so every vector has
// commas; colour and finish go into pigment and finish blocks; union
// replaces composite, and no union is written around a single member
// (POV-Ray warns about a union of one object).
#include "number_format.h"
#include "output_file.h"
#include "smoothing.h"
#include "writer.h"
#include "writer_parts.h"

namespace {

const char *const finish_block = "finish { ambient 0.1 diffuse 0.7 phong 1.0 phong_size 70.0 }";

void write_rgb(OutputFile &file, const Vec3 &c) {
    file.write("color rgb <");
    file.write_fixed(c.x, colour_decimals);
    file.write(", ");
    file.write_fixed(c.y, colour_decimals);
    file.write(", ");
    file.write_fixed(c.z, colour_decimals);
    file.write('>');
}

// Palette entry i: "color rgb", or "color rgbt" when it has a transmit.
void write_palette_colour(OutputFile &file, std::size_t i) {
    const float transmit =
        opt.object.colour_transmit.empty() ? 0.0f : opt.object.colour_transmit[i];
    if (transmit == 0.0f) {
        write_rgb(file, opt.object.colour_array[i]);
        return;
    }
    const Vec3 &c = opt.object.colour_array[i];
    file.write("color rgbt <");
    for (float v : {c.x, c.y, c.z}) {
        file.write_fixed(v, colour_decimals);
        file.write(", ");
    }
    file.write_fixed(transmit, colour_decimals);
    file.write('>');
}

// A picture mapped by UV; a tint other than white is a filtering layer on
// top, which multiplies the picture's colours by it. POV-Ray refuses a layer
// over a texture with uv_mapping, so a tinted picture takes uv_mapping in
// its pigment instead, which maps the same.
void write_image_map_declaration(OutputFile &file, uint32_t index) {
    const ImageMap &map = opt.object.image_maps[index];
    const bool tinted = !(map.tint.x == 1.0f && map.tint.y == 1.0f && map.tint.z == 1.0f);
    file.write("#declare ");
    write_image_map_name(file, index);
    file.write(tinted ? " = texture {\n    pigment { uv_mapping image_map { "
                      : " = texture {\n    uv_mapping pigment { image_map { ");
    file.write(map.type);
    file.write(" \"");
    file.write(map.file);
    file.write("\" interpolate 2");
    if (map.transmit != 0.0f) {
        file.write(" transmit all ");
        file.write_fixed(map.transmit, colour_decimals);
    }
    file.write(" } }\n    ");
    file.write(finish_block);
    file.write("\n}");
    if (tinted) {
        file.write("\ntexture { pigment { color rgbf <");
        for (float v : {map.tint.x, map.tint.y, map.tint.z}) {
            file.write_fixed(v, colour_decimals);
            file.write(", ");
        }
        file.write("1> } }");
    }
    file.write("\n\n");
}

// In-line colours from 400 on; a mesh triangle takes only a declared
// texture, so an object written as UV meshes declares every colour.
bool writes_inline_colours() {
    return opt.object.colour_array.size() >= inline_palette_size && !writes_uv_meshes();
}

} // namespace

void write_version_head(OutputFile &file) {
    // Without a gamma setting POV-Ray 3.7 warns on every scene; KORVEN's and
    // PELVAR's 3.7 heads set the same value.
    file.write("#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n\n");
}

void write_vector37(OutputFile &file, const Vec3 &v, int decimals) {
    write_components(file, v, decimals, pov37_syntax);
}

void write_pov37_textures(OutputFile &file) {
    if (writes_inline_colours()) {
        file.write("/* Too many textures, textures generated in-line */\n\n");
        file.write("#declare ");
        write_identifier(file, opt.object.object_name);
        file.write(" = texture {\n    ");
        file.write(finish_block);
        file.write("\n}\n\n");
    } else if (!opt.object.colour_array.empty() || !opt.object.image_maps.empty()) {
        file.write("/* Texture declarations for object '");
        file.write(opt.object.object_name);
        file.write("' */\n");
        for (std::size_t i = 0; i < opt.object.colour_array.size(); ++i) {
            open_texture_guard(file, static_cast<uint32_t>(i));
            file.write("#declare ");
            write_generated_name(file, static_cast<uint32_t>(i));
            file.write(" = texture {\n    pigment { ");
            write_palette_colour(file, i);
            file.write(" }\n    ");
            file.write(finish_block);
            file.write("\n}\n");
            close_texture_guard(file);
            file.write("\n");
        }
    }
    for (std::size_t i = 0; i < opt.object.image_maps.size(); ++i)
        write_image_map_declaration(file, static_cast<uint32_t>(i));
}

void write_texture_ref37(OutputFile &file, const TriRecord &t) {
    file.write("texture { ");
    if (t.shade_kind == 1) {
        write_identifier(file, opt.object.texture_names[t.shade]);
    } else if (t.shade_kind == 2) {
        write_image_map_name(file, t.shade);
    } else if (writes_inline_colours()) {
        write_identifier(file, opt.object.object_name);
        file.write(" pigment { ");
        write_palette_colour(file, t.shade);
        file.write(" }");
    } else {
        write_generated_name(file, t.shade);
    }
    file.write(" }");
}

void write_node_bounds37(OutputFile &file, uint32_t node) {
    const BoundNode &g = opt.object.bound_nodes[node];
    if (g.tri_count < 2) return;
    file.write("\n\tbounded_by { box { <");
    write_vector37(file, g.box_min, opt.run.decimal_places + 1);
    file.write(">, <");
    write_vector37(file, g.box_max, opt.run.decimal_places + 1);
    file.write("> } }\n");
}

void write_pov37_triangle(OutputFile &file, const TriRecord &t, bool in_union) {
    if (writes_uv_meshes()) {
        // A mesh triangle: its own texture goes inside its braces.
        file.write('\t');
        write_triangle_body(file, t, pov37_syntax);
        if (!in_union) {
            file.write(' ');
            write_texture_ref37(file, t);
        }
        file.write(" }\n");
        return;
    }
    file.write(in_union ? "\t" : "\tobject { ");
    write_triangle_shape(file, t, pov37_syntax);
    if (!in_union) {
        file.write(' ');
        write_texture_ref37(file, t);
        file.write(" }");
    }
    file.write('\n');
}

void write_pov37_node(OutputFile &file, uint32_t node, int depth) {
    if (depth == 1) write_object_head(file);
    const BoundNode &g = opt.object.bound_nodes[node];
    const uint32_t sentinel = g.first_child == no_ref ? g.axis_lists[0] : no_ref;
    if (sentinel != no_ref && list_first(sentinel) != sentinel &&
        list_first(sentinel) == list_last(sentinel) && !writes_uv_meshes()) {
        // A leaf of one triangle: its own object, no union and no box.
        write_pov37_triangle(
            file, opt.object.tri_records[opt.object.tri_links[list_first(sentinel)].tri_ref],
            false);
        return;
    }
    file.write(g.first_child == no_ref && writes_uv_meshes() ? "mesh {\n" : "union {\n");
    if (g.first_child != no_ref) {
        for (uint32_t child = g.first_child; child != no_ref;
             child = opt.object.bound_nodes[child].next_link)
            write_pov37_node(file, child, depth + 1);
    } else if (list_first(sentinel) != sentinel) {
        // A uniform leaf's union is the node's own union, with the texture
        // after its triangles.
        const TriRecord first =
            opt.object.tri_records[opt.object.tri_links[list_first(sentinel)].tri_ref];
        const bool uniform = leaf_is_uniform(node, first);
        for_each_triangle(node,
                          [&](const TriRecord &t) { write_pov37_triangle(file, t, uniform); });
        if (uniform) {
            file.write("\n\t");
            write_texture_ref37(file, first);
            file.write("\n");
        }
    }
    write_node_bounds37(file, node);
    file.write("}\n");
}

void write_final_wrapper37(OutputFile &file) {
    // A union of one object draws a warning; with no object at all an empty
    // object block would not parse, so only a single object gets "object".
    write_named_include(file);
    file.write(opt.run.objects_written == 1 ? "object {  /* All Objects */\n"
                                            : "union {  /* All Objects */\n");
    write_wrapper_members(file);
    if (opt.run.objects_written > 2) {
        file.write("\n    bounded_by {\n        box { <");
        write_vector37(file, opt.run.scene_min, 4);
        file.write(">, <");
        write_vector37(file, opt.run.scene_max, 4);
        file.write("> }\n    }\n");
    }
    file.write("\n    /*\n        Scene extents\n");
    write_extents_lines(file, "        ");
    file.write("    */\n}\n\n");
}
