// "Prezinta date" in both report windows against psql running the same statement, medians of
// several runs in one process, over TLS on the test cluster:
//   ours  the window's button pressed until the grid has painted its rows (the whole program:
//         ProgramObjects, the company connection pointed at the bench database)
//   psql  psql -X -At -f reports/sql/<statement>.sql > /dev/null (the dates bound as psql
//         variables for the remuneration history)
// and the ratio ours/psql, a breakdown of ours (fetch, grid, paint) beside the server's share
// (the statement under EXPLAIN ANALYZE: executed, no rows sent), the process's peak memory
// after the load and the table's memory against the UTF-8 size of the result as psql prints it.
//
// Needs the test clusters:
//   export KV_TESTDB_DIR=/tmp/kv-bench-db; eval "$(scripts/test-db.sh start)"
// The first run makes database kv_bench_reports with the payroll generator (a minute or so);
// later runs reuse it while its size and the generator's files are unchanged.
//
//   bench_reports [--lines N] [--months N] [--runs N] [--force]
//                 [--profile stat|history [--shot file.png]]
//
// --force makes the database again; --profile presses one window's button once and prints its
// breakdown (for valgrind --tool=callgrind); --shot saves the window as it then looks.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "WindowPress.h"
#include "bench/common/DirectXlsx.h"

#include "app/ProgramObjects.h"
#include "db/PgQuery.h"
#include "grid/view/GridWidget.h"
#include "platform/ApplicationName.h"
#include "platform/ErrorDisplay.h"
#include "reports/u_fAnRemunerareSalariati.h"
#include "reports/u_fAnalizaStat.h"
#include "session/u_dmCon.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef KV_SOURCE_DIR
#error "KV_SOURCE_DIR must name the repository root"
#endif

namespace {

struct Options {
    bench::DatabaseSize size;
    int runs = 5;
    bool force = false;
    QString profile;  // "", "stat" or "history"
    QString shotPath; // with --profile: the window as painted after the load, as PNG
    QString shotsDir; // --shots: the screen during a load and during an export, as PNGs
};

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--force"))
            o.force = true;
        else if (!std::strcmp(argv[i], "--lines") && hasValue)
            o.size.lines = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--months") && hasValue)
            o.size.months = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--runs") && hasValue)
            o.runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--profile") && hasValue)
            o.profile = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--shot") && hasValue)
            o.shotPath = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--shots") && hasValue)
            o.shotsDir = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr,
                         "usage: %s [--lines N] [--months N] [--runs N] [--force] [--profile "
                         "stat|history [--shot file.png]] [--shots folder]\n",
                         argv[0]);
            std::exit(2);
        }
    }
    if (!o.profile.isEmpty() && o.profile != QLatin1String("stat")
        && o.profile != QLatin1String("history")) {
        std::fprintf(stderr, "--profile takes stat or history\n");
        std::exit(2);
    }
    if (o.size.lines < 1 || o.size.months < 1 || o.runs < 1) {
        std::fprintf(stderr, "--lines, --months and --runs take positive numbers\n");
        std::exit(2);
    }
    return o;
}

// One report window under test, with the psql command line that runs the same statement.
struct ReportCase {
    const char* title;
    QWidget* window;
    QPushButton* button;
    grid::GridWidget* grid;
    db::PgQuery* query;
    QString sqlFile;
    QStringList psqlVariables; // -v name=value pairs binding the statement's parameters
    int columns;
    QString serverOnlyFile; // the statement under EXPLAIN ANALYZE (see writeServerOnlyStatement)

    QStringList psqlArguments(const QString& file) const
    {
        return QStringList{QStringLiteral("-At")} + psqlVariables
               + QStringList{QStringLiteral("-f"), file};
    }
};

QStringList errorsShown;

void stopOnShownError(const char* when)
{
    if (errorsShown.isEmpty())
        return;
    std::fprintf(stderr, "%s: the program showed an error: %s\n", when,
                 qPrintable(errorsShown.join(u'\n')));
    std::exit(1);
}

void pointCompanyConnection(TdmCon& dmCon, const bench::Cluster& cluster, const QString& database)
{
    db::PgConnection& conQel = dmCon.conQel;
    conQel.setServer(cluster.host);
    conQel.setPort(cluster.port);
    conQel.setDatabase(database);
    conQel.setUsername(cluster.user);
    conQel.setPassword(cluster.password);
    conQel.setSslMode(db::SslMode::Prefer);
}

