// The grid engine without widgets: filter, sort, group, display texts, widths, number patterns.

#include "grid/GridTestTables.h"
#include "grid/engine/GridEngine.h"
#include "grid/engine/NumberPattern.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QtTest>

#include <thread>

// Exercises the widget-free grid engine through its public calls. Each test builds a small
// in-memory table with makeTable and hands it to a GridEngine with setTable. It then applies
// filters, sort keys, groupings or column moves and reads the result back as display rows through
// the shown and displayRows helpers. Many tests set a locale first, because typed filters, shown
// numbers and dates, and text ordering depend on it. Data-driven slots pair a _data slot that
// fills QTest rows with a slot that fetches them; the metatype declaration lets ColumnFilter
// values travel in those rows. The GroupTree, column preparation on a worker thread, default
// widths and number patterns are also checked directly.
Q_DECLARE_METATYPE(grid::ColumnFilter)

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;

namespace {

// Locales shared by the tests: Romanian shows a decimal comma, '.' grouping and dates such as
// 17.04.2025, while American shows a decimal point and dates such as 4/17/25, as the expected
// texts below show.
const QLocale romanian(QLocale::Romanian, QLocale::Romania);
const QLocale american(QLocale::English, QLocale::UnitedStates);

// The shown values of one field, top to bottom, data rows only.
QStringList shown(const grid::GridEngine& engine, const QString& field)
{
    QStringList values;
    const int column = engine.columnOf(field);
    // Skipping group rows leaves the data values in on-screen order, so filters, sorts and
    // expanded groups all show up in the returned list.
    for (int row = 0; row < engine.rowCount(); ++row)
        if (!engine.isGroupRow(row))
            values.append(engine.displayText(row, column));
    return values;
}

// Each display row as text: group rows by their caption, data rows by one field.
QStringList displayRows(const grid::GridEngine& engine, const QString& field)
{
    QStringList rows;
    const int column = engine.columnOf(field);
    // Putting captions and values in one list lets a test check both the group headers and the
    // order of the expanded rows beneath them with one comparison.
    for (int row = 0; row < engine.rowCount(); ++row)
        rows.append(engine.isGroupRow(row) ? engine.groupRowText(row)
                                           : engine.displayText(row, column));
    return rows;
}

// Six rows whose marca runs 1 to 6 in load order, so marca identifies a loaded row in the checks.
// They mix upper and lower case, a leading Ș, a null in each text, float and date column, 0.1 +
// 0.2, a negative, 1e20, and two rows sharing 17.04.2025.
table::TablePtr people()
{
    return makeTable(
        {{"nume", ValueKind::Text, 30},
         {"dept", ValueKind::Text, 10},
         {"marca", ValueKind::Integer},
         {"salar", ValueKind::Float},
         {"data", ValueKind::Date}},
        {
            {std::string("AB"), std::string("IT"), 1.0, 1500.5, QDate(2025, 4, 17)},
            {std::string("ABC"), std::string("HR"), 2.0, 2000.0, QDate(2025, 1, 2)},
            {std::string("Șerban"), std::string("IT"), 3.0, Cell{}, QDate(2024, 12, 31)},
            {std::string("sandu"), std::string("HR"), 4.0, 0.1 + 0.2, Cell{}},
            {Cell{}, std::string("IT"), 5.0, -7.25, QDate(2025, 4, 17)},
            {std::string("Tudor"), Cell{}, 6.0, 1e20, QDate(2023, 6, 1)},
        });
}

// Each private slot is one QtTest case; a slot ending in _data supplies rows to the slot of the
// same name without the suffix, which then runs once per row.
class GridEngineTest : public QObject {
    Q_OBJECT

private slots:
    void filterRowTextMatching_data();
    void filterRowTextMatching();
    void patternsAndFoldingEdgeCases_data();
    void patternsAndFoldingEdgeCases();
    void filtersCombineAcrossColumnsAndWidenWhenCleared();
    void numbersAndDatesAreTypedInTheLocaleFormat_data();
    void numbersAndDatesAreTypedInTheLocaleFormat();
    void builderOperators_data();
    void builderOperators();
    void filterTextRendersTheWholeFilter();
    void sortingTextsByCollationNumbersByValueNullsFirst();
    void sortFollowsTheLocaleCollation_data();
    void sortFollowsTheLocaleCollation();
    void headerClicksReverseAndExtraKeysAreStable();
    void displayPositionsFollowSortAndFilter();
    void reloadKeepsFilterSortGroupAndOrder();
    void swapTakesColumnsPreparedElsewhere();
    void groupingCountsLevelsAndExpansion();
    void groupedFieldsLeaveTheColumnsAndComeBack();
    void groupTreeWalksWhatIsShown();
    void displayTextsByType();
    void defaultWidths_data();
    void defaultWidths();
    void numberPatterns_data();
    void numberPatterns();
    void noTableKeepsHeadersAndState();
};

// Text typed in the filter row of nume is read as a pattern where % matches any run and _ exactly
// one character, and case is ignored, Ș against ș included. Trace 'a_c': a matches A, _ takes B, c
// matches C, so only ABC passes, and AB is too short. The null name fails every non-empty pattern,
// even '%'.
void GridEngineTest::filterRowTextMatching_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("equality ignores case only") << "ab" << QStringList{"AB"};
    QTest::newRow("percent: any run") << "ab%" << QStringList{"AB", "ABC"};
    QTest::newRow("underscore: one character") << "a_c" << QStringList{"ABC"};
    QTest::newRow("suffix") << "%c" << QStringList{"ABC"};
    QTest::newRow("inner run") << "%b%" << QStringList{"AB", "ABC", "Șerban"};
    QTest::newRow("diacritic folds") << "ș%" << QStringList{"Șerban"};
    QTest::newRow("underscore takes a two-byte letter") << "_erban" << QStringList{"Șerban"};
    QTest::newRow("percent alone keeps every value but nulls")
        << "%" << QStringList{"AB", "ABC", "Șerban", "sandu", "Tudor"};
    QTest::newRow("no match") << "abcd" << QStringList{};
    QTest::newRow("empty removes the condition")
        << "" << QStringList{"AB", "ABC", "Șerban", "sandu", "", "Tudor"};
}

