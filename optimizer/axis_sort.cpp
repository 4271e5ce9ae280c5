// The partition sort of the axis lists. It makes exactly the exchanges of the
// first-element partition procedure, but finds where each scan stops with a
// min/max tree over the positions instead of walking there, so a partition
// step costs its exchanges times log n rather than its length. Two whole-input
// shortcuts give the same order: keys already in non-decreasing order make the
// procedure exchange nothing, and distinct keys leave only the sorted order.
#include "axis_sort.h"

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
Key order_key(float f)
{
    if (std::isnan(f))
        return INT32_MAX;
    if (f == 0.0f)
        return 0;
    const auto bits = std::bit_cast<int32_t>(f);
    return bits >= 0 ? bits : -(bits & 0x7FFFFFFF);
}

// Ranges up to this length run the procedure literally; its quadratic worst
// case is bounded by the length there.
constexpr size_t literal_range = 32;
// Positions a scan checks one by one before it asks the tree.
constexpr size_t probe_length = 16;

class PartitionSorter {
public:
    PartitionSorter(std::span<uint32_t> items, std::vector<Key> keys)
        : items_(items), keys_(std::move(keys))
    {
        leaves_ = std::bit_ceil(keys_.size());
        mins_.assign(2 * leaves_, INT32_MAX);
        maxs_.assign(2 * leaves_, INT32_MIN);
        for (size_t q = 0; q < keys_.size(); ++q)
            mins_[leaves_ + q] = maxs_[leaves_ + q] = keys_[q];
        for (size_t node = leaves_ - 1; node >= 1; --node) {
            mins_[node] = std::min(mins_[2 * node], mins_[2 * node + 1]);
            maxs_[node] = std::max(maxs_[2 * node], maxs_[2 * node + 1]);
        }
    }

    // Sorts lo..hi (inclusive): the shorter part of each step first, the
    // longer one in the loop, so at most log2 n ranges are pending.
    void sort_range(size_t lo, size_t hi)
    {
        while (hi - lo + 1 > literal_range) {
            const size_t m = partition_step(lo, hi);
            const size_t left = m - lo;
            const size_t right = hi - m;
            if (left < right) {
                if (left > 0)
                    sort_range(lo, m - 1);
                lo = m + 1;
            } else {
                if (right > 0)
                    sort_range(m + 1, hi);
                if (left == 0)
                    return;
                hi = m - 1;
            }
        }
        literal_sort(lo, hi);
    }

private:
    void exchange(size_t a, size_t b)
    {
        std::swap(items_[a], items_[b]);
        std::swap(keys_[a], keys_[b]);
        touched_.push_back(a);
        touched_.push_back(b);
    }

    // The procedure as written, on lo..hi.
    void literal_sort(size_t lo, size_t hi)
    {
        if (lo == hi)
            return;
        const Key p = keys_[lo];
        size_t i = lo;
        size_t j = hi;
        while (i != j) {
            while (keys_[j] >= p && i != j)
                --j;
            if (i != j)
                literal_exchange(i, j);
            while (keys_[i] <= p && i != j)
                ++i;
            if (i != j)
                literal_exchange(i, j);
        }
        if (i != lo)
            literal_sort(lo, i - 1);
        if (j != hi)
            literal_sort(j + 1, hi);
    }

    void literal_exchange(size_t a, size_t b)
    {
        std::swap(items_[a], items_[b]);
        std::swap(keys_[a], keys_[b]);
    }

    // One step of the procedure on lo..hi; returns where the pivot ends up.
    // Only the scan ends are exchanged, so the positions strictly between i
    // and j are as the tree holds them throughout the step.
    size_t partition_step(size_t lo, size_t hi)
    {
        const Key p = keys_[lo];
        size_t i = lo;
        size_t j = hi;
        while (i != j) {
            j = scan_down(i, j, p);
            if (i != j)
                exchange(i, j);
            i = scan_up(i, j, p);
            if (i != j)
                exchange(i, j);
        }
        for (const size_t q : touched_)
            update(q);
        touched_.clear();
        return i;
    }

    // Where "move j left while key at j >= p and i is not j" stops: the last
    // position in i+1..j with a key below p, else i.
    size_t scan_down(size_t i, size_t j, Key p) const
    {
        for (size_t n = 0; n < probe_length && j != i; ++n, --j)
            if (keys_[j] < p)
                return j;
        if (j == i)
            return i;
        const size_t q = last_below(i + 1, j, p);
        return q == none ? i : q;
    }

