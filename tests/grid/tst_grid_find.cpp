// The find across a grid's visible columns: which table rows hold a text, case and accents
// aside, in texts, numbers and dates as their cells show them, and which parts of a shown text
// a cell highlights.

#include "GridTestTables.h"
#include "grid/engine/FindScan.h"
#include "grid/engine/GridEngine.h"

#include <QTest>

using gridtest::Cell;
using gridtest::makeTable;

using Spans = QList<std::pair<qsizetype, qsizetype>>;

namespace {

// Reads the row bit set as 64-bit words, so row r is bit r & 63 of word r >> 6 (row 70 is bit 6 of
// word 1). It returns the set rows in ascending order and reads only words up to (rows - 1) >> 6.
std::vector<int> rowsOf(const grid::RowBits& bits, int rows)
{
    std::vector<int> out;
    for (int row = 0; row < rows; ++row)
        if ((bits[std::size_t(row) >> 6] >> (row & 63)) & 1u)
            out.push_back(row);
    return out;
}

} // namespace

// One engine is shared by the slots. initTestCase builds it once, and hiddenColumnsAreNotSearched
// hides "nota" again when it ends so the engine is left as it was built.
class TestGridFind : public QObject {
    Q_OBJECT

private:
    grid::GridEngine engine;

private slots:
    void initTestCase()
    {
        using K = table::ValueKind;
        // The Romanian locale shows numbers with a decimal comma, which the "1234,5" and "1234.5"
        // cases depend on.
        engine.setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
        // Row 2 is null in every field but the name, and row 4 has a null name. Rows 0 and 1 spell
        // the first letter with different accents, and both must match "stefan".
        engine.setTable(makeTable(
            {{"nume", K::Text, 40}, {"salar", K::Float}, {"data", K::Date}, {"nota", K::Text, 20}},
            {
                {std::string("ȘTEFĂNESCU ION"), 1234.5, QDate(2026, 12, 13), std::string("x")},
                {std::string("Ştefan Ana"), -3.25, QDate(2025, 1, 2), std::string("stefan")},
                {std::string("STAN MARIA"), Cell{}, Cell{}, Cell{}},
                {std::string("popescu"), 12.0, QDate(2026, 12, 1), std::string("Ștefan")},
                {Cell{}, 0.5, QDate(2024, 6, 30), std::string("y")},
            }));
        // With "nota" hidden, row 3's "Ștefan" and row 4's "y" are out of the search, so "stefan"
        // finds only rows 0 and 1.
        engine.setColumnHidden("nota", true);
    }

