// The optimized scene writer: one object's texture declarations into the
// main file, its geometry into the include file (POV-Ray composites with
// bounding boxes, or the flat patch format), and the final wrapper, each by
// one walk that reads the form of the run (writer_forms.cpp). Numbers are
// formatted exactly as the C formats "%.Nf" print them.
#include "writer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "number_format.h"
#include "optimizer.h"
#include "output_file.h"
#include "parallel.h"
#include "pov_keywords.h"
#include "scene_text.h"
#include "smoothing.h"
#include "writer_parts.h"

namespace {

void write_extents_line(OutputFile &file, std::string_view indent, std::string_view axis, float min,
                        float max) {
    file.write(indent);
    file.write(axis);
    file.write(" - Min: ");
    file.write(fixed_text(min, 4, 8));
    file.write("  Max: ");
    file.write(fixed_text(max, 4, 8));
    file.write('\n');
}

} // namespace

namespace {

// Text buffers of the batches in flight, kept for the object's writing
// (released when its files are written): formatting into fresh buffers
// would fault in new pages for every batch.
std::vector<TextBuffer> batch_buffers;

void format_batch(std::size_t first, std::size_t count, TextBuffer *texts,
                  const std::function<void(OutputFile &, std::size_t)> &format_task) {
    parallel_for(count, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            OutputFile text(texts[k]);
            format_task(text, first + k);
        }
    });
}

} // namespace

// Room of a task's buffer to begin with: the text of a task of the tree
// (256 triangles) or of a run of mesh2 entries mostly fits.
constexpr std::size_t task_text_room = 96 * 1024;

void write_tasks(OutputFile &file, std::size_t count, std::size_t batch_tasks,
                 const std::function<void(OutputFile &, std::size_t)> &format_task) {
    if (thread_count() == 1 || count < 2) {
        for (std::size_t k = 0; k < count; ++k)
            format_task(file, k);
        return;
    }
    batch_tasks = std::max<std::size_t>(1, std::min(batch_tasks, count));
    if (batch_buffers.size() < 2 * batch_tasks) batch_buffers.resize(2 * batch_tasks);
    // The buffers' room is taken here, on this thread: storage a worker
    // allocates stays in that worker's heap once freed, and over many
    // objects each worker would hold some. Pages are touched only as text
    // fills them.
    for (TextBuffer &buffer : batch_buffers)
        buffer.reserve(task_text_room);
    TextBuffer *sets[2] = {batch_buffers.data(), batch_buffers.data() + batch_tasks};
    const std::size_t batches = (count + batch_tasks - 1) / batch_tasks;
    auto tasks_of = [&](std::size_t b) { return std::min(batch_tasks, count - b * batch_tasks); };
    format_batch(0, tasks_of(0), sets[0], format_task);
    for (std::size_t b = 0; b < batches; ++b) {
        TextBuffer *done = sets[b % 2];
        if (b + 1 == batches) {
            file.write_texts(done, tasks_of(b));
            break;
        }
        // The file takes one batch while the next one is formatted.
        parallel_invoke([&] { file.write_texts(done, tasks_of(b)); },
                        [&] {
                            format_batch((b + 1) * batch_tasks, tasks_of(b + 1), sets[(b + 1) % 2],
                                         format_task);
                        });
    }
}

void release_batch_buffers() {
    std::vector<TextBuffer>().swap(batch_buffers);
}

void write_entries(OutputFile &file, std::size_t count,
                   const std::function<void(OutputFile &, std::size_t)> &write_entry) {
    // Entries of one task, and tasks of one batch: enough work to share
    // out, little text held.
    constexpr std::size_t run_entries = 2048;
    constexpr std::size_t batch_runs = 32;
    if (thread_count() == 1 || count < 2 * run_entries) {
        for (std::size_t i = 0; i < count; ++i)
            write_entry(file, i);
        return;
    }
    write_tasks(file, (count + run_entries - 1) / run_entries, batch_runs,
                [&](OutputFile &out, std::size_t run) {
                    const std::size_t from = run * run_entries;
                    for (std::size_t i = from; i < std::min(count, from + run_entries); ++i)
                        write_entry(out, i);
                });
}

void write_colour(OutputFile &file, const Vec3 &c, std::string_view before_green,
                  std::string_view before_blue) {
    file.write_fixed(c.x, colour_decimals);
    file.write(before_green);
    file.write_fixed(c.y, colour_decimals);
    file.write(before_blue);
    file.write_fixed(c.z, colour_decimals);
}

void write_identifier(OutputFile &file, const std::string &name) {
    file.write(name);
    if (is_pov_keyword(name)) file.write('_');
}

