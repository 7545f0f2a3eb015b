#pragma once

#include "grid/engine/GroupTree.h"

#include <cstdint>
#include <vector>

namespace grid {

// The records that display rows first..last stand for, top to bottom, appended to `records`:
// a data row's own record, and every record folded inside a collapsed group row. An expanded
// group row stands for none itself (its records are the rows shown below it). This is what a
// copy of selected rows holds: the rows as shown, group rows left out, and nothing the user
// selected lost to a closed group.
void appendRecordsShown(const GroupTree& tree, int first, int last,
                        std::vector<std::uint32_t>& records);

} // namespace grid
