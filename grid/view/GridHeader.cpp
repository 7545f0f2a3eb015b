/*
 * A horizontal header that paints its own sections: a raised frame, an elided caption, a sort
 * triangle from m_sortMarks, a drop-down arrow on the hovered, focused or filtered section, and a
 * vertical insert mark. A margin of m_filterRowHeight is reserved below its viewport for the
 * grid's filter editors. A left press on the drop-down arrow emits filterButtonClicked and
 * swallows its release. A press dragged out of the header above or below ends the base class's own
 * press where it began and becomes a ColumnDrag, reported through columnDragMoved and
 * columnDropped. Any other section click emits sortClicked unless m_suppressClick is set.
 */
#include "grid/view/GridHeader.h"

#include "grid/view/ColumnDrag.h"

#include "grid/view/CutShortText.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <utility>

namespace grid {

namespace {
// Pixel sizes shared by painting, hit testing, tooltips and the size computed from a section's
// contents.
constexpr int filterButtonWidth = 13;
constexpr int textPadding = 4;
constexpr int sortMarkWidth = 11; // the mark and its gap
} // namespace

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    // The built-in indicator is off because the marks are painted from m_sortMarks.
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setMinimumSectionSize(20);
    // Moves without a button pressed tell which header is under the mouse.
    viewport()->setMouseTracking(true);
    applyGridStyleSheet(GridStyleSheet());
    // Modifiers are read when the click arrives. m_suppressClick blocks the click that the release
    // synthesised in startColumnDrag would give.
    connect(this, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (!m_suppressClick)
            emit sortClicked(logical, QGuiApplication::keyboardModifiers());
    });
}

GridHeader::~GridHeader() = default;

void GridHeader::setFilterRowHeight(int height)
{
    // updateGeometries resets the viewport margin, and updateGeometry tells the layout that
    // sizeHint has grown or shrunk.
    m_filterRowHeight = height;
    updateGeometries();
    updateGeometry();
}

int GridHeader::sectionHeight() const
{
    // The row of captions alone, without the filter row.
    return QHeaderView::sizeHint().height();
}

QSize GridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // Adding the filter row makes layouts reserve room for the editors below the captions.
    size.rheight() += m_filterRowHeight;
    return size;
}

void GridHeader::updateGeometries()
{
    // The header's own viewport stops above the filter row; the margin below is covered by
    // the grid's filter editors.
    setViewportMargins(0, 0, 0, m_filterRowHeight);
    QHeaderView::updateGeometries();
}

void GridHeader::applyGridStyleSheet(const GridStyleSheet& sheet)
{
    m_background = sheet.background(GridElement::Header, palette().color(QPalette::Button));
    m_text = sheet.textColor(GridElement::Header, palette().color(QPalette::ButtonText));
    m_filteredArrow = sheet.markColor(GridMark::FilteredArrow, palette());
    m_insertMarkColor = sheet.markColor(GridMark::GroupLevels, palette());
    m_font = sheet.font(GridElement::Header, font());
    setFont(m_font);
    QPalette pal = palette();
    // The header background also goes into the palette's Window role.
    pal.setColor(QPalette::Window, m_background);
    setPalette(pal);
    viewport()->update();
}

void GridHeader::setInsertMark(int viewportX)
{
    // A negative value means no mark, since paintEvent then returns without drawing.
    if (viewportX == m_insertMark)
        return;
    m_insertMark = viewportX;
    viewport()->update();
}

void GridHeader::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    if (m_insertMark < 0)
        return;
    QPainter painter(viewport());
    // A 2-pixel line centred on viewportX, the viewport's full height, drawn after the sections so
    // it lies on top.
    painter.fillRect(QRect(m_insertMark - 1, 0, 2, viewport()->height()), m_insertMarkColor);
}

void GridHeader::setSortMarks(const QHash<int, Qt::SortOrder>& marks)
{
    m_sortMarks = marks;
    viewport()->update();
}

void GridHeader::setFilteredSections(const QSet<int>& sections)
{
    m_filtered = sections;
    viewport()->update();
}

void GridHeader::setFocusedSection(int logicalIndex)
{
    if (logicalIndex == m_focusedSection)
        return;
    m_focusedSection = logicalIndex;
    viewport()->update();
}

void GridHeader::setHoveredSection(int logicalIndex)
{
    if (logicalIndex == m_hoveredSection)
        return;
    m_hoveredSection = logicalIndex;
    viewport()->update();
}

