// The XLSX export of a grid, read back from the workbook's XML.

#include "grid/GridTestTables.h"
#include "grid/engine/GridEngine.h"
#include "grid/xlsx/XlsxWriter.h"
#include "support/XlsxSheet.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;
using xlsxsheet::readSheet;
using xlsxsheet::SheetCell;
using xlsxsheet::SheetRow;
using xlsxsheet::unzipMember;

Q_DECLARE_METATYPE(grid::SummaryKind)

namespace {

const QLocale romanian(QLocale::Romanian, QLocale::Romania);

// The number format code of each cell style index.
QStringList styleFormats(const QByteArray& xml)
{
    QMap<int, QString> codes{{0, "General"}};
    QStringList formats;
    QXmlStreamReader reader(xml);
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"numFmt")
            codes[reader.attributes().value("numFmtId").toInt()] =
                reader.attributes().value("formatCode").toString();
        if (reader.isStartElement() && reader.name() == u"cellXfs")
            inCellXfs = true;
        if (reader.isEndElement() && reader.name() == u"cellXfs")
            inCellXfs = false;
        if (inCellXfs && reader.isStartElement() && reader.name() == u"xf")
            formats.append(codes.value(reader.attributes().value("numFmtId").toInt()));
    }
    return formats;
}

// What a sheet's XML says of its layout: the frozen pane, the autofilter's range and the
// columns' widths in pixels of Excel's default font ("0" is 7 pixels wide, 5 of padding).
struct SheetLayout {
    QString pane;       // "ySplit topLeftCell state"
    QString autoFilter; // its ref, "" for none
    QList<int> widthPixels;
};

SheetLayout readLayout(const QByteArray& xml)
{
    SheetLayout layout;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto attributes = reader.attributes();
        if (reader.name() == u"pane")
            layout.pane = QStringList{attributes.value("ySplit").toString(),
                                      attributes.value("topLeftCell").toString(),
                                      attributes.value("state").toString()}
                              .join(' ');
        else if (reader.name() == u"autoFilter")
            layout.autoFilter = attributes.value("ref").toString();
        else if (reader.name() == u"col")
            layout.widthPixels.append(qRound(attributes.value("width").toDouble() * 7));
    }
    return layout;
}

class GridXlsxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void writesTheViewAsShownWithNativeCellsAndOutline();
    void ungroupedViewWithoutFooterAndLongTexts();
    void groupTotalsInTheCaptionRowAndHiddenColumnsLeftOut();
    void sheetIsReadyToFilterWithFrozenCaptionsAndTheGridsWidths();
    void chosenSummariesAreWrittenAsShown();
    void summaryNumberFormats_data();
    void summaryNumberFormats();
    void snapshotKeepsTheViewOfItsMoment();
    void groupRowsTakeTheFillTheCallerGives();
    void progressAndStopBetweenRows();
    void failuresCarryTheSystemsReason_data();
    void failuresCarryTheSystemsReason();
    void viewTooLongForOneSheetIsRefusedBeforeWriting();
    void decimalCommaLocaleStillWritesNumbers();
    void dateFormatsConvert_data();
    void dateFormatsConvert();

private:
    QTemporaryDir m_dir;
};

void GridXlsxTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void GridXlsxTest::writesTheViewAsShownWithNativeCellsAndOutline()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setColumns({"nume", "dept", "salar", "data", "activ"});
    engine.setTable(makeTable(
        {{"nume", ValueKind::Text, 30},
         {"dept", ValueKind::Text, 5},
         {"salar", ValueKind::Float},
         {"data", ValueKind::Date},
         {"activ", ValueKind::Boolean}},
        {{std::string("Ana"), std::string("IT"), 1500.5, QDate(2025, 4, 17), 1.0},
         {std::string("Bogdan"), std::string("HR"), 900.0, Cell{}, 0.0},
         {std::string("Șerban & <Co>"), std::string("IT"), Cell{}, QDate(1900, 1, 1), Cell{}},
         {std::string("Dan"), std::string("IT"), 2000.0, QDate(2025, 1, 2), 1.0},
         {std::string("Elena"), std::string("HR"), 100.0, QDate(2025, 3, 1), 0.0}}));
    engine.setColumnFilter("nume",
                           grid::ColumnFilter::single(grid::FilterOperator::NotEqual, "dan"));
    engine.toggleSort("salar");
    engine.toggleSort("salar");
    engine.groupBy("dept");
    engine.setFooterSummary("salar", "#,##0");
    // Collapsed in the view; the export expands every group all the same.
    QCOMPARE(engine.rowCount(), 2);

    const QString path = m_dir.filePath("view.xlsx");
    grid::writeXlsx(engine, path);
    const QMap<int, SheetRow> rows = readSheet(unzipMember(path, "xl/worksheets/sheet1.xml"));
    const QStringList formats = styleFormats(unzipMember(path, "xl/styles.xml"));
    QCOMPARE(rows.size(), 1 + 2 + 4 + 1);

    // Header: visible columns in order, the grouped one left out.
    QStringList header;
    for (const SheetCell& cell : rows[1].cells)
        header.append(cell.value);
    QCOMPARE(header, (QStringList{"nume", "salar", "data", "activ"}));

    QCOMPARE(rows[2].cells["A"].value, QString("dept : HR (2)"));
    QCOMPARE(rows[2].outlineLevel, 0);
    QCOMPARE(rows[3].outlineLevel, 1);
    QCOMPARE(rows[3].cells["A"].value, QString("Bogdan"));
    QCOMPARE(rows[3].cells["A"].type, QString("inlineStr"));
    QCOMPARE(rows[3].cells["B"].type, QString());
    QCOMPARE(rows[3].cells["B"].value, QString("900"));
    QVERIFY(!rows[3].cells.contains("C")); // null date: no cell
    QCOMPARE(rows[3].cells["D"].type, QString("b"));
    QCOMPARE(rows[3].cells["D"].value, QString("0"));
    QCOMPARE(rows[4].cells["A"].value, QString("Elena"));
    QCOMPARE(rows[5].cells["A"].value, QString("dept : IT (2)"));
    QCOMPARE(rows[6].cells["A"].value, QString("Ana"));
    QCOMPARE(rows[6].cells["B"].value, QString("1500.5"));
    QCOMPARE(rows[6].cells["C"].value, QString("45764")); // 17.04.2025 as an Excel date
    QCOMPARE(formats.value(rows[6].cells["C"].style), QString("dd.mm.yyyy"));
    QCOMPARE(rows[7].cells["A"].value, QString("Șerban & <Co>"));
    QVERIFY(!rows[7].cells.contains("B"));
    QCOMPARE(rows[7].cells["C"].value, QString("1")); // 1 January 1900
    QCOMPARE(rows[7].outlineLevel, 1);
    // Footer: the sum over the exported rows, with its pattern as the number format.
    QCOMPARE(rows[8].cells["B"].value, QString("2500.5"));
    QCOMPARE(formats.value(rows[8].cells["B"].style), QString("#,##0"));
    QCOMPARE(rows[8].outlineLevel, 0);
}

