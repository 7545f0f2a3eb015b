/*
 * Builds the bar below the grid: one auto-raised tool button per NavigatorButton in enum order,
 * each with a picture drawn at run time, then a selectable "N of M" label. setPosition(),
 * setAvailable() and setRefreshEnabled() store state and call updateEnabled(), which decides each
 * button's enabled state from the focused row, the row count and those flags. The pictures are
 * redrawn from the sheet's glyph colour whenever the sheet or the palette changes. Button clicks
 * are passed on as clicked(which).
 */
#include "grid/view/GridNavigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace grid {

QString navigatorButtonName(NavigatorButton button)
{
    switch (button) {
    case NavigatorButton::First:
        return QStringLiteral("First");
    case NavigatorButton::PriorPage:
        return QStringLiteral("Prior Page");
    case NavigatorButton::Prior:
        return QStringLiteral("Prior");
    case NavigatorButton::Next:
        return QStringLiteral("Next");
    case NavigatorButton::NextPage:
        return QStringLiteral("Next Page");
    case NavigatorButton::Last:
        return QStringLiteral("Last");
    case NavigatorButton::Insert:
        return QStringLiteral("Insert");
    case NavigatorButton::Delete:
        return QStringLiteral("Delete");
    case NavigatorButton::Edit:
        return QStringLiteral("Edit");
    case NavigatorButton::Post:
        return QStringLiteral("Post");
    case NavigatorButton::Cancel:
        return QStringLiteral("Cancel");
    case NavigatorButton::Refresh:
        return QStringLiteral("Refresh");
    case NavigatorButton::SaveBookmark:
        return QStringLiteral("Save Bookmark");
    case NavigatorButton::GotoBookmark:
        return QStringLiteral("Go to Bookmark");
    case NavigatorButton::Filter:
        return QStringLiteral("Filter");
    }
    // Reached only for a value outside the enum; it gets an empty caption.
    return {};
}

namespace {

constexpr int glyphSize = 16;

// The tip sits at tipX and the base is a vertical edge at baseX, from cy - half to cy + half; a
// tip left of the base points left, e.g. triangle(5, 11, 8, 4) is tip (5, 8) with base (11,
// 4)-(11, 12).
QPolygonF triangle(double tipX, double baseX, double cy, double half)
{
    return QPolygonF({QPointF(tipX, cy), QPointF(baseX, cy - half), QPointF(baseX, cy + half)});
}

// Draws the glyph of a button into a 16x16 box. Kept as vector drawing so that the glyphs
// need no image files and stay sharp at any scale.
void drawGlyph(QPainter& p, NavigatorButton which, const QColor& hole)
{
    const double c = glyphSize / 2.0;
    switch (which) {
    case NavigatorButton::First:
        // A bar at x 3 to 4.5 with a left-pointing triangle just right of it, mirrored by Last.
        p.drawRect(QRectF(3, 4, 1.5, 8));
        p.drawPolygon(triangle(5, 11, c, 4));
        break;
    case NavigatorButton::PriorPage:
        p.drawPolygon(triangle(2, 7.5, c, 4));
        p.drawPolygon(triangle(8, 13.5, c, 4));
        break;
    case NavigatorButton::Prior:
        p.drawPolygon(triangle(5, 10.5, c, 4));
        break;
    case NavigatorButton::Next:
        p.drawPolygon(triangle(10.5, 5, c, 4));
        break;
    case NavigatorButton::NextPage:
        p.drawPolygon(triangle(8, 2.5, c, 4));
        p.drawPolygon(triangle(14, 8.5, c, 4));
        break;
    case NavigatorButton::Last:
        p.drawPolygon(triangle(11, 5, c, 4));
        p.drawRect(QRectF(11.5, 4, 1.5, 8));
        break;
    case NavigatorButton::Insert:
        p.drawRect(QRectF(7, 3, 2, 10));
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case NavigatorButton::Delete:
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case NavigatorButton::Edit:
        p.drawPolygon(QPolygonF({QPointF(c, 4), QPointF(12.5, 11), QPointF(3.5, 11)}));
        break;
    case NavigatorButton::Post: {
        // Strokes need a pen, and glyphIcon() set none, so the pen takes the fill colour it did
        // set.
        QPen pen(p.brush().color(), 2);
        p.setPen(pen);
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(6.5, 11.5), QPointF(13, 4.5)}));
        break;
    }
    case NavigatorButton::Cancel: {
        QPen pen(p.brush().color(), 2);
        p.setPen(pen);
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    }
    case NavigatorButton::Refresh: {
        QPen pen(p.brush().color(), 1.8);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc starts at 100° and runs 260° round to 0°,
        // leaving the upper-right quarter open for the arrowhead.
        p.drawArc(QRectF(3.5, 3.5, 9, 9), 100 * 16, 260 * 16);
        // The arrowhead is filled, not stroked, so the pen goes and the brush returns to the ink.
        p.setPen(Qt::NoPen);
        p.setBrush(pen.color());
        p.drawPolygon(QPolygonF({QPointF(7, 1), QPointF(11, 3.8), QPointF(7, 6.5)}));
        break;
    }
    case NavigatorButton::SaveBookmark:
    case NavigatorButton::GotoBookmark: {
        p.drawPolygon(QPolygonF(
            {QPointF(4, 2), QPointF(12, 2), QPointF(12, 14), QPointF(8, 10.5), QPointF(4, 14)}));
        if (which == NavigatorButton::GotoBookmark) {
            // Filled in the palette's Base colour so that the arrow reads as cut out of the
            // bookmark.
            p.setBrush(hole);
            p.drawPolygon(triangle(10.5, 6, 6.5, 2.5));
        }
        break;
    }
    case NavigatorButton::Filter:
        p.drawPolygon(QPolygonF({QPointF(2, 3), QPointF(14, 3), QPointF(9.5, 8.5),
                                 QPointF(9.5, 13.5), QPointF(6.5, 12), QPointF(6.5, 8.5)}));
        break;
    }
}

