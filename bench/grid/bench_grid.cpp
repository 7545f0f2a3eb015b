// Speed and memory of the grid engine on 1,000,000 x 33 rows, and of its XLSX export on
// 100,000 x 57, each against a floor measured in the same run: a plain C++ scan of the same
// column for filtering, libxlsxwriter writing the same cells directly for the export. The
// widgets on top are measured by bench_grid_view; this program links no widget code.
//
//   bench_grid [rows] [export-rows] [runs]

#include "bench/common/DirectXlsx.h"
#include "bench/common/Figures.h"
#include "bench/common/Measure.h"
#include "bench/common/SampleTables.h"
#include "bench/common/UiTimerGap.h"
#include "grid/engine/FindScan.h"
#include "grid/engine/FoldedColumn.h"
#include "grid/engine/GridEngine.h"
#include "grid/xlsx/XlsxWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QLocale>
#include <QPromise>
#include <QtConcurrent>

#include <xlsxwriter.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace bench;

// The floor for filtering: rows of a pre-folded column (same layout as the table's) that start
// with / equal a text, pushed into an index vector.
struct PlainFolded {
    // Every row's folded text laid end to end with no separator, so a row's bytes can only be
    // found through ends.
    std::string bytes;
    // ends[row] is the offset just past that row's text, so row r spans ends[r-1] to ends[r] (from
    // 0 for row 0); the 32-bit offsets cap the folded column at 4 GiB.
    std::vector<std::uint32_t> ends;
};

// Folds each row with grid::foldText and appends it, recording the running size: two rows folding
// to 3 and 5 bytes give ends {3, 8}. It is built once, outside any timing, so the floor measures
// only the scan.
PlainFolded foldPlain(const table::Column& column)
{
    PlainFolded folded;
    for (std::size_t row = 0; row < column.size(); ++row) {
        folded.bytes += grid::foldText(column.text(row));
        folded.ends.push_back(static_cast<std::uint32_t>(folded.bytes.size()));
    }
    return folded;
}

// Which test plainScan applies to each folded value.
enum class Match { Prefix, Equal, Contains };

// Walks the rows in order, slicing each value between the previous end and its own, and returns
// the kept row indices in ascending order. The text must already be folded. An empty text keeps
// every row for Prefix and Contains, and only empty values for Equal.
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
        // Advanced after the test so the next slice starts where this row ended; the slices stay
        // contiguous only if this runs for every row, kept or not.
        begin = folded.ends[row];
    }
    return rows;
}

// Subtracts the resident size taken before the table was made, so both figures count only what the
// benchmark built. Both are then divided by the table's UTF-8 size. It returns the current ratio,
// not the peak one, and callers pass that to expect.
double reportMemory(const char* when, std::size_t baseline, std::size_t utf8)
{
    const std::size_t rss = procStatusBytes("VmRSS") - baseline;
    const std::size_t peak = procStatusBytes("VmHWM") - baseline;
    std::printf("  memory %-38s %6.0f MiB = %.2fx UTF-8   (peak VmHWM %6.0f MiB = %.2fx)\n", when,
                mib(rss), double(rss) / double(utf8), mib(peak), double(peak) / double(utf8));
    return double(rss) / double(utf8);
}

