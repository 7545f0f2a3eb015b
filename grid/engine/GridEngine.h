#pragma once

#include "grid/engine/ColumnSet.h"
#include "grid/engine/Filter.h"
#include "grid/engine/FilterGroup.h"
#include "grid/engine/GroupTree.h"
#include "grid/engine/Summaries.h"
#include "grid/engine/ValueList.h"
#include "table/Table.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace grid {

class CellFormat;
class ColumnData;

// The data grid's model without widgets: GridEngine keeps the loaded rows with the user's view
// state (columns, filter, sorting, grouping) and works out the display list from them, with the
// small value types it hands out. The header drop-down's value lists (ValueList) and the footer
// and group summaries (Summaries) are classes of their own that the engine feeds.

// A sort key: a field and its direction. Ascending puts nulls first.
struct SortKey {
    QString field;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const SortKey&) const = default;
};

// What a group row shows: "field : value (count)", with the group's summaries beside the count
// where the grid has them.
struct GroupRowInfo {
    int level = 0;     // 0 for the outermost grouping
    QString field;     // the grouped field
    QString valueText; // the shared value as a cell shows it (empty for nulls)
    int rowCount = 0;  // data rows in the group (after the filter)
    bool expanded = false;
};

// The model behind a data grid, without widgets: a fully fetched table plus the user's view
// state (column order and widths, filter, sorting, grouping, expanded groups), and the display
// list that results from them.
//
// All user state is keyed by field name, so it survives setTable() with a reloaded result of
// the same statement. State-changing calls recompute the display list at once (synchronously);
// a view resets itself afterwards. Work is done on index vectors over the typed columns, never
// on per-cell Qt values, so a filter keystroke over a million rows takes tens of milliseconds.
//
// Columns ("column" arguments) are positions in the current visible order: the shown fields,
// left to right. A grouped field leaves the visible columns while it is grouped (the group rows
// show it) and comes back at its former place when ungrouped; a hidden field (the column
// chooser) likewise, until it is shown again.
//
// Display rows ("row" arguments) are positions in the display list: data rows and group rows,
// top to bottom; a row's alternation parity is its display position.
class GridEngine {
public:
    GridEngine();
    ~GridEngine();
    GridEngine(const GridEngine&) = delete;
    GridEngine& operator=(const GridEngine&) = delete;

    // --- Data and columns ---------------------------------------------------------------------

    // The fields to show, in order. Until this is called every column of the table is shown in
    // table order. A field the table lacks shows as an all-null column.
    void setColumns(const QStringList& fields);
    // Loads or reloads the rows (nullptr = no rows), keeping every piece of user state.
    void setTable(table::TablePtr table);
    // The same with the columns' derived data made ahead (prepareColumns(), with columnNeeds()
    // as they were); returns the rows replaced with their derived data, to be dropped wherever
    // giving their memory back suits best.
    ColumnSet swapTable(ColumnSet next);
    // What prepareColumns() should make for a table to be loaded now.
    ColumnNeeds columnNeeds() const;
    // Drops the rows but keeps headers and state (a closed query).
    void clearRows() { setTable(nullptr); }
    const table::TablePtr& table() const { return m_table; }
    // Number formats, short date format and text collation. Defaults to QLocale::system().
    void setLocale(const QLocale& locale);
    const QLocale& locale() const { return m_locale; }

