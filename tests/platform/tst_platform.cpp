#include "platform/ApplicationName.h"
#include "platform/AtomicFile.h"
#include "platform/ErrorDisplay.h"
#include "platform/RegularFile.h"
#include "platform/ShellFolders.h"
#include "platform/ShellOpen.h"
#include "platform/SystemError.h"
#include "platform/WindowsPath.h"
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
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Sets the mask of new files' permissions for a scope. Windows has no such mask.
class ScopedUmask {
public:
#ifdef Q_OS_WIN
    explicit ScopedUmask(int)
    {
    }
#else
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask))
    {
    }
    ~ScopedUmask()
    {
        ::umask(m_previous);
    }

private:
    mode_t m_previous;
#endif
};

// Windows error codes the suite expects, by number, so that tables hold them on every platform.
namespace win {
constexpr unsigned long fileNotFound = 2;
constexpr unsigned long pathNotFound = 3;
constexpr unsigned long accessDenied = 5;
constexpr unsigned long notEnoughMemory = 8;
constexpr unsigned long sharingViolation = 32;
constexpr unsigned long noAssociation = 1155;
constexpr unsigned long ddeFailure = 1156;
constexpr unsigned long dllNotFound = 1157;
} // namespace win

// The system's reason for a failure as the platform the suite runs on words it, in the form the
// file messages show it (no closing full stop).
QString systemReason([[maybe_unused]] int posixError, [[maybe_unused]] unsigned long windowsError)
{
#ifdef Q_OS_WIN
    QString reason = platform::windowsErrorText(windowsError);
#else
    QString reason = QString::fromLocal8Bit(std::strerror(posixError));
#endif
    while (reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QStringList filesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The message an atomic writer for target is refused with, or "accepted".
QString creationRefusal(const QString& target)
{
    try {
        platform::AtomicFileWriter writer(target);
    } catch (const platform::FileError& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("accepted");
}

#ifdef Q_OS_WIN
// A file held open by "another program" as a spreadsheet program holds a workbook: shared as
// given, which never includes deletion.
class HeldOpen {
public:
    HeldOpen(const QString& path, DWORD share)
        : m_handle(CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()),
                               GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldOpen()
    {
        if (isOpen())
            CloseHandle(m_handle);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

// Started by the shell in shellOpenShowsTheFileNormally, this program records how it was asked to
// show itself (the start-up flags and show command) in the file that KV_SHOW_PROBE names.
int recordShowCommand(const QString& probe)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const QString part = probe + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QByteArray::number(quint32(startup.dwFlags)) + ' '
               + QByteArray::number(startup.wShowWindow));
    file.close();
    return QFile::rename(part, probe) ? 0 : 1;
}
#endif

} // namespace

#ifndef Q_OS_WIN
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
#endif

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
    void atomicWriteLeavesFileOpenElsewhereUntouched();
    void readingReportsWhatStandsAtThePath();
    void longWindowsPathsTakeTheExtendedForm_data();
    void longWindowsPathsTakeTheExtendedForm();
    void shellOpenerCanBeReplaced();
    void shellResultsReadAsWindowsErrors_data();
    void shellResultsReadAsWindowsErrors();
    void shellOpenShowsTheFileNormally();
    void shellOpenReportsAMissingFile();
    void shellFoldersComeFromTheShell();
    void guardedHandlerShowsError();
    void errorBoxShowsPlainText();
    void folderWithoutTrailingSeparator_data();
    void folderWithoutTrailingSeparator();
    void shownPathsUseThePlatformsSeparators_data();
    void shownPathsUseThePlatformsSeparators();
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
    QCOMPARE(contentOf(target), QByteArray("old content that is longer"));
    writer.commit();
    QCOMPARE(contentOf(target), QByteArray("new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A new file gets the usual permissions, not the temporary file's private ones.
    const QString fresh = dir.filePath("fresh.xlsx");
    {
        const ScopedUmask usual(022);
        platform::AtomicFileWriter freshWriter(fresh);
        freshWriter.write("x");
        freshWriter.commit();
    }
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
    writeFile(target, "keep");
    QFile::setPermissions(target, QFile::ReadOwner);
    QCOMPARE(creationRefusal(target), QString("Cannot create file \"%1\". %2")
                                          .arg(target, systemReason(EACCES, win::accessDenied)));
    QCOMPARE(contentOf(target), QByteArray("keep"));
    QCOMPARE(filesIn(dir), QStringList{"ro.json"});
}

void TestPlatform::atomicWriteReportsMissingFolder()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("no/such/folder/out.xlsx");
    QCOMPARE(creationRefusal(target), QString("Cannot create file \"%1\". %2")
                                          .arg(target, systemReason(ENOENT, win::pathNotFound)));
}

void TestPlatform::atomicWriteFlushesFileThenFolder()
{
#ifdef Q_OS_WIN
    QSKIP("the C library's calls are listened to through the dynamic linker (RTLD_NEXT), which "
          "Windows lacks");
#else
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
#endif
}

void TestPlatform::atomicWriteOverSymbolicLinkKeepsUsualPermissions()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX permission bits and symbolic links to devices: Windows has neither");
#else
    QTemporaryDir dir;
    const ScopedUmask usual(022);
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
#endif
}

void TestPlatform::atomicWriteReportsTheSystemsReason()
{
    QTemporaryDir dir;
    const QString plainFile = dir.filePath("not-a-folder");
    writeFile(plainFile, "");
    QString target = plainFile + "/out.xlsx";
    QCOMPARE(creationRefusal(target), QString("Cannot create file \"%1\". %2")
                                          .arg(target, systemReason(ENOTDIR, win::pathNotFound)));
    // A folder where the file should go: the same words on every platform.
    target = dir.filePath("folder.xlsx");
    QVERIFY(QDir(dir.path()).mkdir("folder.xlsx"));
    QCOMPARE(creationRefusal(target),
             QString("Cannot create file \"%1\". Is a directory").arg(target));

#ifdef Q_OS_WIN
    QSKIP("mounting a read-only file system is Linux's");
#else
    // A new file on a read-only file system (mounting one needs root).
    QTemporaryDir mountPoint;
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k,ro", "tmpfs", mountPoint.path()})
        != 0)
        QSKIP("cannot mount a file system here (needs root)");
    auto unmount = qScopeGuard([&] { QProcess::execute("umount", {mountPoint.path()}); });
    target = mountPoint.filePath("new.xlsx");
    QCOMPARE(creationRefusal(target),
             QString("Cannot create file \"%1\". Read-only file system").arg(target));
#endif
}

