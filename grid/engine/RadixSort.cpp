#include "grid/engine/RadixSort.h"

#include <cstddef>

namespace grid {

namespace {

constexpr int digitBits = 16;
constexpr std::size_t buckets = std::size_t{1} << digitBits;

template <typename Key> void sortByKey(std::vector<std::uint32_t>& order, std::vector<Key>& keys)
{
    constexpr int passes = static_cast<int>(sizeof(Key) * 8 / digitBits);
    const std::size_t n = order.size();
    if (n < 2)
        return;
    // All histograms in one read of the keys.
    std::vector<std::uint32_t> counts(buckets * passes, 0);
    for (const Key k : keys)
        for (int p = 0; p < passes; ++p)
            ++counts[static_cast<std::size_t>(p) * buckets
                     + ((k >> (p * digitBits)) & (buckets - 1))];

    std::vector<std::uint32_t> orderOut(n);
    std::vector<Key> keysOut(n);
    for (int p = 0; p < passes; ++p) {
        std::uint32_t* count = counts.data() + static_cast<std::size_t>(p) * buckets;
        const Key firstDigit = (keys[0] >> (p * digitBits)) & (buckets - 1);
        if (count[firstDigit] == n)
            continue; // every key has this digit: the pass would change nothing
        std::uint32_t sum = 0;
        for (std::size_t b = 0; b < buckets; ++b) {
            const std::uint32_t c = count[b];
            count[b] = sum;
            sum += c;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t to = count[(keys[i] >> (p * digitBits)) & (buckets - 1)]++;
            orderOut[to] = order[i];
            keysOut[to] = keys[i];
        }
        order.swap(orderOut);
        keys.swap(keysOut);
    }
}

} // namespace

void radixSortByKey(std::vector<std::uint32_t>& order, std::vector<std::uint64_t>& keys)
{
    sortByKey(order, keys);
}

void radixSortByKey(std::vector<std::uint32_t>& order, std::vector<std::uint32_t>& keys)
{
    sortByKey(order, keys);
}

} // namespace grid
