// The process keeps its memory, and the passwords in it, out of core files and error reports.

#include "platform/CrashDumps.h"

#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX
// Whether a child that crashes in folder, after keepMemoryOutOfCrashDumps() when kept, leaves a
// core file as the system is set up to write one. The child does only what is safe after a fork
// of a process with threads.
bool crashLeavesCore(const QTemporaryDir& folder, bool kept)
{
    const QByteArray path = QFile::encodeName(folder.path());
    const pid_t child = ::fork();
    if (child == 0) {
        if (kept)
            platform::keepMemoryOutOfCrashDumps();
        // Enough for the kernel to start a core file; AddressSanitizer sets the limit to 0.
        const rlimit limit{16 * 1024 * 1024, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &limit);
        if (::chdir(path.constData()) != 0)
            ::_exit(2);
        std::signal(SIGQUIT, SIG_DFL); // its default action writes a core file
        std::raise(SIGQUIT);
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WCOREDUMP(status);
}
#endif

} // namespace

class TestCrashDumps : public QObject {
    Q_OBJECT
private slots:
    void crashLeavesNoCoreFile();
    void memoryIsKeptOutOfCrashDumps();
};

void TestCrashDumps::crashLeavesNoCoreFile()
{
#ifndef Q_OS_LINUX
    QSKIP("a crash is made in a forked child, which Linux alone does here");
#else
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!crashLeavesCore(folder, false))
        QSKIP("this system writes no core files (core pattern, limits), so there is nothing to "
              "keep the memory out of");
    QTemporaryDir keptFolder;
    QVERIFY(!crashLeavesCore(keptFolder, true));
    QVERIFY(QDir(keptFolder.path()).isEmpty());
#endif
}

void TestCrashDumps::memoryIsKeptOutOfCrashDumps()
{
#ifdef Q_OS_LINUX
    // A process starts dumpable, so the check below sees the call's own effect.
    QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
#endif
    platform::keepMemoryOutOfCrashDumps();
    QVERIFY(platform::memoryKeptOutOfCrashDumps());
#ifdef Q_OS_LINUX
    // Asked of the system itself: a crash now writes no core file.
    QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
#endif
}

QTEST_GUILESS_MAIN(TestCrashDumps)
#include "tst_crash_dumps.moc"
