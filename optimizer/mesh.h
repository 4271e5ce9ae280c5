// The records and the module state of the mesh optimizer, shared by its
// units (settings, store, smoothing, bounding, pipeline, writer). Internal:
// only the optimizer's own sources and tests include this header.
//
// Records refer to each other by 32-bit index into per-object pools rather
// than by pointer: a pool is one growing array, allocation is a push_back,
// and the whole object is released at once when it is finished. `no_ref`
// stands for "none".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vertex_table.h"

constexpr uint32_t no_ref = 0xFFFFFFFFu;

// Empties a pool and gives its storage back (clear() would keep it).
template <class T> void release_vector(std::vector<T> &v) {
    std::vector<T>().swap(v);
}

struct Vec3 {
    float x, y, z;
};

// One stored triangle.
struct TriRecord {
    uint32_t vtx[3];   // indices into vertex_array, in input order
    uint32_t shade;    // index into colour_array (kind 0) or texture_names (kind 1)
    int8_t shade_kind; // 0 colour, 1 named texture, 2 image map
    int8_t side_mark;  // division mark of the bounding hierarchy; 0 when stored
};

// A picture that a triangle's UVs map onto it (selection kind 2).
struct ImageMap {
    std::string type; // the image type keyword of POV-Ray: png, jpeg, tga, ...
    std::string file; // as written into the scene
    Vec3 tint;        // multiplied into the picture; white for none
    float transmit;   // 0 opaque .. 1 clear
};

// The first UV channel at the three corners of a triangle: u0 v0 u1 v1 u2 v2.
using CornerUvs = std::array<float, 6>;
// The palette entries of a triangle's three corners, or corner_shade_none at
// the first for a triangle that carries no colours of its own.
using CornerShades = std::array<uint32_t, 3>;
constexpr uint32_t corner_shade_none = no_ref;

// A node of a circular doubly linked list with a sentinel, in tri_links. An
// empty list is a sentinel whose prev_link and next_link are itself; the
// sentinel's prev_link is the last node.
struct TriLink {
    uint32_t tri_ref; // index into tri_records; no_ref in a sentinel
    uint32_t prev_link;
    uint32_t next_link;
};

// One group of the bounding hierarchy, in bound_nodes.
struct BoundNode {
    uint32_t axis_lists[3]; // sentinels in tri_links for X, Y, Z; no_ref in an inner group
    Vec3 box_min;
    Vec3 box_max;
    float area;
    uint32_t tri_count;
    int32_t child_count;
    int32_t flat_divisions;
    uint32_t parent;      // no_ref for the root
    uint32_t next_link;   // next sibling; no_ref for the last child and the root
    uint32_t first_child; // no_ref for a leaf
};

// One entry of a vertex's triangle list for smoothing, in neighbour_links,
// where each vertex's list is one block: the next entry of a list is the
// next one in the pool, up to the start of the next vertex's block. The
// smoothing pools are made unset (an empty default constructor) and filled
// on several threads at once: a zero fill first would touch every page on
// one thread.
struct NeighbourLink {
    NeighbourLink() {}
    uint32_t tri_ref;
};

// ------------------------------------------------------------------ lists
// A new empty list; returns its sentinel.
uint32_t new_list();
// Unlinks `link` from its list.
void list_unlink(uint32_t link);
// Inserts `link` at the tail of the list, just before the sentinel.
void list_append(uint32_t sentinel, uint32_t link);

// ------------------------------------------------------------------ vectors
void vec_set(Vec3 &v, float x, float y, float z);
void vec_copy(Vec3 &dst, const Vec3 &src);
int vec_equal(const Vec3 &a, const Vec3 &b);
void vec_add(Vec3 &dst, const Vec3 &a, const Vec3 &b);
void vec_sub(Vec3 &dst, const Vec3 &a, const Vec3 &b);
void vec_scale(Vec3 &v, float k);
float vec_length(const Vec3 &v);
float vec_dot(const Vec3 &a, const Vec3 &b);
void vec_cross(Vec3 &dst, const Vec3 &a, const Vec3 &b);
float vec_angle(const Vec3 &a, const Vec3 &b);
float min_float(float a, float b);
float max_float(float a, float b);

