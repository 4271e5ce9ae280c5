// Counts the material images, opacities and vertex colours of an imported
// scene: the conversion keeps only each mesh's diffuse colour.
#include "import_content.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <string>

UncarriedContent uncarried_content(const aiScene &scene) {
    UncarriedContent content;
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        const aiMaterial *material = scene.mMaterials[i];
        aiString name;
        if (material->Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS &&
            std::string(name.C_Str()) == AI_DEFAULT_MATERIAL_NAME)
            continue;
        if (material->GetTextureCount(aiTextureType_DIFFUSE) > 0 ||
            material->GetTextureCount(aiTextureType_BASE_COLOR) > 0)
            ++content.image_textures;
        float opacity = 1.0f;
        if (material->Get(AI_MATKEY_OPACITY, opacity) == aiReturn_SUCCESS && opacity < 1.0f)
            ++content.transparent_materials;
    }
    for (unsigned i = 0; i < scene.mNumMeshes; ++i)
        if (scene.mMeshes[i]->HasVertexColors(0)) ++content.vertex_colour_meshes;
    return content;
}
