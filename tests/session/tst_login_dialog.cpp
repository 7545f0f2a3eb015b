// The login dialog as a user meets it: its design, where the focus is and where Tab and Enter
// take it, what the Password box shows, boxes that take texts of any length, and what a screen
// reader learns of the program's windows.

#include "SignInHarness.h"
#include "reports/u_fAnRemunerareSalariati.h"
#include "reports/u_fAnalizaStat.h"
#include "support/SilentServer.h"

#include <QAccessible>
#include <QClipboard>
#include <QLabel>

class TestLoginDialog : public QObject {
    Q_OBJECT
private slots:
    void design();
    void focusAndTabOrder();
    void enterPressesLoginFromEveryControl_data();
    void enterPressesLoginFromEveryControl();
    void escapeDoesNotClose();
    void passwordShownAsAsterisks();
    void longPastedTextsKeptWhole();
    void nulCharacterRefusedBeforeAnythingIsSent_data();
    void nulCharacterRefusedBeforeAnythingIsSent();
    void settingsProblemToldAsDialogOpens();
    void windowsExposedByRoleAndTitle();
    void busyWhileSignInWaits();
};

void TestLoginDialog::design()
{
    SignInHarness h;
    TfrmLogin& d = h.login();
    QCOMPARE(d.windowTitle(), QString("frmLogin"));
    QCOMPARE(d.size(), QSize(362, 158));
    QVERIFY(d.Button1->isDefault());
    QCOMPARE(d.Button1->text(), QString("Login"));
    const QList<QPair<QString, QLineEdit*>> boxes{
        {"Company", d.Edit1}, {"UserName", d.Edit2}, {"Password", d.Edit3}};
    for (const auto& [caption, box] : boxes) {
        QLabel* label = nullptr;
        for (QLabel* candidate : d.findChildren<QLabel*>())
            if (candidate->text() == caption)
                label = candidate;
        QVERIFY2(label, qPrintable(caption));
        QCOMPARE(label->buddy(), box);
        QCOMPARE(box->accessibleName(), caption);
    }
    QCOMPARE(d.Edit3->echoMode(), QLineEdit::Password);
}

// The Password box has the focus at the first showing; Tab goes Password, Login, Company,
// UserName and round again; a later showing returns to the control that had the focus last.
void TestLoginDialog::focusAndTabOrder()
{
    SignInHarness h;
    TfrmLogin& d = h.login();
    h.showDialog();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), d.Edit3);
    const QList<QWidget*> order{d.Button1, d.Edit1, d.Edit2, d.Edit3};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.Button1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.Edit1);

    h.closeDialog();
    h.showDialog();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), d.Edit1);
}

void TestLoginDialog::enterPressesLoginFromEveryControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    for (const char* control : {"Edit1", "Edit2", "Edit3", "Button1"}) {
        QTest::newRow(qPrintable(QString(control) + " Return")) << control << int(Qt::Key_Return);
        QTest::newRow(qPrintable(QString(control) + " keypad Enter"))
            << control << int(Qt::Key_Enter);
    }
}

void TestLoginDialog::enterPressesLoginFromEveryControl()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    SignInHarness h;
    TfrmLogin& d = h.login();
    h.showDialog();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    auto* widget = d.findChild<QWidget*>(control);
    QVERIFY(widget);
    widget->setFocus();
    // Only whether "Login" is pressed matters here; the attempt itself is not run.
    QObject::disconnect(d.Button1, &QPushButton::clicked, nullptr, nullptr);
    QSignalSpy pressed(d.Button1, &QPushButton::clicked);
    QTest::keyClick(widget, Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(pressed.size(), 1);
    QVERIFY(d.isVisible());
}

// The dialog has no cancel button: Esc leaves it open, whichever control has the focus.
void TestLoginDialog::escapeDoesNotClose()
{
    SignInHarness h;
    TfrmLogin& d = h.login();
    h.showDialog();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    for (QWidget* control : QList<QWidget*>{d.Edit3, d.Button1, d.Edit1, d.Edit2}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        QVERIFY(d.isVisible());
    }
    QCOMPARE(d.result(), 0);
}

void TestLoginDialog::passwordShownAsAsterisks()
{
    SignInHarness h;
    h.showDialog();
    SignInHarness::type(h.login().Edit3, "Parolă1");
    QCOMPARE(h.login().Edit3->text(), QString("Parolă1"));
    QCOMPARE(h.login().Edit3->displayText(), QString("*******"));
}

// No box limits the length of its text: a long paste is kept whole, and the whole text is what
// the attempt looks up. The remembered-login file keeps what its columns hold, 200 characters, so
// that the next start can read it back.
void TestLoginDialog::longPastedTextsKeptWhole()
{
    KV_REQUIRE_DATABASES();
    SignInHarness h;
    TfrmLogin& d = h.login();
    h.showDialog();
    const QString longText = QString(40000, u'x') + QStringLiteral("ă");
    for (QLineEdit* box : {d.Edit1, d.Edit2, d.Edit3}) {
        QApplication::clipboard()->setText(longText);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text().size(), longText.size());
    }
    h.shown.clear();
    d.Button1->click();
    QCOMPARE(h.shown, QStringList{"Companie inexistenta."});
    QCOMPARE(h.dm().glNumeFirma, longText);
    QFile file(RememberedLoginTable::filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto rows = RememberedLoginTable::rowsFromJson(file.readAll(), file.fileName());
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows.front().company.value_or(QString()), longText.left(200));
    QCOMPARE(rows.front().username.value_or(QString()), longText.left(200));
}

void TestLoginDialog::nulCharacterRefusedBeforeAnythingIsSent_data()
{
    QTest::addColumn<QString>("box");
    for (const char* box : {"Company", "UserName", "Password"})
        QTest::newRow(box) << box;
}

