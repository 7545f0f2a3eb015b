// The collation ranks of a text column: whichever route orders the values, the ranks follow the
// locale's collator, value by value, as the user's sorts and range filters compare them.

#include "grid/GridTestTables.h"
#include "grid/engine/FoldedColumn.h"
#include "grid/engine/TextRank.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QtTest>

using gridtest::Cell;
using gridtest::makeTable;
using Route = grid::TextRank::Route;

class TextRankTest : public QObject {
    Q_OBJECT

private slots:
    void ranksFollowTheCollator_data();
    void ranksFollowTheCollator();
};

void TextRankTest::ranksFollowTheCollator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("alphabet");
    QTest::addColumn<int>("route");
    const QLocale romanian(QLocale::Romanian, QLocale::Romania);
    const QStringList alnum{"a", "A", "b", "B", "c", "h", "H", "0", "9", "y", "z"};
    const QStringList punctuation{"a", "A", "c", "C", "h", "-", "_", " ", "0", "9", "y", "ă"};
    const QStringList diacritics{"a", "ă", "s", "ș", "S", "Ș", "t", "ț", " ", "-"};
    const struct {
        const char* name;
        QLocale locale;
        QStringList alphabet;
    } cases[] = {
        {"ro punctuation", romanian, punctuation},
        {"ro diacritics", romanian, diacritics},
        {"da letters", QLocale(QLocale::Danish, QLocale::Denmark), alnum + QStringList{"æ", "ø"}},
        {"us punctuation", QLocale(QLocale::English, QLocale::UnitedStates), punctuation},
    };
    // The collator's own compare is a route everywhere; collation keys only where they are the
    // platform's choice (Qt's keys are wrong on Windows, which is why that route exists).
    QList<Route> routes{Route::CollatorCompare};
    if (grid::TextRank::platformRoute() == Route::CollationKeys)
        routes.append(Route::CollationKeys);
    for (const auto& c : cases)
        for (Route route : routes)
            QTest::addRow("%s, %s", c.name, route == Route::CollationKeys ? "keys" : "compare")
                << c.locale << c.alphabet << int(route);
}

void TextRankTest::ranksFollowTheCollator()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, alphabet);
    QFETCH(int, route);
    QRandomGenerator random(11);
    std::vector<std::vector<Cell>> rows;
    for (int i = 0; i < 500; ++i) {
        QString text;
        const int length = 1 + random.bounded(10);
        for (int c = 0; c < length; ++c)
            text += alphabet[random.bounded(alphabet.size())];
        rows.push_back({text.toStdString()});
    }
    rows.push_back({std::monostate{}});
    const table::TablePtr table = makeTable({{"t", table::ValueKind::Text, 40}}, rows);
    const table::Column& column = table->column(0);
    const grid::FoldedColumn folded(column);
    const grid::TextRank rank(column, folded, locale, Route(route));

    QCOMPARE(rank.rank(rows.size() - 1), 0u); // null first
    QCollator collator(locale);
    for (std::size_t k = 1; k < rank.distinctCount(); ++k) {
        const QString before = QString::fromUtf8(rank.distinctText(k - 1).data(),
                                                 qsizetype(rank.distinctText(k - 1).size()));
        const QString after = QString::fromUtf8(rank.distinctText(k).data(),
                                                qsizetype(rank.distinctText(k).size()));
        QVERIFY2(collator.compare(before, after) <= 0, qPrintable(before + " > " + after));
    }
    // Every row carries its own value's rank.
    for (std::size_t row = 0; row + 1 < rows.size(); ++row)
        QCOMPARE(rank.distinctText(rank.rank(row) - 1), column.text(row));
}

QTEST_GUILESS_MAIN(TextRankTest)
#include "tst_text_rank.moc"
