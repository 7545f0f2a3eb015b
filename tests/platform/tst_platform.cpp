#include "platform/ApplicationName.h"
#include "platform/AtomicFile.h"
#include "platform/ErrorDisplay.h"
#include "platform/ShellFolders.h"
#include "platform/ShellOpen.h"
#include "platform/SystemError.h"
#include "support/ErrorBox.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

// The file system calls of the atomic write, recorded while a test listens: these definitions
// stand in for the C library's (the program's own symbols come first) and pass each call on.
namespace {
bool g_listening = false;
QStringList g_calls;

QString pathOfDescriptor(int fd)
{
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}
} // namespace

extern "C" int fsync(int fd)
{
    static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (g_listening)
        g_calls << QStringLiteral("sync ") + pathOfDescriptor(fd);
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto next =
        reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    if (g_listening)
        g_calls
            << QStringLiteral("rename %1 %2").arg(QFile::decodeName(from), QFile::decodeName(to));
    return next(from, to);
}

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void applicationName_data();
    void applicationName();
    void fullStopRule_data();
    void fullStopRule();
    void atomicWriteReplacesWholeFile();
    void atomicWriteLeavesNothingOnFailure();
    void atomicWriteRefusesReadOnlyTarget();
    void atomicWriteReportsMissingFolder();
    void atomicWriteFlushesFileThenFolder();
    void atomicWriteOverSymbolicLinkKeepsUsualPermissions();
    void atomicWriteReportsTheSystemsReason();
    void atomicWriteTakesNamesAtTheLengthLimit();
    void shellOpenerCanBeReplaced();
    void guardedHandlerShowsError();
    void errorBoxShowsPlainText();
    void folderWithoutTrailingSeparator_data();
    void folderWithoutTrailingSeparator();
    void systemErrorTexts();
};

void TestPlatform::applicationName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("usual") << "/opt/kv/kVenTRZ.exe"
                           << "kventrz";
    QTest::newRow("no extension") << "/usr/bin/kVenTRZ"
                                  << "kventrz";
    QTest::newRow("several dots") << "/x/ABC.Test.EXE"
                                  << "Abc";
    QTest::newRow("first letter kept") << "/x/kVENTRZ"
                                       << "kventrz";
    QTest::newRow("dot in folder only") << "/a.b/Prog"
                                        << "Prog";
    QTest::newRow("non-ASCII") << "/x/ĂLA.BALA"
                               << "Ăla";
    QTest::newRow("leading dot") << "/x/.hidden"
                                 << "";
}

void TestPlatform::applicationName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(platform::applicationNameFromPath(path), name);
}

void TestPlatform::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Companie inexistenta"
                            << "Companie inexistenta.";
    QTest::newRow("quote") << "apasati butonul \"Prezinta date\""
                           << "apasati butonul \"Prezinta date\"";
    QTest::newRow("space") << "pentru user-ul "
                           << "pentru user-ul ";
    QTest::newRow("full stop") << "Gata."
                               << "Gata.";
    QTest::newRow("slash sorts after") << "a/"
                                       << "a/.";
    QTest::newRow("comma sorts before") << "a,"
                                        << "a,";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPlatform::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(platform::withFullStop(message), shown);
}

void TestPlatform::atomicWriteReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.json");
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old content that is longer");
    }
    platform::AtomicFileWriter writer(target);
    writer.write("new");
    QFile before(target);
    QVERIFY(before.open(QIODevice::ReadOnly));
    QCOMPARE(before.readAll(), QByteArray("old content that is longer"));
    writer.commit();
    QFile after(target);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), QByteArray("new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A new file gets the usual permissions, not the temporary file's private ones.
    const mode_t previousMask = ::umask(022);
    const QString fresh = dir.filePath("fresh.xlsx");
    platform::AtomicFileWriter freshWriter(fresh);
    freshWriter.write("x");
    freshWriter.commit();
    ::umask(previousMask);
    QVERIFY(QFileInfo(fresh).permissions().testFlag(QFile::ReadGroup));
    QVERIFY(QFileInfo(fresh).permissions().testFlag(QFile::ReadOther));
}

void TestPlatform::atomicWriteLeavesNothingOnFailure()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.xlsx");
    {
        platform::AtomicFileWriter writer(target);
        writer.write("partial");
        // destroyed without commit: a failed export
    }
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestPlatform::atomicWriteRefusesReadOnlyTarget()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("ro.json");
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    QFile::setPermissions(target, QFile::ReadOwner);
    try {
        platform::AtomicFileWriter writer(target);
        QFAIL("a read-only file was accepted");
    } catch (const platform::FileError& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QString("Cannot create file \"%1\". Permission denied").arg(target));
    }
}

void TestPlatform::atomicWriteReportsMissingFolder()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("no/such/folder/out.xlsx");
    try {
        platform::AtomicFileWriter writer(target);
        QFAIL("a file in a missing folder was accepted");
    } catch (const platform::FileError& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QString("Cannot create file \"%1\". No such file or directory").arg(target));
    }
}

void TestPlatform::atomicWriteFlushesFileThenFolder()
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).canonicalPath();
    const QString target = folder + "/out.xlsx";
    platform::AtomicFileWriter writer(target);
    // Written by someone else (the workbook library writes by path), as an export does.
    {
        QFile file(writer.temporaryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("workbook");
    }
    g_calls.clear();
    g_listening = true;
    writer.commit();
    g_listening = false;
    QCOMPARE(g_calls,
             (QStringList{"sync " + writer.temporaryPath(),
                          "rename " + writer.temporaryPath() + " " + target, "sync " + folder}));
}

