// Shows a grid over generated sample rows.
//
//   grid_demo [--rows N] [--group FIELD]... [--filter FIELD=TEXT]... [--sort FIELD[:desc]]
//             [--footer FIELD] [--expand] [--focus-rows]
//
// Options set the grid up as a user would, so that a screenshot shows a given state.
#include "grid/view/GridTableView.h"
#include "grid/view/GridView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QMainWindow>
#include <QStatusBar>

#include <array>
#include <random>

namespace {

table::TablePtr sampleTable(int rows)
{
    static const std::array<const char*, 12> surnames{"Popescu", "Ionescu", "Stan",   "Dumitru",
                                                      "Ionita",  "Marin",   "Tudor",  "Florea",
                                                      "Ene",     "Barbu",   "Nistor", "Ștefănescu"};
    static const std::array<const char*, 10> names{
        "Ion", "Maria", "Andrei", "Elena", "Mihai", "Ioana", "George", "Ana", "Radu", "Cristina"};
    static const std::array<const char*, 5> jobs{"Operator", "Contabil", "Inginer", "Sofer",
                                                 "Vanzator"};
    static const std::array<const char*, 4> places{"Sediu", "Depozit", "Magazin 1", "Magazin 2"};

    table::Column id("marca", table::ValueKind::Integer);
    table::Column name("nume_prenume", table::ValueKind::Text, 30);
    table::Column job("functie", table::ValueKind::Text, 20);
    table::Column place("loc_munca", table::ValueKind::Text, 12);
    table::Column hired("data_angajare", table::ValueKind::Date);
    table::Column hours("ore_lucrate", table::ValueKind::Float);
    table::Column gross("salar_brut", table::ValueKind::Float);
    table::Column bonus("spor_ccm25", table::ValueKind::Float);
    std::mt19937 random(20250417);
    const std::int32_t firstDay = std::int32_t(QDate(2005, 1, 1).toJulianDay());
    for (int row = 0; row < rows; ++row) {
        id.appendNumber(1000 + row);
        const std::string full = std::string(surnames[random() % surnames.size()]) + " "
                                 + names[random() % names.size()];
        name.appendText(full);
        job.appendText(jobs[random() % jobs.size()]);
        place.appendText(places[random() % places.size()]);
        hired.appendDate(firstDay + std::int32_t(random() % 7000));
        hours.appendNumber(120 + double(random() % 57));
        gross.appendNumber(3000 + double(random() % 900000) / 100.0);
        if (random() % 4 == 0)
            bonus.appendNull();
        else
            bonus.appendNumber(double(random() % 50000) / 100.0);
    }
    std::vector<table::Column> columns;
    for (table::Column* column : {&id, &name, &job, &place, &hired, &hours, &gross, &bonus})
        columns.push_back(std::move(*column));
    return std::make_shared<const table::Table>(std::move(columns));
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
    auto* grid = new grid::GridView(&window);
    window.setCentralWidget(grid);
    grid->setColumns({{"marca", 50},
                      {"nume_prenume", -1},
                      {"functie", -1},
                      {"loc_munca", -1},
                      {"data_angajare", -1},
                      {"ore_lucrate", 70},
                      {"salar_brut", -1},
                      {"spor_ccm25", -1}});
    const int rows = parser.value(rowsOption).toInt();
    grid->setTable(sampleTable(rows));
    QObject::connect(grid, &grid::GridView::refreshRequested, grid,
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
