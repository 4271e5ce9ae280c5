// The partition sort against the procedure written out literally: the same
// permutation, equal keys included, on every kind of input.
#include "axis_sort.h"
#include "parallel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// The procedure exactly as stated, on positions lo..hi of `order` with the
// key of each item in `key`.
void literal_range(std::vector<uint32_t> &order, const std::vector<float> &key, size_t lo,
                   size_t hi) {
    if (lo == hi) return;
    const float p = key[order[lo]];
    size_t i = lo;
    size_t j = hi;
    while (i != j) {
        while (key[order[j]] >= p && i != j)
            --j;
        if (i != j) std::swap(order[i], order[j]);
        while (key[order[i]] <= p && i != j)
            ++i;
        if (i != j) std::swap(order[i], order[j]);
    }
    if (i != lo) literal_range(order, key, lo, i - 1);
    if (j != hi) literal_range(order, key, j + 1, hi);
}

std::vector<uint32_t> literal_order(const std::vector<float> &key) {
    std::vector<uint32_t> order(key.size());
    std::iota(order.begin(), order.end(), 0u);
    if (!order.empty()) literal_range(order, key, 0, order.size() - 1);
    return order;
}

// The same procedure with the pending ranges on a list of their own, for
// lists whose ranges nest too deeply for the call stack: the ranges of a
// step are disjoint, so the order in which they are taken does not matter.
std::vector<uint32_t> literal_order_long(const std::vector<float> &key) {
    std::vector<uint32_t> order(key.size());
    std::iota(order.begin(), order.end(), 0u);
    std::vector<std::pair<size_t, size_t>> pending;
    if (!order.empty()) pending.emplace_back(0, order.size() - 1);
    while (!pending.empty()) {
        const auto [lo, hi] = pending.back();
        pending.pop_back();
        if (lo == hi) continue;
        const float p = key[order[lo]];
        size_t i = lo;
        size_t j = hi;
        while (i != j) {
            while (key[order[j]] >= p && i != j)
                --j;
            if (i != j) std::swap(order[i], order[j]);
            while (key[order[i]] <= p && i != j)
                ++i;
            if (i != j) std::swap(order[i], order[j]);
        }
        if (i != lo) pending.emplace_back(lo, i - 1);
        if (j != hi) pending.emplace_back(j + 1, hi);
    }
    return order;
}

std::vector<uint32_t> sorted_order(const std::vector<float> &key) {
    std::vector<uint32_t> order(key.size());
    std::iota(order.begin(), order.end(), 0u);
    partition_sort(order, key);
    return order;
}

struct SortCase {
    std::string name;
    std::vector<float> keys;
};

std::vector<float> ascending(size_t n, size_t repeat) {
    std::vector<float> k(n);
    for (size_t i = 0; i < n; ++i)
        k[i] = static_cast<float>(i / repeat);
    return k;
}

std::vector<float> descending(size_t n, size_t repeat) {
    std::vector<float> k(n);
    for (size_t i = 0; i < n; ++i)
        k[i] = static_cast<float>((n - 1 - i) / repeat);
    return k;
}

std::vector<float> random_keys(size_t n, int distinct, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    std::vector<float> k(n);
    for (float &v : k)
        v = static_cast<float>(pick(rng)) / 3.0f;
    return k;
}