void GridXlsxTest::groupTotalsInTheCaptionRowAndHiddenColumnsLeftOut()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(makeTable({{"nume", ValueKind::Text, 30},
                               {"dept", ValueKind::Text, 5},
                               {"marca", ValueKind::Integer},
                               {"ore", ValueKind::Float}},
                              {{std::string("Ana"), std::string("IT"), 1.0, 10.0},
                               {std::string("Bogdan"), std::string("HR"), 2.0, 1000.0},
                               {std::string("Dan"), std::string("IT"), 3.0, Cell{}},
                               {std::string("Elena"), std::string("HR"), 4.0, 2500.4},
                               {std::string("Ion"), std::string("FIN"), 5.0, Cell{}}}));
    engine.setFooterSummary("ore", "#,##0");
    engine.groupBy("dept");
    // A hidden column is not written, and its filter still holds.
    engine.setFilterRowText("marca", "_");
    engine.setColumnFilter("nume",
                           grid::ColumnFilter::single(grid::FilterOperator::NotEqual, "ana"));
    engine.setColumnHidden("marca", true);
    const QString path = m_dir.filePath("totals.xlsx");
    grid::writeXlsx(engine, path);
    QMap<int, SheetRow> rows = readSheet(unzipMember(path, "xl/worksheets/sheet1.xml"));
    const QStringList formats = styleFormats(unzipMember(path, "xl/styles.xml"));
    QStringList header;
    for (const SheetCell& cell : rows[1].cells)
        header.append(cell.value);
    QCOMPARE(header, (QStringList{"nume", "ore"}));
    // FIN (no value to add), HR (two rows), IT (Dan only, without hours).
    QCOMPARE(rows.size(), 1 + 3 + 4 + 1);
    QCOMPARE(rows[2].cells["A"].value, QString("dept : FIN (1)"));
    QVERIFY(!rows[2].cells.contains("B"));
    QCOMPARE(rows[4].cells["A"].value, QString("dept : HR (2)"));
    QCOMPARE(rows[4].cells["B"].value, QString("3500.4"));
    QCOMPARE(formats.value(rows[4].cells["B"].style), QString("#,##0"));
    QCOMPARE(rows[4].outlineLevel, 0);
    QCOMPARE(rows[7].cells["A"].value, QString("dept : IT (1)"));
    QVERIFY(!rows[7].cells.contains("B"));
    QCOMPARE(rows[9].cells["B"].value, QString("3500.4")); // the footer

    // With the total's own column hidden, the caption carries it as the grid shows it.
    engine.setColumnHidden("ore", true);
    grid::writeXlsx(engine, path);
    rows = readSheet(unzipMember(path, "xl/worksheets/sheet1.xml"));
    QCOMPARE(rows[1].cells.size(), 1);
    QCOMPARE(rows[4].cells["A"].value, QString("dept : HR (2; ore: 3.500)"));
    QCOMPARE(rows[4].cells.size(), 1);
}

// The sheet opens ready to work in: captions frozen above the rows, filter buttons over the
// captions and every row below them (group captions included, the footer left out), and each
// column as wide as the grid shows it, whether set by the user or by default.
void GridXlsxTest::sheetIsReadyToFilterWithFrozenCaptionsAndTheGridsWidths()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(makeTable({{"nume", ValueKind::Text, 30},
                               {"dept", ValueKind::Text, 5},
                               {"marca", ValueKind::Integer},
                               {"ore", ValueKind::Float}},
                              {{std::string("Ana"), std::string("IT"), 1.0, 10.0},
                               {std::string("Bogdan"), std::string("HR"), 2.0, 1000.0},
                               {std::string("Dan"), std::string("IT"), 3.0, Cell{}}}));
    engine.setColumnWidth("nume", 150); // as a user's drag on the header leaves it
    engine.setColumnHidden("marca", true);
    engine.setFooterSummary("ore", "#,##0");
    const QString path = m_dir.filePath("ready.xlsx");
    grid::writeXlsx(engine, path);
    SheetLayout layout = readLayout(unzipMember(path, "xl/worksheets/sheet1.xml"));
    QCOMPARE(layout.pane, QString("1 A2 frozen"));
    QCOMPARE(layout.autoFilter, QString("A1:C4")); // the footer is row 5
    // nume as resized, dept 5 characters and ore 10 by the default rule; marca not written.
    QCOMPARE(layout.widthPixels, (QList<int>{150, 5 * 7 + 4, 10 * 7 + 4}));

    // Grouped: the range reaches the last record below the last caption.
    engine.groupBy("dept");
    grid::writeXlsx(engine, path);
    layout = readLayout(unzipMember(path, "xl/worksheets/sheet1.xml"));
    QCOMPARE(layout.autoFilter, QString("A1:B6"));
    const QMap<int, SheetRow> rows = readSheet(unzipMember(path, "xl/worksheets/sheet1.xml"));
    QCOMPARE(rows[4].cells["A"].value, QString("dept : IT (2)"));
    QCOMPARE(rows[6].cells["A"].value, QString("Dan"));
    QCOMPARE(rows[7].cells["B"].value, QString("1010")); // the footer, outside the range

    // No row passes the filter: the buttons stay on the captions, to filter the next export.
    engine.ungroup("dept");
    engine.setFilterRowText("nume", "zzz");
    grid::writeXlsx(engine, path);
    QCOMPARE(readLayout(unzipMember(path, "xl/worksheets/sheet1.xml")).autoFilter,
             QString("A1:C1"));
}

