// A number column keeps whole hundredths in 32 bits and anything else as doubles: every value
// reads back as the very double appended, in either form, and the grid engine filters, sorts,
// finds and sums the same rows whichever form a column took.

#include "grid/engine/FindScan.h"
#include "grid/engine/GridEngine.h"
#include "table/Table.h"

#include <QtTest>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>

// Q_DECLARE_METATYPE lets QTest::addColumn and QFETCH carry the form and the row values as test
// data.
Q_DECLARE_METATYPE(table::NumberForm)

using table::Column;
using table::NumberForm;
using Values = std::vector<std::optional<double>>;
Q_DECLARE_METATYPE(Values)

namespace {

// Comparing bit patterns rather than doubles makes NaN match NaN and tells -0.0 from 0.0, so
// "reads back" means the very same double.
std::uint64_t bitsOf(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

Column numbers(const Values& values)
{
    // Only appendNumber and appendNull are used; the column chooses its own form, and shrinkToFit
    // ends the load the way a finished fetch would before the form is checked.
    Column column("suma", table::ValueKind::Float);
    for (const auto& value : values) {
        if (value)
            column.appendNumber(*value);
        else
            column.appendNull();
    }
    column.shrinkToFit();
    return column;
}

// Each row's value as the column gives it, row by row and through a whole-column read.
void compareRows(const Column& column, const Values& values)
{
    QCOMPARE(column.size(), values.size());
    std::vector<double> read(values.size());
    // The generic lambda takes whatever view the column hands over for its current form, so the
    // whole-column read is checked in both forms.
    column.readNumbers([&](const auto view) {
        for (std::size_t row = 0; row < values.size(); ++row)
            read[row] = view[row];
    });
    for (std::size_t row = 0; row < values.size(); ++row) {
        QCOMPARE(column.isNull(row), !values[row].has_value());
        if (!values[row])
            continue;
        QCOMPARE(bitsOf(column.number(row)), bitsOf(*values[row]));
        QCOMPARE(bitsOf(read[row]), bitsOf(*values[row]));
    }
}

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// marca 1..8 beside an amount (nullopt: null).
const Values amounts = {1234.56, std::nullopt, -0.01, 0.0, 99.5, 1234.56, 21474836.47, 7.0};

table::TablePtr payroll(NumberForm form)
{
    Column suma = numbers(amounts);
    if (form == NumberForm::Double)
        suma.keepNumbersAsDoubles();
    // marca numbers the rows 1..8, so the rows left after a filter or sort can be told apart even
    // where amounts repeat.
    Column marca("marca", table::ValueKind::Integer);
    for (std::size_t row = 0; row < amounts.size(); ++row)
        marca.appendNumber(double(row + 1));
    std::vector<Column> columns;
    columns.push_back(std::move(suma));
    columns.push_back(std::move(marca));
    return std::make_shared<const table::Table>(std::move(columns));
}

QStringList shownMarca(const grid::GridEngine& engine)
{
    QStringList rows;
    const int column = engine.columnOf("marca");
    for (int row = 0; row < engine.rowCount(); ++row)
        rows.append(engine.displayText(row, column));
    return rows;
}

} // namespace

class NumberColumnTest : public QObject {
    Q_OBJECT

private slots:
    void valuesReadBackBitForBit_data();
    void valuesReadBackBitForBit();
    void decimalTextsStayHundredths();
    void hundredthsHalveTheRoom();
    void bothFormsAgreeInTheEngine();
};

void NumberColumnTest::valuesReadBackBitForBit_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<NumberForm>("form");
    QTest::newRow("amounts and nulls")
        << Values{1234.56, std::nullopt, -0.01, 0.0, 100.0} << NumberForm::Cents;
    // 21474836.47 is 2147483647 hundredths and -21474836.48 is -2147483648, the ends of a signed
    // 32-bit integer.
    QTest::newRow("the 32-bit limits") << Values{21474836.47, -21474836.48} << NumberForm::Cents;
    // 21474836.48 is 2147483648 hundredths, one past the 32-bit maximum, so the column must fall
    // back to doubles.
    QTest::newRow("a hundredth past the limit") << Values{1.0, 21474836.48} << NumberForm::Double;
    QTest::newRow("three decimals after a null")
        << Values{std::nullopt, 1.5, 0.125, std::nullopt} << NumberForm::Double;
    // 0.1 + 0.2 gives 0.30000000000000004, which is not the double that parsing "0.30" yields, so
    // it is no whole hundredth.
    QTest::newRow("a sum's rounding noise") << Values{0.1, 0.1 + 0.2} << NumberForm::Double;
    // As hundredths, -0.0 would come back as +0.0 and lose its sign bit.
    QTest::newRow("minus zero") << Values{5.0, -0.0} << NumberForm::Double;
    QTest::newRow("not a number") << Values{2.5, notANumber} << NumberForm::Double;
    QTest::newRow("infinities") << Values{infinity, -infinity} << NumberForm::Double;
    // 3e9 is a whole number, but 3e11 hundredths does not fit in 32 bits.
    QTest::newRow("a large whole number") << Values{3e9} << NumberForm::Double;
}

void NumberColumnTest::valuesReadBackBitForBit()
{
    QFETCH(Values, values);
    QFETCH(NumberForm, form);
    const Column column = numbers(values);
    QCOMPARE(column.numberForm(), form);
    compareRows(column, values);
    Column doubles = numbers(values);
    doubles.keepNumbersAsDoubles();
    QCOMPARE(doubles.numberForm(), NumberForm::Double);
    compareRows(doubles, values);
}

