// What an imported scene holds beyond triangles and diffuse colours: the
// looks that the written scene does not carry, counted for a note.
#pragma once

#include <cstdint>

struct UncarriedContent {
    uint64_t image_textures = 0;        // materials with a diffuse (base colour) image
    uint64_t transparent_materials = 0; // materials with an opacity below 1
    uint64_t vertex_colour_meshes = 0;  // meshes with colours per vertex
    bool any() const {
        return image_textures != 0 || transparent_materials != 0 || vertex_colour_meshes != 0;
    }
};

struct aiScene;
// Materials are counted once each, whether one mesh or many use them;
// assimp's placeholder material for faces without one is not counted.
UncarriedContent uncarried_content(const aiScene &scene);
