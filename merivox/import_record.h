// What an import hands to the converter: the objects of a mesh file with
// their triangles, as plain values. The import runs in a child process (see
// import_sandbox.h), so the record also has a byte form: one writer and one
// reader of the whole record, both driven by the same field lists below, so
// a new field is one line in its struct's list (and a new version number).
#pragma once

#include "import_axes.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// A mesh material as far as the scene can show it.
struct ImportMaterial {
    std::string name;
    std::array<float, 3> colour{1.0f, 1.0f, 1.0f}; // the record colour (see read_record)
    float opacity = 1.0f;                          // 1 opaque
    // The diffuse (base colour) texture: the path as the file names it,
    // empty for none; embedded >= 0 when it is a picture held in the file.
    std::string texture;
    int embedded = -1;
    // The base colour factor that multiplies the texture (white when the
    // format has none).
    std::array<float, 3> factor{1.0f, 1.0f, 1.0f};
};

// A picture held inside the model file (glb, some fbx), as the bytes of an
// image file: compressed ones as stored, uncompressed texels as a TGA.
struct EmbeddedTexture {
    std::string extension; // "png", "jpg", "tga", ...
    std::vector<unsigned char> bytes;
};

// One mesh of a node: what its triangles share.
struct ImportedMesh {
    std::array<float, 3> colour{1.0f, 1.0f, 1.0f}; // the record colour
    uint32_t material = 0;
    bool has_uvs = false, has_colours = false;
};

// One scene node that holds triangles.
struct ImportedObject {
    std::string name; // cleaned by make_identifier
    std::vector<ImportedMesh> meshes;
    std::vector<uint32_t> mesh_of; // per triangle, into meshes
    std::vector<float> corners;    // per triangle 9 floats: x y z of 3 corners, in POV-Ray's frame
    std::vector<float> uvs;        // 6 per triangle of a mesh with UVs, in triangle order
    std::vector<float> corner_colours; // 9 per triangle of a mesh with vertex colours
};

struct ImportResult {
    bool ok = false;
    std::string error; // why not, when !ok
    std::vector<ImportedObject> objects;
    std::vector<ImportMaterial> materials;
    std::vector<EmbeddedTexture> embedded;
    PovFrame frame;
    bool vertex_colours = false;
    uint64_t triangles = 0, points = 0, lines = 0;
};

// The field lists: each names every field of its struct once, in byte order.
template <class Io> void import_fields(Io &io, ImportMaterial &m) {
    io(m.name);
    io(m.colour);
    io(m.opacity);
    io(m.texture);
    io(m.embedded);
    io(m.factor);
}
template <class Io> void import_fields(Io &io, EmbeddedTexture &t) {
    io(t.extension);
    io(t.bytes);
}
template <class Io> void import_fields(Io &io, PovFrame &f) {
    io(f.from);
    io(f.negate);
    io(f.declared);
    io(f.source);
}
template <class Io> void import_fields(Io &io, ImportedMesh &m) {
    io(m.colour);
    io(m.material);
    io(m.has_uvs);
    io(m.has_colours);
}
template <class Io> void import_fields(Io &io, ImportedObject &o) {
    io(o.name);
    io(o.meshes);
    io(o.mesh_of);
    io(o.corners);
    io(o.uvs);
    io(o.corner_colours);
}
template <class Io> void import_fields(Io &io, ImportResult &r) {
    io(r.ok);
    io(r.error);
    io(r.objects);
    io(r.materials);
    io(r.embedded);
    io(r.frame);
    io(r.vertex_colours);
    io(r.triangles);
    io(r.points);
    io(r.lines);
}

// Raised with every change to a field list: a reader refuses bytes of
// another version rather than misread them.
constexpr uint32_t import_record_version = 2;

