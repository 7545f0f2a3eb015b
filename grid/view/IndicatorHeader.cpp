/*
 * Draws a fixed-size vertical header as a strip of indicator cells. Its colours come from a style
 * sheet, with palette colours as fallbacks. Every section gets separator lines on its right and
 * bottom edges. The section whose logical index equals the focused row also gets a small arrow,
 * and setFocusedRow moves it, repainting only on a real change.
 */
#include "grid/view/IndicatorHeader.h"

#include <QPaintEvent>
#include <QPainter>

namespace grid {

namespace {
// The width sizeHint asks for; the height stays QHeaderView's own.
constexpr int indicatorWidth = 12;
} // namespace

IndicatorHeader::IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setMinimumSectionSize(1);
    setSectionResizeMode(QHeaderView::Fixed);
    // Sets both colours before the first paint, from a default sheet.
    applyGridStyleSheet(GridStyleSheet());
}

void IndicatorHeader::applyGridStyleSheet(const GridStyleSheet& sheet)
{
    m_background = sheet.background(GridElement::Indicator, palette().color(QPalette::Button));
    m_arrow = sheet.textColor(GridElement::Indicator, palette().color(QPalette::ButtonText));
    viewport()->update();
}

void IndicatorHeader::setFocusedRow(int row)
{
    // Skips the repaint when the row has not changed.
    if (row == m_focusedRow)
        return;
    m_focusedRow = row;
    viewport()->update();
}

QSize IndicatorHeader::sizeHint() const
{
    return QSize(indicatorWidth, QHeaderView::sizeHint().height());
}

void IndicatorHeader::paintEvent(QPaintEvent* event)
{
    // The part below the last row belongs to the indicator column too.
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_background);
    // The painter must end before the base class paints, because the base opens its own painter on
    // the same viewport.
    painter.end();
    QHeaderView::paintEvent(event);
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, m_background);
    // darker(130) divides the background's brightness by 1.3, giving the separator colour.
    painter->setPen(m_background.darker(130));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (logicalIndex == m_focusedRow) {
        const QPoint c = rect.center();
        QPolygon arrow;
        // A right-pointing triangle, 4 pixels wide and 8 high, centred on the section.
        arrow << QPoint(c.x() - 2, c.y() - 4) << QPoint(c.x() + 2, c.y())
              << QPoint(c.x() - 2, c.y() + 4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_arrow);
        painter->drawPolygon(arrow);
    }
    painter->restore();
}

} // namespace grid
