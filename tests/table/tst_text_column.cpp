// A text column's two forms: each distinct text once with an index per row while values
// repeat, every row's text back to back once they do not. The form never shows through the
// column's texts and nulls, and a column keeps the smaller of the two.

#include "table/Column.h"

#include <QtTest>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using table::Column;
using table::TextForm;
using table::ValueKind;

Q_DECLARE_METATYPE(TextForm)

namespace {

using Value = std::optional<std::string>; // nullopt: null

// Rows of a generated column: text number `value(row)`, or a null where it gives -1.
std::vector<Value> generated(std::size_t rows, const std::function<long(std::size_t)>& value)
{
    std::vector<Value> values;
    values.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        const long v = value(row);
        values.push_back(v < 0 ? Value() : Value("DEPARTAMENTUL NR. " + std::to_string(v)));
    }
    return values;
}

void append(Column& column, const std::vector<Value>& values)
{
    for (const Value& v : values) {
        if (v)
            column.appendText(*v);
        else
            column.appendNull();
    }
}

// Every row reads back as appended, nulls apart from empty texts.
void compareRows(const Column& column, const std::vector<Value>& values)
{
    QCOMPARE(column.size(), values.size());
    for (std::size_t row = 0; row < values.size(); ++row) {
        QCOMPARE(column.isNull(row), !values[row].has_value());
        QCOMPARE(column.text(row), std::string_view(values[row].value_or(std::string())));
        QCOMPARE(column.storedText(column.storedIndex(row)), column.text(row));
    }
}

std::uint64_t mix(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    return x ^ (x >> 29);
}

} // namespace

class TextColumnTest : public QObject {
    Q_OBJECT

private slots:
    void formFollowsRepetition_data();
    void formFollowsRepetition();
    void chosenFormConvertsAndStays();
    void appendingAfterTheLoadFindsStoredTexts();
};

void TextColumnTest::formFollowsRepetition_data()
{
    QTest::addColumn<std::vector<Value>>("values");
    QTest::addColumn<TextForm>("formWhileAppending"); // before shrinkToFit()
    QTest::addColumn<TextForm>("formLoaded");
    QTest::addColumn<int>("storedTexts"); // once loaded
    QTest::newRow("few values, nulls and empty texts")
        << std::vector<Value>{Value("RESURSE UMANE"), Value(), Value(""), Value("INFORMATICA"),
                              Value("RESURSE UMANE"), Value(), Value(""), Value("RESURSE UMANE")}
        << TextForm::Dictionary << TextForm::Dictionary << 3; // two, and "" for nulls too
    QTest::newRow("a text per row, short column")
        << generated(1000, [](std::size_t row) { return long(row); }) << TextForm::Dictionary
        << TextForm::Plain << 1000;
    // Past the first check at 64Ki rows: codes turn plain there, without waiting for the end.
    QTest::newRow("a text per row, past a check")
        << generated(70000, [](std::size_t row) { return long(row); }) << TextForm::Plain
        << TextForm::Plain << 70000;
    // 50,000 people over 200,000 rows in random order: at the first check most are still
    // new, yet the dictionary is already the smaller form.
    QTest::newRow("names repeating in random order")
        << generated(200000,
                     [](std::size_t row) {
                         const std::uint64_t h = mix(row);
                         return h % 97 == 0 ? -1L : long(h % 50000);
                     })
        << TextForm::Dictionary << TextForm::Dictionary << -1;
    QTest::newRow("departments with nulls, sorted runs")
        << generated(150000, [](std::size_t row) { return row % 7 == 0 ? -1L : long(row / 5000); })
        << TextForm::Dictionary << TextForm::Dictionary << 31;
}

void TextColumnTest::formFollowsRepetition()
{
    QFETCH(std::vector<Value>, values);
    QFETCH(TextForm, formWhileAppending);
    QFETCH(TextForm, formLoaded);
    QFETCH(int, storedTexts);
    Column column("t", ValueKind::Text, 60);
    append(column, values);
    QCOMPARE(column.textForm(), formWhileAppending);
    compareRows(column, values);
    column.shrinkToFit();
    QCOMPARE(column.textForm(), formLoaded);
    compareRows(column, values);
    if (storedTexts >= 0)
        QCOMPARE(column.storedTextCount(), std::size_t(storedTexts));
    QCOMPARE(column.textIndexes().size(), formLoaded == TextForm::Dictionary ? values.size() : 0);

    // What the form is for: a loaded column costs about the smaller of the two forms.
    std::size_t textBytes = 0;
    for (const Value& v : values)
        textBytes += v ? v->size() : 0;
    const std::size_t plain = textBytes + values.size() * 4;
    QVERIFY2(
        column.memoryBytes() <= plain + values.size() / 8 + 64,
        qPrintable(QString("%1 bytes held, %2 as plain").arg(column.memoryBytes()).arg(plain)));
    if (formLoaded == TextForm::Dictionary && values.size() > 1000)
        QVERIFY(column.memoryBytes() < plain / 2);
}

void TextColumnTest::chosenFormConvertsAndStays()
{
    const std::vector<Value> values{Value("b"), Value(),    Value("a"), Value(""),
                                    Value("b"), Value("ș"), Value("a")};
    Column column("t", ValueKind::Text, 10);
    append(column, values);
    column.setTextForm(TextForm::Plain);
    QCOMPARE(column.textForm(), TextForm::Plain);
    QCOMPARE(column.storedTextCount(), values.size());
    compareRows(column, values);
    column.setTextForm(TextForm::Dictionary);
    QCOMPARE(column.storedTextCount(), std::size_t(4)); // "b", "" (null and empty), "a", "ș"
    compareRows(column, values);

    // A form chosen stays through the load's end, even where the other would be smaller.
    Column codes("c", ValueKind::Text, 10);
    const std::vector<Value> distinct = generated(500, [](std::size_t row) { return long(row); });
    append(codes, distinct);
    codes.setTextForm(TextForm::Dictionary);
    codes.shrinkToFit();
    QCOMPARE(codes.textForm(), TextForm::Dictionary);
    compareRows(codes, distinct);

    Column number("n", ValueKind::Integer);
    QCOMPARE(number.textForm(), TextForm::Plain);
}

void TextColumnTest::appendingAfterTheLoadFindsStoredTexts()
{
    // shrinkToFit() lets the lookup table go; texts appended later still meet theirs.
    Column column("t", ValueKind::Text, 10);
    std::vector<Value> values;
    for (int i = 0; i < 300; ++i)
        values.push_back(Value(i % 3 == 0 ? "HR" : i % 3 == 1 ? "IT" : "FIN"));
    append(column, values);
    column.shrinkToFit();
    QCOMPARE(column.storedTextCount(), std::size_t(3));
    const std::vector<Value> more{Value("IT"), Value("FIN"), Value("HR"), Value("LEGAL"), Value()};
    append(column, more);
    values.insert(values.end(), more.begin(), more.end());
    QCOMPARE(column.storedTextCount(), std::size_t(5)); // + "LEGAL", ""
    compareRows(column, values);
}

QTEST_GUILESS_MAIN(TextColumnTest)
#include "tst_text_column.moc"