void GridEngineTest::filterRowTextMatching()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, kept);
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(people());
    engine.setFilterRowText("nume", typed);
    QCOMPARE(shown(engine, "nume"), kept);
    // hasFilter must follow the typed text, and filterRowText must hand back exactly what was
    // typed; an empty string leaves no condition at all.
    QCOMPARE(engine.hasFilter(), !typed.isEmpty());
    QCOMPARE(engine.filterRowText("nume"), typed);
}

// Values are a, aa, aba, abc, ȘȘ, the Kelvin word, x_y, xzy, ăb and ă. 'ab%ba' needs four
// characters because head and tail may not overlap, so 'aba' fails although it starts with ab and
// ends with ba. For '%a%a%' on 'aba' the first a is taken leftmost, leaving 'ba' for the second.
void GridEngineTest::patternsAndFoldingEdgeCases_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("anchored both ends") << "a%a" << QStringList{"aa", "aba"};
    QTest::newRow("ends need room after the head") << "ab%ba" << QStringList{};
    QTest::newRow("one character") << "_" << QStringList{"a", "ă"};
    QTest::newRow("two characters, two-byte ones too") << "__" << QStringList{"aa", "ȘȘ", "ăb"};
    QTest::newRow("inner piece with wildcard") << "%b_" << QStringList{"aba", "abc"};
    QTest::newRow("leftmost inner match leaves room") << "%a%a%" << QStringList{"aa", "aba"};
    // An unescaped _ typed by the user is still a one-character wildcard, so 'x_y' also matches
    // 'xzy'.
    QTest::newRow("underscore in the text is a wildcard") << "x_y" << QStringList{"x_y", "xzy"};
    // The Kelvin sign folds to a one-byte "k": the folded copy keeps offsets of its own.
    QTest::newRow("folding that changes byte length") << "kelvin" << QStringList{"\u212Aelvin"};
    QTest::newRow("suffix after a length-changing fold") << "%vin" << QStringList{"\u212Aelvin"};
    QTest::newRow("upper-case diacritics typed") << "ĂB" << QStringList{"ăb"};
    QTest::newRow("lower-case typed for upper-case value") << "șș" << QStringList{"ȘȘ"};
}

void GridEngineTest::patternsAndFoldingEdgeCases()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, kept);
    for (QString& k : kept)
        k.replace("\\u212A", QString(QChar(0x212A)));
    // One text cell per row; the literals are UTF-8 and go through QString::fromUtf8 before
    // toStdString hands them to makeTable as UTF-8 again.
    std::vector<std::vector<Cell>> rows;
    for (const char* value :
         {"a", "aa", "aba", "abc", "ȘȘ", "\u212Aelvin", "x_y", "xzy", "ăb", "ă"})
        rows.push_back(
            {QString::fromUtf8(value).replace("\\u212A", QString(QChar(0x212A))).toStdString()});
    grid::GridEngine engine;
    // A single text column t of length 10, with no locale set on the engine.
    engine.setTable(makeTable({{"t", ValueKind::Text, 10}}, rows));
    engine.setFilterRowText("t", typed);
    QCOMPARE(shown(engine, "t"), kept);
}

// Conditions on different columns combine with AND. dept 'it' keeps marca 1, 3 and 5, and the date
// then narrows them to 1 and 5. Clearing dept removes only its own condition; the date alone still
// gives 1 and 5, the only rows with that date. Switching dept to 'hr' then leaves nothing, since
// no HR row has that date.
void GridEngineTest::filtersCombineAcrossColumnsAndWidenWhenCleared()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(people());
    engine.setFilterRowText("dept", "it");
    QCOMPARE(shown(engine, "marca"), (QStringList{"1", "3", "5"}));
    engine.setFilterRowText("data", "17.04.2025");
    QCOMPARE(shown(engine, "marca"), (QStringList{"1", "5"}));
    engine.setFilterRowText("dept", "");
    QCOMPARE(shown(engine, "marca"), (QStringList{"1", "5"}));
    engine.setFilterRowText("dept", "hr");
    QCOMPARE(shown(engine, "marca"), QStringList{});
    // Dropping the date leaves dept 'hr' alone, so marca 2 and 4 return. clearFilter then removes
    // every condition: all six rows count again and the filter text is empty.
    engine.setFilterRowText("data", "");
    QCOMPARE(shown(engine, "marca"), (QStringList{"2", "4"}));
    engine.clearFilter();
    QCOMPARE(engine.filteredRowCount(), 6);
    QVERIFY(!engine.hasFilter());
    QCOMPARE(engine.filterText(), QString());
}

