// The centroid sort of the bounding hierarchy's axis lists: exactly the
// order of the first-element partition procedure, computed without the
// quadratic work that procedure does on walls, sorted and reversed input.
#pragma once

#include <cstdint>
#include <span>

// Reorders `items` into the order that this procedure gives on the whole
// range, keys[k] being the key of items[k] on entry (keys are not changed):
//   range lo..hi: stop if lo is hi. p = key at lo, i = lo, j = hi. Until i
//   is j: move j left while key at j >= p and i is not j; if i is not j
//   exchange i and j; move i right while key at i <= p and i is not j; if i
//   is not j exchange i and j. Then the ranges lo..i-1 and j+1..hi likewise.
// Keys 0 and -0 are equal. A key that is not a number counts as equal to
// every other such key and greater than every number: the procedure itself
// never ends on one.
void partition_sort(std::span<uint32_t> items, std::span<const float> keys);

// The same order with the keys given as sort_key() makes them; the keys are
// reordered along with the items (so no copy of them is needed).
int32_t sort_key(float key);
void partition_sort_keyed(std::span<uint32_t> items, std::span<int32_t> keys);