// The footer row and the group captions hold the summaries the user chose, as numbers whose
// format shows them as the grid does ("Avg: 1.750"); a summary whose column is not written
// joins its caption in the grid's words.
void GridXlsxTest::chosenSummariesAreWrittenAsShown()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(makeTable({{"nume", ValueKind::Text, 30},
                               {"dept", ValueKind::Text, 5},
                               {"marca", ValueKind::Integer},
                               {"ore", ValueKind::Float}},
                              {{std::string("Ana"), std::string("IT"), 1.0, 10.0},
                               {std::string("Bogdan"), std::string("HR"), 2.0, 1000.0},
                               {std::string("Dan"), std::string("IT"), 3.0, Cell{}},
                               {std::string("Elena"), std::string("HR"), 4.0, 2500.4}}));
    engine.setFooterSummary("ore", "#,##0");
    engine.setSummaryKind("ore", grid::SummaryKind::Average);
    engine.setSummaryKind("nume", grid::SummaryKind::Count);
    engine.groupBy("dept");
    const QString path = m_dir.filePath("summaries.xlsx");
    grid::writeXlsx(engine, path);
    QMap<int, SheetRow> rows = readSheet(unzipMember(path, "xl/worksheets/sheet1.xml"));
    const QStringList formats = styleFormats(unzipMember(path, "xl/styles.xml"));
    // nume, marca, ore: HR's caption (its count of names joins the caption, which fills A).
    QCOMPARE(rows[2].cells["A"].value, QString("dept : HR (2; Count of nume: 2)"));
    QCOMPARE(rows[2].cells["C"].value, QString("1750.2"));
    QCOMPARE(formats.value(rows[2].cells["C"].style), QString("\"Avg: \"#,##0"));
    QCOMPARE(rows[5].cells["C"].value, QString("10")); // IT: the null is left out
    // The footer: average over the values, count of the names.
    QCOMPARE(rows[8].cells["A"].value, QString("4"));
    QCOMPARE(formats.value(rows[8].cells["A"].style), QString("\"Count: \"#,##0"));
    QCOMPARE(rows[8].cells["C"].value.left(9), QString("1170.1333"));
    QCOMPARE(formats.value(rows[8].cells["C"].style), QString("\"Avg: \"#,##0"));

    // A sum of huge values overflows: a sheet has no infinity, so the cell holds the grid's text
    // (a number cell reading "inf" would spoil the workbook).
    engine.setTable(makeTable({{"nume", ValueKind::Text, 30},
                               {"dept", ValueKind::Text, 5},
                               {"marca", ValueKind::Integer},
                               {"ore", ValueKind::Float}},
                              {{std::string("Ana"), std::string("IT"), 1.0, 1e308},
                               {std::string("Dan"), std::string("IT"), 3.0, 1e308}}));
    engine.setSummaryKind("ore", grid::SummaryKind::Sum);
    grid::writeXlsx(engine, path);
    rows = readSheet(unzipMember(path, "xl/worksheets/sheet1.xml"));
    QCOMPARE(rows[2].cells["C"].type, QString("inlineStr"));
    QCOMPARE(rows[2].cells["C"].value, engine.groupSummaryText(0, "ore"));
    QCOMPARE(rows[5].cells["C"].type, QString("inlineStr"));

    // None: neither the footer nor the captions carry it any more.
    engine.setSummaryKind("ore", grid::SummaryKind::None);
    grid::writeXlsx(engine, path);
    rows = readSheet(unzipMember(path, "xl/worksheets/sheet1.xml"));
    QVERIFY(!rows[2].cells.contains("C"));
    QVERIFY(!rows[5].cells.contains("C"));
}

