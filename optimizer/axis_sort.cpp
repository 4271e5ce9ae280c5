// The partition sort of the axis lists. It makes exactly the exchanges of the
// first-element partition procedure, in the same order; only the way each
// scan finds where it stops differs. A step either walks its scans as
// written (cost: its length) or asks a min/max tree over the positions
// (cost: its exchanges times log n, plus keeping the tree up to date). Once a
// step comes out lopsided with few exchanges (a wall of equal keys, sorted or
// reversed runs), the larger part searches; once a step splits evenly or
// exchanges much, both parts walk. Every step costs O(min(parts) log n) or
// O(length) with the length cut by a fixed share, so the whole sort is
// O(n log^2 n) at worst instead of O(n^2).
//
// Two facts make shortcuts safe: a range whose keys are already in
// non-decreasing order is never changed by the procedure (the j scan always
// runs down to the pivot, so no exchange happens, and each right part is
// again non-decreasing), and a range of equal keys is such a range.
#include "axis_sort.h"

#include "parallel.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using Key = int32_t;

// An integer with the order of the float comparisons: 0 and -0 equal, and a
// NaN above every number (so a NaN pivot cannot stall the scans).
Key order_key(float f) {
    if (std::isnan(f)) return INT32_MAX;
    if (f == 0.0f) return 0;
    const auto bits = std::bit_cast<int32_t>(f);
    return bits >= 0 ? bits : -(bits & 0x7FFFFFFF);
}

// Ranges up to this length run the procedure literally; its quadratic worst
// case is bounded by the length there.
constexpr size_t literal_range = 32;
// Positions a tree scan checks one by one before it asks the tree.
constexpr size_t probe_length = 16;
// Each leaf of the tree holds the keys of a block of this many positions
// (a power of two), which keeps the tree a sixteenth of the keys' size;
// searches check the positions of a block one by one.
constexpr size_t block_shift = 4;
constexpr size_t block = size_t{1} << block_shift;
// A step is lopsided when its smaller part is below this share of its range.
constexpr size_t lopsided_share = 8;
// Parts at least this long are sorted at the same time, each by a sorter of
// its own: the procedure never looks outside a part once it is made, so
// each part's order is the same whoever sorts it and when.
constexpr size_t parallel_part = size_t{1} << 13;
// With more than one thread, a step over at least this many positions finds
// its scan stops by counting blocks of positions at the same time.
constexpr size_t parallel_step_length = size_t{1} << 14;
constexpr size_t step_block = size_t{1} << 11;
// With more than one thread, a smaller part of at least this many positions
// is put aside while the step sequence goes on with the larger one; once
// the parts put aside hold this many positions, they are sorted at the same
// time as the rest.
constexpr size_t aside_part = 256;
constexpr size_t aside_batch = size_t{1} << 14;

struct MinMax {
    Key min;
    Key max;
};

// The smallest and largest of the keys.
MinMax key_bounds(std::span<const Key> keys) {
    MinMax m{INT32_MAX, INT32_MIN};
    for (const Key k : keys)
        m = {std::min(m.min, k), std::max(m.max, k)};
    return m;
}

class PartitionSorter {
  public:
    // Sorts items with their keys (same length) in place.
    PartitionSorter(std::span<uint32_t> items, std::span<Key> keys)
        : items_(items), keys_(keys), leaves_(std::bit_ceil((keys_.size() + block - 1) / block)),
          exchange_weight_(4 * static_cast<size_t>(std::bit_width(leaves_)) + block) {}