void write_generated_name(OutputFile &file, uint32_t shade) {
    file.write(opt.object.object_name);
    file.write("_C");
    file.write_unsigned(shade + 1);
}

bool leaf_is_uniform(uint32_t node, const TriRecord &first) {
    bool uniform = true;
    for_each_triangle(node, [&](const TriRecord &t) {
        if (t.shade != first.shade || t.shade_kind != first.shade_kind) uniform = false;
    });
    return uniform;
}

bool triangle_is_smooth(const TriRecord &t, Vec3 normals[3]) {
    if (!(opt.run.smooth_angle > 0.0f)) return false;
    vertex_normals(t, normals);
    return !(vec_equal(normals[0], normals[1]) && vec_equal(normals[1], normals[2]));
}

void write_image_map_name(OutputFile &file, uint32_t index) {
    file.write(opt.object.object_name);
    file.write("_T");
    file.write_unsigned(index + 1);
}

void write_uv(OutputFile &file, const CornerUvs &uvs, int k) {
    const auto u = static_cast<size_t>(2 * k);
    file.write_fixed(uvs[u], uv_decimals);
    file.write(", ");
    file.write_fixed(uvs[u + 1], uv_decimals);
}

void write_extents_lines(OutputFile &file, std::string_view indent) {
    write_extents_line(file, indent, "X", opt.run.scene_min.x, opt.run.scene_max.x);
    write_extents_line(file, indent, "Y", opt.run.scene_min.y, opt.run.scene_max.y);
    write_extents_line(file, indent, "Z", opt.run.scene_min.z, opt.run.scene_max.z);
}

void write_components(OutputFile &file, const Vec3 &v, int decimals, const VectorSyntax &syntax) {
    const int n = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    file.write_fixed(v.x, n);
    file.write(syntax.between_components);
    file.write_fixed(v.y, n);
    file.write(syntax.between_components);
    file.write_fixed(v.z, n);
}

void write_triangle_shape(OutputFile &file, const TriRecord &t, const VectorSyntax &syntax) {
    write_triangle_body(file, t, syntax);
    file.write(" }");
}

void write_triangle_body(OutputFile &file, const TriRecord &t, const VectorSyntax &syntax) {
    Vec3 normals[3];
    const bool smooth = triangle_is_smooth(t, normals);
    file.write(smooth ? "smooth_triangle { <" : "triangle { <");
    for (int k = 0; k < 3; ++k) {
        if (k > 0) file.write(syntax.between_vectors);
        write_components(file, opt.object.vertex_array[t.vtx[k]], opt.run.decimal_places, syntax);
        if (smooth) {
            file.write(syntax.between_vectors);
            write_components(file, normals[k], normal_decimals, syntax);
        }
    }
    file.write('>');
    if (syntax.writes_uvs && writes_uv_meshes()) {
        const CornerUvs &uvs = opt.object.corner_uvs[triangle_index(t)];
        file.write(" uv_vectors <");
        for (int k = 0; k < 3; ++k) {
            if (k > 0) file.write(">, <");
            write_uv(file, uvs, k);
        }
        file.write('>');
    }
}

void write_vector(OutputFile &file, const Vec3 &v, int decimals) {
    write_components(file, v, decimals, pov2_syntax);
}

void write_vector37(OutputFile &file, const Vec3 &v, int decimals) {
    write_components(file, v, decimals, pov37_syntax);
}

bool writes_inline_colours() {
    return opt.object.colour_array.size() >= inline_palette_size &&
           !(scene_form().syntax.writes_uvs && writes_uv_meshes());
}

void write_pov_textures(OutputFile &file) {
    const SceneForm &form = scene_form();
    const bool maps = form.syntax.writes_uvs && !opt.object.image_maps.empty();
    if (writes_inline_colours()) {
        file.write("/* Too many textures, textures generated in-line */\n\n");
        file.write("#declare ");
        write_identifier(file, opt.object.object_name);
        file.write(" = texture {\n");
        file.write(form.base_texture_body);
        file.write("}\n\n");
    } else if (!opt.object.colour_array.empty() || maps) {
        file.write("/* Texture declarations for object '");
        file.write(opt.object.object_name);
        file.write("' */\n");
        for (std::size_t i = 0; i < opt.object.colour_array.size(); ++i) {
            open_texture_guard(file, static_cast<uint32_t>(i));
            file.write("#declare ");
            write_generated_name(file, static_cast<uint32_t>(i));
            file.write(" = texture {\n");
            form.write_colour_body(file, i);
            file.write("}\n");
            close_texture_guard(file);
            file.write("\n");
        }
    }
    if (maps) {
        for (std::size_t i = 0; i < opt.object.image_maps.size(); ++i)
            write_image_map_declaration(file, static_cast<uint32_t>(i));
    }
}