// Numbers and dates are matched against the text the locale shows, so 0.1 + 0.2, shown as 0,3, is
// found by '0,3'. An operand that doesn't parse, such as 'abc', matches no row. '%.2025' is a
// pattern on the date text: 17.04.2025 (marca 1, 5) and 02.01.2025 (marca 2) end that way, while
// the 2024 and 2023 rows do not. An ISO date is not the Romanian format and matches nothing.
void GridEngineTest::numbersAndDatesAreTypedInTheLocaleFormat_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("marca");
    QTest::newRow("ro decimal comma") << romanian << "salar"
                                      << "1500,5" << QStringList{"1"};
    // '.' is the Romanian group separator, so '2.000' reads as two thousand and matches marca 2.
    QTest::newRow("ro grouping") << romanian << "salar"
                                 << "2.000" << QStringList{"2"};
    QTest::newRow("ro shown value, not the binary one") << romanian << "salar"
                                                        << "0,3" << QStringList{"4"};
    QTest::newRow("ro negative") << romanian << "salar"
                                 << "-7,25" << QStringList{"5"};
    QTest::newRow("ro exponent") << romanian << "salar"
                                 << "1e20" << QStringList{"6"};
    QTest::newRow("ro unreadable number matches none") << romanian << "salar"
                                                       << "abc" << QStringList{};
    QTest::newRow("ro pattern on number text") << romanian << "salar"
                                               << "%,5" << QStringList{"1"};
    QTest::newRow("ro integer column") << romanian << "marca"
                                       << "3" << QStringList{"3"};
    QTest::newRow("ro short date") << romanian << "data"
                                   << "17.04.2025" << QStringList{"1", "5"};
    // The locale's parse accepts one-digit day and month, so 2.1.2025 finds 02.01.2025, marca 2.
    QTest::newRow("ro one-digit day and month") << romanian << "data"
                                                << "2.1.2025" << QStringList{"2"};
    QTest::newRow("ro ISO date is not the locale's") << romanian << "data"
                                                     << "2025-04-17" << QStringList{};
    QTest::newRow("ro pattern on dates") << romanian << "data"
                                         << "%.2025" << QStringList{"1", "2", "5"};
    QTest::newRow("us decimal point") << american << "salar"
                                      << "1500.5" << QStringList{"1"};
    // The American short date has a two-digit year, yet a four-digit year is accepted too, as the
    // next row shows.
    QTest::newRow("us short date, two-digit year") << american << "data"
                                                   << "4/17/25" << QStringList{"1", "5"};
    QTest::newRow("us four-digit year accepted") << american << "data"
                                                 << "12/31/2024" << QStringList{"3"};
}

// The locale is set before the table loads; each row's outcome is read through marca, which names
// the loaded rows.
void GridEngineTest::numbersAndDatesAreTypedInTheLocaleFormat()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QStringList, marca);
    grid::GridEngine engine;
    engine.setLocale(locale);
    engine.setTable(people());
    engine.setFilterRowText(field, typed);
    QCOMPARE(shown(engine, "marca"), marca);
}

// Builder conditions compare by value according to the column's kind. A null fails ordering
// comparisons: '> 1500,5' keeps 2000 and 1e20 (marca 2, 6) but not the null salary of marca 3.
// NotEqual and NotLike keep nulls. An unreadable number operand, as NotEqual 'x', keeps no row,
// nulls included. In inList an empty string stands for blank, so {"HR", ""} adds the null dept of
// marca 6 to HR's 2 and 4.
void GridEngineTest::builderOperators_data()
{
    using Op = grid::FilterOperator;
    QTest::addColumn<QString>("field");
    QTest::addColumn<grid::ColumnFilter>("filter");
    QTest::addColumn<QStringList>("marca");
    QTest::newRow("number >") << "salar" << grid::ColumnFilter::single(Op::Greater, "1500,5")
                              << QStringList{"2", "6"};
    QTest::newRow("number <=") << "salar" << grid::ColumnFilter::single(Op::LessOrEqual, "0,3")
                               << QStringList{"4", "5"};
    QTest::newRow("number <> keeps nulls")
        << "salar" << grid::ColumnFilter::single(Op::NotEqual, "2000")
        << QStringList{"1", "3", "4", "5", "6"};
    QTest::newRow("number <> unreadable")
        << "salar" << grid::ColumnFilter::single(Op::NotEqual, "x") << QStringList{};
    QTest::newRow("date <") << "data" << grid::ColumnFilter::single(Op::Less, "01.01.2025")
                            << QStringList{"3", "6"};
    // Text compares by Romanian collation, where Ș sorts after s: the Ș name falls before 't' and
    // also at or after 'sandu' (marca 3 in both). The null name (marca 5) passes neither
    // condition.
    QTest::newRow("text < by collation")
        << "nume" << grid::ColumnFilter::single(Op::Less, "t") << QStringList{"1", "2", "3", "4"};
    QTest::newRow("text >= ignores case")
        << "nume" << grid::ColumnFilter::single(Op::GreaterOrEqual, "sandu")
        << QStringList{"3", "4", "6"};
    QTest::newRow("not like keeps nulls") << "nume" << grid::ColumnFilter::single(Op::NotLike, "a%")
                                          << QStringList{"3", "4", "5", "6"};
    QTest::newRow("is blank") << "salar" << grid::ColumnFilter::single(Op::IsBlank)
                              << QStringList{"3"};
    QTest::newRow("is not blank") << "dept" << grid::ColumnFilter::single(Op::IsNotBlank)
                                  << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("in list with blanks")
        << "dept" << grid::ColumnFilter::inList({"HR", ""}) << QStringList{"2", "4", "6"};
    QTest::newRow("in list of numbers")
        << "salar" << grid::ColumnFilter::inList({"2000", "0,3"}) << QStringList{"2", "4"};
    QTest::newRow("in list of dates")
        << "data" << grid::ColumnFilter::inList({"31.12.2024", ""}) << QStringList{"3", "4"};
    // With join left unset the conditions are ANDed: marca >= 2 and < 5 keeps 2, 3 and 4.
    grid::ColumnFilter range;
    range.conditions = {{Op::GreaterOrEqual, "2", {}}, {Op::Less, "5", {}}};
    QTest::newRow("and within a column") << "marca" << range << QStringList{"2", "3", "4"};
    // With an Or join a row passes when either condition holds: marca = 1 or > 5 gives 1 and 6.
    grid::ColumnFilter either;
    either.join = grid::ColumnFilter::Join::Or;
    either.conditions = {{Op::Equal, "1", {}}, {Op::Greater, "5", {}}};
    QTest::newRow("or within a column") << "marca" << either << QStringList{"1", "6"};
}

