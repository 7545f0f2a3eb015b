// The text-protocol readers against reference implementations: the decimal fast path must give
// exactly from_chars' double, and the day count QDate's Julian day, BC years included.

#include "db/ValueText.h"
#include "table/DayNumbers.h"

#include <QDate>
#include <QRandomGenerator>
#include <QtTest>

#include <charconv>
#include <cstring>

using namespace db::valuetext;

class TestValueText : public QObject {
    Q_OBJECT

private slots:
    void decimalsMatchFromChars();
    void daysMatchQDate();
    void rejectsMalformedText_data();
    void rejectsMalformedText();
};

void TestValueText::decimalsMatchFromChars()
{
    // A fixed seed makes every run draw the same random samples, so a text that fails once fails
    // again.
    QRandomGenerator random(20240229);
    QStringList samples{"0",
                        "-0",
                        "0.1",
                        "0.30",
                        "-0.01",
                        "999999999999999",
                        "0.000000000000001",
                        "123456789012345.6",
                        "1e10",
                        "NaN",
                        "-Infinity",
                        "00012.5000",
                        "1234.5600000000000000",
                        "-0.000",
                        "100.00",
                        "0.1000000000000000000001"};
    for (int i = 0; i < 200000; ++i) {
        // One nonzero leading digit, 0 to 13 more integer digits and 0 to 15 minus those fraction
        // digits keep each random number to at most 16 digits; with 13 integer digits, for
        // example, at most 2 follow the point.
        const int intDigits = random.bounded(0, 14);
        const int fracDigits = random.bounded(0, 16 - intDigits);
        QString text = random.bounded(2) ? QStringLiteral("-") : QString();
        text += QString::number(random.bounded(1, 10));
        for (int d = 0; d < intDigits; ++d)
            text += QChar(u'0' + random.bounded(10));
        if (fracDigits > 0) {
            text += QLatin1Char('.');
            for (int d = 0; d < fracDigits; ++d)
                text += QChar(u'0' + random.bounded(10));
        }
        samples << text;
    }
    for (const QString& sample : samples) {
        const QByteArray text = sample.toLatin1();
        double expected = 0, actual = 0;
        // The result of from_chars is not checked; it only supplies the reference double,
        // including the NaN and infinity samples.
        std::from_chars(text.constData(), text.constData() + text.size(), expected);
        QVERIFY2(parseFloat(std::string_view(text.constData(), text.size()), actual),
                 text.constData());
        if (std::isnan(expected))
            QVERIFY(std::isnan(actual));
        else
            QVERIFY2(std::memcmp(&expected, &actual, sizeof expected) == 0, text.constData());
    }
}

void TestValueText::daysMatchQDate()
{
    // Steps of 13 days walk from 4713 BC to the end of 9999, about 413000 checks, landing on
    // changing days of the month and every year.
    for (qint64 jd = QDate(-4713, 1, 1).toJulianDay(); jd < QDate(10000, 1, 1).toJulianDay();
         jd += 13) {
        const QDate date = QDate::fromJulianDay(jd);
        // QDate has no year 0 (-1 is 1 BC); the proleptic count used by PostgreSQL has.
        const int year = date.year() < 0 ? date.year() + 1 : date.year();
        // The sum must be the Julian day, so daysFromCivil counts days from the day
        // table::julianDayOfUnixEpoch names, negative before it.
        QCOMPARE(daysFromCivil(year, date.month(), date.day()) + table::julianDayOfUnixEpoch, jd);
    }
}

void TestValueText::rejectsMalformedText_data()
{
    // Each row is a text the date reader must refuse outright rather than read as some other date:
    // other DateStyle orders, a month out of range, text after the date, and a time without
    // two-digit fields.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("German DateStyle") << QByteArray("29.02.2024");
    QTest::newRow("SQL DateStyle") << QByteArray("02/29/2024");
    QTest::newRow("month 13") << QByteArray("2024-13-01");
    QTest::newRow("trailing text") << QByteArray("2024-02-29x");
    QTest::newRow("bad time") << QByteArray("2024-02-29 1:2:3");
}

void TestValueText::rejectsMalformedText()
{
    QFETCH(QByteArray, text);
    // What the reader leaves in moment on rejection is not checked.
    Moment moment;
    QCOMPARE(parseDateOrTimestamp(std::string_view(text.constData(), text.size()), moment),
             DateRead::Invalid);
}

QTEST_APPLESS_MAIN(TestValueText)
#include "tst_valuetext.moc"
