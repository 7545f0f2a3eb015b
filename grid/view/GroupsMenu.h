#pragma once

#include <QMenu>

namespace grid {

class GridWidget;

// The group-by box's menu (a right click on the box, or the Menu key or Shift+F10 on one of its
// level buttons): "Expand all" and "Collapse all". Without grouping they set how groups start
// once the user groups.
class GroupsMenu : public QMenu {
    Q_OBJECT
public:
    explicit GroupsMenu(GridWidget& grid);
};

} // namespace grid