void pointProbe(db::PgConnection& probe, const bench::Cluster& cluster, const QString& database)
{
    probe.setServer(cluster.host);
    probe.setPort(cluster.port);
    probe.setDatabase(database);
    probe.setUsername(cluster.user);
    probe.setPassword(cluster.password);
    probe.setSslMode(db::SslMode::Prefer);
}

// Both sides must talk TLS for the comparison to hold.
void printTransport(TdmCon& dmCon, const bench::PsqlLogin& login)
{
    const QString sslQuery =
        QStringLiteral("select ssl from pg_stat_ssl where pid = pg_backend_pid()");
    db::PgQuery probe(QStringLiteral("dsSslProbe"), &dmCon.conQel);
    probe.setSql({sslQuery});
    probe.open();
    const bool ours = probe.fieldBoolean(QStringLiteral("ssl"));
    const QByteArray psql =
        bench::runPsqlCapturing(login, {QStringLiteral("-At"), QStringLiteral("-c"), sslQuery})
            .trimmed();
    std::printf("TLS: ours %s, psql %s\n", ours ? "yes" : "NO", psql == "t" ? "yes" : "NO");
}

void printPressRun(int run, const bench::PressTiming& ours, const bench::Timing& psql,
                   const bench::Timing& server)
{
    std::printf("  run %d: ours %.3f s (fetch %.3f, grid %.3f, paint %.3f%s), psql %.3f s, server "
                "alone %.3f s;"
                " client CPU ours %.3f s, psql %.3f s; longest UI gap %.0f ms\n",
                run, ours.total.wall, ours.fetch, ours.grid, ours.paint,
                ours.forcedRepaint ? ", forced repaint" : "", psql.wall, server.wall,
                ours.total.cpu, psql.cpu, ours.longestGapMs);
}

