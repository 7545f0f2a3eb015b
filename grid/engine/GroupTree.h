#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace grid {

// The records of a grid (the table rows that pass the filter, in display order), their groups
// when the grid is grouped, and the display rows that show them: a group row for each group
// whose outer groups are all expanded, and beneath an expanded innermost group its records.
// Without groups the display rows are the records themselves.
//
// Groups are numbered in preorder (a group, then its subgroups), so that a group's subtree is a
// run of numbers and the groups holding a record come outermost first. Each group covers a run
// of consecutive records. Work is done over index vectors: building the groups or the display
// allocates a few vectors whatever the row count, never per row.
class GroupTree {
public:
    struct Group {
        int level = 0;           // 0 for the outermost grouping
        int parent = -1;         // the enclosing group, -1 at level 0
        std::uint32_t begin = 0; // its records are [begin, end) of records()
        std::uint32_t end = 0;
        std::uint32_t subtreeEnd = 0; // its subgroups are the groups after it up to here

        int recordCount() const { return static_cast<int>(end - begin); }
    };

    // Drops the groups and hands back the records emptied (their memory kept, as a filter
    // keystroke refills them), to be filled again in display order.
    std::vector<std::uint32_t>& refillRecords();
    const std::vector<std::uint32_t>& records() const { return m_records; }
    std::span<const std::uint32_t> recordsOf(int group) const;

    // Splits the records into groups at levels 0 .. levels-1: at each level, runs of records
    // with equal keyOf(level, tableRow) within the enclosing group. Records of one group must
    // come together (sorted by the group levels first). The display shows nothing until
    // layOut().
    template <class KeyOf> void group(int levels, const KeyOf& keyOf);
    // Drops the groups: the display rows become the records.
    void ungroup();
    bool isGrouped() const { return m_levels > 0; }
    int levelCount() const { return m_levels; }
    int groupCount() const { return static_cast<int>(m_groups.size()); }
    const Group& groupInfo(int group) const { return m_groups[static_cast<std::size_t>(group)]; }

    // Lays out the display rows again, asking isExpanded(group) of each group it reaches (a
    // group inside a collapsed one is not asked: a million groups cost nothing while folded).
    template <class IsExpanded> void layOut(const IsExpanded& isExpanded);
    // Whether the group showed expanded at the last layOut() (false inside a collapsed one).
    bool isExpanded(int group) const { return m_expanded[static_cast<std::size_t>(group)] != 0; }

    // --- Display rows -------------------------------------------------------------------------

    int rowCount() const;
    bool isGroupRow(int row) const { return groupAt(row) >= 0; }
    // The group shown at a display row, or -1 (a data row or no row).
    int groupAt(int row) const;
    // The table row shown at a display row, or -1 (a group row or no row).
    int tableRow(int row) const;
    // The 1-based position among the records of a display row's record (a group row stands for
    // its first record); 0 for no row.
    int recordNumber(int row) const;

    // Goes through the display rows top to bottom: onGroup(group number) for a group row,
    // onRow(table row) for a data row.
    template <class OnGroup, class OnRow>
    void walk(const OnGroup& onGroup, const OnRow& onRow) const;
    // The same as if every group were expanded (what an export writes).
    template <class OnGroup, class OnRow>
    void walkExpanded(const OnGroup& onGroup, const OnRow& onRow) const;
    // The number of rows walkExpanded() goes through.
    std::int64_t expandedRowCount() const;

private:
    // A display row: >= 0 a table row, < 0 group -(entry + 1). Kept only while grouped.
    using Entry = std::int32_t;
    static Entry groupEntry(std::size_t group) { return -static_cast<Entry>(group) - 1; }
    static int groupOfEntry(Entry entry) { return -entry - 1; }

    template <class KeyOf>
    void split(int level, int parent, std::uint32_t begin, std::uint32_t end, int levels,
               const KeyOf& keyOf);
    // Goes through the groups in preorder, entering those expanded(group) allows.
    template <class Enter, class OnGroup, class OnRow>
    void visit(const Enter& expanded, const OnGroup& onGroup, const OnRow& onRow) const;

    std::vector<std::uint32_t> m_records;
    std::vector<Group> m_groups;          // preorder
    std::vector<std::uint8_t> m_expanded; // per group, as laid out
    std::vector<Entry> m_display;
    int m_levels = 0;
};

template <class KeyOf> void GroupTree::group(int levels, const KeyOf& keyOf)
{
    m_groups.clear();
    m_expanded.clear();
    m_display.clear();
    m_levels = levels;
    if (levels > 0)
        split(0, -1, 0, static_cast<std::uint32_t>(m_records.size()), levels, keyOf);
}

template <class KeyOf>
void GroupTree::split(int level, int parent, std::uint32_t begin, std::uint32_t end, int levels,
                      const KeyOf& keyOf)
{
    std::uint32_t runBegin = begin;
    while (runBegin < end) {
        const auto key = keyOf(level, m_records[runBegin]);
        std::uint32_t runEnd = runBegin + 1;
        while (runEnd < end && keyOf(level, m_records[runEnd]) == key)
            ++runEnd;
        const std::size_t index = m_groups.size();
        m_groups.push_back({level, parent, runBegin, runEnd, 0});
        if (level + 1 < levels)
            split(level + 1, static_cast<int>(index), runBegin, runEnd, levels, keyOf);
        m_groups[index].subtreeEnd = static_cast<std::uint32_t>(m_groups.size());
        runBegin = runEnd;
    }
}

template <class Enter, class OnGroup, class OnRow>
void GroupTree::visit(const Enter& expanded, const OnGroup& onGroup, const OnRow& onRow) const
{
    const int leafLevel = m_levels - 1;
    std::size_t g = 0;
    while (g < m_groups.size()) {
        const Group& group = m_groups[g];
        onGroup(static_cast<int>(g));
        if (!expanded(static_cast<int>(g))) {
            g = group.subtreeEnd;
            continue;
        }
        if (group.level == leafLevel)
            for (std::uint32_t i = group.begin; i < group.end; ++i)
                onRow(m_records[i]);
        ++g;
    }
}

template <class IsExpanded> void GroupTree::layOut(const IsExpanded& isExpanded)
{
    m_display.clear();
    m_expanded.assign(m_groups.size(), 0);
    if (!isGrouped())
        return;
    visit(
        [&](int g) {
            const bool expanded = isExpanded(g);
            m_expanded[static_cast<std::size_t>(g)] = expanded ? 1 : 0;
            return expanded;
        },
        [&](int g) { m_display.push_back(groupEntry(static_cast<std::size_t>(g))); },
        [&](std::uint32_t row) { m_display.push_back(static_cast<Entry>(row)); });
}

template <class OnGroup, class OnRow>
void GroupTree::walk(const OnGroup& onGroup, const OnRow& onRow) const
{
    if (!isGrouped()) {
        for (const std::uint32_t row : m_records)
            onRow(row);
        return;
    }
    for (const Entry entry : m_display) {
        if (entry < 0)
            onGroup(groupOfEntry(entry));
        else
            onRow(static_cast<std::uint32_t>(entry));
    }
}

template <class OnGroup, class OnRow>
void GroupTree::walkExpanded(const OnGroup& onGroup, const OnRow& onRow) const
{
    if (!isGrouped()) {
        for (const std::uint32_t row : m_records)
            onRow(row);
        return;
    }
    visit([](int) { return true; }, onGroup, onRow);
}

} // namespace grid
