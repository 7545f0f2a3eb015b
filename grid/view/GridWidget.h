#pragma once

#include "grid/engine/Filter.h"
#include "grid/engine/GridEngine.h"
#include "grid/style/GridStyleSheet.h"
#include "table/Table.h"
#include "table/ValueKind.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollBar;

namespace grid {

class BlockSelector;
class ColumnChooser;
class FilterPanel;
class FindPanel;
class FilterRow;
class FrozenColumns;
class GridFooter;
class GridHeader;
class GridItemModel;
class GridNavigator;
class GridTableView;
class GroupByBox;
enum class NavigatorButton;

// A column of the grid: the field it shows and its width in pixels (-1: the default width,
// from the field's type and the Content style's "0"). The field's kind and declared length, when
// known before any rows arrive, give the default width its right size from the start.
struct ColumnSpec {
    QString field;
    int width = -1;
    std::optional<table::ValueKind> kind = std::nullopt;
    int maxLength = 0;
};

// The data grid: group-by box, header with its filter row, rows with the indicator column,
// optional footer, filter panel and navigator bar, all children of this container so that
// screen readers reach each of them. The rows stand for the grid in its window's tab order:
// focusing the grid focuses them, and Tab goes on through the parts below the rows and the group
// levels before it leaves the grid. The filter row is reached with Up from the first row. It shows
// a fully fetched table through a GridEngine; filtering, sorting and grouping only choose which
// loaded rows show and in which order.
class GridWidget : public QWidget {
    Q_OBJECT
public:
    explicit GridWidget(QWidget* parent = nullptr);
    ~GridWidget() override;

    // --- Used by the windows that hold a grid ---
    void setColumns(const QList<ColumnSpec>& columns);
    // Loads or reloads the rows; filter, sorting, grouping, column order and widths stay.
    void setTable(table::TablePtr table);
    // The same with the columns' derived data made ahead, on any thread, by
    // prepareColumns(table, engine().columnNeeds()): the swap itself is then quick. The rows
    // replaced are given back on a worker thread (a large table takes a while to free).
    void swapTable(ColumnSet prepared);
    // No rows (a closed query); headers, filter row and state stay.
    void clearRows();
    // Turns the footer on with a sum of the field shown with a pattern such as "#,##0": the
    // default summary, whose pattern stays the field's number format for the user's choices.
    void setFooterSummary(const QString& field, const QString& pattern);
    // The sheet the grid's parts take their fonts and colours from; without one (or for what it
    // leaves unset) they use the widget's palette and font.
    void setGridStyleSheet(const GridStyleSheet& sheet);
    const GridStyleSheet& gridStyleSheet() const { return m_sheet; }
    const GridEngine& engine() const { return m_engine; }
    // The navigator's Refresh, off while the owner reloads the rows by other means.
    void setRefreshEnabled(bool enabled);