// Numbers (and fixed arrays of them) other than flags travel as their bytes;
// everything else field by field.
template <class> struct import_is_array : std::false_type {};
template <class E, size_t N> struct import_is_array<std::array<E, N>> : std::true_type {};
template <class E> struct import_bulk {
    static constexpr bool value = std::is_arithmetic_v<E> && !std::is_same_v<E, bool>;
};
template <class E, size_t N> struct import_bulk<std::array<E, N>> {
    static constexpr bool value = import_bulk<E>::value;
};

// Appends values to a byte string in host order (writer and reader are the
// same program on the same machine).
class ImportWriter {
  public:
    template <class T> void operator()(const T &value) {
        if constexpr (std::is_same_v<T, bool>) {
            bytes_.push_back(value ? 1 : 0);
        } else if constexpr (std::is_arithmetic_v<T>) {
            bytes_.append(reinterpret_cast<const char *>(&value), sizeof value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            (*this)(static_cast<uint64_t>(value.size()));
            bytes_.append(value);
        } else if constexpr (import_is_array<T>::value) {
            for (const auto &e : value)
                (*this)(e);
        } else if constexpr (is_vector<T>::value) {
            (*this)(static_cast<uint64_t>(value.size()));
            using E = typename T::value_type;
            if constexpr (import_bulk<E>::value)
                bytes_.append(reinterpret_cast<const char *>(value.data()),
                              value.size() * sizeof(E));
            else
                for (const E &e : value)
                    (*this)(e);
        } else {
            import_fields(*this, const_cast<T &>(value));
        }
    }
    std::string &bytes() { return bytes_; }

  private:
    template <class> struct is_vector : std::false_type {};
    template <class E> struct is_vector<std::vector<E>> : std::true_type {};
    std::string bytes_;
};

// Reads what ImportWriter wrote; any count or length that runs past the end
// marks the whole read failed (and stops allocating).
class ImportReader {
  public:
    explicit ImportReader(std::string_view bytes) : rest_(bytes) {}
    template <class T> void operator()(T &value) {
        if (failed_) return;
        if constexpr (std::is_same_v<T, bool>) {
            uint8_t byte = 0;
            take(&byte, 1);
            value = byte != 0;
        } else if constexpr (std::is_arithmetic_v<T>) {
            take(&value, sizeof value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            uint64_t size = 0;
            (*this)(size);
            if (failed_ || size > rest_.size()) {
                failed_ = true;
                return;
            }
            value.assign(rest_.substr(0, size));
            rest_.remove_prefix(size);
        } else if constexpr (import_is_array<T>::value) {
            for (auto &e : value)
                (*this)(e);
        } else if constexpr (is_vector<T>::value) {
            using E = typename T::value_type;
            uint64_t size = 0;
            (*this)(size);
            // Every element takes at least one byte: a count beyond the
            // bytes left is corrupt, not a reason to allocate.
            if (failed_ || size > rest_.size()) {
                failed_ = true;
                return;
            }
            if constexpr (import_bulk<E>::value) {
                if (size * sizeof(E) > rest_.size()) {
                    failed_ = true;
                    return;
                }
                value.resize(size);
                take(value.data(), size * sizeof(E));
            } else {
                value.clear();
                value.resize(size);
                for (E &e : value)
                    (*this)(e);
            }
        } else {
            import_fields(*this, value);
        }
    }
    bool failed() const { return failed_; }
    bool at_end() const { return rest_.empty(); }

  private:
    template <class> struct is_vector : std::false_type {};
    template <class E> struct is_vector<std::vector<E>> : std::true_type {};
    void take(void *to, size_t size) {
        if (size == 0) return; // `to` may be the null data of an empty vector
        if (size > rest_.size()) {
            failed_ = true;
            return;
        }
        std::memcpy(to, rest_.data(), size);
        rest_.remove_prefix(size);
    }
    std::string_view rest_;
    bool failed_ = false;
};

// The whole record with its version word in front.
std::string write_import_result(const ImportResult &result);
// False (and `result` unspecified) for bytes of another version, cut short
// or with bytes left over.
bool read_import_result(std::string_view bytes, ImportResult &result);
