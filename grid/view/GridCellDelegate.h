#pragma once

#include "grid/style/GridStyleSheet.h"

#include <QAbstractItemDelegate>

namespace grid {

class BlockSelection;

// Paints one data cell: the row's background (even/odd, or the focused row in Selection or
// Inactive), its display text in the grid's font, and a dotted mark on the focused cell. It
// asks the model only for what it paints; group rows get their background here and their
// caption from the view, which draws it across the whole row.
class GridCellDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    explicit GridCellDelegate(QObject* parent = nullptr);

    // Room left and right of a cell's text.
    static constexpr int cellPadding = 2;

    void setGridStyleSheet(const GridStyleSheet& sheet) { m_sheet = sheet; }
    // Cells marked beyond the focused row, painted as selected (not owned; nullptr: none).
    void setBlockSelection(const BlockSelection* blocks) { m_blocks = blocks; }
    // The find panel's text, highlighted wherever a cell shows it (empty: none).
    void setFindText(const QString& text) { m_findText = text; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A cell whose text is cut short shows its whole text as a tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The colours of a row: selected rows take Selection while the grid has the focus and
    // Inactive otherwise; other rows take what the model gives.
    struct RowColors {
        QColor background;
        QColor text;
    };
    static RowColors rowColors(const GridStyleSheet& sheet, const QModelIndex& index, bool selected,
                               bool gridHasFocus, const QPalette& palette);

private:
    // Marks the parts of a cell's text that hold the find panel's text.
    void paintFound(QPainter* painter, const QRect& textRect, Qt::Alignment alignment,
                    const QFont& font, const QString& shown, const QString& text) const;
    static QFont cellFont(const QStyleOptionViewItem& option, const QModelIndex& index);
    static QRect textArea(const QRect& cell);

    GridStyleSheet m_sheet;
    const BlockSelection* m_blocks = nullptr;
    QString m_findText;
};

} // namespace grid
