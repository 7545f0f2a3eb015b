// The grid's summaries: footer and group summaries (sum, minimum, maximum, count, average) over
// the rows the filter lets through, nulls left out, in each field's number format; on their own
// over a group tree, and as the engine keeps them up to date with its filter, groups and locale.

#include "grid/GridTestTables.h"
#include "grid/engine/GridEngine.h"
#include "grid/engine/Summaries.h"

#include <QtTest>

Q_DECLARE_METATYPE(grid::ColumnFilter)
Q_DECLARE_METATYPE(grid::SummaryKind)

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;

namespace {

const QLocale romanian(QLocale::Romanian, QLocale::Romania);
const QLocale american(QLocale::English, QLocale::UnitedStates);

table::TablePtr hours()
{
    return makeTable({{"dept", ValueKind::Text, 5},
                      {"echipa", ValueKind::Text, 5},
                      {"marca", ValueKind::Integer},
                      {"ore", ValueKind::Float}},
                     {{std::string("IT"), std::string("A"), 1.0, 10.0},
                      {std::string("HR"), std::string("A"), 2.0, 1000.0},
                      {std::string("IT"), std::string("B"), 3.0, Cell{}},
                      {std::string("HR"), std::string("B"), 4.0, 2500.4},
                      {std::string("IT"), std::string("B"), 5.0, 5.0},
                      {std::string("FIN"), std::string("A"), 6.0, Cell{}}});
}

QStringList groupCaptions(const grid::GridEngine& engine)
{
    QStringList captions;
    for (int row = 0; row < engine.rowCount(); ++row)
        if (engine.isGroupRow(row))
            captions.append(engine.groupRowText(row));
    return captions;
}

} // namespace

class SummariesTest : public QObject {
    Q_OBJECT

private slots:
    void sumsOverTheRecordsAndEachGroup();
    void footerSumsOverFilteredRows();
    void totalsFollowTheFilter_data();
    void totalsFollowTheFilter();
    void eachKindInTheFooterAndTheGroups_data();
    void eachKindInTheFooterAndTheGroups();
    void kindsTakeTheFieldsNumberFormat();
};

// On their own: the records of a tree, grouped by hand, summed with the columns a lookup gives.
void SummariesTest::sumsOverTheRecordsAndEachGroup()
{
    // Rows 0-9 hold 0.1 each (ten of them add up to 1 exactly only when rounding errors are
    // carried), row 10 is null, row 11 holds 5; groups: rows 0-9 and rows 10-11.
    std::vector<std::vector<Cell>> rows(10, std::vector<Cell>{0.1, std::string("x")});
    rows.push_back({Cell{}, std::string("x")});
    rows.push_back({5.0, std::string("x")});
    const table::TablePtr table =
        makeTable({{"suma", ValueKind::Float}, {"nume", ValueKind::Text, 5}}, rows);
    grid::GroupTree tree;
    std::vector<std::uint32_t>& records = tree.refillRecords();
    for (std::uint32_t row = 0; row < 12; ++row)
        records.push_back(row);
    tree.group(1, [](int, std::uint32_t row) { return row < 10 ? 1 : 2; });
    const auto columnOf = [&](const QString& field) -> const table::Column* {
        for (std::size_t c = 0; c < table->columnCount(); ++c)
            if (table->column(c).qName() == field)
                return &table->column(c);
        return nullptr;
    };

    grid::Summaries summaries;
    summaries.setSummary("suma", "0.00");
    summaries.setSummary("nume", "0");   // a text column has no sum
    summaries.setSummary("absent", "0"); // nor a field the table lacks
    summaries.recompute(tree, columnOf);
    QCOMPARE(summaries.total("suma"), std::optional<double>(6.0));
    QCOMPARE(summaries.groupTotal(0, "suma"), std::optional<double>(1.0));
    QCOMPARE(summaries.groupTotal(1, "suma"), std::optional<double>(5.0));
    QCOMPARE(summaries.groupTotal(2, "suma"), std::nullopt);
    QCOMPARE(summaries.totalText("suma", grid::CellFormat(american)), QString("6.00"));
    QCOMPARE(summaries.groupTotalText(0, "suma", grid::CellFormat(romanian)), QString("1,00"));
    QCOMPARE(summaries.total("nume"), std::nullopt);
    QCOMPARE(summaries.totalText("absent", grid::CellFormat(american)), QString());
    // Fields in the given column order first, then the others.
    QCOMPARE(summaries.fields({"nume", "suma"}), (QStringList{"nume", "suma", "absent"}));

    // A group whose rows are all null has no sum; an empty pattern removes a summary.
    tree.refillRecords().assign({10, 0});
    tree.group(1, [](int, std::uint32_t row) { return row; });
    summaries.setSummary("nume", {});
    summaries.recompute(tree, columnOf);
    QCOMPARE(summaries.groupTotal(0, "suma"), std::nullopt);
    QCOMPARE(summaries.groupTotal(1, "suma"), std::optional<double>(0.1));
    QCOMPARE(summaries.fields({"nume", "suma"}), (QStringList{"suma", "absent"}));
}

