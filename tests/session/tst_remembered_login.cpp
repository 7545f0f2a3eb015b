/*
 * Tests the file that carries the last company and user name from one start of the program to the
 * next. Each case drives the sign-in dialog through SignInHarness (showDialog, attempt,
 * closeDialog, restart) and then checks the file, either by comparing its bytes or by reading its
 * rows back with RememberedLoginTable::rowsFromJson. The cases cover when a row is written and
 * what it holds, the file's format, how damaged, unreadable or read-only files are reported, and
 * what the boxes show after the dialog is closed and shown again. init applies
 * KV_REQUIRE_DATABASES before every case, data rows included.
 */
#include "SignInHarness.h"
#include "support/TestFiles.h"

#include <QAccessible>
#include <QFile>

#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

using testfiles::fileBytes;

// Replaces whatever is at path with exactly these bytes; Truncate drops any longer old content.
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
    // Runs before each test slot, so every case first goes through KV_REQUIRE_DATABASES.
    void init() { KV_REQUIRE_DATABASES(); }

    void firstRunRemembersAttempt();
    void fileFormat();
    void failedAttemptKeepsTypedValues();
    void closedDialogDropsUnsavedEdits();
    void closedDialogWithoutFileKeepsTexts();
    void loginWithoutTypingWritesNoRow();
    void oneBoxTyped();
    void longNamesReadBackAsTheColumnsHoldThem();
    void textSetByAssistiveTechnologyCountsAsTyped();
    void damagedFileIsReportedAndReplaced_data();
    void damagedFileIsReportedAndReplaced();
    void readOnlyFileRefusesEveryAttempt();
    void unreadableFileReportedAndKept_data();
    void unreadableFileReportedAndKept();
    void passwordKeptWhenDialogShownAgain();
    void settingsFolderCreatedWhenMissing();
};

void TestRememberedLogin::firstRunRemembersAttempt()
{
    SignInHarness h;
    h.showDialog();
    QVERIFY(h.login().Edit1->text().isEmpty() && h.login().Edit2->text().isEmpty());
    // The first attempt starts with no file at all. A successful attempt shows no messages (an
    // empty list), and that attempt is what creates the file.
    QVERIFY(!QFile::exists(RememberedLoginTable::filePath()));
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"), QStringList());

    // After a restart the boxes are filled from the file, not from the earlier dialog's widgets.
    h.restart();
    h.showDialog();
    QCOMPARE(h.login().Edit1->text(), QString("Firma OK"));
    QCOMPARE(h.login().Edit2->text(), QString("ok"));
    // The password is not restored, so the focus goes to the empty Password box.
    QVERIFY(h.login().Edit3->text().isEmpty());
    QVERIFY(QTest::qWaitForWindowActive(&h.login()));
    QCOMPARE(QApplication::focusWidget(), h.login().Edit3);
}

void TestRememberedLogin::fileFormat()
{
    SignInHarness h;
    // The quote and the non-ASCII letter in the company check that JSON escaping and UTF-8 both
    // survive the round trip.
    h.attempt("Firmă \"x\"", "ion", "p");
    const QByteArray bytes = fileBytes(RememberedLoginTable::filePath());
    // The file begins with a UTF-8 byte-order mark and an FDBS header with Version 16. It is all
    // on one line, and the password "p" appears nowhere as a JSON string.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF{\"FDBS\":{\"Version\":16,"));
    QVERIFY(!bytes.contains('\n'));
    QVERIFY(!bytes.contains("\"p\""));
    // The bytes are already in hand, so the second argument only names their source; "x" serves
    // where no real path matters.
    const auto rows = RememberedLoginTable::rowsFromJson(bytes, "x");
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows.front().company.value_or("?"), QString("Firmă \"x\""));
    QCOMPARE(rows.front().username.value_or("?"), QString("ion"));
}

void TestRememberedLogin::failedAttemptKeepsTypedValues()
{
    SignInHarness h;
    // A failed attempt still saves what was typed.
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
    // Snapshot of the file after the failed attempt. Closing the dialog must leave these bytes as
    // they are.
    const QByteArray saved = fileBytes(RememberedLoginTable::filePath());
    SignInHarness::type(h.login().Edit1, "Alta firma");
    h.closeDialog();
    QCOMPARE(fileBytes(RememberedLoginTable::filePath()), saved);
    h.showDialog();
    // When a file exists, showing the dialog again brings back the saved values, not the unsaved
    // "Alta firma".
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
    // With no file there is nothing to reload from, so the typed text stays in the box, and
    // closing the dialog still writes no file.
    QCOMPARE(h.login().Edit1->text(), QString("Firma noua"));
    QVERIFY(!QFile::exists(RememberedLoginTable::filePath()));
}

