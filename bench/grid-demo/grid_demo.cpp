// Shows a grid over generated sample rows.
//
//   grid_demo [--rows N] [--group FIELD]... [--filter FIELD=TEXT]... [--sort FIELD[:desc]]
//             [--footer FIELD] [--expand] [--focus-rows]
//
// Options set the grid up as a user would, so that a screenshot shows a given state.
#include "bench/common/SampleTables.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QStatusBar>

namespace {

// A few columns of each kind: names, departments, documents, amounts, dates.
table::TablePtr sampleTable(int rows)
{
    return bench::makePayroll({static_cast<std::size_t>(rows), 4, 4, 1});
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rowsOption("rows", "Number of sample rows.", "N", "40");
    const QCommandLineOption groupOption("group", "Group by a field (repeatable).", "FIELD");
    const QCommandLineOption filterOption("filter", "Type TEXT into a field's filter row.",
                                          "FIELD=TEXT");
    const QCommandLineOption sortOption("sort", "Sort by a field, \":desc\" for descending.",
                                        "FIELD");
    const QCommandLineOption footerOption("footer", "Footer sum of a field.", "FIELD");
    const QCommandLineOption expandOption("expand", "Expand every group.");
    parser.addOptions(
        {rowsOption, groupOption, filterOption, sortOption, footerOption, expandOption});
    parser.process(app);

    QMainWindow window;
    window.setWindowTitle("Grid demo");
    // The report windows' font; the grid's data cells use it.
    window.setFont(QFont("Segoe UI", 9));
    auto* grid = new grid::GridWidget(&window);
    window.setCentralWidget(grid);
    // The sample table's own fields (bench/common/SampleTables.cpp names them).
    grid->setColumns({{"marca", 50},
                      {"nume_prenume", -1},
                      {"departament", -1},
                      {"document", -1},
                      {"luna", -1},
                      {"suma1", 80},
                      {"suma2", -1},
                      {"suma3", -1}});
    const int rows = parser.value(rowsOption).toInt();
    grid->setTable(sampleTable(rows));
    QObject::connect(grid, &grid::GridWidget::refreshRequested, grid,
                     [grid, rows] { grid->setTable(sampleTable(rows)); });

    for (const QString& field : parser.values(groupOption))
        grid->groupBy(field);
    if (parser.isSet(expandOption))
        grid->expandAll();
    for (const QString& filter : parser.values(filterOption)) {
        const qsizetype eq = filter.indexOf(u'=');
        if (eq > 0)
            grid->setFilterRowText(filter.left(eq), filter.mid(eq + 1));
    }
    if (parser.isSet(sortOption)) {
        const QStringList parts = parser.value(sortOption).split(u':');
        grid->setSortOrder(parts[0],
                           parts.value(1) == "desc" ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    if (parser.isSet(footerOption))
        grid->setFooterSummary(parser.value(footerOption), "#,##0");

    window.resize(1180, 720);
    window.move(20, 20);
    window.show();
    grid->tableView()->setFocus();
    return app.exec();
}
