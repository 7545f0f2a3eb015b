/*
 * Turns a block selection into clipboard text and HTML. copyCells gathers the columns selected in
 * any row run and writes them as a caption line. It then walks each run's records once through a
 * CellWriter, which builds both forms together. Each line has a cell for every gathered column, so
 * a row with fewer columns selected gets empty cells in the gaps. cellsMimeData packs the result
 * for the clipboard.
 */
#include "grid/view/BlockCopy.h"

#include "grid/engine/GridEngine.h"
#include "grid/engine/RecordsShown.h"
#include "grid/view/BlockSelection.h"

#include <QMimeData>

namespace grid {

namespace {

// Only the text form is flattened: "a\tb\r\nc" becomes "a b c", while the HTML keeps the value as
// it was, escaped.
QString plainCell(QString text)
{
    return text.replace(u'\t', u' ').replace(u'\n', u' ').remove(u'\r');
}

// Writes the lines of both forms side by side, so that a large copy walks the rows once.
class CellWriter {
public:
    CellWriter()
    {
        // The charset is stated: an HTML fragment without it is read as Latin-1 by some
        // spreadsheets, which would garble every letter with a diacritic.
        m_html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>");
    }

    void beginLine()
    {
        // A line break goes before every line except the first, so the text has no trailing
        // newline.
        if (m_lines++ > 0)
            m_text += u'\n';
        m_html += QLatin1String("<tr>");
        m_first = true;
    }
    void cell(const QString& value, bool caption)
    {
        // beginLine() sets m_first again, so tabs go only between the cells of one line.
        if (!m_first)
            m_text += u'\t';
        m_first = false;
        m_text += plainCell(value);
        m_html += caption ? QLatin1String("<th>") : QLatin1String("<td>");
        m_html += value.toHtmlEscaped();
        m_html += caption ? QLatin1String("</th>") : QLatin1String("</td>");
    }
    void endLine() { m_html += QLatin1String("</tr>"); }

    CopiedCells finish()
    {
        m_html += QLatin1String("</table></body></html>");
        return {std::move(m_text), std::move(m_html)};
    }

private:
    QString m_text;
    QString m_html;
    int m_lines = 0;
    bool m_first = true;
};

} // namespace

CopiedCells copyCells(const GridEngine& engine, const BlockSelection& selection)
{
    const std::vector<BlockSelection::RowRun> runs = selection.rowRuns();
    const int columnCount = engine.columnCount();
    std::vector<int> columns; // every column selected somewhere, in column order
    for (int column = 0; column < columnCount; ++column)
        for (const BlockSelection::RowRun& run : runs)
            if (column < int(run.columns.size()) && run.columns[std::size_t(column)]) {
                columns.push_back(column);
                break;
            }

    CellWriter writer;
    // With no column selected, the result is an empty text and an HTML table with no rows.
    if (columns.empty())
        return writer.finish();
    writer.beginLine();
    for (int column : columns)
        writer.cell(engine.fieldName(column), true);
    writer.endLine();

    // Each column is looked up once rather than once per cell; a null entry yields empty cells in
    // that column.
    std::vector<const table::Column*> data;
    for (int column : columns)
        data.push_back(engine.tableColumn(column));
    std::vector<std::uint32_t> records;
    for (const BlockSelection::RowRun& run : runs) {
        // One vector serves every run; it is cleared so that a run does not repeat the records of
        // the run before it.
        records.clear();
        appendRecordsShown(engine.groupTree(), run.top, run.bottom, records);
        for (const std::uint32_t record : records) {
            writer.beginLine();
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const bool selected = run.columns[std::size_t(columns[i])];
                writer.cell(selected && data[i] ? engine.cellText(*data[i], record) : QString(),
                            false);
            }
            writer.endLine();
        }
    }
    return writer.finish();
}

QMimeData* cellsMimeData(const CopiedCells& cells)
{
    auto* mime = new QMimeData;
    mime->setText(cells.text);
    mime->setHtml(cells.html);
    return mime;
}

} // namespace grid
