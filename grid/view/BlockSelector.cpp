/*
 * Intercepts key presses on the table view and left-button presses on its cells and indicator
 * column, turning Shift and Ctrl gestures into a BlockSelection that the view is given by pointer.
 * show() keeps the view's own item selection in step with the marks. Two flags guard re-entry:
 * m_moving stops the currentChanged handler from clearing the marks when this class moves the
 * focus, and m_forwarding lets a key resent to the view pass the filter untouched.
 */
#include "grid/view/BlockSelector.h"

#include "grid/engine/GridEngine.h"
#include "grid/view/BlockCopy.h"
#include "grid/view/GridTableView.h"
#include "grid/view/IndicatorHeader.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>

namespace grid {

namespace {

bool movesTheFocus(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

BlockSelector::BlockSelector(GridTableView& view, const GridEngine& engine, QObject* parent)
    : QObject(parent),
      m_view(view),
      m_engine(engine)
{
    // The view itself receives the keys, its viewport the cell clicks and the indicator's viewport
    // the row clicks; eventFilter() tells them apart by the watched object.
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
    view.indicator()->viewport()->installEventFilter(this);
    view.setBlockSelection(&m_selection);
    // The marks are display positions: any other change of the display voids them.
    connect(view.model(), &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_selection.clear(); });
    // Any focus move not made by this class, such as a plain arrow key, drops the marks.
    connect(view.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_moving && isActive())
            clear();
    });
}

bool BlockSelector::eventFilter(QObject* watched, QEvent* event)
{
    // This flag is set while extendByKey() resends a key to the view; without it, the resent key
    // would come back into keyPress() and recurse.
    if (m_forwarding)
        return false;
    // Returning true consumes the event so the view never sees it; returning false lets the view
    // handle it as usual.
    if (event->type() == QEvent::KeyPress && watched == &m_view)
        return keyPress(static_cast<QKeyEvent*>(event));
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (watched == m_view.viewport())
        return cellPress(mouse);
    if (watched == m_view.indicator()->viewport())
        return indicatorPress(mouse);
    return false;
}

bool BlockSelector::keyPress(QKeyEvent* event)
{
    // The key is consumed even when the model is empty and selectAll() does nothing, so the view's
    // own select-all never runs.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        if (!isActive())
            return false; // the view copies the focused row
        copy();
        return true;
    }
    // The keypad flag is dropped so that Shift with a keypad arrow counts the same as Shift with a
    // main arrow.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier && isActive()) {
        clear();
        return true;
    }
    if (key == Qt::Key_Space
        && (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier)) {
        const auto span = modifiers == Qt::ShiftModifier ? BlockSelection::Span::Rows
                                                         : BlockSelection::Span::Columns;
        if (isActive())
            m_selection.stretch(span);
        else
            startAtFocus(span);
        show();
        return true;
    }
    if ((modifiers & Qt::ShiftModifier) && movesTheFocus(key))
        return extendByKey(event);
    return false;
}

bool BlockSelector::extendByKey(QKeyEvent* event)
{
    if (!m_view.currentIndex().isValid())
        return false;
    if (!isActive())
        startAtFocus(BlockSelection::Span::Cells);
    // The view moves the focus as for the key without Shift (its own selection is a single
    // row, which Shift does not widen); the marks then reach to where the focus went.
    m_moving = true;
    m_forwarding = true;
    // The event is resent unchanged, Shift included; m_moving stops the resulting currentChanged
    // from clearing the marks being extended.
    QCoreApplication::sendEvent(&m_view, event);
    m_forwarding = false;
    m_moving = false;
    const QModelIndex current = m_view.currentIndex();
    if (current.isValid())
        m_selection.extendTo(current.row(), current.column());
    show();
    return true;
}

