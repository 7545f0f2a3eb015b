/*
 * Adapts the engine's display list to Qt's table model, storing nothing per cell: counts, text,
 * alignment, colours and fonts are read from the engine and the style sheet whenever the view
 * asks. change() wraps any mutation of the engine in a model reset. setGridStyleSheet() keeps the
 * shape and only announces that every cell must repaint. Group rows show their text in column 0
 * only, take the Group style and stay left-aligned.
 */
#include "grid/view/GridItemModel.h"

#include "grid/engine/GridEngine.h"

#include <QBrush>

namespace grid {

GridItemModel::GridItemModel(GridEngine& engine, QObject* parent)
    : QAbstractTableModel(parent),
      m_engine(engine)
{
}

void GridItemModel::change(const std::function<void()>& apply)
{
    beginResetModel();
    // The reset must end even when the change throws (a bad value), or the view stays detached.
    struct EndReset {
        GridItemModel* model;
        // The destructor runs during stack unwinding too, so endResetModel() always pairs
        // beginResetModel() even when apply() throws; the exception still reaches the caller.
        ~EndReset() { model->endResetModel(); }
    } endReset{this};
    apply();
}

void GridItemModel::setGridStyleSheet(const GridStyleSheet& sheet)
{
    m_sheet = sheet;
    // The sheet changes only looks, not the shape, so one dataChanged over the whole table is
    // enough; with no rows index(0, 0) would be invalid, so nothing is sent.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int GridItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_engine.rowCount();
}

int GridItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_engine.columnCount();
}

std::optional<QColor> GridItemModel::rowBackground(int row) const
{
    if (m_engine.isGroupRow(row))
        return m_sheet.style(GridElement::Group).background;
    // Parity counts display positions, group rows included: with a group row at 0 and a data row
    // at 1, the data row takes ContentOdd.
    return m_sheet.style(row % 2 == 0 ? GridElement::ContentEven : GridElement::ContentOdd)
        .background;
}

QVariant GridItemModel::cellText(const QModelIndex& index) const
{
    if (m_engine.isGroupRow(index.row()))
        return index.column() == 0 ? m_engine.groupRowText(index.row()) : QString();
    return m_engine.displayText(index.row(), index.column());
}

QVariant GridItemModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes beyond the engine's current size, so every engine call below gets an
    // in-range row and column.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cellText(index);
    case Qt::TextAlignmentRole:
        // Group rows stay left-aligned even in a right-aligned column, since their text lives in
        // column 0.
        return int((m_engine.isRightAligned(index.column()) && !m_engine.isGroupRow(row)
                        ? Qt::AlignRight
                        : Qt::AlignLeft)
                   | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (const std::optional<QColor> background = rowBackground(row))
            return QBrush(*background);
        return {}; // the view's palette
    case Qt::ForegroundRole: {
        const auto element = m_engine.isGroupRow(row) ? GridElement::Group
                             : row % 2 == 0           ? GridElement::ContentEven
                                                      : GridElement::ContentOdd;
        if (const auto& color = m_sheet.style(element).textColor)
            return QBrush(*color);
        return {};
    }
    case Qt::FontRole: {
        // The parity style is looked up for group rows too, but its font is used only for data
        // rows; group rows fall back to the view's font.
        const auto element = row % 2 == 0 ? GridElement::ContentEven : GridElement::ContentOdd;
        if (const auto& font = m_sheet.style(element).font; font && !m_engine.isGroupRow(row))
            return *font;
        return {};
    }
    case IsGroupRowRole:
        return m_engine.isGroupRow(row);
    case GroupLevelRole:
        // Level and expanded state exist only for group rows; data rows get an invalid QVariant.
        return m_engine.isGroupRow(row) ? QVariant(m_engine.groupRow(row).level) : QVariant();
    case GroupExpandedRole:
        return m_engine.isGroupRow(row) ? QVariant(m_engine.groupRow(row).expanded) : QVariant();
    default:
        return {};
    }
}

QVariant GridItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header has captions; vertical headers and out-of-range sections get
    // nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case FieldNameRole:
        // Headers show the result column's name exactly as the statement names it.
        return m_engine.fieldName(section);
    default:
        return {};
    }
}

Qt::ItemFlags GridItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Read-only: the report grids never write back.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace grid
