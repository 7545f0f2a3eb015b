#pragma once

#include <QString>

class QMimeData;

namespace grid {

class BlockSelection;
class GridEngine;

// Selected cells as a spreadsheet takes them from the clipboard: the captions of the selected
// columns as the first line, then a line per record, in the order shown and in column order.
// Group rows are left out; a collapsed group row that is selected brings the records folded in
// it. A cell that lies in a selected row and column but was not itself selected stays empty, so
// the cells that were keep their places. Plain text is tab-separated (a tab or line break inside
// a value becomes a space, so pasted cells stay in their columns); HTML is a table, its texts
// escaped.
struct CopiedCells {
    QString text;
    QString html;
};

CopiedCells copyCells(const GridEngine& engine, const BlockSelection& selection);
// Both forms for the clipboard.
QMimeData* cellsMimeData(const CopiedCells& cells);

} // namespace grid