bool GridHeader::showsFilterButton(int logicalIndex) const
{
    // The drop-down arrow shows on the hovered section, the focused section and every filtered
    // section.
    return logicalIndex == m_hoveredSection || logicalIndex == m_focusedSection
           || m_filtered.contains(logicalIndex);
}

QRect GridHeader::filterButtonRect(const QRect& sectionRect)
{
    // The width is capped at half the section: a 20-pixel section gets a 10-pixel button, ending 4
    // pixels short of the right edge.
    const int width = std::min(filterButtonWidth, sectionRect.width() / 2);
    // Kept clear of the resize grip at the section's right edge.
    return QRect(sectionRect.right() - width - 4, sectionRect.top() + 2, width,
                 sectionRect.height() - 4);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, m_background);
    // A raised edge: lighter top-left, darker bottom-right.
    painter->setPen(m_background.lighter(135));
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(m_background.darker(160));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());

    // captionRect is narrower than captionAndMark only when a sort mark has room, so comparing the
    // two tells whether the mark fits.
    const QRect textRect = captionRect(rect, logicalIndex);
    const QRect captionAndMark = captionAndMarkRect(rect, logicalIndex);
    const auto mark = m_sortMarks.constFind(logicalIndex);
    if (mark != m_sortMarks.constEnd() && textRect != captionAndMark) {
        // Sort mark: a small triangle at the right of the caption.
        const QRect markRect(captionAndMark.right() - 8, rect.center().y() - 3, 8, 6);
        QPolygon triangle;
        // Ascending points up, descending points down.
        if (*mark == Qt::AscendingOrder)
            triangle << QPoint(markRect.left(), markRect.bottom())
                     << QPoint(markRect.right(), markRect.bottom())
                     << QPoint(markRect.center().x(), markRect.top());
        else
            triangle << markRect.topLeft() << markRect.topRight()
                     << QPoint(markRect.center().x(), markRect.bottom());
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_text);
        painter->drawPolygon(triangle);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }

    painter->setFont(m_font);
    painter->setPen(m_text);
    const QString caption = captionOf(logicalIndex);
    // The caption is elided to the room left after padding, sort mark and button.
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width()));
    if (showsFilterButton(logicalIndex))
        paintFilterButton(painter, rect, logicalIndex);
    painter->restore();
}

void GridHeader::paintFilterButton(QPainter* painter, const QRect& section, int logicalIndex) const
{
    // A small arrow, in a colour of its own while the column is filtered.
    const QPoint c = filterButtonRect(section).center();
    QPolygon arrow;
    arrow << QPoint(c.x() - 3, c.y() - 1) << QPoint(c.x() + 3, c.y() - 1)
          << QPoint(c.x(), c.y() + 2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_filtered.contains(logicalIndex) ? m_filteredArrow : m_text);
    painter->drawPolygon(arrow);
}

QString GridHeader::captionOf(int logicalIndex) const
{
    // With no model, the caption is empty.
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
}

QRect GridHeader::captionAndMarkRect(const QRect& section, int logicalIndex) const
{
    // Room for the button is reserved only while it shows, so a caption's room changes as the
    // mouse hovers over the section.
    const int button = showsFilterButton(logicalIndex) ? filterButtonRect(section).width() : 0;
    return section.adjusted(textPadding, 0, -(button + textPadding), 0);
}

QRect GridHeader::captionRect(const QRect& section, int logicalIndex) const
{
    QRect rect = captionAndMarkRect(section, logicalIndex);
    // A sorted column's mark takes the right end of the caption's room, where there is room.
    if (m_sortMarks.contains(logicalIndex) && rect.width() > 14)
        rect.setRight(rect.right() - sortMarkWidth);
    return rect;
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    // The caption with the room beside it: padding, sort mark and drop-down button.
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const int caption = QFontMetrics(m_font).horizontalAdvance(captionOf(logicalIndex));
    const int extra = 2 * textPadding + filterButtonWidth + 4
                      + (m_sortMarks.contains(logicalIndex) ? sortMarkWidth : 0);
    size.setWidth(caption + extra + 1);
    return size;
}