    // Sorts lo..hi (inclusive): the shorter part of each step first, the
    // longer one in the loop, so at most log2 n ranges are pending. `tree`
    // says that the tree holds the keys of lo..hi; no key of lo..hi lies
    // outside `bounds`.
    void sort_range(size_t lo, size_t hi, bool tree, MinMax bounds) {
        const bool threads = thread_count() > 1;
        // Parts put aside, sorted together once they are large enough (and
        // at the latest when this range is done).
        std::vector<Part> aside;
        size_t aside_length = 0;
        // A step without exchanges hints at a run of equal keys ahead.
        bool quiet_step = false;
        while (hi - lo + 1 > literal_range) {
            // A pivot equal to a bound is the smallest or the largest key
            // of the range, and its step is known without a scan. On ranges
            // of few distinct keys (walls, rows of equal centroids) nearly
            // every step is such a step.
            const Key p = keys_[lo];
            if (p == bounds.min) {
                // No key below p: the j scan runs down to the pivot, which
                // stays where it is; the rest follows.
                ++lo;
                continue;
            }
            if (p == bounds.max) {
                // No key above p: the j scan stops at the last key below p
                // (the keys after it all equal p), the i scan runs up to it,
                // and the pivot ends there after one exchange.
                size_t r = hi;
                while (r > lo && keys_[r] == p)
                    --r;
                if (r == lo) break; // all keys equal p: nothing moves
                // The tree does not take in lo's new key: searches from lo
                // on check the block at their start position by position.
                exchange(lo, r);
                hi = r - 1;
                continue;
            }
            const size_t length = hi - lo + 1;
            const size_t exchanges_before = exchanges_;
            size_t m = 0;
            if (tree) {
                if (quiet_step && all_equal(lo, hi)) break;
                bool walked = false;
                m = tree_step(lo, hi, walked);
                if (walked) tree = false;
            } else if (threads && length >= parallel_step_length) {
                m = counted_step(lo, hi);
            } else {
                m = walking_step(lo, hi);
            }
            const size_t left = m - lo;
            const size_t right = hi - m;
            // Searching pays when the parts are lopsided and the exchanges,
            // each costing a tree update, are few for the length walked.
            const size_t exchanged = exchanges_ - exchanges_before;
            quiet_step = exchanged == 0;
            const bool search = std::min(left, right) < length / lopsided_share &&
                                exchanged * exchange_weight_ < length;
            if (search && !tree) {
                if (left > right)
                    load_tree(lo, m - 1);
                else
                    load_tree(m + 1, hi);
            }
            // Keys before the pivot are at most p, those after at least p.
            const MinMax left_bounds{bounds.min, p};
            const MinMax right_bounds{p, bounds.max};
            if (std::min(left, right) >= parallel_part && threads) {
                parallel_invoke([&] { sort_apart(lo, m - 1); }, [&] { sort_apart(m + 1, hi); },
                                [&] { sort_aside(aside); });
                return;
            }
            const bool larger_tree = search;
            const bool smaller_tree = search && tree;
            const bool put_aside = threads && std::min(left, right) >= aside_part;
            if (left < right) {
                if (put_aside)
                    aside.push_back({lo, m - 1});
                else if (left > 0)
                    sort_range(lo, m - 1, smaller_tree, left_bounds);
                lo = m + 1;
                bounds = right_bounds;
            } else {
                if (put_aside)
                    aside.push_back({m + 1, hi});
                else if (right > 0)
                    sort_range(m + 1, hi, smaller_tree, right_bounds);
                if (left == 0) {
                    sort_aside(aside);
                    return;
                }
                hi = m - 1;
                bounds = left_bounds;
            }
            tree = larger_tree;
            if (put_aside) {
                aside_length += std::min(left, right);
                if (aside_length >= aside_batch) {
                    // This sorter goes on with lo..hi while other threads
                    // take the parts put aside.
                    parallel_invoke([&] { sort_aside(aside); },
                                    [&] { sort_range(lo, hi, tree, bounds); });
                    return;
                }
            }
        }
        if (hi - lo + 1 <= literal_range) literal_sort(lo, hi);
        sort_aside(aside);
    }

  private:
    struct Part {
        size_t lo;
        size_t hi;
    };