// Returns the server's own time for the statement (median), in seconds.
double measureReport(const ReportCase& report, const bench::PsqlLogin& login, int runs)
{
    std::printf("\n%s\n", report.title);
    // What psql prints, counted once before the timed runs (and freed before memory is read).
    bench::PrintedResult printed;
    {
        const QByteArray out = bench::runPsqlCapturing(login, report.psqlArguments(report.sqlFile));
        printed = bench::measurePrintedResult(out, report.columns);
    }
    const bool peakReset = bench::resetPeakMemory();
    const std::size_t rssBefore = bench::procStatusBytes("VmRSS");

    std::vector<double> ours, psql, server, oursCpu, psqlCpu, fetch, gridPart, paint, gaps;
    std::size_t peakAfterFirst = 0, rssAfterFirst = 0, peakAfterThird = 0;
    for (int run = 1; run <= runs; ++run) {
        const bench::PressTiming o = bench::pressAndWaitForPaint(*report.button, *report.grid);
        stopOnShownError(report.title);
        if (run == 1) {
            peakAfterFirst = bench::procStatusBytes("VmHWM");
            rssAfterFirst = bench::procStatusBytes("VmRSS");
        }
        // Two reloads after the first load: each holds the rows shown and the rows coming in.
        if (run == 3)
            peakAfterThird = bench::procStatusBytes("VmHWM");
        const bench::Timing p =
            bench::runPsqlDiscarding(login, report.psqlArguments(report.sqlFile));
        const bench::Timing s =
            bench::runPsqlDiscarding(login, report.psqlArguments(report.serverOnlyFile));
        printPressRun(run, o, p, s);
        ours.push_back(o.total.wall);
        oursCpu.push_back(o.total.cpu);
        fetch.push_back(o.fetch);
        gridPart.push_back(o.grid);
        paint.push_back(o.paint);
        gaps.push_back(o.longestGapMs);
        psql.push_back(p.wall);
        server.push_back(s.wall);
        psqlCpu.push_back(p.cpu);
    }

    const std::size_t rows = static_cast<std::size_t>(report.grid->engine().loadedRowCount());
    const std::size_t tableBytes = report.query->table() ? report.query->table()->memoryBytes() : 0;
    const double o = bench::median(ours), p = bench::median(psql);
    std::printf("rows: ours %zu, psql %zu%s\n", rows, printed.rows,
                rows == printed.rows ? "" : "  <-- DIFFERENT");
    std::printf(
        "median wall:       ours %.3f s, psql %.3f s, ratio ours/psql %.2f (target 1.50: %s)\n", o,
        p, o / p, o / p <= 1.5 ? "met" : "NOT met");
    std::printf("median ours:       fetch %.3f s, grid %.3f s, paint %.3f s; server alone (EXPLAIN "
                "ANALYZE) %.3f s\n",
                bench::median(fetch), bench::median(gridPart), bench::median(paint),
                bench::median(server));
    std::printf("longest gap between two ticks of a 10 ms timer on the UI thread during the load: "
                "median %.0f ms, worst %.0f ms (target 50 ms: %s)\n",
                bench::median(gaps), *std::max_element(gaps.begin(), gaps.end()),
                bench::median(gaps) <= 50 ? "met" : "NOT met");
    std::printf("median client CPU: ours %.3f s, psql %.3f s, ratio %.2f\n", bench::median(oursCpu),
                bench::median(psqlCpu), bench::median(oursCpu) / bench::median(psqlCpu));
    const double utf8 = static_cast<double>(printed.cellBytes);
    std::printf("memory: UTF-8 result %.1f MiB; table %.1f MiB (%.2fx)\n",
                bench::mib(printed.cellBytes), bench::mib(tableBytes),
                static_cast<double>(tableBytes) / utf8);
    std::printf("memory: RSS before the first press %.1f MiB; VmHWM after the first load %.1f MiB "
                "(+%.1f MiB, %.2fx"
                " the result), after all %d presses %.1f MiB%s\n",
                bench::mib(rssBefore), bench::mib(peakAfterFirst),
                bench::mib(peakAfterFirst - rssBefore),
                static_cast<double>(peakAfterFirst - rssBefore) / utf8, runs,
                bench::mib(bench::procStatusBytes("VmHWM")),
                peakReset ? "" : " (peak not reset: figures include earlier work)");
    if (const table::TablePtr table = report.query->table()) {
        // Where the table's memory goes, by storage.
        std::size_t bytes[4] = {0, 0, 0, 0};
        int counts[4] = {0, 0, 0, 0};
        for (const table::Column& column : table->columns()) {
            bytes[static_cast<int>(column.storage())] += column.memoryBytes();
            ++counts[static_cast<int>(column.storage())];
        }
        std::printf("memory: table by storage: %d text columns %.1f MiB, %d number columns %.1f "
                    "MiB, %d date columns %.1f MiB, %d date-time columns %.1f MiB\n",
                    counts[0], bench::mib(bytes[0]), counts[1], bench::mib(bytes[1]), counts[2],
                    bench::mib(bytes[2]), counts[3], bench::mib(bytes[3]));
    }
    if (peakAfterThird > 0)
        std::printf("memory: VmHWM after 3 presses %.1f MiB = %.2fx the result; above the RSS "
                    "before the first press +%.1f MiB = %.2fx the result (target 2.50: %s)\n",
                    bench::mib(peakAfterThird), static_cast<double>(peakAfterThird) / utf8,
                    bench::mib(peakAfterThird - rssBefore),
                    static_cast<double>(peakAfterThird - rssBefore) / utf8,
                    static_cast<double>(peakAfterThird - rssBefore) / utf8 <= 2.5 ? "met"
                                                                                  : "NOT met");
    std::printf("memory: VmRSS after the first load %.1f MiB (+%.1f MiB: the table and the grid's "
                "own copies);"
                " largest psql peak RSS so far %.1f MiB\n",
                bench::mib(rssAfterFirst), bench::mib(rssAfterFirst - rssBefore),
                bench::mib(bench::childrenPeakBytes()));
    return bench::median(server);
}