void GridXlsxTest::summaryNumberFormats_data()
{
    using K = grid::SummaryKind;
    QTest::addColumn<grid::SummaryKind>("kind");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("format");
    QTest::newRow("designed sum") << K::Sum << "#,##0"
                                  << "#,##0";
    QTest::newRow("sum without pattern") << K::Sum << ""
                                         << "";
    QTest::newRow("minimum") << K::Minimum << "#,##0.00"
                             << "\"Min: \"#,##0.00";
    QTest::newRow("average without pattern") << K::Average << ""
                                             << "\"Avg: \"General";
    QTest::newRow("count ignores the pattern") << K::Count << "0.00"
                                               << "\"Count: \"#,##0";
    QTest::newRow("every section") << K::Maximum << "#,##0;\"less;\" -#,##0"
                                   << "\"Max: \"#,##0;\"Max: \"\"less;\" -#,##0";
}

void GridXlsxTest::summaryNumberFormats()
{
    QFETCH(grid::SummaryKind, kind);
    QFETCH(QString, pattern);
    QFETCH(QString, format);
    QCOMPARE(grid::summaryNumberFormat(kind, pattern), format);
}

void GridXlsxTest::ungroupedViewWithoutFooterAndLongTexts()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    const std::string longText(40000, 'x');
    engine.setTable(makeTable(
        {{"t", ValueKind::LongText}, {"g1", ValueKind::Text, 3}, {"g2", ValueKind::Text, 3}},
        {{longText, std::string("a"), std::string("b")},
         {std::string(""), std::string("a"), std::string("c")}}));
    const QString flat = m_dir.filePath("flat.xlsx");
    grid::writeXlsx(engine, flat);
    QMap<int, SheetRow> rows = readSheet(unzipMember(flat, "xl/worksheets/sheet1.xml"));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2].cells["A"].value.size(), 32767); // what a cell holds
    QVERIFY(!rows[3].cells.contains("A"));            // empty text: empty cell
    QCOMPARE(rows[3].outlineLevel, 0);

    // Two levels: data rows at depth 2.
    engine.groupBy("g1");
    engine.groupBy("g2");
    const QString nested = m_dir.filePath("nested.xlsx");
    grid::writeXlsx(engine, nested);
    rows = readSheet(unzipMember(nested, "xl/worksheets/sheet1.xml"));
    QList<int> levels;
    for (const SheetRow& row : rows)
        levels.append(row.outlineLevel);
    QCOMPARE(levels, (QList<int>{0, 0, 1, 2, 1, 2}));
    QCOMPARE(rows[3].cells["A"].value, QString("g2 : b (1)"));
}

