/*
 * Paints grid data cells and answers their tooltips and size hints. paint takes the row's colours
 * from rowColors and fills the cell. For rows that are not group rows it then elides the display
 * text to the padded text area, lays the find highlights under it through paintFound, and draws
 * the text, adding a dotted frame on the focused cell while the grid has the focus. A cell counts
 * as selected through the view's state or the block selection set on the delegate. helpEvent uses
 * the same font and text area as paint, so its cut-short test measures against the width paint
 * elides to.
 */
#include "grid/view/GridCellDelegate.h"

#include "grid/engine/FindScan.h"
#include "grid/view/BlockSelection.h"
#include "grid/view/GridItemModel.h"

#include "grid/view/CutShortText.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace grid {

GridCellDelegate::GridCellDelegate(QObject* parent) : QAbstractItemDelegate(parent)
{
}

GridCellDelegate::RowColors GridCellDelegate::rowColors(const GridStyleSheet& sheet,
                                                        const QModelIndex& index, bool selected,
                                                        bool gridHasFocus, const QPalette& palette)
{
    // Used for inactive selected rows with no sheet colour, and for rows whose model gives no
    // ForegroundRole.
    const QColor defaultText = palette.color(QPalette::Text);
    // Selected while the grid has the focus: the sheet's Selection colours, falling back to the
    // palette's Highlight and HighlightedText.
    if (selected && gridHasFocus)
        return {sheet.background(GridElement::Selection, palette.color(QPalette::Highlight)),
                sheet.textColor(GridElement::Selection, palette.color(QPalette::HighlightedText))};
    // Selected without the focus: the sheet's Inactive element, falling back to the Highlight of
    // the palette's inactive group.
    if (selected)
        return {sheet.background(GridElement::Inactive,
                                 palette.color(QPalette::Inactive, QPalette::Highlight)),
                sheet.textColor(GridElement::Inactive, defaultText)};
    // Unselected rows never consult the sheet: the model's BackgroundRole and ForegroundRole
    // brushes win, else the palette's Base and Text.
    const QVariant background = index.data(Qt::BackgroundRole);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    return {background.isValid() ? background.value<QBrush>().color()
                                 : palette.color(QPalette::Base),
            foreground.isValid() ? foreground.value<QBrush>().color() : defaultText};
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    // A cell is painted as selected when the view marks it or when it lies in the block selection;
    // a null m_blocks adds nothing.
    const bool selected = (option.state & QStyle::State_Selected)
                          || (m_blocks && m_blocks->contains(index.row(), index.column()));
    // With no widget in the option, gridHasFocus is false, so selected cells take the Inactive
    // colours and get no focus frame.
    const bool gridHasFocus = option.widget && option.widget->hasFocus();
    const RowColors colors = rowColors(m_sheet, index, selected, gridHasFocus, option.palette);
    painter->fillRect(option.rect, colors.background);
    if (index.data(GridItemModel::IsGroupRowRole).toBool())
        return; // the view draws the group caption across the row

    const QFont font = cellFont(option, index);
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QRect textRect = textArea(option.rect);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setFont(font);
    // The text is elided once, and this one string is both measured for the highlights and drawn,
    // so the marks line up with the glyphs.
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width());
    // Highlights go down before the text so that the text stays on top of them.
    if (!m_findText.isEmpty())
        paintFound(painter, textRect, alignment, font, shown, text);
    painter->setPen(colors.text);
    painter->drawText(textRect, int(alignment) | Qt::TextSingleLine, shown);
    if ((option.state & QStyle::State_HasFocus) && gridHasFocus) {
        // The focused cell inside the focused row: a dotted frame.
        QPen pen(colors.text, 1, Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen's drawRect covers width+1 pixels, so the right and bottom are pulled in
        // by 2 to keep the frame inside the cell.
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

void GridCellDelegate::paintFound(QPainter* painter, const QRect& textRect, Qt::Alignment alignment,
                                  const QFont& font, const QString& shown,
                                  const QString& text) const
{
    // The loop below stops at the first span starting at or past kept, so it takes the spans in
    // ascending start order.
    const QList<std::pair<qsizetype, qsizetype>> spans = findSpans(text, m_findText);
    if (spans.isEmpty())
        return;
    const QFontMetrics metrics(font);
    // An elided text keeps the whole text's start; its spans past the ellipsis are not shown.
    const bool cut = shown != text;
    // The code counts the ellipsis as one character. For example, "Amsterdam" shown as "Amst…"
    // gives kept 4, so a span at 2 of length 5 is cut to end at 4.
    const qsizetype kept = cut ? std::max<qsizetype>(0, shown.size() - 1) : text.size();
    const int width = metrics.horizontalAdvance(shown);
    // For right-aligned text, its left edge lies the shown text's width back from the area's right
    // edge.
    const int left =
        alignment.testFlag(Qt::AlignRight) ? textRect.right() + 1 - width : textRect.left();
    // A fixed colour is used when the sheet gives IncSearch no background.
    const QColor mark = m_sheet.background(GridElement::IncSearch, QColor(0xFE, 0xD5, 0x47));
    painter->save();
    // The clip keeps marks inside the padded text area.
    painter->setClipRect(textRect);
    for (const auto& [start, length] : spans) {
        if (start >= kept)
            break;
        const qsizetype end = std::min(start + length, kept);
        // Each mark starts after the width of the text before the span and is as wide as the
        // span's own text.
        const int x = left + metrics.horizontalAdvance(text.left(start));
        const int w = metrics.horizontalAdvance(text.mid(start, end - start));
        painter->fillRect(QRect(x, textRect.top() + 1, w, textRect.height() - 2), mark);
    }
    painter->restore();
}

QFont GridCellDelegate::cellFont(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QVariant font = index.data(Qt::FontRole);
    // A FontRole font from the model overrides the view's font.
    return font.isValid() ? font.value<QFont>() : option.font;
}

QRect GridCellDelegate::textArea(const QRect& cell)
{
    // Padding applies left and right only; the text keeps the cell's full height.
    return cell.adjusted(cellPadding, 0, -cellPadding, 0);
}

bool GridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Only tooltips on valid indexes are handled here; every other help event goes to the base
    // class.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QAbstractItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Group rows never get a tooltip. Returning true either way means a stale tooltip is hidden
    // rather than left over another cell.
    if (!index.data(GridItemModel::IsGroupRowRole).toBool()
        && isCutShort(QFontMetrics(cellFont(option, index)), text, textArea(option.rect).width()))
        QToolTip::showText(event->globalPos(), plainToolTip(text), view->viewport(), option.rect);
    else
        QToolTip::hideText();
    return true;
}

QSize GridCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // Uses the option's font metrics, with 4 pixels of vertical room.
    return QSize(option.fontMetrics.horizontalAdvance(text) + 2 * cellPadding,
                 option.fontMetrics.height() + 4);
}

} // namespace grid
