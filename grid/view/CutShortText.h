#pragma once

#include <QFontMetrics>
#include <QString>

namespace grid {

// Whether a text drawn in one line with these metrics needs more than width pixels (and is
// drawn elided).
bool isCutShort(const QFontMetrics& metrics, const QString& text, int width);

// A tooltip that shows text exactly as it is: markup in a value is shown, never interpreted,
// and runs of blanks are kept.
QString plainToolTip(const QString& text);

} // namespace grid