void GridXlsxTest::snapshotKeepsTheViewOfItsMoment()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(makeTable({{"nume", ValueKind::Text, 10}, {"n", ValueKind::Float}},
                              {{std::string("b"), 2.0},
                               {std::string("a"), 1.0},
                               {std::string("c"), 3.0},
                               {std::string("a"), 4.0}}));
    engine.toggleSort("n");
    engine.toggleSort("n"); // descending
    engine.groupBy("nume");
    engine.expandAll();
    const grid::XlsxSnapshot sheet = grid::snapshotForXlsx(engine);
    QCOMPARE(sheet.rowCount(), 3 + 4);

    // The grid goes on changing, even drops its rows; the snapshot writes what was shown.
    engine.ungroup("nume");
    engine.setFilterRowText("nume", "z");
    engine.clearRows();
    const QString path = m_dir.filePath("snapshot.xlsx");
    grid::writeXlsx(sheet, path);
    const QMap<int, SheetRow> rows = readSheet(unzipMember(path, "xl/worksheets/sheet1.xml"));
    QStringList firstCells;
    for (const SheetRow& row : rows)
        firstCells.append(row.cells.value("A").value);
    QCOMPARE(firstCells, (QStringList{"n", "nume : a (2)", "4", "1", "nume : b (1)", "2",
                                      "nume : c (1)", "3"}));
    QCOMPARE(rows[3].outlineLevel, 1);
}

namespace {

// The files the process holds open (on Windows, its handles of every kind); 0 where that is not
// known, as under wine, which counts no process's handles.
int openFileCount()
{
#ifdef Q_OS_WIN
    DWORD handles = 0;
    return GetProcessHandleCount(GetCurrentProcess(), &handles) ? int(handles) : 0;
#else
    return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
#endif
}

} // namespace

void GridXlsxTest::groupRowsTakeTheFillTheCallerGives()
{
    grid::GridEngine engine;
    engine.setTable(makeTable({{"dept", ValueKind::Text, 5}, {"n", ValueKind::Float}},
                              {{std::string("IT"), 1.0}, {std::string("HR"), 2.0}}));
    engine.setFooterSummary("n", "#,##0");
    engine.groupBy("dept");
    grid::XlsxSnapshot sheet = grid::snapshotForXlsx(engine);
    const auto styles = [&](const QString& name) {
        const QString path = m_dir.filePath(name);
        grid::writeXlsx(sheet, path);
        return QString::fromUtf8(unzipMember(path, "xl/styles.xml"));
    };
    // Without a fill the caption rows are only bold: no format of the workbook fills a cell.
    QVERIFY(!styles("plain.xlsx").contains("patternType=\"solid\""));
    // The fill given, on the captions and their totals.
    sheet.groupFill = 0x123456;
    QVERIFY(styles("filled.xlsx").contains("<fgColor rgb=\"FF123456\"/>"));
}

void GridXlsxTest::progressAndStopBetweenRows()
{
    table::Column numbers("n", ValueKind::Float);
    for (int row = 0; row < 20000; ++row)
        numbers.appendNumber(row);
    std::vector<table::Column> columns;
    columns.push_back(std::move(numbers));
    grid::GridEngine engine;
    engine.setTable(std::make_shared<const table::Table>(std::move(columns)));
    const grid::XlsxSnapshot sheet = grid::snapshotForXlsx(engine);

    // A whole write tells its progress as it goes, ending with every row.
    QList<qint64> told;
    grid::XlsxProgress progress;
    progress.rowsWritten = [&](std::int64_t rows) { told.append(rows); };
    grid::writeXlsx(sheet, m_dir.filePath("progress.xlsx"), progress);
    QVERIFY(told.size() > 10);
    QVERIFY(std::is_sorted(told.begin(), told.end()));
    QCOMPARE(told.last(), qint64(20000));

    // A stop ends the write between rows, and leaves no file of the library's open.
    const int filesBefore = openFileCount();
    told.clear();
    progress.stop = [&] { return !told.isEmpty() && told.last() >= 5000; };
    const QString stopped = m_dir.filePath("stopped.xlsx");
    QVERIFY_THROWS_EXCEPTION(grid::XlsxCancelled, grid::writeXlsx(sheet, stopped, progress));
    QVERIFY(told.last() < 6000);
    if (filesBefore == 0)
        QSKIP("the process's open files cannot be counted here (wine counts no handles)");
    QCOMPARE(openFileCount(), filesBefore);
}