// What the server sends is decimal text: each amount with at most two decimals, parsed as the
// fetch parses it, must stay in hundredths and read back as the same double.
void NumberColumnTest::decimalTextsStayHundredths()
{
    // A fixed seed makes the random amounts the same on every run.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<std::int64_t> anyCents(-2147483648LL, 2147483647LL);
    Values values;
    const auto add = [&](std::int64_t cents) {
        char text[32];
        const std::int64_t whole = cents / 100;
        const int fraction = int(cents < 0 ? -(cents % 100) : cents % 100);
        // For cents -5, whole is 0 and the fraction is 5, so the sign has to be written by hand:
        // "-0.05". For -12345 the text is "-123.45".
        const int length =
            std::snprintf(text, sizeof text, "%s%lld.%02d", cents < 0 && whole == 0 ? "-" : "",
                          static_cast<long long>(whole), fraction);
        double value = 0;
        // from_chars yields the double nearest to the decimal text, as the fetch's parsing does.
        std::from_chars(text, text + length, value);
        values.push_back(value);
    };
    // Every amount from -1000.00 to 1000.00, then 200000 drawn from the whole 32-bit range of
    // hundredths.
    for (std::int64_t cents = -100000; cents <= 100000; ++cents)
        add(cents);
    for (int i = 0; i < 200000; ++i)
        add(anyCents(random));
    const Column column = numbers(values);
    QCOMPARE(column.numberForm(), NumberForm::Cents);
    compareRows(column, values);
}

void NumberColumnTest::hundredthsHalveTheRoom()
{
    constexpr std::size_t rows = 100000;
    Column column("suma", table::ValueKind::Float);
    column.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row)
        column.appendNumber(double(row % 5000) + 0.25);
    column.shrinkToFit();
    QCOMPARE(column.numberForm(), NumberForm::Cents);
    // Four bytes a row, the null bits, and the few bytes of an empty text buffer.
    QVERIFY2(column.memoryBytes() <= rows * 4 + (rows + 63) / 64 * 8 + 32,
             qPrintable(QString::number(column.memoryBytes())));
    // A value that is no whole hundredth turns it to doubles, with room for the rows reserved.
    column.appendNumber(0.125);
    QCOMPARE(column.numberForm(), NumberForm::Double);
    // Row 99999 holds 99999 % 5000 + 0.25 = 4999.25, so this checks that rows appended before the
    // switch were converted.
    QCOMPARE(column.number(rows - 1), 4999.25);
    QCOMPARE(column.number(rows), 0.125);
}

void NumberColumnTest::bothFormsAgreeInTheEngine()
{
    using Op = grid::FilterOperator;
    // Indexed by the form's integer value. The checks below read index 0 as the expected values
    // and index 1 as the copy that must match them bit for bit.
    std::vector<double> summaries[2];
    for (const NumberForm form : {NumberForm::Cents, NumberForm::Double}) {
        grid::GridEngine engine;
        // The C locale makes "50" and "1234.56" parse with a dot, whatever the machine's locale.
        engine.setLocale(QLocale::c());
        const table::TablePtr table = payroll(form);
        QCOMPARE(table->columns().front().numberForm(), form);
        engine.setTable(table);

        engine.setColumnFilter("suma", grid::ColumnFilter::single(Op::Greater, "50"));
        // Rows above 50 are 1234.56 (1), 99.5 (5), 1234.56 (6) and 21474836.47 (7); the null in
        // row 2 is excluded.
        QCOMPARE(shownMarca(engine), (QStringList{"1", "5", "6", "7"}));
        engine.setColumnFilter("suma", grid::ColumnFilter::single(Op::Equal, "1234.56"));
        QCOMPARE(shownMarca(engine), (QStringList{"1", "6"}));
        engine.clearFilter();

        engine.toggleSort("suma");
        // Ascending with the null first: 2 (null), 3 (-0.01), 4 (0), 8 (7), 5 (99.5), then 1 and 6
        // (both 1234.56) in table order, then 7.
        QCOMPARE(shownMarca(engine), (QStringList{"2", "3", "4", "8", "5", "1", "6", "7"}));
        engine.clearSort();

        const int suma = engine.columnOf("suma");
        for (const grid::SummaryKind kind :
             {grid::SummaryKind::Sum, grid::SummaryKind::Minimum, grid::SummaryKind::Maximum}) {
            engine.setSummaryKind("suma", kind);
            summaries[int(form)].push_back(*engine.footerValue(suma));
        }
        // The text "1234.56" in rows 0 and 5 is the only place "234" occurs. The mask keeps the
        // first eight row bits, giving bits 0 and 5.
        const grid::RowBits found = grid::findRows(engine, "234");
        QCOMPARE(found.front() & 0xFF, std::uint64_t{0b0010'0001}); // rows 0 and 5
    }
    // The sum is compared fuzzily because the decimal expression here may round differently from
    // the engine's additions. The loop below then requires the Double form's footers to equal the
    // Cents form's bit for bit.
    QVERIFY(qFuzzyCompare(summaries[0][0], 1234.56 * 2 - 0.01 + 99.5 + 21474836.47 + 7.0));
    QCOMPARE(summaries[0][1], -0.01);
    QCOMPARE(summaries[0][2], 21474836.47);
    for (std::size_t i = 0; i < summaries[0].size(); ++i)
        QCOMPARE(bitsOf(summaries[1][i]), bitsOf(summaries[0][i]));
}

QTEST_GUILESS_MAIN(NumberColumnTest)
#include "tst_number_column.moc"
