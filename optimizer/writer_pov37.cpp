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
    if (opt.object.colour_array.size() >= inline_palette_size) {
        file.write("/* Too many textures, textures generated in-line */\n\n");
        file.write("#declare ");
        file.write(opt.object.object_name);
        file.write(" = texture {\n    ");
        file.write(finish_block);
        file.write("\n}\n\n");
        return;
    }
    if (opt.object.colour_array.empty()) return;
    file.write("/* Texture declarations for object '");
    file.write(opt.object.object_name);
    file.write("' */\n");
    for (std::size_t i = 0; i < opt.object.colour_array.size(); ++i) {
        file.write("#declare ");
        write_generated_name(file, static_cast<uint32_t>(i));
        file.write(" = texture {\n    pigment { ");
        write_rgb(file, opt.object.colour_array[i]);
        file.write(" }\n    ");
        file.write(finish_block);
        file.write("\n}\n\n");
    }
}

void write_texture_ref37(OutputFile &file, const TriRecord &t) {
    file.write("texture { ");
    if (t.shade_kind == 1) {
        file.write(opt.object.texture_names[t.shade]);
    } else if (opt.object.colour_array.size() >= inline_palette_size) {
        file.write(opt.object.object_name);
        file.write(" pigment { ");
        write_rgb(file, opt.object.colour_array[t.shade]);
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
    if (depth == 1) {
        file.write("\n/* Object '");
        file.write(opt.object.object_name);
        file.write("' */\n");
    }
    const BoundNode &g = opt.object.bound_nodes[node];
    const uint32_t sentinel = g.first_child == no_ref ? g.axis_lists[0] : no_ref;
    if (sentinel != no_ref && list_first(sentinel) != sentinel &&
        list_first(sentinel) == list_last(sentinel)) {
        // A leaf of one triangle: its own object, no union and no box.
        write_pov37_triangle(
            file, opt.object.tri_records[opt.object.tri_links[list_first(sentinel)].tri_ref],
            false);
        return;
    }
    file.write("union {\n");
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
    file.write(opt.run.objects_written == 1 ? "object {  /* All Objects */\n"
                                            : "union {  /* All Objects */\n");
    file.write("    #include \"");
    file.write(opt.run.include_file_name);
    file.write("\"\n");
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
