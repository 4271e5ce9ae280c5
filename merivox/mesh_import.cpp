// Mesh files through assimp: the file is read and checked, the scene graph
// flattened once into the list of nodes that hold triangles, in a child
// process; the converter then walks those objects triangle by triangle into
// RAW records.
#include "mesh_import.h"

#include "import_axes.h"
#include "import_sandbox.h"
#include "model_folder.h"
#include "scene_text.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>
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
        for (size_t row = 0; row < 3; ++row) {
            for (size_t col = 0; col < 4; ++col) {
                double sum = col == 3 ? m[row * 4 + 3] : 0.0;
                for (size_t k = 0; k < 3; ++k)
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

// The only files assimp may open are those the model's folder holds;
// everything else looks missing to assimp, with a note naming it.
class FolderIOSystem : public Assimp::DefaultIOSystem {
  public:
    explicit FolderIOSystem(const std::string &model) : folder_(model) {}
    bool Exists(const char *file) const override {
        return allowed(file) && DefaultIOSystem::Exists(file);
    }
    Assimp::IOStream *Open(const char *file, const char *mode = "rb") override {
        // An import only reads.
        if (mode == nullptr || std::string(mode).find_first_of("wa+") != std::string::npos)
            return nullptr;
        if (!allowed(file)) return nullptr;
        return DefaultIOSystem::Open(file, mode);
    }

  private:
    bool allowed(const char *file) const {
        if (file == nullptr) return false;
        if (folder_.holds(file)) return true;
        if (noted_.insert(file).second)
            std::fprintf(
                stderr, "merivox: not reading %s: it lies outside the folder of the model\n", file);
        return false;
    }
    ModelFolder folder_;
    mutable std::set<std::string> noted_;
};

struct Failure {
    std::string reason;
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

// The scene graph flattened into the objects of an ImportResult.
class Flattener {
  public:
    Flattener(const aiScene &scene, std::string base_name, ImportResult &result)
        : scene_(scene), base_name_(std::move(base_name)), result_(result) {}

    // Parent before children, children in order; iterative, since a file
    // may nest its nodes many thousands deep.
    void flatten() {
        struct Pending {
            const aiNode *node;
            Affine parent;
        };
        std::vector<Pending> stack{{scene_.mRootNode, Affine{}}};
        while (!stack.empty()) {
            Pending at = std::move(stack.back());
            stack.pop_back();
            const Affine global = at.parent.then_local(Affine::from(at.node->mTransformation));
            add_node(*at.node, global);
            if (at.node->mNumChildren > 0 && at.node->mChildren == nullptr)
                throw Failure{"a node lists children that are not there"};
            for (unsigned i = at.node->mNumChildren; i-- > 0;) {
                if (at.node->mChildren[i] == nullptr) throw Failure{"a node has an empty child"};
                stack.push_back({at.node->mChildren[i], global});
            }
        }
    }

  private:
    const aiMesh &mesh_of(const aiNode &node, unsigned i) const {
        const unsigned index = node.mMeshes[i];
        if (index >= scene_.mNumMeshes || scene_.mMeshes[index] == nullptr)
            throw Failure{"node " + std::string(node.mName.C_Str()) + " uses mesh " +
                          std::to_string(index) + ", but the file has " +
                          std::to_string(scene_.mNumMeshes) + " meshes"};
        return *scene_.mMeshes[index];
    }

  public:
    // Every corner must name a vertex of its mesh: an index past the table
    // would read whatever memory follows it.
    static void check_face(const aiMesh &m, unsigned mesh, const aiFace &face, unsigned f) {
        const std::string where = "face " + std::to_string(f) + " of mesh " + std::to_string(mesh);
        // A face without corners trips an assertion in the triangulation.
        if (face.mNumIndices == 0 || face.mIndices == nullptr)
            throw Failure{where + " has no corners"};
        for (unsigned c = 0; c < face.mNumIndices; ++c)
            if (face.mIndices[c] >= m.mNumVertices || m.mVertices == nullptr)
                throw Failure{where + " uses vertex index " + std::to_string(face.mIndices[c]) +
                              ", but the mesh has only " + std::to_string(m.mNumVertices) +
                              " vertices"};
    }

  private:
    void add_node(const aiNode &node, const Affine &global) {
        if (node.mNumMeshes > 0 && node.mMeshes == nullptr)
            throw Failure{"a node lists meshes that are not there"};
        ImportedObject object;
        const bool identity = global.is_identity();
        for (unsigned i = 0; i < node.mNumMeshes; ++i) {
            const aiMesh &m = mesh_of(node, i);
            if (m.mNumFaces > 0 && m.mFaces == nullptr)
                throw Failure{"a mesh lists faces that are not there"};
            const uint32_t mesh = static_cast<uint32_t>(object.meshes.size());
            ImportedMesh shared;
            shared.colour = colour_of(m);
            shared.material = m.mMaterialIndex;
            shared.has_uvs = m.mTextureCoords[0] != nullptr;
            shared.has_colours = m.mColors[0] != nullptr;
            if (shared.has_colours) result_.vertex_colours = true;
            object.meshes.push_back(shared);
            for (unsigned f = 0; f < m.mNumFaces; ++f) {
                const aiFace &face = m.mFaces[f];
                check_face(m, node.mMeshes[i], face, f);
                switch (face.mNumIndices) {
                case 1:
                    ++result_.points;
                    continue;
                case 2:
                    ++result_.lines;
                    continue;
                case 3:
                    break;
                default:
                    continue; // triangulation leaves no larger faces
                }
                object.mesh_of.push_back(mesh);
                for (unsigned corner = 0; corner < 3; ++corner) {
                    const unsigned k = face.mIndices[corner];
                    if (shared.has_uvs)
                        object.uvs.insert(object.uvs.end(),
                                          {m.mTextureCoords[0][k].x, m.mTextureCoords[0][k].y});
                    if (shared.has_colours)
                        object.corner_colours.insert(
                            object.corner_colours.end(),
                            {m.mColors[0][k].r, m.mColors[0][k].g, m.mColors[0][k].b});
                    const aiVector3D &v = m.mVertices[k];
                    float x = v.x, y = v.y, z = v.z;
                    if (!identity) {
                        const auto &t = global.m;
                        x = static_cast<float>(t[0] * v.x + t[1] * v.y + t[2] * v.z + t[3]);
                        y = static_cast<float>(t[4] * v.x + t[5] * v.y + t[6] * v.z + t[7]);
                        z = static_cast<float>(t[8] * v.x + t[9] * v.y + t[10] * v.z + t[11]);
                    }
                    result_.frame.apply(x, y, z);
                    object.corners.insert(object.corners.end(), {x, y, z});
                }
            }
            // The record colour of a material is that of the meshes using it.
            if (m.mMaterialIndex < result_.materials.size())
                result_.materials[m.mMaterialIndex].colour = shared.colour;
        }
        if (object.mesh_of.empty()) return;
        result_.triangles += object.mesh_of.size();
        object.name = object_name(node);
        result_.objects.push_back(std::move(object));
    }

    std::string object_name(const aiNode &node) const {
        std::vector<std::string> candidates{node.mName.C_Str()};
        for (unsigned i = 0; i < node.mNumMeshes; ++i)
            candidates.emplace_back(mesh_of(node, i).mName.C_Str());
        candidates.push_back(base_name_);
        for (std::string &name : candidates) {
            if (is_placeholder(name)) continue;
            make_identifier(name);
            if (!name.empty()) return name;
        }
        return {};
    }

    std::array<float, 3> colour_of(const aiMesh &m) const {
        const std::array<float, 3> white{1.0f, 1.0f, 1.0f};
        if (m.mMaterialIndex >= scene_.mNumMaterials || scene_.mMaterials == nullptr ||
            scene_.mMaterials[m.mMaterialIndex] == nullptr)
            return white;
        const aiMaterial *material = scene_.mMaterials[m.mMaterialIndex];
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

    const aiScene &scene_;
    std::string base_name_;
    ImportResult &result_;
};

// The pictures held in the file.
std::vector<EmbeddedTexture> embedded_of(const aiScene &scene) {
    std::vector<EmbeddedTexture> embedded;
    for (unsigned i = 0; i < scene.mNumTextures; ++i) {
        if (scene.mTextures == nullptr || scene.mTextures[i] == nullptr) break;
        const aiTexture &t = *scene.mTextures[i];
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
    return embedded;
}

// The materials as far as the scene can show them.
std::vector<ImportMaterial> materials_of(const aiScene &scene) {
    std::vector<ImportMaterial> materials;
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        const aiMaterial *material = scene.mMaterials[i];
        if (material == nullptr) break;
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
            if (const aiTexture *t = scene.GetEmbeddedTexture(path.C_Str())) {
                for (unsigned k = 0; k < scene.mNumTextures; ++k)
                    if (scene.mTextures[k] == t) m.embedded = static_cast<int>(k);
            }
        }
        materials.push_back(std::move(m));
    }
    return materials;
}

// The meshes' tables and every face index, before anything walks them: an
// index past the vertex table would read whatever memory follows it.
void check_scene(const aiScene &scene) {
    if (scene.mNumMeshes > 0 && scene.mMeshes == nullptr)
        throw Failure{"the scene lists meshes that are not there"};
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
        const aiMesh *m = scene.mMeshes[i];
        if (m == nullptr) throw Failure{"mesh " + std::to_string(i) + " is missing"};
        if (m->mNumVertices > 0 && m->mVertices == nullptr)
            throw Failure{"mesh " + std::to_string(i) + " has no vertex positions"};
        if (m->mNumFaces > 0 && m->mFaces == nullptr)
            throw Failure{"mesh " + std::to_string(i) + " lists faces that are not there"};
        for (unsigned f = 0; f < m->mNumFaces; ++f)
            Flattener::check_face(*m, i, m->mFaces[f], f);
    }
}

bool is_blank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

ImportResult import_mesh_file(const std::string &path, bool exchange_yz) {
    ImportResult result;
    const std::string last = last_component(path);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 &&
        !ec) {
        result.ok = true; // no triangles, as an empty RAW file; assimp refuses it
        return result;
    }
    Assimp::Importer importer;
    importer.SetIOHandler(new FolderIOSystem(path)); // the importer owns it
    // Bone pyramids stand in for the skeleton of a file without meshes
    // (BVH and the like); they are no part of the model.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
    // Read as the file gives it, check every count and index that the
    // triangulation and the flattening rely on, and only then triangulate.
    // (assimp's own validation step would refuse a scene without faces
    // with a message about its data structures; such a file is one
    // without triangles.)
    const aiScene *scene = importer.ReadFile(path, 0);
    if (scene == nullptr || scene->mRootNode == nullptr) {
        result.error = importer.GetErrorString();
        if (result.error.empty()) result.error = "The file holds no scene.";
        return result;
    }
    try {
        check_scene(*scene);
    } catch (const Failure &failure) {
        result.error = failure.reason;
        return result;
    }
    scene = importer.ApplyPostProcessing(aiProcess_Triangulate);
    if (scene == nullptr || scene->mRootNode == nullptr) {
        result.error = importer.GetErrorString();
        if (result.error.empty()) result.error = "The file holds no scene.";
        return result;
    }
    result.frame = pov_frame(declared_axes(*scene), exchange_yz);
    result.embedded = embedded_of(*scene);
    result.materials = materials_of(*scene);
    try {
        Flattener(*scene, last.substr(0, last.find('.')), result).flatten();
    } catch (const Failure &failure) {
        ImportResult refused;
        refused.error = failure.reason;
        return refused;
    }
    result.ok = true;
    return result;
}

bool looks_like_raw_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(64 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    for (const char ch : head) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 && !is_blank(c)) return false; // binary
    }
    // Object names, then a record of at least nine numbers, by the RAW
    // reader's token rules ({comments} nest; a number starts with a digit
    // or a sign).
    int depth = 0, numbers = 0;
    bool first = true;
    size_t i = 0;
    while (i < head.size()) {
        const char c = head[i];
        if (is_blank(c)) {
            ++i;
        } else if (c == '{') {
            ++depth, ++i;
        } else if (c == '}') {
            depth = depth > 0 ? depth - 1 : 0, ++i;
        } else if (depth > 0) {
            ++i; // inside a comment every character is skipped on its own
        } else {
            const size_t start = i;
            while (i < head.size() && !is_blank(head[i]))
                ++i;
            const std::string_view token(head.data() + start, i - start);
            // OFF files are counts and numbers after their "OFF" keyword.
            if (first && token.size() >= 3 && token.substr(token.size() - 3) == "OFF") return false;
            first = false;
            if ((token[0] >= '0' && token[0] <= '9') || token[0] == '+' || token[0] == '-') {
                if (++numbers == 9) return true;
            } else if (numbers > 0) {
                return false; // a name inside a record
            }
        }
    }
    return false;
}

