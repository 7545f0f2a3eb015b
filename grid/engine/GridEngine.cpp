/*
 * Keeps one table and the columns derived from it, and turns the user's column layout, filters,
 * sort keys, grouping, expansion and footer summaries into the list of rows a view shows. All
 * mutable state except the table, locale and sort keys lives in State behind m_state. A change
 * reruns update() from the first stage it affects: masks per filtered field and per filter group,
 * then a radix sort of row numbers, then the kept records in sort order, then the group tree, its
 * layout by expansion, and the footer sums. Column data comes from prepareColumns() with the needs
 * that columnNeeds() gathers; swapTable() installs it and hands back the old table and columns.
 */
#include "grid/engine/GridEngine.h"

#include "grid/engine/CellFormat.h"
#include "grid/engine/ColumnData.h"
#include "grid/engine/FilterGroup.h"
#include "grid/engine/FilterScan.h"
#include "grid/engine/FilterText.h"
#include "grid/engine/RadixSort.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <bit>

namespace grid {

namespace {

// What a column header needs of a field: kind and longest length. A field never seen reads as
// LongText with length 0, which gives the 10-character default width.
struct FieldInfo {
    table::ValueKind kind = table::ValueKind::LongText;
    int maxLength = 0;
};

} // namespace

struct GridEngine::State {
    CellFormat format;

    // Columns: every field in its place (grouped ones keep theirs while hidden).
    QStringList order;
    // Set by setColumns(); from then on swapTable() no longer makes the order follow the table's
    // fields.
    bool explicitColumns = false;
    // Widths the user set, in pixels; a field absent here makes columnWidth() return -1.
    QHash<QString, int> widths;
    // Outlives a table: swapTable() overwrites the entries of the new table's fields but removes
    // none, so a field dropped by a reload keeps its last kind.
    QHash<QString, FieldInfo> fieldInfo;
    QSet<QString> hidden; // by the column chooser
    // The fields shown, in order: s.order without grouped or hidden fields. Rebuilt by
    // rebuildVisible() after each change to any of those.
    QStringList visible;
    // Parallel to visible: each field's column index in the table, or -1 for a field the table
    // lacks.
    std::vector<int> visibleTableIndex;

    // Per table column: what filtering and sorting need.
    QHash<QString, int> tableIndex;
    // One entry per table column in the table's own order, reached by field through tableIndex.
    std::vector<std::unique_ptr<ColumnData>> data;

    // Filter: one filter and one row mask per field.
    QStringList filterOrder;
    QHash<QString, ColumnFilter> filters;
    // Holds a mask only for a field with a non-empty filter while a table is loaded, so an
    // unfiltered field costs refilter() nothing.
    QHash<QString, RowBits> masks;
    // Groups across fields from the builder, ANDed with the fields' filters; one mask each.
    std::vector<FilterGroup> filterGroups;
    // Parallel to filterGroups, one mask each, in the same order.
    std::vector<RowBits> groupMasks;

    // Grouping.
    QStringList groups;
    QHash<QString, Qt::SortOrder> groupOrders;
    bool expandedByDefault = false;
    // Whether a group is expanded is expandedByDefault flipped when its path is in this set, so
    // expandAll() and collapseAll() reset every group by clearing it.
    QSet<QString> toggledGroups; // paths whose state differs from the default

    // Results.
    std::vector<std::uint32_t> sorted; // every row in sort order; empty = load order
    // Kept from sort to sort, and freed with the grid (see RadixSort.h).
    std::vector<std::uint32_t> narrowSortKeys;
    // Which vector a pass fills depends on whether the key column has wide keys; both are reused
    // across sorts.
    std::vector<std::uint64_t> wideSortKeys;
    RadixSortBuffers sortBuffers;
    GroupTree tree;                    // filtered rows in display order, their groups

    Summaries summaries;