// One filter-row keystroke on the loaded history: the time until the footer total shows the sum
// over the rows left (engine filter, footer sum, model reset and repaint).
void measureFooterKeystroke(TfAnRemunerareSalariati& window, int runs)
{
    grid::GridWidget& grid = *window.cxGrid1;
    const grid::GridEngine& engine = grid.engine();
    const int column = engine.columnOf(QStringLiteral("ore_libere_platite"));
    std::vector<double> times;
    QString shown;
    for (int run = 0; run < runs; ++run) {
        grid.clearFilter();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        grid.setFilterRowText(QStringLiteral("nume_angajat"), QStringLiteral("a%"));
        shown = engine.footerText(column);
        grid.repaint();
        QCoreApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("footer after one filter-row keystroke (nume_angajat \"a%%\", %d of %d rows, total "
                "%s): median %.1f ms\n",
                engine.filteredRowCount(), engine.loadedRowCount(), qPrintable(shown),
                bench::median(times));
    grid.clearFilter();
}

// Whether the server still runs a statement of the program's (other than this question).
bool serverRunsOurs(db::PgConnection& probeConnection)
{
    db::PgQuery probe(QStringLiteral("dsActive"), &probeConnection);
    probe.setSql({QStringLiteral("select count(*) as n from pg_stat_activity where state = "
                                 "'active' and application_name = 'kVenTRZ' and pid <> "
                                 "pg_backend_pid()")});
    probe.open();
    return probe.fieldInteger(QStringLiteral("n")) > 0;
}

// Cancel while the server is still working on the statement (no row sent yet): the time until
// the window is idle again, and until the server has stopped the statement. The press is 0.8 s
// after the start, or sooner when the server needs less than twice that for the statement, so
// that the server is still at work whatever the machine's speed.
void measureCancel(const ReportCase& report, db::PgConnection& probeConnection, int runs,
                   double serverSeconds)
{
    const double after = std::min(0.8, serverSeconds / 2);
    std::vector<double> idle, stopped;
    for (int run = 0; run < runs; ++run) {
        double serverStopped = 0;
        idle.push_back(bench::cancelWhileServerWorks(
            *report.button, after, [&] { return serverRunsOurs(probeConnection); },
            serverStopped));
        stopped.push_back(serverStopped);
        stopOnShownError("cancel");
    }
    std::printf("Cancel %.2f s after the press, the server still at work: window idle and painted "
                "after median %.1f ms (target 500 ms: %s), server stopped after %.1f ms\n",
                after, bench::median(idle) * 1e3, bench::median(idle) <= 0.5 ? "met" : "NOT met",
                bench::median(stopped) * 1e3);
}

// The first rows of a table, all its columns.
table::TablePtr firstRows(const table::Table& table, std::size_t rows)
{
    std::vector<table::Column> columns;
    for (const table::Column& source : table.columns()) {
        table::Column column(source.name(), source.kind(), source.maxLength());
        for (std::size_t r = 0; r < rows && r < source.size(); ++r) {
            if (source.isNull(r))
                column.appendNull();
            else if (source.storage() == table::Storage::Text)
                column.appendText(source.text(r));
            else if (source.storage() == table::Storage::Number)
                column.appendNumber(source.number(r));
            else if (source.storage() == table::Storage::Date)
                column.appendDate(source.julianDay(r));
            else
                column.appendDateTime(source.msecsSinceEpoch(r));
        }
        columns.push_back(std::move(column));
    }
    return std::make_shared<const table::Table>(std::move(columns));
}

// "Export Excel" of the payroll statement window with the grid holding `rows` rows of the loaded
// statement: press to the label showing the file, with the longest UI gap meanwhile, against
// libxlsxwriter writing the same cells directly (runs alternating).
void measureExport(TfAnalizaStat& window, std::size_t rows, int runs)
{
    const table::TablePtr all = window.dsAnalizaStat.table();
    if (!all || all->rowCount() < rows) {
        std::fprintf(stderr, "export: the statement holds fewer than %zu rows\n", rows);
        std::exit(1);
    }
    const table::TablePtr part = firstRows(*all, rows);
    window.cxGrid1->setTable(part);
    const QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("export.xlsx"));
    const QString direct = dir.filePath(QStringLiteral("direct.xlsx"));
    std::vector<double> ours, oursCpu, floor, floorCpu, gaps;
    for (int run = 0; run < runs; ++run) {
        const bench::Stopwatch floorWatch(RUSAGE_SELF);
        bench::writeXlsxDirect(*part, direct);
        const bench::Timing f = floorWatch.elapsed();
        floor.push_back(f.wall);
        floorCpu.push_back(f.cpu);

        const bench::ExportTiming o = bench::exportAndWait(window, target);
        stopOnShownError("export");
        ours.push_back(o.total.wall);
        oursCpu.push_back(o.total.cpu);
        gaps.push_back(o.longestGapMs);
        std::printf("  run %d: ours %.3f s (CPU %.3f s), direct libxlsxwriter %.3f s (CPU %.3f s); "
                    "longest UI gap %.0f ms\n",
                    run + 1, o.total.wall, o.total.cpu, f.wall, f.cpu, o.longestGapMs);
    }
    const double o = bench::median(ours), f = bench::median(floor);
    std::printf("export of %zu rows x %zu columns: median ours %.3f s, direct %.3f s, ratio "
                "direct/ours %.2f (ours/direct %.2f); CPU ours/direct %.2f\n",
                rows, part->columnCount(), o, f, f / o, o / f,
                bench::median(oursCpu) / bench::median(floorCpu));
    std::printf(
        "longest gap between two ticks of a 10 ms timer on the UI thread during the export: "
        "median %.0f ms, worst %.0f ms (target 50 ms: %s)\n",
        bench::median(gaps), *std::max_element(gaps.begin(), gaps.end()),
        bench::median(gaps) <= 50 ? "met" : "NOT met");
}