bool BlockSelector::cellPress(QMouseEvent* event)
{
    const QModelIndex index = m_view.indexAt(event->position().toPoint());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!index.isValid() || !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
        // A plain click focuses a cell and unmarks, also when it is the cell focused already.
        if (isActive())
            clear();
        return false;
    }
    // Without marks, the block starts at the focused cell, so a Shift+click marks from the focus
    // to the clicked cell.
    if (!isActive())
        startAtFocus(BlockSelection::Span::Cells);
    if (modifiers & Qt::ShiftModifier) {
        m_selection.extendTo(index.row(), index.column());
    } else {
        m_selection.toggle(index.row(), index.column(), BlockSelection::Span::Cells);
    }
    focusCell(index.row(), index.column());
    show();
    // The press is consumed, so the view neither selects the clicked row nor moves the focus
    // itself; focusCell() has moved it without touching the item selection.
    return true;
}

bool BlockSelector::indicatorPress(QMouseEvent* event)
{
    const int row = m_view.indicator()->logicalIndexAt(event->position().toPoint());
    if (row < 0 || !m_view.model() || m_view.model()->columnCount() == 0)
        return false;
    const QModelIndex current = m_view.currentIndex();
    // The row comes from the click and the column from the focus, so a row click keeps the focused
    // column.
    const int column = current.isValid() ? current.column() : 0;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    m_view.setFocus(Qt::MouseFocusReason);
    if (modifiers & Qt::ShiftModifier) {
        if (!isActive())
            startAtFocus(BlockSelection::Span::Rows);
        // The span is set before extending, so the block covers whole rows even when the marks
        // began as cells.
        m_selection.setSpan(BlockSelection::Span::Rows);
        m_selection.extendTo(row, column);
        focusCell(row, column);
    } else if (modifiers & Qt::ControlModifier) {
        if (!isActive())
            startAtFocus(BlockSelection::Span::Rows);
        m_selection.toggle(row, column, BlockSelection::Span::Rows);
        focusCell(row, column);
    } else {
        // A plain click drops the marks and moves the focus to that row, keeping the column;
        // show() below then selects the focused row.
        m_selection.clear();
        m_view.setCurrentIndex(m_view.model()->index(row, column));
    }
    show();
    return true;
}

void BlockSelector::startAtFocus(BlockSelection::Span span)
{
    const QModelIndex current = m_view.currentIndex();
    // Without a focused cell nothing starts, and a following extendTo() finds no block and does
    // nothing.
    if (!current.isValid() || !m_view.model())
        return;
    m_selection.start(current.row(), current.column(), span, m_view.model()->rowCount(),
                      m_view.model()->columnCount());
}

void BlockSelector::focusCell(int row, int column)
{
    m_moving = true;
    // NoUpdate moves the focus without changing the item selection, and m_moving keeps the
    // currentChanged handler from clearing the marks.
    m_view.selectionModel()->setCurrentIndex(m_view.model()->index(row, column),
                                             QItemSelectionModel::NoUpdate);
    m_moving = false;
}

void BlockSelector::selectAll()
{
    const QAbstractItemModel* model = m_view.model();
    if (!model || model->rowCount() == 0 || model->columnCount() == 0)
        return;
    m_selection.selectAll(model->rowCount(), model->columnCount());
    show();
}

void BlockSelector::clear()
{
    m_selection.clear();
    show();
}

void BlockSelector::show()
{
    QItemSelectionModel* items = m_view.selectionModel();
    const QModelIndex current = m_view.currentIndex();
    // While cells are marked they alone show as selected; without marks the focused row does.
    if (isActive())
        items->clearSelection();
    else if (current.isValid() && !items->isRowSelected(current.row(), QModelIndex()))
        items->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The viewport is repainted so the marks show their new extent even when the item selection
    // did not change.
    m_view.viewport()->update();
}

void BlockSelector::copy() const
{
    // The clipboard takes ownership of the QMimeData that cellsMimeData() allocates.
    QApplication::clipboard()->setMimeData(cellsMimeData(copyCells(m_engine, m_selection)));
}

} // namespace grid
