// What the grid widget adds on top of its engine, on 1,000,000 rows:
// - medians of several runs, GridWidget against a bare GridEngine doing the same work (the floor):
//   load, a filter-row keystroke, clearing it, a header sort, grouping, and painting one screen;
// - on 33 columns with one of 100,000 distinct names: the header drop-down and its search box,
//   and painting with hidden and frozen columns, against targets.
//
//   bench_grid_view [rows] [runs]     (offscreen platform unless QT_QPA_PLATFORM says otherwise)
#include "bench/common/Figures.h"
#include "bench/common/Measure.h"
#include "bench/common/SampleTables.h"
#include "grid/engine/GridEngine.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"
#include "grid/view/ValueFilterPopup.h"
#include "grid/view/ValueSearch.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

// Wall milliseconds of work.
double timeMs(const std::function<void()>& work)
{
    millisecondsOf(work);
    return lastWallMs;
}

struct Step {
    const char* name;
    std::function<void(grid::GridWidget&)> onView;
    std::function<void(grid::GridEngine&)> onEngine;
};

void benchSteps(std::size_t rows, int runs)
{
    const table::TablePtr table = makePayroll({rows, 3, 1, 0});
    const std::vector<Step> steps{
        {"load", [&](grid::GridWidget& v) { v.setTable(table); },
         [&](grid::GridEngine& e) { e.setTable(table); }},
        {"filter keystroke 'pop%'",
         [](grid::GridWidget& v) { v.setFilterRowText("nume_prenume", "pop%"); },
         [](grid::GridEngine& e) { e.setFilterRowText("nume_prenume", "pop%"); }},
        {"clear filter", [](grid::GridWidget& v) { v.setFilterRowText("nume_prenume", ""); },
         [](grid::GridEngine& e) { e.setFilterRowText("nume_prenume", ""); }},
        {"sort text (header click)", [](grid::GridWidget& v) { v.toggleSort("nume_prenume"); },
         [](grid::GridEngine& e) { e.toggleSort("nume_prenume"); }},
        {"group by a 50-value column", [](grid::GridWidget& v) { v.groupBy("departament"); },
         [](grid::GridEngine& e) { e.groupBy("departament"); }},
        {"expand all", [](grid::GridWidget& v) { v.expandAll(); },
         [](grid::GridEngine& e) { e.expandAll(); }},
        {"ungroup", [](grid::GridWidget& v) { v.ungroup("departament"); },
         [](grid::GridEngine& e) { e.ungroup("departament"); }},
    };
    std::vector<std::vector<double>> viewTimes(steps.size()), engineTimes(steps.size()),
        paintTimes(1);
    for (int run = 0; run < runs; ++run) {
        grid::GridWidget view;
        view.resize(1200, 700);
        view.show();
        QApplication::processEvents();
        grid::GridEngine engine;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            viewTimes[i].push_back(timeMs([&] { steps[i].onView(view); }));
            engineTimes[i].push_back(timeMs([&] { steps[i].onEngine(engine); }));
        }
        // One full screen of rows painted (what scrolling costs per page).
        paintTimes[0].push_back(timeMs([&] { view.tableView()->viewport()->grab(); }));
    }

    std::printf("%zu rows, median of %d runs (ms)\n", rows, runs);
    std::printf("%-30s %10s %10s %8s\n", "step", "GridWidget", "engine", "ratio");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const double v = median(viewTimes[i]);
        const double e = median(engineTimes[i]);
        std::printf("%-30s %10.1f %10.1f %8.2f\n", steps[i].name, v, e, e > 0 ? v / e : 0.0);
    }
    std::printf("%-30s %10.1f\n", "paint one screen", median(paintTimes[0]));
}

// Time of work that shows something: the events it posts (layout, paint) run inside.
double shownMs(const std::function<void()>& work)
{
    return millisecondsOf([&] {
        work();
        QApplication::processEvents();
    });
}

grid::ValueFilterPopup* openPopup(grid::GridWidget& view)
{
    for (auto* popup : view.findChildren<grid::ValueFilterPopup*>())
        if (popup->isVisible())
            return popup;
    return nullptr;
}

void closePopups(grid::GridWidget& view)
{
    for (auto* popup : view.findChildren<grid::ValueFilterPopup*>())
        popup->close();
    QApplication::processEvents();
}

void benchDropDown(grid::GridWidget& view, int runs)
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
double paintMs(grid::GridWidget& view, int runs)
{
    QApplication::processEvents();
    Samples times;
    for (int i = 0; i < runs; ++i)
        times.add(millisecondsOf([&] { view.tableView()->viewport()->grab(); }));
    return times.median();
}

void benchPaint(grid::GridWidget& view, int runs)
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
    auto table = makePayroll({rows, 8, 22, 3, 100000});
    std::printf("Grid view: %zu rows x %zu columns (the engine's, and nume_anterior: 100,000 "
                "names)\n",
                rows, table->columnCount());
    grid::GridWidget view;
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
    // No screen is needed; the offscreen platform's notes on what it cannot do (raise a window,
    // grab the keyboard) would only clutter the figures.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtWarningMsg || !text.startsWith(QLatin1String("This plugin does not")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    const std::size_t rows = argc > 1 ? std::stoull(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    benchSteps(rows, runs);
    benchView(rows, runs);
    printTargets();
    return 0;
}
