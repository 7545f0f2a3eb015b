// The grid engine over a text column in either form: filters, sorting and grouping see the
// same texts whether a column keeps every row's text or each distinct text once, with the
// cases where the two could part: nulls beside empty texts, case, a fold that changes the byte
// length, and the two spellings of ș that rank as one.

#include "grid/engine/GridEngine.h"
#include "table/Table.h"

#include <QtTest>

#include <optional>

Q_DECLARE_METATYPE(grid::ColumnFilter)
Q_DECLARE_METATYPE(table::TextForm)

using table::TextForm;
using Op = grid::FilterOperator;

namespace {

const QLocale romanian(QLocale::Romanian, QLocale::Romania);

// marca 1..12 beside its text (nullopt: null). Ş is the cedilla form, Ș the comma form; the
// Kelvin sign folds to a one-byte "k".
const std::optional<std::string> texts[] = {"HR",          "hr",          std::nullopt,  "",
                                            "\u015Eerban", "\u0218erban", "\u212Aelvin", "HR",
                                            "IT",          std::nullopt,  "kelvin",      "IT"};

table::TablePtr staff(TextForm form)
{
    table::Column text("t", table::ValueKind::Text, 20);
    table::Column marca("marca", table::ValueKind::Integer);
    int number = 0;
    for (const auto& value : texts) {
        if (value)
            text.appendText(*value);
        else
            text.appendNull();
        marca.appendNumber(++number);
    }
    text.setTextForm(form);
    std::vector<table::Column> columns;
    columns.push_back(std::move(text));
    columns.push_back(std::move(marca));
    return std::make_shared<const table::Table>(std::move(columns));
}

// Each display row: group rows by their caption, data rows by their marca.
QStringList shownRows(const grid::GridEngine& engine)
{
    QStringList rows;
    const int column = engine.columnOf("marca");
    for (int row = 0; row < engine.rowCount(); ++row)
        rows.append(engine.isGroupRow(row) ? engine.groupRowText(row)
                                           : engine.displayText(row, column));
    return rows;
}

} // namespace

class TextFormsInTheEngineTest : public QObject {
    Q_OBJECT

private slots:
    void filtersKeepTheSameRows_data();
    void filtersKeepTheSameRows();
    void sortingAndGroupingAgree();
};

void TextFormsInTheEngineTest::filtersKeepTheSameRows_data()
{
    QTest::addColumn<grid::ColumnFilter>("filter");
    QTest::addColumn<QStringList>("marca");
    const auto single = [](Op op, const QString& value = {}) {
        return grid::ColumnFilter::single(op, value);
    };
    QTest::newRow("equality ignores case") << single(Op::Equal, "hr") << QStringList{"1", "2", "8"};
    QTest::newRow("either spelling of ș") << single(Op::Like, "ș%") << QStringList{"5", "6"};
    QTest::newRow("suffix after a length-changing fold")
        << single(Op::Like, "%elvin") << QStringList{"7", "11"};
    QTest::newRow("not like keeps nulls")
        << single(Op::NotLike, "h%") << QStringList{"3", "4", "5", "6", "7", "9", "10", "11", "12"};
    QTest::newRow("blank: nulls and empty texts")
        << single(Op::IsBlank) << QStringList{"3", "4", "10"};
    QTest::newRow("not blank") << single(Op::IsNotBlank)
                               << QStringList{"1", "2", "5", "6", "7", "8", "9", "11", "12"};
    QTest::newRow("in list with blanks")
        << grid::ColumnFilter::inList({"IT", ""}) << QStringList{"3", "4", "9", "10", "12"};
    QTest::newRow("collation range, empty text in, nulls out")
        << single(Op::Less, "i") << QStringList{"1", "2", "4", "8"};
    QTest::newRow("collation range from k")
        << single(Op::GreaterOrEqual, "k") << QStringList{"5", "6", "7", "11"};
}

void TextFormsInTheEngineTest::filtersKeepTheSameRows()
{
    QFETCH(grid::ColumnFilter, filter);
    QFETCH(QStringList, marca);
    for (const TextForm form : {TextForm::Plain, TextForm::Dictionary}) {
        grid::GridEngine engine;
        engine.setLocale(romanian);
        engine.setTable(staff(form));
        engine.setColumnFilter("t", filter);
        QCOMPARE(shownRows(engine), marca);
    }
}

void TextFormsInTheEngineTest::sortingAndGroupingAgree()
{
    QStringList sorted[2];
    QStringList grouped[2];
    for (const TextForm form : {TextForm::Plain, TextForm::Dictionary}) {
        grid::GridEngine engine;
        engine.setLocale(romanian);
        engine.setTable(staff(form));
        engine.toggleSort("t");
        sorted[int(form)] = shownRows(engine);
        engine.clearSort();
        engine.groupBy("t");
        engine.expandAll();
        grouped[int(form)] = shownRows(engine);
    }
    QCOMPARE(sorted[1], sorted[0]);
    QCOMPARE(grouped[1], grouped[0]);
    // Nulls first, the empty text next; both spellings of Șerban one value, one group.
    QCOMPARE(sorted[0].mid(0, 3), (QStringList{"3", "10", "4"}));
    QCOMPARE(grouped[0].filter("erban").size(), 1);
}

QTEST_GUILESS_MAIN(TextFormsInTheEngineTest)
#include "tst_text_forms_in_the_engine.moc"