void TestPlatform::atomicWriteTakesNamesAtTheLengthLimit()
{
    QTemporaryDir dir;
#ifdef Q_OS_WIN
    const long limit = 255; // UTF-16 units in a name on NTFS
#else
    const long limit = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
#endif
    QVERIFY(limit > 10);
    const QString target = dir.filePath(QString(int(limit) - 5, u'a') + ".xlsx");
    platform::AtomicFileWriter writer(target);
    writer.write("full length");
    writer.commit();
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("full length"));

    // One character more is refused at once, before anything is written to the temporary file
    // (whose own name is short, so that only the final rename would have found it out).
    const QString tooLong = dir.filePath(QString(int(limit) - 4, u'a') + ".xlsx");
    const QString refusal = creationRefusal(tooLong);
#ifdef Q_OS_WIN
    // Windows and wine word it their own ways ("The filename or extension is too long.").
    QVERIFY2(refusal.startsWith(QString("Cannot create file \"%1\". ").arg(tooLong))
                 && refusal.size() > tooLong.size() + 25,
             qPrintable(refusal));
#else
    QCOMPARE(refusal,
             QString("Cannot create file \"%1\". %2").arg(tooLong, systemReason(ENAMETOOLONG, 0)));
#endif
    QCOMPARE(filesIn(dir), QStringList{QFileInfo(target).fileName()});
}

// A workbook open in a spreadsheet program is locked on Windows: the export is refused with the
// file-creation message before anything is written, and when the program opens the workbook while
// the export is being written, the replacing rename fails. Either way the workbook stays as it was
// and no temporary file is left beside it.
void TestPlatform::atomicWriteLeavesFileOpenElsewhereUntouched()
{
#ifndef Q_OS_WIN
    QSKIP("Linux does not lock a file that another program has open");
#else
    QTemporaryDir dir;
    const QString target = dir.filePath("Raport.xlsx");
    writeFile(target, "old");
    const QString inUse = QString("Cannot create file \"%1\". %2")
                              .arg(target, systemReason(0, win::sharingViolation));
    // Not shared at all; shared for reading; shared for reading and writing, not for deletion.
    for (const DWORD share :
         {DWORD(0), DWORD(FILE_SHARE_READ), DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE)}) {
        {
            const HeldOpen held(target, share);
            QVERIFY(held.isOpen());
            QCOMPARE(creationRefusal(target), inUse);
        }
        {
            platform::AtomicFileWriter writer(target);
            writer.write("new");
            const HeldOpen held(target, share);
            QVERIFY(held.isOpen());
            try {
                writer.commit();
                QFAIL("a workbook held open was replaced");
            } catch (const platform::FileError& e) {
                QVERIFY2(QString::fromUtf8(e.what()).startsWith(
                             QString("Cannot create file \"%1\". ").arg(target)),
                         e.what());
            }
        }
        QCOMPARE(contentOf(target), QByteArray("old"));
        QCOMPARE(filesIn(dir), QStringList{"Raport.xlsx"});
    }
