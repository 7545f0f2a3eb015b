#include "grid/view/GridCellDelegate.h"

#include "grid/view/GridItemModel.h"

#include <QPainter>
#include <QWidget>

namespace grid {

namespace {
constexpr int cellPadding = 2;
} // namespace

GridCellDelegate::GridCellDelegate(QObject* parent)
    : QAbstractItemDelegate(parent),
      m_sheet(GridStyleSheet::devExpress())
{
}

GridCellDelegate::RowColours GridCellDelegate::rowColours(const GridStyleSheet& sheet,
                                                          const QModelIndex& index, bool selected,
                                                          bool gridHasFocus,
                                                          const QPalette& palette)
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
    const bool selected = option.state & QStyle::State_Selected;
    const bool gridHasFocus = option.widget && option.widget->hasFocus();
    const RowColours colours = rowColours(m_sheet, index, selected, gridHasFocus, option.palette);
    painter->fillRect(option.rect, colours.background);
    if (index.data(GridItemModel::IsGroupRowRole).toBool())
        return; // the view draws the group caption across the row

    const QVariant fontValue = index.data(Qt::FontRole);
    const QFont font = fontValue.isValid() ? fontValue.value<QFont>() : option.font;
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QRect textRect = option.rect.adjusted(cellPadding, 0, -cellPadding, 0);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setFont(font);
    painter->setPen(colours.text);
    painter->drawText(textRect, int(alignment) | Qt::TextSingleLine,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
    if ((option.state & QStyle::State_HasFocus) && gridHasFocus) {
        // The focused cell inside the focused row: a dotted frame.
        QPen pen(colours.text, 1, Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

QSize GridCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    return QSize(option.fontMetrics.horizontalAdvance(text) + 2 * cellPadding,
                 option.fontMetrics.height() + 4);
}

} // namespace grid
