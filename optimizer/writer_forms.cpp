// The output forms of the scene writer, one record each: POV-Ray 2,
// POV-Ray 3.7 with the bounding tree, POV-Ray 3.7 with one mesh2 per object,
// and the patch format. POV-Ray 3.7 reads the same tree, order and numbers as
// POV-Ray 2, but blank-separated components would be read as subtractions
// there, so every vector has commas; colour and finish go into pigment and
// finish blocks; union replaces composite, and no union is written around a
// single member (POV-Ray warns about a union of one object).
#include "output_file.h"
#include "writer.h"
#include "writer_parts.h"

namespace {

const char *const finish_block = "finish { ambient 0.1 diffuse 0.7 phong 1.0 phong_size 70.0 }";
void write_rgb(OutputFile &file, const Vec3 &c) {
    file.write("color rgb <");
    write_colour(file, c, ", ", ", ");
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
} // namespace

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

namespace {

constexpr const char *pov2_base_body = "    ambient 0.1\n"
                                       "    diffuse 0.7\n"
                                       "    phong 1.0\n"
                                       "    phong_size 70.0\n";
constexpr const char *pov37_base_body =
    "    finish { ambient 0.1 diffuse 0.7 phong 1.0 phong_size 70.0 }\n";

void write_pov2_colour(OutputFile &file, const Vec3 &c) {
    file.write(" color red ");
    write_colour(file, c, " green ", " blue ");
}

void write_pov2_colour_body(OutputFile &file, std::size_t i) {
    file.write(pov2_base_body);
    file.write("   ");
    write_pov2_colour(file, opt.object.colour_array[i]);
    file.write("\n");
}

void write_pov2_inline_colour(OutputFile &file, uint32_t shade) {
    write_pov2_colour(file, opt.object.colour_array[shade]);
}

void write_pov37_colour_body(OutputFile &file, std::size_t i) {
    file.write("    pigment { ");
    write_palette_colour(file, i);
    file.write(" }\n    ");
    file.write(finish_block);
    file.write("\n");
}

void write_pov37_inline_colour(OutputFile &file, uint32_t shade) {
    file.write(" pigment { ");
    write_palette_colour(file, shade);
    file.write(" }");
}

void write_tree(OutputFile &file, uint32_t root) {
    write_pov_node(file, root, 1);
}

constexpr SceneForm pov37_form{
    pov37_syntax,
    // Without a gamma setting POV-Ray 3.7 warns on every scene; KORVEN's and
    // PELVAR's 3.7 heads set the same value.
    "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n\n",
    true,
    true,
    true,
    write_pov_textures,
    pov37_base_body,
    write_pov37_colour_body,
    write_pov37_inline_colour,
    write_tree,
    "union {\n",
    true,
    "",
    "\t",
    "\n\t",
    "\n",
    // A union of one object draws a warning; with no object at all an empty
    // object block would not parse, so only a single object gets "object".
    "object {  /* All Objects */\n",
    "union {  /* All Objects */\n",
    "    ",
    "\"",
    "    object { ",
    // The wrapper of a single object is an object block, which takes the
    // identifier itself.
    true,
    true,
    "\n    /*\n        Scene extents\n",
    "        ",
    "    */\n}\n\n",
};

// A mesh2 is the 3.7 form with the object in one block, built without a tree.
constexpr SceneForm mesh2_form = [] {
    SceneForm form = pov37_form;
    form.builds_tree = false;
    form.write_geometry = write_mesh2_object;
    return form;
}();

constexpr SceneForm patch_form{
    pov2_syntax, "",
    true,        false,
    false,       write_patch_textures,
    "",          nullptr,
    nullptr,     write_patch_object,
    "",          false,
    "",          "",
    "",          "",
    "",          "",
    "",          "",
    "",          false,
    false,       "\n/*\n    Scene extents\n",
    "    ",      "*/\n\n",
};

} // namespace

constexpr SceneForm pov2_scene_form{
    pov2_syntax,
    "",
    true,
    true,
    false, // #ifndef is not POV-Ray 2 syntax
    write_pov_textures,
    pov2_base_body,
    write_pov2_colour_body,
    write_pov2_inline_colour,
    write_tree,
    "composite {\n",
    false,
    "\tobject {\n\t\tunion {\n",
    "\t\t",
    "\t\t}\n\n\t\t",
    "\n\t}\n",
    "composite {  /* All Objects */\n",
    "composite {  /* All Objects */\n",
    "    ",
    "\"",
    "    composite { ",
    false,
    true,
    "\n    /*\n        Scene extents\n",
    "        ",
    "    */\n}\n\n",
};

const SceneForm &scene_form_for(int format, int syntax) {
    if (format == 1) return patch_form;
    if (syntax == syntax_mesh2) return mesh2_form;
    if (syntax == syntax_pov37) return pov37_form;
    return pov2_scene_form;
}
