// The scene writer's mesh2 form: one POV-Ray 3.7 mesh2 per object, sharing
// the object's vertices and its distinct normals. Normals are decided by the
// writer's flat-or-smooth rule, so the picture equals that of the triangle
// form; they are gathered (and made distinct, by exact value) before
// anything is written, because mesh2 states every count ahead of its list.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "optimizer.h"
#include "output_file.h"
#include "parallel.h"
#include "smoothing.h"
#include "writer.h"
#include "writer_parts.h"

namespace {

// A normal's exact value, by the bits of its three floats: -0 and 0 stay
// apart, since they print differently.
using NormalKey = std::array<uint32_t, 3>;

NormalKey key_of(const Vec3 &v) {
    NormalKey k;
    std::memcpy(&k[0], &v.x, 4);
    std::memcpy(&k[1], &v.y, 4);
    std::memcpy(&k[2], &v.z, 4);
    return k;
}

uint64_t hash_of(const NormalKey &k) {
    uint64_t h = k[0];
    h = h * 0x9E3779B97F4A7C15ull ^ k[1];
    h = h * 0x9E3779B97F4A7C15ull ^ k[2];
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// The distinct normals of an object in order of first use, with three
// indices per face. An open-addressed table of (index, hash tag) pairs, and
// in front of it a small table of the normals met last: faces in tree order
// lie side by side, so most corners repeat a normal of a few faces before.
class NormalTable {
  public:
    explicit NormalTable(std::size_t expected) {
        std::size_t capacity = 1024;
        while (capacity < 2 * expected)
            capacity *= 2;
        slots_.assign(capacity, Slot{no_ref, 0});
        // Most objects have about as many normals as vertices: no copy of
        // the list as it grows, and no room left over from doubling it.
        normals_.reserve(expected);
        recent_.fill(no_ref);
    }

    uint32_t add(const Vec3 &n) {
        const NormalKey key = key_of(n);
        const uint64_t h = hash_of(key);
        uint32_t &recent = recent_[h & (recent_size - 1)];
        if (recent != no_ref && key_of(normals_[recent]) == key) return recent;
        const auto tag = static_cast<uint32_t>(h >> 32);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot slot = slots_[i];
            if (slot.index == no_ref) {
                const auto index = static_cast<uint32_t>(normals_.size());
                normals_.push_back(n);
                slots_[i] = {index, tag};
                if (2 * normals_.size() > slots_.size()) grow();
                recent = index;
                return index;
            }
            if (slot.tag == tag && key_of(normals_[slot.index]) == key) {
                recent = slot.index;
                return slot.index;
            }
        }
    }

    const std::vector<Vec3> &normals() const { return normals_; }

  private:
    struct Slot {
        uint32_t index; // into normals_; no_ref for an empty slot
        uint32_t tag;   // the upper half of the normal's hash
    };
    static constexpr std::size_t recent_size = 4096;

    void grow() {
        std::vector<Slot> old(2 * slots_.size(), Slot{no_ref, 0});
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot &slot : old) {
            if (slot.index == no_ref) continue;
            std::size_t i = hash_of(key_of(normals_[slot.index])) & mask;
            while (slots_[i].index != no_ref)
                i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<Vec3> normals_;
    std::vector<Slot> slots_;
    std::array<uint32_t, recent_size> recent_;
};

// The distinct UVs of an object, by the bits of u and v, in order of first use.
class UvTable {
  public:
    uint32_t add(float u, float v) {
        uint64_t key = 0;
        std::memcpy(&key, &u, 4);
        uint32_t vbits = 0;
        std::memcpy(&vbits, &v, 4);
        key = key << 32 | vbits;
        const auto [it, added] = index_.try_emplace(key, static_cast<uint32_t>(uvs_.size()));
        if (added) uvs_.push_back({u, v});
        return it->second;
    }
    const std::vector<std::array<float, 2>> &uvs() const { return uvs_; }

  private:
    std::vector<std::array<float, 2>> uvs_;
    std::unordered_map<uint64_t, uint32_t> index_;
};

// The object's triangles in tree order (leaves left to right), as positions
// in tri_records: half the room of pointers.
void collect_faces(uint32_t node, std::vector<uint32_t> &faces) {
    const BoundNode &g = opt.object.bound_nodes[node];
    if (g.first_child != no_ref) {
        for (uint32_t child = g.first_child; child != no_ref;
             child = opt.object.bound_nodes[child].next_link)
            collect_faces(child, faces);
        return;
    }
    const uint32_t sentinel = g.axis_lists[0];
    for (uint32_t link = list_first(sentinel); link != sentinel;
         link = opt.object.tri_links[link].next_link)
        faces.push_back(opt.object.tri_links[link].tri_ref);
}

void write_count(OutputFile &file, std::string_view section, std::size_t count) {
    file.write("\t");
    file.write(section);
    file.write(" {\n\t\t");
    file.write_unsigned(static_cast<uint32_t>(count));
    file.write(count > 0 ? ",\n" : "\n");
}

void write_entry_end(OutputFile &file, std::size_t i, std::size_t count) {
    file.write(i + 1 < count ? ",\n" : "\n");
}

void write_index_triple(OutputFile &file, const uint32_t *index) {
    file.write("\t\t<");
    file.write_unsigned(index[0]);
    file.write(", ");
    file.write_unsigned(index[1]);
    file.write(", ");
    file.write_unsigned(index[2]);
    file.write('>');
}

} // namespace

void write_mesh2_object(OutputFile &file, uint32_t root) {
    write_object_head(file);
    file.write("mesh2 {\n");

    std::vector<uint32_t> faces;
    faces.reserve(opt.object.bound_nodes[root].tri_count);
    collect_faces(root, faces);
    // The faces keep the order of the lists, and nothing after them reads
    // the lists (the object is released once written): they go before the
    // normals and their table are made.
    release_vector(opt.object.tri_links);

    // A flat triangle takes its face normal at every corner; an object
    // without any smooth triangle needs no normals at all. The corners of a
    // window of faces are computed at once, then numbered in face order.
    NormalTable table(opt.object.vertex_array.size());
    std::vector<uint32_t> normal_index;
    bool any_smooth = false;
    if (opt.run.smooth_angle > 0.0f) {
        normal_index.reserve(faces.size() * 3);
        prepare_concurrent_normals();
        constexpr std::size_t window_faces = 16384;
        std::vector<std::array<Vec3, 3>> corners(std::min(window_faces, faces.size()));
        std::vector<uint8_t> smooth(corners.size());
        for (std::size_t from = 0; from < faces.size(); from += window_faces) {
            const std::size_t count = std::min(window_faces, faces.size() - from);
            parallel_for(count, 1024, [&](std::size_t begin, std::size_t end) {
                for (std::size_t k = begin; k < end; ++k) {
                    const TriRecord &t = opt.object.tri_records[faces[from + k]];
                    Vec3 *normals = corners[k].data();
                    smooth[k] = triangle_is_smooth(t, normals) ? 1 : 0;
                    if (smooth[k] == 0) normals[0] = normals[1] = normals[2] = face_normal(t);
                }
            });
            for (std::size_t k = 0; k < count; ++k) {
                if (smooth[k] != 0) any_smooth = true;
                for (const Vec3 &n : corners[k])
                    normal_index.push_back(table.add(n));
            }
        }
    }

    write_count(file, "vertex_vectors", opt.object.vertex_array.size());
    write_entries(file, opt.object.vertex_array.size(), [](OutputFile &out, std::size_t i) {
        out.write("\t\t<");
        write_vector37(out, opt.object.vertex_array[i], opt.run.decimal_places);
        out.write('>');
        write_entry_end(out, i, opt.object.vertex_array.size());
    });
    file.write("\t}\n");

    if (any_smooth) {
        const std::vector<Vec3> &normals = table.normals();
        write_count(file, "normal_vectors", normals.size());
        write_entries(file, normals.size(), [&normals](OutputFile &out, std::size_t i) {
            out.write("\t\t<");
            write_vector37(out, normals[i], normal_decimals);
            out.write('>');
            write_entry_end(out, i, normals.size());
        });
        file.write("\t}\n");
    }

    // Each distinct UV once, three indices per face.
    UvTable uv_table;
    std::vector<uint32_t> uv_index;
    if (writes_uv_meshes()) {
        uv_index.reserve(faces.size() * 3);
        for (const uint32_t face : faces) {
            const CornerUvs &uvs = opt.object.corner_uvs[face];
            for (size_t k = 0; k < 3; ++k)
                uv_index.push_back(uv_table.add(uvs[2 * k], uvs[2 * k + 1]));
        }
        const auto &uvs = uv_table.uvs();
        write_count(file, "uv_vectors", uvs.size());
        for (std::size_t i = 0; i < uvs.size(); ++i) {
            file.write("\t\t<");
            write_uv(file, {uvs[i][0], uvs[i][1], 0, 0, 0, 0}, 0);
            file.write('>');
            write_entry_end(file, i, uvs.size());
        }
        file.write("\t}\n");
    }

    // Palette colours first, then the named textures, then the image maps.
    const std::size_t palette = opt.object.colour_array.size();
    const std::size_t named_end = palette + opt.object.texture_names.size();
    const std::size_t textures = named_end + opt.object.image_maps.size();
    if (textures > 0) {
        write_count(file, "texture_list", textures);
        for (std::size_t i = 0; i < textures; ++i) {
            const int8_t kind = i < palette ? 0 : (i < named_end ? 1 : 2);
            const std::size_t start = kind == 0 ? 0 : (kind == 1 ? palette : named_end);
            const TriRecord entry{{0, 0, 0}, static_cast<uint32_t>(i - start), kind, 0};
            file.write("\t\t");
            write_texture_ref(file, entry);
            file.write('\n');
        }
        file.write("\t}\n");
    }

    write_count(file, "face_indices", faces.size());
    write_entries(file, faces.size(), [&](OutputFile &out, std::size_t i) {
        const TriRecord &t = opt.object.tri_records[faces[i]];
        write_index_triple(out, t.vtx);
        if (textures > 0) {
            out.write(", ");
            const std::size_t start =
                t.shade_kind == 1 ? palette : (t.shade_kind == 2 ? named_end : 0);
            const CornerShades *corners = opt.object.corner_shades.empty()
                                              ? nullptr
                                              : &opt.object.corner_shades[triangle_index(t)];
            if (corners != nullptr && (*corners)[0] != corner_shade_none) {
                // Three palette entries: POV-Ray blends them across the face.
                out.write_unsigned((*corners)[0]);
                out.write(", ");
                out.write_unsigned((*corners)[1]);
                out.write(", ");
                out.write_unsigned((*corners)[2]);
            } else {
                out.write_unsigned(static_cast<uint32_t>(start) + t.shade);
            }
        }
        write_entry_end(out, i, faces.size());
    });
    file.write("\t}\n");

    if (any_smooth) {
        write_count(file, "normal_indices", faces.size());
        write_entries(file, faces.size(), [&](OutputFile &out, std::size_t i) {
            write_index_triple(out, &normal_index[3 * i]);
            write_entry_end(out, i, faces.size());
        });
        file.write("\t}\n");
    }

    if (!uv_index.empty()) {
        write_count(file, "uv_indices", faces.size());
        write_entries(file, faces.size(), [&](OutputFile &out, std::size_t i) {
            write_index_triple(out, &uv_index[3 * i]);
            write_entry_end(out, i, faces.size());
        });
        file.write("\t}\n");
    }

    write_node_bounds(file, root);
    file.write("}\n");
}