    // Null for a field the table has no column for; callers treat that as a column of nulls or
    // skip the field.
    const ColumnData* dataOf(const QString& field) const
    {
        const auto it = tableIndex.constFind(field);
        return it == tableIndex.cend() ? nullptr : data[static_cast<std::size_t>(*it)].get();
    }
};

// State is made with a default CellFormat, so the format is rebuilt in the body from the locale
// just stored.
GridEngine::GridEngine() : m_state(std::make_unique<State>()), m_locale(QLocale::system())
{
    m_state->format = CellFormat(m_locale);
}

GridEngine::~GridEngine() = default;

// --- Pipeline ---------------------------------------------------------------------------------
// Each state change reruns the stages from the first one it affects: masks -> sort -> rows ->
// groups -> display list -> footer sums.

namespace {

// A missing table counts as zero rows, so every stage runs, and yields nothing, before any table
// is set.
std::size_t rowsOf(const table::TablePtr& table)
{
    return table ? table->rowCount() : 0;
}

} // namespace

// Walks the full order so that visible keeps the user's order with grouped and hidden fields left
// out; visibleTableIndex is rebuilt alongside to stay parallel.
void GridEngine::rebuildVisible()
{
    State& s = *m_state;
    s.visible.clear();
    s.visibleTableIndex.clear();
    for (const QString& field : s.order) {
        if (s.groups.contains(field) || s.hidden.contains(field))
            continue;
        s.visible.append(field);
        s.visibleTableIndex.push_back(s.tableIndex.value(field, -1));
    }
}

// Filters are read by value, so an absent field yields an empty filter and its mask is dropped;
// refilter() then treats the field as unfiltered.
void GridEngine::rebuildMask(const QString& field)
{
    State& s = *m_state;
    const ColumnFilter filter = s.filters.value(field);
    if (filter.isEmpty() || !m_table) {
        s.masks.remove(field);
        return;
    }
    const ColumnData* data = s.dataOf(field);
    // A filtered field the table lacks is still scanned, as a column with no data over the table's
    // row count.
    s.masks.insert(field, data ? scanColumnFilter(filter, *data, s.format)
                               : scanMissingColumn(filter, m_table->rowCount()));
}

// Rescans every group, keeping groupMasks parallel to filterGroups; with no table the list stays
// empty.
void GridEngine::rebuildGroupMasks()
{
    State& s = *m_state;
    s.groupMasks.clear();
    if (!m_table)
        return;
    const ColumnLookup dataOf = [&s](const QString& field) { return s.dataOf(field); };
    for (const FilterGroup& group : s.filterGroups)
        s.groupMasks.push_back(scanFilterGroup(group, m_table->rowCount(), dataOf, s.format));
}

// Builds one permutation of all row numbers. Example: groups [Region], sort keys [Name desc,
// Region asc] give keys Region (its group order) then Name desc, Region's sort key being dropped
// as grouped. Passes run Name first and Region last; each pass is stable, so rows tied on Region
// stay in Name order.
void GridEngine::resort()
{
    State& s = *m_state;
    s.sorted.clear();
    const std::size_t rows = rowsOf(m_table);
    // Group levels first, then the sort keys; applied least significant first, each pass stable.
    QList<SortKey> keys;
    for (const QString& field : s.groups)
        keys.append({field, s.groupOrders.value(field, Qt::AscendingOrder)});
    for (const SortKey& key : m_sortKeys)
        if (!s.groups.contains(key.field))
            keys.append(key);
    // Keys on fields the table lacks cannot be sorted by and are dropped.
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [&](const SortKey& k) { return !s.dataOf(k.field); }),
               keys.end());
    // An empty sorted list tells refilter() and the tree to use load order.
    if (keys.isEmpty() || rows == 0)
        return;
    // The first pass starts from the identity order 0, 1, 2, ...
    s.sorted.resize(rows);
    for (std::size_t i = 0; i < rows; ++i)
        s.sorted[i] = static_cast<std::uint32_t>(i);
    for (auto key = keys.crbegin(); key != keys.crend(); ++key) {
        const ColumnData& data = *s.dataOf(key->field);
        const bool descending = key->order == Qt::DescendingOrder;
        // The key width is the column's choice; both branches reorder sorted in place through the
        // shared buffers.
        if (data.hasWideKeys()) {
            data.fillKeys(s.sorted, descending, m_locale, s.wideSortKeys);
            radixSortByKey(s.sorted, s.wideSortKeys, s.sortBuffers);
        } else {
            data.fillKeys(s.sorted, descending, m_locale, s.narrowSortKeys);
            radixSortByKey(s.sorted, s.narrowSortKeys, s.sortBuffers);
        }
    }
}