    // --- What the user does with mouse or keyboard, also callable ---
    void setFilterRowText(const QString& field, const QString& text);
    void setColumnFilter(const QString& field, const ColumnFilter& filter);
    // The summary of a field in the footer and the group rows (the summary menu of a footer cell
    // or a group row).
    void setSummaryKind(const QString& field, SummaryKind kind);
    void showSummaryMenu(const QString& field, const QPoint& globalPos);
    // The builder's groups across fields, ANDed with the fields' own filters.
    void setFilterGroups(std::vector<FilterGroup> groups);
    void clearFilter();
    void toggleSort(const QString& field, bool addKey = false);
    void setSortOrder(const QString& field, Qt::SortOrder order);
    void clearSort();
    void groupBy(const QString& field, int level = -1);
    void ungroup(const QString& field);
    void setGroupExpanded(int row, bool expanded);
    void expandAll();
    void collapseAll();
    // Opens a group row's group and every group inside it.
    void expandAllBelow(int row);
    void moveColumn(int from, int to);
    // Current width of a visible field's column in pixels (-1 if not shown).
    int columnWidth(const QString& field) const;
    void setColumnWidth(const QString& field, int pixels);
    // The column chooser: a hidden column keeps its place, width and filter.
    void setColumnHidden(const QString& field, bool hidden);
    // Sizes a column to its widest shown text: caption, rows in view, footer.
    void bestFit(int column);
    // Keeps the columns up to this field's in view while the others scroll sideways; an empty
    // field unfreezes.
    void freezeColumnsUpTo(const QString& field);
    QString frozenField() const { return m_frozenField; }
    FrozenColumns* frozenColumns() const { return m_frozen; }
    // The tool window listing the hidden columns, opened from the header's menu and the corner
    // cell above the indicator column.
    ColumnChooser* columnChooser() const { return m_chooser; }
    int focusedRow() const;
    void setFocusedRow(int row);
    void openFilterBuilder();
    void openValueFilter(int column);
    void navigate(NavigatorButton button);
    // Focuses the bookmarked record, opening the groups around it.
    void goToBookmark();
    // Focuses a table row's record, opening the groups around it; not when the filter hides it.
    void focusRecord(int tableRow);

    // --- Parts, for tests and for windows that place focus ---
    GridTableView* tableView() const { return m_view; }
    GridHeader* header() const;
    FilterRow* filterRow() const { return m_filterRow; }
    GroupByBox* groupByBox() const { return m_groupBox; }
    FilterPanel* filterPanel() const { return m_filterPanel; }
    FindPanel* findPanel() const { return m_find; }
    GridFooter* footer() const { return m_footer; }
    GridNavigator* navigator() const { return m_navigator; }
    GridItemModel* model() const { return m_model; }
    QScrollBar* horizontalScrollBar() const { return m_hbar; }

signals:
    // The navigator's Refresh: the owner re-runs its query and calls setTable().
    void refreshRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildParts();
    void connectParts();
    // Runs an engine change inside a model reset, then brings every part up to date. The
    // focused row keeps its display position (clamped) and its column by field.
    void applyChange(const std::function<void()>& change);
    void syncParts(int row, const QString& field);
    // The display row showing a table row, or -1 (filtered out or in a collapsed group).
    int displayRowOf(int tableRow) const;
    // A filter-row box's text typed by the user, applied with its column kept in view.
    void editFilterRowText(const QString& field, const QString& text);
    // Scrolls sideways as little as it takes to show a column whole (or from its left edge).
    void revealColumn(int column);
    void restoreSectionOrder();
    void applyColumnWidths();
    int zeroWidth() const;
    void placeOverlays();
    void syncScrollBar();
    void updateNavigator();
    void updateTabOrder();
    void showColumnMenu(int column, const QPoint& globalPos);
    void dropHeader(int logical, const QPoint& globalPos);
    int shownColumnWidth(int column) const;
    void syncFrozenColumns();
    QStringList visibleFields() const;
    QStringList filterableFields() const;

    GridEngine m_engine;
    GridStyleSheet m_sheet;
    GridItemModel* m_model = nullptr;
    GroupByBox* m_groupBox = nullptr;
    GridTableView* m_view = nullptr;
    FilterRow* m_filterRow = nullptr;
    GridFooter* m_footer = nullptr;
    QScrollBar* m_hbar = nullptr;
    FilterPanel* m_filterPanel = nullptr;
    FindPanel* m_find = nullptr;
    GridNavigator* m_navigator = nullptr;
    FrozenColumns* m_frozen = nullptr;
    BlockSelector* m_blockSelector = nullptr; // cells marked beyond the focused row, and their copy
    ColumnChooser* m_chooser = nullptr;
    QString m_frozenField; // the last column kept in view; empty: none
    bool m_syncing = false;
    bool m_summariesChosen = false; // the user has chosen a summary: the footer stays
    int m_bookmark = -1;            // table row
};

} // namespace grid