void TestRememberedLogin::loginWithoutTypingWritesNoRow()
{
    SignInHarness h;
    h.showDialog();
    // Login with every box empty fails the company lookup. The file read back afterwards holds no
    // row, and glNumeFirma stays empty.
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
    // Only the user name was typed. The row leaves company unset rather than storing an empty
    // text, and after a restart the Company box is empty.
    QVERIFY(!rows.front().company.has_value());
    h.restart();
    h.showDialog();
    QCOMPARE(h.login().Edit1->text(), QString());
    QCOMPARE(h.login().Edit2->text(), QString("ion"));
}

// Whatever the boxes held, the file written is one the next start reads: each value as its column
// holds it, 200 characters, never a character cut in two. (Control characters are written as
// six-byte escapes, so these values alone would make a file of several megabytes.)
void TestRememberedLogin::longNamesReadBackAsTheColumnsHoldThem()
{
    SignInHarness h;
    // Character 1 is a control character, so each of the 700000 copies is written escaped; only
    // the first 200 come back.
    const QString company = QString(700000, QChar(1));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 199 copies of 'u', then an emoji that takes two UTF-16 units. A cut at 200 units would split
    // the emoji, so the name read back stops at the 199 u's.
    const QString user = QString(199, QChar('u')) + emoji + QString(100000, QChar('x'));
    // The file is written directly through RememberedLoginTable, not through the dialog, so the
    // case checks reading alone.
    RememberedLoginTable written;
    written.open();
    written.setCompany(company);
    written.setUsername(user);
    const QString path = RememberedLoginTable::filePath();
    written.saveToFile(path);

    h.showDialog();
    // Reading such a file shows no message.
    QCOMPARE(h.shown, QStringList());
    QCOMPARE(h.login().Edit1->text(), QString(200, QChar(1)));
    QCOMPARE(h.login().Edit2->text(), QString(199, QChar('u')));
}

// A screen reader or an automation tool sets a box's text as a whole (AT-SPI's SetTextContents
// is a replaceText over the whole box): it is remembered and signs in as typed text does.
void TestRememberedLogin::textSetByAssistiveTechnologyCountsAsTyped()
{
    SignInHarness h;
    h.showDialog();
    for (const auto& [box, text] : {std::pair{h.login().Edit1, QString("Firma OK")},
                                    std::pair{h.login().Edit2, QString("ok")}}) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(box);
        QVERIFY(reader && reader->editableTextInterface() && reader->textInterface());
        // characterCount is read for each box, so the range replaced is that box's whole current
        // text.
        reader->editableTextInterface()->replaceText(0, reader->textInterface()->characterCount(),
                                                     text);
    }
    // Only the two remembered boxes go through the accessibility interface; the password is set
    // directly.
    h.login().Edit3->setText("Parola1");
    h.login().Button1->click();
    QCOMPARE(h.shown, QStringList());
    QVERIFY(h.accepted());
    const QString path = RememberedLoginTable::filePath();
    const auto rows = RememberedLoginTable::rowsFromJson(fileBytes(path), path);
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows.front().company.value_or("?"), QString("Firma OK"));
    QCOMPARE(rows.front().username.value_or("?"), QString("ok"));
}

