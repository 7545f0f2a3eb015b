/*
 * Builds, places and paints the footer's summary cells as plain-text labels inside an inner area
 * widget. setCells recreates the labels only when the list of fields changes, but on every call it
 * refreshes their text, accessible name, alignment and focus policy. placeCells must be called
 * again whenever the header's sections move or change size, to keep each label under its section.
 * An event filter on each label turns right clicks and the Menu key or Shift+F10 into
 * menuRequested, and Left or Right into focus moves. paintEvent draws the top border, a box around
 * each non-empty cell and the focus frame.
 */
#include "grid/view/GridFooter.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace grid {

GridFooter::GridFooter(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Footer"));
    m_area = new QWidget(this);
    // Calling this with a default sheet sets colours and font before any cells exist; applyColors
    // then has no labels to touch.
    applyGridStyleSheet(GridStyleSheet());
}

void GridFooter::applyGridStyleSheet(const GridStyleSheet& sheet)
{
    // Without a sheet value, the widget's Window and WindowText palette colours are used.
    m_background = sheet.background(GridElement::Footer, palette().color(QPalette::Window));
    m_text = sheet.textColor(GridElement::Footer, palette().color(QPalette::WindowText));
    m_font = sheet.font(GridElement::Footer, font());
    applyColors();
}

void GridFooter::applyColors()
{
    // Labels get the text colour through their WindowText role; their background is the footer's
    // own painting.
    for (QLabel* label : m_cells) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, m_text);
        label->setPalette(pal);
        label->setFont(m_font);
    }
    update();
}

int GridFooter::preferredHeight() const
{
    // The 8 extra pixels leave room for the labels' 2-pixel inset at top and bottom and for the
    // box drawn around them.
    return QFontMetrics(m_font).height() + 8;
}

QLabel* GridFooter::cell(const QString& field) const
{
    const qsizetype at = m_fields.indexOf(field);
    // An unknown field gives nullptr.
    return at >= 0 ? m_cells[at] : nullptr;
}

void GridFooter::setCells(const QList<FooterCell>& cells)
{
    QStringList fields;
    for (const FooterCell& cell : cells)
        fields.append(cell.field);
    // Labels are rebuilt only when the field names or their order change. Otherwise the same
    // labels are kept, along with whichever one holds the focus.
    if (fields != m_fields) {
        qDeleteAll(m_cells);
        m_cells.clear();
        m_fields = fields;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            auto* label = new QLabel(m_area);
            label->setTextFormat(Qt::PlainText);
            label->setContentsMargins(3, 0, 3, 0);
            // The filter is installed on each label so that eventFilter sees its menu, key and
            // focus events.
            label->installEventFilter(this);
            label->show();
            m_cells.append(label);
        }
        applyColors();
    }
    bool anyText = false;
    for (const FooterCell& cell : cells)
        anyText = anyText || !cell.text.isEmpty();
    // cells and m_cells have the same size here, because m_fields was just compared with, or
    // rebuilt from, this same list.
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const FooterCell& cell = cells[i];
        QLabel* label = m_cells[i];
        label->setText(cell.text);
        label->setAccessibleName(cell.readable);
        label->setAccessibleDescription(cell.text);
        label->setAlignment((cell.rightAligned ? Qt::AlignRight : Qt::AlignLeft)
                            | Qt::AlignVCenter);
        // If three cells are all empty, only cell 0 gets StrongFocus. The rest stay reachable by
        // click or by Left and Right.
        const bool tabStop = !cell.text.isEmpty() || (!anyText && i == 0);
        label->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void GridFooter::placeCells(const QHeaderView* header, int left, int width)
{
    // Labels sit in area coordinates, which match the header viewport's x, so the area clips a
    // section scrolled partly out of view.
    m_area->setGeometry(left, 0, std::max(0, width), height());
    for (qsizetype column = 0; column < m_cells.size(); ++column) {
        QLabel* label = m_cells[column];
        // A label's index is used as the header's logical column. Labels past the header's
        // sections, or under hidden sections, are hidden.
        if (column >= header->count() || header->isSectionHidden(int(column))) {
            label->hide();
            continue;
        }
        // Each label is inset 1 pixel from its section's sides and 2 from the footer's top and
        // bottom.
        label->setGeometry(header->sectionViewportPosition(int(column)) + 1, 2,
                           std::max(0, header->sectionSize(int(column)) - 2), height() - 4);
        label->show();
    }
    update();
}

void GridFooter::focusNeighbour(qsizetype from, int step)
{
    const qsizetype to = from + step;
    // There is no wrapping at either end; the key is still consumed there.
    if (to < 0 || to >= m_cells.size())
        return;
    // Emitted before setFocus because a hidden label cannot take the focus, which gives the
    // receiver the chance to bring its column back into view first.
    emit cellNeeded(m_fields[to]);
    m_cells[to]->setFocus(Qt::OtherFocusReason);
}

bool GridFooter::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    const qsizetype at = label ? m_cells.indexOf(label) : -1;
    // Events of widgets other than the labels pass through untouched.
    if (at < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu:
        emit menuRequested(m_fields[at], static_cast<QContextMenuEvent*>(event)->globalPos());
        // Consumed, so that the label opens no menu of its own.
        return true;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The Menu key and Shift+F10 on every platform, as in the rows.
        if (key->key() == Qt::Key_Menu
            || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            // The keyboard menu opens at the cell's bottom-left corner.
            emit menuRequested(m_fields[at], label->mapToGlobal(label->rect().bottomLeft()));
            return true;
        }
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
            focusNeighbour(at, key->key() == Qt::Key_Left ? -1 : 1);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The footer, not the label, draws the focus frame, so the footer repaints.
        update(); // the focus frame
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // This darker pen draws both the top border line and the cell boxes.
    painter.setPen(m_background.darker(140));
    painter.drawLine(0, 0, width() - 1, 0);
    // Summary cells sit in a sunken box, as footers draw them.
    painter.setClipRect(m_area->geometry());
    for (const QLabel* label : m_cells) {
        if (!label->isVisible())
            continue;
        // Label geometry is relative to the area, so it is shifted into footer coordinates.
        const QRect box = label->geometry().translated(m_area->pos());
        if (!label->text().isEmpty())
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        // The focused cell's dotted frame, drawn here whatever the style: some styles draw a
        // focus frame only for focus that came from the keyboard, which a closing menu gives back
        // by other means.
        if (label->hasFocus()) {
            const QPen lines = painter.pen();
            painter.setPen(QPen(m_text, 1, Qt::DotLine));
            painter.drawRect(box.adjusted(1, 1, -2, -2));
            painter.setPen(lines);
        }
    }
}

} // namespace grid