void write_patch_textures(OutputFile &file) {
    if (opt.object.colour_array.empty()) return;
    file.write("/* Texture declarations for object '");
    file.write(opt.object.object_name);
    file.write("' */\n");
    for (std::size_t i = 0; i < opt.object.colour_array.size(); ++i) {
        file.write("#define ");
        write_generated_name(file, static_cast<uint32_t>(i));
        file.write(" \\ \n");
        file.write("    surface {           \\ \n");
        file.write("        diffuse ");
        write_colour(file, opt.object.colour_array[i], " ", " ");
        file.write(" \\ \n");
        file.write("        shine 70 white  \\ \n");
        file.write("    }\n\n");
    }
}

void write_texture_ref(OutputFile &file, const TriRecord &t) {
    file.write("texture { ");
    if (t.shade_kind == 1) {
        write_identifier(file, opt.object.texture_names[t.shade]);
    } else if (t.shade_kind == 2 && scene_form().syntax.writes_uvs) {
        write_image_map_name(file, t.shade);
    } else if (writes_inline_colours()) {
        write_identifier(file, opt.object.object_name);
        scene_form().write_inline_colour(file, t.shade);
    } else {
        write_generated_name(file, t.shade);
    }
    file.write(" }");
}

void write_texture_switch(OutputFile &file, const TriRecord &t) {
    file.write('\n');
    if (t.shade_kind == 1)
        write_identifier(file, opt.object.texture_names[t.shade]);
    else
        write_generated_name(file, t.shade);
    file.write(" /* New texture */\n\n");
}

void write_node_bounds(OutputFile &file, uint32_t node) {
    const BoundNode &g = opt.object.bound_nodes[node];
    if (g.tri_count < 2) return;
    const VectorSyntax &syntax = scene_form().syntax;
    file.write("\n\tbounded_by { box { <");
    write_components(file, g.box_min, opt.run.decimal_places + 1, syntax);
    file.write(syntax.between_vectors);
    write_components(file, g.box_max, opt.run.decimal_places + 1, syntax);
    file.write("> } }\n");
}

// POV-Ray 3.7 maps by UV only inside a mesh, so such an object's leaves are
// meshes and their triangles take their own textures inside their braces.
bool writes_mesh_leaves() {
    return scene_form().syntax.writes_uvs && writes_uv_meshes();
}

void write_pov_triangle(OutputFile &file, const TriRecord &t, bool in_union) {
    const SceneForm &form = scene_form();
    if (writes_mesh_leaves()) {
        file.write('\t');
        write_triangle_body(file, t, form.syntax);
        if (!in_union) {
            file.write(' ');
            write_texture_ref(file, t);
        }
        file.write(" }\n");
        return;
    }
    file.write(in_union ? form.union_member_indent : "\tobject { ");
    write_triangle_shape(file, t, form.syntax);
    if (!in_union) {
        file.write(' ');
        write_texture_ref(file, t);
        file.write(" }");
    }
    file.write('\n');
}