void TestRememberedLogin::damagedFileIsReportedAndReplaced_data()
{
    QTest::addColumn<QByteArray>("content");
    // The three rows are an empty file, a file cut off inside its header, and valid JSON that is
    // not the expected object.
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
    // Exactly one message is shown as the dialog opens. It starts with the invalid-format text and
    // the path, and the dialog stays open.
    QCOMPARE(h.shown.size(), 1);
    QVERIFY2(
        h.shown.first().startsWith(QString("Invalid JSON storage format in file \"%1\"").arg(path)),
        qPrintable(h.shown.first()));
    QVERIFY(h.login().isVisible());
    // A successful attempt afterwards replaces the damaged file with a readable one whose row
    // holds the new company.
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
    // Read permission only, for owner and group, so writing the file fails.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    // Any attempt that set glNumeFirma would overwrite this sentinel.
    h.dm().glNumeFirma = "previous";
    const QString expected =
        QString("Cannot create file \"%1\". %2.").arg(path, testfiles::accessDeniedReason());
    // Two attempts in a row give the same "Cannot create file" message, so the refusal does not
    // depend on an earlier failure.
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"), QStringList{expected});
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"), QStringList{expected});
    QCOMPARE(h.dm().glNumeFirma, QString("previous"));
    // The mobile dataset stays inactive, and the file keeps its earlier bytes.
    QVERIFY(!h.login().dsQelMobil->isActive());
    QCOMPARE(fileBytes(path), saved);
    // Gives the owner write access again before the case ends.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

namespace {

// Puts something that is not a readable file of ours at the path. Root ignores permission bits,
// so these are things no one can read as a file.
bool makeAt(const QString& path, const QString& kind)
{
    if (kind == "directory")
        return QDir().mkdir(path);
#ifndef Q_OS_WIN
    const QByteArray native = QFile::encodeName(path);
    // mkfifo with owner-only permission bits; the data row notes that opening a FIFO would block.
    if (kind == "FIFO")
        return ::mkfifo(native.constData(), 0600) == 0;
    // A symbolic link to a device that can be read without end.
    if (kind == "link to /dev/zero")
        return QFile::link("/dev/zero", path);
    if (kind == "socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must fit in sun_path with room for the terminating zero, which the
        // zero-initialised address already holds. Otherwise no socket file is made.
        if (fd < 0 || std::size_t(native.size()) >= sizeof address.sun_path)
            return false;
        std::copy(native.begin(), native.end(), address.sun_path);
        // bind creates the socket file at the path.
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd); // the socket file stays
        return bound;
    }
#endif
    QFile file(path); // "too large": far beyond any file of ours (sparse, costs nothing)
    // Resizing to 64 MiB (67108864 bytes) makes the file far larger than any file the program
    // writes.
    return file.open(QIODevice::WriteOnly) && file.resize(64 * 1024 * 1024);
}

} // namespace

void TestRememberedLogin::unreadableFileReportedAndKept_data()
{
    QTest::addColumn<QString>("kind");
    // reason is the text expected after the quoted path in the "Cannot open file" message.
    QTest::addColumn<QString>("reason");
    QTest::newRow("directory") << "directory"
                               << "Is a directory";
    QTest::newRow("FIFO, which would block the open") << "FIFO"
                                                      << "Not a regular file";
    QTest::newRow("link to a device that never ends") << "link to /dev/zero"
                                                      << "Not a regular file";
    QTest::newRow("socket") << "socket"
                            << "No such device or address";
    QTest::newRow("too large") << "too large"
                               << "File too large";
}

// What stands at the file's path cannot be read as a file: the dialog shows the "Cannot open
// file" message at once (never waiting on the open), opens with empty boxes, and the thing at the
// path is left as it was.
void TestRememberedLogin::unreadableFileReportedAndKept()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
#ifdef Q_OS_WIN
    // On Windows only the directory and too-large kinds can be built by makeAt.
    if (kind != "directory" && kind != "too large")
        QSKIP("Windows has no FIFOs, socket files or links to devices at a file's path");
#endif
    SignInHarness h;
    const QString path = RememberedLoginTable::filePath();
    QVERIFY(makeAt(path, kind));
    // Snapshot of what stands at the path, so the case can show the dialog left it untouched.
    const QFileInfo before(path);
    h.showDialog();
    QCOMPARE(h.shown, QStringList{QString("Cannot open file \"%1\". %2.").arg(path, reason)});
    QVERIFY(h.login().isVisible());
    QVERIFY(h.login().Edit1->text().isEmpty() && h.login().Edit2->text().isEmpty());
    // The dialog's login table is still open even though the read failed.
    QVERIFY(h.login().dsLogin.isOpen());
    const QFileInfo after(path);
    // A link may exist() only through its target, so isSymLink also counts as still present.
    QVERIFY(after.exists() || after.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    // The same size shows that the too-large file was neither truncated nor rewritten.
    QCOMPARE(after.size(), before.size());
}

void TestRememberedLogin::passwordKeptWhenDialogShownAgain()
{
    SignInHarness h;
    h.showDialog();
    // Within one run, a password survives closing and showing the dialog again. After a restart,
    // the Password box starts empty.
    h.login().Edit3->setText("secret");
    h.closeDialog();
    h.showDialog();
    QCOMPARE(h.login().Edit3->text(), QString("secret"));
}

void TestRememberedLogin::settingsFolderCreatedWhenMissing()
{
#ifdef Q_OS_WIN
    QSKIP("the roaming folder is the shell's, which always exists and which no variable moves");
#endif
    SignInHarness h;
    // XDG_CONFIG_HOME points at two folder levels that do not exist yet. The attempt must create
    // both and write QelMarvo.json inside.
    qputenv("XDG_CONFIG_HOME", (h.configHome.path() + "/not/yet").toUtf8());
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"), QStringList());
    QVERIFY(QFile::exists(h.configHome.path() + "/not/yet/QelMarvo.json"));
}

QTEST_MAIN(TestRememberedLogin)
#include "tst_remembered_login.moc"