#endif
}

// What stands at the path of a small file to be read, in the system's own words: a folder and a
// file too large as the C runtime says them, a missing file as the platform's file calls say it.
void TestPlatform::readingReportsWhatStandsAtThePath()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder.json"));
    writeFile(dir.filePath("large.json"), QByteArray(11, 'x'));
    writeFile(dir.filePath("small.json"), QByteArray(10, 'x'));
    const auto failureFor = [&](const QString& name) {
        return platform::readSmallRegularFile(dir.filePath(name), 10).failure;
    };
    QCOMPARE(failureFor("folder.json"), QString("Is a directory"));
    QCOMPARE(failureFor("large.json"), QString("File too large"));
    QCOMPARE(failureFor("missing.json").remove(QRegularExpression("\\.$")),
             systemReason(ENOENT, win::fileNotFound));
    const platform::SmallFileContent small =
        platform::readSmallRegularFile(dir.filePath("small.json"), 10);
    QVERIFY2(small.ok(), qPrintable(small.failure));
    QCOMPARE(small.bytes, QByteArray(10, 'x'));
}

void TestPlatform::longWindowsPathsTakeTheExtendedForm_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    const QString deep = QString(250, u'a') + "\\Raport.xlsx";
    QTest::newRow("short: as it is") << "C:\\Users\\ana\\Raport.xlsx"
                                     << "C:\\Users\\ana\\Raport.xlsx";
    QTest::newRow("259 characters: as it is")
        << "C:\\" + QString(256, u'a') << "C:\\" + QString(256, u'a');
    QTest::newRow("260 characters: extended")
        << "C:\\" + QString(257, u'a') << "\\\\?\\C:\\" + QString(257, u'a');
    QTest::newRow("long on a drive") << "D:\\" + deep << "\\\\?\\D:\\" + deep;
    QTest::newRow("long on a share")
        << "\\\\srv\\date\\" + deep << "\\\\?\\UNC\\srv\\date\\" + deep;
    QTest::newRow("already extended") << "\\\\?\\C:\\" + deep << "\\\\?\\C:\\" + deep;
    QTest::newRow("a device") << "\\\\.\\pipe\\" + deep << "\\\\.\\pipe\\" + deep;
    QTest::newRow("relative: as it is") << deep << deep;
}

void TestPlatform::longWindowsPathsTakeTheExtendedForm()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(platform::extendedLengthPath(path), expected);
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

void TestPlatform::shellResultsReadAsWindowsErrors_data()
{
    QTest::addColumn<qint64>("result");
    QTest::addColumn<qulonglong>("error");
    QTest::newRow("file not found") << qint64(2) << qulonglong(win::fileNotFound);
    QTest::newRow("access denied") << qint64(5) << qulonglong(win::accessDenied);
    QTest::newRow("out of memory, as 0") << qint64(0) << qulonglong(win::notEnoughMemory);
    QTest::newRow("shell's sharing violation") << qint64(26) << qulonglong(win::sharingViolation);
    QTest::newRow("incomplete association") << qint64(27) << qulonglong(win::noAssociation);
    QTest::newRow("DDE failure") << qint64(29) << qulonglong(win::ddeFailure);
    QTest::newRow("no association") << qint64(31) << qulonglong(win::noAssociation);
    // 32 is a sharing violation as a Windows error code, not as the shell's result.
    QTest::newRow("DLL not found") << qint64(32) << qulonglong(win::dllNotFound);
    QTest::newRow("opened") << qint64(33) << qulonglong(0);
    QTest::newRow("opened, a handle") << qint64(0x7ff612340000) << qulonglong(0);
}

void TestPlatform::shellResultsReadAsWindowsErrors()
{
    QFETCH(qint64, result);
    QFETCH(qulonglong, error);
    QCOMPARE(qulonglong(platform::windowsErrorOfShellResult(result)), error);
}

// The shell opens the file in a normal window: a program it starts is told to show itself so.
// This suite itself stands in for the program (see main).
void TestPlatform::shellOpenShowsTheFileNormally()
{
#ifndef Q_OS_WIN
    QSKIP("the show command the shell passes on is Windows'");
#else
    QTemporaryDir dir;
    const QString probe = dir.filePath("shown.txt");
    qputenv("KV_SHOW_PROBE", probe.toUtf8());
    auto unset = qScopeGuard([] { qunsetenv("KV_SHOW_PROBE"); });
    platform::shellOpen(QCoreApplication::applicationFilePath());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(probe), 60000);
    const QList<QByteArray> shown = contentOf(probe).split(' ');
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0].toUInt() & STARTF_USESHOWWINDOW);
    QCOMPARE(shown[1].toUInt(), uint(SW_SHOWNORMAL));
#endif
}

