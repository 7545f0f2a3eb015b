#pragma once

#include <QMenu>

namespace grid {

class GridWidget;

// The menu of a column's summary, from its footer cell or from a group row (a right click, or
// the Menu key or Shift+F10 on them): Sum, Minimum, Maximum, Count, Average and None, the
// present choice checked. The choice shows in the footer and in every group's caption. A column
// without numbers offers only what it can give: Count and None.
class SummaryMenu : public QMenu {
    Q_OBJECT
public:
    SummaryMenu(GridWidget& grid, const QString& field);
};

} // namespace grid
