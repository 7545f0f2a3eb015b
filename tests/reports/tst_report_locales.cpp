// What the user's locale decides in the history window: the proposed export name and the date
// boxes. ctest runs this suite once under each locale a Linux user is likely to have (LC_ALL);
// elsewhere it checks the system's own.

#include "ReportHarness.h"
#include "platform/ShortDate.h"
#include "reports/ReportExport.h"

#include <QRegularExpression>

class TestReportLocales : public QObject {
    Q_OBJECT
private slots:
    void proposedNameHasNoSpaces();
    void dateBoxesShowTheirDatesInFull();
};

// The name is the prefix, then the date in digits and separators, then ".xlsx": no month names,
// no spaces.
void TestReportLocales::proposedNameHasNoSpaces()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^/f[/\\]AnRemunerareAng_\d{1,4}([-.]\d{1,4}){2}\.xlsx$)"));
    for (const QDate day : {QDate(2026, 12, 13), QDate(2025, 4, 17), QDate(2027, 1, 1)}) {
        const QString name = proposedExportName(QStringLiteral("/f"), QStringLiteral("AnRemunerareAng_"),
                                                platform::shortDateText(day));
        QVERIFY2(pattern.match(name).hasMatch(), qPrintable(name));
        QVERIFY2(name.contains(QString::number(day.day())), qPrintable(name));
    }
}

void TestReportLocales::dateBoxesShowTheirDatesInFull()
{
    ReportHarness harness;
    TfAnRemunerareSalariati& window = harness.history();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QDateEdit* box : {window.cxDateEditDataIncep, window.cxDateEditDataSfarsit}) {
        const auto* line = box->findChild<QLineEdit*>();
        QVERIFY(line);
        for (int month = 1; month <= 12; ++month) {
            box->setDate(QDate(2026, month, 28));
            // QLineEdit keeps two pixels clear on each side of its text.
            QVERIFY2(line->fontMetrics().horizontalAdvance(box->text()) + 4 <= line->width(),
                     qPrintable(box->text()));
        }
    }
    // Side by side, as designed: start, end, then the button.
    QVERIFY(window.cxDateEditDataIncep->geometry().right() < window.cxDateEditDataSfarsit->x());
    QVERIFY(window.cxDateEditDataSfarsit->geometry().right() < window.cxButton2->x());
    QVERIFY(window.Label15->x() >= window.cxDateEditDataSfarsit->x());
}

QTEST_MAIN(TestReportLocales)
#include "tst_report_locales.moc"
