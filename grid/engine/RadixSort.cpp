/*
 * Sorts a vector of row indexes by 32- or 64-bit unsigned keys with a least-significant-digit
 * radix sort, 16 bits a pass, moving rows and keys together. One template serves both widths; the
 * public overloads only choose the key type and whether the work buffers belong to the caller or
 * to the call. Every pass's histogram is counted in a single read of the keys, and each pass
 * scatters from one buffer pair into the other.
 */
#include "grid/engine/RadixSort.h"

#include <algorithm>
#include <cstddef>

namespace grid {

namespace {

constexpr int digitBits = 16;
constexpr std::size_t buckets = std::size_t{1} << digitBits;

// The spare key buffer of the key's width; the unused second argument only picks the overload.
std::vector<std::uint64_t>& keysOf(RadixSortBuffers& b, std::uint64_t) { return b.wideKeys; }
std::vector<std::uint32_t>& keysOf(RadixSortBuffers& b, std::uint32_t) { return b.narrowKeys; }

template <typename Key>
void sortByKey(std::vector<std::uint32_t>& order, std::vector<Key>& keys, RadixSortBuffers& buffers)
{
    constexpr int passes = static_cast<int>(sizeof(Key) * 8 / digitBits);
    const std::size_t n = order.size();
    if (n < 2)
        return;
    std::vector<Key>& otherKeys = keysOf(buffers, Key{});
    if (buffers.order.size() < n)
        buffers.order.resize(n);
    if (otherKeys.size() < n)
        otherKeys.resize(n);
    // All histograms in one read of the keys.
    std::vector<std::uint32_t>& counts = buffers.counts;
    counts.assign(buckets * passes, 0);
    for (const Key k : keys)
        for (int p = 0; p < passes; ++p)
            ++counts[static_cast<std::size_t>(p) * buckets
                     + ((k >> (p * digitBits)) & (buckets - 1))];

    // Each pass moves the rows from one pair of buffers to the other.
    std::uint32_t* orderIn = order.data();
    Key* keysIn = keys.data();
    std::uint32_t* orderOut = buffers.order.data();
    Key* keysOut = otherKeys.data();
    for (int p = 0; p < passes; ++p) {
        std::uint32_t* count = counts.data() + static_cast<std::size_t>(p) * buckets;
        // Every key lands in some bucket, so if the first key's bucket holds all n keys, every key
        // shares that digit.
        const Key firstDigit = (keysIn[0] >> (p * digitBits)) & (buckets - 1);
        if (count[firstDigit] == n)
            continue; // every key has this digit: the pass would change nothing
        // Counts become each bucket's first output slot: counts 3, 0, 2 become 0, 3, 3.
        std::uint32_t sum = 0;
        for (std::size_t b = 0; b < buckets; ++b) {
            const std::uint32_t c = count[b];
            count[b] = sum;
            sum += c;
        }
        // Keys are read in their current order and each bucket fills upward, so keys with equal
        // digits keep their order, which makes the sort stable.
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t to = count[(keysIn[i] >> (p * digitBits)) & (buckets - 1)]++;
            orderOut[to] = orderIn[i];
            keysOut[to] = keysIn[i];
        }
        std::swap(orderIn, orderOut);
        std::swap(keysIn, keysOut);
    }
    // After an odd number of passes actually run, the result sits in the work buffers and has to
    // be copied back to the caller's vectors.
    if (orderIn != order.data()) {
        std::copy(orderIn, orderIn + n, order.data());
        std::copy(keysIn, keysIn + n, keys.data());
    }
}

} // namespace

void radixSortByKey(std::vector<std::uint32_t>& order, std::vector<std::uint64_t>& keys,
                    RadixSortBuffers& buffers)
{
    sortByKey(order, keys, buffers);
}

void radixSortByKey(std::vector<std::uint32_t>& order, std::vector<std::uint32_t>& keys,
                    RadixSortBuffers& buffers)
{
    sortByKey(order, keys, buffers);
}

void radixSortByKey(std::vector<std::uint32_t>& order, std::vector<std::uint64_t>& keys)
{
    RadixSortBuffers buffers;
    sortByKey(order, keys, buffers);
}

void radixSortByKey(std::vector<std::uint32_t>& order, std::vector<std::uint32_t>& keys)
{
    RadixSortBuffers buffers;
    sortByKey(order, keys, buffers);
}

} // namespace grid
