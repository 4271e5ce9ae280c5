// The object processing pipeline: what opt_end_object does with a finished
// object (smoothing lists, sorted lists, bounding tree, the writer), the
// release of everything the object owned, and the run-wide scene extents.
#include "pipeline.h"

#include <cstdio>

#include "bounding.h"
#include "mesh.h"
#include "optimizer.h"
#include "output_file.h"
#include "smoothing.h"
#include "store.h"
#include "writer.h"

void opt_end_object(const std::string &name) {
    // The patch format never gets a bounding tree, for the rest of the run.
    if (output_format == 1) bound_mode = 2;
    if (!store_open || bound_nodes[root_node].tri_count == 0) {
        // Nothing to write: a store that exists stays open for the next object.
        box_counter = 0;
        return;
    }
    object_name = name;
    make_identifier(object_name);
    if (named_objects != 0 && output_format == 0) declare_object_name();
    ++objects_written;

    release_vertex_hash();
    const bool smoothing = smooth_angle > 0.0f;
    // Built from the stored order, noted before sorting: it fixes the order
    // in which face normals are summed. The lists themselves are built after
    // the tree, whose working arrays are gone by then.
    StoredOrder stored_order;
    if (smoothing) stored_order = note_stored_order();
    // A mesh2 is bounded inside by POV-Ray itself: no tree for it.
    const bool build_tree = bound_mode != 2 && !writes_mesh2();
    if (build_tree) {
        if (!quiet_flag) std::fputs("Building indexes\n", stdout);
        sort_axis_lists(root_node);
    }
    refresh_bounds(root_node);
    if (!quiet_flag) {
        std::fputs("Adding bounds (1)\r", stdout);
        std::fflush(stdout);
    }
    cost_before = tree_cost(root_node);
    if (build_tree) subdivide(root_node);
    cost_after = tree_cost(root_node);
    if (smoothing) {
        build_neighbour_lists(stored_order);
        stored_order = StoredOrder();
    }

    write_object_files();

    if (smoothing) free_neighbour_lists();
    close_object();
}

void close_object() {
    const BoundNode &root = bound_nodes[root_node];
    if (root.box_min.x < scene_min.x) scene_min.x = root.box_min.x;
    if (root.box_min.y < scene_min.y) scene_min.y = root.box_min.y;
    if (root.box_min.z < scene_min.z) scene_min.z = root.box_min.z;
    if (root.box_max.x > scene_max.x) scene_max.x = root.box_max.x;
    if (root.box_max.y > scene_max.y) scene_max.y = root.box_max.y;
    if (root.box_max.z > scene_max.z) scene_max.z = root.box_max.z;
    free_bound_tree(root_node);
    release_store();
}

void opt_close_scene() {
    OutputFile main_file(main_file_name);
    write_final_wrapper(main_file);
    main_file.close();
}

void opt_get_extents(float &min_x, float &min_y, float &min_z, float &max_x, float &max_y,
                     float &max_z) {
    min_x = scene_min.x;
    min_y = scene_min.y;
    min_z = scene_min.z;
    max_x = scene_max.x;
    max_y = scene_max.y;
    max_z = scene_max.z;
}