// Besides the rows kept, columnFilter must return a filter equal to the one set, compared through
// ColumnFilter's equality.
void GridEngineTest::builderOperators()
{
    QFETCH(QString, field);
    QFETCH(grid::ColumnFilter, filter);
    QFETCH(QStringList, marca);
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(people());
    engine.setColumnFilter(field, filter);
    QCOMPARE(shown(engine, "marca"), marca);
    QCOMPARE(engine.columnFilter(field), filter);
}

// filterText puts each column's condition in parentheses and joins them with AND, here
// nume_prenume then marca. A pattern with % renders as LIKE, a number typed on an integer column
// as '= 12', and text that isn't a number as a quoted literal. Quotes inside literals are doubled,
// and an empty list entry becomes a separate IS BLANK alternative.
void GridEngineTest::filterTextRendersTheWholeFilter()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    // An empty table is enough: the filter text is built from the conditions alone.
    engine.setTable(
        makeTable({{"nume_prenume", ValueKind::Text, 40}, {"marca", ValueKind::Integer}}, {}));
    QVERIFY(!engine.hasFilter());
    engine.setFilterRowText("nume_prenume", "ion%");
    engine.setFilterRowText("marca", "12");
    QCOMPARE(engine.filterText(), QString("(nume_prenume LIKE 'ion%') AND (marca = 12)"));
    engine.setColumnFilter("nume_prenume", grid::ColumnFilter::inList({"O'Neil", "", "Ana"}));
    QCOMPARE(
        engine.filterText(),
        QString("(nume_prenume IN ('O''Neil', 'Ana') OR nume_prenume IS BLANK) AND (marca = 12)"));
    // filterRowText for a builder filter renders the same condition without the field name.
    QCOMPARE(engine.filterRowText("nume_prenume"), QString("IN ('O''Neil', 'Ana') OR IS BLANK"));
    QCOMPARE(engine.filterRowText("marca"), QString("12"));
    engine.setFilterRowText("marca", "x");
    QCOMPARE(
        engine.filterText(),
        QString("(nume_prenume IN ('O''Neil', 'Ana') OR nume_prenume IS BLANK) AND (marca = 'x')"));
    QCOMPARE(engine.filteredFields(), (QStringList{"nume_prenume", "marca"}));
}

// toggleSort on a new field starts ascending, and a second toggle reverses it. Nulls come first
// ascending and last descending. A plain toggle on salar drops the nume key, so nume's sortOrder
// becomes nullopt. Numbers order by value, not text, and 1e20 shows as 1e+20.
void GridEngineTest::sortingTextsByCollationNumbersByValueNullsFirst()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(people());
    engine.toggleSort("nume");
    QCOMPARE(shown(engine, "nume"), (QStringList{"", "AB", "ABC", "sandu", "Șerban", "Tudor"}));
    engine.toggleSort("nume");
    QCOMPARE(shown(engine, "nume"), (QStringList{"Tudor", "Șerban", "sandu", "ABC", "AB", ""}));
    QCOMPARE(engine.sortOrder("nume"), Qt::DescendingOrder);
    engine.toggleSort("salar");
    QCOMPARE(shown(engine, "salar"), (QStringList{"", "-7,25", "0,3", "1500,5", "2000", "1e+20"}));
    QCOMPARE(engine.sortOrder("nume"), std::nullopt);
    // Ascending by data: the null date (marca 4), then 2023 (6), 2024 (3) and 02.01.2025 (2). The
    // two 17.04.2025 rows tie and keep load order, 1 before 5.
    engine.toggleSort("data");
    QCOMPARE(shown(engine, "marca"), (QStringList{"4", "6", "3", "2", "1", "5"}));
    // With no sort keys the rows fall back to load order.
    engine.clearSort();
    QCOMPARE(shown(engine, "marca"), (QStringList{"1", "2", "3", "4", "5", "6"}));
}

// Each alphabet is a set of one-character strings that the test joins into random values, so the
// locale and the chosen characters decide which comparisons get exercised.
void GridEngineTest::sortFollowsTheLocaleCollation_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("alphabet");
    // ASCII columns take a byte-order shortcut that must agree with the collator, or give way to
    // it: where punctuation sorts apart, where a tailoring reorders letters ("ch" after "h" in
    // Slovak, "aa" last in Danish).
    const QStringList alnum{"a", "A", "b", "B", "c", "h", "H", "0", "9", "y", "z"};
    const QStringList punctuation{"a", "A", "c", "C", "h", "-", "_", " ", "0", "9", "y"};
    const QStringList diacritics{"a", "ă", "s", "ș", "S", "Ș", "t", "ț", " ", "-"};
    QTest::newRow("ro letters and digits") << romanian << alnum;
    QTest::newRow("ro punctuation") << romanian << punctuation;
    QTest::newRow("ro diacritics") << romanian << diacritics;
    QTest::newRow("sk letters and digits") << QLocale(QLocale::Slovak, QLocale::Slovakia) << alnum;
    QTest::newRow("da letters and digits") << QLocale(QLocale::Danish, QLocale::Denmark) << alnum;
    QTest::newRow("us punctuation") << american << punctuation;
}

