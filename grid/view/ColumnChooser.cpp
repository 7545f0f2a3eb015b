#include "grid/view/ColumnChooser.h"

#include "grid/view/ColumnDrag.h"
#include "grid/view/GridHeader.h"
#include "grid/view/GridItemModel.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"
#include "grid/view/HeaderMenu.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace grid {

namespace {
constexpr int fieldRole = Qt::UserRole;
} // namespace

// --- The list ---------------------------------------------------------------------------------

ColumnChooserList::ColumnChooserList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false); // carried by ColumnDrag, not by a platform drag
}

ColumnChooserList::~ColumnChooserList() = default;

void ColumnChooserList::setDropTarget(bool on)
{
    if (on == m_dropTarget)
        return;
    m_dropTarget = on;
    viewport()->update();
}

void ColumnChooserList::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    m_pressedField.clear();
    if (event->button() != Qt::LeftButton)
        return;
    if (const QListWidgetItem* entry = itemAt(event->position().toPoint())) {
        m_pressedField = entry->data(fieldRole).toString();
        m_pressPos = event->position().toPoint();
    }
}

void ColumnChooserList::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_drag) {
        m_drag->moveTo(global);
        emit entryDragMoved(m_draggedField, global);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (!m_pressedField.isEmpty() && (event->buttons() & Qt::LeftButton)
        && ColumnDrag::pastDragDistance(m_pressPos, pos)) {
        const QListWidgetItem* entry = currentItem();
        QRect rect = entry ? visualItemRect(entry) : QRect(m_pressPos, QSize(1, 1));
        if (entry)
            rect.setWidth(
                std::min(rect.width(), fontMetrics().horizontalAdvance(entry->text()) + 12));
        m_draggedField = std::exchange(m_pressedField, QString());
        // The entry's picture goes beside the pointer, not under it, so that the mark of where
        // it would go stays in sight.
        m_drag =
            std::make_unique<ColumnDrag>(viewport()->grab(rect), QPoint(-12, rect.height() / 2));
        m_drag->moveTo(global);
        emit entryDragMoved(m_draggedField, global);
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void ColumnChooserList::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedField.clear();
    if (m_drag) {
        m_drag.reset();
        const QString field = std::exchange(m_draggedField, QString());
        emit entryDropped(field, event->globalPosition().toPoint());
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void ColumnChooserList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (const QListWidgetItem* entry = itemAt(event->position().toPoint())) {
            emit showRequested(entry->data(fieldRole).toString());
            return;
        }
    QListWidget::mouseDoubleClickEvent(event);
}

void ColumnChooserList::cancelDrag()
{
    m_pressedField.clear();
    if (!m_drag)
        return;
    m_drag.reset();
    m_draggedField.clear();
    emit entryDragCancelled();
}

void ColumnChooserList::hideEvent(QHideEvent* event)
{
    cancelDrag();
    QListWidget::hideEvent(event);
}

void ColumnChooserList::keyPressEvent(QKeyEvent* event)
{
    if (m_drag) {
        // While an entry is carried, Esc drops it where it came from, and nothing else acts.
        if (event->key() == Qt::Key_Escape)
            cancelDrag();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        emit showRequested(currentItem()->data(fieldRole).toString());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void ColumnChooserList::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (!m_dropTarget)
        return;
    // The whole list frames itself as the place the carried header goes.
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

// --- The window -------------------------------------------------------------------------------

ColumnChooser::ColumnChooser(GridWidget& grid) : QWidget(&grid, Qt::Tool), m_grid(grid)
{
    setWindowTitle(QStringLiteral("Column Chooser"));
    setAccessibleName(QStringLiteral("Column Chooser"));
    m_hint = new QLabel(QStringLiteral("Drag a column header here to hide it; drag it back or "
                                       "double-click it to show it."),
                        this);
    m_hint->setWordWrap(true);
    m_hint->setTextFormat(Qt::PlainText);
    m_list = new ColumnChooserList(this);
    m_list->setAccessibleName(QStringLiteral("Hidden columns"));
    m_hint->setBuddy(m_list);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_hint);
    layout->addWidget(m_list, 1);
    resize(190, 260);
    setFocusProxy(m_list);

    connect(m_list, &ColumnChooserList::showRequested, this,
            [this](const QString& field) { showColumn(field); });
    connect(m_list, &ColumnChooserList::entryDragMoved, this,
            [this](const QString&, const QPoint& globalPos) {
                int markX = -1;
                headerDropPlace(globalPos, nullptr, &markX);
                m_grid.header()->setInsertMark(markX);
            });
    connect(m_list, &ColumnChooserList::entryDropped, this, &ColumnChooser::dropEntry);
    connect(m_list, &ColumnChooserList::entryDragCancelled, this,
            [this] { m_grid.header()->setInsertMark(-1); });
    connect(m_grid.header(), &GridHeader::columnDragMoved, this,
            [this](int, const QPoint& globalPos) { m_list->setDropTarget(contains(globalPos)); });
    // Every change of the columns, by whatever route, goes through a reset of the grid's model.
    connect(m_grid.model(), &QAbstractItemModel::modelReset, this, [this] {
        if (isVisible())
            refresh();
    });
    // The corner cell above the indicator column is a private button of the table view.
    m_corner =
        m_grid.tableView()->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner)
        m_corner->installEventFilter(this);
}

bool ColumnChooser::eventFilter(QObject* watched, QEvent* event)
{
    // Only the corner is watched; the grid may be going away while its parts send events.
    if (watched != m_corner)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton
            && m_corner->rect().contains(release->position().toPoint())) {
            open();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        // The corner is a disabled button, which gets no context-menu event of its own.
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) {
            HeaderMenu menu(m_grid, -1);
            menu.exec(press->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ColumnChooser::open()
{
    if (!m_placed) {
        // Beside the grid's window, level with the rows, where the screen has room for it;
        // else inside the grid's lower right corner, over the rows.
        m_placed = true;
        const QRect frame = m_grid.window()->frameGeometry();
        QPoint at(frame.right() + 8, m_grid.mapToGlobal(QPoint(0, m_grid.tableView()->y())).y());
        if (const QScreen* screen = m_grid.screen()) {
            const QRect room = screen->availableGeometry();
            if (at.x() + frameGeometry().width() > room.right())
                at = m_grid.mapToGlobal(
                    QPoint(m_grid.width() - width() - 24, m_grid.height() - height() - 48));
            at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
            at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
        }
        move(at);
    }
    show();
    raise();
    activateWindow();
    m_list->setFocus(Qt::OtherFocusReason);
}

void ColumnChooser::showEvent(QShowEvent* event)
{
    refresh();
    QWidget::showEvent(event);
}

void ColumnChooser::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        m_grid.window()->activateWindow();
        m_grid.setFocus(Qt::OtherFocusReason);
        return;
    }
    // Delete has nothing to do here: an entry is a column, which the grid never deletes.
    QWidget::keyPressEvent(event);
}

QStringList ColumnChooser::entries() const
{
    QStringList fields;
    for (int row = 0; row < m_list->count(); ++row)
        fields.append(m_list->item(row)->data(fieldRole).toString());
    return fields;
}

void ColumnChooser::refresh()
{
    const GridEngine& engine = m_grid.engine();
    QStringList hidden;
    for (const QString& field : engine.allFields())
        if (engine.isColumnHidden(field))
            hidden.append(field);
    if (hidden == entries())
        return;
    // The keyboard stays on its entry, or on the one that took the place of an entry shown.
    const int row = m_list->currentRow();
    const QString current =
        m_list->currentItem() ? m_list->currentItem()->data(fieldRole).toString() : QString();
    m_list->clear();
    for (const QString& field : hidden) {
        // A list entry shows its text as plain text, whatever it holds.
        auto* entry = new QListWidgetItem(field, m_list);
        entry->setData(fieldRole, field);
    }
    if (hidden.isEmpty())
        return;
    const qsizetype kept = hidden.indexOf(current);
    m_list->setCurrentRow(kept >= 0 ? int(kept) : std::clamp(row, 0, int(hidden.size()) - 1));
}

bool ColumnChooser::contains(const QPoint& globalPos) const
{
    return isVisible() && frameGeometry().contains(globalPos);
}

bool ColumnChooser::takeColumn(const QString& field, const QPoint& globalPos)
{
    m_list->setDropTarget(false);
    if (!contains(globalPos))
        return false;
    // The last column in view stays: a grid without columns has nothing to show or click.
    if (m_grid.engine().columnOf(field) >= 0 && m_grid.engine().columnCount() > 1)
        m_grid.setColumnHidden(field, true);
    return true;
}

void ColumnChooser::showColumn(const QString& field)
{
    m_grid.setColumnHidden(field, false);
}

void ColumnChooser::showColumnBefore(const QString& field, const QString& before)
{
    m_grid.setColumnHidden(field, false);
    const GridEngine& engine = m_grid.engine();
    const int from = engine.columnOf(field);
    if (from < 0)
        return; // grouped: the group rows show it
    int to = engine.columnCount() - 1;
    if (!before.isEmpty() && engine.columnOf(before) >= 0) {
        to = engine.columnOf(before);
        if (to > from)
            --to; // the columns right of it close up when it leaves its place
    }
    if (to != from)
        m_grid.moveColumn(from, to);
}

bool ColumnChooser::headerDropPlace(const QPoint& globalPos, QString* before, int* markX) const
{
    const GridHeader* head = m_grid.header();
    if (!QRect(head->mapToGlobal(QPoint(0, 0)), head->size()).contains(globalPos))
        return false;
    // Between the two sections nearest the point: before the section whose middle is right
    // of it, or after the last one in view.
    const int x = head->viewport()->mapFromGlobal(globalPos).x();
    int end = 0;
    for (int visual = 0; visual < head->count(); ++visual) {
        const int logical = head->logicalIndex(visual);
        if (head->isSectionHidden(logical))
            continue;
        const int left = head->sectionViewportPosition(logical);
        end = left + head->sectionSize(logical);
        if (x < left + head->sectionSize(logical) / 2) {
            if (before)
                *before = m_grid.engine().fieldName(logical);
            if (markX)
                *markX = left;
            return true;
        }
    }
    if (before)
        before->clear();
    if (markX)
        *markX = end;
    return true;
}

void ColumnChooser::dropEntry(const QString& field, const QPoint& globalPos)
{
    m_grid.header()->setInsertMark(-1);
    QString before;
    if (headerDropPlace(globalPos, &before, nullptr))
        showColumnBefore(field, before);
}

} // namespace grid
