#include "ReportHarness.h"

#include "grid/engine/GridEngine.h"
#include "grid/view/GridItemModel.h"
#include "platform/LinkLabel.h"

#include <QLineEdit>

class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    void init() { KV_REQUIRE_DATABASES(); }

    void statementWindowLayout();
    void statementLoadsAndReRunKeepsUserState();
    void statementFailedFirstLoadThenRetry();
    void statementHiddenWindowKeepsRows();
    void historyWindowLayout();
    void historyLoadsRangeWithFooter();
    void historyRangeEdgeCases();
    void historyRefreshUsesLastLoadedDates();
    void historyFailedLoadEmptiesGridKeepsDates();
    void historyEmptiedDateBoxRefused();
};

void TestReportWindows::statementWindowLayout()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    QCOMPARE(w.windowTitle(), QString("fAnalizaStat"));
    QCOMPARE(w.size(), QSize(837, 617));
    QCOMPARE(w.cxButton2->text(), QString("Prezinta date"));
    QCOMPARE(w.cxButton1->text(), QString("Export Excel"));
    QCOMPARE(w.Label6->text(), QString("Ultimul fisier exportat: "));
    QCOMPARE(w.LabelPathSave->text(), QString("LabelPathSave"));
    QVERIFY(w.LabelPathSave->font().underline());
    QCOMPARE(w.Label6->buddy(), static_cast<QWidget*>(w.LabelPathSave));
    QVERIFY(w.LabelPathSave->x() > w.Label6->geometry().right());
    QCOMPARE(w.cxGrid1->geometry(), QRect(8, 48, 813, 505));
    QCOMPARE(w.cxGrid1->engine().columnCount(), 57);
    QVERIFY(!w.cxButton2->isDefault() && !w.cxButton1->isDefault());
    // The grid keeps its margins and the export line its distance to the bottom edge.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(1000, 700);
    QTest::qWait(0);
    QCOMPARE(w.cxGrid1->geometry(), QRect(8, 48, 1000 - 24, 700 - 112));
    QCOMPARE(w.cxButton1->geometry(), QRect(48, 700 - 41, 75, 25));
}

void TestReportWindows::statementLoadsAndReRunKeepsUserState()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QVERIFY(w.dsAnalizaStat.isActive());
    QCOMPARE(w.dsAnalizaStat.recordCount(), 8);
    QCOMPARE(w.cxGrid1->engine().rowCount(), 8);
    QCOMPARE(w.cxGrid1->model()
                 ->index(0, w.cxGrid1->engine().columnOf("nume_prenume"))
                 .data()
                 .toString(),
             QString("ALBU ANA"));
    QVERIFY(!w.dsAnalizaStat.connection()->connected());

    w.cxGrid1->setFilterRowText("gender", "m");
    w.cxGrid1->toggleSort("id_code");
    w.cxGrid1->toggleSort("id_code");
    const int shownBefore = w.cxGrid1->engine().rowCount();
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(w.cxGrid1->engine().rowCount(), shownBefore);
    QCOMPARE(w.cxGrid1->engine().filterRowText("gender"), QString("m"));
    QCOMPARE(w.cxGrid1->engine().sortKeys().size(), 1);
}

void TestReportWindows::statementFailedFirstLoadThenRetry()
{
    ReportHarness h("kv_reports_badcnp");
    TfAnalizaStat& w = h.stat();
    const QStringList shown = h.press(w.cxButton2);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains("integer"), qPrintable(shown.first()));
    QVERIFY(!w.dsAnalizaStat.isActive());
    QCOMPARE(w.cxGrid1->engine().rowCount(), 0);
    h.pointAt("kv_reports");
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(w.cxGrid1->engine().rowCount(), 8);
}

void TestReportWindows::statementHiddenWindowKeepsRows()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    w.show();
    h.press(w.cxButton2);
    w.close();
    QVERIFY(!w.isVisible());
    w.show();
    QCOMPARE(w.cxGrid1->engine().rowCount(), 8);
}

