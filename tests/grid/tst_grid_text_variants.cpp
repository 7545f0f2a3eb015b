// The two spellings of Romanian s and t (comma below, as written today, and cedilla, as legacy
// keyboards and imported files write them) in every text comparison of the grid engine: the
// filter row with and without patterns, the builder's operators, the drop-down's values, the
// grouping and the sorting. Case aside, "ș" is still not "s".

#include "grid/GridTestTables.h"
#include "grid/engine/GridEngine.h"

#include <QtTest>

Q_DECLARE_METATYPE(grid::ColumnFilter)

using gridtest::makeTable;
using table::ValueKind;

namespace {

const QLocale romanian(QLocale::Romanian, QLocale::Romania);

// Cedilla forms written as escapes, so that no editor or font can quietly turn them into the
// comma forms: Ş U+015E, ş U+015F, Ţ U+0162, ţ U+0163; comma forms Ș U+0218, ș U+0219, Ț U+021A,
// ț U+021B.
const std::string cedillaStefan = "\u015Etefan";
const std::string commaStefan = "\u0218tefan";
const std::string cedillaLowerStefan = "\u015Ftefan";
const std::string cedillaTutu = "\u0162u\u0163u";
const std::string commaTutu = "\u021Au\u021Bu";

QString q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

table::TablePtr names()
{
    return makeTable({{"nume", ValueKind::Text, 20}, {"marca", ValueKind::Integer}},
                     {{cedillaStefan, 1.0},
                      {commaStefan, 2.0},
                      {cedillaLowerStefan, 3.0},
                      {std::string("Stefan"), 4.0},
                      {cedillaTutu, 5.0},
                      {commaTutu, 6.0},
                      {std::string("Tudor"), 7.0}});
}

QStringList shownMarca(const grid::GridEngine& engine)
{
    QStringList values;
    const int column = engine.columnOf("marca");
    for (int row = 0; row < engine.rowCount(); ++row)
        if (!engine.isGroupRow(row))
            values.append(engine.displayText(row, column));
    return values;
}

} // namespace

class TextVariantsTest : public QObject {
    Q_OBJECT

private slots:
    void filterRow_data();
    void filterRow();
    void builderOperators_data();
    void builderOperators();
    void dropDownListsOneValueInTheFirstRowsSpelling();
    void groupingMakesOneGroupOfBothSpellings();
    void sortingTakesBothSpellingsForOneLetter();
    void cellsKeepTheTextAsStored();
};

void TextVariantsTest::filterRow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("marca");
    QTest::newRow("comma typed, equality") << q("ștefan") << QStringList{"1", "2", "3"};
    QTest::newRow("cedilla typed, equality") << q("\u015ETEFAN") << QStringList{"1", "2", "3"};
    QTest::newRow("comma typed, prefix") << q("ș%") << QStringList{"1", "2", "3"};
    QTest::newRow("cedilla typed, prefix") << q("\u015F%") << QStringList{"1", "2", "3"};
    QTest::newRow("t, mixed spellings typed") << q("\u0163u\u021Bu") << QStringList{"5", "6"};
    QTest::newRow("t inside a pattern") << q("%\u0163%") << QStringList{"5", "6"};
    QTest::newRow("one character for either spelling")
        << q("_tefan") << QStringList{"1", "2", "3", "4"};
    QTest::newRow("s is not ș") << q("s%") << QStringList{"4"};
    QTest::newRow("ș is not s") << q("ștefan") << QStringList{"1", "2", "3"};
    QTest::newRow("plain s equality") << q("stefan") << QStringList{"4"};
    QTest::newRow("t is not ț") << q("t%") << QStringList{"7"};
}

void TextVariantsTest::filterRow()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, marca);
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(names());
    engine.setFilterRowText("nume", typed);
    QCOMPARE(shownMarca(engine), marca);
}

void TextVariantsTest::builderOperators_data()
{
    using Op = grid::FilterOperator;
    QTest::addColumn<grid::ColumnFilter>("filter");
    QTest::addColumn<QStringList>("marca");
    QTest::newRow("= cedilla") << grid::ColumnFilter::single(Op::Equal, q(cedillaStefan))
                               << QStringList{"1", "2", "3"};
    QTest::newRow("<> comma") << grid::ColumnFilter::single(Op::NotEqual, q(commaStefan))
                              << QStringList{"4", "5", "6", "7"};
    QTest::newRow(">= cedilla t") << grid::ColumnFilter::single(Op::GreaterOrEqual, q("\u0163"))
                                  << QStringList{"5", "6"};
    QTest::newRow("<= cedilla s") << grid::ColumnFilter::single(Op::LessOrEqual, q(cedillaStefan))
                                  << QStringList{"1", "2", "3", "4"};
    QTest::newRow("> comma s") << grid::ColumnFilter::single(Op::Greater, q(commaStefan))
                               << QStringList{"5", "6", "7"};
    QTest::newRow("< cedilla s") << grid::ColumnFilter::single(Op::Less, q(cedillaStefan))
                                 << QStringList{"4"};
    QTest::newRow("< comma t") << grid::ColumnFilter::single(Op::Less, q("ț"))
                               << QStringList{"1", "2", "3", "4", "7"};
    QTest::newRow("in list, one spelling picked")
        << grid::ColumnFilter::inList({q(commaTutu)}) << QStringList{"5", "6"};
    QTest::newRow("not like cedilla")
        << grid::ColumnFilter::single(Op::NotLike, q("\u015F%")) << QStringList{"4", "5", "6", "7"};
}