namespace {

// With several threads the tree's text is formatted in tasks, a batch of
// tasks at a time, each into its own buffer, and written in the walk's
// order. The walk is first laid out as a list of steps: the opening and the
// closing text of each group above the pieces, and the pieces themselves. A
// piece is a subtree below the object's root of at most piece_triangles
// triangles, or a run of that many triangles of a larger leaf (a leaf's
// triangles are independent lines once the leaf's uniformity is known). A
// step's text depends on its own nodes and triangles alone, so the file is
// the same for every thread count.
constexpr uint32_t piece_triangles = 256;
// Triangles of one task, and tasks of one batch: enough work to share out,
// little text held (two batches are in flight).
constexpr uint32_t task_triangles = 256;
constexpr std::size_t batch_tasks = 32;

enum class StepKind : uint8_t { open_group, close_group, subtree, open_leaf, leaf_run, close_leaf };

struct WalkStep {
    StepKind kind;
    bool uniform; // of the leaf, for the leaf's steps
    int depth;
    uint32_t node;
    uint32_t first_link; // leaf_run: the run's first node of the X list
    uint32_t count;      // leaf_run: its triangles
};

void write_node(OutputFile &file, uint32_t node, int depth);

const TriRecord &first_triangle(uint32_t node) {
    const uint32_t sentinel = opt.object.bound_nodes[node].axis_lists[0];
    return opt.object.tri_records[opt.object.tri_links[list_first(sentinel)].tri_ref];
}

// A leaf's opening: the group (or mesh) and, for a uniform leaf, its union.
void write_leaf_open(OutputFile &file, int depth, bool uniform) {
    const SceneForm &form = scene_form();
    if (depth == 1) write_object_head(file);
    file.write(writes_mesh_leaves() ? "mesh {\n" : form.group_open);
    if (uniform) file.write(form.union_open);
}

// A leaf's closing: a uniform leaf's texture, the box and the brace.
void write_leaf_close(OutputFile &file, uint32_t node, bool uniform) {
    const SceneForm &form = scene_form();
    if (uniform) {
        file.write(form.union_texture_before);
        write_texture_ref(file, first_triangle(node));
        file.write(form.union_texture_after);
    }
    write_node_bounds(file, node);
    file.write("}\n");
}

void write_step(OutputFile &file, const WalkStep &step) {
    switch (step.kind) {
    case StepKind::open_group:
        if (step.depth == 1) write_object_head(file);
        file.write(scene_form().group_open);
        break;
    case StepKind::close_group:
        write_node_bounds(file, step.node);
        file.write("}\n");
        break;
    case StepKind::subtree:
        write_node(file, step.node, step.depth);
        break;
    case StepKind::open_leaf:
        write_leaf_open(file, step.depth, step.uniform);
        break;
    case StepKind::leaf_run: {
        uint32_t link = step.first_link;
        for (uint32_t k = 0; k < step.count; ++k, link = opt.object.tri_links[link].next_link)
            write_pov_triangle(file, opt.object.tri_records[opt.object.tri_links[link].tri_ref],
                               step.uniform);
        break;
    }
    case StepKind::close_leaf:
        write_leaf_close(file, step.node, step.uniform);
        break;
    }
}

void collect_steps(uint32_t node, int depth, std::vector<WalkStep> &steps) {
    const BoundNode &g = opt.object.bound_nodes[node];
    const bool leaf = g.first_child == no_ref;
    if ((depth > 1 && g.tri_count <= piece_triangles) || (leaf && g.tri_count <= 1)) {
        steps.push_back({StepKind::subtree, false, depth, node, no_ref, 0});
        return;
    }
    if (!leaf) {
        steps.push_back({StepKind::open_group, false, depth, node, no_ref, 0});
        for (uint32_t child = g.first_child; child != no_ref;
             child = opt.object.bound_nodes[child].next_link)
            collect_steps(child, depth + 1, steps);
        steps.push_back({StepKind::close_group, false, depth, node, no_ref, 0});
        return;
    }
    const uint32_t sentinel = g.axis_lists[0];
    const bool uniform = leaf_is_uniform(node, first_triangle(node));
    steps.push_back({StepKind::open_leaf, uniform, depth, node, no_ref, 0});
    uint32_t link = list_first(sentinel);
    while (link != sentinel) {
        WalkStep run{StepKind::leaf_run, uniform, depth, node, link, 0};
        for (; link != sentinel && run.count < piece_triangles; ++run.count)
            link = opt.object.tri_links[link].next_link;
        steps.push_back(run);
    }
    steps.push_back({StepKind::close_leaf, uniform, depth, node, no_ref, 0});
}

uint32_t step_triangles(const WalkStep &step) {
    if (step.kind == StepKind::subtree) return opt.object.bound_nodes[step.node].tri_count;
    return step.kind == StepKind::leaf_run ? step.count : 0;
}

void write_node(OutputFile &file, uint32_t node, int depth) {
    const SceneForm &form = scene_form();
    const BoundNode &g = opt.object.bound_nodes[node];
    const bool leaf = g.first_child == no_ref;
    const uint32_t sentinel = leaf ? g.axis_lists[0] : no_ref;
    const bool filled = leaf && list_first(sentinel) != sentinel;
    if (form.bare_single_triangle && filled && list_first(sentinel) == list_last(sentinel) &&
        !writes_mesh_leaves()) {
        // A leaf of one triangle: its own object, no group and no box.
        if (depth == 1) write_object_head(file);
        write_pov_triangle(file, first_triangle(node), false);
        return;
    }
    if (!leaf) {
        if (depth == 1) write_object_head(file);
        file.write(form.group_open);
        for (uint32_t child = g.first_child; child != no_ref;
             child = opt.object.bound_nodes[child].next_link)
            write_node(file, child, depth + 1);
        write_node_bounds(file, node);
        file.write("}\n");
        return;
    }
    const bool uniform = filled && leaf_is_uniform(node, first_triangle(node));
    write_leaf_open(file, depth, uniform);
    if (filled)
        for_each_triangle(node, [&](const TriRecord &t) { write_pov_triangle(file, t, uniform); });
    write_leaf_close(file, node, uniform);
}

} // namespace