    int columnCount() const;
    QString fieldName(int column) const;
    // Column position of a visible field, or -1 (not shown, or grouped).
    int columnOf(const QString& field) const;
    // The table column behind a visible column, or nullptr (no table, or the table lacks it).
    const table::Column* tableColumn(int column) const;
    // Kind and declared length of a field before any table has brought them (the declared
    // columns of a statement not yet run), so that default widths are right from the start and
    // stay as they are when the first rows arrive. A table's own columns take precedence.
    void setColumnType(const QString& field, table::ValueKind kind, int maxLength);
    // Kind and declared length of the field, from the current table or else the last one seen
    // or set (LongText while never known).
    table::ValueKind columnKind(int column) const;
    int columnMaxLength(int column) const;
    // Numbers are right-aligned, everything else left-aligned.
    bool isRightAligned(int column) const;
    // Moves a visible column to another visible position (header drag).
    void moveColumn(int from, int to);
    // The column chooser: a hidden field keeps its place, width and filter (which stays in
    // force), but is neither shown nor exported.
    void setColumnHidden(const QString& field, bool hidden);
    bool isColumnHidden(const QString& field) const;
    // Every field of the grid in column order, whether shown, hidden or grouped.
    QStringList allFields() const;
    // Width in pixels set by the user or the caller; -1 means "use the default width".
    void setColumnWidth(const QString& field, int pixels);
    int columnWidth(const QString& field) const;
    // The default width rule: characters x width of "0" + 4, at least 20 pixels; characters are
    // N for a text of at most N characters, 10 for numbers, dates and long texts.
    int defaultColumnWidth(int column, int zeroWidth) const;
    static int defaultColumnWidth(table::ValueKind kind, int maxLength, int zeroWidth);

    // --- Display list -------------------------------------------------------------------------

    int rowCount() const;         // display rows: data rows and group rows
    int loadedRowCount() const;   // rows of the table
    int filteredRowCount() const; // data rows passing the filter (shown or in collapsed groups)
    bool isGroupRow(int row) const;
    // The 1-based position of a display row's record among the filtered records, in display
    // order (a group row stands for its first record); 0 for no row.
    int recordNumber(int row) const;
    // The table row shown at a display row, or -1 for a group row.
    int tableRow(int row) const;
    // Whether a table row passes the filter (shown, or inside a collapsed group).
    bool passesFilter(int tableRow) const;
    // Expands every group that holds a table row, so that the row shows. False (and nothing
    // changed) when the filter hides the row.
    bool revealRecord(int tableRow);
    GroupRowInfo groupRow(int row) const;
    // "field : value (count)", or with summaries "field : value (count; ore: 1.234; Average of
    // salar: 2.000)" (a sum by the field's name alone, as the designed footer's total reads).
    QString groupRowText(int row) const;
    // A data cell as shown: texts as they are, numbers in general format (15 significant
    // digits, locale decimal separator, no grouping), dates in the locale's short format,
    // nulls empty. Empty for group rows.
    QString displayText(int row, int column) const;
    // The same for any table cell (row = table row), for painting and for the export.
    QString cellText(const table::Column& column, std::size_t tableRow) const;
    // What a scan of a visible column reads (nullptr: no table, or the table lacks the field),
    // and how cells show their values.
    const ColumnData* columnData(int column) const;
    const CellFormat& cellFormat() const;

    // The records, their groups and the display rows: its walks go through the display (or
    // through every group expanded, for an export) without changing the view's state.
    const GroupTree& groupTree() const;
    // A group's number in groupTree().
    using GroupId = int;
    GroupRowInfo groupInfo(GroupId group) const;
    // "field : value (count)", with the totals of the given footer fields beside the count
    // (a workbook writes the others in their own columns).
    QString groupText(GroupId group, const QStringList& totalsOf = {}) const;
    // The group shown at a display row, or -1 for a data row.
    GroupId groupIdAt(int row) const;

    // --- Filter -------------------------------------------------------------------------------

    // The filter row: raw text becomes equality, or a pattern when it holds "%" or "_";
    // an empty text removes the field's condition.
    void setFilterRowText(const QString& field, const QString& text);
    // What the field's filter-row cell shows: the typed text, or for a filter made by the
    // drop-down or the builder a short rendering of it (empty when there is none).
    QString filterRowText(const QString& field) const;
    // The drop-down and the builder edit the same per-field filter.
    void setColumnFilter(const QString& field, const ColumnFilter& filter);
    ColumnFilter columnFilter(const QString& field) const;
    // Fields with a condition, in the order they were first filtered.
    QStringList filteredFields() const;
    // The builder's groups across fields. The whole filter is every field's filter AND every
    // group: the filter row and the drop-downs edit a field's own part, never a group, so a
    // group stays as built while a field's filter is typed or cleared. Empty groups are dropped.
    void setFilterGroups(std::vector<FilterGroup> groups);
    const std::vector<FilterGroup>& filterGroups() const;
    // A field's filter or a group holds (clearFilter() drops both).
    bool hasFilter() const;
    void clearFilter();
    // The whole filter as the filter panel shows it, fields in the order first filtered, then
    // the groups: (name LIKE 'ion%') AND (id = 12) AND (dept = 'HR' OR (pay > 5000 AND ...))
    QString filterText() const;
    // The header drop-down's list of a visible column's loaded values, with its own condition
    // (empty for a column without rows). Valid until the engine changes.
    ValueList valueList(int column) const;

