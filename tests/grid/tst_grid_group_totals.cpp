// Group rows show their group's totals of the footer fields beside the count, in the footer's
// pattern, over the rows the filter lets through.

#include "grid/GridTestTables.h"
#include "grid/engine/GridEngine.h"
#include "grid/view/GridItemModel.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"

#include <QtTest>

// Lets a ColumnFilter be a QTest data column.
Q_DECLARE_METATYPE(grid::ColumnFilter)

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;

namespace {

// Romanian groups thousands with a dot, so 3500.4 in "#,##0" shows as "3.500".
const QLocale romanian(QLocale::Romanian, QLocale::Romania);

// ore holds nulls in rows 2 (IT) and 5 (FIN). Without a filter the totals are IT 10 + 5 = 15, HR
// 1000 + 2500.4 = 3500.4, and FIN none.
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

// Collects only the captions of group rows, in display order.
QStringList groupCaptions(const grid::GridEngine& engine)
{
    QStringList captions;
    for (int row = 0; row < engine.rowCount(); ++row)
        if (engine.isGroupRow(row))
            captions.append(engine.groupRowText(row));
    return captions;
}

} // namespace

class GroupTotalsTest : public QObject {
    Q_OBJECT

private slots:
    void totalsFollowTheFilter_data();
    void totalsFollowTheFilter();
    void groupRowShowsAndReadsItsTotal();
};

void GroupTotalsTest::totalsFollowTheFilter_data()
{
    using Op = grid::FilterOperator;
    QTest::addColumn<QString>("field");
    QTest::addColumn<grid::ColumnFilter>("filter");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("no filter") << QString() << grid::ColumnFilter()
                               << QStringList{"dept : FIN (1)", "dept : HR (2; ore: 3.500)",
                                              "dept : IT (3; ore: 15)"};
    // "> 6" drops IT's 5 and every null, so FIN loses its only row and IT keeps 10.
    QTest::newRow("filter on the total's field")
        << "ore" << grid::ColumnFilter::single(Op::Greater, "6")
        << QStringList{"dept : HR (2; ore: 3.500)", "dept : IT (1; ore: 10)"};
    // marca >= 3 keeps rows 3 to 6: HR keeps only 2500.4, and IT keeps a null and 5.
    QTest::newRow("filter on another field")
        << "marca" << grid::ColumnFilter::single(Op::GreaterOrEqual, "3")
        << QStringList{"dept : FIN (1)", "dept : HR (1; ore: 2.500)", "dept : IT (2; ore: 5)"};
    // Only marca 3 stays, which is IT's null row, so the caption shows the count alone.
    QTest::newRow("a group left without values")
        << "marca" << grid::ColumnFilter::fromRowText("3") << QStringList{"dept : IT (1)"};
}

void GroupTotalsTest::totalsFollowTheFilter()
{
    QFETCH(QString, field);
    QFETCH(grid::ColumnFilter, filter);
    QFETCH(QStringList, captions);
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(hours());
    engine.setFooterSummary("ore", "#,##0");
    engine.groupBy("dept");
    // An empty field means the row adds no filter.
    if (!field.isEmpty())
        engine.setColumnFilter(field, filter);
    QCOMPARE(groupCaptions(engine), captions);

    // A second level has totals of its own; the outer ones stay.
    engine.groupBy("echipa");
    // Expands the groups so the inner group rows count in rowCount and show in the captions.
    engine.expandAll();
    const QStringList nested = groupCaptions(engine);
    QVERIFY(nested.contains(captions.last()));
    if (field.isEmpty())
        QCOMPARE(nested.mid(nested.indexOf(captions.last()) + 1),
                 (QStringList{"echipa : A (1; ore: 10)", "echipa : B (2; ore: 5)"}));
}

void GroupTotalsTest::groupRowShowsAndReadsItsTotal()
{
    grid::GridWidget grid;
    grid.resize(700, 400);
    grid.setColumns({{"dept", -1}, {"marca", 60}, {"ore", -1}});
    grid.setTable(hours());
    grid.setFooterSummary("ore", "#,##0");
    grid.groupBy("dept");
    // The caption expected below still counts all three IT rows with total 15, so this filter text
    // leaves IT's rows in.
    grid.setFilterRowText("marca", "_");
    // The expected caption shows that model row 2 is IT's group row.
    const QModelIndex group = grid.tableView()->model()->index(2, 0);
    QVERIFY(group.data(grid::GridItemModel::IsGroupRowRole).toBool());
    QCOMPARE(group.data().toString(), QString("dept : IT (3; ore: 15)"));
    // Screen readers get the same caption text as the display.
    QCOMPARE(group.data(Qt::AccessibleTextRole).toString(), group.data().toString());
}

// Builds a widget, so it needs the full application.
QTEST_MAIN(GroupTotalsTest)
#include "tst_grid_group_totals.moc"