QIcon glyphIcon(NavigatorButton which, const QColor& ink, const QColor& hole)
{
    // 32x32 pixels at device pixel ratio 2 give a 16x16 logical image, so drawGlyph() works in
    // 16-unit coordinates and stays sharp on high-density screens.
    QPixmap pixmap(glyphSize * 2, glyphSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    drawGlyph(p, which, hole);
    return QIcon(pixmap);
}

bool isEditingButton(NavigatorButton which)
{
    // Relies on Insert, Delete, Edit, Post and Cancel being contiguous in the enum.
    return which >= NavigatorButton::Insert && which <= NavigatorButton::Cancel;
}

} // namespace

GridNavigator::GridNavigator(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Navigator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    // The loop fills every slot of m_buttons only while navigatorButtonCount matches the enum's 15
    // values; drawGlyphs() and updateEnabled() later dereference each slot.
    for (int i = 0; i < navigatorButtonCount; ++i) {
        const auto which = NavigatorButton(i);
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::TabFocus);
        button->setToolTip(navigatorButtonName(which));
        button->setAccessibleName(navigatorButtonName(which));
        button->setObjectName(QStringLiteral("navigator")
                              + navigatorButtonName(which).remove(u' '));
        // The button is captured by value, so each lambda emits its own button.
        connect(button, &QToolButton::clicked, this, [this, which] { emit clicked(which); });
        m_buttons[std::size_t(i)] = button;
        layout->addWidget(button);
        // Small gaps between the button families, as a navigator bar groups them.
        if (which == NavigatorButton::Last || which == NavigatorButton::Cancel
            || which == NavigatorButton::Refresh || which == NavigatorButton::GotoBookmark)
            layout->addSpacing(6);
    }
    m_info = new QLabel(this);
    m_info->setAccessibleName(QStringLiteral("Record position"));
    m_info->setFrameShape(QFrame::StyledPanel);
    m_info->setFrameShadow(QFrame::Sunken);
    m_info->setContentsMargins(6, 0, 6, 0);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setMinimumWidth(80);
    m_info->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_info->setFocusPolicy(Qt::TabFocus);
    layout->addSpacing(6);
    layout->addWidget(m_info);
    layout->addStretch(1);
    // Must follow the loop, since drawing the glyphs dereferences every button; setPosition(-1, 0)
    // then shows "0 of 0" and disables the moving buttons.
    applyGridStyleSheet(GridStyleSheet());
    setPosition(-1, 0);
}

