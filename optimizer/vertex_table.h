// The vertex table of the mesh store: open addressing with linear probing
// over a power of two of 64-bit slots, each the upper half of the vertex's
// hash beside its index plus one (0 is an empty slot), so that most probes
// that miss never touch the vertex itself. It is sized once from the
// expected vertex count (from the input's length), and doubles only when a
// mesh turns out denser than that. The slots are mapped pages, zero when
// first touched: a table never filled costs address space, not memory. The
// table holds the vertices from `first` on: after a release the older ones
// no longer merge. It owns its mapping: moved, not copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Vec3;

class VertexTable {
  public:
    VertexTable() = default;
    VertexTable(const VertexTable &) = delete;
    VertexTable &operator=(const VertexTable &) = delete;
    VertexTable(VertexTable &&other) noexcept { take(other); }
    VertexTable &operator=(VertexTable &&other) noexcept {
        if (this != &other) {
            unmap();
            take(other);
        }
        return *this;
    }
    ~VertexTable() { unmap(); }

    bool is_open() const { return open_; }
    // Slots mapped; 0 when none are.
    size_t slot_count() const { return count_; }

    // Opens the table, empty, for at least `wanted` slots, with the vertices
    // from `first` on; a table that is large enough is kept.
    void open(size_t wanted, uint32_t first);

    // Empties and closes the table. A table that the object filled to more
    // than a slot in 64 is handed back whole (most of its pages are in use,
    // and the memory is wanted by the bounding of the object); else only the
    // slots in use are cleared, so the next object finds its pages already
    // there.
    void close(const std::vector<Vec3> &vertices);

    // The index of (x, y, z) with hash h, added to `vertices` by add() when
    // absent (store.cpp).
    template <class Add>
    uint32_t lookup(float x, float y, float z, uint64_t h, Add &&add,
                    const std::vector<Vec3> &vertices);

    void prefetch(uint64_t h) const { __builtin_prefetch(&slots_[h & (count_ - 1)]); }

  private:
    void take(VertexTable &other) noexcept {
        slots_ = other.slots_;
        count_ = other.count_;
        used_ = other.used_;
        first_ = other.first_;
        open_ = other.open_;
        other.slots_ = nullptr;
        other.count_ = 0;
        other.used_ = 0;
        other.first_ = 0;
        other.open_ = false;
    }
    void map(size_t wanted);
    void unmap();
    bool clear_slot(const Vec3 &v, uint32_t index);
    void grow(const std::vector<Vec3> &vertices);

    uint64_t *slots_ = nullptr;
    size_t count_ = 0; // a power of two
    size_t used_ = 0;
    uint32_t first_ = 0;
    bool open_ = false;
};
