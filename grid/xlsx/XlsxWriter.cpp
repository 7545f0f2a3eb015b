#include "grid/xlsx/XlsxWriter.h"

#include "grid/engine/GridEngine.h"
#include "table/DayNumbers.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace grid {

namespace {

// libxlsxwriter writes numbers with printf, which follows LC_NUMERIC: under a locale with a
// decimal comma it would write "1,5" into the sheet, a value no spreadsheet can read. The C
// numeric locale is put in place for this thread while the workbook is written.
#ifdef _WIN32
// The Windows C runtime has no uselocale: a thread may own its locale instead, set and put back.
class CNumericLocale {
public:
    CNumericLocale() : m_previousMode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE))
    {
        if (const char* current = std::setlocale(LC_NUMERIC, nullptr))
            m_previous = current;
        std::setlocale(LC_NUMERIC, "C");
    }
    ~CNumericLocale()
    {
        if (!m_previous.empty())
            std::setlocale(LC_NUMERIC, m_previous.c_str());
        if (m_previousMode != -1)
            _configthreadlocale(m_previousMode);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    int m_previousMode;
    std::string m_previous;
};
#else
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
#endif

constexpr std::int64_t maxSheetRows = 1048576;
constexpr int maxOutlineLevel = 7;
constexpr std::size_t maxCellChars = 32767;
// Excel serial day 0 is 1899-12-30 (Julian day 2415019) from 1900-03-01 on; before that Excel's
// phantom 1900-02-29 shifts the count by one.
constexpr std::int32_t julianDay19000301 = 2415080;
constexpr std::int32_t julianDay19000101 = 2415021;

XlsxError libraryError(lxw_error error)
{
    return XlsxError(XlsxFailure::Library, lxw_strerror(error));
}

XlsxError systemError(const QString& reason)
{
    return XlsxError(XlsxFailure::Library, reason.toStdString());
}

// The system's reason why the workbook file cannot be opened for writing now, empty when it can:
// the folder is gone, writing there is not allowed, a folder stands in its place. The file is
// neither emptied nor, when it did not exist, left behind.
QString openRefusal(const QString& path)
{
    QFile file(path);
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return file.errorString();
    file.close();
    if (!existed)
        file.remove();
    return {};
}

// The system's reason why more cannot be written at the end of a file, empty when it can (a
// full disk, a file grown to the largest the system allows it): the write the library failed,
// made again. What it appends is of no matter, since the file has already failed.
QString appendRefusal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return file.errorString();
    const QByteArray block(64 * 1024, '\0');
    if (file.write(block) != block.size() || !file.flush())
        return file.errorString();
    return {};
}

// The same, for a file in the folder where the library keeps its working files.
QString temporaryFileRefusal()
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/kv-xlsx-XXXXXX"));
    if (!file.open())
        return file.errorString();
    const QByteArray block(64 * 1024, '\0');
    if (file.write(block) != block.size() || !file.flush())
        return file.errorString();
    return {};
}

// A failure of libxlsxwriter, in the system's words where the system refused something.
// libxlsxwriter 1.1 words a failed file in its own terms ("Zip generic error ZIP_ERRNO while
// creating the xlsx file.", "Error creating output xlsx file. Usually a permissions error.") and
// prints the system's reason on stderr alone; errno cannot be trusted once the call has returned,
// since the library frees and closes its files after the failure and then writes to stderr, which
// a program without a console (the Windows build) cannot do, setting errno again. So the file the
// library failed is asked of the system once more, the way the library uses it; only when the
// system refuses nothing now are the library's own words given.
XlsxError closeError(lxw_error error, const QString& path)
{
    QString reason;
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        reason = openRefusal(path);
        break;
    case LXW_ERROR_CREATING_TMPFILE:
        reason = temporaryFileRefusal();
        break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        reason = appendRefusal(path);
        break;
    default:
        break;
    }
    return reason.isEmpty() ? libraryError(error) : systemError(reason);
}

void setGroupFill(lxw_format* format, const XlsxSnapshot& sheet)
{
    if (sheet.groupFill)
        format_set_bg_color(format, *sheet.groupFill);
}

