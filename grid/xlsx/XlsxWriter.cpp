#include "grid/xlsx/XlsxWriter.h"

#include "grid/engine/GridEngine.h"

#include <QFile>

#include <xlsxwriter.h>

#include <clocale>
#include <cmath>
#include <locale.h>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace grid {

namespace {

// libxlsxwriter writes numbers with printf, which follows LC_NUMERIC: under a locale with a
// decimal comma it would write "1,5" into the sheet, a value no spreadsheet can read. The C
// numeric locale is put in place for this thread while the workbook is written.
class CNumericLocale {
public:
    CNumericLocale()
        : m_c(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE))),
          m_previous(m_c ? uselocale(m_c) : nullptr)
    {
    }
    ~CNumericLocale()
    {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_c;
    locale_t m_previous;
};

constexpr std::int64_t maxSheetRows = 1048576;
constexpr lxw_color_t groupColour = 0xF1EFE2;
constexpr int maxOutlineLevel = 7;
constexpr std::size_t maxCellChars = 32767;
// Excel serial day 0 is 1899-12-30 (Julian day 2415019) from 1900-03-01 on; before that Excel's
// phantom 1900-02-29 shifts the count by one.
constexpr std::int32_t julianDay19000301 = 2415080;
constexpr std::int32_t julianDay19000101 = 2415021;

// Closes (and frees) the workbook however the writer leaves.
class Workbook {
public:
    explicit Workbook(const QString& path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!m_book)
            throw std::runtime_error(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
    }
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_book; }
    void close()
    {
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        if (error != LXW_NO_ERROR)
            throw std::runtime_error(lxw_strerror(error));
    }

private:
    lxw_workbook* m_book = nullptr;
};

struct Formats {
    lxw_format* header = nullptr;
    lxw_format* group = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
};

// Text cut to what a cell holds, at a character boundary.
const char* cellText(std::string_view text, std::string& buffer)
{
    buffer.assign(text);
    if (buffer.size() > maxCellChars) {
        std::size_t chars = 0;
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            if ((static_cast<unsigned char>(buffer[i]) & 0xC0) != 0x80 && chars++ == maxCellChars) {
                buffer.resize(i);
                break;
            }
        }
    }
    return buffer.c_str();
}

double excelSerial(std::int32_t julianDay)
{
    return julianDay >= julianDay19000301 ? julianDay - 2415019.0 : julianDay - 2415020.0;
}

class SheetWriter {
public:
    SheetWriter(const GridEngine& engine, lxw_worksheet* sheet, const Formats& formats)
        : m_engine(engine),
          m_sheet(sheet),
          m_formats(formats)
    {
        for (int c = 0; c < engine.columnCount(); ++c)
            m_columns.push_back(engine.tableColumn(c));
    }

    void header()
    {
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            check(worksheet_write_string(
                m_sheet, 0, col(c), m_engine.fieldName(static_cast<int>(c)).toUtf8().constData(),
                m_formats.header));
    }

    void group(lxw_workbook* book, lxw_row_t row, GridEngine::GroupId group)
    {
        setLevel(row, m_engine.groupInfo(group).level);
        // The group's totals go in their columns of the caption row, as the footer's go in the
        // last row; one whose column is not written (or holds the caption) joins the caption.
        QStringList inCaption;
        QList<std::pair<int, double>> inColumns;
        for (const QString& field : m_engine.footerFields()) {
            const std::optional<double> sum = m_engine.groupSum(group, field);
            const int column = m_engine.columnOf(field);
            if (sum && column > 0)
                inColumns.append({column, *sum});
            else if (sum)
                inCaption.append(field);
        }
        check(worksheet_write_string(m_sheet, row, 0,
                                     m_engine.groupText(group, inCaption).toUtf8().constData(),
                                     m_formats.group));
        for (const auto& [column, sum] : inColumns)
            check(worksheet_write_number(m_sheet, row, col(std::size_t(column)), sum,
                                         groupTotalFormat(book, column)));
    }

    void data(lxw_row_t row, int level, std::size_t tableRow)
    {
        setLevel(row, level);
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            if (m_columns[c] && !m_columns[c]->isNull(tableRow))
                cell(row, col(c), *m_columns[c], tableRow);
    }

    void footer(lxw_workbook* book, lxw_row_t row)
    {
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            const std::optional<double> sum = m_engine.footerSum(static_cast<int>(c));
            if (!sum)
                continue;
            lxw_format* format = workbook_add_format(book);
            format_set_bold(format);
            format_set_num_format(format,
                                  m_engine.footerPattern(static_cast<int>(c)).toUtf8().constData());
            check(worksheet_write_number(m_sheet, row, col(c), *sum, format));
        }
    }

