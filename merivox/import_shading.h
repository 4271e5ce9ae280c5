// How the triangles of an imported mesh are shaded in the POV-Ray 3.7
// forms: a material's picture mapped by the corners' UVs, else the corners'
// own colours, else the material's colour, with its opacity as transmit.
// Every part of a material that cannot be shown gets one note on standard
// error, the first time it is met.
#pragma once

#include <string>
#include <vector>

#include "image_files.h"
#include "mesh_import.h"
#include "raw_reader.h"

class ImportShading {
  public:
    // corner_colours: the form blends the corners' colours across a face
    // (mesh2); otherwise a face takes the mean of its three.
    ImportShading(const MeshImport &import, const std::string &model_path,
                  const std::string &output_name, bool corner_colours);

    // Makes the selection for the triangle just read (and hands over its
    // UVs), ahead of its opt_put_triangle.
    void select(const RawRecord &record);

  private:
    struct MaterialShade {
        bool resolved = false;
        bool has_image = false;
        SceneImage image;
        bool noted_no_uvs = false;
        bool noted_colours = false;
    };
    MaterialShade &shade_of(uint32_t material);
    void note(const ImportMaterial &material, const std::string &what);

    const MeshImport &import_;
    ImageFiles images_;
    bool corner_colours_;
    std::vector<MaterialShade> shades_;
};