// The fixed seed makes the 600 generated strings the same on every run, each of 1 to 12 characters
// picked from the alphabet. The added 'ch' and 'aa' give the Slovak and Danish tailorings a value
// to act on. The grid's ascending sort is then checked pair by pair against a QCollator for the
// same locale.
void GridEngineTest::sortFollowsTheLocaleCollation()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, alphabet);
    QRandomGenerator random(7);
    std::vector<std::vector<Cell>> rows;
    for (int i = 0; i < 600; ++i) {
        QString text;
        const int length = 1 + random.bounded(12);
        for (int c = 0; c < length; ++c)
            text += alphabet[random.bounded(alphabet.size())];
        rows.push_back({text.toStdString()});
    }
    rows.push_back({std::string("ch")});
    rows.push_back({std::string("aa")});
    grid::GridEngine engine;
    engine.setLocale(locale);
    engine.setTable(makeTable({{"t", ValueKind::Text, 20}}, rows));
    engine.toggleSort("t");
    const QStringList sorted = shown(engine, "t");
    QCollator collator(locale);
    QString disorder;
    // Only the first out-of-order pair is reported; equal neighbours, which compare as 0, pass.
    for (qsizetype i = 1; i < sorted.size() && disorder.isEmpty(); ++i)
        if (collator.compare(sorted[i - 1], sorted[i]) > 0)
            disorder = sorted[i - 1] + " > " + sorted[i];
    QVERIFY2(disorder.isEmpty(), qPrintable(disorder));
}

// Rows as (k, n, id): (b,2,1), (a,1,2), (b,1,3), (a,2,4), (b,1,5); id names the loaded row in
// every check.
void GridEngineTest::headerClicksReverseAndExtraKeysAreStable()
{
    grid::GridEngine engine;
    engine.setTable(makeTable(
        {{"k", ValueKind::Text, 5}, {"n", ValueKind::Integer}, {"id", ValueKind::Integer}},
        {{std::string("b"), 2.0, 1.0},
         {std::string("a"), 1.0, 2.0},
         {std::string("b"), 1.0, 3.0},
         {std::string("a"), 2.0, 4.0},
         {std::string("b"), 1.0, 5.0}}));
    engine.toggleSort("k");
    QCOMPARE(shown(engine, "id"), (QStringList{"2", "4", "1", "3", "5"})); // ties keep load order
    // Passing true adds n as a secondary key instead of replacing k. Within b, ids 3 and 5 (n = 1)
    // move ahead of id 1 (n = 2), and 3 stays before 5 since they tie.
    engine.toggleSort("n", true);
    QCOMPARE(engine.sortKeys(),
             (QList<grid::SortKey>{{"k", Qt::AscendingOrder}, {"n", Qt::AscendingOrder}}));
    QCOMPARE(shown(engine, "id"), (QStringList{"2", "4", "3", "5", "1"}));
    // A second additive click reverses only n: id 4 (n = 2) moves ahead of id 2, and id 1 ahead of
    // 3 and 5.
    engine.toggleSort("n", true);
    QCOMPARE(shown(engine, "id"), (QStringList{"4", "2", "1", "3", "5"}));
    engine.toggleSort("k"); // a plain click: k alone, reversed
    QCOMPARE(engine.sortKeys(), (QList<grid::SortKey>{{"k", Qt::DescendingOrder}}));
    // Descending k puts the b rows first, and with n gone they fall back to load order 1, 3, 5.
    QCOMPARE(shown(engine, "id"), (QStringList{"1", "3", "5", "2", "4"}));
}

void GridEngineTest::displayPositionsFollowSortAndFilter()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(people());
    // Two toggles leave marca descending, so display row 0 holds marca 6, loaded as row 5.
    engine.toggleSort("marca");
    engine.toggleSort("marca");
    // Alternation follows the display position: row 0 is the largest marca now.
    QCOMPARE(engine.tableRow(0), 5);
    QCOMPARE(engine.tableRow(1), 4);
    engine.clearSort();
    // NotEqual 2 drops loaded row 1 (marca 2), leaving five display rows.
    engine.setColumnFilter("marca",
                           grid::ColumnFilter::single(grid::FilterOperator::NotEqual, "2"));
    QCOMPARE(engine.rowCount(), 5);
    QCOMPARE(engine.tableRow(1), 2); // the third loaded row moves up into position 1
    // Positions past the end, or negative, map to -1.
    QCOMPARE(engine.tableRow(5), -1);
    QCOMPARE(engine.tableRow(-1), -1);
}

// setTable with new rows reapplies the filter, sort keys, column order and widths by field name.
void GridEngineTest::reloadKeepsFilterSortGroupAndOrder()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(people());
    engine.setFilterRowText("dept", "it");
    engine.toggleSort("marca");
    engine.toggleSort("marca");
    engine.moveColumn(engine.columnOf("salar"), 0);
    engine.setColumnWidth("nume", 120);
    const QString filter = engine.filterText();

    // Of the new rows X (IT, 7), Y (HR, 8) and Z (it, 9), the case-insensitive 'it' keeps X and Z,
    // and descending marca shows Z before X.
    engine.setTable(makeTable({{"nume", ValueKind::Text, 30},
                               {"dept", ValueKind::Text, 10},
                               {"marca", ValueKind::Integer},
                               {"salar", ValueKind::Float},
                               {"data", ValueKind::Date}},
                              {{std::string("X"), std::string("IT"), 7.0, 1.0, Cell{}},
                               {std::string("Y"), std::string("HR"), 8.0, 2.0, Cell{}},
                               {std::string("Z"), std::string("it"), 9.0, 3.0, Cell{}}}));
    QCOMPARE(engine.filterText(), filter);
    QCOMPARE(engine.filterRowText("dept"), QString("it"));
    QCOMPARE(shown(engine, "nume"), (QStringList{"Z", "X"}));
    QCOMPARE(engine.fieldName(0), QString("salar"));
    QCOMPARE(engine.columnWidth("nume"), 120);

    // Grouping and expansion survive a reload too. With people loaded again, the dept filter
    // leaves only the IT group, shown open, with its rows in descending marca: 5 (null name), 3,
    // 1.
    engine.groupBy("dept");
    engine.expandAll();
    engine.setTable(people());
    QCOMPARE(engine.groupFields(), QStringList{"dept"});
    QCOMPARE(displayRows(engine, "nume"), (QStringList{"dept : IT (3)", "", "Șerban", "AB"}));
    // clearRows empties the rows but keeps the filter.
    engine.clearRows();
    QCOMPARE(engine.rowCount(), 0);
    QCOMPARE(engine.filterText(), filter);
}