// Why a write to a sheet's row file failed, empty when none did. The library ignores a failed
// write there, and the stream remembers it; errno still holds the system's reason when it was
// cleared before the library's calls and is read right after them.
QString rowFileFailure(std::FILE* rows)
{
    if (!rows || !std::ferror(rows))
        return {};
    if (errno != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const QString refusal = temporaryFileRefusal();
    return refusal.isEmpty() ? QString::fromUtf8(lxw_strerror(LXW_ERROR_CREATING_TMPFILE))
                             : refusal;
}

// A sheet's row file (constant-memory mode) watched across workbook_close(). The library closes
// it in one place, right after it has read the rows back into the sheet's XML; a close that fails
// before it got there (a full disk fails at the very first part of the package) frees the
// workbook and leaves the file open: a file descriptor, and the space of every row written, lost
// until the program ends. Whether the library came to it is read from the file's position: a
// second descriptor of the same open file shares it, is set beyond the end before the close, and
// the library's read puts it back within the file. Left where it was set, the file was never
// touched, so it is still open and closed here; moved, the library read it and closed it itself.
// The file's own descriptor is never used after the close: its number may be another file's.
class RowFileWatch {
public:
    explicit RowFileWatch(lxw_worksheet* sheet) : m_rows(sheet->optimize_tmpfile)
    {
        if (!m_rows)
            return;
        // The last row, still held in memory, goes to the file now (the library's own call for
        // it then finds nothing to write), so that nothing is written between the mark and the
        // library's reading the file back.
        errno = 0;
        lxw_worksheet_write_single_row(sheet);
        std::fflush(m_rows);
        m_failure = rowFileFailure(m_rows);
        if (!m_failure.isEmpty())
            return;
        m_copy = duplicate(m_rows);
        if (m_copy < 0)
            return;
        m_size = seek(m_copy, 0, SEEK_END);
        m_mark = m_size < 0 ? -1 : seek(m_copy, m_size + beyondEnd, SEEK_SET);
    }
    ~RowFileWatch()
    {
        if (m_copy >= 0)
            closeDescriptor(m_copy);
    }
    RowFileWatch(const RowFileWatch&) = delete;
    RowFileWatch& operator=(const RowFileWatch&) = delete;

    // Why not every row reached the file (the system's reason), empty when they all did.
    const QString& failure() const { return m_failure; }
    // The rows' bytes in the file, 0 when unknown.
    std::int64_t size() const { return std::max<std::int64_t>(m_size, 0); }

    // After a failed workbook_close().
    void closeIfUntouched()
    {
        if (m_copy >= 0 && m_mark >= 0 && seek(m_copy, 0, SEEK_CUR) == m_mark)
            std::fclose(m_rows);
    }

private:
    static constexpr std::int64_t beyondEnd = 4096;

#ifdef _WIN32
    static int duplicate(std::FILE* file)
    {
        return _dup(_fileno(file));
    }
    static void closeDescriptor(int descriptor)
    {
        _close(descriptor);
    }
    static std::int64_t seek(int descriptor, std::int64_t offset, int origin)
    {
        return _lseeki64(descriptor, offset, origin);
    }
#else
    static int duplicate(std::FILE* file)
    {
        return ::dup(fileno(file));
    }
    static void closeDescriptor(int descriptor)
    {
        ::close(descriptor);
    }
    static std::int64_t seek(int descriptor, std::int64_t offset, int origin)
    {
        return ::lseek(descriptor, static_cast<off_t>(offset), origin);
    }
#endif

    std::FILE* m_rows;
    int m_copy = -1;
    std::int64_t m_size = -1;
    std::int64_t m_mark = -1;
    QString m_failure;
};

// Room for a sheet's XML beside its rows in the working folder: what the XML holds besides the
// rows (columns, outline, page set-up) is a few kilobytes.
constexpr std::int64_t sheetXmlBesideRows = 1024 * 1024;

// The library's working folder (its row files, and each part of the package before it is
// packed) is named, so that its free space can be known.
QByteArray workingFolder()
{
    return QFile::encodeName(QDir::toNativeSeparators(QDir::tempPath()));
}

// Owns the workbook: close() writes the file; a workbook left without close() (a failure, a
// cancel) is dropped without packing the rows written so far into a file nobody will keep.
class Workbook {
public:
    explicit Workbook(const QString& path) : m_path(path), m_workingFolder(workingFolder())
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        options.tmpdir = m_workingFolder.data();
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!m_book)
            throw libraryError(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    ~Workbook()
    {
        if (m_book)
            abandon();
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_book; }
    lxw_worksheet* addWorksheet()
    {
        lxw_worksheet* sheet = workbook_add_worksheet(m_book, nullptr);
        if (sheet)
            m_sheets.push_back(sheet);
        return sheet;
    }
    // After each row: a row that did not reach its file ends the write at once, with the
    // system's reason, rather than a workbook short of rows once all are written. errno is
    // cleared for the next row's writes.
    void checkRowFiles() const
    {
        for (lxw_worksheet* sheet : m_sheets)
            if (const QString failure = rowFileFailure(sheet->optimize_tmpfile); !failure.isEmpty())
                throw systemError(failure);
        errno = 0;
    }
    // libxlsxwriter 1.1 ignores a failed write to its working files: with the working folder's
    // disk full, rows would go missing from a workbook reported as written. So the rows must all
    // be in their files, and there must be room to copy them into the sheet's XML, before the
    // library packs them.
    void close()
    {
        std::vector<std::unique_ptr<RowFileWatch>> rowFiles;
        std::int64_t rowBytes = 0;
        for (lxw_worksheet* sheet : m_sheets) {
            rowFiles.push_back(std::make_unique<RowFileWatch>(sheet));
            if (!rowFiles.back()->failure().isEmpty())
                throw systemError(rowFiles.back()->failure());
            rowBytes += rowFiles.back()->size();
        }
        const QStorageInfo workingDisk(QFile::decodeName(m_workingFolder));
        if (workingDisk.isValid() && workingDisk.bytesAvailable() < rowBytes + sheetXmlBesideRows)
            throw systemError(QString::fromLocal8Bit(std::strerror(ENOSPC)));
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        if (error == LXW_NO_ERROR)
            return;
        for (const auto& rows : rowFiles)
            rows->closeIfUntouched();
        throw closeError(error, m_path);
    }

private:
    // lxw_workbook_free() leaves each sheet's row file of the constant-memory mode open (one file
    // descriptor lost per dropped workbook), so those are closed first.
    //
    // libxlsxwriter 1.1.4 (Debian 12's package, and the Windows build made from its source) has
    // no public call that drops a workbook without packing it: workbook_close() writes the whole
    // file, which a cancel must not wait for. So this reaches into lxw_worksheet's
    // optimize_tmpfile, a field of the struct its public header declares. It is safe for that
    // version: the library creates the file when the sheet is added and closes it in one place
    // only, while workbook_close() copies the rows into the sheet's XML, which a dropped workbook
    // never reaches; so nothing else ever closes it, and the pointer is cleared in case a later
    // version's lxw_workbook_free() closes it itself. The same holds for RowFileWatch, which
    // relies further on the library's reading the rows back (rewind, then read to the end) before
    // it closes the file, with no way out between. The workbook suite counts the process's open
    // files around a stopped write and around failed ones, and fails if this ever stops closing
    // the file.
    void abandon()
    {
        for (lxw_worksheet* sheet : m_sheets) {
            if (sheet->optimize_tmpfile) {
                std::fclose(sheet->optimize_tmpfile);
                sheet->optimize_tmpfile = nullptr;
            }
        }
        lxw_workbook_free(m_book);
        m_book = nullptr;
    }

    QString m_path;
    QByteArray m_workingFolder; // kept for the library, which holds on to the pointer
    lxw_workbook* m_book = nullptr;
    std::vector<lxw_worksheet*> m_sheets;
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
    SheetWriter(const XlsxSnapshot& sheet, lxw_worksheet* worksheet, const Formats& formats)
        : m_snapshot(sheet),
          m_sheet(worksheet),
          m_formats(formats)
    {
    }

    void header()
    {
        for (std::size_t c = 0; c < m_snapshot.columns.size(); ++c)
            check(worksheet_write_string(m_sheet, 0, col(c),
                                         m_snapshot.columns[c].field.toUtf8().constData(),
                                         m_formats.header));
    }

    void group(lxw_workbook* book, lxw_row_t row, const XlsxSnapshot::Group& group)
    {
        setLevel(row, group.level);
        check(worksheet_write_string(m_sheet, row, 0, group.text.toUtf8().constData(),
                                     m_formats.group));
        for (const auto& [column, value] : group.totals)
            summary(row, std::size_t(column), value, groupTotalFormat(book, column));
    }

    void data(lxw_row_t row, int level, std::size_t tableRow)
    {
        setLevel(row, level);
        for (std::size_t c = 0; c < m_snapshot.columns.size(); ++c) {
            const table::Column* column = m_snapshot.columns[c].data;
            if (column && !column->isNull(tableRow))
                cell(row, col(c), *column, tableRow);
        }
    }

    void footer(lxw_workbook* book, lxw_row_t row)
    {
        for (std::size_t c = 0; c < m_snapshot.columns.size(); ++c) {
            const XlsxSnapshot::Column& column = m_snapshot.columns[c];
            if (!column.footerValue)
                continue;
            lxw_format* format = workbook_add_format(book);
            format_set_bold(format);
            setNumberFormat(format, column);
            summary(row, c, *column.footerValue, format);
        }
    }

private:
    static lxw_col_t col(std::size_t c) { return static_cast<lxw_col_t>(c); }

    // A summary as a number; one a sheet cannot hold (a sum of huge values overflows to
    // infinity) as the text the grid shows for it, since "inf" in a number cell spoils the file.
    void summary(lxw_row_t row, std::size_t c, double value, lxw_format* format)
    {
        if (std::isfinite(value)) {
            check(worksheet_write_number(m_sheet, row, col(c), value, format));
            return;
        }
        const QString text =
            Summaries::footerWord(m_snapshot.columns[c].summary) + m_snapshot.format.number(value);
        check(worksheet_write_string(m_sheet, row, col(c), text.toUtf8().constData(), format));
    }

    // Bold on the group fill, as the footer shows the value; one format per column for the sheet.
    lxw_format* groupTotalFormat(lxw_workbook* book, int column)
    {
        lxw_format*& format = m_groupTotalFormats[column];
        if (!format) {
            format = workbook_add_format(book);
            format_set_bold(format);
            setGroupFill(format, m_snapshot);
            setNumberFormat(format, m_snapshot.columns[std::size_t(column)]);
        }
        return format;
    }

    static void setNumberFormat(lxw_format* format, const XlsxSnapshot::Column& column)
    {
        const QString code = summaryNumberFormat(column.summary, column.footerPattern);
        if (!code.isEmpty())
            format_set_num_format(format, code.toUtf8().constData());
    }

    void setLevel(lxw_row_t row, int level)
    {
        if (level <= 0)
            return;
        lxw_row_col_options options{};
        options.level = static_cast<uint8_t>(std::min(level, maxOutlineLevel));
        check(worksheet_set_row_opt(m_sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &options));
    }

    // What the grid shows, for a value a sheet has no cell type for.
    void shownText(lxw_row_t row, lxw_col_t c, const table::Column& column, std::size_t r)
    {
        check(worksheet_write_string(
            m_sheet, row, c, m_snapshot.format.text(column, r).toUtf8().constData(), nullptr));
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
                shownText(row, c, column, r);
            return;
        }
        case table::Storage::Date: {
            const std::int32_t day = column.julianDay(r);
            if (day >= julianDay19000101)
                check(worksheet_write_number(m_sheet, row, c, excelSerial(day), m_formats.date));
            else // before 1900 Excel has no dates
                shownText(row, c, column, r);
            return;
        }
        case table::Storage::DateTime: {
            const std::int64_t msecs = column.msecsSinceEpoch(r);
            const std::int64_t days = table::daysSinceEpoch(msecs);
            const std::int32_t julianDay =
                static_cast<std::int32_t>(table::julianDayOfUnixEpoch + days);
            if (julianDay >= julianDay19000101)
                check(worksheet_write_number(
                    m_sheet, row, c,
                    excelSerial(julianDay)
                        + static_cast<double>(msecs - days * table::msPerDay) / table::msPerDay,
                    m_formats.dateTime));
            else
                shownText(row, c, column, r);
            return;
        }
        }
    }

    static void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            throw libraryError(error);
    }

    const XlsxSnapshot& m_snapshot;
    lxw_worksheet* m_sheet;
    const Formats& m_formats;
    std::string m_buffer;
    std::map<int, lxw_format*> m_groupTotalFormats;
};