    // Where "move i right while key at i <= p and i is not j" stops: the
    // first position in i..j-1 with a key above p, else j.
    size_t scan_up(size_t i, size_t j, Key p) const
    {
        for (size_t n = 0; n < probe_length && i != j; ++n, ++i)
            if (keys_[i] > p)
                return i;
        if (i == j)
            return j;
        const size_t q = first_above(i, j - 1, p);
        return q == none ? j : q;
    }

    static constexpr size_t none = SIZE_MAX;

    // The last position in x..y whose key is below p, or none. The tree nodes
    // inside x..y are exact; nodes reaching outside are only passed through.
    size_t last_below(size_t x, size_t y, Key p) const
    {
        size_t left_nodes[64];
        size_t right_nodes[64];
        int left_count = 0;
        int right_count = 0;
        for (size_t l = x + leaves_, r = y + leaves_ + 1; l < r; l >>= 1, r >>= 1) {
            if (l & 1)
                left_nodes[left_count++] = l++;
            if (r & 1)
                right_nodes[right_count++] = --r;
        }
        for (int k = 0; k < right_count; ++k)
            if (mins_[right_nodes[k]] < p)
                return descend_last_below(right_nodes[k], p);
        for (int k = left_count - 1; k >= 0; --k)
            if (mins_[left_nodes[k]] < p)
                return descend_last_below(left_nodes[k], p);
        return none;
    }

    size_t first_above(size_t x, size_t y, Key p) const
    {
        size_t left_nodes[64];
        size_t right_nodes[64];
        int left_count = 0;
        int right_count = 0;
        for (size_t l = x + leaves_, r = y + leaves_ + 1; l < r; l >>= 1, r >>= 1) {
            if (l & 1)
                left_nodes[left_count++] = l++;
            if (r & 1)
                right_nodes[right_count++] = --r;
        }
        for (int k = 0; k < left_count; ++k)
            if (maxs_[left_nodes[k]] > p)
                return descend_first_above(left_nodes[k], p);
        for (int k = right_count - 1; k >= 0; --k)
            if (maxs_[right_nodes[k]] > p)
                return descend_first_above(right_nodes[k], p);
        return none;
    }

    size_t descend_last_below(size_t node, Key p) const
    {
        while (node < leaves_)
            node = mins_[2 * node + 1] < p ? 2 * node + 1 : 2 * node;
        return node - leaves_;
    }

    size_t descend_first_above(size_t node, Key p) const
    {
        while (node < leaves_)
            node = maxs_[2 * node] > p ? 2 * node : 2 * node + 1;
        return node - leaves_;
    }

    void update(size_t q)
    {
        size_t node = leaves_ + q;
        mins_[node] = maxs_[node] = keys_[q];
        for (node >>= 1; node >= 1; node >>= 1) {
            mins_[node] = std::min(mins_[2 * node], mins_[2 * node + 1]);
            maxs_[node] = std::max(maxs_[2 * node], maxs_[2 * node + 1]);
        }
    }

    std::span<uint32_t> items_;
    std::vector<Key> keys_;
    size_t leaves_ = 1;
    std::vector<Key> mins_;
    std::vector<Key> maxs_;
    std::vector<size_t> touched_;
};

bool non_decreasing(const std::vector<Key> &keys)
{
    for (size_t k = 1; k < keys.size(); ++k)
        if (keys[k] < keys[k - 1])
            return false;
    return true;
}

// With distinct keys every correct sort gives the one ascending order; sorts
// and returns true then, else leaves `items` alone.
bool sort_if_distinct(std::span<uint32_t> items, const std::vector<Key> &keys)
{
    std::vector<std::pair<Key, uint32_t>> pairs(keys.size());
    for (size_t k = 0; k < keys.size(); ++k)
        pairs[k] = {keys[k], items[k]};
    std::sort(pairs.begin(), pairs.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t k = 1; k < pairs.size(); ++k)
        if (pairs[k].first == pairs[k - 1].first)
            return false;
    for (size_t k = 0; k < pairs.size(); ++k)
        items[k] = pairs[k].second;
    return true;
}

} // namespace

void partition_sort(std::span<uint32_t> items, std::span<const float> keys)
{
    if (items.size() < 2)
        return;
    std::vector<Key> order(items.size());
    for (size_t k = 0; k < items.size(); ++k)
        order[k] = order_key(keys[k]);
    if (non_decreasing(order))
        return;
    if (sort_if_distinct(items, order))
        return;
    PartitionSorter sorter(items, std::move(order));
    sorter.sort_range(0, items.size() - 1);
}
