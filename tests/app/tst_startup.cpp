#include "app/ProgramObjects.h"
#include "app/u_fMenuSalTRZ.h"
#include "platform/ErrorDisplay.h"
#include "reports/u_fAnRemunerareSalariati.h"
#include "reports/u_fAnalizaStat.h"
#include "session/u_dmCon.h"
#include "session/u_frmLogin.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <stdexcept>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void objectsCreatedWithoutTouchingDatabases();
    void mainWindowLayout();
    void reportButtonsShowOneWindowEach();
    void ownedWindows();
    void loginHasFocusWhenFirstShown();
    void enterPressesMainWindowButtons_data();
    void enterPressesMainWindowButtons();
    void enterPressesEveryPushButton();
    void closingMainWindowEndsProgram();
    void startUpFailureIsFatal();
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

// The first control in the tab order has the focus once the window is really active (a check
// without an active window would pass with no focus anywhere).
void TestStartup::loginHasFocusWhenFirstShown()
{
    ProgramObjects objects;
    TfMenuSalTRZ& w = *objects.fMenuSalTRZ;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), w.ButtonLogin);
}

void TestStartup::enterPressesMainWindowButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

// Enter, like Space, presses the focused button: "Login" opens the dialog, the report buttons
// show their windows.
void TestStartup::enterPressesMainWindowButtons()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ProgramObjects objects;
    TfMenuSalTRZ& w = *objects.fMenuSalTRZ;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    bool dialogShown = false;
    QTimer::singleShot(0, objects.frmLogin, [&] {
        dialogShown = objects.frmLogin->isVisible();
        objects.frmLogin->reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(dialogShown);

    // The menu panel as a sign-in leaves it.
    w.PanelLogin->hide();
    w.PanelMenu->show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Button1->setFocus();
    QTest::keyClick(w.Button1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(objects.fAnalizaStat->isVisible());
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Button2->setFocus();
    QTest::keyClick(w.Button2, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(objects.fAnRemunerareSalariati->isVisible());
}

// Every push button of the program's windows, the report windows' included.
void TestStartup::enterPressesEveryPushButton()
{
    ProgramObjects objects;
    QList<QPushButton*> buttons = objects.fMenuSalTRZ->findChildren<QPushButton*>();
    QVERIFY(buttons.size() >= 7);
    for (QPushButton* button : buttons) {
        // The dialog's default button is covered by the sign-in suites; a disabled button
        // cannot have the focus.
        if (button->window() == objects.frmLogin || !button->isEnabled())
            continue;
        // Only whether it is pressed matters here, not what its handler does.
        QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
        QSignalSpy clicked(button, &QPushButton::clicked);
        button->window()->show();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY2(clicked.size() == 1, qPrintable(button->objectName() + " " + button->text()));
    }
}

// Closing the main window ends the message loop (and so the program), also while both report
// windows are open.
void TestStartup::closingMainWindowEndsProgram()
{
    ProgramObjects* made = nullptr;
    QTimer::singleShot(0, [&] {
        made->fMenuSalTRZ->Button1->click();
        made->fMenuSalTRZ->Button2->click();
        QVERIFY(made->fAnalizaStat->isVisible() && made->fAnRemunerareSalariati->isVisible());
        made->fMenuSalTRZ->close();
    });
    // Should the loop not end, this ends it with a code the test refuses.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(20000);
    const int result = runProgram([&] {
        auto objects = std::make_unique<ProgramObjects>();
        made = objects.get();
        return objects;
    });
    QCOMPARE(result, 0);
}

// A failure while the windows are created is shown, and the program ends with code 1 without
// ever showing the main window.
void TestStartup::startUpFailureIsFatal()
{
    QStringList shown;
    platform::setErrorDisplay([&](const QString&, const QString& text) { shown << text; });
    // Part of the objects exist when the failure comes, as when a later window fails.
    QSignalSpy shownWindows(qApp, &QGuiApplication::focusWindowChanged);
    const int result = runProgram([]() -> std::unique_ptr<ProgramObjects> {
        auto objects = std::make_unique<ProgramObjects>();
        throw std::runtime_error("Fereastra nu poate fi creata");
    });
    platform::setErrorDisplay({});
    QCOMPARE(result, 1);
    QCOMPARE(shown, QStringList{"Fereastra nu poate fi creata."});
    QCOMPARE(shownWindows.size(), 0);
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