std::vector<SortCase> sort_cases() {
    std::vector<SortCase> cases = {
        {"empty", {}},
        {"single", {5}},
        {"pair_descending", {2, 1}},
        {"pair_equal", {1, 1}},
        {"small_all_equal", {3, 3, 3, 3, 3}},
        {"small_mixed", {3, 1, 3, 2, 1, 3, 2}},
        {"zero_signs", {0.0f, -0.0f, 1.0f, -0.0f, 0.0f, -1.0f, -0.0f}},
        {"pivot_smallest_then_wall", {0, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"wall_then_small", {5, 5, 5, 5, 5, 5, 5, 5, 0}},
        {"infinities", {INFINITY, 1, -INFINITY, INFINITY, 1, -INFINITY, 0}},
    };
    for (const size_t n : {size_t{40}, size_t{100}, size_t{1000}, size_t{3000}}) {
        const std::string size = std::to_string(n);
        cases.push_back({"ascending_distinct_" + size, ascending(n, 1)});
        cases.push_back({"ascending_pairs_" + size, ascending(n, 2)});
        cases.push_back({"descending_distinct_" + size, descending(n, 1)});
        cases.push_back({"descending_pairs_" + size, descending(n, 2)});
        cases.push_back({"descending_sevens_" + size, descending(n, 7)});
        cases.push_back({"all_equal_" + size, std::vector<float>(n, 2.5f)});
        cases.push_back({"two_values_" + size, random_keys(n, 2, 11)});
        cases.push_back({"many_duplicates_" + size, random_keys(n, 9, 12)});
        cases.push_back({"random_distinctish_" + size, random_keys(n, 1 << 20, 13)});
        std::vector<float> sawtooth(n);
        for (size_t i = 0; i < n; ++i)
            sawtooth[i] = static_cast<float>(i % 17);
        cases.push_back({"sawtooth_" + size, sawtooth});
        std::vector<float> organ(n);
        for (size_t i = 0; i < n; ++i)
            organ[i] = static_cast<float>(i < n / 2 ? i : n - i);
        cases.push_back({"organ_pipe_" + size, organ});
        std::vector<float> wall_outlier(n, 1.0f);
        wall_outlier[n / 2] = 0.0f;
        cases.push_back({"wall_with_one_lower_" + size, wall_outlier});
    }
    return cases;
}

void PrintTo(const SortCase &c, std::ostream *os) {
    *os << c.name;
}

class PartitionOrder : public testing::TestWithParam<SortCase> {};

TEST_P(PartitionOrder, EqualsTheLiteralProcedure) {
    const auto &keys = GetParam().keys;
    EXPECT_EQ(sorted_order(keys), literal_order(keys));
}

INSTANTIATE_TEST_SUITE_P(Inputs, PartitionOrder, testing::ValuesIn(sort_cases()),
                         [](const auto &row) { return row.param.name; });

TEST(PartitionOrderSweep, ThousandsOfRandomSmallIntegerKeyLists) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> length(0, 300);
    std::uniform_int_distribution<int> range(1, 12);
    for (int round = 0; round < 4000; ++round) {
        const auto n = static_cast<size_t>(length(rng));
        std::uniform_int_distribution<int> pick(0, range(rng) - 1);
        std::vector<float> keys(n);
        for (float &k : keys)
            k = static_cast<float>(pick(rng));
        // Some lists start out partly ordered, as stored meshes often are.
        if (round % 3 == 1) std::sort(keys.begin(), keys.begin() + static_cast<long>(n / 2));
        if (round % 3 == 2) std::sort(keys.begin(), keys.end(), std::greater<float>());
        ASSERT_EQ(sorted_order(keys), literal_order(keys)) << "round " << round << ", length " << n;
    }
}

TEST(PartitionOrderSweep, ItemsMoveWithTheirKeysAndEqualKeysCanSwap) {
    std::vector<uint32_t> items = {70, 71, 72, 73, 74};
    const std::vector<float> keys = {2, 1, 2, 0, 1};
    partition_sort(items, keys);
    // Pivot 2: 74 goes to the front, 70 to the back; then pivot 1 on
    // 74 71 72 73 sends 73 to the front, 72 behind 74. So 72 and 70 (both 2)
    // end up reversed, while 71 and 74 (both 1) keep their order.
    EXPECT_EQ(items, (std::vector<uint32_t>{73, 71, 74, 72, 70}));
}

// A centroid that is not a number would make the procedure loop for ever
// (its pivot compares neither way); it sorts as one value above all others.
TEST(PartitionOrderNotANumber, SortsAsOneValueAboveEveryNumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> keys = {nan, 3, 1, nan, 2, INFINITY, 1, nan, 0, -nan};
    // The same procedure where NaN is a finite value above every other key.
    std::vector<float> stand_in = keys;
    for (float &k : stand_in)
        k = std::isnan(k) ? 2e30f : (std::isinf(k) ? 1e30f : k);
    EXPECT_EQ(sorted_order(keys), literal_order(stand_in));

    std::vector<float> longer = random_keys(400, 6, 5);
    for (size_t k = 0; k < longer.size(); k += 7)
        longer[k] = nan;
    std::vector<float> longer_stand_in = longer;
    for (float &k : longer_stand_in)
        k = std::isnan(k) ? 2e30f : k;
    EXPECT_EQ(sorted_order(longer), literal_order(longer_stand_in));
}