void GridEngineTest::swapTakesColumnsPreparedElsewhere()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    const table::TablePtr first = people();
    engine.setTable(first);
    engine.setFilterRowText("salar", "%,5");
    engine.toggleSort("nume");
    engine.toggleSort("nume");
    // nume, which is sorted, is listed as ranked, and salar, filtered on its shown text, as
    // displayed; the locale travels with them so columns can be prepared away from the engine.
    const grid::ColumnNeeds needs = engine.columnNeeds();
    QVERIFY(needs.ranked.contains("nume"));
    QVERIFY(needs.displayed.contains("salar"));
    QCOMPARE(needs.locale, romanian);

    // The next rows' columns are made on another thread, as a background load makes them.
    const table::TablePtr next = makeTable(
        {{"nume", ValueKind::Text, 30}, {"salar", ValueKind::Float}}, {{std::string("sandu"), 0.5},
                                                                       {std::string("Șerban"), 1.5},
                                                                       {std::string("Tudor"), 2.0},
                                                                       {std::string("ana"), 3.5}});
    grid::ColumnSet prepared;
    // The worker writes into prepared by reference, and join orders that write before the reads
    // that follow.
    std::thread worker([&] { prepared = grid::prepareColumns(next, needs); });
    worker.join();
    QCOMPARE(prepared.table(), next);

    // swapTable takes the prepared set by move and returns the set it replaced.
    grid::ColumnSet previous = engine.swapTable(std::move(prepared));
    // The rows replaced come back, for their memory to be given back elsewhere.
    QCOMPARE(previous.table(), first);
    QCOMPARE(engine.table(), next);
    // Filter and sorting (Romanian collation, descending) apply to the new rows as after a load.
    QCOMPARE(shown(engine, "nume"), (QStringList{"Șerban", "sandu", "ana"}));

    // Columns made in another locale are made again in the grid's.
    engine.setFilterRowText("salar", "");
    // These columns were prepared for the C locale; with the filter cleared all four rows show, in
    // the descending Romanian order, with ș between s and t.
    engine.swapTable(grid::prepareColumns(next, {{"nume"}, {}, QLocale::c()}));
    QCOMPARE(shown(engine, "nume"), (QStringList{"Tudor", "Șerban", "sandu", "ana"}));
    // No rows: the previous ones come back as well.
    QCOMPARE(engine.swapTable({}).table(), next);
    QCOMPARE(engine.rowCount(), 0);
}

void GridEngineTest::groupingCountsLevelsAndExpansion()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(people());
    // Three top groups in ascending order: null (marca 6), HR (2, 4) and IT (1, 3, 5). A caption
    // is field, value text and count, so the null group's value is empty.
    engine.groupBy("dept");
    // New groups start collapsed; nulls form the first group.
    QCOMPARE(displayRows(engine, "nume"),
             (QStringList{"dept :  (1)", "dept : HR (2)", "dept : IT (3)"}));
    QVERIFY(engine.isGroupRow(0));
    QCOMPARE(engine.groupRow(2).rowCount, 3);
    QCOMPARE(engine.groupRow(2).valueText, QString("IT"));
    // Expanding display row 2 inserts the IT rows below it in load order. tableRow maps a data row
    // to its loaded index (AB is row 0) and a group row to -1.
    engine.setExpanded(2, true);
    QCOMPARE(displayRows(engine, "nume"),
             (QStringList{"dept :  (1)", "dept : HR (2)", "dept : IT (3)", "AB", "Șerban", ""}));
    QCOMPARE(engine.tableRow(3), 0);
    QCOMPARE(engine.tableRow(2), -1);

    // Expansion is kept by value through a filter that moves the group.
    engine.setFilterRowText("nume", "%a%");
    // '%a%' removes the null-dept row and the null name, leaving HR with 2 and IT with 2. IT is
    // now display row 1 but stays open.
    QCOMPARE(displayRows(engine, "nume"),
             (QStringList{"dept : HR (2)", "dept : IT (2)", "AB", "Șerban"}));
    engine.clearFilter();

    // data becomes the second level, and toggling the sort on a grouped field reverses the group
    // order to IT, HR, null. Date groups inside stay ascending, null date first. Fully expanded
    // that is 3 dept groups, 6 date groups and 6 rows, 14 in all. Collapsing IT at row 0 hides its
    // 2 date groups and 3 rows, leaving 9.
    engine.groupBy("data");
    engine.toggleSort("dept"); // flips the group order of a grouped field
    engine.expandAll();
    QCOMPARE(displayRows(engine, "marca"),
             (QStringList{"dept : IT (3)", "data : 31.12.2024 (1)", "3", "data : 17.04.2025 (2)",
                          "1", "5", "dept : HR (2)", "data :  (1)", "4", "data : 02.01.2025 (1)",
                          "2", "dept :  (1)", "data : 01.06.2023 (1)", "6"}));
    // Levels count from 0 at the outermost field, so a date group under a dept group is level 1.
    QCOMPARE(engine.groupRow(1).level, 1);
    engine.toggleExpanded(0);
    QCOMPARE(engine.rowCount(), 14 - 5);
    // The export's list has everything expanded, whatever the view shows.
    int walked = 0;
    // walkExpanded calls one callback per group and one per record: 9 groups plus 6 rows make 14,
    // though IT is shown collapsed.
    engine.groupTree().walkExpanded([&](int) { ++walked; }, [&](std::uint32_t) { ++walked; });
    QCOMPARE(walked, 14);
    engine.collapseAll();
    QCOMPARE(engine.rowCount(), 3);
    // groupBy with a position inserts data at level 0; as data is already grouped it moves there,
    // and the list still holds two fields.
    engine.groupBy("data", 0);
    QCOMPARE(engine.groupFields(), (QStringList{"data", "dept"}));
}

