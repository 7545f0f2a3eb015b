/*
 * Collects, in display order, the records behind a range of display rows after clamping the range
 * to the tree's rows; an empty or inverted range adds nothing.
 */
#include "grid/engine/RecordsShown.h"

#include <algorithm>

namespace grid {

void appendRecordsShown(const GroupTree& tree, int first, int last,
                        std::vector<std::uint32_t>& records)
{
    first = std::max(first, 0);
    last = std::min(last, tree.rowCount() - 1);
    // Ungrouped, display row i is records()[i], so the whole range is copied in one insert.
    if (!tree.isGrouped()) {
        if (first <= last)
            records.insert(records.end(), tree.records().begin() + first,
                           tree.records().begin() + last + 1);
        return;
    }
    for (int row = first; row <= last; ++row) {
        const int group = tree.groupAt(row);
        if (group < 0) {
            records.push_back(static_cast<std::uint32_t>(tree.tableRow(row)));
        } else if (!tree.isExpanded(group)) {
            const auto folded = tree.recordsOf(group);
            records.insert(records.end(), folded.begin(), folded.end());
        }
    }
}

} // namespace grid