Formats addFormats(lxw_workbook* book, const XlsxSnapshot& sheet)
{
    Formats formats;
    formats.header = workbook_add_format(book);
    format_set_bold(formats.header);
    formats.group = workbook_add_format(book);
    format_set_bold(formats.group);
    setGroupFill(formats.group, sheet);
    formats.date = workbook_add_format(book);
    format_set_num_format(formats.date, sheet.dateFormat.toUtf8().constData());
    formats.dateTime = workbook_add_format(book);
    format_set_num_format(formats.dateTime,
                          (sheet.dateFormat + QStringLiteral(" hh:mm:ss")).toUtf8().constData());
    return formats;
}

void setColumnWidths(lxw_worksheet* worksheet, const XlsxSnapshot& sheet)
{
    for (std::size_t c = 0; c < sheet.columns.size(); ++c)
        worksheet_set_column(worksheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             sheet.columns[c].widthChars, nullptr);
}

// Column widths in characters of the default font, from the grid's pixel widths.
double widthInCharacters(const GridEngine& engine, int column)
{
    constexpr int zeroWidth = 7; // the "0" of Calibri 11, Excel's default font
    int pixels = engine.columnWidth(engine.fieldName(column));
    if (pixels < 0)
        pixels = engine.defaultColumnWidth(column, zeroWidth);
    return std::max(1.0, (pixels - 5.0) / zeroWidth);
}

