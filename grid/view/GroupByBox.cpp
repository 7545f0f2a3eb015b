#include "grid/view/GroupByBox.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>

namespace grid {

GroupByBox::GroupByBox(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Group by box"));
    setAcceptDrops(true);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(8, 6, 8, 6);
    m_layout->setSpacing(10);
    m_placeholder =
        new QLabel(QStringLiteral("Drag a column header here to group by that column"), this);
    m_placeholder->setAccessibleName(accessibleName());
    m_layout->addWidget(m_placeholder);
    m_layout->addStretch(1);
    setStyleSheetColours(GridStyleSheet::devExpress());
    rebuild();
}

QString GroupByBox::placeholderText() const
{
    return m_placeholder->text();
}

void GroupByBox::setStyleSheetColours(const GridStyleSheet& sheet)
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
    rebuild();
    update();
}

void GroupByBox::setLevels(const QStringList& fields)
{
    if (fields == m_levels)
        return;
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
    for (int level = 0; level < m_levels.size(); ++level) {
        auto* chip = new QToolButton(this);
        chip->setText(m_levels[level]);
        chip->setFont(m_chipFont);
        chip->setAccessibleName(QStringLiteral("Grouped by ") + m_levels[level]);
        chip->setAccessibleDescription(QStringLiteral("Press to remove this grouping"));
        chip->setToolTip(QStringLiteral("Click to remove this grouping"));
        chip->setFocusPolicy(Qt::TabFocus);
        chip->setAutoFillBackground(true);
        QPalette pal = chip->palette();
        pal.setColor(QPalette::Button, m_chipBackground);
        pal.setColor(QPalette::Window, m_chipBackground);
        pal.setColor(QPalette::ButtonText, m_chipText);
        chip->setPalette(pal);
        chip->setStyleSheet(
            QStringLiteral(
                "QToolButton{background:%1;color:%2;border:1px solid #1C3F7A;padding:3px 8px;}")
                .arg(m_chipBackground.name(), m_chipText.name()));
        connect(chip, &QToolButton::clicked, this, [this, level] { emit removeRequested(level); });
        m_layout->insertWidget(level, chip);
        m_chips.append(chip);
    }
    update();
}

int GroupByBox::levelAt(int x) const
{
    for (int level = 0; level < m_chips.size(); ++level)
        if (x < m_chips[level]->geometry().center().x())
            return level;
    return int(m_chips.size());
}

// A header of another grid of the program (another report window) drags the same kind of data,
// but its columns are not ours: such a drag is refused. (A drag from outside the program has no
// source widget; a field it names that this grid lacks is ignored by the engine.)
bool GroupByBox::acceptsDrag(const QDropEvent* event) const
{
    if (!event->mimeData()->hasFormat(QString::fromLatin1(columnMimeType)))
        return false;
    const auto* source = qobject_cast<const QWidget*>(event->source());
    return !source || (parentWidget() && parentWidget()->isAncestorOf(source));
}

void GroupByBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrag(event))
        event->acceptProposedAction();
}

void GroupByBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrag(event))
        event->acceptProposedAction();
}

void GroupByBox::dropEvent(QDropEvent* event)
{
    const QByteArray field = event->mimeData()->data(QString::fromLatin1(columnMimeType));
    if (field.isEmpty() || !acceptsDrag(event))
        return;
    event->acceptProposedAction();
    emit groupDropped(QString::fromUtf8(field), levelAt(event->position().toPoint().x()));
}

void GroupByBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    // Levels are joined by a thin line, showing that each groups within the one before.
    p.setPen(QColor(0x1C, 0x3F, 0x7A));
    for (int i = 1; i < m_chips.size(); ++i) {
        const QRect a = m_chips[i - 1]->geometry();
        const QRect b = m_chips[i]->geometry();
        const int y = a.bottom() + 3;
        p.drawLine(a.center().x(), a.bottom(), a.center().x(), y);
        p.drawLine(a.center().x(), y, b.left(), y);
    }
}

} // namespace grid