void TestPlatform::atomicWriteOverSymbolicLinkKeepsUsualPermissions()
{
    QTemporaryDir dir;
    const mode_t previousMask = ::umask(022);
    auto restoreMask = qScopeGuard([&] { ::umask(previousMask); });
    // A link to a device everyone may write, and one to a private file: the file that takes the
    // link's place has a new file's permissions, and the linked files stay as they were.
    const QString privateFile = dir.filePath("private");
    {
        QFile file(privateFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("secret");
    }
    QFile::setPermissions(privateFile, QFile::ReadOwner | QFile::WriteOwner);
    for (const QString& linked : {QString("/dev/zero"), privateFile}) {
        const QString target = dir.filePath("link.xlsx");
        QFile::remove(target);
        QVERIFY(QFile::link(linked, target));
        platform::AtomicFileWriter writer(target);
        writer.write("new");
        writer.commit();
        struct stat written;
        QCOMPARE(::lstat(QFile::encodeName(target).constData(), &written), 0);
        QVERIFY(S_ISREG(written.st_mode));
        QCOMPARE(written.st_mode & 07777, mode_t(0644));
    }
    QFile kept(privateFile);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("secret"));
    struct stat linked;
    QCOMPARE(::stat(QFile::encodeName(privateFile).constData(), &linked), 0);
    QCOMPARE(linked.st_mode & 07777, mode_t(0600));
}

void TestPlatform::atomicWriteReportsTheSystemsReason()
{
    QTemporaryDir dir;
    const QString plainFile = dir.filePath("not-a-folder");
    {
        QFile file(plainFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto messageFor = [](const QString& target) {
        try {
            platform::AtomicFileWriter writer(target);
        } catch (const platform::FileError& e) {
            return QString::fromUtf8(e.what());
        }
        return QString("accepted");
    };
    QString target = plainFile + "/out.xlsx";
    QCOMPARE(messageFor(target), QString("Cannot create file \"%1\". Not a directory").arg(target));

    // A new file on a read-only file system (mounting one needs root).
    QTemporaryDir mountPoint;
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k,ro", "tmpfs", mountPoint.path()})
        != 0)
        QSKIP("cannot mount a file system here (needs root)");
    auto unmount = qScopeGuard([&] { QProcess::execute("umount", {mountPoint.path()}); });
    target = mountPoint.filePath("new.xlsx");
    QCOMPARE(messageFor(target),
             QString("Cannot create file \"%1\". Read-only file system").arg(target));
}

void TestPlatform::atomicWriteTakesNamesAtTheLengthLimit()
{
    QTemporaryDir dir;
    const long limit = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    QVERIFY(limit > 10);
    const QString target = dir.filePath(QString(int(limit) - 5, u'a') + ".xlsx");
    platform::AtomicFileWriter writer(target);
    writer.write("full length");
    writer.commit();
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("full length"));
}

void TestPlatform::shellOpenerCanBeReplaced()
{
    QStringList opened;
    const platform::ShellOpener previous =
        platform::setShellOpener([&](const QString& path) { opened << path; });
    platform::shellOpen("/tmp/Raport.xlsx");
    platform::setShellOpener(previous);
    QCOMPARE(opened, QStringList{"/tmp/Raport.xlsx"});
}

void TestPlatform::guardedHandlerShowsError()
{
    QStringList shown;
    platform::setApplicationName("kventrz");
    auto previous = platform::setErrorDisplay(
        [&](const QString& title, const QString& text) { shown << title << text; });
    auto handler = platform::guarded([] { throw std::runtime_error("Companie inexistenta"); });
    handler();
    platform::setErrorDisplay(previous);
    QCOMPARE(shown, QStringList({"kventrz", "Companie inexistenta."}));
}

// The real box, not the recorder: titled with the application name, error icon, one OK button,
// and the message exactly as it reads, markup shown as text (never bold, a link, or an image
// loaded from the named file).
void TestPlatform::errorBoxShowsPlainText()
{
    platform::setApplicationName("kventrz");
    const QString message =
        "<b>Ion</b> <a href=\"https://e.example/\">reseteaza parola</a><img src=\"kv-none.png\">";
    const testenv::ErrorBoxSeen box =
        testenv::readErrorBoxes([&] { platform::showError(message); });
    QCOMPARE(box.count, 1);
    QCOMPARE(box.title, QString("kventrz"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{"OK"});
    QCOMPARE(box.text, message + ".");
    QCOMPARE(box.textFormat, Qt::PlainText);
}

void TestPlatform::folderWithoutTrailingSeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Windows folder") << "C:\\Users\\ana\\AppData\\Roaming\\"
                                    << "C:\\Users\\ana\\AppData\\Roaming";
    QTest::newRow("Windows drive root") << "C:\\"
                                        << "C:\\";
    QTest::newRow("network share") << "\\\\srv\\date\\"
                                   << "\\\\srv\\date";
    QTest::newRow("XDG folder") << "/home/ana/.config//"
                                << "/home/ana/.config";
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("shell failed: empty") << ""
                                         << "";
}

void TestPlatform::folderWithoutTrailingSeparator()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(platform::folderWithoutTrailingSeparator(folder), expected);
}

// A file error carries the system's own text; Windows ends its texts with a full stop and a line
// break, which the message leaves out (the error display adds its own full stop).
void TestPlatform::systemErrorTexts()
{
    errno = EBUSY;
    QCOMPARE(platform::lastSystemErrorText(), QString("Device or resource busy"));
    const QString sharing = "The process cannot access the file because it is being used by "
                            "another process.\r\n";
    QCOMPARE(platform::fileCreationMessage("C:\\x.xlsx", sharing),
             QString("Cannot create file \"C:\\x.xlsx\". The process cannot access the file "
                     "because it is being used by another process"));
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
