/*
 * Builds the groups menu as a child of the grid, its two items calling the grid's expandAll and
 * collapseAll directly.
 */
#include "grid/view/GroupsMenu.h"

#include "grid/view/GridWidget.h"

namespace grid {

GroupsMenu::GroupsMenu(GridWidget& grid) : QMenu(&grid)
{
    setAccessibleName(QStringLiteral("Groups"));
    addAction(QStringLiteral("Expand all"), &grid, &GridWidget::expandAll);
    addAction(QStringLiteral("Collapse all"), &grid, &GridWidget::collapseAll);
}

} // namespace grid