void write_pov_node(OutputFile &file, uint32_t node, int depth) {
    const BoundNode &g = opt.object.bound_nodes[node];
    if (depth != 1 || thread_count() == 1 || g.tri_count < 2 * task_triangles) {
        write_node(file, node, depth);
        return;
    }
    std::vector<WalkStep> steps;
    collect_steps(node, depth, steps);
    // Consecutive steps of about task_triangles triangles make a task.
    std::vector<std::size_t> task_starts;
    uint32_t weight = task_triangles;
    for (std::size_t s = 0; s < steps.size(); ++s) {
        if (weight >= task_triangles) {
            task_starts.push_back(s);
            weight = 0;
        }
        weight += step_triangles(steps[s]);
    }
    task_starts.push_back(steps.size());
    if (opt.run.smooth_angle > 0.0f) prepare_concurrent_normals();
    write_tasks(file, task_starts.size() - 1, batch_tasks, [&](OutputFile &out, std::size_t k) {
        for (std::size_t s = task_starts[k]; s < task_starts[k + 1]; ++s)
            write_step(out, steps[s]);
    });
}

void write_patch(OutputFile &file, const TriRecord &t) {
    Vec3 normals[3];
    if (opt.run.smooth_angle > 0.0f) {
        vertex_normals(t, normals);
    } else {
        // Without smoothing lists there are no vertex normals: every corner
        // takes the face normal.
        normals[0] = normals[1] = normals[2] = face_normal(t);
    }
    file.write("patch {\n");
    for (int k = 0; k < 3; ++k) {
        file.write("\tvertex ");
        write_vector(file, opt.object.vertex_array[t.vtx[k]], opt.run.decimal_places);
        file.write(" normal ");
        write_vector(file, normals[k], normal_decimals);
        file.write('\n');
    }
    file.write("}\n\n");
}

void write_patch_object(OutputFile &file, uint32_t root) {
    file.write("\n/* Object '");
    file.write(opt.object.object_name);
    file.write("' */\n");
    if (opt.object.bound_nodes[root].first_child != no_ref) fatal_error("Internal error", 1);
    int64_t last_shade = -1;
    int last_kind = -1;
    for_each_triangle(root, [&](const TriRecord &t) {
        if (t.shade != last_shade || t.shade_kind != last_kind) {
            write_texture_switch(file, t);
            last_shade = t.shade;
            last_kind = t.shade_kind;
        }
        write_patch(file, t);
    });
}

void write_final_wrapper(OutputFile &file) {
    const SceneForm &form = scene_form();
    write_named_include(file);
    file.write(opt.run.objects_written == 1 ? form.wrapper_one : form.wrapper_many);
    write_wrapper_members(file);
    if (form.bounds_scene && opt.run.objects_written > 2) {
        file.write("\n    bounded_by {\n        box { <");
        write_components(file, opt.run.scene_min, 4, form.syntax);
        file.write(form.syntax.between_vectors);
        write_components(file, opt.run.scene_max, 4, form.syntax);
        file.write("> }\n    }\n");
    }
    file.write(form.extents_open);
    write_extents_lines(file, form.extents_indent);
    file.write(form.extents_close);
}

void write_object_files() {
    if (!opt.run.quiet_flag) {
        std::printf("\nWriting files %s and %s\n", opt.run.main_file_name.c_str(),
                    opt.run.include_file_name.c_str());
    }
    {
        // Named objects carry their textures in the include file, which then
        // stands alone.
        const bool named = opt.run.named_objects != 0 && scene_form().names_objects;
        OutputFile texture_file(named ? opt.run.include_file_name : opt.run.main_file_name);
        scene_form().write_textures(texture_file);
        texture_file.close();
    }
    {
        OutputFile include_file(opt.run.include_file_name);
        scene_form().write_geometry(include_file, opt.object.root_node);
        include_file.close();
    }
    release_batch_buffers();
    if (!opt.run.quiet_flag) {
        std::printf("Triangles: %u, ", opt.object.bound_nodes[opt.object.root_node].tri_count);
        std::printf("Vertices: %u, ", static_cast<unsigned>(opt.object.vertex_array.size()));
        std::printf("Bounding index: %.2f\n\n", static_cast<double>(opt.object.cost_before) /
                                                    static_cast<double>(opt.object.cost_after));
    }
}
