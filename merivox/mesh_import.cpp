// Mesh files through assimp: the scene graph is flattened once into the list
// of nodes that hold triangles, then walked face by face into RAW records.
#include "mesh_import.h"

#include "import_axes.h"
#include "scene_text.h"

#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

std::string last_component(const std::string &name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// An affine node transform, kept in double so that a chain of transforms
// rounds once, when the position is stored as float.
struct Affine {
    std::array<double, 12> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}; // rows x, y, z

    static Affine from(const aiMatrix4x4 &t) {
        Affine a;
        a.m = {t.a1, t.a2, t.a3, t.a4, t.b1, t.b2, t.b3, t.b4, t.c1, t.c2, t.c3, t.c4};
        return a;
    }
    // this * local: the local transform applies first.
    Affine then_local(const Affine &local) const {
        Affine r;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                double sum = col == 3 ? m[row * 4 + 3] : 0.0;
                for (int k = 0; k < 3; ++k)
                    sum += m[row * 4 + k] * local.m[k * 4 + col];
                r.m[row * 4 + col] = sum;
            }
        }
        return r;
    }
    bool is_identity() const { return m == Affine{}.m; }
};

// Names that assimp makes up for content that had none; they say nothing
// about the model, so the next candidate name is taken instead.
bool is_placeholder(const std::string &name) {
    if (name == "defaultobject") // OBJ faces before any o or g line
        return true;
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>') // "<3DSRoot>"
        return true;
    // glTF's unnamed nodes and meshes: their array position, "nodes[2]".
    for (const char *array : {"nodes[", "meshes["}) {
        std::string prefix = array;
        if (name.size() > prefix.size() + 1 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.back() == ']' &&
            std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end() - 1,
                        [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

struct NodeObject {
    std::string name; // cleaned
    Affine transform;
    bool identity = true;
    std::vector<const aiMesh *> meshes;
    std::vector<std::array<float, 3>> colours; // one per mesh
};

} // namespace

bool imports_with_assimp(const std::string &name) {
    std::string last = last_component(name);
    size_t dot = last.rfind('.');
    if (dot == std::string::npos || dot + 1 == last.size()) return false;
    std::string ext = last.substr(dot);
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".raw") // assimp has a RAW importer of its own; ours reads these
        return false;
    Assimp::Importer importer;
    return importer.IsExtensionSupported(ext);
}

struct MeshImport::Scene {
    Assimp::Importer importer;
    const aiScene *scene = nullptr;
    bool open = false;
    std::string error;
    PovFrame frame; // set once the file is read
    std::string base_name;
    std::vector<NodeObject> objects;
    std::vector<ImportMaterial> materials;
    std::vector<EmbeddedTexture> embedded;
    TriangleExtras extras;
    bool vertex_colours = false;
    uint64_t triangles = 0, points = 0, lines = 0;

    // Read position: object, mesh of that object, face of that mesh.
    size_t at_object = 0, at_mesh = 0, at_face = 0;
    bool named = false; // the current object's name record was given

    void collect(const aiNode *node, const Affine &parent);
    std::string object_name(const aiNode *node) const;
    std::array<float, 3> colour_of(const aiMesh *m) const;
    void collect_materials();
    void collect_embedded();
};

namespace {

// An uncompressed embedded picture (assimp's BGRA texels, top row first) as
// a 32-bit TGA file.
std::vector<unsigned char> tga_of(const aiTexture &t) {
    std::vector<unsigned char> out(18, 0);
    out[2] = 2; // uncompressed true colour
    out[12] = static_cast<unsigned char>(t.mWidth & 0xFF);
    out[13] = static_cast<unsigned char>(t.mWidth >> 8);
    out[14] = static_cast<unsigned char>(t.mHeight & 0xFF);
    out[15] = static_cast<unsigned char>(t.mHeight >> 8);
    out[16] = 32;
    out[17] = 0x28; // 8 alpha bits, top row first
    const size_t texels = size_t{t.mWidth} * t.mHeight;
    for (size_t i = 0; i < texels; ++i) {
        const aiTexel &p = t.pcData[i];
        out.insert(out.end(), {p.b, p.g, p.r, p.a});
    }
    return out;
}

} // namespace

void MeshImport::Scene::collect_embedded() {
    for (unsigned i = 0; i < scene->mNumTextures; ++i) {
        const aiTexture &t = *scene->mTextures[i];
        EmbeddedTexture e;
        if (t.mHeight == 0) {
            const auto *bytes = reinterpret_cast<const unsigned char *>(t.pcData);
            e.bytes.assign(bytes, bytes + t.mWidth);
            e.extension = t.achFormatHint;
            if (e.extension == "jpeg") e.extension = "jpg";
            if (e.extension.empty()) e.extension = "img";
        } else {
            e.bytes = tga_of(t);
            e.extension = "tga";
        }
        embedded.push_back(std::move(e));
    }
}

void MeshImport::Scene::collect_materials() {
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial *material = scene->mMaterials[i];
        ImportMaterial m;
        aiString name;
        if (material->Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS) m.name = name.C_Str();
        float opacity = 1.0f;
        if (material->Get(AI_MATKEY_OPACITY, opacity) == aiReturn_SUCCESS && opacity >= 0.0f &&
            opacity <= 1.0f)
            m.opacity = opacity;
        // glTF's alpha counts only in its blend mode; assimp passes it on as
        // the opacity in every mode.
        aiString alpha_mode;
        if (material->Get(AI_MATKEY_GLTF_ALPHAMODE, alpha_mode) == aiReturn_SUCCESS &&
            std::string(alpha_mode.C_Str()) != "BLEND")
            m.opacity = 1.0f;
        aiColor4D base;
        if (material->Get(AI_MATKEY_BASE_COLOR, base) == aiReturn_SUCCESS)
            m.factor = {base.r, base.g, base.b};
        aiString path;
        // glTF names its base colour texture both ways; other formats only diffuse.
        if (material->GetTexture(aiTextureType_BASE_COLOR, 0, &path) == aiReturn_SUCCESS ||
            material->GetTexture(aiTextureType_DIFFUSE, 0, &path) == aiReturn_SUCCESS) {
            m.texture = path.C_Str();
            if (const aiTexture *t = scene->GetEmbeddedTexture(path.C_Str())) {
                for (unsigned k = 0; k < scene->mNumTextures; ++k)
                    if (scene->mTextures[k] == t) m.embedded = static_cast<int>(k);
            }
        }
        materials.push_back(std::move(m));
    }
}

std::string MeshImport::Scene::object_name(const aiNode *node) const {
    std::vector<std::string> candidates{node->mName.C_Str()};
    for (unsigned i = 0; i < node->mNumMeshes; ++i)
        candidates.emplace_back(scene->mMeshes[node->mMeshes[i]]->mName.C_Str());
    candidates.push_back(base_name);
    for (std::string &name : candidates) {
        if (is_placeholder(name)) continue;
        make_identifier(name);
        if (!name.empty()) return name;
    }
    return {};
}

void MeshImport::Scene::collect(const aiNode *node, const Affine &parent) {
    Affine global = parent.then_local(Affine::from(node->mTransformation));
    NodeObject object;
    uint64_t node_triangles = 0;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const aiMesh *m = scene->mMeshes[node->mMeshes[i]];
        for (unsigned f = 0; f < m->mNumFaces; ++f) {
            switch (m->mFaces[f].mNumIndices) {
            case 1:
                ++points;
                break;
            case 2:
                ++lines;
                break;
            case 3:
                ++node_triangles;
                break;
            default:
                break; // triangulation leaves no larger faces
            }
        }
        object.meshes.push_back(m);
        object.colours.push_back(colour_of(m));
        if (m->mColors[0] != nullptr) vertex_colours = true;
    }
    if (node_triangles > 0) {
        object.name = object_name(node);
        object.transform = global;
        object.identity = global.is_identity();
        objects.push_back(std::move(object));
        triangles += node_triangles;
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        collect(node->mChildren[i], global);
}

std::array<float, 3> MeshImport::Scene::colour_of(const aiMesh *m) const {
    const std::array<float, 3> white{1.0f, 1.0f, 1.0f};
    if (m->mMaterialIndex >= scene->mNumMaterials) return white;
    const aiMaterial *material = scene->mMaterials[m->mMaterialIndex];
    aiString name;
    // Importers give faces without a material assimp's grey placeholder;
    // such faces are white, as they are in a RAW file.
    if (material->Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS &&
        std::string(name.C_Str()) == AI_DEFAULT_MATERIAL_NAME)
        return white;
    aiColor3D diffuse;
    if (material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) != aiReturn_SUCCESS) return white;
    return {diffuse.r, diffuse.g, diffuse.b};
}

