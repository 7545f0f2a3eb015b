#include "grid/view/GridCellDelegate.h"

#include "grid/view/BlockSelection.h"
#include "grid/view/GridItemModel.h"

#include "grid/view/CutShortText.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>

namespace grid {

GridCellDelegate::GridCellDelegate(QObject* parent) : QAbstractItemDelegate(parent)
{
}

GridCellDelegate::RowColors GridCellDelegate::rowColors(const GridStyleSheet& sheet,
                                                        const QModelIndex& index, bool selected,
                                                        bool gridHasFocus, const QPalette& palette)
{
    const QColor defaultText = palette.color(QPalette::Text);
    if (selected && gridHasFocus)
        return {sheet.background(GridElement::Selection, palette.color(QPalette::Highlight)),
                sheet.textColor(GridElement::Selection, palette.color(QPalette::HighlightedText))};
    if (selected)
        return {sheet.background(GridElement::Inactive,
                                 palette.color(QPalette::Inactive, QPalette::Highlight)),
                sheet.textColor(GridElement::Inactive, defaultText)};
    const QVariant background = index.data(Qt::BackgroundRole);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    return {background.isValid() ? background.value<QBrush>().color()
                                 : palette.color(QPalette::Base),
            foreground.isValid() ? foreground.value<QBrush>().color() : defaultText};
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const bool selected = (option.state & QStyle::State_Selected)
                          || (m_blocks && m_blocks->contains(index.row(), index.column()));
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
    painter->setPen(colors.text);
    painter->drawText(textRect, int(alignment) | Qt::TextSingleLine,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
    if ((option.state & QStyle::State_HasFocus) && gridHasFocus) {
        // The focused cell inside the focused row: a dotted frame.
        QPen pen(colors.text, 1, Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

QFont GridCellDelegate::cellFont(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QVariant font = index.data(Qt::FontRole);
    return font.isValid() ? font.value<QFont>() : option.font;
}

QRect GridCellDelegate::textArea(const QRect& cell)
{
    return cell.adjusted(cellPadding, 0, -cellPadding, 0);
}

bool GridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QAbstractItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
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
    return QSize(option.fontMetrics.horizontalAdvance(text) + 2 * cellPadding,
                 option.fontMetrics.height() + 4);
}

} // namespace grid
