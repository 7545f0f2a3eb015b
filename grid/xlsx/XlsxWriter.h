#pragma once

#include "grid/engine/CellFormat.h"
#include "grid/engine/GroupTree.h"
#include "grid/engine/Summaries.h"
#include "table/Table.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace grid {

class GridEngine;

// The grid as it is shown at one moment, with all a workbook needs: taken on the grid's own
// thread, it can be written on another while the grid goes on changing. It shares (and keeps
// alive) the table it shows, which is immutable.
struct XlsxSnapshot {
    struct Column {
        QString field;
        const table::Column* data = nullptr; // null: the table lacks the field
        double widthChars = 0;               // in characters of the default font
        // The column's summary, in the footer row and in the group caption rows.
        SummaryKind summary = SummaryKind::None;
        std::optional<double> footerValue;
        QString footerPattern; // the field's number format, "" for none
    };
    struct Group {
        int level = 0;
        QString text;                               // "field : value (count)"
        std::vector<std::pair<int, double>> totals; // (column, value) of the summaries
    };

    table::TablePtr table;
    CellFormat format;  // texts for values a sheet cannot hold (NaN, dates before 1900)
    QString dateFormat; // the short date format in Excel's notation
    std::vector<Column> columns;
    // The records and their groups: the sheet's rows below the header are its walk with every
    // group expanded.
    GroupTree rows;
    std::vector<Group> groups; // by the group's number in rows
    int depth = 0; // grouping levels: data rows sit one outline level below the innermost
    bool hasFooter = false;
    // The group caption rows' fill as 0xRRGGBB; none leaves them unfilled (they stay bold).
    std::optional<std::uint32_t> groupFill;

    // The rows a write goes through: data and group rows.
    std::int64_t rowCount() const { return rows.expandedRowCount(); }
};

XlsxSnapshot snapshotForXlsx(const GridEngine& engine);

// For a write on a worker thread: rowsWritten is told how far the write has come every few
// hundred rows (and once all rows are written, before the file is packed); stop is asked as
// often, and true ends the write with XlsxCancelled, leaving nothing worth keeping in the file.
// packing is told once the rows are all in, as the file is packed: a last step that may take
// seconds for a large sheet and tells no progress of its own.
struct XlsxProgress {
    std::function<void(std::int64_t rowsWritten)> rowsWritten;
    std::function<bool()> stop;
    std::function<void()> packing;
};

class XlsxCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "export cancelled"; }
};

// Why a write failed, for the caller to put into words of its own.
enum class XlsxFailure {
    TooManyRows,    // the view needs more rows than a sheet has (count, limit)
    TooManyColumns, // the view has more columns than a sheet has (count, limit)
    Library,        // the file could not be written: what() is the system's description of
                    // why (a missing folder, a full disk), or libxlsxwriter's own where the
                    // system refused nothing
};

class XlsxError : public std::runtime_error {
public:
    XlsxError(XlsxFailure kind, const std::string& description, std::int64_t count = 0,
              std::int64_t limit = 0)
        : std::runtime_error(description),
          m_kind(kind),
          m_count(count),
          m_limit(limit)
    {
    }
    XlsxFailure kind() const { return m_kind; }
    // For TooManyRows and TooManyColumns: what the view needs, and what a sheet holds.
    std::int64_t count() const { return m_count; }
    std::int64_t limit() const { return m_limit; }

private:
    XlsxFailure m_kind;
    std::int64_t m_count;
    std::int64_t m_limit;
};

// Writes the grid as it is shown to an XLSX workbook at path (created or overwritten): the
// visible columns in their order under their field names, the rows after filter and sort, every
// group expanded, each group as a caption row ("field : value (count)", its summaries in their
// columns) with its rows beneath one outline level deeper so that the sheet folds
// like the grid, and the footer summaries as a last row when the grid has them. Hidden columns
// are not written. Cells keep their types: numbers as numbers, dates as dates
// (shown in the locale's short date format), texts as texts, nulls as empty cells. The sheet is
// ready to work in: the captions row stays in view (frozen) and carries an autofilter over the
// rows below it (not the footer), and the columns are as wide as the grid shows them.
//
// Rows are streamed (libxlsxwriter's constant-memory mode), so memory stays flat whatever the
// row count. Throws XlsxError on failure: a view too large for a sheet, and a file that cannot be
// opened for writing, are refused before any row is written; a failure while the file is written
// carries the system's description of it. The file may then be partly written, so callers that
// must not lose an older file write to a temporary name.
void writeXlsx(const XlsxSnapshot& sheet, const QString& path, const XlsxProgress& progress = {});
void writeXlsx(const GridEngine& engine, const QString& path);

// The number format that shows a summary in a cell as the grid's footer shows it: the field's
// pattern (a count as a whole number), after the footer's word for the kind ("Avg: "); "" for a
// sum without a pattern, which the General format shows.
QString summaryNumberFormat(SummaryKind kind, const QString& pattern);

// The locale's short date format as an Excel number format ("dd.MM.yyyy" -> "dd.mm.yyyy").
QString excelDateFormat(const QString& qtFormat);

} // namespace grid
