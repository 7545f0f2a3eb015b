// Medians of several runs, GridView against a bare GridEngine doing the same work (the floor):
// load, a filter-row keystroke, clearing it, a header sort, grouping, and painting one screen.
//
//   QT_QPA_PLATFORM=offscreen bench_grid_view [rows] [runs]
#include "grid/engine/GridEngine.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridView.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

namespace {

table::TablePtr makeRows(int rows)
{
    static const char* const surnames[] = {"Popescu", "Ionescu", "Stan", "Dumitru",
                                           "Ionita",  "Marin",   "Tudor"};
    static const char* const names[] = {"Ion",   "Maria", "Andrei", "Elena",
                                        "Mihai", "Ioana", "George"};
    table::Column name("nume_prenume", table::ValueKind::Text, 30);
    table::Column place("loc_munca", table::ValueKind::Text, 10);
    table::Column id("marca", table::ValueKind::Integer);
    table::Column gross("salar_brut", table::ValueKind::Float);
    std::mt19937 random(7);
    for (int row = 0; row < rows; ++row) {
        name.appendText(std::string(surnames[random() % 7]) + " " + names[random() % 7]);
        char placeName[8];
        std::snprintf(placeName, sizeof placeName, "L%02u", unsigned(random() % 50));
        place.appendText(placeName);
        id.appendNumber(row);
        gross.appendNumber(double(random() % 1000000) / 100.0);
    }
    std::vector<table::Column> columns;
    for (table::Column* column : {&id, &name, &place, &gross})
        columns.push_back(std::move(*column));
    return std::make_shared<const table::Table>(std::move(columns));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Step {
    const char* name;
    std::function<void(grid::GridView&)> onView;
    std::function<void(grid::GridEngine&)> onEngine;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const table::TablePtr table = makeRows(rows);

    const std::vector<Step> steps{
        {"load", [&](grid::GridView& v) { v.setTable(table); },
         [&](grid::GridEngine& e) { e.setTable(table); }},
        {"filter keystroke 'pop%'",
         [](grid::GridView& v) { v.setFilterRowText("nume_prenume", "pop%"); },
         [](grid::GridEngine& e) { e.setFilterRowText("nume_prenume", "pop%"); }},
        {"clear filter", [](grid::GridView& v) { v.setFilterRowText("nume_prenume", ""); },
         [](grid::GridEngine& e) { e.setFilterRowText("nume_prenume", ""); }},
        {"sort text (header click)", [](grid::GridView& v) { v.toggleSort("nume_prenume"); },
         [](grid::GridEngine& e) { e.toggleSort("nume_prenume"); }},
        {"group by a 50-value column", [](grid::GridView& v) { v.groupBy("loc_munca"); },
         [](grid::GridEngine& e) { e.groupBy("loc_munca"); }},
        {"expand all", [](grid::GridView& v) { v.expandAll(); },
         [](grid::GridEngine& e) { e.expandAll(); }},
        {"ungroup", [](grid::GridView& v) { v.ungroup("loc_munca"); },
         [](grid::GridEngine& e) { e.ungroup("loc_munca"); }},
    };
    std::vector<std::vector<double>> viewTimes(steps.size()), engineTimes(steps.size()),
        paintTimes(1);
    for (int run = 0; run < runs; ++run) {
        grid::GridView view;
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

    std::printf("%d rows, median of %d runs (ms)\n", rows, runs);
    std::printf("%-30s %10s %10s %8s\n", "step", "GridView", "engine", "ratio");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const double v = median(viewTimes[i]);
        const double e = median(engineTimes[i]);
        std::printf("%-30s %10.1f %10.1f %8.2f\n", steps[i].name, v, e, e > 0 ? v / e : 0.0);
    }
    std::printf("%-30s %10.1f\n", "paint one screen", median(paintTimes[0]));
    return 0;
}
