#include "app/ProgramObjects.h"
#include "app/u_fMenuSalTRZ.h"
#include "reports/u_fAnRemunerareSalariati.h"
#include "reports/u_fAnalizaStat.h"
#include "session/u_dmCon.h"
#include "session/u_frmLogin.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void objectsCreatedWithoutTouchingDatabases();
    void mainWindowLayout();
    void reportButtonsShowOneWindowEach();
    void ownedWindows();
};

void TestStartup::objectsCreatedWithoutTouchingDatabases()
{
    ProgramObjects objects;
    TdmCon& dm = *objects.dmCon;
    QVERIFY(!dm.conQel.connected());
    QVERIFY(!dm.conQelMob.connected());
    for (const db::PgQuery* q :
         {&dm.dsEmitent, &dm.dsAplicatieMob, &dm.dsAplicatieMobEmitent, &dm.dsEu})
        QVERIFY(!q->isActive());
    QVERIFY(!objects.frmLogin->dsQelMobil->isActive());
    for (const QString* field : {&dm.glNumeFirma, &dm.glUser, &dm.glUserPass, &dm.glDataBase,
                                 &dm.glUserRol, &dm.glEuPL, &dm.glJasIP, &dm.glJasProtocol})
        QVERIFY(field->isEmpty());
    QCOMPARE(dm.conQel.database(), QString("qel1"));
    QCOMPARE(dm.conQelMob.database(), QString("qel_mob"));
    QCOMPARE(dm.conQel.connectTimeoutSeconds(), 15);
    QVERIFY(dm.conQel.disconnectedMode());
    QVERIFY(!dm.conQelMob.disconnectedMode());
}

void TestStartup::mainWindowLayout()
{
    ProgramObjects objects;
    TfMenuSalTRZ& w = *objects.fMenuSalTRZ;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QString("fMenuSalTRZ"));
    QCOMPARE(w.size(), QSize(383, 425));
    QCOMPARE(w.PanelLogin->height(), 49);
    QCOMPARE(w.PanelLogin->y(), 0);
    QVERIFY(!w.PanelMenu->isVisible());
    QCOMPARE(w.Label1->text(), QString("kVenTRZ  v. 2025.04.17"));
    QCOMPARE(w.Label2->text(), w.Label1->text());
    QCOMPARE(w.ButtonLogin->text(), QString("Login"));
    QCOMPARE(w.Button1->text(), QString("ANALIZA STAT"));
    QCOMPARE(w.Button2->text(), QString("REMUNERARE SALARIATI"));
    // The version label keeps its distance to the right edge.
    const int rightGap = w.PanelLogin->width() - w.Label1->geometry().right();
    w.resize(600, 425);
    QTRY_COMPARE(w.PanelLogin->width() - w.Label1->geometry().right(), rightGap);
}

void TestStartup::reportButtonsShowOneWindowEach()
{
    ProgramObjects objects;
    TfMenuSalTRZ& w = *objects.fMenuSalTRZ;
    w.show();
    w.Button1->click();
    w.Button1->click();
    QVERIFY(objects.fAnalizaStat->isVisible());
    QCOMPARE(objects.fAnalizaStat->windowTitle(), QString("fAnalizaStat"));
    objects.fAnalizaStat->close();
    QVERIFY(!objects.fAnalizaStat->isVisible());
    w.Button1->click();
    QVERIFY(objects.fAnalizaStat->isVisible());
    w.Button2->click();
    QVERIFY(objects.fAnRemunerareSalariati->isVisible());
    QCOMPARE(objects.fAnRemunerareSalariati->windowTitle(), QString("fAnRemunerareSalariati"));
    const auto windows = w.findChildren<TfAnalizaStat*>();
    QCOMPARE(windows.size(), 1);
}

void TestStartup::ownedWindows()
{
    ProgramObjects objects;
    QCOMPARE(objects.frmLogin->parentWidget(), objects.fMenuSalTRZ.get());
    QCOMPARE(objects.fAnalizaStat->parentWidget(), objects.fMenuSalTRZ.get());
    QVERIFY(objects.fAnalizaStat->isWindow());
    QCOMPARE(objects.fAnRemunerareSalariati->parentWidget(), objects.fMenuSalTRZ.get());
    QVERIFY(objects.frmLogin->isWindow());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