// ------------------------------------------------------------------ angle test
// vec_angle(a, b) < angle, decided without an arccosine for almost every
// pair. The angle vec_angle gives for a cosine c in (-1, 1) never increases
// with c, so the cosines it puts below `angle` are those from a threshold
// up. The threshold is found once, by bisection over the floats; cosines
// within a few floats of it still take the arccosine, so the answer is
// vec_angle's whatever the rounding of the library's arccosine there.
class AngleTest {
  public:
    explicit AngleTest(float angle);
    float angle() const { return angle_; }
    // vec_angle(a, b) < angle, given la = vec_length(a) and lb = vec_length(b).
    bool below(const Vec3 &a, float la, const Vec3 &b, float lb) const {
        const float l = la * lb;
        if (l == 0.0f) return zero_below_;
        return cosine_below(vec_dot(a, b) / l);
    }
    // The same for the cosine vec_angle computes, c = vec_dot(a, b) / l with l nonzero.
    bool cosine_below(float c) const {
        if (c > upper_) return c < 1.0f ? true : zero_below_;
        if (c < lower_) return c > -1.0f ? false : straight_below_;
        return exact_below(c);
    }

  private:
    bool exact_below(float c) const;
    float angle_;
    bool zero_below_;     // 0 < angle
    bool straight_below_; // 180 < angle
    float lower_;         // cosines below lower_ (and above -1) are not below the angle
    float upper_;         // cosines above upper_ (and below 1) are
};

// ------------------------------------------------------------------ module state
// The optimizer's state lives in one record, `opt`, so that opt_reset can
// return all of it to a fresh program's state at once. Every default is
// given here.

// The output form the writer reads (writer.h); POV-Ray 2 until
// opt_set_outputs chooses one for the format and syntax in force.
struct SceneForm;
extern const SceneForm pov2_scene_form;

// Run-wide: the settings (each keeps its value until set again) and what the
// scene has gathered over the objects written so far.
struct RunState {
    int output_format = 0;        // 0 POV-Ray, 1 patch
    int scene_syntax = 0;         // 0 POV-Ray 2, 1 POV-Ray 3.7, 2 mesh2 (POV-Ray format only)
    int quiet_flag = 0;           // 1: no console output from the optimizer
    int bound_mode = 0;           // 0, 1 nested bounds; 2 none
    float smooth_angle = 0.0f;    // degrees; 0 no smoothing
    unsigned vertex_capacity = 0; // 0 means 1000
    int decimal_places = 4;       // 0..9
    std::string main_file_name = "vexlit.pov";
    std::string include_file_name = "vexlit.inc";
    int named_objects = 0; // 1: each object declared under its name (opt_set_named)
    const SceneForm *form = &pov2_scene_form; // chosen by opt_set_outputs
    AngleTest smooth_test{0.0f};              // for smooth_angle, made again when the angle changes
    // Groups of at least this many triangles divide their parts at the same
    // time (set_tree_task_size); no setting of the interface.
    uint32_t tree_task_size = 8192;

    uint32_t objects_written = 0;
    Vec3 scene_min = {1e37f, 1e37f, 1e37f};
    Vec3 scene_max = {-1e37f, -1e37f, -1e37f};
    // The identifiers of the objects declared so far (named objects only),
    // in order: the main file places each of them.
    std::vector<std::string> declared_objects;

    // The vertices that the input is expected to hold, from its length
    // (store_expect_input_bytes); 0 when unknown.
    size_t expected_vertices = 0;
    // The triangles that the input is expected to hold, from its reader
    // (store_expect_triangles); 0 when unknown.
    size_t expected_triangles = 0;
    // The store's table of the object's vertices (store.cpp), kept from one
    // object to the next so that the next finds its pages already there.
    VertexTable vertex_table;
};

// The selection of the object being received, and the caches that let a
// repeated selection skip the table searches.
struct Selection {
    bool made = false; // a triangle stored before any selection takes white
    int8_t kind = 0;   // 0 colour, 1 named texture, 2 image map
    uint32_t index = 0;
    bool colour_cached = false;
    Vec3 cached_colour = {0.0f, 0.0f, 0.0f};
    bool texture_cached = false;
    std::string cached_texture; // the cleaned name of the selected texture
    std::string scratch_name;   // reused for cleaning names, so a warm selection allocates nothing
    // Corner data given for the next triangle only (opt_use_corner_uvs,
    // opt_use_corner_colours); cleared by every opt_put_triangle.
    bool uvs_pending = false;
    CornerUvs pending_uvs{};
    bool shades_pending = false;
    CornerShades pending_shades{};
};