void SummariesTest::footerSumsOverFilteredRows()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(makeTable({{"ore", ValueKind::Float}, {"dept", ValueKind::Text, 5}},
                              {{1000.4, std::string("a")},
                               {Cell{}, std::string("a")},
                               {234567.2, std::string("b")},
                               {0.5, std::string("a")}}));
    QVERIFY(!engine.hasFooter());
    engine.setFooterSummary("ore", "#,##0");
    QVERIFY(engine.hasFooter());
    QCOMPARE(engine.footerText(0), QString("235.568"));
    QCOMPARE(engine.footerText(1), QString());
    engine.setFilterRowText("dept", "a");
    QCOMPARE(engine.footerText(0), QString("1.001"));
    engine.setFilterRowText("dept", "zzz");
    QCOMPARE(engine.footerValue(0), std::nullopt);
    QCOMPARE(engine.footerText(0), QString());
    engine.setLocale(american);
    engine.clearFilter();
    QCOMPARE(engine.footerText(0), QString("235,568"));
}

void SummariesTest::totalsFollowTheFilter_data()
{
    using Op = grid::FilterOperator;
    QTest::addColumn<QString>("field");
    QTest::addColumn<grid::ColumnFilter>("filter");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("no filter") << QString() << grid::ColumnFilter()
                               << QStringList{"dept : FIN (1)", "dept : HR (2; ore: 3.500)",
                                              "dept : IT (3; ore: 15)"};
    QTest::newRow("filter on the total's field")
        << "ore" << grid::ColumnFilter::single(Op::Greater, "6")
        << QStringList{"dept : HR (2; ore: 3.500)", "dept : IT (1; ore: 10)"};
    QTest::newRow("filter on another field")
        << "marca" << grid::ColumnFilter::single(Op::GreaterOrEqual, "3")
        << QStringList{"dept : FIN (1)", "dept : HR (1; ore: 2.500)", "dept : IT (2; ore: 5)"};
    QTest::newRow("a group left without values")
        << "marca" << grid::ColumnFilter::fromRowText("3") << QStringList{"dept : IT (1)"};
}

void SummariesTest::totalsFollowTheFilter()
{
    QFETCH(QString, field);
    QFETCH(grid::ColumnFilter, filter);
    QFETCH(QStringList, captions);
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(hours());
    engine.setFooterSummary("ore", "#,##0");
    engine.groupBy("dept");
    if (!field.isEmpty())
        engine.setColumnFilter(field, filter);
    QCOMPARE(groupCaptions(engine), captions);

    // A second level has totals of its own; the outer ones stay.
    engine.groupBy("echipa");
    engine.expandAll();
    const QStringList nested = groupCaptions(engine);
    QVERIFY(nested.contains(captions.last()));
    if (field.isEmpty())
        QCOMPARE(nested.mid(nested.indexOf(captions.last()) + 1),
                 (QStringList{"echipa : A (1; ore: 10)", "echipa : B (2; ore: 5)"}));
}

// Every kind over the same records: in the footer (a sum alone, as designed footers show it,
// the others after a short word) and in each group's caption, the outer groups' taken from their
// inner ones. ore: IT 10, null, 5; HR 1000, 2500.4; FIN null.
void SummariesTest::eachKindInTheFooterAndTheGroups_data()
{
    using K = grid::SummaryKind;
    QTest::addColumn<grid::SummaryKind>("kind");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<QString>("readable");
    QTest::addColumn<QStringList>("captions"); // by dept, then HR's by echipa
    QTest::newRow("sum") << K::Sum << "3.515"
                         << "Sum of ore: 3.515"
                         << QStringList{"dept : FIN (1)", "dept : HR (2; ore: 3.500)",
                                        "dept : IT (3; ore: 15)", "echipa : A (1; ore: 1.000)"};
    QTest::newRow("minimum") << K::Minimum << "Min: 5"
                             << "Minimum of ore: 5"
                             << QStringList{"dept : FIN (1)",
                                            "dept : HR (2; Minimum of ore: 1.000)",
                                            "dept : IT (3; Minimum of ore: 5)",
                                            "echipa : A (1; Minimum of ore: 1.000)"};
    QTest::newRow("maximum") << K::Maximum << "Max: 2.500"
                             << "Maximum of ore: 2.500"
                             << QStringList{"dept : FIN (1)",
                                            "dept : HR (2; Maximum of ore: 2.500)",
                                            "dept : IT (3; Maximum of ore: 10)",
                                            "echipa : A (1; Maximum of ore: 1.000)"};
    // A count counts the values: a group of nulls counts none.
    QTest::newRow("count") << K::Count << "Count: 4"
                           << "Count of ore: 4"
                           << QStringList{"dept : FIN (1; Count of ore: 0)",
                                          "dept : HR (2; Count of ore: 2)",
                                          "dept : IT (3; Count of ore: 2)",
                                          "echipa : A (1; Count of ore: 1)"};
    // 3515.4 / 4 = 878.85; HR 1750.2; IT 7.5, rounded half away from zero.
    QTest::newRow("average") << K::Average << "Avg: 879"
                             << "Average of ore: 879"
                             << QStringList{"dept : FIN (1)",
                                            "dept : HR (2; Average of ore: 1.750)",
                                            "dept : IT (3; Average of ore: 8)",
                                            "echipa : A (1; Average of ore: 1.000)"};
    QTest::newRow("none") << K::None << ""
                          << "ore"
                          << QStringList{"dept : FIN (1)", "dept : HR (2)", "dept : IT (3)",
                                         "echipa : A (1)"};
}