struct MeshImport::Scene {
    ImportResult result;
    TriangleExtras extras;
    // Read position: object, triangle of that object, and its UVs and
    // corner colours, which only some meshes have.
    size_t at_object = 0, at_triangle = 0, at_uv = 0, at_colour = 0;
    bool named = false; // the current object's name record was given
};

MeshImport::MeshImport(const std::string &path, bool exchange_yz)
    : scene_(std::make_unique<Scene>()) {
    Scene &s = *scene_;
    std::error_code ec;
    uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) size = 0;
    const SandboxOutcome outcome =
        run_sandboxed([&] { return write_import_result(import_mesh_file(path, exchange_yz)); },
                      import_limits(size));
    if (!outcome.ok) {
        s.result.error = outcome.failure;
        return;
    }
    if (!read_import_result(outcome.bytes, s.result)) {
        s.result = ImportResult{};
        s.result.error = "the import handed back a result that does not read";
    }
}

MeshImport::~MeshImport() = default;

bool MeshImport::is_open() const {
    return scene_->result.ok;
}
const std::string &MeshImport::error() const {
    return scene_->result.error;
}
const TriangleExtras &MeshImport::extras() const {
    return scene_->extras;
}
const std::vector<ImportMaterial> &MeshImport::materials() const {
    return scene_->result.materials;
}
const std::vector<EmbeddedTexture> &MeshImport::embedded_textures() const {
    return scene_->result.embedded;
}
bool MeshImport::has_vertex_colours() const {
    return scene_->result.vertex_colours;
}
uint64_t MeshImport::triangle_count() const {
    return scene_->result.triangles;
}
uint64_t MeshImport::points_dropped() const {
    return scene_->result.points;
}
uint64_t MeshImport::lines_dropped() const {
    return scene_->result.lines;
}
const PovFrame &MeshImport::frame() const {
    return scene_->result.frame;
}

