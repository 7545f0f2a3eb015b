/*
 * Writes a table to an xlsx file through libxlsxwriter: a bold header row of column names, then
 * each row's non-null cells by storage kind. Constant-memory mode flushes rows as they are
 * written, so rows must arrive in increasing order, which the nested row-then-column loops keep.
 * zip64 lets the file exceed the plain zip size limits.
 */
#include "bench/common/DirectXlsx.h"

#include <QFile>

#include <xlsxwriter.h>

#include <string>

namespace bench {

void writeXlsxDirect(const table::Table& table, const QString& path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (std::size_t c = 0; c < table.columnCount(); ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), table.column(c).name().c_str(),
                               bold);
    // One buffer is reused for every text cell, so only its first use allocates for short texts.
    std::string text;
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        for (std::size_t c = 0; c < table.columnCount(); ++c) {
            const table::Column& column = table.column(c);
            if (column.isNull(row))
                continue;
            // Data rows start at 1, below the header in row 0.
            const auto r = static_cast<lxw_row_t>(row + 1);
            const auto col = static_cast<lxw_col_t>(c);
            switch (column.storage()) {
            case table::Storage::Text:
                text.assign(column.text(row));
                // The copy gives the C call a null-terminated string.
                worksheet_write_string(sheet, r, col, text.c_str(), nullptr);
                break;
            case table::Storage::Number:
                worksheet_write_number(sheet, r, col, column.number(row), nullptr);
                break;
            case table::Storage::Date:
                // The Julian day is shifted to the workbook's serial day count and shown with the
                // date format; for example, Julian day 2415020 is written as 1.0.
                worksheet_write_number(sheet, r, col, column.julianDay(row) - 2415019.0, date);
                break;
            case table::Storage::DateTime:
                break;
            }
        }
    }
    workbook_close(book);
}

} // namespace bench