    // --- Sorting ------------------------------------------------------------------------------

    // A header click: sorts by this field alone, ascending; the same click again reverses it.
    // With addKey the field is added as a further key (or its direction flipped if present).
    // On a grouped field it flips the group order instead.
    void toggleSort(const QString& field, bool addKey = false);
    void setSortKeys(const QList<SortKey>& keys);
    QList<SortKey> sortKeys() const { return m_sortKeys; }
    // The direction a header shows for this field (group order for grouped fields).
    std::optional<Qt::SortOrder> sortOrder(const QString& field) const;
    void clearSort();

    // --- Grouping -----------------------------------------------------------------------------

    // Groups by a field at a level (0 = outermost; -1 = innermost, after the present levels).
    // Grouping by a field already grouped moves it to the level.
    void groupBy(const QString& field, int level = -1);
    void ungroup(const QString& field);
    void clearGrouping();
    QStringList groupFields() const;
    // Expanded state per group, kept by the group's values across filters and reloads. New
    // groups start collapsed unless expandAll() was the last global choice.
    void setExpanded(int row, bool expanded);
    void toggleExpanded(int row);
    // Expands a group row's group and every group inside it.
    void expandSubtree(int row);
    void expandAll();
    void collapseAll();

    // --- Footer summaries ---------------------------------------------------------------------

    // A designed footer summary: the sum of a field shown with a pattern such as "#,##0" (empty:
    // none), which stays the field's number format whatever summary the user chooses later.
    // The summaries follow the filter and the groups; summaries() holds them, the calls below
    // read them by visible column or by group.
    void setFooterSummary(const QString& field, const QString& pattern);
    // The user's choice of summary for a field (None: no summary), in the footer and in each
    // group row.
    void setSummaryKind(const QString& field, SummaryKind kind);
    SummaryKind summaryKind(const QString& field) const;
    bool hasFooter() const;
    const Summaries& summaries() const;
    // The summary of a visible column over the filtered rows, nulls left out, as its footer cell
    // shows it: "" when the column has no summary or no value; a sum as its number alone, in
    // the field's pattern, another kind after a short word ("Avg: 1.234").
    QString footerText(int column) const;
    // The same as a screen reader reads the cell: "Average of salar: 1.234", or the field's name.
    QString footerReadableText(int column) const;
    std::optional<double> footerValue(int column) const;
    // The column's number format ("" for the cells' general format).
    QString footerPattern(int column) const;
    // A group's summary of a field over its filtered rows (nullopt: no summary or no value),
    // and as a number in the field's format.
    std::optional<double> groupSummaryValue(GroupId group, const QString& field) const;
    QString groupSummaryText(GroupId group, const QString& field) const;
    // The fields with a summary, in column order.
    QStringList footerFields() const;

private:
    enum class Stage { Masks, Sort, Rows, Groups, Display };
    struct State;

    void update(Stage from);
    void rebuildVisible();
    void rebuildMask(const QString& field);
    void rebuildGroupMasks();
    void resort();
    void refilter();
    void regroup();
    void rebuildDisplay();
    void recomputeSummaries();
    QString groupPath(int group) const;
    QString groupValueText(int group) const;
    GroupRowInfo groupInfo(GroupId group, bool expanded) const;
    bool groupExpanded(int group) const;
    bool isNumberField(const QString& field) const;

    std::unique_ptr<State> m_state;
    table::TablePtr m_table;
    QLocale m_locale;
    QList<SortKey> m_sortKeys;
};

} // namespace grid