// Progress is told, and a stop looked for, this often: rare enough to cost nothing, often enough
// that a cancel takes effect within a few milliseconds.
constexpr std::int64_t rowsPerProgressStep = 256;

void reportRows(const XlsxProgress& progress, std::int64_t rows)
{
    if (progress.stop && progress.stop())
        throw XlsxCancelled();
    if (progress.rowsWritten)
        progress.rowsWritten(rows);
}

} // namespace

QString summaryNumberFormat(SummaryKind kind, const QString& pattern)
{
    const QString word = Summaries::footerWord(kind);
    if (kind == SummaryKind::Count)
        return QStringLiteral("\"%1\"#,##0").arg(word);
    if (word.isEmpty())
        return pattern;
    // The word goes before every section of the pattern (positive;negative;zero), quoted.
    const QString code = pattern.isEmpty() ? QStringLiteral("General") : pattern;
    QString out = QLatin1Char('"') + word + QLatin1Char('"');
    bool quoted = false;
    for (const QChar c : code) {
        out.append(c);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(';') && !quoted)
            out += QLatin1Char('"') + word + QLatin1Char('"');
    }
    return out;
}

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

namespace {

// A footer field and the column it shows in (-1 when not shown).
struct FooterField {
    QString field;
    int column;
};

// A group's caption row: its summaries go in their columns, as the footer's go in the last row;
// one whose column is not written (or holds the caption) joins the caption as the grid words it.
XlsxSnapshot::Group snapshotGroup(const GridEngine& engine, GridEngine::GroupId group,
                                  const std::vector<FooterField>& footer)
{
    XlsxSnapshot::Group caption;
    caption.level = engine.groupTree().groupInfo(group).level;
    QStringList inCaption;
    for (const FooterField& f : footer) {
        const std::optional<double> sum = engine.groupSummaryValue(group, f.field);
        if (sum && f.column > 0)
            caption.totals.emplace_back(f.column, *sum);
        else if (sum)
            inCaption.append(f.field);
    }
    caption.text = engine.groupText(group, inCaption);
    return caption;
}

} // namespace