// A file that cannot be written fails with the system's reason, not with libxlsxwriter's own
// words ("Error creating output xlsx file. Usually a permissions error.", "Zip generic error
// ZIP_ERRNO ..."): what the user can act on. What can be known before the rows are written is
// told before them; a failure while packing leaves none of the library's files open.
void GridXlsxTest::failuresCarryTheSystemsReason_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("errorNumber"); // the errno whose C runtime text is expected
    QTest::addColumn<int>("toldAtMost");  // the most rows told written before the failure
    QTest::newRow("missing folder") << "missing folder" << ENOENT << 0;
    QTest::newRow("folder removed while rows are written") << "removed folder" << ENOENT << 2000;
    QTest::newRow("name too long") << "long name" << ENAMETOOLONG << 0;
    QTest::newRow("full disk") << "full disk" << ENOSPC << 2000;
    // libxlsxwriter's own working files (rows, then each part before it is packed) go to the
    // temporary folder, and it ignores a failed write there: the workbook came out short of rows,
    // reported as written.
    QTest::newRow("working folder full while rows are written") << "full working" << ENOSPC << 1024;
    QTest::newRow("no room to copy the rows into the sheet") << "cramped working" << ENOSPC << 2000;
}

void GridXlsxTest::failuresCarryTheSystemsReason()
{
    QFETCH(QString, fault);
    QFETCH(int, errorNumber);
    QFETCH(int, toldAtMost);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath("exports");
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + "/out.xlsx";
    grid::XlsxProgress progress;
    std::int64_t told = 0;
    progress.rowsWritten = [&](std::int64_t rows) {
        if (told == 0 && fault == "removed folder")
            QVERIFY(QDir(folder).removeRecursively());
        told = rows;
    };
    if (fault == "missing folder")
        path = dir.filePath("no-such-folder/out.xlsx");
    if (fault == "long name")
        path = folder + "/" + QString(256, QChar(u'a')) + ".xlsx";
    if (fault == "full disk") {
#ifdef Q_OS_WIN
        QSKIP("no device here refuses every write as a full disk does");
#else
        // Every write to /dev/full fails as on a full disk, from the first byte.
        if (!QFile::link("/dev/full", path))
            QSKIP("no /dev/full to link to");
#endif
    }
    // A small file system of its own as the temporary folder: the rows (about 90 KB) do not fit
    // in 32 KB (the write stops at the first row that does not), and fit in 140 KB without room
    // for their copy.
    QTemporaryDir workingMount;
    bool mounted = false;
    const QByteArray previousTemporary = qgetenv("TMPDIR");
    auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", previousTemporary);
        if (mounted)
            QProcess::execute("umount", {workingMount.path()});
    });
    if (fault.endsWith("working")) {
#ifdef Q_OS_WIN
        QSKIP("a file system of its own is mounted for this, which only Linux does here");
#else
        const QString size = fault == "full working" ? "size=32k" : "size=140k";
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", size, "tmpfs", workingMount.path()})
            != 0)
            QSKIP("cannot mount a small file system here (needs root)");
        mounted = true;
        qputenv("TMPDIR", QFile::encodeName(workingMount.path()));
#endif
    }
    table::Column numbers("n", ValueKind::Float);
    for (int row = 0; row < 2000; ++row)
        numbers.appendNumber(row);
    std::vector<table::Column> columns;
    columns.push_back(std::move(numbers));
    grid::GridEngine engine;
    engine.setTable(std::make_shared<const table::Table>(std::move(columns)));
    const grid::XlsxSnapshot sheet = grid::snapshotForXlsx(engine);

    const int filesBefore = openFileCount();
    try {
        grid::writeXlsx(sheet, path, progress);
        QFAIL("the workbook was written");
    } catch (const grid::XlsxError& error) {
        QCOMPARE(error.kind(), grid::XlsxFailure::Library);
        const QString reason = QString::fromUtf8(error.what());
#ifdef Q_OS_WIN
        // Windows words these its own way (wine its own again): not the library's words, at least.
        QVERIFY2(!reason.contains("xlsx file") && !reason.isEmpty(), qPrintable(reason));
        Q_UNUSED(errorNumber);
#else
        QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(errorNumber)));
