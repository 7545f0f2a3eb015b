/*
 * Answers display-row questions for the grouped or flat records: ungrouped, a display row is a
 * record's position; grouped, it reads the laid-out entries, where negative ones name groups. Call
 * refillRecords() before refilling and regrouping, since it clears groups and display too.
 */
#include "grid/engine/GroupTree.h"

namespace grid {

std::vector<std::uint32_t>& GroupTree::refillRecords()
{
    // Dropping the groups first keeps their record ranges from outliving the cleared records.
    ungroup();
    m_records.clear();
    return m_records;
}

std::span<const std::uint32_t> GroupTree::recordsOf(int group) const
{
    const Group& g = groupInfo(group);
    return std::span<const std::uint32_t>(m_records).subspan(g.begin, g.end - g.begin);
}

void GroupTree::ungroup()
{
    m_groups.clear();
    m_expanded.clear();
    m_display.clear();
    m_levels = 0;
}

int GroupTree::rowCount() const
{
    return static_cast<int>(isGrouped() ? m_display.size() : m_records.size());
}

int GroupTree::groupAt(int row) const
{
    if (!isGrouped() || row < 0 || row >= rowCount())
        return -1;
    const Entry entry = m_display[static_cast<std::size_t>(row)];
    return entry < 0 ? groupOfEntry(entry) : -1;
}

int GroupTree::tableRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    if (!isGrouped())
        return static_cast<int>(m_records[static_cast<std::size_t>(row)]);
    const Entry entry = m_display[static_cast<std::size_t>(row)];
    return entry < 0 ? -1 : entry;
}

int GroupTree::recordNumber(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    if (!isGrouped())
        return row + 1;
    // Groups hold contiguous runs of the records, and an expanded innermost group shows its
    // records right after its own row: a data row counts from its group's first record.
    int back = 0;
    // Data rows only follow their leaf group's row, so this stops there. Example: group begins at
    // record 4; its row gives 4+0+1=5, the data row two below gives 4+2=6.
    while (m_display[static_cast<std::size_t>(row - back)] >= 0)
        ++back;
    const int group = groupOfEntry(m_display[static_cast<std::size_t>(row - back)]);
    return static_cast<int>(groupInfo(group).begin) + back + (back == 0 ? 1 : 0);
}

std::int64_t GroupTree::expandedRowCount() const
{
    // Each group adds its own row: 10 records in 3 groups make 13.
    return static_cast<std::int64_t>(m_records.size())
           + (isGrouped() ? static_cast<std::int64_t>(m_groups.size()) : 0);
}

} // namespace grid