void GridEngineTest::groupedFieldsLeaveTheColumnsAndComeBack()
{
    grid::GridEngine engine;
    engine.setColumns({"nume", "dept", "marca", "salar"});
    engine.setTable(people());
    QCOMPARE(engine.columnCount(), 4);
    engine.groupBy("dept");
    QCOMPARE(engine.columnCount(), 3);
    QCOMPARE(engine.columnOf("dept"), -1);
    // With dept away the columns are nume, marca and salar, so index 2 is salar.
    engine.moveColumn(2, 0); // salar first while dept is away
    // Ungrouping puts dept back among the columns at index 1, after salar and before nume and
    // marca, and the grid shows plain rows again.
    engine.ungroup("dept");
    QCOMPARE((QStringList{engine.fieldName(0), engine.fieldName(1), engine.fieldName(2),
                          engine.fieldName(3)}),
             (QStringList{"salar", "dept", "nume", "marca"}));
    QCOMPARE(engine.rowCount(), 6);
    QVERIFY(!engine.isGroupRow(0));
}

void GridEngineTest::groupTreeWalksWhatIsShown()
{
    // Table rows 10..15 under two levels: A{x: 10 11, y: 12} B{z: 13 14} C{w: 15}; groups
    // number in preorder: A0 x1 y2 B3 z4 C5 w6.
    grid::GroupTree tree;
    // refillRecords hands back the record list for writing; its values are loaded table rows, in
    // the order groups will take them.
    tree.refillRecords() = {10, 11, 12, 13, 14, 15};
    const char* const keys[2] = {"AAABBC", "xxyzzw"};
    // group takes the number of levels and a key function of level and record; here the key is the
    // character at the record's offset in that level's string.
    tree.group(2, [&](int level, std::uint32_t row) { return keys[level][row - 10]; });
    // A and x open, y shut; B open but z shut; C shut, so w is never reached though it would open.
    const QList<int> open{0, 1, 3, 6};
    // layOut builds the display rows, taking each group's open state from the callback.
    tree.layOut([&](int group) { return open.contains(group); });

    const auto walk = [&](bool expanded) {
        QStringList rows;
        const auto onGroup = [&](int group) { rows.append("g" + QString::number(group)); };
        const auto onRow = [&](std::uint32_t row) { rows.append(QString::number(row)); };
        expanded ? tree.walkExpanded(onGroup, onRow) : tree.walk(onGroup, onRow);
        return rows;
    };
    QCOMPARE(walk(false), (QStringList{"g0", "g1", "10", "11", "g2", "g3", "g4", "g5"}));
    // Group 6 is in the open list but lies under the shut C, so it is not reported expanded.
    QVERIFY(!tree.isExpanded(6));
    QCOMPARE(walk(true), (QStringList{"g0", "g1", "10", "11", "g2", "12", "g3", "g4", "13", "14",
                                      "g5", "g6", "15"}));
    // 7 groups plus 6 records give 13 rows when everything is expanded.
    QCOMPARE(tree.expandedRowCount(), 13);
    // The display rows answer the same by position; a group row counts as its first record.
    QStringList byRow;
    QList<int> records;
    for (int row = 0; row < tree.rowCount(); ++row) {
        byRow.append(tree.isGroupRow(row) ? "g" + QString::number(tree.groupAt(row))
                                          : QString::number(tree.tableRow(row)));
        records.append(tree.recordNumber(row));
    }
    QCOMPARE(byRow, walk(false));
    // recordNumber is a one-based position among the records. Row 11 is 2; group y counts as its
    // first record 12, the third; group C counts as 15, the sixth.
    QCOMPARE(records, (QList<int>{1, 1, 1, 2, 3, 4, 4, 6}));
}

// Floats show up to 15 significant digits in the locale's format. 0.1 + 0.2 becomes 0,3, 1/3
// becomes 0,333333333333333, 123456789012345678 switches to 1,23456789012346e+17, and -0.0 shows
// as 0. Long text keeps its spaces, booleans show True and False, and nulls show empty.
void GridEngineTest::displayTextsByType()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(makeTable({{"n", ValueKind::Float},
                               {"d", ValueKind::Date},
                               {"t", ValueKind::LongText},
                               {"b", ValueKind::Boolean}},
                              {{1234.5, QDate(2025, 4, 17), std::string("  text  "), 1.0},
                               {0.1 + 0.2, Cell{}, std::string(""), 0.0},
                               {-0.0, QDate(1899, 12, 31), Cell{}, Cell{}},
                               {123456789012345678.0, Cell{}, Cell{}, Cell{}},
                               {1.0 / 3, Cell{}, Cell{}, Cell{}},
                               {Cell{}, Cell{}, Cell{}, Cell{}}}));
    QCOMPARE(shown(engine, "n"),
             (QStringList{"1234,5", "0,3", "0", "1,23456789012346e+17", "0,333333333333333", ""}));
    QCOMPARE(shown(engine, "d"), (QStringList{"17.04.2025", "", "31.12.1899", "", "", ""}));
    QCOMPARE(shown(engine, "t"), (QStringList{"  text  ", "", "", "", "", ""}));
    QCOMPARE(shown(engine, "b"), (QStringList{"True", "False", "", "", "", ""}));
    // The float column aligns right and the date column does not.
    QVERIFY(engine.isRightAligned(0));
    QVERIFY(!engine.isRightAligned(1));
    // Changing the locale after loading changes the shown texts without a reload.
    engine.setLocale(american);
    QCOMPARE(engine.displayText(0, 0), QString("1234.5"));
    QCOMPARE(engine.displayText(0, 1), QString("4/17/25"));
}