// Fills the tree's record list with the rows that pass every mask, in sort order when there is
// one.
void GridEngine::refilter()
{
    State& s = *m_state;
    const std::size_t rows = rowsOf(m_table);
    std::vector<std::uint32_t>& records = s.tree.refillRecords();
    // With no filter at all every row is kept, so the sort order is copied, or the identity order
    // used, without building a bit set.
    if (s.masks.isEmpty() && s.groupMasks.empty()) {
        if (!s.sorted.empty()) {
            records = s.sorted;
        } else {
            records.resize(rows);
            for (std::size_t i = 0; i < rows; ++i)
                records[i] = static_cast<std::uint32_t>(i);
        }
        return;
    }
    // Starts from all rows and ANDs each field mask and group mask in; a row is kept only when
    // every mask has its bit set.
    RowBits keep = allRows(rows);
    for (const RowBits& mask : std::as_const(s.masks))
        andInto(keep, mask);
    for (const RowBits& mask : s.groupMasks)
        andInto(keep, mask);
    // Counting the set bits first lets the record list grow once.
    std::size_t count = 0;
    for (std::uint64_t w : keep)
        count += static_cast<std::size_t>(std::popcount(w));
    records.reserve(count);
    if (s.sorted.empty()) {
        // Walks the set bits word by word, clearing the lowest each turn. Example: word 1 holding
        // 0b101 gives rows 64 and then 66.
        for (std::size_t w = 0; w < keep.size(); ++w)
            for (std::uint64_t bits = keep[w]; bits != 0; bits &= bits - 1)
                records.push_back(static_cast<std::uint32_t>(
                    w * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
    } else {
        // With a sort, each sorted row's bit is tested instead, so kept rows stay in sort order.
        for (std::uint32_t row : s.sorted)
            if ((keep[row >> 6] >> (row & 63)) & 1u)
                records.push_back(row);
    }
}

// Groups the current records by each grouping field in turn; with no grouping the tree drops its
// groups.
void GridEngine::regroup()
{
    State& s = *m_state;
    if (s.groups.isEmpty()) {
        s.tree.ungroup();
        return;
    }
    std::vector<const ColumnData*> levels;
    for (const QString& field : s.groups)
        levels.push_back(s.dataOf(field));
    // The tree asks for a row's key at each level; a grouping field the table lacks gives key 0
    // for every row, so all rows fall into one group there.
    s.tree.group(static_cast<int>(levels.size()), [&](int level, std::uint32_t row) {
        const ColumnData* data = levels[static_cast<std::size_t>(level)];
        return data ? data->key(row, m_locale) : std::uint64_t{0}; // a missing column: all nulls
    });
}

// Walks from the group up through its parents, prepending each level's value text and a 0x1f
// separator, so the path reads outermost first. Example: Region "North" holding City "Oslo" gives
// "North", 0x1f, "Oslo", 0x1f. The path keys toggledGroups, so it depends on the current format
// and locale.
QString GridEngine::groupPath(int group) const
{
    const State& s = *m_state;
    QString path;
    for (int g = group; g >= 0; g = s.tree.groupInfo(g).parent)
        path.prepend(groupValueText(g) + QChar(0x1f));
    return path;
}

// Shows the text of the group's first record in that level's column; empty when the table lacks
// the column.
QString GridEngine::groupValueText(int group) const
{
    const State& s = *m_state;
    const GroupTree::Group& g = s.tree.groupInfo(group);
    const ColumnData* data = s.dataOf(s.groups.value(g.level));
    return data ? s.format.text(data->column(), s.tree.records()[g.begin]) : QString();
}

// Skips building the path when nothing is toggled, the common case on every layout.
bool GridEngine::groupExpanded(int group) const
{
    const State& s = *m_state;
    if (s.toggledGroups.isEmpty())
        return s.expandedByDefault;
    return s.expandedByDefault != s.toggledGroups.contains(groupPath(group));
}

// The layout asks groupExpanded() for each group it reaches.
void GridEngine::rebuildDisplay()
{
    m_state->tree.layOut([this](int group) { return groupExpanded(group); });
}

// Summaries see table columns, not ColumnData; a field the table lacks reaches them as null.
void GridEngine::recomputeSummaries()
{
    const State& s = *m_state;
    m_state->summaries.recompute(s.tree, [&s](const QString& field) -> const table::Column* {
        const ColumnData* data = s.dataOf(field);
        return data ? &data->column() : nullptr;
    });
}

// Each case falls through to every later stage, so the order masks, sort, rows, groups, display is
// kept. Only a Display-only update skips the sums, since expanding or collapsing changes neither
// records nor groups.
void GridEngine::update(Stage from)
{
    switch (from) {
    case Stage::Masks:
        for (const QString& field : m_state->filterOrder)
            rebuildMask(field);
        rebuildGroupMasks();
        [[fallthrough]];
    case Stage::Sort:
        resort();
        [[fallthrough]];
    case Stage::Rows:
        refilter();
        [[fallthrough]];
    case Stage::Groups:
        regroup();
        [[fallthrough]];
    case Stage::Display:
        rebuildDisplay();
        if (from != Stage::Display)
            recomputeSummaries();
    }
}

// --- Data and columns -------------------------------------------------------------------------

void GridEngine::setColumns(const QStringList& fields)
{
    // Duplicate fields are dropped, keeping the first place each one has.
    State& s = *m_state;
    s.order.clear();
    for (const QString& field : fields)
        if (!s.order.contains(field))
            s.order.append(field);
    s.explicitColumns = true;
    rebuildVisible();
}

// Prepares columns for the needs of the current filters, groups and sort keys, then installs them
// at once.
void GridEngine::setTable(table::TablePtr table)
{
    swapTable(prepareColumns(std::move(table), columnNeeds()));
}

// Everything derived from the old rows is moved out or cleared before the new table comes in; the
// previous table and columns go back to the caller in the returned set.
ColumnSet GridEngine::swapTable(ColumnSet next)
{
    State& s = *m_state;
    // Everything derived from the old rows goes with them.
    ColumnSet previous;
    previous.m_table = std::move(m_table);
    previous.m_columns = std::move(s.data);
    previous.m_locale = m_locale;
    s.data.clear();
    s.tableIndex.clear();
    s.masks.clear();
    s.groupMasks.clear();
    m_table = std::move(next.m_table);
    // The sort's buffers fit the old rows; a reload of the same size keeps them.
    if (rowsOf(m_table) != rowsOf(previous.m_table)) {
        s.narrowSortKeys = {};
        s.wideSortKeys = {};
        s.sortBuffers = {};
    }
    // Columns prepared for another table shape are made again here.
    if (m_table && next.m_columns.size() != m_table->columnCount())
        next = prepareColumns(m_table, columnNeeds());
    s.data = std::move(next.m_columns);
    // Ranks and display texts made in another locale than the grid's are made again on use.
    if (next.m_locale != m_locale)
        for (auto& data : s.data)
            data->resetLocaleCaches();
    if (m_table) {
        QStringList tableFields;
        for (std::size_t i = 0; i < m_table->columnCount(); ++i) {
            const table::Column& column = m_table->column(i);
            const QString field = column.qName();
            tableFields.append(field);
            // A repeated column name maps to its first column only.
            if (!s.tableIndex.contains(field)) // a repeated name shows its first column
                s.tableIndex.insert(field, static_cast<int>(i));
            s.fieldInfo.insert(field, {column.kind(), column.maxLength()});
        }
        // Without an explicit column list, fields gone from the table leave the order, known
        // fields keep their places and new fields are appended.
        if (!s.explicitColumns) {
            // Shown fields follow the table; known ones keep the user's order.
            s.order.erase(
                std::remove_if(s.order.begin(), s.order.end(),
                               [&](const QString& f) { return !tableFields.contains(f); }),
                s.order.end());
            for (const QString& field : tableFields)
                if (!s.order.contains(field))
                    s.order.append(field);
        }
    }
    rebuildVisible();
    // Every stage reruns, since masks and sorts belong to the old rows.
    update(Stage::Masks);
    return previous;
}

// Gathers the fields whose ranks or display texts the stages will use: grouping, filtered and
// sorted fields are ranked, filtered fields are displayed, and fields a filter group uses are
// both. A field may appear more than once.
ColumnNeeds GridEngine::columnNeeds() const
{
    const State& s = *m_state;
    ColumnNeeds needs;
    needs.locale = m_locale;
    needs.ranked = s.groups + s.filterOrder;
    for (const SortKey& key : m_sortKeys)
        needs.ranked.append(key.field);
    needs.displayed = s.filterOrder;
    for (const FilterGroup& group : s.filterGroups) {
        const QStringList fields = fieldsOf(group);
        needs.ranked += fields;
        needs.displayed += fields;
    }
    return needs;
}

// Locale-made caches and texts change, so everything is redone from the masks, since filters may
// compare shown text.
void GridEngine::setLocale(const QLocale& locale)
{
    m_locale = locale;
    m_state->format = CellFormat(locale);
    for (auto& data : m_state->data)
        data->resetLocaleCaches();
    update(Stage::Masks);
}

int GridEngine::columnCount() const
{
    return static_cast<int>(m_state->visible.size());
}

QString GridEngine::fieldName(int column) const
{
    return m_state->visible.value(column);
}

int GridEngine::columnOf(const QString& field) const
{
    return static_cast<int>(m_state->visible.indexOf(field));
}

// Null for a column out of range, for a missing table, and for a visible field the table lacks.
const table::Column* GridEngine::tableColumn(int column) const
{
    if (!m_table || column < 0 || column >= columnCount())
        return nullptr;
    const int index = m_state->visibleTableIndex[static_cast<std::size_t>(column)];
    return index < 0 ? nullptr : &m_table->column(static_cast<std::size_t>(index));
}

// Only fields the current table lacks take a kind from here; the table's own kind and length win.
void GridEngine::setColumnType(const QString& field, table::ValueKind kind, int maxLength)
{
    State& s = *m_state;
    if (!s.tableIndex.contains(field))
        s.fieldInfo.insert(field, {kind, maxLength});
}

table::ValueKind GridEngine::columnKind(int column) const
{
    return m_state->fieldInfo.value(fieldName(column)).kind;
}

int GridEngine::columnMaxLength(int column) const
{
    return m_state->fieldInfo.value(fieldName(column)).maxLength;
}

bool GridEngine::isRightAligned(int column) const
{
    const table::ValueKind kind = columnKind(column);
    return kind == table::ValueKind::Integer || kind == table::ValueKind::Float;
}

// Visible fields take the slots visible fields had; grouped and hidden fields keep theirs.
// Example: order [A, G, B, C] with G grouped shows [A, B, C]; moving 0 to 2 gives [B, C, A], and
// the order becomes [B, G, C, A].
void GridEngine::moveColumn(int from, int to)
{
    State& s = *m_state;
    if (from < 0 || to < 0 || from >= columnCount() || to >= columnCount() || from == to)
        return;
    QStringList moved = s.visible;
    moved.move(from, to);
    // Visible fields take the slots visible fields had; grouped and hidden fields keep theirs.
    qsizetype next = 0;
    for (QString& field : s.order)
        if (!s.groups.contains(field) && !s.hidden.contains(field))
            field = moved[next++];
    rebuildVisible();
}

void GridEngine::setColumnHidden(const QString& field, bool hidden)
{
    State& s = *m_state;
    if (hidden == s.hidden.contains(field))
        return;
    if (hidden)
        s.hidden.insert(field);
    else
        s.hidden.remove(field);
    rebuildVisible();
}

bool GridEngine::isColumnHidden(const QString& field) const
{
    return m_state->hidden.contains(field);
}

QStringList GridEngine::allFields() const
{
    return m_state->order;
}

void GridEngine::setColumnWidth(const QString& field, int pixels)
{
    if (pixels < 0)
        m_state->widths.remove(field);
    else
        m_state->widths.insert(field, pixels);
}

int GridEngine::columnWidth(const QString& field) const
{
    return m_state->widths.value(field, -1);
}

int GridEngine::defaultColumnWidth(int column, int zeroWidth) const
{
    return defaultColumnWidth(columnKind(column), columnMaxLength(column), zeroWidth);
}

// Text columns with a known length are sized by it, others by 10 characters, plus 4 pixels, at
// least 20. Example: Text of length 30 with a zero 7 pixels wide gives 214; a number column gives
// 74.
int GridEngine::defaultColumnWidth(table::ValueKind kind, int maxLength, int zeroWidth)
{
    const int chars = kind == table::ValueKind::Text && maxLength > 0 ? maxLength : 10;
    return std::max(20, chars * zeroWidth + 4);
}

// --- Display list -----------------------------------------------------------------------------

int GridEngine::rowCount() const
{
    return m_state->tree.rowCount();
}

int GridEngine::loadedRowCount() const
{
    return static_cast<int>(rowsOf(m_table));
}

int GridEngine::filteredRowCount() const
{
    return static_cast<int>(m_state->tree.records().size());
}

bool GridEngine::isGroupRow(int row) const
{
    return m_state->tree.isGroupRow(row);
}

int GridEngine::tableRow(int row) const
{
    return m_state->tree.tableRow(row);
}

// Tests the row's bit in every mask, as refilter() does, without touching the record list.
bool GridEngine::passesFilter(int tableRow) const
{
    if (tableRow < 0 || tableRow >= loadedRowCount())
        return false;
    const auto row = static_cast<std::size_t>(tableRow);
    for (const RowBits& mask : std::as_const(m_state->masks))
        if (!((mask[row >> 6] >> (row & 63)) & 1u))
            return false;
    for (const RowBits& mask : m_state->groupMasks)
        if (!((mask[row >> 6] >> (row & 63)) & 1u))
            return false;
    return true;
}

// Expands each collapsed group holding the record, so a row that passes the filter becomes shown;
// returns false only when the row is filtered out.
bool GridEngine::revealRecord(int tableRow)
{
    State& s = *m_state;
    if (!passesFilter(tableRow))
        return false;
    const std::vector<std::uint32_t>& records = s.tree.records();
    // The record list holds exactly the rows that pass, so a passing row is found here; the search
    // is linear in the filtered rows.
    const auto at = std::find(records.begin(), records.end(), static_cast<std::uint32_t>(tableRow));
    const auto position = static_cast<std::uint32_t>(at - records.begin());
    bool changed = false;
    // Groups are in preorder, so the ones holding the position come outermost first.
    for (int g = 0; g < s.tree.groupCount(); ++g) {
        const GroupTree::Group& group = s.tree.groupInfo(g);
        if (position < group.begin || position >= group.end || groupExpanded(g))
            continue;
        const QString path = groupPath(g);
        // Expanding means toggling relative to the default: removing the path when groups start
        // expanded, adding it when they start collapsed.
        if (s.expandedByDefault)
            s.toggledGroups.remove(path);
        else
            s.toggledGroups.insert(path);
        changed = true;
    }
    if (changed)
        update(Stage::Display);
    return true;
}

int GridEngine::recordNumber(int row) const
{
    return m_state->tree.recordNumber(row);
}

GridEngine::GroupId GridEngine::groupIdAt(int row) const
{
    return m_state->tree.groupAt(row);
}

GroupRowInfo GridEngine::groupRow(int row) const
{
    // A shown group was reached by the last layout, which kept whether it is expanded: asked on
    // every paint, this must not build the group's path again.
    const GroupId group = groupIdAt(row);
    return group < 0 ? GroupRowInfo{} : groupInfo(group, m_state->tree.isExpanded(group));
}

QString GridEngine::groupRowText(int row) const
{
    const GroupId group = groupIdAt(row);
    return group < 0 ? QString() : groupText(group, footerFields());
}

// Empty for a negative table row or a column with no table data.
QString GridEngine::displayText(int row, int column) const
{
    const int tr = tableRow(row);
    const table::Column* c = tableColumn(column);
    return tr < 0 || !c ? QString() : m_state->format.text(*c, static_cast<std::size_t>(tr));
}

QString GridEngine::cellText(const table::Column& column, std::size_t row) const
{
    return m_state->format.text(column, row);
}

// tableColumn() has already checked the column is in range and in the table, so its index is valid
// here.
const ColumnData* GridEngine::columnData(int column) const
{
    if (!tableColumn(column))
        return nullptr;
    const int index = m_state->visibleTableIndex[static_cast<std::size_t>(column)];
    return m_state->data[static_cast<std::size_t>(index)].get();
}

const CellFormat& GridEngine::cellFormat() const
{
    return m_state->format;
}

const GroupTree& GridEngine::groupTree() const
{
    return m_state->tree;
}

// Checks the group's range, then works out its expansion from its path.
GroupRowInfo GridEngine::groupInfo(GroupId group) const
{
    if (group < 0 || group >= m_state->tree.groupCount())
        return {};
    return groupInfo(group, groupExpanded(group));
}

GroupRowInfo GridEngine::groupInfo(GroupId group, bool expanded) const
{
    const State& s = *m_state;
    if (group < 0 || group >= s.tree.groupCount())
        return {};
    const GroupTree::Group& g = s.tree.groupInfo(group);
    return {g.level, s.groups.value(g.level), groupValueText(group), g.recordCount(), expanded};
}

// Builds the caption: field, value text, record count and each non-empty summary caption. Example:
// City "Oslo" with 12 records and a caption text T gives "City : Oslo (12; T)".
QString GridEngine::groupText(GroupId group, const QStringList& totalsOf) const
{
    const GroupRowInfo info = groupInfo(group, false); // the caption does not show it
    QString count = QString::number(info.rowCount);
    // The summaries go beside the count, as the footer shows them.
    for (const QString& field : totalsOf)
        if (const QString total = m_state->summaries.captionText(group, field, m_state->format);
            !total.isEmpty())
            count += QStringLiteral("; ") + total;
    return QStringLiteral("%1 : %2 (%3)").arg(info.field, info.valueText, count);
}

// --- Filter -----------------------------------------------------------------------------------

void GridEngine::setFilterRowText(const QString& field, const QString& text)
{
    setColumnFilter(field, ColumnFilter::fromRowText(text));
}

void GridEngine::setColumnFilter(const QString& field, const ColumnFilter& filter)
{
    State& s = *m_state;
    // Setting the same filter again costs nothing.
    if (s.filters.value(field) == filter)
        return;
    if (filter.isEmpty()) {
        s.filters.remove(field);
        s.filterOrder.removeAll(field);
    } else {
        s.filters.insert(field, filter);
        if (!s.filterOrder.contains(field))
            s.filterOrder.append(field);
    }
    // Only this field's mask is rescanned, so the update starts at Rows: the sort does not depend
    // on filters.
    rebuildMask(field);
    update(Stage::Rows);
}

ColumnFilter GridEngine::columnFilter(const QString& field) const
{
    return m_state->filters.value(field);
}

QStringList GridEngine::filteredFields() const
{
    return m_state->filterOrder;
}

bool GridEngine::hasFilter() const
{
    return !m_state->filters.isEmpty() || !m_state->filterGroups.empty();
}

void GridEngine::setFilterGroups(std::vector<FilterGroup> groups)
{
    State& s = *m_state;
    // Empty groups are dropped before the comparison, so adding only empty groups is no change.
    std::erase_if(groups, [](const FilterGroup& group) { return group.isEmpty(); });
    if (s.filterGroups == groups)
        return;
    s.filterGroups = std::move(groups);
    rebuildGroupMasks();
    update(Stage::Rows);
}

const std::vector<FilterGroup>& GridEngine::filterGroups() const
{
    return m_state->filterGroups;
}

// Clears filters and their masks directly; the rows stage then keeps every row.
void GridEngine::clearFilter()
{
    State& s = *m_state;
    if (s.filters.isEmpty() && s.filterGroups.empty())
        return;
    s.filters.clear();
    s.filterOrder.clear();
    s.masks.clear();
    s.filterGroups.clear();
    s.groupMasks.clear();
    update(Stage::Rows);
}

bool GridEngine::isNumberField(const QString& field) const
{
    const table::ValueKind kind = m_state->fieldInfo.value(field).kind;
    return kind == table::ValueKind::Integer || kind == table::ValueKind::Float;
}

// Field filters come first, in the order they were set, then the filter groups, all joined by
// wholeFilterText().
QString GridEngine::filterText() const
{
    const State& s = *m_state;
    QStringList texts;
    for (const QString& field : s.filterOrder)
        texts.append(
            columnFilterText(field, s.filters.value(field), isNumberField(field), s.format));
    const auto numberField = [this](const QString& field) { return isNumberField(field); };
    for (const FilterGroup& group : s.filterGroups)
        texts.append(filterGroupText(group, numberField, s.format));
    return wholeFilterText(texts);
}

QString GridEngine::filterRowText(const QString& field) const
{
    const State& s = *m_state;
    return grid::filterRowText(field, s.filters.value(field), isNumberField(field), s.format);
}

// The list sees this column's own mask, when it has one.
ValueList GridEngine::valueList(int column) const
{
    const State& s = *m_state;
    if (!tableColumn(column))
        return {};
    const ColumnData& data =
        *s.data[static_cast<std::size_t>(s.visibleTableIndex[static_cast<std::size_t>(column)])];
    const auto mask = s.masks.constFind(fieldName(column));
    return ValueList(data, s.format, mask == s.masks.cend() ? nullptr : &*mask);
}

// --- Sorting ----------------------------------------------------------------------------------

void GridEngine::toggleSort(const QString& field, bool addKey)
{
    State& s = *m_state;
    const auto flip = [](Qt::SortOrder o) {
        return o == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    };
    if (s.groups.contains(field)) {
        s.groupOrders.insert(field, flip(s.groupOrders.value(field, Qt::AscendingOrder)));
    } else {
        const auto present = std::find_if(m_sortKeys.begin(), m_sortKeys.end(),
                                          [&](const SortKey& k) { return k.field == field; });
        if (addKey) {
            if (present != m_sortKeys.end())
                present->order = flip(present->order);
            else
                m_sortKeys.append({field, Qt::AscendingOrder});
        } else {
            const Qt::SortOrder order =
                present != m_sortKeys.end() ? flip(present->order) : Qt::AscendingOrder;
            m_sortKeys = {{field, order}};
        }
    }
    update(Stage::Sort);
}

// A field listed twice keeps its first key only.
void GridEngine::setSortKeys(const QList<SortKey>& keys)
{
    m_sortKeys.clear();
    for (const SortKey& key : keys)
        if (std::none_of(m_sortKeys.begin(), m_sortKeys.end(),
                         [&](const SortKey& k) { return k.field == key.field; }))
            m_sortKeys.append(key);
    update(Stage::Sort);
}

std::optional<Qt::SortOrder> GridEngine::sortOrder(const QString& field) const
{
    if (m_state->groups.contains(field))
        return m_state->groupOrders.value(field, Qt::AscendingOrder);
    for (const SortKey& key : m_sortKeys)
        if (key.field == field)
            return key.order;
    return std::nullopt;
}

void GridEngine::clearSort()
{
    if (m_sortKeys.isEmpty())
        return;
    m_sortKeys.clear();
    update(Stage::Sort);
}

// --- Grouping ---------------------------------------------------------------------------------

void GridEngine::groupBy(const QString& field, int level)
{
    State& s = *m_state;
    if (!s.order.contains(field) && !s.tableIndex.contains(field))
        return; // not a column of this grid
    if (!s.groups.contains(field) && !s.groupOrders.contains(field)) {
        // A field grouped anew keeps the direction it was sorted in.
        const std::optional<Qt::SortOrder> order = sortOrder(field);
        s.groupOrders.insert(field, order.value_or(Qt::AscendingOrder));
    }
    s.groups.removeAll(field);
    if (level < 0 || level > s.groups.size())
        level = static_cast<int>(s.groups.size());
    s.groups.insert(level, field);
    // A field known only to the table joins the order so that ungrouping can show it again.
    if (!s.order.contains(field))
        s.order.append(field);
    rebuildVisible();
    update(Stage::Sort);
}

void GridEngine::ungroup(const QString& field)
{
    State& s = *m_state;
    // removeAll() returns how many were removed; zero means the field was not grouped.
    if (!s.groups.removeAll(field))
        return;
    s.groupOrders.remove(field);
    rebuildVisible();
    update(Stage::Sort);
}

void GridEngine::clearGrouping()
{
    State& s = *m_state;
    if (s.groups.isEmpty())
        return;
    s.groups.clear();
    s.groupOrders.clear();
    rebuildVisible();
    update(Stage::Sort);
}

QStringList GridEngine::groupFields() const
{
    return m_state->groups;
}

void GridEngine::setExpanded(int row, bool expanded)
{
    const GroupId group = groupIdAt(row);
    if (group < 0 || groupExpanded(group) == expanded)
        return;
    // The path is stored only when the wanted state differs from the default, keeping the set
    // small.
    const QString path = groupPath(group);
    if (expanded == m_state->expandedByDefault)
        m_state->toggledGroups.remove(path);
    else
        m_state->toggledGroups.insert(path);
    update(Stage::Display);
}

void GridEngine::toggleExpanded(int row)
{
    const GroupId group = groupIdAt(row);
    if (group >= 0)
        setExpanded(row, !groupExpanded(group));
}

// Expands the group at the row and every group below it; groups are numbered in preorder, so its
// subgroups are those numbered from it up to subtreeEnd.
void GridEngine::expandSubtree(int row)
{
    const GroupId group = groupIdAt(row);
    if (group < 0)
        return;
    State& s = *m_state;
    // A group's subgroups are the groups numbered after it up to its subtree's end.
    const int end = static_cast<int>(s.tree.groupInfo(group).subtreeEnd);
    for (int g = group; g < end; ++g) {
        if (s.expandedByDefault)
            s.toggledGroups.remove(groupPath(g));
        else
            s.toggledGroups.insert(groupPath(g));
    }
    update(Stage::Display);
}

// Clearing the toggles makes the new default hold for every group.
void GridEngine::expandAll()
{
    m_state->expandedByDefault = true;
    m_state->toggledGroups.clear();
    update(Stage::Display);
}

void GridEngine::collapseAll()
{
    m_state->expandedByDefault = false;
    m_state->toggledGroups.clear();
    update(Stage::Display);
}

// --- Footer summaries -------------------------------------------------------------------------

void GridEngine::setFooterSummary(const QString& field, const QString& pattern)
{
    // Only the sums are redone; records, groups and layout stay as they are.
    m_state->summaries.setSummary(field, pattern);
    recomputeSummaries();
}

void GridEngine::setSummaryKind(const QString& field, SummaryKind kind)
{
    m_state->summaries.setKind(field, kind);
    recomputeSummaries();
}

SummaryKind GridEngine::summaryKind(const QString& field) const
{
    return m_state->summaries.kind(field);
}

bool GridEngine::hasFooter() const
{
    return !m_state->summaries.isEmpty();
}

const Summaries& GridEngine::summaries() const
{
    return m_state->summaries;
}

std::optional<double> GridEngine::footerValue(int column) const
{
    return m_state->summaries.total(fieldName(column));
}

QString GridEngine::footerPattern(int column) const
{
    return m_state->summaries.pattern(fieldName(column));
}

QString GridEngine::footerText(int column) const
{
    return m_state->summaries.footerText(fieldName(column), m_state->format);
}

QString GridEngine::footerReadableText(int column) const
{
    return m_state->summaries.readableText(fieldName(column), m_state->format);
}

// Summarized fields are reported in the columns' order.
QStringList GridEngine::footerFields() const
{
    return m_state->summaries.fields(m_state->order);
}

std::optional<double> GridEngine::groupSummaryValue(GroupId group, const QString& field) const
{
    return m_state->summaries.groupTotal(group, field);
}

QString GridEngine::groupSummaryText(GroupId group, const QString& field) const
{
    return m_state->summaries.groupTotalText(group, field, m_state->format);
}

} // namespace grid
