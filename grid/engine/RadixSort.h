#pragma once

#include <cstdint>
#include <vector>

namespace grid {

// Stable LSD radix sort of an index vector by unsigned keys (keys[i] belongs to order[i]),
// 16 bits per pass, skipping the passes where every key has the same digit. Stability is what
// lets several sort keys be applied one after the other, least significant first.
void radixSortByKey(std::vector<std::uint32_t>& order, std::vector<std::uint64_t>& keys);
void radixSortByKey(std::vector<std::uint32_t>& order, std::vector<std::uint32_t>& keys);

} // namespace grid
