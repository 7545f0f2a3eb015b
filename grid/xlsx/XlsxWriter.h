#pragma once

#include <QString>

namespace grid {

class GridEngine;

// Writes the grid as it is shown to an XLSX workbook at path (created or overwritten): the
// visible columns in their order under their field names, the rows after filter and sort, every
// group expanded, each group as a caption row ("field : value (count)", its totals of the footer
// fields in their columns) with its rows beneath one outline level deeper so that the sheet folds
// like the grid, and the footer summaries as a last row when the grid has them. Hidden columns
// are not written. Cells keep their types: numbers as numbers, dates as dates
// (shown in the locale's short date format), texts as texts, nulls as empty cells.
//
// Rows are streamed (libxlsxwriter's constant-memory mode), so memory stays flat whatever the
// row count. Throws std::runtime_error with libxlsxwriter's description on failure; the file may
// then be partly written, so callers that must not lose an older file write to a temporary name.
void writeXlsx(const GridEngine& engine, const QString& path);

// The locale's short date format as an Excel number format ("dd.MM.yyyy" -> "dd.mm.yyyy").
QString excelDateFormat(const QString& qtFormat);

} // namespace grid
