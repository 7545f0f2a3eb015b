#pragma once

#include "grid/view/BlockSelection.h"

#include <QObject>

class QKeyEvent;
class QMouseEvent;
class QModelIndex;

namespace grid {

class GridEngine;
class GridTableView;

// Lets the user mark cells beyond the focused row and copy them:
// - Shift with the arrow, page, Home and End keys, or Shift+click, reaches from the cell where
//   the selection began to the focused one; Ctrl+click adds a cell, or takes out one marked;
// - in the indicator column a click focuses a row, Shift+click marks the rows from there and
//   Ctrl+click adds or takes out a row; Shift+Space and Ctrl+Space widen the marked cells to
//   their whole rows or columns; Ctrl+A marks every row passing the filter; Esc unmarks;
// - Ctrl+C copies what is marked (BlockCopy). With nothing marked, the view's own copy of the
//   focused row stays as it is.
// A plain click or move of the focus, and any change of the display, unmark everything. The
// marks are kept as rectangles (BlockSelection) and painted by the view's delegate; the view's
// item selection holds only the focused row, and none while cells are marked, so that nothing
// ever lists a million rows one by one.
class BlockSelector : public QObject {
    Q_OBJECT
public:
    BlockSelector(GridTableView& view, const GridEngine& engine, QObject* parent = nullptr);

    const BlockSelection& selection() const { return m_selection; }
    bool isActive() const { return !m_selection.isEmpty(); }
    void selectAll();
    void clear();
    void copy() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(QKeyEvent* event);
    bool extendByKey(QKeyEvent* event);
    bool cellPress(QMouseEvent* event);
    bool indicatorPress(QMouseEvent* event);
    // Starts from the focused cell when nothing is marked yet.
    void startAtFocus(BlockSelection::Span span);
    // Moves the focus without unmarking.
    void focusCell(int row, int column);
    void show();

    GridTableView& m_view;
    const GridEngine& m_engine;
    BlockSelection m_selection;
    bool m_moving = false;     // the focus moves as part of marking
    bool m_forwarding = false; // a key goes on to the view unfiltered
};

} // namespace grid
