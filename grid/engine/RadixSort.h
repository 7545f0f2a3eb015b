#pragma once

#include <cstdint>
#include <vector>

namespace grid {

// The sort's work space: a second pair of row and key buffers and the digit histograms. A grid
// keeps one from sort to sort, since fresh buffers of a million rows are mapped anew each time
// and every page of them faulted in, which costs several times what the passes take (a grid
// sorts again at every grouping, ungrouping and header click). They grow to the largest sort so
// far and go with their owner.
struct RadixSortBuffers {
    std::vector<std::uint32_t> counts;
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> narrowKeys;
    std::vector<std::uint64_t> wideKeys;
};

// Stable LSD radix sort of an index vector by unsigned keys (keys[i] belongs to order[i]),
// 16 bits per pass, skipping the passes where every key has the same digit. Stability is what
// lets several sort keys be applied one after the other, least significant first.
void radixSortByKey(std::vector<std::uint32_t>& order, std::vector<std::uint64_t>& keys,
                    RadixSortBuffers& buffers);
void radixSortByKey(std::vector<std::uint32_t>& order, std::vector<std::uint32_t>& keys,
                    RadixSortBuffers& buffers);

// A one-off sort, with buffers of its own.
void radixSortByKey(std::vector<std::uint32_t>& order, std::vector<std::uint64_t>& keys);
void radixSortByKey(std::vector<std::uint32_t>& order, std::vector<std::uint32_t>& keys);

} // namespace grid
