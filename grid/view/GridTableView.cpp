#include "grid/view/GridTableView.h"

#include "grid/view/BlockSelection.h"
#include "grid/view/FrozenColumns.h"
#include "grid/view/GridCellDelegate.h"
#include "grid/view/GridHeader.h"
#include "grid/view/GridItemModel.h"
#include "grid/view/IndicatorHeader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace grid {

namespace {
constexpr int groupIndent = 16;
constexpr int groupButtonSize = 9;
} // namespace

GridTableView::GridTableView(QWidget* parent) : QTableView(parent)
{
    m_header = new GridHeader(this);
    setHorizontalHeader(m_header);
    m_indicator = new IndicatorHeader(this);
    setVerticalHeader(m_indicator);
    m_delegate = new GridCellDelegate(this);
    setItemDelegate(m_delegate);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid (Enter moves between cells), so the keyboard reaches every control.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAccessibleName(QStringLiteral("Rows"));
    applyGridStyleSheet(GridStyleSheet());
    updateRowHeight();
    // The corner above the indicator column is a private button of QTableView; it is painted
    // here in the header's colours like the sections beside it.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
}

bool GridTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && qobject_cast<QAbstractButton*>(watched)
        && watched->parent() == this) {
        paintCorner(static_cast<QWidget*>(watched));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void GridTableView::paintCorner(QWidget* corner) const
{
    QPainter painter(corner);
    const int split = std::min(corner->height(), m_header->sectionHeight());
    const QColor headerColor =
        m_sheet.background(GridElement::Header, palette().color(QPalette::Button));
    const QColor indicatorColor =
        m_sheet.background(GridElement::Indicator, palette().color(QPalette::Button));
    painter.fillRect(0, 0, corner->width(), split, headerColor);
    painter.fillRect(0, split, corner->width(), corner->height() - split, indicatorColor);
    painter.setPen(headerColor.darker(160));
    painter.drawLine(corner->width() - 1, 0, corner->width() - 1, corner->height() - 1);
    painter.drawLine(0, split - 1, corner->width() - 1, split - 1);
    painter.setPen(indicatorColor.darker(130));
    painter.drawLine(0, corner->height() - 1, corner->width() - 1, corner->height() - 1);
}

void GridTableView::updateRowHeight()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 5);
}

void GridTableView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateRowHeight();
}

void GridTableView::applyGridStyleSheet(const GridStyleSheet& sheet)
{
    m_sheet = sheet;
    m_delegate->setGridStyleSheet(sheet);
    m_header->applyGridStyleSheet(sheet);
    m_indicator->applyGridStyleSheet(sheet);
    QPalette pal = palette();
    // Below the last row and right of the last column lies the view's background.
    const QColor background = sheet.background(GridElement::Background, pal.color(QPalette::Base));
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Window, background);
    // The table draws its grid lines in the palette's Mid colour under the common styles.
    pal.setColor(QPalette::Mid, sheet.markColor(GridMark::Lines, pal));
    setPalette(pal);
    viewport()->update();
}

QString GridTableView::noDataText() const
{
    return QStringLiteral("<No data to display>");
}

bool GridTableView::isGroupRow(int row) const
{
    return model() && model()->index(row, 0).data(GridItemModel::IsGroupRowRole).toBool();
}

int GridTableView::rowsPerPage() const
{
    const int height = verticalHeader()->defaultSectionSize();
    return std::max(1, viewport()->height() / std::max(1, height));
}

QRect GridTableView::groupButtonRect(int row) const
{
    const int level = model()->index(row, 0).data(GridItemModel::GroupLevelRole).toInt();
    const int top = rowViewportPosition(row);
    const int x = -horizontalOffset() + level * groupIndent + 4;
    return QRect(x, top + (rowHeight(row) - groupButtonSize) / 2, groupButtonSize, groupButtonSize);
}

void GridTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!model())
        return;
    QPainter painter(viewport());
    if (model()->rowCount() == 0) {
        paintNoData(painter);
        return;
    }
    const int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = model()->rowCount() - 1;
    for (int row = std::max(first, 0); row <= last; ++row)
        if (isGroupRow(row))
            paintGroupRow(painter, row);
}

void GridTableView::paintNoData(QPainter& painter) const
{
    painter.setPen(palette().color(QPalette::Text));
    const QRect area(0, 8, viewport()->width(), fontMetrics().height() + 8);
    QRect drawn;
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, noDataText(), &drawn);
    // Without rows there is no focused row to mark: the text shows where the keyboard is.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        painter.drawRect(drawn.adjusted(-4, -2, 3, 1));
    }
}