bool GridHeader::viewportEvent(QEvent* event)
{
    // Leaving clears the hover, so an unfiltered, unfocused section loses its arrow.
    if (event->type() == QEvent::Leave)
        setHoveredSection(-1);
    if (event->type() != QEvent::ToolTip)
        return QHeaderView::viewportEvent(event);
    // A caption cut short by its column's width shows whole as a tooltip.
    const auto* help = static_cast<QHelpEvent*>(event);
    const int logical = logicalIndexAt(help->pos());
    if (logical < 0) {
        QToolTip::hideText();
        return true;
    }
    // The section rectangle is in viewport coordinates with the viewport's height, which stops
    // above the filter row.
    const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical),
                        viewport()->height());
    const QString caption = captionOf(logical);
    // This uses the same captionRect as paintSection, so the test matches the painted room.
    if (isCutShort(QFontMetrics(m_font), caption, captionRect(section, logical).width()))
        QToolTip::showText(help->globalPos(), plainToolTip(caption), viewport(), section);
    else
        QToolTip::hideText();
    return true;
}

void GridHeader::mousePressEvent(QMouseEvent* event)
{
    // Press state is reset on every press.
    m_swallowRelease = false;
    m_pressedSection = -1;
    const int logical = logicalIndexAt(event->position().toPoint());
    setHoveredSection(logical); // also a press that came without a move (a touch screen)
    // Only left presses count, and not those on a resize grip, which the base class marks with the
    // split cursor.
    if (event->button() == Qt::LeftButton && logical >= 0
        && viewport()->cursor().shape() != Qt::SplitHCursor) {
        const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical),
                            viewport()->height());
        if (filterButtonRect(section).contains(event->position().toPoint())) {
            // The base class never saw this press, so its release is swallowed too and cannot
            // count as a sort click.
            m_swallowRelease = true;
            // The menu anchors at the section's bottom-left, in global coordinates.
            emit filterButtonClicked(logical, viewport()->mapToGlobal(section.bottomLeft()));
            return;
        }
        // The section and the press position are kept for a drag that may start on a later move.
        m_pressedSection = logical;
        m_pressPos = event->position().toPoint();
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Hover follows only button-free moves, so a press or drag keeps the section it began on.
    if (event->buttons() == Qt::NoButton)
        setHoveredSection(logicalIndexAt(pos));
    // While this header's own drag runs, the base class gets no moves.
    if (m_draggedSection >= 0) {
        m_drag->moveTo(event->globalPosition().toPoint());
        emit columnDragMoved(m_draggedSection, event->globalPosition().toPoint());
        return;
    }
    // Leaving the header upwards (towards the group-by box) or downwards (away from the row of
    // headers, towards a column chooser) turns the press into a drag.
    const bool outside = pos.y() < 0 || pos.y() >= viewport()->height() + m_filterRowHeight;
    if (m_pressedSection >= 0 && (event->buttons() & Qt::LeftButton) && outside
        && ColumnDrag::pastDragDistance(m_pressPos, pos)) {
        startColumnDrag(event);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedSection = -1;
    if (m_draggedSection >= 0) {
        // The drag state is cleared before the signal, so receivers see the header idle.
        const int dropped = std::exchange(m_draggedSection, -1);
        m_drag.reset();
        emit columnDropped(dropped, event->globalPosition().toPoint());
        return;
    }
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::startColumnDrag(QMouseEvent* event)
{
    const int logical = m_pressedSection;
    m_pressedSection = -1;
    // End the header's own press (a possible column move) where it began, so that it neither
    // moves the column nor counts as a sorting click.
    m_suppressClick = true;
    const QPointF at(m_pressPos);
    // A move back to the press point with the left button held, then a release there, leaves the
    // base class a press and release with no distance between them.
    QMouseEvent back(QEvent::MouseMove, at, mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     event->modifiers());
    QHeaderView::mouseMoveEvent(&back);
    QMouseEvent release(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, event->modifiers());
    QHeaderView::mouseReleaseEvent(&release);
    m_suppressClick = false;

    // The image is grabbed at sectionHeight, leaving out the filter row; the press offset within
    // the section keeps the image under the same point of the cursor.
    const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), sectionHeight());
    m_draggedSection = logical;
    m_drag =
        std::make_unique<ColumnDrag>(viewport()->grab(section), m_pressPos - section.topLeft());
    // The drag image is placed at once rather than on the next move.
    m_drag->moveTo(event->globalPosition().toPoint());
    emit columnDragMoved(logical, event->globalPosition().toPoint());
}

} // namespace grid