MeshImport::MeshImport(const std::string &path, bool exchange_yz)
    : scene_(std::make_unique<Scene>()) {
    Scene &s = *scene_;
    std::string last = last_component(path);
    s.base_name = last.substr(0, last.find('.'));

    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 &&
        !ec) {
        s.open = true; // no triangles, as an empty RAW file; assimp refuses it
        return;
    }
    // Bone pyramids stand in for the skeleton of a file without meshes
    // (BVH and the like); they are no part of the model.
    s.importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
    s.scene = s.importer.ReadFile(path, aiProcess_Triangulate);
    if (s.scene == nullptr || s.scene->mRootNode == nullptr) {
        s.error = s.importer.GetErrorString();
        if (s.error.empty()) s.error = "The file holds no scene.";
        return;
    }
    s.open = true;
    s.frame = pov_frame(declared_axes(*s.scene), exchange_yz);
    s.collect(s.scene->mRootNode, Affine{});
    s.collect_embedded();
    s.collect_materials();
    for (const NodeObject &object : s.objects)
        for (size_t k = 0; k < object.meshes.size(); ++k)
            if (object.meshes[k]->mMaterialIndex < s.materials.size())
                s.materials[object.meshes[k]->mMaterialIndex].colour = object.colours[k];
}

MeshImport::~MeshImport() = default;

