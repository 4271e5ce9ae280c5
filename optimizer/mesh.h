// The records and the module state of the mesh optimizer, shared by its
// units (settings, store, smoothing, bounding, pipeline, writer). Internal:
// only the optimizer's own sources and tests include this header.
//
// Records refer to each other by 32-bit index into per-object pools rather
// than by pointer: a pool is one growing array, allocation is a push_back,
// and the whole object is released at once when it is finished. `no_ref`
// stands for "none".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t no_ref = 0xFFFFFFFFu;

struct Vec3 {
    float x, y, z;
};

// One stored triangle.
struct TriRecord {
    uint32_t vtx[3];   // indices into vertex_array, in input order
    uint32_t shade;    // index into colour_array (kind 0) or texture_names (kind 1)
    int8_t shade_kind; // 0 colour, 1 named texture
    int8_t side_mark;  // division mark of the bounding hierarchy; 0 when stored
};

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

// One entry of a vertex hash chain, in vertex_links.
struct VertexLink {
    uint32_t vtx;
    uint32_t next_link;
};

// One entry of a vertex's triangle list for smoothing, in neighbour_links.
struct NeighbourLink {
    uint32_t tri_ref;
    uint32_t next_link;
};

// ------------------------------------------------------------------ settings
extern int output_format;        // 0 POV-Ray, 1 patch
extern int quiet_flag;           // 1: no console output from the optimizer
extern int bound_mode;           // 0, 1 nested bounds; 2 none
extern float smooth_angle;       // degrees; 0 no smoothing
extern unsigned vertex_capacity; // 0 means 1000
extern int decimal_places;       // 0..9
extern std::string main_file_name;
extern std::string include_file_name;
extern int named_objects; // 1: each object declared under its name (opt_set_named)

// ------------------------------------------------------------------ store
extern bool store_open;
extern std::vector<Vec3> vertex_array;
extern std::vector<Vec3> colour_array;
extern std::vector<std::string> texture_names;
extern std::vector<TriRecord> tri_records;
extern std::vector<TriLink> tri_links;
extern std::vector<BoundNode> bound_nodes;
extern uint32_t root_node; // index into bound_nodes
extern uint32_t box_counter;
extern float box_weight;

// ------------------------------------------------------------------ smoothing
extern std::vector<uint32_t> neighbour_lists; // list head per vertex, no_ref when empty
extern std::vector<NeighbourLink> neighbour_links;

// ------------------------------------------------------------------ pipeline
extern std::string object_name; // current object, cleaned by make_identifier
extern uint32_t objects_written;
extern float cost_before;
extern float cost_after;
extern Vec3 scene_min;
extern Vec3 scene_max;
// The identifiers of the objects declared so far (named objects only), in
// order: the main file places each of them.
extern std::vector<std::string> declared_objects;

// ------------------------------------------------------------------ lists
inline uint32_t list_first(uint32_t sentinel) {
    return tri_links[sentinel].next_link;
}
inline uint32_t list_last(uint32_t sentinel) {
    return tri_links[sentinel].prev_link;
}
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

// ------------------------------------------------------------------ helpers
// The identifier rule, in place (quotes, blanks and unprintables trimmed, N
// before a leading digit, every other non-alphanumeric to '_').
void make_identifier(std::string &name);
// The extension rule; looks at the last path component only.
std::string default_extension(const std::string &name, const std::string &ext, bool replace);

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