void TextVariantsTest::builderOperators()
{
    QFETCH(grid::ColumnFilter, filter);
    QFETCH(QStringList, marca);
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(names());
    engine.setColumnFilter("nume", filter);
    QCOMPARE(shownMarca(engine), marca);
}

void TextVariantsTest::dropDownListsOneValueInTheFirstRowsSpelling()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(names());
    const grid::ValueList::Counts values = engine.valueList(0).counts();
    // Case and spelling aside, "Ştefan" is three rows; the first row writes it with a cedilla.
    QCOMPARE(values.values, (QStringList{"Stefan", q(cedillaStefan), "Tudor", q(cedillaTutu)}));
    QCOMPARE(values.counts, (std::vector<int>{1, 3, 1, 2}));
    // Picking it keeps every spelling.
    engine.setColumnFilter("nume", grid::ColumnFilter::inList({values.values[1]}));
    QCOMPARE(shownMarca(engine), (QStringList{"1", "2", "3"}));

    // The spelling shown is the earliest row's, also when that row sorts later.
    grid::GridEngine later;
    later.setLocale(romanian);
    later.setTable(makeTable({{"nume", ValueKind::Text, 20}},
                             {{commaTutu}, {std::string("\u0163u\u0163u")}, {cedillaTutu}}));
    QCOMPARE(later.valueList(0).values(), QStringList{q(commaTutu)});
    QCOMPARE(later.valueList(0).counts().counts, std::vector<int>{3});
}

void TextVariantsTest::groupingMakesOneGroupOfBothSpellings()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(names());
    engine.groupBy("nume");
    QStringList captions;
    for (int row = 0; row < engine.rowCount(); ++row)
        captions.append(engine.groupRowText(row));
    // Grouping tells case apart, as it did; the two spellings it does not.
    QCOMPARE(captions, (QStringList{"nume : Stefan (1)", "nume : " + q(cedillaLowerStefan) + " (1)",
                                    "nume : " + q(cedillaStefan) + " (2)", "nume : Tudor (1)",
                                    "nume : " + q(cedillaTutu) + " (2)"}));
}

void TextVariantsTest::sortingTakesBothSpellingsForOneLetter()
{
    // Cedilla, comma, cedilla: one letter, so the second letters decide (e < t < u).
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(makeTable({{"nume", ValueKind::Text, 20}, {"marca", ValueKind::Integer}},
                              {{std::string("\u015Euțu"), 3.0},
                               {std::string("Ștefan"), 2.0},
                               {std::string("\u015Eerban"), 1.0},
                               {std::string("Tudor"), 5.0},
                               {std::string("Sandu"), 0.0},
                               {std::string("\u0162ăranu"), 6.0},
                               {std::string("Țepeș"), 4.0}}));
    engine.toggleSort("nume");
    QCOMPARE(shownMarca(engine), (QStringList{"0", "1", "2", "3", "5", "6", "4"}));
    engine.toggleSort("nume");
    QCOMPARE(shownMarca(engine), (QStringList{"4", "6", "5", "3", "2", "1", "0"}));

    // Names that differ only in spelling are equal keys: they keep their load order, whichever
    // way the column sorts, and stay apart from a name that differs in case.
    grid::GridEngine same;
    same.setLocale(romanian);
    same.setTable(names());
    same.toggleSort("nume");
    QCOMPARE(shownMarca(same), (QStringList{"4", "3", "1", "2", "7", "5", "6"}));
    same.toggleSort("nume");
    QCOMPARE(shownMarca(same), (QStringList{"5", "6", "7", "1", "2", "3", "4"}));
}

void TextVariantsTest::cellsKeepTheTextAsStored()
{
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(names());
    engine.setFilterRowText("nume", q("ș%"));
    const int column = engine.columnOf("nume");
    QCOMPARE(engine.displayText(0, column), q(cedillaStefan));
    QCOMPARE(engine.displayText(1, column), q(commaStefan));
    QCOMPARE(engine.displayText(2, column), q(cedillaLowerStefan));
}

QTEST_GUILESS_MAIN(TextVariantsTest)
#include "tst_grid_text_variants.moc"
