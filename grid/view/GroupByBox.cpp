#include "grid/view/GroupByBox.h"

#include "grid/view/ColumnDrag.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace grid {

GroupByBox::GroupByBox(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Group by box"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(8, 6, 8, 6);
    m_layout->setSpacing(10);
    // The hint reads as its own text (a label's name), and as the box's description while it
    // shows, so that a screen reader tells what a sighted user reads there.
    m_placeholder =
        new QLabel(QStringLiteral("Drag a column header here to group by that column"), this);
    m_placeholder->setTextFormat(Qt::PlainText);
    m_layout->addWidget(m_placeholder);
    m_layout->addStretch(1);
    applyGridStyleSheet(GridStyleSheet());
    rebuild();
}

GroupByBox::~GroupByBox() = default;

QString GroupByBox::placeholderText() const
{
    return m_placeholder->text();
}

void GroupByBox::applyGridStyleSheet(const GridStyleSheet& sheet)
{
    m_background = sheet.background(GridElement::GroupByBox, palette().color(QPalette::Window));
    QPalette pal = m_placeholder->palette();
    pal.setColor(QPalette::WindowText,
                 sheet.textColor(GridElement::GroupByBox, pal.color(QPalette::WindowText)));
    m_placeholder->setPalette(pal);
    m_placeholder->setFont(sheet.font(GridElement::GroupByBox, font()));
    // A level's button looks like the header it came from.
    m_chipBackground = sheet.background(GridElement::Header, palette().color(QPalette::Button));
    m_chipText = sheet.textColor(GridElement::Header, palette().color(QPalette::ButtonText));
    m_chipFont = sheet.font(GridElement::Header, font());
    m_chipBorder = sheet.markColor(GridMark::GroupLevels, palette());
    rebuild();
    update();
}

void GroupByBox::setLevels(const QStringList& fields, const QList<Qt::SortOrder>& orders)
{
    m_orders = orders;
    if (fields == m_levels) {
        // Only an order changed: the buttons stay, and so does the focus on one of them.
        for (int level = 0; level < m_chips.size(); ++level)
            describe(level);
        return;
    }
    m_levels = fields;
    rebuild();
}