// Empties a window's grid and statement so that its memory goes back before the next report.
void unload(db::PgQuery& query)
{
    query.close();
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const Options options = parseOptions(argc, argv);
    QApplication app(argc, argv);

    const bench::Cluster cluster = bench::clusterFromEnvironment();
    if (cluster.port == 0 || cluster.adminUser.isEmpty()) {
        std::fprintf(stderr, "Set KV_TEST_PG_* first: export KV_TESTDB_DIR=/tmp/kv-bench-db; "
                             "eval \"$(scripts/test-db.sh start)\"\n");
        return 2;
    }
    const QString sourceDir = QStringLiteral(KV_SOURCE_DIR);
    const QString database =
        bench::prepareBenchDatabase(cluster, sourceDir, options.size, options.force);
    const bench::DateRange history = bench::historyRange(cluster, database);
    const bench::PsqlLogin login{&cluster, database, false};

    platform::setApplicationName(QStringLiteral("kventrz"));
    platform::setErrorDisplay([](const QString&, const QString& text) { errorsShown << text; });
    ProgramObjects objects;
    pointCompanyConnection(*objects.dmCon, cluster, database);

    TfAnalizaStat& stat = *objects.fAnalizaStat;
    TfAnRemunerareSalariati& hist = *objects.fAnRemunerareSalariati;
    hist.cxDateEditDataIncep->setDate(history.first);
    hist.cxDateEditDataSfarsit->setDate(history.last);
    const QString first = history.first.toString(Qt::ISODate),
                  last = history.last.toString(Qt::ISODate);

    const QTemporaryDir scratch;
    const QString statSql = sourceDir + QStringLiteral("/reports/sql/analiza_stat.sql");
    const QString histSql = sourceDir + QStringLiteral("/reports/sql/analiza_ist_stat.sql");
    const ReportCase statCase{"payroll statement (fAnalizaStat, analiza_stat.sql)",
                              &stat,
                              stat.cxButton2,
                              stat.cxGrid1,
                              &stat.dsAnalizaStat,
                              statSql,
                              {},
                              57,
                              bench::writeServerOnlyStatement(statSql, scratch.path())};
    const QString histTitle =
        QStringLiteral(
            "remuneration history (fAnRemunerareSalariati, analiza_ist_stat.sql), %1 to %2,"
            " date boxes showing \"%3\" to \"%4\"")
            .arg(first, last, hist.cxDateEditDataIncep->text(), hist.cxDateEditDataSfarsit->text());
    const QByteArray histTitleUtf8 = histTitle.toUtf8();
    const ReportCase histCase{histTitleUtf8.constData(),
                              &hist,
                              hist.cxButton2,
                              hist.cxGrid1,
                              &hist.dsAnalizaIstStat,
                              histSql,
                              {QStringLiteral("-v"), QStringLiteral("pDataIncep='%1'").arg(first),
                               QStringLiteral("-v"), QStringLiteral("pDataSf='%1'").arg(last)},
                              33,
                              bench::writeServerOnlyStatement(histSql, scratch.path())};

    std::printf("reports on %s:%d database %s (%d payroll lines, %d months of history); medians of "
                "%d runs\n",
                qPrintable(cluster.host), cluster.port, qPrintable(database), options.size.lines,
                options.size.months, options.runs);
    printTransport(*objects.dmCon, login);

    if (!options.shotsDir.isEmpty()) {
        stat.show();
        bench::screenDuringLoadAndExport(stat, options.shotsDir);
        stopOnShownError("shots");
        return 0;
    }

    if (!options.profile.isEmpty()) {
        const ReportCase& report =
            options.profile == QLatin1String("history") ? histCase : statCase;
        report.window->show();
        const bench::PressTiming t = bench::pressAndWaitForPaint(*report.button, *report.grid);
        stopOnShownError(report.title);
        std::printf("%s: %.3f s (fetch %.3f, grid %.3f, paint %.3f), CPU %.3f s, %d rows\n",
                    report.title, t.total.wall, t.fetch, t.grid, t.paint, t.total.cpu,
                    report.grid->engine().loadedRowCount());
        if (!options.shotPath.isEmpty() && !report.window->grab().save(options.shotPath))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(options.shotPath));
        return 0;
    }

    db::PgConnection probeConnection;
    pointProbe(probeConnection, cluster, database);
    for (const ReportCase* report : {&statCase, &histCase}) {
        report->window->show();
        const double serverSeconds = measureReport(*report, login, options.runs);
        measureCancel(*report, probeConnection, options.runs, serverSeconds);
        if (report == &histCase)
            measureFooterKeystroke(hist, options.runs);
        if (report == &statCase)
            measureExport(stat, std::min<std::size_t>(100000, options.size.lines), options.runs);
        unload(*report->query);
        report->window->hide();
    }
    return 0;
}
