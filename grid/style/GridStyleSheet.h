#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <array>
#include <optional>

namespace grid {

// The elements of a table view that a style sheet colours, one style each.
enum class GridElement {
    Background,  // empty area below the last row
    Content,     // base style of data cells; its font sizes the default column width
    ContentEven, // data rows at even display positions (the first row is position 0)
    ContentOdd,  // data rows at odd display positions
    FilterBox,   // the filter panel below the rows
    IncSearch,   // incremental-search highlight
    Footer,      // the footer with the column summaries
    Group,       // group rows
    GroupByBox,  // the box above the headers that takes dragged headers
    Header,      // column headers
    Inactive,    // the focused row while the grid lacks the input focus
    Indicator,   // the indicator column at the left edge of the rows
    Preview,     // preview lines
    Selection,   // the focused row while the grid has the input focus
};
inline constexpr int gridElementCount = 14;

// The grid's lines and marks, which no element's style colours. Without a colour from the sheet
// each follows the widget's palette (see GridStyleSheet::markColor()), so that a high-contrast
// theme reaches them as it reaches the rest of an unstyled grid.
enum class GridMark {
    Lines,         // between cells, around group rows and in the filter row (palette: Mid)
    Glyphs,        // the navigator buttons' pictures (palette: ButtonText)
    GroupLevels,   // the group-by box's level buttons' frames, the lines joining them and the
                   // mark where a carried column would go (palette: Dark)
    FilteredArrow, // the drop-down arrow of a filtered column's header (palette: Highlight)
};
inline constexpr int gridMarkCount = 4;

// One style: each value is optional; an unset value falls back to the grid's own look
// (the grid's font, the colours of the widget's palette).
struct GridStyle {
    std::optional<QColor> background;
    std::optional<QColor> textColor;
    std::optional<QFont> font;
};

// A style per element, plus the sheet's caption. Plain value type: the grid copies it. A
// default-constructed sheet sets nothing, so a grid without a sheet of its own looks like the
// platform's other item views.
class GridStyleSheet {
public:
    GridStyleSheet() = default;
    explicit GridStyleSheet(QString caption) : m_caption(std::move(caption)) { }

    const QString& caption() const { return m_caption; }
    const GridStyle& style(GridElement element) const { return m_styles[index(element)]; }
    void setStyle(GridElement element, GridStyle style)
    {
        m_styles[index(element)] = std::move(style);
    }

    // The style's value, or the fallback when the style leaves it unset.
    QColor background(GridElement element, const QColor& fallback) const;
    QColor textColor(GridElement element, const QColor& fallback) const;
    QFont font(GridElement element, const QFont& fallback) const;

    void setMarkColor(GridMark mark, std::optional<QColor> color)
    {
        m_marks[static_cast<std::size_t>(mark)] = std::move(color);
    }
    // The sheet's colour for a mark, or else the palette's role for it (listed with GridMark).
    QColor markColor(GridMark mark, const QPalette& palette) const;

private:
    static int index(GridElement element) { return static_cast<int>(element); }

    QString m_caption;
    std::array<GridStyle, gridElementCount> m_styles;
    std::array<std::optional<QColor>, gridMarkCount> m_marks;
};

// A Windows colour value (0x00BBGGRR, as a decimal integer in a form design) as a QColor.
QColor fromWindowsColor(unsigned value);

} // namespace grid