// A file the shell cannot open is reported with the "Cannot open file" message and Windows' reason.
void TestPlatform::shellOpenReportsAMissingFile()
{
#ifndef Q_OS_WIN
    QSKIP("the desktop's answer is examined on Windows only");
#else
    QTemporaryDir dir;
    const QString missing = QDir::toNativeSeparators(dir.filePath("Raport.xlsx"));
    try {
        platform::shellOpen(missing);
        QFAIL("a missing file was opened");
    } catch (const platform::FileError& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QString("Cannot open file \"%1\". %2")
                     .arg(missing, systemReason(0, win::fileNotFound)));
    }
#endif
}

// The roaming and common application-data folders are the shell's, the ones Windows also names in
// the environment when a session starts; a changed environment variable does not move them.
void TestPlatform::shellFoldersComeFromTheShell()
{
#ifndef Q_OS_WIN
    QSKIP("the shell's folders are Windows'");
#else
    const QString roaming = qEnvironmentVariable("APPDATA");
    const QString common = qEnvironmentVariable("ProgramData");
    QVERIFY2(!roaming.isEmpty() && !common.isEmpty(), "APPDATA and ProgramData are not set");
    QCOMPARE(platform::roamingAppDataFolder(), roaming);
    QCOMPARE(platform::commonAppDataFolder(), common);
    QTemporaryDir elsewhere;
    qputenv("APPDATA", QDir::toNativeSeparators(elsewhere.path()).toUtf8());
    qputenv("ProgramData", QDir::toNativeSeparators(elsewhere.path()).toUtf8());
    auto restore = qScopeGuard([&] {
        qputenv("APPDATA", roaming.toUtf8());
        qputenv("ProgramData", common.toUtf8());
    });
    QCOMPARE(platform::roamingAppDataFolder(), roaming);
    QCOMPARE(platform::commonAppDataFolder(), common);
#endif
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

void TestPlatform::shownPathsUseThePlatformsSeparators_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("expected");
    const int windows = int(platform::PathStyle::Windows);
    const int posix = int(platform::PathStyle::Posix);
    QTest::newRow("Qt's form of a Windows path")
        << "C:/Program Files/kVenTRZ/kVenTRZ.ini" << windows
        << "C:\\Program Files\\kVenTRZ\\kVenTRZ.ini";
    QTest::newRow("mixed separators") << "\\\\srv/date\\a.xlsx" << windows
                                      << "\\\\srv\\date\\a.xlsx";
    QTest::newRow("already Windows'") << "C:\\a\\b.xlsx" << windows << "C:\\a\\b.xlsx";
    QTest::newRow("POSIX path") << "/opt/kventrz/kVenTRZ.ini" << posix
                                << "/opt/kventrz/kVenTRZ.ini";
    QTest::newRow("backslash in a POSIX name") << "/tmp/a\\b.xlsx" << posix << "/tmp/a\\b.xlsx";
}

void TestPlatform::shownPathsUseThePlatformsSeparators()
{
    QFETCH(QString, path);
    QFETCH(int, style);
    QFETCH(QString, expected);
    QCOMPARE(platform::shownPath(path, platform::PathStyle(style)), expected);
}

// A file error carries the system's own text; Windows ends its texts with a full stop and a line
// break, which the message leaves out (the error display adds its own full stop).
void TestPlatform::systemErrorTexts()
{
    // The error of the call just made: Windows keeps it apart from the C library's errno.
    errno = EBUSY;
#ifdef Q_OS_WIN
    SetLastError(ERROR_SHARING_VIOLATION);
    const QString sharingText = platform::lastSystemErrorText();
    QCOMPARE(sharingText, platform::windowsErrorText(ERROR_SHARING_VIOLATION));
    QVERIFY(!sharingText.isEmpty() && !sharingText.startsWith("System error"));
    QVERIFY(!sharingText.endsWith(u'\n') && !sharingText.endsWith(u'\r'));
    QVERIFY(sharingText != platform::windowsErrorText(EBUSY));
#else
    QCOMPARE(platform::lastSystemErrorText(), QString("Device or resource busy"));
#endif
    const QString sharing = "The process cannot access the file because it is being used by "
                            "another process.\r\n";
    QCOMPARE(platform::fileCreationMessage("C:\\x.xlsx", sharing),
             QString("Cannot create file \"C:\\x.xlsx\". The process cannot access the file "
                     "because it is being used by another process"));
}

// On Windows the suite doubles as the program the shell is asked to open (see
// shellOpenShowsTheFileNormally): started with KV_SHOW_PROBE set, it only records how it was shown.
int main(int argc, char* argv[])
{
#ifdef Q_OS_WIN
    if (const QString probe = qEnvironmentVariable("KV_SHOW_PROBE"); !probe.isEmpty())
        return recordShowCommand(probe);
#endif
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPlatform suite;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_platform.moc"
