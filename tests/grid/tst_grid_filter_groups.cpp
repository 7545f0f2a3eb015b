// Filters across fields: groups of conditions joined with OR and AND, with brackets, beside the
// per-field filters of the filter row.

#include "grid/GridTestTables.h"
#include "grid/engine/FilterGroup.h"
#include "grid/engine/GridEngine.h"

#include <QtTest>

// Checks that filter groups given to a GridEngine keep exactly the rows they describe and render
// as the expected filter text. Small helpers build field conditions and bracketed subgroups. A
// data-driven test feeds each group, the marca values left and the text into a fresh engine over
// one seven-row staff table. A second test combines groups with the filter row's own condition,
// then reloads and clears. Q_DECLARE_METATYPE lets QTest carry a FilterGroup as a data column.
Q_DECLARE_METATYPE(grid::FilterGroup)

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;
using Op = grid::FilterOperator;
using Join = grid::FilterGroup::Join;

namespace {

const QLocale romanian(QLocale::Romanian, QLocale::Romania);

// Builds a term with its condition set and its group part empty; values is filled only for list
// operators such as InList.
grid::FilterTerm when(const QString& field, Op op, const QString& value = {},
                      const QStringList& values = {})
{
    return {{field, {op, value, values}}, {}};
}

grid::FilterGroup group(Join join, std::vector<grid::FilterTerm> terms)
{
    return {join, std::move(terms)};
}

// Builds a term with an empty condition and a nested group, which the filter text shows in its own
// parentheses inside the parent's.
grid::FilterTerm bracket(Join join, std::vector<grid::FilterTerm> terms)
{
    return {{}, group(join, std::move(terms))};
}

// Row 6, with a blank department and function, drives the IsBlank, NOT LIKE and value-list cases;
// row 7's lower-case function shows that LIKE 'Ing%' matches it too.
table::TablePtr staff()
{
    const auto text = [](const char* s) { return Cell{std::string(s)}; };
    return makeTable({{"marca", ValueKind::Integer},
                      {"departament", ValueKind::Text, 20},
                      {"salar", ValueKind::Float},
                      {"functia", ValueKind::Text, 30}},
                     {
                         {1.0, text("HR"), 3000.0, text("Inginer")},
                         {2.0, text("HR"), 6000.0, text("Contabil")},
                         {3.0, text("IT"), 5500.0, text("Inginer sef")},
                         {4.0, text("IT"), 7000.0, text("Programator")},
                         {5.0, text("IT"), 4000.0, text("Inginer")},
                         {6.0, Cell{}, 9000.0, Cell{}},
                         {7.0, text("Vanzari"), 5100.0, text("ing. vanzari")},
                     });
}

// Reads marca from each row the engine has left after filtering, so the list holds the kept rows
// in their shown order.
QStringList shownMarca(const grid::GridEngine& engine)
{
    QStringList values;
    const int column = engine.columnOf("marca");
    for (int row = 0; row < engine.rowCount(); ++row)
        values.append(engine.displayText(row, column));
    return values;
}

} // namespace

class FilterGroupsTest : public QObject {
    Q_OBJECT

private slots:
    void groupsKeepTheRowsTheyDescribe_data();
    void groupsKeepTheRowsTheyDescribe();
    void groupsAndFieldFiltersCombine();
};