// Lists long enough that their parts are sorted on several threads: the
// order is the one-thread order (itself checked against the procedure
// above) whatever the thread count, and the procedure's own where its
// recursion stays shallow.
TEST(PartitionOrderThreads, LongListsGiveTheOneThreadOrderAtEveryThreadCount) {
    const size_t n = 300000;
    std::vector<float> organ(n);
    std::vector<float> sawtooth(n);
    for (size_t i = 0; i < n; ++i) {
        organ[i] = static_cast<float>(i < n / 2 ? i : n - i);
        sawtooth[i] = static_cast<float>(i % 1000);
    }
    std::vector<float> wall_with_noise = random_keys(n, 1 << 20, 31);
    for (size_t i = 0; i < n; i += 3)
        wall_with_noise[i] = 0.5f;
    const std::vector<SortCase> cases = {
        {"random_distinctish", random_keys(n, 1 << 20, 21)},
        {"many_duplicates", random_keys(n, 9, 22)},
        {"descending_pairs", descending(n, 2)},
        {"organ_pipe", organ},
        {"sawtooth", sawtooth},
        {"wall_with_noise", wall_with_noise},
    };
    const unsigned before = thread_count();
    for (const SortCase &c : cases) {
        set_thread_count(1);
        const std::vector<uint32_t> one_thread = sorted_order(c.keys);
        if (c.name == "random_distinctish") {
            EXPECT_EQ(one_thread, literal_order(c.keys));
        }
        for (const unsigned threads : {2u, 3u, 8u}) {
            set_thread_count(threads);
            EXPECT_EQ(sorted_order(c.keys), one_thread) << c.name << ", " << threads << " threads";
        }
    }
    set_thread_count(before);
}

// Lists long enough that single steps are counted on several threads and
// parts are put aside for other threads, at 1, 2 and 8 threads, against the
// procedure itself. Keys that are not numbers stand in as one value above
// every number, which the procedure can then run on.
TEST(PartitionOrderThreads, LongListsEqualTheLiteralProcedureAtEveryThreadCount) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> with_nans = random_keys(60000, 1 << 20, 41);
    for (size_t k = 0; k < with_nans.size(); k += 7)
        with_nans[k] = nan;
    std::vector<float> nan_first = random_keys(50000, 40, 42);
    nan_first[0] = nan;
    for (size_t k = 1; k < nan_first.size(); k += 101)
        nan_first[k] = nan;
    std::vector<float> largest_first(20000, 1.0f);
    largest_first[0] = 5.0f;
    std::vector<float> smallest_first = random_keys(50000, 1 << 20, 43);
    smallest_first[0] = -1.0f;
    std::vector<float> sorted_but_first = ascending(20000, 3);
    std::swap(sorted_but_first[0], sorted_but_first[15000]);
    std::vector<float> pivot_in_middle(70000);
    for (size_t k = 0; k < pivot_in_middle.size(); ++k)
        pivot_in_middle[k] = static_cast<float>((k * 7919) % 1000);
    pivot_in_middle[0] = 500.0f;
    std::vector<float> halves(30000);
    for (size_t k = 0; k < halves.size(); ++k)
        halves[k] = k < halves.size() / 2 ? 3.0f : 1.0f;
    halves[0] = 2.0f;
    std::vector<float> wall_with_noise = random_keys(30000, 1 << 20, 44);
    for (size_t k = 0; k < wall_with_noise.size(); k += 2)
        wall_with_noise[k] = 0.5f;
    std::vector<float> bands(24000);
    for (size_t k = 0; k < bands.size(); ++k)
        bands[k] = static_cast<float>(1000 - k / 1000) + ((k % 2) != 0 ? 0.6f : 0.3f);
    std::vector<float> zero_signs(20000);
    for (size_t k = 0; k < zero_signs.size(); ++k)
        zero_signs[k] = k % 3 == 0 ? -0.0f : (k % 3 == 1 ? 0.0f : (k % 5 == 0 ? -1.0f : 1.0f));
    const std::vector<SortCase> cases = {
        {"random_distinctish", random_keys(200000, 1 << 20, 45)},
        {"many_duplicates", random_keys(40000, 9, 46)},
        {"two_values", random_keys(20000, 2, 47)},
        {"descending_distinct", descending(20000, 1)},
        {"descending_pairs", descending(20000, 2)},
        {"descending_bands_of_two_keys", bands},
        {"sorted_but_first", sorted_but_first},
        {"largest_first_then_all_equal", largest_first},
        {"smallest_first", smallest_first},
        {"pivot_in_the_middle", pivot_in_middle},
        {"upper_half_then_lower_half", halves},
        {"wall_with_noise", wall_with_noise},
        {"zero_signs", zero_signs},
        {"not_numbers_among_them", with_nans},
        {"not_a_number_first", nan_first},
    };
    const unsigned before = thread_count();
    for (const SortCase &c : cases) {
        std::vector<float> stand_in = c.keys;
        for (float &k : stand_in)
            k = std::isnan(k) ? 2e30f : k;
        const std::vector<uint32_t> expected = literal_order_long(stand_in);
        for (const unsigned threads : {1u, 2u, 8u}) {
            set_thread_count(threads);
            EXPECT_EQ(sorted_order(c.keys), expected) << c.name << ", " << threads << " threads";
        }
    }
    set_thread_count(before);
}

} // namespace
