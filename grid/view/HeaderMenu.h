#pragma once

#include <QMenu>

namespace grid {

class GridWidget;

// The menu of a column's header (a right click on it, or the Menu key or Shift+F10 on a cell):
// sorting, grouping and expanding, the value list and the filter builder, best fit, keeping the
// columns up to this one in view, and the column chooser. It is made for one opening from the
// grid's state at that moment, and each item calls the grid's own operation.
class HeaderMenu : public QMenu {
    Q_OBJECT
public:
    // column: a visible column, or -1 for the header beyond the last one (the items that need
    // no column).
    HeaderMenu(GridWidget& grid, int column);

private:
    void addSortItems(const QString& field);
    void addGroupItems(const QString& field);
    void addFilterItems(const QString& field, int column);
    void addColumnItems(const QString& field, int column);
    // Every column with a tick; unticking hides it, ticking shows it again in its place. Then the
    // column chooser window.
    void addColumnChooser();

    GridWidget& m_grid;
};

} // namespace grid