void FilterGroupsTest::groupsKeepTheRowsTheyDescribe_data()
{
    QTest::addColumn<grid::FilterGroup>("filter");
    QTest::addColumn<QStringList>("marca");
    QTest::addColumn<QString>("text");
    // Departament 'hr' matches both HR rows despite case; the bracket keeps 3 (5500, Inginer sef)
    // and 7 (5100, ing. vanzari), giving 1, 2, 3, 7.
    QTest::newRow("or with an and bracket")
        << group(Join::Or, {when("departament", Op::Equal, "hr"),
                            bracket(Join::And, {when("salar", Op::Greater, "5000"),
                                                when("functia", Op::Like, "Ing%")})})
        << QStringList{"1", "2", "3", "7"}
        << "departament = 'hr' OR (salar > 5000 AND functia LIKE 'Ing%')";
    // Salar > 5000 keeps 2, 3, 4, 6, 7; the bracket keeps IT or blank departments, 3, 4, 5, 6; so
    // row 2 (HR, 6000) drops out.
    QTest::newRow("and with an or bracket, blanks")
        << group(Join::And, {when("salar", Op::Greater, "5000"),
                             bracket(Join::Or, {when("departament", Op::Equal, "IT"),
                                                when("departament", Op::IsBlank)})})
        << QStringList{"3", "4", "6"}
        << "salar > 5000 AND (departament = 'IT' OR departament IS BLANK)";
    // Row 6 has no function yet passes NOT LIKE, and its 9000 passes the salary test.
    QTest::newRow("not like keeps nulls under and")
        << group(Join::And, {when("functia", Op::NotLike, "ing%"),
                             when("salar", Op::GreaterOrEqual, "6000")})
        << QStringList{"2", "4", "6"} << "functia NOT LIKE 'ing%' AND salar >= 6000";
    QTest::newRow("an unreadable number matches nothing, the other side still counts")
        << group(Join::Or,
                 {when("salar", Op::Equal, "x"), when("functia", Op::Equal, "programator")})
        << QStringList{"4"} << "salar = 'x' OR functia = 'programator'";
    // Lipsa is not a column, so it reads as blank: the first bracket keeps row 1 (3000 < 3500),
    // and the second, needing lipsa = 'a', keeps none.
    QTest::newRow("a field the table lacks is blank")
        << group(Join::Or, {when("departament", Op::Equal, "HR"),
                            bracket(Join::And, {when("lipsa", Op::IsBlank),
                                                when("salar", Op::Less, "3500")}),
                            bracket(Join::And, {when("lipsa", Op::Equal, "a"),
                                                when("salar", Op::Greater, "0")})})
        << QStringList{"1", "2"}
        << "departament = 'HR' OR (lipsa IS BLANK AND salar < 3500) OR (lipsa = 'a' AND salar > 0)";
    // The empty list entry stands for blank, so HR or blank keeps 1, 2, 6, and salar > 5000 leaves
    // 2 and 6.
    QTest::newRow("a value list with blanks is bracketed in the text")
        << group(Join::And, {when("departament", Op::InList, {}, {"HR", ""}),
                             when("salar", Op::Greater, "5000")})
        << QStringList{"2", "6"}
        << "(departament IN ('HR') OR departament IS BLANK) AND salar > 5000";
}

void FilterGroupsTest::groupsKeepTheRowsTheyDescribe()
{
    QFETCH(grid::FilterGroup, filter);
    QFETCH(QStringList, marca);
    QFETCH(QString, text);
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(staff());
    engine.setFilterGroups({filter});
    QCOMPARE(shownMarca(engine), marca);
    QVERIFY(engine.hasFilter());
    // filterText wraps each group in its own parentheses, so the expected text gets one outer
    // pair.
    QCOMPARE(engine.filterText(), QLatin1Char('(') + text + QLatin1Char(')'));
}

void FilterGroupsTest::groupsAndFieldFiltersCombine()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(staff());
    const grid::FilterGroup either =
        group(Join::Or, {when("departament", Op::Equal, "HR"),
                         bracket(Join::And, {when("salar", Op::Greater, "5000"),
                                             when("functia", Op::Like, "Ing%")})});
    engine.setFilterGroups({either});
    engine.setFilterRowText("departament", "IT");
    // The group keeps 1, 2, 3, 7 and the filter row keeps IT rows 3, 4, 5; both must hold, leaving
    // only 3.
    QCOMPARE(shownMarca(engine), QStringList{"3"});
    QVERIFY(!engine.passesFilter(0)); // HR: meets the group, not the filter row
    // The filter row shows and edits its own field's condition only, not the group's.
    QCOMPARE(engine.filterRowText("departament"), QString("IT"));
    QCOMPARE(engine.filterRowText("salar"), QString());
    QCOMPARE(engine.filteredFields(), QStringList{"departament"});
    QCOMPARE(engine.filterText(),
             QString("(departament = 'IT') AND (departament = 'HR' OR (salar > 5000 AND "
                     "functia LIKE 'Ing%'))"));
    // A second group narrows further; clearing the field's filter leaves the groups.
    engine.setFilterGroups({either, group(Join::And, {when("marca", Op::Less, "3")})});
    engine.setFilterRowText("departament", "");
    // Both groups now apply: 1, 2, 3, 7 narrowed by marca < 3 leaves 1 and 2.
    QCOMPARE(shownMarca(engine), (QStringList{"1", "2"}));

    // A reload keeps the groups and applies them to the new rows.
    engine.setTable(staff());
    QCOMPARE(shownMarca(engine), (QStringList{"1", "2"}));
    QCOMPARE(engine.filterGroups().size(), std::size_t{2});

    // Clearing the filter clears the groups too.
    engine.clearFilter();
    QVERIFY(!engine.hasFilter());
    QVERIFY(engine.filterGroups().empty());
    // With nothing filtering, all seven staff rows show again.
    QCOMPARE(shownMarca(engine).size(), 7);
}

QTEST_GUILESS_MAIN(FilterGroupsTest)
#include "tst_grid_filter_groups.moc"
