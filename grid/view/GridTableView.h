#pragma once

#include "grid/style/GridStyleSheet.h"

#include <QTableView>

namespace grid {

class BlockSelection;
class FrozenColumns;
class GridCellDelegate;
class GridHeader;
class IndicatorHeader;

// The rows of the grid: a read-only QTableView with the grid's header, the indicator column,
// painted group rows and the "<No data to display>" text. Keys: Enter moves to the next cell;
// on a group row +/Right expand and -/Left collapse; Ctrl+C copies the focused row as
// tab-separated text and as HTML; the Menu key and Shift+F10 open the focused column's menu.
class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(QWidget* parent = nullptr);

    GridHeader* gridHeader() const { return m_header; }
    IndicatorHeader* indicator() const { return m_indicator; }
    void applyGridStyleSheet(const GridStyleSheet& sheet);
    QString noDataText() const;

    // The cells of the selected row(s) in column order: tab-separated lines, and an HTML table.
    QString selectionAsText() const;
    QString selectionAsHtml() const;
    void copySelection() const;

    // Rows that fit in the viewport (for Prior Page / Next Page).
    int rowsPerPage() const;
    // No incremental search: a letter key never moves the focused row (the row that Save
    // Bookmark and Ctrl+C act on), and no key scans every row.
    void keyboardSearch(const QString&) override { }
    // The expand/collapse box of a group row, in viewport coordinates.
    QRect groupButtonRect(int row) const;

    // Columns kept in place while the others scroll (not owned; nullptr for none). While they
    // are active, moving the focus scrolls them instead of the view.
    void setFrozenColumns(FrozenColumns* frozen);
    // Cells marked beyond the focused row, painted as selected (not owned; nullptr: none).
    void setBlockSelection(const BlockSelection* blocks);
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The width that shows a column's widest text among the rows in view (group rows aside).
    int sizeHintForColumn(int column) const override;

signals:
    void groupExpandRequested(int row, bool expand);
    // "*" on a group row: the group and every group inside it open.
    void groupExpandBelowRequested(int row);
    void groupToggleRequested(int row);
    void geometriesUpdated();
    void focusedRowChanged(int row);
    void columnMenuRequested(int column, const QPoint& globalPos);
    // Up on the first row: the focus goes to the filter row above, at this column.
    void leaveUpRequested(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isGroupRow(int row) const;
    void paintGroupRow(QPainter& painter, int row) const;
    void paintNoData(QPainter& painter) const;
    QList<int> selectedRowsInOrder() const;
    QStringList rowTexts(int row) const;
    void moveToNextCell();
    void updateRowHeight();
    void paintCorner(QWidget* corner) const;
    void showFocusedColumn();

    GridHeader* m_header = nullptr;
    IndicatorHeader* m_indicator = nullptr;
    GridCellDelegate* m_delegate = nullptr;
    FrozenColumns* m_frozen = nullptr;
    const BlockSelection* m_blocks = nullptr;
    GridStyleSheet m_sheet;
};

} // namespace grid