void GridTableView::paintGroupRow(QPainter& painter, int row) const
{
    const QModelIndex index = model()->index(row, 0);
    const bool selected = (selectionModel() && selectionModel()->isRowSelected(row, QModelIndex()))
                          || (m_blocks && m_blocks->containsWholeRow(row));
    const auto colors =
        GridCellDelegate::rowColors(m_sheet, index, selected, hasFocus(), palette());
    const QRect rect(-horizontalOffset(), rowViewportPosition(row), horizontalHeader()->length(),
                     rowHeight(row));
    painter.save();
    painter.fillRect(rect.adjusted(0, 0, -1, -1), colors.background);
    painter.setPen(m_sheet.markColor(GridMark::Lines, palette()));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());

    // The expand/collapse box with a minus or plus, drawn as a text box of the theme would be
    // (the view's own Base colour is the sheet's background): its frame halfway between the
    // theme's text and base colours.
    const QRect box = groupButtonRect(row);
    const QPalette theme = QApplication::palette(this);
    const QColor boxBase = theme.color(QPalette::Base);
    const QColor sign = theme.color(QPalette::Text);
    painter.setPen(QColor((boxBase.red() + sign.red() + 1) / 2,
                          (boxBase.green() + sign.green() + 1) / 2,
                          (boxBase.blue() + sign.blue() + 1) / 2));
    painter.fillRect(box, boxBase);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(sign);
    const QPoint c = box.adjusted(0, 0, -1, -1).center();
    painter.drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
    if (!index.data(GridItemModel::GroupExpandedRole).toBool())
        painter.drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);

    painter.setPen(colors.text);
    painter.setFont(font());
    const QRect textRect(box.right() + 6, rect.top(), rect.right() - box.right() - 8,
                         rect.height());
    painter.drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
    if (selected && hasFocus()) {
        painter.setPen(QPen(colors.text, 1, Qt::DotLine));
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
    painter.restore();
}

void GridTableView::moveToNextCell()
{
    if (!model() || model()->rowCount() == 0)
        return;
    QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() + 1 : 0;
    // Group rows hold a single caption: Enter moves on to the following row.
    if (column >= model()->columnCount() || isGroupRow(row)) {
        if (row + 1 >= model()->rowCount())
            return;
        ++row;
        column = 0;
    }
    setCurrentIndex(model()->index(row, column));
}

void GridTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    const int key = event->key();
    // The Menu key and Shift+F10 open the focused column's menu on every platform.
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        contextMenuEvent(&menu);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter)
        && !(event->modifiers() & ~Qt::KeypadModifier)) {
        moveToNextCell();
        return;
    }
    const QModelIndex current = currentIndex();
    if (key == Qt::Key_Up && !(event->modifiers() & ~Qt::KeypadModifier)
        && (!current.isValid() || current.row() == 0)) {
        emit leaveUpRequested(current.isValid() ? current.column() : 0);
        return;
    }
    // "+", "-" and "*" are typed with Shift on many keyboards.
    const bool signKey = key == Qt::Key_Plus || key == Qt::Key_Minus || key == Qt::Key_Asterisk;
    const Qt::KeyboardModifiers allowed =
        signKey ? Qt::KeypadModifier | Qt::ShiftModifier : Qt::KeypadModifier;
    if (current.isValid() && isGroupRow(current.row()) && !(event->modifiers() & ~allowed)) {
        const bool expanded = current.data(GridItemModel::GroupExpandedRole).toBool();
        if (key == Qt::Key_Asterisk) {
            emit groupExpandBelowRequested(current.row());
            return;
        }
        if ((key == Qt::Key_Plus || key == Qt::Key_Right) && !expanded) {
            emit groupExpandRequested(current.row(), true);
            return;
        }
        if ((key == Qt::Key_Minus || key == Qt::Key_Left) && expanded) {
            emit groupExpandRequested(current.row(), false);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridTableView::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos.y());
    if (event->button() == Qt::LeftButton && row >= 0 && isGroupRow(row)
        && groupButtonRect(row).adjusted(-3, -3, 3, 3).contains(pos))
        emit groupToggleRequested(row);
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint().y());
    if (event->button() == Qt::LeftButton && row >= 0 && isGroupRow(row)
        && !groupButtonRect(row).adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) {
        emit groupToggleRequested(row);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void GridTableView::wheelEvent(QWheelEvent* event)
{
    // Beside frozen columns a sideways turn of the wheel scrolls a column per notch.
    const int sideways = event->angleDelta().x();
    if (m_frozen && m_frozen->isActive() && sideways != 0
        && std::abs(sideways) >= std::abs(event->angleDelta().y())) {
        const int step = sideways < 0 ? 1 : -1;
        m_frozen->setScrolled(
            std::min(m_frozen->scrolled() + step, m_frozen->maxScrolled(viewport()->width())));
        event->accept();
        return;
    }
    QTableView::wheelEvent(event);
}

void GridTableView::contextMenuEvent(QContextMenuEvent* event)
{
    int column = -1;
    QPoint global = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        column = columnAt(event->pos().x());
    } else if (currentIndex().isValid()) {
        column = currentIndex().column();
        global = viewport()->mapToGlobal(visualRect(currentIndex()).center());
    } else {
        global = viewport()->mapToGlobal(QPoint(0, 0));
    }
    emit columnMenuRequested(column, global);
}

