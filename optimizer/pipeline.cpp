// The object processing pipeline: what opt_end_object does with a finished
// object (smoothing lists, sorted lists, bounding tree, the writer), the
// release of everything the object owned, and the run-wide scene extents.
#include "pipeline.h"

#include <cstdio>

#include "bounding.h"
#include "mesh.h"
#include "optimizer.h"
#include "output_file.h"
#include "scene_text.h"
#include "smoothing.h"
#include "store.h"
#include "writer.h"

void opt_end_object(const std::string &name) {
    // The patch format never gets a bounding tree, for the rest of the run.
    if (opt.run.output_format == 1) opt.run.bound_mode = 2;
    if (!opt.object.store_open || opt.object.bound_nodes[opt.object.root_node].tri_count == 0) {
        // Nothing to write: a store that exists stays open for the next object.
        opt.object.box_counter = 0;
        return;
    }
    opt.object.object_name = name;
    make_identifier(opt.object.object_name);
    if (opt.run.named_objects != 0 && scene_form().names_objects) declare_object_name();
    ++opt.run.objects_written;

    release_vertex_hash();
    const bool smoothing = opt.run.smooth_angle > 0.0f;
    // Built from the stored order, noted before sorting: it fixes the order
    // in which face normals are summed. The lists themselves are built after
    // the tree, whose working arrays are gone by then.
    StoredOrder stored_order;
    if (smoothing) stored_order = note_stored_order();
    // A mesh2 is bounded inside by POV-Ray itself: no tree for it.
    const bool build_tree = opt.run.bound_mode != 2 && scene_form().builds_tree;
    if (build_tree) {
        if (!opt.run.quiet_flag) std::fputs("Building indexes\n", stdout);
        sort_axis_lists(opt.object.root_node);
    }
    refresh_bounds(opt.object.root_node);
    if (!opt.run.quiet_flag) {
        std::fputs("Adding bounds (1)\r", stdout);
        std::fflush(stdout);
    }
    opt.object.cost_before = tree_cost(opt.object.root_node);
    // The writer and the smoothing read only the leaves' X lists.
    if (build_tree) subdivide(opt.object.root_node, LeafLists::x_only);
    opt.object.cost_after = tree_cost(opt.object.root_node);
    if (smoothing) {
        // The writer asks only for the records' corners, most of which
        // need no list.
        build_settled_lists(stored_order);
        stored_order = StoredOrder();
    }

    write_object_files();

    if (smoothing) free_neighbour_lists();
    close_object();
}

void close_object() {
    const BoundNode &root = opt.object.bound_nodes[opt.object.root_node];
    if (root.box_min.x < opt.run.scene_min.x) opt.run.scene_min.x = root.box_min.x;
    if (root.box_min.y < opt.run.scene_min.y) opt.run.scene_min.y = root.box_min.y;
    if (root.box_min.z < opt.run.scene_min.z) opt.run.scene_min.z = root.box_min.z;
    if (root.box_max.x > opt.run.scene_max.x) opt.run.scene_max.x = root.box_max.x;
    if (root.box_max.y > opt.run.scene_max.y) opt.run.scene_max.y = root.box_max.y;
    if (root.box_max.z > opt.run.scene_max.z) opt.run.scene_max.z = root.box_max.z;
    release_store(); // the tree goes with the object's pools
}

void opt_close_scene() {
    OutputFile main_file(opt.run.main_file_name);
    write_final_wrapper(main_file);
    main_file.close();
}

void opt_get_extents(float &min_x, float &min_y, float &min_z, float &max_x, float &max_y,
                     float &max_z) {
    min_x = opt.run.scene_min.x;
    min_y = opt.run.scene_min.y;
    min_z = opt.run.scene_min.z;
    max_x = opt.run.scene_max.x;
    max_y = opt.run.scene_max.y;
    max_z = opt.run.scene_max.z;
}
