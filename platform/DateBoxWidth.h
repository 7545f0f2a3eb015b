#pragma once

class QDateEdit;
class QWidget;

namespace platform {

// The width at which a date box shows every date of its display format in full: the widest
// month and weekday names and the widest digits, as its font draws them.
int dateBoxWidthFor(const QDateEdit& box);

// Widens a child placed at fixed coordinates to the given width (never narrower than designed)
// and moves its siblings that stand to its right, on the rows it spans, by as much, so that
// nothing comes to overlap it.
void widenInRow(QWidget& child, int width);

} // namespace platform
