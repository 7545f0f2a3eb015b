#pragma once

#include "grid/style/GridStyleSheet.h"

#include <QAbstractTableModel>

#include <functional>
#include <optional>

namespace grid {

class GridEngine;

// Presents the engine's display list (data rows and group rows) to a QTableView. It stores
// nothing per cell: every value is converted when a painted cell asks for it. Any change of
// filter, sorting, grouping or columns goes through change(), which resets the model around it.
class GridItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        IsGroupRowRole = Qt::UserRole + 1, // bool
        FieldNameRole,                     // header: the column's field name
        GroupLevelRole,                    // int, group rows only
        GroupExpandedRole,                 // bool, group rows only
    };

    explicit GridItemModel(GridEngine& engine, QObject* parent = nullptr);

    // Runs a change of the engine's state inside a model reset.
    void change(const std::function<void()>& apply);
    void setGridStyleSheet(const GridStyleSheet& sheet);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The background a display row takes from the sheet: Group for group rows, else ContentEven
    // or ContentOdd by display position (group rows count too); none where the sheet sets none,
    // so that the view paints the row in its palette's Base colour.
    std::optional<QColor> rowBackground(int row) const;

private:
    QVariant cellText(const QModelIndex& index) const;

    GridEngine& m_engine;
    GridStyleSheet m_sheet;
};

} // namespace grid