// The expected widths fit maxLength zero-widths for text and ten zero-widths for other kinds, plus
// 4, floored at 20. For example 30 × 5 + 4 = 154, 10 × 6 + 4 = 64 for integers, and 2 × 5 + 4 =
// 14, raised to 20.
void GridEngineTest::defaultWidths_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("zeroWidth");
    QTest::addColumn<int>("width");
    QTest::newRow("text(30)") << int(ValueKind::Text) << 30 << 5 << 154;
    QTest::newRow("number") << int(ValueKind::Float) << 0 << 5 << 54;
    QTest::newRow("integer") << int(ValueKind::Integer) << 0 << 6 << 64;
    QTest::newRow("date") << int(ValueKind::Date) << 0 << 5 << 54;
    QTest::newRow("long text") << int(ValueKind::LongText) << 0 << 5 << 54;
    QTest::newRow("at least 20") << int(ValueKind::Text) << 2 << 5 << 20;
}

void GridEngineTest::defaultWidths()
{
    QFETCH(int, kind);
    QFETCH(int, maxLength);
    QFETCH(int, zeroWidth);
    QFETCH(int, width);
    QCOMPARE(grid::GridEngine::defaultColumnWidth(ValueKind(kind), maxLength, zeroWidth), width);
    // The engine applies it to a column from its declared kind, also once the rows are gone.
    grid::GridEngine engine;
    engine.setTable(makeTable({{"c", ValueKind(kind), maxLength}}, {}));
    engine.clearRows();
    QCOMPARE(engine.defaultColumnWidth(0, zeroWidth), width);
}

// In a pattern, ',' marks grouping and '.' the decimal point, and both render with the locale's
// symbols. Rounding goes half away from zero (2.5 gives 3), and a negative that rounds to zero
// shows 0 with no sign. Quoted text is copied as it stands, and a section after ';' formats
// negatives without a minus.
void GridEngineTest::numberPatterns_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("ro");
    QTest::addColumn<QString>("us");
    QTest::newRow("grouping") << 1234567.0 << "#,##0"
                              << "1.234.567"
                              << "1,234,567";
    QTest::newRow("half away from zero") << 2.5 << "#,##0"
                                         << "3"
                                         << "3";
    QTest::newRow("negative") << -1234.4 << "#,##0"
                              << "-1.234"
                              << "-1,234";
    QTest::newRow("negative rounding to zero") << -0.4 << "#,##0"
                                               << "0"
                                               << "0";
    QTest::newRow("zero") << 0.0 << "#,##0"
                          << "0"
                          << "0";
    QTest::newRow("decimals") << 1234.5 << "#,##0.00"
                              << "1.234,50"
                              << "1,234.50";
    QTest::newRow("optional decimals") << 1.5 << "0.##"
                                       << "1,5"
                                       << "1.5";
    QTest::newRow("no grouping") << 1234.0 << "0"
                                 << "1234"
                                 << "1234";
    QTest::newRow("literal text") << 12.0 << "\"Total: \"#,##0\" ore\""
                                  << "Total: 12 ore"
                                  << "Total: 12 ore";
    QTest::newRow("negative section") << -5.0 << "#,##0;(#,##0)"
                                      << "(5)"
                                      << "(5)";
    QTest::newRow("large") << 123456789012.0 << "#,##0"
                           << "123.456.789.012"
                           << "123,456,789,012";
}

// Each row is formatted in both locales; only the separators may differ between them.
void GridEngineTest::numberPatterns()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, ro);
    QFETCH(QString, us);
    QCOMPARE(grid::formatNumberPattern(value, pattern, romanian), ro);
    QCOMPARE(grid::formatNumberPattern(value, pattern, american), us);
}

// Columns set before any table give headers with no rows and no backing column. Filter, sort and
// grouping can be set in that state and apply once rows arrive.
void GridEngineTest::noTableKeepsHeadersAndState()
{
    grid::GridEngine engine;
    engine.setColumns({"a", "b"});
    QCOMPARE(engine.columnCount(), 2);
    QCOMPARE(engine.rowCount(), 0);
    QCOMPARE(engine.tableColumn(0), nullptr);
    engine.setFilterRowText("a", "x");
    engine.toggleSort("b");
    engine.groupBy("b");
    QCOMPARE(engine.rowCount(), 0);
    // With no table, the value list for a column is empty.
    QCOMPARE(engine.valueList(0).values(), QStringList{});
    // A field the table lacks shows as nulls and does not break filters or groups.
    engine.setTable(
        makeTable({{"a", ValueKind::Text, 3}}, {{std::string("x")}, {std::string("y")}}));
    // The table lacks b, so b reads as null on every row and grouping gives one blank group. The
    // earlier a filter 'x' leaves one of the two rows.
    engine.expandAll();
    QCOMPARE(displayRows(engine, "a"), (QStringList{"b :  (1)", "x"}));
}

} // namespace

// QTEST_GUILESS_MAIN runs the cases under a core application without widgets; the moc include
// builds the meta-object code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(GridEngineTest)
#include "tst_grid_engine.moc"