private:
    static lxw_col_t col(std::size_t c) { return static_cast<lxw_col_t>(c); }

    // Bold on the group colour, in the footer's pattern; one format per column for the sheet.
    lxw_format* groupTotalFormat(lxw_workbook* book, int column)
    {
        lxw_format*& format = m_groupTotalFormats[column];
        if (!format) {
            format = workbook_add_format(book);
            format_set_bold(format);
            format_set_bg_color(format, groupColour);
            format_set_num_format(format, m_engine.footerPattern(column).toUtf8().constData());
        }
        return format;
    }

    void setLevel(lxw_row_t row, int level)
    {
        if (level <= 0)
            return;
        lxw_row_col_options options{};
        options.level = static_cast<uint8_t>(std::min(level, maxOutlineLevel));
        check(worksheet_set_row_opt(m_sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &options));
    }

    void cell(lxw_row_t row, lxw_col_t c, const table::Column& column, std::size_t r)
    {
        switch (column.storage()) {
        case table::Storage::Text: {
            const std::string_view text = column.text(r);
            if (!text.empty())
                check(worksheet_write_string(m_sheet, row, c, cellText(text, m_buffer), nullptr));
            return;
        }
        case table::Storage::Number: {
            const double value = column.number(r);
            if (column.kind() == table::ValueKind::Boolean)
                check(worksheet_write_boolean(m_sheet, row, c, value != 0, nullptr));
            else if (std::isfinite(value))
                check(worksheet_write_number(m_sheet, row, c, value, nullptr));
            else // a sheet has no NaN or infinity: keep what the grid shows
                check(worksheet_write_string(
                    m_sheet, row, c, m_engine.cellText(column, r).toUtf8().constData(), nullptr));
            return;
        }
        case table::Storage::Date: {
            const std::int32_t day = column.julianDay(r);
            if (day >= julianDay19000101)
                check(worksheet_write_number(m_sheet, row, c, excelSerial(day), m_formats.date));
            else // before 1900 Excel has no dates
                check(worksheet_write_string(
                    m_sheet, row, c, m_engine.cellText(column, r).toUtf8().constData(), nullptr));
            return;
        }
        case table::Storage::DateTime: {
            const std::int64_t msecs = column.msecsSinceEpoch(r);
            const std::int64_t dayMs = 86400000;
            const std::int64_t days = msecs >= 0 ? msecs / dayMs : -((-msecs + dayMs - 1) / dayMs);
            const std::int32_t julianDay = static_cast<std::int32_t>(2440588 + days);
            if (julianDay >= julianDay19000101)
                check(worksheet_write_number(
                    m_sheet, row, c,
                    excelSerial(julianDay) + static_cast<double>(msecs - days * dayMs) / dayMs,
                    m_formats.dateTime));
            else
                check(worksheet_write_string(
                    m_sheet, row, c, m_engine.cellText(column, r).toUtf8().constData(), nullptr));
            return;
        }
        }
    }

    static void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            throw std::runtime_error(lxw_strerror(error));
    }

    const GridEngine& m_engine;
    lxw_worksheet* m_sheet;
    const Formats& m_formats;
    std::vector<const table::Column*> m_columns;
    std::string m_buffer;
    std::map<int, lxw_format*> m_groupTotalFormats;
};

Formats addFormats(lxw_workbook* book, const GridEngine& engine)
{
    Formats formats;
    formats.header = workbook_add_format(book);
    format_set_bold(formats.header);
    formats.group = workbook_add_format(book);
    format_set_bold(formats.group);
    format_set_bg_color(formats.group, groupColour);
    const QString date = excelDateFormat(engine.locale().dateFormat(QLocale::ShortFormat));
    formats.date = workbook_add_format(book);
    format_set_num_format(formats.date, date.toUtf8().constData());
    formats.dateTime = workbook_add_format(book);
    format_set_num_format(formats.dateTime,
                          (date + QStringLiteral(" hh:mm:ss")).toUtf8().constData());
    return formats;
}

// Column widths in characters of the default font, from the grid's pixel widths.
void setColumnWidths(lxw_worksheet* sheet, const GridEngine& engine)
{
    constexpr int zeroWidth = 7; // the "0" of Calibri 11, Excel's default font
    for (int c = 0; c < engine.columnCount(); ++c) {
        int pixels = engine.columnWidth(engine.fieldName(c));
        if (pixels < 0)
            pixels = engine.defaultColumnWidth(c, zeroWidth);
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             std::max(1.0, (pixels - 5.0) / zeroWidth), nullptr);
    }
}

} // namespace

QString excelDateFormat(const QString& qtFormat)
{
    QString out;
    bool quoted = false;
    for (QChar c : qtFormat) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out.append(QLatin1Char('"'));
        } else if (quoted) {
            out.append(c);
        } else if (c == QLatin1Char('M')) {
            out.append(QLatin1Char('m'));
        } else {
            out.append(c);
        }
    }
    return out;
}

void writeXlsx(const GridEngine& engine, const QString& path)
{
    const CNumericLocale cNumbers;
    const std::vector<std::int32_t> entries = engine.expandedDisplayList();
    const std::int64_t sheetRows =
        1 + static_cast<std::int64_t>(entries.size()) + (engine.hasFooter() ? 1 : 0);
    if (sheetRows > maxSheetRows)
        throw std::runtime_error("Prea multe randuri pentru o foaie Excel: "
                                 + std::to_string(sheetRows) + " (cel mult "
                                 + std::to_string(maxSheetRows) + ")");
    if (engine.columnCount() > LXW_COL_MAX)
        throw std::runtime_error("Prea multe coloane pentru o foaie Excel");

    Workbook book(path);
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), nullptr);
    if (!sheet)
        throw std::runtime_error(lxw_strerror(LXW_ERROR_CREATING_TMPFILE));
    const Formats formats = addFormats(book.get(), engine);
    setColumnWidths(sheet, engine);
    worksheet_freeze_panes(sheet, 1, 0);
    // Group captions sit above their rows, so the fold buttons go above as well.
    worksheet_outline_settings(sheet, LXW_TRUE, LXW_FALSE, LXW_TRUE, LXW_FALSE);

    SheetWriter writer(engine, sheet, formats);
    writer.header();
    const int depth = static_cast<int>(engine.groupFields().size());
    lxw_row_t row = 1;
    for (const std::int32_t entry : entries) {
        if (entry < 0) {
            writer.group(book.get(), row, -entry - 1);
        } else {
            writer.data(row, depth, static_cast<std::size_t>(entry));
        }
        ++row;
    }
    if (engine.hasFooter())
        writer.footer(book.get(), row);
    book.close();
}

} // namespace grid
