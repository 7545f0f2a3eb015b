// The header drop-down's value lists: a column's loaded values as cells show them, sorted the way
// the column sorts, blanks once and first, each with its row count; and which of them a
// condition set elsewhere lets through, as the list opens ticked.

#include "grid/GridTestTables.h"
#include "grid/engine/ColumnData.h"
#include "grid/engine/FilterScan.h"
#include "grid/engine/GridEngine.h"
#include "grid/engine/ValueList.h"

#include <QtTest>

Q_DECLARE_METATYPE(grid::ColumnFilter)

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;

namespace {

const QLocale romanian(QLocale::Romanian, QLocale::Romania);

// Texts with a blank, a null and one value in two cases; numbers that show alike; dates.
table::TablePtr values()
{
    return makeTable({{"t", ValueKind::Text, 9}, {"n", ValueKind::Float}, {"d", ValueKind::Date}},
                     {{std::string("tudor"), 2.0, QDate(2025, 1, 2)},
                      {std::string(""), 0.1 + 0.2, Cell{}},
                      {std::string("Șerban"), 2.0, QDate(2024, 1, 2)},
                      {Cell{}, 0.3, QDate(2025, 1, 2)},
                      {std::string("Tudor"), Cell{}, QDate(2024, 1, 2)},
                      {std::string("Sandu"), 8.0, QDate(2025, 1, 2)}});
}

} // namespace

class ValueListTest : public QObject {
    Q_OBJECT

private slots:
    void listsValuesWithTheirCounts();
    void passingFollowsTheColumnsOwnCondition_data();
    void passingFollowsTheColumnsOwnCondition();
    void engineListsEachColumnSortedWithBlanks();
};

void ValueListTest::listsValuesWithTheirCounts()
{
    const table::TablePtr table = values();
    const grid::CellFormat format(romanian);
    struct Expected {
        QStringList values;
        std::vector<int> counts;
    };
    // The null and the empty text are one blank; "tudor" and "Tudor" one value, written as the
    // earlier row writes it; 0.1 + 0.2 and 0.3 both show as "0,3".
    const std::vector<Expected> expected{
        {{"", "Sandu", "Șerban", "tudor"}, {2, 1, 1, 2}},
        {{"", "0,3", "2", "8"}, {1, 2, 2, 1}},
        {{"", "02.01.2024", "02.01.2025"}, {1, 2, 3}},
    };
    for (std::size_t c = 0; c < expected.size(); ++c) {
        const grid::ColumnData data(table->column(c));
        const grid::ValueList::Counts counts = grid::ValueList(data, format, nullptr).counts();
        QCOMPARE(counts.values, expected[c].values);
        QCOMPARE(counts.counts, expected[c].counts);
    }
    QCOMPARE(grid::ValueList().counts().values, QStringList{});
}

void ValueListTest::passingFollowsTheColumnsOwnCondition_data()
{
    using Op = grid::FilterOperator;
    QTest::addColumn<int>("column");
    QTest::addColumn<grid::ColumnFilter>("filter");
    QTest::addColumn<QStringList>("passing");
    QTest::newRow("no condition: every value")
        << 0 << grid::ColumnFilter() << QStringList{"", "Sandu", "Șerban", "tudor"};
    QTest::newRow("a pattern, any case")
        << 0 << grid::ColumnFilter::fromRowText("T%") << QStringList{"tudor"};
    QTest::newRow("blanks pass with the empty value")
        << 0 << grid::ColumnFilter::single(Op::IsBlank) << QStringList{""};
    QTest::newRow("numbers by their shown text")
        << 1 << grid::ColumnFilter::single(Op::Less, "2") << QStringList{"0,3"};
    QTest::newRow("dates") << 2 << grid::ColumnFilter::single(Op::Greater, "01.01.2025")
                           << QStringList{"02.01.2025"};
    QTest::newRow("nothing passes") << 1 << grid::ColumnFilter::fromRowText("7") << QStringList{};
}

void ValueListTest::passingFollowsTheColumnsOwnCondition()
{
    QFETCH(int, column);
    QFETCH(grid::ColumnFilter, filter);
    QFETCH(QStringList, passing);
    const table::TablePtr table = values();
    const grid::CellFormat format(romanian);
    const grid::ColumnData data(table->column(std::size_t(column)));
    const grid::RowBits mask = grid::scanColumnFilter(filter, data, format);
    const grid::ValueList list(data, format, filter.isEmpty() ? nullptr : &mask);
    QCOMPARE(list.passing(list.values()), passing);
}

void ValueListTest::engineListsEachColumnSortedWithBlanks()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(
        makeTable({{"t", ValueKind::Text, 9}, {"n", ValueKind::Float}, {"d", ValueKind::Date}},
                  {{std::string("Tudor"), 2.0, QDate(2025, 1, 2)},
                   {std::string(""), 0.1 + 0.2, Cell{}},
                   {std::string("Șerban"), 2.0, QDate(2024, 1, 2)},
                   {std::string("Sandu"), 0.3, QDate(2025, 1, 2)},
                   {std::string("Tudor"), Cell{}, QDate(2024, 1, 2)}}));
    QCOMPARE(engine.valueList(0).values(), (QStringList{"", "Sandu", "Șerban", "Tudor"}));
    QCOMPARE(engine.valueList(1).values(), (QStringList{"", "0,3", "2"}));
    QCOMPARE(engine.valueList(2).values(), (QStringList{"", "02.01.2024", "02.01.2025"}));
    // The picked values come back as a list filter.
    engine.setColumnFilter("n", grid::ColumnFilter::inList({"0,3"}));
    QCOMPARE(engine.filteredRowCount(), 2);
    // Values that differ only in case are one choice, as the filter they make ignores case.
    grid::GridEngine cased;
    cased.setTable(makeTable({{"n", ValueKind::Text, 10}},
                             {{std::string("Ana")}, {std::string("ana")}, {std::string("Bob")}}));
    QCOMPARE(cased.valueList(0).values().size(), 2);
    QVERIFY(cased.valueList(0).values().contains("Bob"));
}

QTEST_GUILESS_MAIN(ValueListTest)
#include "tst_grid_value_list.moc"
