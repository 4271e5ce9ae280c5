// The module state of the optimizer: settings with their defaults, the store
// of the current object, the smoothing lists and the run-wide counters.
#include "mesh.h"

int output_format = 0;
int quiet_flag = 0;
int bound_mode = 0;
float smooth_angle = 0.0f;
unsigned vertex_capacity = 0;
int decimal_places = 4;
std::string main_file_name = "vexlit.pov";
std::string include_file_name = "vexlit.inc";
int named_objects = 0;

bool store_open = false;
std::vector<Vec3> vertex_array;
std::vector<Vec3> colour_array;
std::vector<std::string> texture_names;
std::vector<TriRecord> tri_records;
std::vector<TriLink> tri_links;
std::vector<BoundNode> bound_nodes;
uint32_t root_node = no_ref;
uint32_t box_counter = 0;
float box_weight = 1.6f;

std::vector<uint32_t> neighbour_lists;
std::vector<NeighbourLink> neighbour_links;

std::string object_name;
uint32_t objects_written = 0;
float cost_before = 0.0f;
float cost_after = 0.0f;
Vec3 scene_min = {1e37f, 1e37f, 1e37f};
Vec3 scene_max = {-1e37f, -1e37f, -1e37f};
std::vector<std::string> declared_objects;