RawResult MeshImport::read_record(RawRecord &record) {
    Scene &s = *scene_;
    while (s.at_object < s.result.objects.size()) {
        const ImportedObject &object = s.result.objects[s.at_object];
        if (!s.named) {
            s.named = true;
            record.object_name = object.name;
            return raw_object_name;
        }
        const size_t t = s.at_triangle;
        if (t < object.mesh_of.size() && (t + 1) * 9 <= object.corners.size() &&
            object.mesh_of[t] < object.meshes.size()) {
            const ImportedMesh &mesh = object.meshes[object.mesh_of[t]];
            TriangleExtras &x = s.extras;
            x.material = mesh.material;
            x.has_uvs = mesh.has_uvs && s.at_uv + 6 <= object.uvs.size();
            x.has_colours = mesh.has_colours && s.at_colour + 9 <= object.corner_colours.size();
            if (x.has_uvs) {
                std::copy_n(&object.uvs[s.at_uv], 6, x.uvs);
                s.at_uv += 6;
            }
            if (x.has_colours) {
                std::copy_n(&object.corner_colours[s.at_colour], 9, x.colours);
                s.at_colour += 9;
            }
            record.red = mesh.colour[0];
            record.green = mesh.colour[1];
            record.blue = mesh.colour[2];
            std::copy_n(&object.corners[t * 9], 9, record.coords);
            ++s.at_triangle;
            return raw_colour_triangle;
        }
        ++s.at_object;
        s.at_triangle = s.at_uv = s.at_colour = 0;
        s.named = false;
    }
    return raw_end;
}