    // Sorts lo..hi with a sorter of its own (its own tree and counts),
    // starting from the exact bounds of its keys.
    void sort_apart(size_t lo, size_t hi) const {
        const size_t length = hi - lo + 1;
        PartitionSorter part(items_.subspan(lo, length), keys_.subspan(lo, length));
        part.sort_range(0, length - 1, false, key_bounds(keys_.subspan(lo, length)));
    }

    // Sorts the parts put aside, each with a sorter of its own, at the same
    // time where threads are free.
    void sort_aside(const std::vector<Part> &aside) const {
        parallel_for(aside.size(), 1, [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k)
                sort_apart(aside[k].lo, aside[k].hi);
        });
    }

    void exchange(size_t a, size_t b) {
        std::swap(items_[a], items_[b]);
        std::swap(keys_[a], keys_[b]);
        ++exchanges_;
    }

    // The procedure as written, on lo..hi.
    void literal_sort(size_t lo, size_t hi) {
        if (lo == hi) return;
        const size_t m = walking_step(lo, hi);
        if (m != lo) literal_sort(lo, m - 1);
        if (m != hi) literal_sort(m + 1, hi);
    }

    // One step of the procedure on lo..hi, walking; returns where the pivot
    // ends up.
    size_t walking_step(size_t lo, size_t hi) { return walk_from(lo, hi, keys_[lo]); }

    // The loop of a step with pivot key p, from scans at i and j.
    size_t walk_from(size_t i, size_t j, Key p) {
        while (i != j) {
            while (keys_[j] >= p && i != j)
                --j;
            if (i != j) exchange(i, j);
            while (keys_[i] <= p && i != j)
                ++i;
            if (i != j) exchange(i, j);
        }
        return i;
    }

    // One step of the procedure on lo..hi, found by counting; returns where
    // the pivot ends up. With p the pivot key, the i scan stops in turn at
    // l1 < l2 < ..., the positions after lo with keys above p, and the j
    // scan at r1 > r2 > ..., the positions with keys below p; keys equal to
    // p are passed by both. The j scan stops at rk while rk is after l(k-1)
    // (l0 being lo), and the i scan at lk while lk is before rk. Each
    // stop exchanges the pivot with what the stop found, so in the end lo
    // holds the key of r1, each l(k-1) the key of rk, each rk the key of lk,
    // and the pivot lands on the last stop made. With a(x) the keys above p
    // between lo and x and c(x) those below p after x, rk is after l(k-1)
    // exactly when a(rk) >= c(rk); a - c only grows from left to right, so
    // the last such stop rK is the first position below p where it holds,
    // and lK comes before rK exactly when a(rK) >= K. Blocks of positions
    // are counted, searched and moved at the same time.
    size_t counted_step(size_t lo, size_t hi) {
        const Key p = keys_[lo];
        const size_t first = lo + 1;
        const size_t blocks = (hi - lo + step_block - 1) / step_block;
        const auto block_begin = [&](size_t b) { return first + b * step_block; };
        const auto block_end = [&](size_t b) { return std::min(hi + 1, block_begin(b + 1)); };
        std::vector<size_t> above(blocks + 1, 0); // then: keys above p before block b
        std::vector<size_t> below(blocks + 1, 0); // then: keys below p from block b on
        parallel_for(blocks, 1, [&](size_t b0, size_t b1) {
            for (size_t b = b0; b < b1; ++b) {
                size_t a = 0;
                size_t c = 0;
                for (size_t q = block_begin(b); q < block_end(b); ++q) {
                    a += keys_[q] > p;
                    c += keys_[q] < p;
                }
                above[b] = a;
                below[b] = c;
            }
        });
        size_t sum = 0;
        for (size_t b = 0; b <= blocks; ++b)
            sum += std::exchange(above[b], sum);
        sum = 0;
        for (size_t b = blocks + 1; b-- > 0;)
            below[b] = sum += below[b];
        // No key below p: the j scan runs down to the pivot.
        if (below[0] == 0) return lo;

        // rK: the first position below p with a >= c there.
        size_t last_r = none;
        size_t stops = 0; // K
        bool ends_left = false;
        for (size_t b = 0; b < blocks && last_r == none; ++b) {
            if (below[b] == below[b + 1] || above[b + 1] < below[b + 1]) continue;
            size_t a = above[b];
            size_t c = below[b];
            for (size_t q = block_begin(b); q < block_end(b); ++q) {
                if (keys_[q] > p) {
                    ++a;
                } else if (keys_[q] < p && a >= --c) {
                    last_r = q;
                    stops = c + 1;
                    ends_left = a >= stops;
                    break;
                }
            }
        }
        const size_t left_stops = ends_left ? stops : stops - 1;

        // The items and keys at r1..rK, and where those stops are.
        const size_t last_r_block = (last_r - first) / step_block;
        std::vector<uint32_t> r_items(stops);
        std::vector<Key> r_keys(stops);
        std::vector<size_t> r_at(stops);
        parallel_for(blocks - last_r_block, 1, [&](size_t b0, size_t b1) {
            for (size_t b = last_r_block + b0; b < last_r_block + b1; ++b) {
                size_t k = below[b + 1];
                for (size_t q = block_end(b); q-- > std::max(block_begin(b), last_r);) {
                    if (keys_[q] < p) {
                        r_items[k] = items_[q];
                        r_keys[k] = keys_[q];
                        r_at[k] = q;
                        ++k;
                    }
                }
            }
        });

        // l1..l(left_stops), all before rK: lk's item goes to rk and l(k-1)'s
        // item comes from rk. The reads stop at the last of them, so no
        // block reads a position that another block writes.
        const uint32_t pivot_item = items_[lo];
        size_t m = last_r;
        size_t left_blocks = 0;
        while (left_blocks < blocks && above[left_blocks] < left_stops)
            ++left_blocks;
        parallel_for(left_blocks, 1, [&](size_t b0, size_t b1) {
            for (size_t b = b0; b < b1; ++b) {
                size_t k = above[b];
                for (size_t q = block_begin(b); q < block_end(b) && k < left_stops; ++q) {
                    if (keys_[q] <= p) continue;
                    const size_t r = r_at[k];
                    items_[r] = items_[q];
                    keys_[r] = keys_[q];
                    ++k;
                    if (k < stops) {
                        items_[q] = r_items[k];
                        keys_[q] = r_keys[k];
                    } else {
                        items_[q] = pivot_item;
                        keys_[q] = p;
                        m = q;
                    }
                }
            }
        });
        items_[lo] = r_items[0];
        keys_[lo] = r_keys[0];
        if (!ends_left) {
            items_[last_r] = pivot_item;
            keys_[last_r] = p;
        }
        exchanges_ += stops + left_stops;
        return m;
    }

    // Puts the keys of lo..hi into the tree. Leaves of blocks reaching
    // outside lo..hi, and nodes above them, then hold only the keys inside;
    // searches stay inside one range, and only ever prune on leaves and
    // nodes whose blocks lie wholly inside it. Keys outside the range are
    // never read: another sorter may be working on them.
    void load_tree(size_t lo, size_t hi) {
        if (nodes_.empty()) nodes_.assign(2 * leaves_, MinMax{INT32_MAX, INT32_MIN});
        const size_t first = lo >> block_shift;
        const size_t last = hi >> block_shift;
        for (size_t b = first; b <= last; ++b)
            nodes_[leaves_ + b] = block_keys(b, lo, hi);
        for (size_t l = (leaves_ + first) >> 1, r = (leaves_ + last) >> 1; l >= 1; l >>= 1, r >>= 1)
            for (size_t node = l; node <= r; ++node)
                join(node);
    }

    // The smallest and largest key of block b within lo..hi.
    MinMax block_keys(size_t b, size_t lo, size_t hi) const {
        MinMax m{INT32_MAX, INT32_MIN};
        const size_t begin = std::max(lo, b << block_shift);
        const size_t end = std::min(hi + 1, (b + 1) << block_shift);
        for (size_t q = begin; q < end; ++q)
            m = {std::min(m.min, keys_[q]), std::max(m.max, keys_[q])};
        return m;
    }

    void join(size_t node) {
        const MinMax &a = nodes_[2 * node];
        const MinMax &b = nodes_[2 * node + 1];
        nodes_[node] = {std::min(a.min, b.min), std::max(a.max, b.max)};
    }

    // A range of equal keys is left as it is by the procedure.
    bool all_equal(size_t lo, size_t hi) const {
        const Key p = keys_[lo];
        return last_below(lo + 1, hi, p) == none && first_above(lo + 1, hi, p) == none;
    }

    // One step of the procedure on lo..hi with the tree's searches; returns
    // where the pivot ends up. Only the scan ends are exchanged, so the
    // positions strictly between i and j are as the tree holds them
    // throughout the step; the exchanged ones are brought up to date after.
    //
    // A step that exchanges so much that walking would cost less goes on
    // walking from where its scans are (the procedure's own state at the
    // top of its loop); the tree is then out of date, and `walked` says so.
    size_t tree_step(size_t lo, size_t hi, bool &walked) {
        const Key p = keys_[lo];
        size_t i = lo;
        size_t j = hi;
        const size_t budget = exchanges_ + (hi - lo + 1) / exchange_weight_;
        walked = false;
        while (i != j) {
            if (exchanges_ > budget) {
                touched_.clear();
                walked = true;
                return walk_from(i, j, p);
            }
            j = scan_down(i, j, p);
            if (i != j) {
                exchange(i, j);
                touched_.push_back(i);
                touched_.push_back(j);
            }
            i = scan_up(i, j, p);
            if (i != j) {
                exchange(i, j);
                touched_.push_back(i);
                touched_.push_back(j);
            }
        }
        for (const size_t q : touched_)
            update(q, lo, hi);
        touched_.clear();
        return i;
    }

    // Where "move j left while key at j >= p and i is not j" stops: the last
    // position in i+1..j with a key below p, else i.
    size_t scan_down(size_t i, size_t j, Key p) const {
        for (size_t n = 0; n < probe_length && j != i; ++n, --j)
            if (keys_[j] < p) return j;
        if (j == i) return i;
        const size_t q = last_below(i + 1, j, p);
        return q == none ? i : q;
    }

    // Where "move i right while key at i <= p and i is not j" stops: the
    // first position in i..j-1 with a key above p, else j.
    size_t scan_up(size_t i, size_t j, Key p) const {
        for (size_t n = 0; n < probe_length && i != j; ++n, ++i)
            if (keys_[i] > p) return i;
        if (i == j) return j;
        const size_t q = first_above(i, j - 1, p);
        return q == none ? j : q;
    }

    static constexpr size_t none = SIZE_MAX;

    // The tree nodes covering x..y exactly, left to right.
    int cover(size_t x, size_t y, size_t out[128]) const {
        size_t right_nodes[64];
        int left_count = 0;
        int right_count = 0;
        for (size_t l = x + leaves_, r = y + leaves_ + 1; l < r; l >>= 1, r >>= 1) {
            if (l & 1) out[left_count++] = l++;
            if (r & 1) right_nodes[right_count++] = --r;
        }
        for (int k = right_count - 1; k >= 0; --k)
            out[left_count++] = right_nodes[k];
        return left_count;
    }

    // The last position in x..y whose key is below p, or none. The blocks
    // wholly inside x..y lie inside the range being sorted, so their leaves
    // and the nodes covering them are exact; the blocks at the ends are
    // checked position by position.
    size_t last_below(size_t x, size_t y, Key p) const {
        if (x > y) return none;
        const size_t bx = x >> block_shift;
        const size_t by = y >> block_shift;
        const size_t right_start = std::max(x, by << block_shift);
        for (size_t q = y + 1; q-- > right_start;)
            if (keys_[q] < p) return q;
        if (bx == by) return none;
        const size_t first_full = (x == bx << block_shift) ? bx : bx + 1;
        if (first_full < by) {
            size_t nodes[128];
            for (int k = cover(first_full, by - 1, nodes) - 1; k >= 0; --k) {
                size_t node = nodes[k];
                if (nodes_[node].min >= p) continue;
                while (node < leaves_)
                    node = nodes_[2 * node + 1].min < p ? 2 * node + 1 : 2 * node;
                const size_t b = node - leaves_;
                for (size_t q = (b + 1) << block_shift; q-- > b << block_shift;)
                    if (keys_[q] < p) return q;
                return none; // not reached: the leaf is exact
            }
        }
        if (first_full == bx) return none;
        for (size_t q = (bx + 1) << block_shift; q-- > x;)
            if (keys_[q] < p) return q;
        return none;
    }

    // The first position in x..y whose key is above p, or none.
    size_t first_above(size_t x, size_t y, Key p) const {
        if (x > y) return none;
        const size_t bx = x >> block_shift;
        const size_t by = y >> block_shift;
        const size_t left_end = std::min(y, ((bx + 1) << block_shift) - 1);
        for (size_t q = x; q <= left_end; ++q)
            if (keys_[q] > p) return q;
        if (bx == by) return none;
        const size_t last_full = (y == ((by + 1) << block_shift) - 1) ? by : by - 1;
        if (bx + 1 <= last_full) {
            size_t nodes[128];
            const int count = cover(bx + 1, last_full, nodes);
            for (int k = 0; k < count; ++k) {
                size_t node = nodes[k];
                if (nodes_[node].max <= p) continue;
                while (node < leaves_)
                    node = nodes_[2 * node].max > p ? 2 * node : 2 * node + 1;
                const size_t b = node - leaves_;
                for (size_t q = b << block_shift; q < (b + 1) << block_shift; ++q)
                    if (keys_[q] > p) return q;
                return none; // not reached: the leaf is exact
            }
        }
        if (last_full == by) return none;
        for (size_t q = by << block_shift; q <= y; ++q)
            if (keys_[q] > p) return q;
        return none;
    }

    // Every node always holds the join of its children (loads and updates
    // redo all ancestors of what they change, bottom up), so the walk up
    // stops at the first node the change leaves as it was: nothing above
    // it changes either.
    void update(size_t q, size_t lo, size_t hi) {
        size_t node = leaves_ + (q >> block_shift);
        const MinMax keys = block_keys(q >> block_shift, lo, hi);
        if (nodes_[node].min == keys.min && nodes_[node].max == keys.max) return;
        nodes_[node] = keys;
        for (node >>= 1; node >= 1; node >>= 1) {
            const MinMax before = nodes_[node];
            join(node);
            if (nodes_[node].min == before.min && nodes_[node].max == before.max) break;
        }
    }

    std::span<uint32_t> items_;
    std::span<Key> keys_;
    size_t leaves_;
    size_t exchange_weight_; // tree work of one exchange, in walked positions
    size_t exchanges_ = 0;
    std::vector<MinMax> nodes_;
    std::vector<size_t> touched_;
};

bool non_decreasing(std::span<const Key> keys) {
    for (size_t k = 1; k < keys.size(); ++k)
        if (keys[k] < keys[k - 1]) return false;
    return true;
}

} // namespace

int32_t sort_key(float key) {
    return order_key(key);
}

void partition_sort_keyed(std::span<uint32_t> items, std::span<int32_t> keys) {
    if (items.size() < 2 || non_decreasing(keys)) return;
    PartitionSorter sorter(items, keys);
    sorter.sort_range(0, items.size() - 1, false, key_bounds(keys));
}

void partition_sort(std::span<uint32_t> items, std::span<const float> keys) {
    std::vector<Key> order(items.size());
    for (size_t k = 0; k < items.size(); ++k)
        order[k] = order_key(keys[k]);
    partition_sort_keyed(items, order);
}
