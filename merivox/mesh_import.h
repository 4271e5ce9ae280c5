// Mesh files in the formats that assimp imports (OBJ, PLY, STL, glTF, 3DS,
// FBX, COLLADA, ...), handed out as the same records the RAW reader gives, so
// the driver feeds the optimizer alike from either.
#pragma once

#include "import_axes.h"
#include "import_record.h"
#include "raw_reader.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a triangle record carries beyond a RAW triangle.
struct TriangleExtras {
    uint32_t material = 0; // index into MeshImport::materials()
    bool has_uvs = false;
    float uvs[6] = {}; // first UV channel: u, v of each corner
    bool has_colours = false;
    float colours[9] = {}; // first vertex colour set: red, green, blue of each corner
};

// True when `name` goes to assimp rather than to the RAW reader: its last
// path component has an extension (the part after its last '.') that assimp
// imports, letter case ignored. A name without an extension (which becomes
// .raw), .raw itself and every extension that assimp does not know (chess.dat)
// stay with the RAW reader.
bool imports_with_assimp(const std::string &name);

// Reads `path` with assimp in this process, without limits: the work that
// MeshImport runs in its child process (and that a fuzz target calls
// directly). Files are opened only in the model's folder and below it;
// every face is checked against its mesh before the scene is triangulated
// and flattened into objects (see MeshImport for their order, names and
// frame). A file of zero bytes gives ok with no objects.
ImportResult import_mesh_file(const std::string &path, bool exchange_yz);

// True when the start of the file reads as a RAW triangle file (text; object
// names, then at least nine numbers): the hint for a mesh name whose import
// failed or found no triangle.
bool looks_like_raw_text(const std::string &path);

// One imported file. The whole scene is read when the object is made, in a
// child process under the limits of import_limits (import_sandbox.h); the
// records are then handed out one per call, like RawReader::read_record:
//   - per scene node that holds at least one triangle, in depth-first order
//     (parent before children, children in order): one raw_object_name
//     record, so the first object is named like a RAW file that starts with
//     an object name; the name is the node's, else its first mesh's, else the
//     file's base name (last path component cut at its first '.'), cleaned by
//     make_identifier. Names that assimp invents for unnamed content (OBJ's
//     "defaultobject", glTF's "nodes[2]", "<3DSRoot>") count as empty;
//   - then one raw_colour_triangle record per triangle of that node's meshes,
//     meshes in node order and faces in file order; positions have every node
//     transform from the root down applied and are rounded to single precision
//     (an identity chain passes them through unchanged, -0 included); then
//     each vertex is put into POV-Ray's frame by pov_frame
//     (import_axes.h): the file's declared axes, else Y up (z negated), else
//     with exchange_yz Z up (y and z swapped); the colour is the mesh's
//     material diffuse colour, white when the mesh has no material of its own
//     (assimp's placeholder "DefaultMaterial") or the material no diffuse
//     colour;
//   - raw_end after the last triangle, and for every later call.
// Only triangulation is asked of assimp: welding, normals and the rest are
// the optimizer's. Points and lines are dropped and counted.
class MeshImport {
  public:
    // Imports `path` (the name as it exists on disk; .mtl files and external
    // buffers are found beside it). exchange_yz as the -x option. A file of
    // zero bytes holds no triangles in any format: it opens with no records.
    MeshImport(const std::string &path, bool exchange_yz);
    ~MeshImport();
    MeshImport(const MeshImport &) = delete;
    MeshImport &operator=(const MeshImport &) = delete;

    // False when assimp could not read the file, when a face did not check
    // out, or when the import crashed, aborted, ran out of memory or time;
    // error() then says why, in assimp's words or ours (the caller prints "Error opening input file
    // NAME" and this reason on the next line, and exits with status 1). A file that did not open
    // has no records: read_record returns raw_end.
    bool is_open() const;
    const std::string &error() const;

    // The next record, as RawReader::read_record fills it: object_name for
    // raw_object_name; red, green, blue and coords for raw_colour_triangle.
    RawResult read_record(RawRecord &record);

    // The material, UVs and corner colours of the last raw_colour_triangle.
    const TriangleExtras &extras() const;
    // The scene's materials and embedded pictures, known once it is open.
    const std::vector<ImportMaterial> &materials() const;
    const std::vector<EmbeddedTexture> &embedded_textures() const;
    // True when any triangle has corner colours.
    bool has_vertex_colours() const;

    // Counts over the whole file, known once it is open.
    uint64_t triangle_count() const;
    uint64_t points_dropped() const;
    uint64_t lines_dropped() const;
    // How the coordinates were turned into POV-Ray's frame (known once the
    // file is open).
    const PovFrame &frame() const;

  private:
    struct Scene;
    std::unique_ptr<Scene> scene_;
};
