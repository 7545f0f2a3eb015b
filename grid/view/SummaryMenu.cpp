/*
 * Builds one checkable action per summary kind, all in one exclusive group, with the current kind
 * checked. Picking an action calls the grid's setSummaryKind for this field and that kind. Kinds
 * that need numbers are disabled on a column that is not taken as numeric.
 */
#include "grid/view/SummaryMenu.h"

#include "grid/engine/Summaries.h"
#include "grid/view/GridWidget.h"

#include <QActionGroup>

namespace grid {

SummaryMenu::SummaryMenu(GridWidget& grid, const QString& field) : QMenu(&grid)
{
    setAccessibleName(QStringLiteral("Summary of ") + field);
    const GridEngine& engine = grid.engine();
    const int column = engine.columnOf(field);
    // Right alignment is the test for numbers here. A field not in view (column -1) counts as not
    // numeric.
    const bool numbers = column >= 0 && engine.isRightAligned(column);
    const SummaryKind current = engine.summaryKind(field);
    auto* choices = new QActionGroup(this);
    GridWidget* target = &grid;
    for (const SummaryKind kind : summaryKinds) {
        // The separator is placed just before None, setting it apart from the kinds listed before
        // it.
        if (kind == SummaryKind::None)
            addSeparator();
        QAction* action = addAction(summaryKindName(kind));
        action->setCheckable(true);
        action->setChecked(kind == current);
        action->setActionGroup(choices);
        action->setEnabled(numbers || !summaryNeedsNumbers(kind));
        connect(action, &QAction::triggered, target,
                [target, field, kind] { target->setSummaryKind(field, kind); });
    }
}

} // namespace grid