void GridNavigator::applyGridStyleSheet(const GridStyleSheet& sheet)
{
    m_sheet = sheet;
    drawGlyphs();
}

void GridNavigator::drawGlyphs()
{
    // The mark inside a glyph (the bookmark's arrow) is cut out of it in the palette's base.
    const QColor ink = m_sheet.markColor(GridMark::Glyphs, palette());
    const QColor hole = palette().color(QPalette::Base);
    for (int i = 0; i < navigatorButtonCount; ++i)
        m_buttons[std::size_t(i)]->setIcon(glyphIcon(NavigatorButton(i), ink, hole));
}

void GridNavigator::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        drawGlyphs(); // a theme's colours reach the pictures too
}

void GridNavigator::setPosition(qsizetype focusedRow, qsizetype rowCount)
{
    // With no rows the focus is forced to -1: setPosition(3, 0) shows "0 of 0", and setPosition(2,
    // 10) shows "3 of 10".
    m_focusedRow = rowCount > 0 ? focusedRow : -1;
    m_rowCount = rowCount;
    // Overwrites any record position with row-based numbers, so a grouped grid has to call
    // setRecordPosition() after this.
    setRecordPosition(m_focusedRow + 1, rowCount);
    updateEnabled();
}

void GridNavigator::setRecordPosition(qsizetype recordNumber, qsizetype recordCount)
{
    m_recordNumber = recordNumber;
    m_recordCount = recordCount;
    m_info->setText(infoText());
    // The same "N of M" goes into the description, so a screen reader hears the value as well as
    // the panel's name.
    m_info->setAccessibleDescription(infoText());
}

void GridNavigator::setAvailable(bool focusedOnRecord, bool bookmarkReachable, bool refreshable)
{
    m_focusedOnRecord = focusedOnRecord;
    m_bookmarkReachable = bookmarkReachable;
    m_refreshable = refreshable;
    updateEnabled();
}

QString GridNavigator::infoText() const
{
    return QStringLiteral("%1 of %2").arg(m_recordNumber).arg(m_recordCount);
}

void GridNavigator::setRefreshEnabled(bool enabled)
{
    m_refreshEnabled = enabled;
    updateEnabled();
}

void GridNavigator::updateEnabled()
{
    // At row 0 of 10 only forward moves are enabled, and at row 9 of 10 only backward ones; with
    // no rows (-1 of 0) both are off.
    const bool canGoBack = m_focusedRow > 0;
    const bool canGoForward = m_focusedRow + 1 < m_rowCount;
    for (int i = 0; i < navigatorButtonCount; ++i) {
        const auto which = NavigatorButton(i);
        bool enabled = true;
        // Relies on enum order: First to Prior move back and Next to Last move forward; Filter
        // matches no branch and stays enabled.
        if (which <= NavigatorButton::Prior)
            enabled = canGoBack;
        else if (which <= NavigatorButton::Last)
            enabled = canGoForward;
        else if (isEditingButton(which))
            enabled = false; // the grid is read-only
        else if (which == NavigatorButton::SaveBookmark)
            enabled = m_focusedRow >= 0 && m_focusedOnRecord;
        else if (which == NavigatorButton::GotoBookmark)
            enabled = m_bookmarkReachable;
        else if (which == NavigatorButton::Refresh)
            enabled = m_refreshable && m_refreshEnabled;
        m_buttons[std::size_t(i)]->setEnabled(enabled);
    }
}

} // namespace grid
