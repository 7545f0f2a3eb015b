#pragma once

#include <QColor>

namespace grid {

// The lines between the cells: the rows, the group rows and the filter row draw them alike, so
// that the filter row reads as part of the table.
inline constexpr QColor gridLineColor(0xB8, 0xC8, 0xDC);

} // namespace grid
