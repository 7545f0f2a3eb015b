#include "session/ReportGridStyle.h"

namespace {

using grid::fromWindowsColor;

// The sheet's fonts are "MS Sans Serif" with an 11-pixel character height (8 pt at 96 DPI).
// Where it is missing (Linux), a font of its widths stands in, Windows' own successor or one
// made to Arial's widths, so that captions and values fit the designed column widths as they do
// on Windows; a wider default sans serif would cut "month" short in its 42 pixels.
QFont msSansSerif(bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

} // namespace

grid::GridStyleSheet reportGridStyleSheet()
{
    // Colours as the form design stores them (Windows 0x00BBGGRR values).
    const QColor cream = fromWindowsColor(15793151);      // #FFFBF0
    const QColor blueRow = fromWindowsColor(16247513);    // #D9EAF7
    const QColor paleRow = fromWindowsColor(16511978);    // #EAF3FB
    const QColor infoYellow = fromWindowsColor(14811135); // #FFFFE1
    const QColor gold = fromWindowsColor(4707838);        // #FED547
    const QColor beige = fromWindowsColor(14872561);      // #F1EFE2
    const QColor royal = fromWindowsColor(12937777);      // #316AC5
    const QColor sky = fromWindowsColor(15451300);        // #A4C4EB
    const QColor black = fromWindowsColor(0);
    const QColor navy = fromWindowsColor(8388608); // #000080
    const QColor white = fromWindowsColor(16777215);

    grid::GridStyleSheet sheet(QStringLiteral("DevExpress"));
    using E = grid::GridElement;
    sheet.setStyle(E::Background, {cream, {}, {}});
    sheet.setStyle(E::Content, {blueRow, black, msSansSerif(false)});
    sheet.setStyle(E::ContentEven, {blueRow, black, {}});
    sheet.setStyle(E::ContentOdd, {paleRow, black, {}});
    sheet.setStyle(E::FilterBox, {infoYellow, black, {}});
    sheet.setStyle(E::IncSearch, {gold, black, {}});
    sheet.setStyle(E::Footer, {infoYellow, navy, msSansSerif(true)});
    sheet.setStyle(E::Group, {beige, {}, {}});
    sheet.setStyle(E::GroupByBox, {gold, black, {}});
    sheet.setStyle(E::Header, {royal, white, msSansSerif(true)});
    sheet.setStyle(E::Inactive, {sky, {}, {}});
    sheet.setStyle(E::Indicator, {sky, {}, {}});
    sheet.setStyle(E::Preview, {infoYellow, navy, msSansSerif(true)});
    sheet.setStyle(E::Selection, {royal, white, {}});
    // The lines and marks no element's style colours, in the same blues and gold.
    using M = grid::GridMark;
    sheet.setMarkColor(M::Lines, QColor(0xB8, 0xC8, 0xDC));
    sheet.setMarkColor(M::Glyphs, QColor(0x1F, 0x3F, 0x7F));
    sheet.setMarkColor(M::GroupLevels, QColor(0x1C, 0x3F, 0x7A));
    sheet.setMarkColor(M::FilteredArrow, gold);
    return sheet;
}