void benchEngine(std::size_t rows, int runs)
{
    // Read before makePayroll, so the first report includes the table's own memory.
    const std::size_t baseline = procStatusBytes("VmRSS");
    const auto table = makePayroll({rows, 8, 22, 3});
    const std::size_t utf8 = utf8Size(*table);
    std::printf(
        "Engine: %zu rows x %zu columns (8 text, 22 number, 3 date), %.0f MiB as UTF-8 text\n",
        rows, table->columnCount(), mib(utf8));
    reportMemory("of the table alone", baseline, utf8);

    auto engine = std::make_unique<grid::GridEngine>();
    engine->setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
    // The first lambda given to medianMs runs before each timed run and undoes the step (here
    // clearRows), so every load starts from an empty engine.
    report("load into the engine (folded copies)",
           medianMs(
               runs, [&] { engine->clearRows(); }, [&] { engine->setTable(table); }));
    expect("memory of the loaded grid / UTF-8 size",
           reportMemory("of the loaded grid", baseline, utf8), 1.2, "x");

    // Reset between runs, so every timed toggleSort starts from an unsorted view instead of acting
    // on the previous run's sort.
    const auto unsort = [&] { engine->clearSort(); };
    // Timed once, outside medianMs, because its label says this is where the column's collation
    // ranks are built; the median below then measures sorts that follow it.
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
    // This runs after clearSort, so it is the first sort of another column, one whose every row
    // holds a different text.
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
    // Read after the last timed groupBy and before expandAll, so the count is of group rows only.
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
    // Expanded so the filter below works on a grouped view whose groups are all open.
    engine->expandAll();
    report("filter keystroke \"ion%\" while grouped, with totals",
           medianMs(
               runs, [&] { engine->clearFilter(); },
               [&] { engine->setFilterRowText("nume_prenume", "ion%"); }));
    engine->clearFilter();
    engine->clearGrouping();
    engine->setFooterSummary("suma5", {});
    // Read while the structures built by the sorts and groups above are still held, against a
    // target of 2x the UTF-8 size.
    expect("memory after sorting and grouping / UTF-8 size",
           reportMemory("after sorting 3 text columns, grouping", baseline, utf8), 2, "x");

    // Each scan's result size is added here, and the value is tested at the end, so the scans'
    // work is used and cannot be dropped as dead code.
    std::size_t sink = 0;
    {
        // Folds the table's first column once; the three floors below all scan this copy.
        const PlainFolded plain = foldPlain(table->column(0));
        // The reset lambda is empty because a plain scan leaves no state to undo; each call
        // returns the median time in milliseconds.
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
        // The floor is passed as report's third argument, and the ratio to it must stay within 3x.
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
        // The reset clears the filter and applies "ion%" again, so the timed keystroke adds a
        // second column's condition on top of a filter that is already narrowed.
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
        // The roles are reversed here: applying "ion%" is the reset, and clearing it is what gets
        // timed.
        report("clear the filter", medianMs(runs, prefix, clear));
        // The find panel's keystroke: the rows holding a text in any of the columns, against
        // the filter row's plain scan for a text inside one column. The first text that may be
        // a number makes each number column's symbols (two bytes a row), kept until the next
        // load.
        report("find \"1234,5\" the first time (number symbols made)",
               millisecondsOf([&] { sink += grid::findRows(*engine, "1234,5").size(); }),
               containsFloor);
        reportMemory("with the find's number symbols", baseline, utf8);
        for (const char* text : {"stefan", "escu", "1234,5", "zzz", "7"}) {
            const std::string what = std::string("find \"") + text + "\" in every column";
            // Overwritten on every run. It is read as 64-bit words with one bit per row, so the
            // number of set bits is the count of rows holding the text.
            grid::RowBits found;
            const double find =
                report(what.c_str(),
                       medianMs(
                           runs, [] {}, [&] { found = grid::findRows(*engine, text); }),
                       containsFloor);
            expect(what + " / plain scan", find / containsFloor, 3, "x");
            std::size_t hits = 0;
            for (std::uint64_t w : found)
                hits += static_cast<std::size_t>(std::popcount(w));
            std::printf("    (%zu of %zu rows hold it)\n", hits, rows);
        }
        // Sorted and then grouped, so the same keystroke is measured under each view shape against
        // the same prefix floor; the grouping is left in place because the engine is dropped when
        // the function returns.
        engine->toggleSort("nume_prenume");
        report("filter keystroke \"ion%\" while sorted", medianMs(runs, clear, prefix),
               prefixFloor);
        engine->clearSort();
        engine->groupBy("departament");
        engine->expandAll();
        report("filter keystroke \"ion%\" while grouped", medianMs(runs, clear, prefix),
               prefixFloor);
    }
    // Reads sink so its value is used; when it equals 42 the only effect is an empty line.
    if (sink == 42)
        std::puts("");
}

// The program's way: a snapshot of the view taken here, the workbook written on a worker thread
// with its progress told back, while this thread keeps answering. Returns the longest gap between
// two ticks of a 10 ms timer here meanwhile.
double writeInBackground(const grid::GridEngine& engine, const QString& path)
{
    // Started before the snapshot is taken, so the snapshot's cost on this thread counts toward
    // the longest gap.
    bench::UiTimerGap gap;
    gap.start();
    // Shared with the worker through its lambda capture, so the worker writes from this copy and
    // never touches the engine.
    auto sheet = std::make_shared<const grid::XlsxSnapshot>(grid::snapshotForXlsx(engine));
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    // loop.exec below keeps this thread running events, including the gap timer's ticks, until the
    // worker's future reports finished.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([sheet, path](QPromise<void>& promise) {
        grid::XlsxProgress progress;
        // Each progress report from writeXlsx becomes the promise's progress value, which the
        // watcher can read on this thread.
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
    // 57 columns in all: 12 text, 40 number and 5 date.
    const auto table = makePayroll({rows, 12, 40, 5});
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
        // Read right after each call, because the next millisecondsOf overwrites lastWallMs.
        floorWalls.push_back(lastWallMs);
        gridTimes.push_back(millisecondsOf([&] { grid::writeXlsx(engine, viaGrid); }));
        gridWalls.push_back(lastWallMs);
    }
    const double floor = median(floorTimes);
    // Set to the median wall time of that writer's runs just before its report, so the wall figure
    // shown with it describes those runs, not whichever call ran last.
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
        // The outer time covers the snapshot, the worker's write and the event loop, while the gap
        // for each run is collected inside it.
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
    // The grouped export reuses the same output path and is compared with the ungrouped direct
    // floor.
    engine.groupBy("departament");
    report("writeXlsx grouped by departament",
           medianMs(
               runs, [] {}, [&] { grid::writeXlsx(engine, viaGrid); }),
           floor);
    // Both files are deleted only here, after every writer has run.
    QFile::remove(direct);
    QFile::remove(viaGrid);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Positional arguments: rows, export rows and runs; std::stoull and std::stoi throw on text
    // that is not a number.
    const std::size_t rows = argc > 1 ? std::stoull(argv[1]) : 1000000;
    const std::size_t exportRows = argc > 2 ? std::stoull(argv[2]) : 100000;
    const int runs = argc > 3 ? std::stoi(argv[3]) : 5;
    std::printf("Medians of %d runs\n", runs);
    benchEngine(rows, runs);
    // The export gets half the runs plus one, with at least 3: runs 5 gives 3 and runs 10 gives 6.
    benchExport(exportRows, std::max(3, runs / 2 + 1));
    printTargets();
    return 0;
}