void GroupByBox::rebuild()
{
    // A level's button may be the one whose click led here: it goes once its click is done.
    for (QToolButton* chip : m_chips) {
        m_layout->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    m_placeholder->setVisible(m_levels.isEmpty());
    setAccessibleDescription(m_levels.isEmpty() ? m_placeholder->text() : QString());
    for (int level = 0; level < m_levels.size(); ++level) {
        auto* chip = new QToolButton(this);
        chip->setFont(m_chipFont);
        chip->setFocusPolicy(Qt::TabFocus);
        chip->setAutoFillBackground(true);
        QPalette pal = chip->palette();
        pal.setColor(QPalette::Button, m_chipBackground);
        pal.setColor(QPalette::Window, m_chipBackground);
        pal.setColor(QPalette::ButtonText, m_chipText);
        chip->setPalette(pal);
        chip->setStyleSheet(
            QStringLiteral(
                "QToolButton{background:%1;color:%2;border:1px solid %3;padding:3px 8px;}")
                .arg(m_chipBackground.name(), m_chipText.name(), m_chipBorder.name()));
        connect(chip, &QToolButton::clicked, this, [this, level] { emit orderReversed(level); });
        chip->installEventFilter(this);
        m_layout->insertWidget(level, chip);
        m_chips.append(chip);
        describe(level);
    }
    update();
}

void GroupByBox::describe(int level)
{
    QToolButton* chip = m_chips[level];
    const bool descending = m_orders.value(level, Qt::AscendingOrder) == Qt::DescendingOrder;
    chip->setText(m_levels[level]
                  + (descending ? QStringLiteral(" \u25BC") : QStringLiteral(" \u25B2")));
    chip->setAccessibleName(QStringLiteral("Grouped by ") + m_levels[level]);
    chip->setAccessibleDescription(
        (descending ? QStringLiteral("Descending. ") : QStringLiteral("Ascending. "))
        + QStringLiteral("Press to reverse the order, Delete to remove this grouping"));
    chip->setToolTip(QStringLiteral("Click to reverse the order. Drag to another place to move "
                                    "this grouping, or onto the headers to remove it"));
}

int GroupByBox::levelAt(int x) const
{
    for (int level = 0; level < m_chips.size(); ++level)
        if (x < m_chips[level]->geometry().center().x())
            return level;
    return int(m_chips.size());
}

int GroupByBox::levelAtGlobal(const QPoint& globalPos) const
{
    const QPoint at = mapFromGlobal(globalPos);
    return rect().contains(at) ? levelAt(at.x()) : -1;
}

void GroupByBox::showDropLevel(int level)
{
    if (level != m_dropLevel) {
        m_dropLevel = level;
        update();
    }
}

bool GroupByBox::eventFilter(QObject* watched, QEvent* event)
{
    auto* chip = qobject_cast<QToolButton*>(watched);
    const int level = chip ? int(m_chips.indexOf(chip)) : -1;
    if (level >= 0) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return levelButtonMouse(level, chip, event);
        case QEvent::KeyPress: {
            const auto* press = static_cast<QKeyEvent*>(event);
            const int key = press->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                emit levelRemoved(level);
                return true;
            }
            // The Menu key and Shift+F10 on every platform, as in the rows.
            if (key == Qt::Key_Menu
                || (key == Qt::Key_F10 && press->modifiers() == Qt::ShiftModifier)) {
                emit menuRequested(chip->mapToGlobal(chip->rect().bottomLeft()));
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A level's button is pressed and released for a click, or carried: the button keeps the mouse
// while it is held, so its moves and its release come here.
bool GroupByBox::levelButtonMouse(int level, QToolButton* chip, QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    const QPoint global = mouse->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            m_pressedLevel = level;
            m_pressPos = pos;
        }
        return false; // the button shows itself pressed
    case QEvent::MouseMove:
        if (!m_drag && m_pressedLevel == level && (mouse->buttons() & Qt::LeftButton)
            && ColumnDrag::pastDragDistance(m_pressPos, pos)) {
            chip->setDown(false); // a carried button is no click
            m_drag = std::make_unique<ColumnDrag>(chip->grab(), m_pressPos);
        }
        if (!m_drag)
            return false;
        m_drag->moveTo(global);
        showDropLevel(levelAtGlobal(global));
        return true;
    default:
        m_pressedLevel = -1;
        if (m_drag && mouse->button() == Qt::LeftButton) {
            m_drag.reset();
            showDropLevel(-1);
            dropLevel(level, global);
        }
        return false; // the button, no longer down, lets the release pass without a click
    }
}

void GroupByBox::dropLevel(int level, const QPoint& globalPos)
{
    const int at = levelAtGlobal(globalPos);
    if (at < 0) {
        emit levelRemoved(level);
        return;
    }
    // levelAt() counts the carried button itself: past it, the places shift by one.
    const int to = at > level ? at - 1 : at;
    if (to != level)
        emit levelMoved(level, to);
}

void GroupByBox::contextMenuEvent(QContextMenuEvent* event)
{
    // A level's button that has the focus gets its menu below it, as with the keys above.
    QPoint at = event->globalPos();
    auto* chip = qobject_cast<QToolButton*>(focusWidget());
    if (event->reason() != QContextMenuEvent::Mouse && chip && m_chips.contains(chip))
        at = chip->mapToGlobal(chip->rect().bottomLeft());
    emit menuRequested(at);
}

void GroupByBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    // Levels are joined by a thin line, showing that each groups within the one before.
    p.setPen(m_chipBorder);
    for (int i = 1; i < m_chips.size(); ++i) {
        const QRect a = m_chips[i - 1]->geometry();
        const QRect b = m_chips[i]->geometry();
        const int y = a.bottom() + 3;
        p.drawLine(a.center().x(), a.bottom(), a.center().x(), y);
        p.drawLine(a.center().x(), y, b.left(), y);
    }
    // Where a carried column would go.
    if (m_dropLevel >= 0) {
        int x = 8;
        if (m_dropLevel < m_chips.size())
            x = m_chips[m_dropLevel]->geometry().left() - 5;
        else if (!m_chips.isEmpty())
            x = m_chips.last()->geometry().right() + 5;
        p.fillRect(QRect(x - 1, 3, 3, height() - 6), m_chipBorder);
    }
}

} // namespace grid