void GridTableView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    viewport()->update(); // the focused row switches between Selection and Inactive
    showFocusedColumn();
}

void GridTableView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
    showFocusedColumn();
}

void GridTableView::showFocusedColumn()
{
    // The header of the keyboard's column offers its drop-down. (Focus leaves one widget before
    // it enters the next, so a filter box taking it over sets its own column afterwards.)
    m_header->setFocusedSection(hasFocus() && currentIndex().isValid() ? currentIndex().column()
                                                                       : -1);
}

void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // One focused row at a time: the selection follows the focus.
    if (current.isValid() && selectionModel()
        && !selectionModel()->isRowSelected(current.row(), QModelIndex()))
        selectionModel()->select(current,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_indicator->setFocusedRow(current.isValid() ? current.row() : -1);
    if (hasFocus())
        showFocusedColumn();
    if (current.row() != previous.row() || current.isValid() != previous.isValid())
        emit focusedRowChanged(current.isValid() ? current.row() : -1);
    viewport()->update();
}

void GridTableView::updateGeometries()
{
    QTableView::updateGeometries();
    // Frozen columns scroll by hiding the columns scrolled past; the view stays put.
    if (m_frozen && m_frozen->isActive())
        horizontalScrollBar()->setRange(0, 0);
    emit geometriesUpdated();
}

void GridTableView::setFrozenColumns(FrozenColumns* frozen)
{
    m_frozen = frozen;
}

void GridTableView::setBlockSelection(const BlockSelection* blocks)
{
    m_blocks = blocks;
    m_delegate->setBlockSelection(blocks);
}

void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (m_frozen && m_frozen->isActive() && index.isValid())
        m_frozen->reveal(index.column(), viewport()->width());
    QTableView::scrollTo(index, hint);
}

QModelIndex GridTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Left from the first column in view beside frozen ones goes to the column scrolled past
    // (which scrollTo() brings back), not over it to the frozen ones; Right from the last frozen
    // column likewise goes to the first one scrolled past, not over all of them. The columns
    // scrolled past are hidden sections, which Qt's own moves skip.
    const QModelIndex current = currentIndex();
    if (current.isValid() && m_frozen) {
        const int step = action == MoveLeft ? -1 : action == MoveRight ? 1 : 0;
        if (step != 0 && m_frozen->isScrolledPast(current.column() + step))
            return model()->index(current.row(), current.column() + step);
    }
    return QTableView::moveCursor(action, modifiers);
}

int GridTableView::sizeHintForColumn(int column) const
{
    // Only the rows in view: measuring every row of a large table would take seconds.
    if (!model() || column < 0 || column >= model()->columnCount())
        return -1;
    const int rows = model()->rowCount();
    if (rows == 0)
        return 0;
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = std::min(rows - 1, first + rowsPerPage());
    int widest = 0;
    for (int row = first; row <= last; ++row) {
        if (isGroupRow(row))
            continue;
        const QModelIndex index = model()->index(row, column);
        const QVariant font = index.data(Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : this->font());
        widest = std::max(widest, metrics.horizontalAdvance(index.data().toString()));
    }
    return widest + 2 * GridCellDelegate::cellPadding + 2; // and the grid line
}

QList<int> GridTableView::selectedRowsInOrder() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty() && currentIndex().isValid())
        rows.append(currentIndex().row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList GridTableView::rowTexts(int row) const
{
    if (isGroupRow(row))
        return {model()->index(row, 0).data().toString()};
    QStringList cells;
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        // Every column, also those scrolled past beside frozen ones.
        const int logical = horizontalHeader()->logicalIndex(visual);
        cells.append(model()->index(row, logical).data().toString());
    }
    return cells;
}

QString GridTableView::selectionAsText() const
{
    QStringList lines;
    for (int row : selectedRowsInOrder()) {
        QStringList cells = rowTexts(row);
        // Tabs and line breaks inside a value would shift the pasted cells.
        for (QString& cell : cells)
            cell.replace(u'\t', u' ').replace(u'\n', u' ').remove(u'\r');
        lines.append(cells.join(u'\t'));
    }
    return lines.join(u'\n');
}

QString GridTableView::selectionAsHtml() const
{
    QString html = QStringLiteral("<html><body><table>");
    for (int row : selectedRowsInOrder()) {
        html += QStringLiteral("<tr>");
        for (const QString& cell : rowTexts(row))
            html += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

void GridTableView::copySelection() const
{
    if (!model() || selectedRowsInOrder().isEmpty())
        return;
    auto* mime = new QMimeData;
    mime->setText(selectionAsText());
    mime->setHtml(selectionAsHtml());
    QApplication::clipboard()->setMimeData(mime);
}

} // namespace grid