void SummariesTest::eachKindInTheFooterAndTheGroups()
{
    QFETCH(grid::SummaryKind, kind);
    QFETCH(QString, footer);
    QFETCH(QString, readable);
    QFETCH(QStringList, captions);
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(hours());
    engine.setFooterSummary("ore", "#,##0");
    engine.setSummaryKind("ore", kind);
    QCOMPARE(engine.summaryKind("ore"), kind);
    QCOMPARE(engine.hasFooter(), kind != grid::SummaryKind::None);
    const auto ore = [&] { return engine.columnOf("ore"); };
    QCOMPARE(engine.footerText(ore()), footer);
    QCOMPARE(engine.footerReadableText(ore()), readable);

    engine.groupBy("dept");
    QCOMPARE(groupCaptions(engine), captions.mid(0, 3));
    QCOMPARE(engine.footerText(ore()), footer); // the same over the groups' tallies
    engine.groupBy("echipa");
    engine.expandAll();
    const QStringList nested = groupCaptions(engine);
    QCOMPARE(nested.mid(nested.indexOf(captions[1]), 2), captions.mid(1, 1) + captions.mid(3));

    // The filter leaves IT's rows with values 10 and 5.
    engine.setFilterRowText("dept", "IT");
    engine.clearGrouping();
    if (kind == grid::SummaryKind::Count)
        QCOMPARE(engine.footerText(ore()), QString("Count: 2"));
    if (kind == grid::SummaryKind::Average)
        QCOMPARE(engine.footerText(ore()), QString("Avg: 8"));
}

void SummariesTest::kindsTakeTheFieldsNumberFormat()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(hours());
    // Without a pattern a number shows as the cells show it.
    engine.setSummaryKind("marca", grid::SummaryKind::Average);
    QCOMPARE(engine.footerText(engine.columnOf("marca")), QString("Avg: 3,5"));
    // A count is whole whatever the pattern, and counts a column of any kind.
    engine.setFooterSummary("ore", "#,##0.00");
    engine.setSummaryKind("ore", grid::SummaryKind::Count);
    QCOMPARE(engine.footerText(engine.columnOf("ore")), QString("Count: 4"));
    engine.setSummaryKind("echipa", grid::SummaryKind::Count);
    QCOMPARE(engine.footerText(engine.columnOf("echipa")), QString("Count: 6"));
    engine.setSummaryKind("echipa", grid::SummaryKind::Average); // no numbers: no value
    QCOMPARE(engine.footerText(engine.columnOf("echipa")), QString());
    QCOMPARE(engine.footerReadableText(engine.columnOf("echipa")), QString("Average of echipa"));
    // None and back: the designed pattern is still the field's format.
    engine.setSummaryKind("ore", grid::SummaryKind::None);
    QCOMPARE(engine.footerText(engine.columnOf("ore")), QString());
    engine.setSummaryKind("ore", grid::SummaryKind::Maximum);
    QCOMPARE(engine.footerText(engine.columnOf("ore")), QString("Max: 2.500,40"));
    // No rows at all: a count of nothing is 0, an average of nothing is no value.
    engine.setFilterRowText("dept", "zzz");
    QCOMPARE(engine.footerText(engine.columnOf("echipa")), QString());
    engine.setSummaryKind("echipa", grid::SummaryKind::Count);
    QCOMPARE(engine.footerText(engine.columnOf("echipa")), QString("Count: 0"));
    QCOMPARE(engine.footerText(engine.columnOf("marca")), QString());
}

QTEST_GUILESS_MAIN(SummariesTest)
#include "tst_grid_summaries.moc"
