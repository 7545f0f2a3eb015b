/*
 * Resolves a sheet's optional values against fallbacks: each element getter returns the set value
 * or the caller's fallback, and a mark colour falls back to the palette role chosen for that mark.
 */
#include "grid/style/GridStyleSheet.h"

namespace grid {

QColor fromWindowsColor(unsigned value)
{
    // The bytes are read from low to high as red, green and blue, so 0x00336699 gives red 0x99,
    // green 0x66 and blue 0x33; the top byte is ignored.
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

QColor GridStyleSheet::markColor(GridMark mark, const QPalette& palette) const
{
    if (const std::optional<QColor>& color = m_marks[static_cast<std::size_t>(mark)])
        return *color;
    switch (mark) {
    case GridMark::Lines:
        return palette.color(QPalette::Mid);
    case GridMark::Glyphs:
        return palette.color(QPalette::ButtonText);
    case GridMark::GroupLevels:
        return palette.color(QPalette::Dark);
    case GridMark::FilteredArrow:
        return palette.color(QPalette::Highlight);
    }
    return palette.color(QPalette::Text);
}

} // namespace grid
