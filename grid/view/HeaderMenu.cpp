/*
 * Builds a header's menu in four sections split by separators, followed by a Columns submenu.
 * Every item calls a GridWidget operation. The field name is read once, and each lambda captures
 * it by value along with a pointer to the grid. The grid is also the connection context, so these
 * connections end when the grid goes away. When the field name is empty, every item that needs a
 * column is left out, and only the items that work without one remain.
 */
#include "grid/view/HeaderMenu.h"

#include "grid/view/ColumnChooser.h"
#include "grid/view/GridWidget.h"

namespace grid {

namespace {

// A field name as a menu item shows it ("&" would mark a shortcut letter).
QString menuText(QString field)
{
    // Example: a field "R&D" becomes "R&&D", which the menu shows as "R&D" with no shortcut
    // letter.
    return field.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

HeaderMenu::HeaderMenu(GridWidget& grid, int column) : QMenu(&grid), m_grid(grid)
{
    // Each add* method below tests this name for emptiness to decide whether the column's own
    // items go in.
    const QString field = grid.engine().fieldName(column);
    addSortItems(field);
    addSeparator();
    addGroupItems(field);
    addSeparator();
    addFilterItems(field, column);
    addSeparator();
    addColumnItems(field, column);
    addColumnChooser();
}

void HeaderMenu::addSortItems(const QString& field)
{
    GridWidget* grid = &m_grid;
    if (!field.isEmpty()) {
        addAction(QStringLiteral("Sort Ascending"), grid,
                  [grid, field] { grid->setSortOrder(field, Qt::AscendingOrder); });
        addAction(QStringLiteral("Sort Descending"), grid,
                  [grid, field] { grid->setSortOrder(field, Qt::DescendingOrder); });
    }
    // Clear Sorting is offered even without a column and even when nothing is sorted.
    addAction(QStringLiteral("Clear Sorting"), grid, &GridWidget::clearSort);
}

void HeaderMenu::addGroupItems(const QString& field)
{
    GridWidget* grid = &m_grid;
    if (!field.isEmpty())
        addAction(QStringLiteral("Group By This Column"), grid,
                  [grid, field] { grid->groupBy(field); });
    // One Ungroup item per group level, in the order groupFields returns them. Expand All and
    // Collapse All appear only once something is grouped.
    const QStringList grouped = grid->engine().groupFields();
    for (const QString& level : grouped)
        addAction(QStringLiteral("Ungroup ") + menuText(level), grid,
                  [grid, level] { grid->ungroup(level); });
    if (!grouped.isEmpty()) {
        addAction(QStringLiteral("Expand All"), grid, &GridWidget::expandAll);
        addAction(QStringLiteral("Collapse All"), grid, &GridWidget::collapseAll);
    }
}

void HeaderMenu::addFilterItems(const QString& field, int column)
{
    GridWidget* grid = &m_grid;
    if (!field.isEmpty())
        addAction(QStringLiteral("Filter Values..."), grid,
                  [grid, column] { grid->openValueFilter(column); });
    addAction(QStringLiteral("Filter Builder..."), grid, &GridWidget::openFilterBuilder);
    // Clear Filter appears only while the engine reports a filter in place.
    if (grid->engine().hasFilter())
        addAction(QStringLiteral("Clear Filter"), grid, &GridWidget::clearFilter);
}

void HeaderMenu::addColumnItems(const QString& field, int column)
{
    GridWidget* grid = &m_grid;
    if (!field.isEmpty()) {
        addAction(QStringLiteral("Best fit"), grid, [grid, column] { grid->bestFit(column); });
        addAction(QStringLiteral("Keep columns up to here in view"), grid,
                  [grid, field] { grid->freezeColumnsUpTo(field); });
    }
    // Unfreeze shows whenever a frozen field is set, whichever header was clicked. It passes an
    // empty field to freezeColumnsUpTo.
    if (!grid->frozenField().isEmpty())
        addAction(QStringLiteral("Unfreeze"), grid, [grid] { grid->freezeColumnsUpTo({}); });
}

void HeaderMenu::addColumnChooser()
{
    GridWidget* grid = &m_grid;
    const GridEngine& engine = grid->engine();
    QMenu* chooser = addMenu(QStringLiteral("Columns"));
    // The number of columns in view, which the last-column rule below checks against.
    const int shown = engine.columnCount();
    for (const QString& field : engine.allFields()) {
        QAction* action = chooser->addAction(menuText(field));
        action->setCheckable(true);
        const bool visible = !engine.isColumnHidden(field);
        action->setChecked(visible);
        // The last column in view stays: a grid without columns has nothing to show or click.
        action->setEnabled(!(visible && shown == 1 && engine.columnOf(field) == 0));
        // checked is the new tick state, so unticking hides the field. The field is captured by
        // name, not by position.
        connect(action, &QAction::triggered, grid,
                [grid, field](bool checked) { grid->setColumnHidden(field, !checked); });
    }
    // The same choice in a window that stays open while the user works.
    addAction(QStringLiteral("Column Chooser..."), grid, [grid] { grid->columnChooser()->open(); });
}

} // namespace grid
