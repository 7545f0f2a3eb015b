// Speed and memory of the grid engine on 1,000,000 x 33 rows, and of its XLSX export on
// 100,000 x 57, each against a floor measured in the same run: a plain C++ scan of the same
// column for filtering, libxlsxwriter writing the same cells directly for the export. Then the
// grid widget on the same rows with a column of 100,000 distinct names: the header drop-down
// and its search box, and painting with hidden and frozen columns (offscreen platform).
//
//   bench_grid [rows] [export-rows] [runs]

#include "BenchData.h"

#include "bench/common/DirectXlsx.h"
#include "bench/common/UiTimerGap.h"
#include "grid/engine/FoldedColumn.h"
#include "grid/engine/GridEngine.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridView.h"
#include "grid/view/ValueFilterPopup.h"
#include "grid/view/ValueSearch.h"
#include "grid/xlsx/XlsxWriter.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPromise>
#include <QScrollBar>
#include <QtConcurrent>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of the work: the machine is shared with builds, so wall-clock time is noisy;
// the work is single-threaded, so processor time is what it costs. Wall time is kept beside it.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double lastWallMs = 0; // of the last timing (or median) taken

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    const double cpuStart = cpuMs();
    work();
    const double cpu = cpuMs() - cpuStart;
    lastWallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return cpu;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Median processor time of runs of work, each after an untimed setup (the median wall time
// goes to lastWallMs).
double medianMs(int runs, const std::function<void()>& setup, const std::function<void()>& work)
{
    std::vector<double> times;
    std::vector<double> walls;
    for (int i = 0; i < runs; ++i) {
        setup();
        times.push_back(millisecondsOf(work));
        walls.push_back(lastWallMs);
    }
    lastWallMs = median(walls);
    return median(times);
}

// A /proc/self/status figure in bytes (VmRSS, VmHWM).
std::size_t procStatus(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stoull(line.substr(std::string(key).size() + 1)) * 1024;
    return 0;
}

double mib(std::size_t bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Targets checked at the end: what, the measured figure, the limit, the unit.
struct Target {
    std::string what;
    double value;
    double limit;
    const char* unit;
};
std::vector<Target> targets;

void expect(const std::string& what, double value, double limit, const char* unit)
{
    targets.push_back({what, value, limit, unit});
}

double report(const char* what, double ms, double floorMs = 0)
{
    if (floorMs > 0)
        std::printf("  %-46s %9.1f ms cpu (%9.1f wall)  %5.2fx floor\n", what, ms, lastWallMs,
                    ms / floorMs);
    else
        std::printf("  %-46s %9.1f ms cpu (%9.1f wall)\n", what, ms, lastWallMs);
    return ms;
}

// The floor for filtering: rows of a pre-folded column (same layout as the table's) that start
// with / equal a text, pushed into an index vector.
struct PlainFolded {
    std::string bytes;
    std::vector<std::uint32_t> ends;
};

PlainFolded foldPlain(const table::Column& column)
{
    PlainFolded folded;
    for (std::size_t row = 0; row < column.size(); ++row) {
        folded.bytes += grid::foldText(column.text(row));
        folded.ends.push_back(static_cast<std::uint32_t>(folded.bytes.size()));
    }
    return folded;
}

enum class Match { Prefix, Equal, Contains };

std::vector<std::uint32_t> plainScan(const PlainFolded& folded, std::string_view text, Match match)
{
    std::vector<std::uint32_t> rows;
    std::uint32_t begin = 0;
    for (std::size_t row = 0; row < folded.ends.size(); ++row) {
        const std::string_view value(folded.bytes.data() + begin, folded.ends[row] - begin);
        const bool keep = match == Match::Prefix  ? value.starts_with(text)
                          : match == Match::Equal ? value == text
                                                  : value.find(text) != std::string_view::npos;
        if (keep)
            rows.push_back(static_cast<std::uint32_t>(row));
        begin = folded.ends[row];
    }
    return rows;
}

double reportMemory(const char* when, std::size_t baseline, std::size_t utf8)
{
    const std::size_t rss = procStatus("VmRSS:") - baseline;
    const std::size_t peak = procStatus("VmHWM:") - baseline;
    std::printf("  memory %-38s %6.0f MiB = %.2fx UTF-8   (peak VmHWM %6.0f MiB = %.2fx)\n", when,
                mib(rss), double(rss) / double(utf8), mib(peak), double(peak) / double(utf8));
    return double(rss) / double(utf8);
}

void benchEngine(std::size_t rows, int runs)
{
    const std::size_t baseline = procStatus("VmRSS:");
    const auto table = gridbench::makePayroll({rows, 8, 22, 3});
    const std::size_t utf8 = gridbench::utf8Size(*table);
    std::printf(
        "Engine: %zu rows x %zu columns (8 text, 22 number, 3 date), %.0f MiB as UTF-8 text\n",
        rows, table->columnCount(), mib(utf8));
    reportMemory("of the table alone", baseline, utf8);

    auto engine = std::make_unique<grid::GridEngine>();
    engine->setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
    report("load into the engine (folded copies)",
           medianMs(
               runs, [&] { engine->clearRows(); }, [&] { engine->setTable(table); }));
    expect("memory of the loaded grid / UTF-8 size",
           reportMemory("of the loaded grid", baseline, utf8), 2, "x");

    const auto unsort = [&] { engine->clearSort(); };
    expect("first sort by text",
           report("first sort by text (collation ranks built)",
                  millisecondsOf([&] { engine->toggleSort("nume_prenume"); })),
           500, "ms");
    expect(
        "sort by text",
        report("sort by text", medianMs(runs, unsort, [&] { engine->toggleSort("nume_prenume"); })),
        500, "ms");
    expect("sort by number",
           report("sort by number", medianMs(runs, unsort, [&] { engine->toggleSort("suma5"); })),
           500, "ms");
    report("sort by date", medianMs(runs, unsort, [&] { engine->toggleSort("data1"); }));
    engine->clearSort();
    expect("first sort, a distinct text per row",
           report("first sort, a distinct text in every row",
                  millisecondsOf([&] { engine->toggleSort("document"); })),
           500, "ms");
    engine->clearSort();

    const auto ungroup = [&] { engine->clearGrouping(); };
    expect("group by departament",
           report("group by departament (50 values)",
                  medianMs(runs, ungroup, [&] { engine->groupBy("departament"); })),
           500, "ms");
    std::printf("    (%d group rows shown)\n", engine->rowCount());
    report("expand all", medianMs(
                             runs, [&] { engine->collapseAll(); }, [&] { engine->expandAll(); }));
    engine->clearGrouping();
    // Each group row shows its total of the footer field beside its count.
    engine->setFooterSummary("suma5", "#,##0");
    expect("group by departament with group totals",
           report("group by departament, group totals of suma5",
                  medianMs(runs, ungroup, [&] { engine->groupBy("departament"); })),
           500, "ms");
    engine->expandAll();
    report("filter keystroke \"ion%\" while grouped, with totals",
           medianMs(
               runs, [&] { engine->clearFilter(); },
               [&] { engine->setFilterRowText("nume_prenume", "ion%"); }));
    engine->clearFilter();
    engine->clearGrouping();
    engine->setFooterSummary("suma5", {});
    expect("memory after sorting and grouping / UTF-8 size",
           reportMemory("after sorting 3 text columns, grouping", baseline, utf8), 2, "x");

    std::size_t sink = 0;
    {
        const PlainFolded plain = foldPlain(table->column(0));
        const auto floorOf = [&](const char* what, std::string_view text, Match match) {
            return report(what,
                          medianMs(
                              runs, [] {}, [&] { sink += plainScan(plain, text, match).size(); }));
        };
        const double prefixFloor = floorOf("floor: plain scan, starts with", "ion", Match::Prefix);
        const double equalFloor =
            floorOf("floor: plain scan, equality", "popescu ion a.", Match::Equal);
        const double containsFloor =
            floorOf("floor: plain scan, contains", "escu", Match::Contains);

        const auto clear = [&] { engine->clearFilter(); };
        const auto prefix = [&] { engine->setFilterRowText("nume_prenume", "ion%"); };
        const double keystroke =
            report("filter keystroke \"ion%\"", medianMs(runs, clear, prefix), prefixFloor);
        expect("filter keystroke \"ion%\"", keystroke, 50, "ms");
        expect("filter keystroke \"ion%\" / plain scan", keystroke / prefixFloor, 3, "x");
        std::printf("    (%d of %zu rows kept)\n", engine->filteredRowCount(), rows);
        const double equality =
            report("filter keystroke, equality",
                   medianMs(runs, clear,
                            [&] { engine->setFilterRowText("nume_prenume", "popescu ion a."); }),
                   equalFloor);
        expect("filter keystroke, equality", equality, 50, "ms");
        expect("filter keystroke, equality / plain scan", equality / equalFloor, 3, "x");
        report("filter keystroke \"%escu%\" (inner run)",
               medianMs(runs, clear, [&] { engine->setFilterRowText("nume_prenume", "%escu%"); }),
               containsFloor);
        report("second column's keystroke (AND)",
               medianMs(
                   runs,
                   [&] {
                       engine->clearFilter();
                       prefix();
                   },
                   [&] { engine->setFilterRowText("departament", "departamentul 17"); }));
        report("number filter \"1234,5\"",
               medianMs(runs, clear, [&] { engine->setFilterRowText("suma3", "1234,5"); }));
        report("clear the filter", medianMs(runs, prefix, clear));
        engine->toggleSort("nume_prenume");
        report("filter keystroke \"ion%\" while sorted", medianMs(runs, clear, prefix),
               prefixFloor);
        engine->clearSort();
        engine->groupBy("departament");
        engine->expandAll();
        report("filter keystroke \"ion%\" while grouped", medianMs(runs, clear, prefix),
               prefixFloor);
    }
    if (sink == 42)
        std::puts("");
}

// The program's way: a snapshot of the view taken here, the workbook written on a worker thread
// with its progress told back, while this thread keeps answering. Returns the longest gap between
// two ticks of a 10 ms timer here meanwhile.
double writeInBackground(const grid::GridEngine& engine, const QString& path)
{
    bench::UiTimerGap gap;
    gap.start();
    auto sheet = std::make_shared<const grid::XlsxSnapshot>(grid::snapshotForXlsx(engine));
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([sheet, path](QPromise<void>& promise) {
        grid::XlsxProgress progress;
        progress.rowsWritten = [&promise](std::int64_t rows) {
            promise.setProgressValue(static_cast<int>(rows));
        };
        grid::writeXlsx(*sheet, path, progress);
    }));
    loop.exec();
    return gap.stopMs();
}

void benchExport(std::size_t rows, int runs)
{
    const auto table = gridbench::makePayroll({rows, 12, 40, 5});
    std::printf("Export: %zu rows x %zu columns (12 text, 40 number, 5 date)\n", rows,
                table->columnCount());
    grid::GridEngine engine;
    engine.setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
    engine.setTable(table);
    const QString dir = QDir::tempPath();
    const QString direct = dir + "/bench-grid-direct.xlsx";
    const QString viaGrid = dir + "/bench-grid-engine.xlsx";
    // Runs alternate between the two writers, so that neither gains from going second.
    std::vector<double> floorTimes, gridTimes, floorWalls, gridWalls;
    for (int i = 0; i < runs; ++i) {
        floorTimes.push_back(millisecondsOf([&] { bench::writeXlsxDirect(*table, direct); }));
        floorWalls.push_back(lastWallMs);
        gridTimes.push_back(millisecondsOf([&] { grid::writeXlsx(engine, viaGrid); }));
        gridWalls.push_back(lastWallMs);
    }
    const double floor = median(floorTimes);
    lastWallMs = median(floorWalls);
    report("floor: libxlsxwriter writing the cells directly", floor);
    lastWallMs = median(gridWalls);
    expect("export / direct libxlsxwriter",
           report("writeXlsx of the grid", median(gridTimes), floor) / floor, 1.3, "x");
    std::printf("    (files: %.1f MiB direct, %.1f MiB via the grid)\n", mib(QFile(direct).size()),
                mib(QFile(viaGrid).size()));
    // As the program writes it: in the background, this thread answering meanwhile.
    std::vector<double> backgroundTimes, backgroundWalls, gaps;
    for (int i = 0; i < runs; ++i) {
        backgroundTimes.push_back(
            millisecondsOf([&] { gaps.push_back(writeInBackground(engine, viaGrid)); }));
        backgroundWalls.push_back(lastWallMs);
    }
    lastWallMs = median(backgroundWalls);
    expect("background export / direct libxlsxwriter",
           report("writeXlsx of a snapshot on a worker thread", median(backgroundTimes), floor)
               / floor,
           1.3, "x");
    expect("longest UI-thread timer gap during the export", median(gaps), 50, "ms");
    engine.groupBy("departament");
    report("writeXlsx grouped by departament",
           medianMs(
               runs, [] {}, [&] { grid::writeXlsx(engine, viaGrid); }),
           floor);
    QFile::remove(direct);
    QFile::remove(viaGrid);
}

// Timings of several runs: the median processor time, its wall time left in lastWallMs.
struct Samples {
    std::vector<double> cpu;
    std::vector<double> wall;
    void add(double ms)
    {
        cpu.push_back(ms);
        wall.push_back(lastWallMs);
    }
    double median() const
    {
        lastWallMs = ::median(wall);
        return ::median(cpu);
    }
};

// Time of work that shows something: the events it posts (layout, paint) run inside.
double shownMs(const std::function<void()>& work)
{
    return millisecondsOf([&] {
        work();
        QApplication::processEvents();
    });
}

grid::ValueFilterPopup* openPopup(grid::GridView& view)
{
    for (auto* popup : view.findChildren<grid::ValueFilterPopup*>())
        if (popup->isVisible())
            return popup;
    return nullptr;
}

void closePopups(grid::GridView& view)
{
    for (auto* popup : view.findChildren<grid::ValueFilterPopup*>())
        popup->close();
    QApplication::processEvents();
}

void benchDropDown(grid::GridView& view, int runs)
{
    const int column = view.engine().columnOf("nume_anterior");
    report("open the drop-down, first time (ranks built)",
           shownMs([&] { view.openValueFilter(column); }));
    grid::ValueFilterPopup* popup = openPopup(view);
    std::printf("    (%d values listed)\n", popup ? popup->listView()->model()->rowCount() - 1 : 0);
    closePopups(view);
    Samples opens;
    for (int i = 0; i < runs; ++i) {
        opens.add(shownMs([&] { view.openValueFilter(column); }));
        closePopups(view);
    }
    expect("open a drop-down over 100,000 names",
           report("open the drop-down over 100,000 names", opens.median()), 100, "ms");

    // Keystrokes in its search box: the first folds the values once; the next ones narrow what
    // the last found; a deleted letter searches every value again.
    Samples firsts, narrowing, widening;
    for (int i = 0; i < runs; ++i) {
        view.openValueFilter(column);
        popup = openPopup(view);
        QLineEdit* box = popup->searchBox();
        firsts.add(shownMs([&] { box->setText("p"); }));
        for (const char* typed : {"po", "pop", "pope", "popes"})
            narrowing.add(shownMs([&] { box->setText(typed); }));
        widening.add(shownMs([&] { box->setText("pope"); }));
        widening.add(shownMs([&] { box->setText(QStringLiteral("ș")); }));
        closePopups(view);
    }
    const double firstKey = report("search keystroke, first (values folded)", firsts.median());
    const double narrow = report("search keystroke, narrowing", narrowing.median());
    const double widen =
        report("search keystroke, a letter deleted (full scan)", widening.median());
    expect("first search keystroke", firstKey, 50, "ms");
    expect("search keystroke", std::max(narrow, widen), 50, "ms");
}

// Paint of one screen of cells, processor time (median of many grabs).
double paintMs(grid::GridView& view, int runs)
{
    QApplication::processEvents();
    Samples times;
    for (int i = 0; i < runs; ++i)
        times.add(millisecondsOf([&] { view.tableView()->viewport()->grab(); }));
    return times.median();
}

void benchPaint(grid::GridView& view, int runs)
{
    const int paintRuns = std::max(31, runs * 6);
    const double plain = report("paint one screen", paintMs(view, paintRuns));
    for (const char* field : {"document", "cnp", "iban"})
        view.setColumnHidden(field, true);
    const double hidden = report("paint one screen, 3 columns hidden", paintMs(view, paintRuns));
    for (const char* field : {"document", "cnp", "iban"})
        view.setColumnHidden(field, false);
    view.freezeColumnsUpTo("departament");
    view.horizontalScrollBar()->setValue(3);
    const double frozen =
        report("paint one screen, 2 frozen, 3 scrolled past", paintMs(view, paintRuns));
    view.freezeColumnsUpTo({});
    expect("paint with hidden columns / without", hidden / plain, 1.1, "x");
    expect("paint with frozen columns / without", frozen / plain, 1.1, "x");
}

void benchView(std::size_t rows, int runs)
{
    auto table = gridbench::makePayroll({rows, 8, 22, 3, 100000});
    std::printf("Grid view: %zu rows x %zu columns (the engine's, and nume_anterior: 100,000 "
                "names)\n",
                rows, table->columnCount());
    grid::GridView view;
    QList<grid::ColumnSpec> columns;
    for (std::size_t c = 0; c < table->columnCount(); ++c)
        columns.append({table->column(c).qName(), 80});
    view.setColumns(columns);
    view.resize(1200, 700);
    view.show();
    QApplication::processEvents();
    report("load into the view", shownMs([&] { view.setTable(table); }));
    benchDropDown(view, runs);
    benchPaint(view, runs);
}

} // namespace

int main(int argc, char** argv)
{
    // The view benchmarks need no screen; the offscreen platform's notes on what it cannot do
    // (raise a window, grab the keyboard) would only clutter the figures.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtWarningMsg || !text.startsWith(QLatin1String("This plugin does not")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    const std::size_t rows = argc > 1 ? std::stoull(argv[1]) : 1000000;
    const std::size_t exportRows = argc > 2 ? std::stoull(argv[2]) : 100000;
    const int runs = argc > 3 ? std::stoi(argv[3]) : 5;
    std::printf("Medians of %d runs\n", runs);
    benchEngine(rows, runs);
    benchExport(exportRows, std::max(3, runs / 2 + 1));
    benchView(rows, runs);
    std::printf("Targets\n");
    for (const Target& t : targets)
        std::printf("  %-48s %9.2f %-2s (limit %g %s)  %s\n", t.what.c_str(), t.value, t.unit,
                    t.limit, t.unit, t.value <= t.limit ? "met" : "MISSED");
    return 0;
}