bool MeshImport::is_open() const {
    return scene_->open;
}
const std::string &MeshImport::error() const {
    return scene_->error;
}
const TriangleExtras &MeshImport::extras() const {
    return scene_->extras;
}
const std::vector<ImportMaterial> &MeshImport::materials() const {
    return scene_->materials;
}
const std::vector<EmbeddedTexture> &MeshImport::embedded_textures() const {
    return scene_->embedded;
}
bool MeshImport::has_vertex_colours() const {
    return scene_->vertex_colours;
}
uint64_t MeshImport::triangle_count() const {
    return scene_->triangles;
}
uint64_t MeshImport::points_dropped() const {
    return scene_->points;
}
uint64_t MeshImport::lines_dropped() const {
    return scene_->lines;
}
const PovFrame &MeshImport::frame() const {
    return scene_->frame;
}

RawResult MeshImport::read_record(RawRecord &record) {
    Scene &s = *scene_;
    while (s.at_object < s.objects.size()) {
        const NodeObject &object = s.objects[s.at_object];
        if (!s.named) {
            s.named = true;
            record.object_name = object.name;
            return raw_object_name;
        }
        while (s.at_mesh < object.meshes.size()) {
            const aiMesh *m = object.meshes[s.at_mesh];
            while (s.at_face < m->mNumFaces) {
                const aiFace &face = m->mFaces[s.at_face++];
                if (face.mNumIndices != 3) continue;
                record.red = object.colours[s.at_mesh][0];
                record.green = object.colours[s.at_mesh][1];
                record.blue = object.colours[s.at_mesh][2];
                TriangleExtras &x = s.extras;
                x.material = m->mMaterialIndex;
                x.has_uvs = m->mTextureCoords[0] != nullptr;
                x.has_colours = m->mColors[0] != nullptr;
                for (int corner = 0; corner < 3; ++corner) {
                    const unsigned i = face.mIndices[corner];
                    if (x.has_uvs) {
                        x.uvs[2 * corner] = m->mTextureCoords[0][i].x;
                        x.uvs[2 * corner + 1] = m->mTextureCoords[0][i].y;
                    }
                    if (x.has_colours) {
                        x.colours[3 * corner] = m->mColors[0][i].r;
                        x.colours[3 * corner + 1] = m->mColors[0][i].g;
                        x.colours[3 * corner + 2] = m->mColors[0][i].b;
                    }
                }
                for (int corner = 0; corner < 3; ++corner) {
                    const aiVector3D &v = m->mVertices[face.mIndices[corner]];
                    float x = v.x, y = v.y, z = v.z;
                    if (!object.identity) {
                        const auto &t = object.transform.m;
                        x = static_cast<float>(t[0] * v.x + t[1] * v.y + t[2] * v.z + t[3]);
                        y = static_cast<float>(t[4] * v.x + t[5] * v.y + t[6] * v.z + t[7]);
                        z = static_cast<float>(t[8] * v.x + t[9] * v.y + t[10] * v.z + t[11]);
                    }
                    s.frame.apply(x, y, z);
                    record.coords[corner * 3 + 0] = x;
                    record.coords[corner * 3 + 1] = y;
                    record.coords[corner * 3 + 2] = z;
                }
                return raw_colour_triangle;
            }
            ++s.at_mesh;
            s.at_face = 0;
        }
        ++s.at_object;
        s.at_mesh = 0;
        s.named = false;
    }
    return raw_end;
}