void TestReportWindows::historyWindowLayout()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    QCOMPARE(w.windowTitle(), QString("fAnRemunerareSalariati"));
    QCOMPARE(w.size(), QSize(784, 548));
    QCOMPARE(w.cxDateEditDataIncep->date(), QDate::currentDate());
    QCOMPARE(w.cxDateEditDataSfarsit->date(), QDate::currentDate());
    QVERIFY(w.cxDateEditDataIncep->calendarPopup());
    QCOMPARE(w.Label11->buddy(), static_cast<QWidget*>(w.cxDateEditDataIncep));
    QCOMPARE(w.Label15->buddy(), static_cast<QWidget*>(w.cxDateEditDataSfarsit));
    QCOMPARE(w.cxGrid1->engine().columnCount(), 33);
    QCOMPARE(w.cxGrid1->columnWidth("pj"), 91);
    QCOMPARE(w.cxGrid1->columnWidth("sex"), 38);
}

void TestReportWindows::historyLoadsRangeWithFooter()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    // A short date format with a two-digit year, as many regional settings have.
    for (QDateEdit* box : {w.cxDateEditDataIncep, w.cxDateEditDataSfarsit})
        box->setDisplayFormat("M/d/yy");
    w.cxDateEditDataIncep->setDate(QDate(2025, 1, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 3, 31));
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QVERIFY(w.dsAnalizaIstStat.recordCount() > 0);
    const grid::GridEngine& engine = w.cxGrid1->engine();
    QCOMPARE(engine.rowCount(), w.dsAnalizaIstStat.recordCount());
    const QString total = engine.footerText(engine.columnOf("ore_libere_platite"));
    QVERIFY2(!total.isEmpty(), "footer sum shown");
    // The sum follows the filter row.
    w.cxGrid1->setFilterRowText("marca", "202");
    QCOMPARE(engine.footerText(engine.columnOf("ore_libere_platite")), QString());
}

void TestReportWindows::historyRangeEdgeCases()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    // Today to today: only the row dated today.
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(w.dsAnalizaIstStat.recordCount(), 1);
    // A first date after the last: no rows, no message.
    w.cxDateEditDataIncep->setDate(QDate(2025, 3, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 1, 1));
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(w.dsAnalizaIstStat.recordCount(), 0);
    QCOMPARE(w.cxGrid1->engine().rowCount(), 0);
}

void TestReportWindows::historyRefreshUsesLastLoadedDates()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    // Before the first load, Refresh has nothing to re-run.
    emit w.cxGrid1->refreshRequested();
    QVERIFY(!w.dsAnalizaIstStat.isActive());
    w.cxDateEditDataIncep->setDate(QDate(2025, 1, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 1, 31));
    h.press(w.cxButton2);
    const int january = w.dsAnalizaIstStat.recordCount();
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 3, 31));
    emit w.cxGrid1->refreshRequested();
    QVERIFY(ReportHarness::waitUntilIdle(&w));
    QCOMPARE(w.dsAnalizaIstStat.recordCount(), january);
}

void TestReportWindows::historyFailedLoadEmptiesGridKeepsDates()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    w.cxDateEditDataIncep->setDate(QDate(2025, 1, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 3, 31));
    h.press(w.cxButton2);
    QVERIFY(w.cxGrid1->engine().rowCount() > 0);
    h.pointAt("kv_reports_lettercnp");
    const QStringList shown = h.press(w.cxButton2);
    QCOMPARE(shown.size(), 1);
    QVERIFY(!w.dsAnalizaIstStat.isActive());
    QCOMPARE(w.cxGrid1->engine().rowCount(), 0);
    QCOMPARE(w.cxDateEditDataIncep->date(), QDate(2025, 1, 1));
    QCOMPARE(w.cxDateEditDataSfarsit->date(), QDate(2025, 3, 31));
}

void TestReportWindows::historyEmptiedDateBoxRefused()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    w.cxDateEditDataIncep->setDate(QDate(2025, 1, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 3, 31));
    h.press(w.cxButton2);
    const int rows = w.cxGrid1->engine().rowCount();
    // Deleting the day leaves a text that holds no date.
    w.cxDateEditDataSfarsit->clear();
    QCOMPARE(h.press(w.cxButton2), QStringList{"Completati data de sfarsit cu o data valida."});
    QCOMPARE(w.cxGrid1->engine().rowCount(), rows);
    QVERIFY(w.dsAnalizaIstStat.isActive());
}

QTEST_MAIN(TestReportWindows)
#include "tst_report_windows.moc"
