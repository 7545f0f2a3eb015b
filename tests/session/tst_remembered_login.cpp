#include "SignInHarness.h"

#include <QFile>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestRememberedLogin : public QObject {
    Q_OBJECT
private slots:
    void init() { KV_REQUIRE_DATABASES(); }

    void firstRunRemembersAttempt();
    void fileFormat();
    void failedAttemptKeepsTypedValues();
    void closedDialogDropsUnsavedEdits();
    void closedDialogWithoutFileKeepsTexts();
    void loginWithoutTypingWritesNoRow();
    void oneBoxTyped();
    void damagedFileIsReportedAndReplaced_data();
    void damagedFileIsReportedAndReplaced();
    void readOnlyFileRefusesEveryAttempt();
    void passwordKeptWhenDialogShownAgain();
    void settingsFolderCreatedWhenMissing();
};

void TestRememberedLogin::firstRunRemembersAttempt()
{
    SignInHarness h;
    h.showDialog();
    QVERIFY(h.login().Edit1->text().isEmpty() && h.login().Edit2->text().isEmpty());
    QVERIFY(!QFile::exists(RememberedLoginTable::filePath()));
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"), QStringList());

    h.restart();
    h.showDialog();
    QCOMPARE(h.login().Edit1->text(), QString("Firma OK"));
    QCOMPARE(h.login().Edit2->text(), QString("ok"));
    QVERIFY(h.login().Edit3->text().isEmpty());
    QVERIFY(h.login().Edit3->hasFocus() || !QApplication::focusWidget());
}

void TestRememberedLogin::fileFormat()
{
    SignInHarness h;
    h.attempt("Firmă \"x\"", "ion", "p");
    const QByteArray bytes = fileBytes(RememberedLoginTable::filePath());
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF{\"FDBS\":{\"Version\":16,"));
    QVERIFY(!bytes.contains('\n'));
    QVERIFY(!bytes.contains("\"p\""));
    const auto rows = RememberedLoginTable::rowsFromJson(bytes, "x");
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows.front().company.value_or("?"), QString("Firmă \"x\""));
    QCOMPARE(rows.front().username.value_or("?"), QString("ion"));
}

void TestRememberedLogin::failedAttemptKeepsTypedValues()
{
    SignInHarness h;
    QCOMPARE(h.attempt("Firma Gresita", "ok", "Parola1"), QStringList{"Companie inexistenta."});
    // The last keystroke before Enter is part of the save.
    SignInHarness::type(h.login().Edit1, "Firma O");
    QTest::keyClicks(h.login().Edit1, "K");
    QTest::keyClick(h.login().Edit1, Qt::Key_Return);
    QVERIFY(h.accepted());
    h.restart();
    h.showDialog();
    QCOMPARE(h.login().Edit1->text(), QString("Firma OK"));
}

void TestRememberedLogin::closedDialogDropsUnsavedEdits()
{
    SignInHarness h;
    h.attempt("Firma Gresita", "ion", "x");
    const QByteArray saved = fileBytes(RememberedLoginTable::filePath());
    SignInHarness::type(h.login().Edit1, "Alta firma");
    h.closeDialog();
    QCOMPARE(fileBytes(RememberedLoginTable::filePath()), saved);
    h.showDialog();
    QCOMPARE(h.login().Edit1->text(), QString("Firma Gresita"));
    QCOMPARE(h.login().Edit2->text(), QString("ion"));
}

void TestRememberedLogin::closedDialogWithoutFileKeepsTexts()
{
    SignInHarness h;
    h.showDialog();
    SignInHarness::type(h.login().Edit1, "Firma noua");
    h.closeDialog();
    h.showDialog();
    QCOMPARE(h.login().Edit1->text(), QString("Firma noua"));
    QVERIFY(!QFile::exists(RememberedLoginTable::filePath()));
}

void TestRememberedLogin::loginWithoutTypingWritesNoRow()
{
    SignInHarness h;
    h.showDialog();
    h.login().Button1->click();
    QCOMPARE(h.shown, QStringList{"Companie inexistenta."});
    const auto rows =
        RememberedLoginTable::rowsFromJson(fileBytes(RememberedLoginTable::filePath()), "x");
    QVERIFY(rows.empty());
    QCOMPARE(h.dm().glNumeFirma, QString());
}

void TestRememberedLogin::oneBoxTyped()
{
    SignInHarness h;
    h.showDialog();
    SignInHarness::type(h.login().Edit2, "ion");
    h.login().Button1->click();
    const auto rows =
        RememberedLoginTable::rowsFromJson(fileBytes(RememberedLoginTable::filePath()), "x");
    QCOMPARE(rows.size(), std::size_t(1));
    QVERIFY(!rows.front().company.has_value());
    h.restart();
    h.showDialog();
    QCOMPARE(h.login().Edit1->text(), QString());
    QCOMPARE(h.login().Edit2->text(), QString("ion"));
}

void TestRememberedLogin::damagedFileIsReportedAndReplaced_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << QByteArray("\xEF\xBB\xBF{\"FDBS\":{\"Version\":16,\"Man");
    QTest::newRow("other JSON") << QByteArray("[1,2,3]");
}

void TestRememberedLogin::damagedFileIsReportedAndReplaced()
{
    QFETCH(QByteArray, content);
    SignInHarness h;
    const QString path = RememberedLoginTable::filePath();
    writeFile(path, content);
    h.showDialog();
    QCOMPARE(h.shown.size(), 1);
    QVERIFY2(
        h.shown.first().startsWith(QString("Invalid JSON storage format in file \"%1\"").arg(path)),
        qPrintable(h.shown.first()));
    QVERIFY(h.login().isVisible());
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"), QStringList());
    QCOMPARE(RememberedLoginTable::rowsFromJson(fileBytes(path), path).front().company.value_or(""),
             QString("Firma OK"));
}

void TestRememberedLogin::readOnlyFileRefusesEveryAttempt()
{
    SignInHarness h;
    h.attempt("Firma Gresita", "ion", "x");
    const QString path = RememberedLoginTable::filePath();
    const QByteArray saved = fileBytes(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    h.dm().glNumeFirma = "previous";
    const QString expected = QString("Cannot create file \"%1\". Permission denied.").arg(path);
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"), QStringList{expected});
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"), QStringList{expected});
    QCOMPARE(h.dm().glNumeFirma, QString("previous"));
    QVERIFY(!h.login().dsQelMobil->isActive());
    QCOMPARE(fileBytes(path), saved);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void TestRememberedLogin::passwordKeptWhenDialogShownAgain()
{
    SignInHarness h;
    h.showDialog();
    h.login().Edit3->setText("secret");
    h.closeDialog();
    h.showDialog();
    QCOMPARE(h.login().Edit3->text(), QString("secret"));
}

void TestRememberedLogin::settingsFolderCreatedWhenMissing()
{
    SignInHarness h;
    qputenv("XDG_CONFIG_HOME", (h.configHome.path() + "/not/yet").toUtf8());
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"), QStringList());
    QVERIFY(QFile::exists(h.configHome.path() + "/not/yet/QelMarvo.json"));
}

QTEST_MAIN(TestRememberedLogin)
#include "tst_remembered_login.moc"
