#include "grid/view/CutShortText.h"

namespace grid {

bool isCutShort(const QFontMetrics& metrics, const QString& text, int width)
{
    return !text.isEmpty() && metrics.horizontalAdvance(text) > width;
}

QString plainToolTip(const QString& text)
{
    // A tooltip takes text that looks like markup for rich text; escaped inside a paragraph of
    // its own it is always shown as written.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped()
           + QStringLiteral("</p>");
}

} // namespace grid