XlsxSnapshot snapshotForXlsx(const GridEngine& engine)
{
    XlsxSnapshot sheet;
    sheet.table = engine.table();
    sheet.format = CellFormat(engine.locale());
    sheet.dateFormat = excelDateFormat(engine.locale().dateFormat(QLocale::ShortFormat));
    for (int c = 0; c < engine.columnCount(); ++c)
        sheet.columns.push_back({engine.fieldName(c), engine.tableColumn(c),
                                 widthInCharacters(engine, c),
                                 engine.summaryKind(engine.fieldName(c)), engine.footerValue(c),
                                 engine.footerPattern(c)});
    sheet.rows = engine.groupTree();
    std::vector<FooterField> footer;
    for (const QString& field : engine.footerFields())
        footer.push_back({field, engine.columnOf(field)});
    sheet.groups.reserve(static_cast<std::size_t>(sheet.rows.groupCount()));
    for (int group = 0; group < sheet.rows.groupCount(); ++group)
        sheet.groups.push_back(snapshotGroup(engine, group, footer));
    sheet.depth = static_cast<int>(engine.groupFields().size());
    sheet.hasFooter = engine.hasFooter();
    return sheet;
}

void writeXlsx(const GridEngine& engine, const QString& path)
{
    writeXlsx(snapshotForXlsx(engine), path);
}