#endif
    }
    QVERIFY2(told <= toldAtMost, qPrintable(QString::number(told)));
    if (fault != "full disk")
        QVERIFY(!QFileInfo::exists(path));
    if (filesBefore > 0)
        QCOMPARE(openFileCount(), filesBefore);
}

void GridXlsxTest::viewTooLongForOneSheetIsRefusedBeforeWriting()
{
    // With its header the view needs one row more than a sheet has.
    table::Column numbers("n", ValueKind::Float);
    for (int row = 0; row < 1048576; ++row)
        numbers.appendNumber(row);
    std::vector<table::Column> columns;
    columns.push_back(std::move(numbers));
    grid::GridEngine engine;
    engine.setTable(std::make_shared<const table::Table>(std::move(columns)));
    const QString path = m_dir.filePath("too-long.xlsx");
    try {
        grid::writeXlsx(engine, path);
        QFAIL("a view longer than a sheet was written");
    } catch (const grid::XlsxError& error) {
        QCOMPARE(error.kind(), grid::XlsxFailure::TooManyRows);
        QCOMPARE(error.count(), std::int64_t{1048577});
        QCOMPARE(error.limit(), std::int64_t{1048576});
    }
    QVERIFY(!QFile::exists(path));
}

void GridXlsxTest::decimalCommaLocaleStillWritesNumbers()
{
    // A desktop session in Romanian gives the process a decimal comma for printf and friends.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
#ifdef Q_OS_WIN
    const char* const romanianNumbers = "Romanian_Romania.1250";
#else
    const char* const romanianNumbers = "ro_RO.UTF-8";
#endif
    if (!std::setlocale(LC_NUMERIC, romanianNumbers))
        QSKIP("the Romanian locale is not installed (scripts/install-deps.sh makes it)");
    auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, previous.c_str()); });

    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(makeTable({{"x", ValueKind::Float}}, {{1.5}, {2.25}}));
    engine.setFooterSummary("x", "#,##0.00");
    QCOMPARE(engine.displayText(0, 0), QString("1,5"));
    QCOMPARE(engine.footerText(0), QString("3,75"));
    const QString path = m_dir.filePath("comma.xlsx");
    grid::writeXlsx(engine, path);
    QMap<int, SheetRow> rows = readSheet(unzipMember(path, "xl/worksheets/sheet1.xml"));
    QCOMPARE(rows[2].cells["A"].value, QString("1.5"));
    QCOMPARE(rows[3].cells["A"].value, QString("2.25"));
    QCOMPARE(rows[4].cells["A"].value, QString("3.75"));
}

void GridXlsxTest::dateFormatsConvert_data()
{
    QTest::addColumn<QString>("qt");
    QTest::addColumn<QString>("excel");
    QTest::newRow("ro") << "dd.MM.yyyy"
                        << "dd.mm.yyyy";
    QTest::newRow("us") << "M/d/yy"
                        << "m/d/yy";
    QTest::newRow("quoted") << "d 'de' MMMM yyyy"
                            << "d \"de\" mmmm yyyy";
}

void GridXlsxTest::dateFormatsConvert()
{
    QFETCH(QString, qt);
    QFETCH(QString, excel);
    QCOMPARE(grid::excelDateFormat(qt), excel);
}

} // namespace

QTEST_GUILESS_MAIN(GridXlsxTest)
#include "tst_grid_xlsx.moc"