    void findRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::vector<int>>("rows");
        QTest::newRow("accents and case aside") << "stefan" << std::vector<int>{0, 1};
        QTest::newRow("typed with accents") << "ȘTEFĂN" << std::vector<int>{0, 1};
        // Traced with accents and case aside: "ȘTEFĂNESCU" holds "FAN", "Ştefan Ana" and "STAN"
        // hold "AN", and "popescu" does not.
        QTest::newRow("inside a text") << "AN" << std::vector<int>{0, 1, 2};
        QTest::newRow("number as shown") << "1234,5" << std::vector<int>{0};
        QTest::newRow("not the C decimal point") << "1234.5" << std::vector<int>{};
        // Matches a part of the shown "-3,25", not the whole number.
        QTest::newRow("negative number") << "-3,2" << std::vector<int>{1};
        QTest::newRow("digits in numbers and dates") << "12" << std::vector<int>{0, 3};
        QTest::newRow("date as shown") << "30.06" << std::vector<int>{4};
        QTest::newRow("nothing") << "zzz" << std::vector<int>{};
        // An empty text must match no row, not every row.
        QTest::newRow("empty text finds nothing") << "" << std::vector<int>{};
    }
    void findRows()
    {
        QFETCH(QString, text);
        QFETCH(std::vector<int>, rows);
        // loadedRowCount bounds how many bits rowsOf reads.
        QCOMPARE(rowsOf(grid::findRows(engine, text), engine.loadedRowCount()), rows);
    }

    // Only what shows is searched: a hidden column ("stefan" in row 3's note) is not, and a
    // column shown again is.
    void hiddenColumnsAreNotSearched()
    {
        // 5 is the table's row count. Row 4's "y" sits only in the hidden note, so nothing is
        // found.
        QCOMPARE(rowsOf(grid::findRows(engine, "y"), 5), std::vector<int>{});
        engine.setColumnHidden("nota", false);
        QCOMPARE(rowsOf(grid::findRows(engine, "y"), 5), std::vector<int>{4});
        // Once the note is shown, row 3 joins through its note "Ștefan".
        QCOMPARE(rowsOf(grid::findRows(engine, "stefan"), 5), (std::vector<int>{0, 1, 3}));
        engine.setColumnHidden("nota", true);
    }

    // Many rows sharing few texts, and texts of one row each, past one 64-row word.
    void manyRows()
    {
        using K = table::ValueKind;
        // 300 rows fill five 64-bit words, and the last word is only partly used (rows 256 to
        // 299).
        std::vector<std::vector<Cell>> rows;
        for (int row = 0; row < 300; ++row)
            rows.push_back({std::string(row % 3 == 0 ? "Ţăranu" : "Pop"),
                            std::string("cod ") + std::to_string(row)});
        grid::GridEngine big;
        big.setTable(makeTable({{"nume", K::Text, 20}, {"cod", K::Text, 20}}, rows));
        // row % 3 == 0 picks rows 0, 3, ..., 297, which gives 100 rows.
        QCOMPARE(rowsOf(grid::findRows(big, "taran"), 300).size(), std::size_t(100));
        QCOMPARE(rowsOf(grid::findRows(big, "cod 299"), 300), std::vector<int>{299});
        // The "cod " prefix keeps 129 and 229 out, so only 29 and 290 to 299 match (11 rows).
        QCOMPARE(rowsOf(grid::findRows(big, "cod 29"), 300),
                 (std::vector<int>{29, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299}));
    }

    // Numbers are found by their shown text without writing every cell's: whatever the route,
    // a key finds exactly the rows whose cell text holds it. The values cover whole cents,
    // millionths, more decimals than that, an exponent at either end, negative zero and nulls,
    // in both locales' decimal separators.
    void numbersFoundAsShown_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("decimal comma") << QLocale(QLocale::Romanian, QLocale::Romania);
        QTest::newRow("decimal point") << QLocale::c();
    }
    void numbersFoundAsShown()
    {
        QFETCH(QLocale, locale);
        using K = table::ValueKind;
        std::vector<std::vector<Cell>> rows;
        for (double value : {1234.5, -3.25, 100.0, 0.0001, 0.00001, 1e20, -1.5e-7, 1.23456789, -0.0,
                             2.05, 9999999999999.99, 12345678901234.5, 0.1 + 0.2, 1.0 / 3, -1234.05,
                             1234.0, 0.000123456, 123456789.123456, 2.0500000001})
            rows.push_back({value});
        rows.push_back({Cell{}});
        // k runs from -1500 to 1496 in steps of 7, giving 429 values from -15 to 14.96.
        for (int k = -1500; k <= 1500; k += 7)
            rows.push_back({k / 100.0});
        // k = 0, 3, ..., 399 gives 134 small values, such as k = 3, which gives 0.003702.
        for (int k = 0; k < 400; k += 3)
            rows.push_back({k * 1234 / 1e6});
        grid::GridEngine numbers;
        numbers.setLocale(locale);
        numbers.setTable(makeTable({{"suma", K::Float}}, rows));
        const QString point = locale.decimalPoint();
        const int count = numbers.loadedRowCount();
        const table::Column& column = numbers.table()->column(0);
        // Keys are written with a comma and changed to the locale's decimal point, so "1234,5"
        // becomes "1234.5" in the C locale.
        for (QString key : {"1234,5", "-", ",", "0", "5", "00", ",05", "-0,0", "0,0", "e+", "e-0",
                            "3456", "-12", "12,3", "1,", ",3", "999", "4,5", "+"}) {
            key.replace(u',', point);
            // The expected rows come from formatting each cell and running a plain substring test.
            // findRows must agree with this whatever route it takes. The key is printed when a
            // check fails.
            std::vector<int> shown;
            for (int row = 0; row < count; ++row)
                if (numbers.cellFormat().text(column, std::size_t(row)).contains(key))
                    shown.push_back(row);
            QVERIFY2(rowsOf(grid::findRows(numbers, key), count) == shown, qPrintable(key));
        }
    }

    void spans_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Spans>("spans");
        // Spans are (start, length) pairs in UTF-16 units of the shown text.
        QTest::newRow("accented letters") << "ȘTEFĂNESCU ION"
                                          << "stefan" << Spans{{0, 6}};
        QTest::newRow("every occurrence") << "Ana ana"
                                          << "ANA" << Spans{{0, 3}, {4, 3}};
        // In NFD the comma below is its own unit after "S", so "stef" covers 5 units: S, the mark,
        // t, e and f.
        QTest::newRow("decomposed accents")
            << QString("S\u0326tefan").normalized(QString::NormalizationForm_D) << "stef"
            << Spans{{0, 5}};
        // The emoji takes two units and the space one more, so "Ion" starts at 3.
        QTest::newRow("after a surrogate pair") << "\U0001F600 Ion"
                                                << "ion" << Spans{{3, 3}};
        QTest::newRow("none") << "Maria"
                              << "ion" << Spans{};
    }
    void spans()
    {
        QFETCH(QString, shown);
        QFETCH(QString, text);
        QFETCH(Spans, spans);
        QCOMPARE(grid::findSpans(shown, text), spans);
    }
};

// No widgets are used, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestGridFind)
#include "tst_grid_find.moc"