// A face normal with its length, as vec_length gives it (made unset, as a
// NeighbourLink is).
struct FaceNormal {
    FaceNormal() {}
    FaceNormal(const Vec3 &normal, float len) : n(normal), length(len) {}
    Vec3 n;
    float length;
};

// A vertex's unit sum of the face normals of its whole list (made unset).
struct VertexSum {
    VertexSum() {}
    Vec3 n;
};

// The corner normals computed ahead, a window of triangles at a time, in
// the order the writer asks for them (smoothing.cpp).
struct NormalWindow {
    std::vector<uint32_t> order; // triangles in the writer's order; empty when not used
    size_t next = 0;             // position in `order` of the request expected next
    size_t begin = 0;            // position in `order` of normals[0]
    size_t count = 0;            // triangles in the window
    std::vector<Vec3> normals;   // three per triangle of the window
};

// The object being received: its store, its smoothing lists and its
// bounding tree, a value of its own. The pools are released when the object
// is finished; the store opens again with the next object's first triangle.
struct ObjectState {
    bool store_open = false;
    std::vector<Vec3> vertex_array;
    std::vector<Vec3> colour_array;
    std::vector<std::string> texture_names;
    // Side tables of the data that only imported meshes carry. Each stays
    // empty, and costs nothing, until the first entry that needs it; from
    // then on it has one entry per palette colour or per triangle, earlier
    // ones filled in.
    std::vector<ImageMap> image_maps;        // indexed by a kind 2 shade
    std::vector<float> colour_transmit;      // per colour_array entry
    std::vector<CornerUvs> corner_uvs;       // per tri_records entry
    std::vector<CornerShades> corner_shades; // per tri_records entry
    std::vector<TriRecord> tri_records;
    std::vector<TriLink> tri_links;
    std::vector<BoundNode> bound_nodes;
    uint32_t root_node = no_ref; // index into bound_nodes
    uint32_t box_counter = 0;
    float box_weight = 1.6f;
    Selection selection;

    // The recently found vertices, by hash: a mesh mostly meets a vertex
    // again soon, and this small table answers that without walking the
    // large one. An entry is only a candidate: it counts when it is in the
    // table and its coordinates compare equal, and as the hash holds each
    // coordinate triple once, it then gives what the chain walk gives. Off
    // once the hash is released (vertices then no longer merge), on again
    // when the store opens.
    static constexpr uint32_t recent_size = 8192;
    std::vector<uint32_t> recent_vertices = std::vector<uint32_t>(recent_size, no_ref);
    bool recent_active = false;

    // Smoothing: a list head per vertex (no_ref when empty), the list
    // entries, and the face normals cached by triangle (empty when not
    // cached; filled on the first request after the lists are built).
    // neighbour_lists[v] is the start of vertex v's block of entries and
    // neighbour_lists[v + 1] its end (one more start than vertices).
    std::vector<uint32_t> neighbour_lists;
    std::vector<NeighbourLink> neighbour_links;
    std::vector<FaceNormal> face_normals;
    // With the face normals: per vertex, the unit sum of its whole list.
    std::vector<VertexSum> vertex_sums;
    bool face_normals_pending = false;
    // Set by settle_vertex_normals: vertex_sums are filled, and a vertex
    // whose faces all lie within the angle of each other has an empty block
    // (every corner of it takes its whole sum); only the other vertices keep
    // their lists.
    bool lists_settled = false;
    NormalWindow normal_window;

    // Set when the object is finished, for the writer.
    std::string object_name; // cleaned by make_identifier
    float cost_before = 0.0f;
    float cost_after = 0.0f;
};

struct OptimizerState {
    RunState run;
    ObjectState object;
};
extern OptimizerState opt;

// The first and last node of a list; the sentinel itself when it is empty.
inline uint32_t list_first(uint32_t sentinel) {
    return opt.object.tri_links[sentinel].next_link;
}
inline uint32_t list_last(uint32_t sentinel) {
    return opt.object.tri_links[sentinel].prev_link;
}
