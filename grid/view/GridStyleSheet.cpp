/*
 * Looks up an element's background, text colour or font in its style, and returns the caller's
 * fallback where the style leaves that property unset.
 */
#include "grid/view/GridStyleSheet.h"

namespace grid {

QColor fromWindowsColor(unsigned value)
{
    // The low byte is red, the next green and the third blue; the top byte is dropped, so
    // 0x00FF0000 gives blue 255.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor GridStyleSheet::background(GridElement element, const QColor& fallback) const
{
    return style(element).background.value_or(fallback);
}

QColor GridStyleSheet::textColor(GridElement element, const QColor& fallback) const
{
    return style(element).textColor.value_or(fallback);
}

QFont GridStyleSheet::font(GridElement element, const QFont& fallback) const
{
    return style(element).font.value_or(fallback);
}

} // namespace grid