// A NUL pasted into a box is refused in the program's words, naming the box; nothing reaches a
// server, and the other boxes hold texts that would otherwise sign in.
void TestLoginDialog::nulCharacterRefusedBeforeAnythingIsSent()
{
    QFETCH(QString, box);
    KV_REQUIRE_DATABASES();
    SignInHarness h;
    TfrmLogin& d = h.login();
    h.showDialog();
    const QList<QPair<QLineEdit*, QString>> texts{
        {d.Edit1, "Firma OK"}, {d.Edit2, "ok"}, {d.Edit3, "Parola1"}};
    for (const auto& [edit, text] : texts) {
        QString pasted = text;
        if (edit->accessibleName() == box)
            pasted.insert(2, QChar(u'\0'));
        QApplication::clipboard()->setText(pasted);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), pasted);
    }
    h.shown.clear();
    d.Button1->click();
    QCOMPARE(h.shown,
             QStringList{"Campul " + box
                         + " contine un caracter nul, care nu este permis; scrieti din nou "
                           "textul."});
    QVERIFY(!h.dm().conQelMob.connected());
    QCOMPARE(h.dm().conQel.database(), QString("qel1"));
    QVERIFY(d.isVisible() && !h.accepted());
}

// A settings file the sign-in would refuse is told as the dialog opens, before anything is typed:
// the file, what is wrong and who must mend it, in plain text within the dialog and in the
// dialog's description for a screen reader. Login still gives the refusal's own message, and once
// the file is mended the next showing has no notice.
void TestLoginDialog::settingsProblemToldAsDialogOpens()
{
    SignInHarness h;
    TfrmLogin& d = h.login();
    h.showDialog();
    QVERIFY(!d.LabelSettings->isVisible());
    QCOMPARE(d.size(), QSize(362, 158));
    h.closeDialog();

    QVERIFY(QFile::rename(h.settingsPath, h.settingsPath + ".aside"));
    h.showDialog();
    const QString missing = QString("Fisierul de configurare \"%1\" lipseste.").arg(h.settingsPath);
    const QString notice =
        missing
        + " Administratorul trebuie sa il creeze, cu serverul directorului ([directory] host) si "
          "parola bazei de date ([database] password).";
    QVERIFY(d.LabelSettings->isVisible());
    QCOMPARE(d.LabelSettings->text(), notice);
    QCOMPARE(d.LabelSettings->textFormat(), Qt::PlainText);
    QVERIFY(d.rect().contains(d.LabelSettings->geometry()));
    QVERIFY(d.LabelSettings->height() >= d.LabelSettings->heightForWidth(d.LabelSettings->width()));
    QCOMPARE(QAccessible::queryAccessibleInterface(d.LabelSettings)->text(QAccessible::Name),
             notice);
    QCOMPARE(QAccessible::queryAccessibleInterface(&d)->text(QAccessible::Description), notice);
    h.shown.clear();
    d.Button1->click();
    QCOMPARE(h.shown, QStringList{missing});
    h.closeDialog();

    QVERIFY(QFile::rename(h.settingsPath + ".aside", h.settingsPath));
    h.showDialog();
    QVERIFY(!d.LabelSettings->isVisible());
    QCOMPARE(d.size(), QSize(362, 158));
    QCOMPARE(QAccessible::queryAccessibleInterface(&d)->text(QAccessible::Description), QString());
}

// A screen reader announces each window as a window or a dialog with its title, and the main
// window's sign-in panel by what it holds rather than by its button's caption ("Login Login").
void TestLoginDialog::windowsExposedByRoleAndTitle()
{
    SignInHarness h;
    const ProgramObjects& o = *h.objects;
    const QList<std::tuple<QWidget*, QAccessible::Role, QString>> windows{
        {o.fMenuSalTRZ.get(), QAccessible::Window, "fMenuSalTRZ"},
        {o.frmLogin, QAccessible::Dialog, "frmLogin"},
        {o.fAnalizaStat, QAccessible::Window, "fAnalizaStat"},
        {o.fAnRemunerareSalariati, QAccessible::Window, "fAnRemunerareSalariati"}};
    for (const auto& [window, role, title] : windows) {
        QAccessibleInterface* exposed = QAccessible::queryAccessibleInterface(window);
        QVERIFY2(exposed, qPrintable(title));
        QCOMPARE(exposed->role(), role);
        QCOMPARE(exposed->text(QAccessible::Name), title);
        QVERIFY(!exposed->state().busy);
    }
    const QString panel =
        QAccessible::queryAccessibleInterface(o.fMenuSalTRZ->PanelLogin)->text(QAccessible::Name);
    const QString button =
        QAccessible::queryAccessibleInterface(o.fMenuSalTRZ->ButtonLogin)->text(QAccessible::Name);
    QCOMPARE(button, QString("Login"));
    QVERIFY2(!panel.isEmpty() && panel != button, qPrintable(panel));
}

// While an attempt waits on a server the dialog is busy to a screen reader, as the wait cursor
// shows it to the eye; once the attempt has ended it is not.
void TestLoginDialog::busyWhileSignInWaits()
{
    SilentServer silent;
    QVERIFY(silent.port() > 0);
    SignInHarness h(silent.port());
    h.showDialog();
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&h.login());
    QVERIFY(dialog && !dialog->state().busy);
    bool busyWhileWaiting = false;
    QTimer::singleShot(300, &h.login(), [&] {
        busyWhileWaiting = dialog->state().busy;
        h.login().close();
    });
    h.attempt("Firma OK", "ok", "Parola1");
    QVERIFY(busyWhileWaiting);
    QVERIFY(!dialog->state().busy);
}

QTEST_MAIN(TestLoginDialog)
#include "tst_login_dialog.moc"