void writeXlsx(const XlsxSnapshot& sheet, const QString& path, const XlsxProgress& progress)
{
    const CNumericLocale cNumbers;
    const std::int64_t sheetRows = 1 + sheet.rowCount() + (sheet.hasFooter ? 1 : 0);
    if (sheetRows > maxSheetRows)
        throw XlsxError(XlsxFailure::TooManyRows,
                        "too many rows for one sheet: " + std::to_string(sheetRows), sheetRows,
                        maxSheetRows);
    const auto columns = static_cast<std::int64_t>(sheet.columns.size());
    if (columns > LXW_COL_MAX)
        throw XlsxError(XlsxFailure::TooManyColumns,
                        "too many columns for one sheet: " + std::to_string(columns), columns,
                        LXW_COL_MAX);

    // A file that cannot be written is told before the rows are, not once they all are.
    if (const QString refusal = openRefusal(path); !refusal.isEmpty())
        throw systemError(refusal);
    Workbook book(path);
    lxw_worksheet* worksheet = book.addWorksheet();
    if (!worksheet)
        throw closeError(LXW_ERROR_CREATING_TMPFILE, path);
    const Formats formats = addFormats(book.get(), sheet);
    setColumnWidths(worksheet, sheet);
    worksheet_freeze_panes(worksheet, 1, 0);
    // Filter buttons on the captions, over every row beneath them down to the last record or
    // group caption: the footer's totals are no record to filter.
    if (!sheet.columns.empty()) {
        const lxw_error filter =
            worksheet_autofilter(worksheet, 0, 0, static_cast<lxw_row_t>(sheet.rowCount()),
                                 static_cast<lxw_col_t>(sheet.columns.size() - 1));
        if (filter != LXW_NO_ERROR)
            throw libraryError(filter);
    }
    // Group captions sit above their rows, so the fold buttons go above as well.
    worksheet_outline_settings(worksheet, LXW_TRUE, LXW_FALSE, LXW_TRUE, LXW_FALSE);

    SheetWriter writer(sheet, worksheet, formats);
    errno = 0;
    writer.header();
    lxw_row_t row = 1;
    book.checkRowFiles();
    const auto next = [&] {
        book.checkRowFiles();
        if (row % rowsPerProgressStep == 0)
            reportRows(progress, row);
        ++row;
    };
    sheet.rows.walkExpanded(
        [&](int group) {
            writer.group(book.get(), row, sheet.groups[static_cast<std::size_t>(group)]);
            next();
        },
        [&](std::uint32_t tableRow) {
            writer.data(row, sheet.depth, tableRow);
            next();
        });
    if (sheet.hasFooter)
        writer.footer(book.get(), row);
    reportRows(progress, sheet.rowCount());
    if (progress.packing)
        progress.packing();
    book.close();
}

} // namespace grid
