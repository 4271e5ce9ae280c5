// Shading of imported triangles: one decision per material (its picture is
// looked for, or written out, once), then per triangle the selection call.
#include "import_shading.h"

#include <cstdio>

#include "optimizer.h"

// The shade list gets one unresolved entry per material, so a material's index is also its shade's
// index. The import is held by reference and must outlive this object.
ImportShading::ImportShading(const MeshImport &import, const std::string &model_path,
                             const std::string &output_name, bool corner_colours)
    : import_(import), images_(model_path, output_name), corner_colours_(corner_colours),
      shades_(import.materials().size()) {}

void ImportShading::note(const ImportMaterial &material, const std::string &what) {
    std::fprintf(stderr, "Note: material \"%s\": %s\n", material.name.c_str(), what.c_str());
}

// Works out a material's shade on first use and returns the stored one afterwards. The index is
// not checked here; select does that before calling.
ImportShading::MaterialShade &ImportShading::shade_of(uint32_t index) {
    MaterialShade &shade = shades_[index];
    if (shade.resolved) return shade;
    // Set before the lookup, so a picture that fails to load also counts as settled: it is not
    // tried again for the next triangle and its note appears once.
    shade.resolved = true;
    const ImportMaterial &material = import_.materials()[index];
    if (material.texture.empty()) return shade;
    std::string why;
    std::optional<SceneImage> image;
    if (material.embedded >= 0) {
        const EmbeddedTexture &e =
            import_.embedded_textures()[static_cast<size_t>(material.embedded)];
        image = images_.embedded(material.embedded, e.extension, e.bytes, why);
    } else {
        image = images_.external(material.texture, why);
    }
    if (!image) {
        note(material, "the texture \"" + material.texture + "\" " + why +
                           "; the material's colour is used instead");
        // has_image stays false, which sends select on to the colours.
        return shade;
    }
    shade.has_image = true;
    shade.image = *image;
    return shade;
}

void ImportShading::select(const RawRecord &record) {
    const TriangleExtras &x = import_.extras();
    // An index with no material entry takes the record's plain colour; this also guards both
    // lookups below.
    if (x.material >= shades_.size()) {
        opt_use_colour(record.red, record.green, record.blue);
        return;
    }
    MaterialShade &shade = shade_of(x.material);
    const ImportMaterial &material = import_.materials()[x.material];
    // Transmit is the complement of opacity: 1 gives 0, and 0.25 gives 0.75.
    const float transmit = 1.0f - material.opacity;
    if (shade.has_image && x.has_uvs) {
        // UVs matter only under a picture: other triangles keep no table.
        opt_use_corner_uvs(x.uvs);
        if (x.has_colours && !shade.noted_colours) {
            shade.noted_colours = true;
            note(material, "its texture is used; the vertex colours of its meshes are left out");
        }
        opt_use_image_map(shade.image.type, shade.image.file, material.factor[0],
                          material.factor[1], material.factor[2], transmit);
        return;
    }
    // With a picture, only triangles without UVs get this far, as the branch above returns.
    if (shade.has_image && !shade.noted_no_uvs) {
        shade.noted_no_uvs = true;
        note(material, "a mesh without UVs cannot show its texture; the material's colour is used "
                       "there");
    }
    if (x.has_colours) {
        // Nine floats, red, green and blue for each corner in turn, so the reds are at 0, 3 and 6:
        // reds of 0, 0.5 and 1 average to 0.5.
        const float *c = x.colours;
        if (corner_colours_) {
            opt_use_corner_colours(c);
        } else {
            // The mean in float, corner by corner, as a face blend would give at its centre.
            opt_use_colour((c[0] + c[3] + c[6]) / 3.0f, (c[1] + c[4] + c[7]) / 3.0f,
                           (c[2] + c[5] + c[8]) / 3.0f);
        }
        return;
    }
    opt_use_colour_transmit(record.red, record.green, record.blue, transmit);
}
