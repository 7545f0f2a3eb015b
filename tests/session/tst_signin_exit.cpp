// The program ends when its user closes it, whatever a server does meanwhile: a sign-in that waits
// on the directory server, which then stops answering, is given up with the login dialog's close
// box, and closing the main window ends the process at once. Run as a separate process (the
// probe), since what is measured is the process's own end.

#include "db/PgConnection.h"
#include "db/PgQuery.h"
#include "support/StallingProxy.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The administrator's connection to the directory database, holding m_firma locked in a
// transaction while it lives: a directory lookup waits on the server meanwhile.
class DirectoryLock {
public:
    DirectoryLock()
    {
        for (db::PgConnection* connection : {&m_holder, &m_observer}) {
            connection->setServer(testenv::host());
            connection->setPort(testenv::tlsPort());
            connection->setDatabase(QStringLiteral("qel_mob"));
            connection->setUsername(qEnvironmentVariable("KV_TEST_PG_ADMIN_USER"));
            connection->setPassword(qEnvironmentVariable("KV_TEST_PG_ADMIN_PASSWORD"));
        }
        run(QStringLiteral("begin"));
        run(QStringLiteral("lock table m_firma in access exclusive mode"));
    }

    // The program's sessions waiting for the lock, as the server sees them.
    bool waitForWaitingSessions(int expected, int timeoutMs)
    {
        db::PgQuery query(QStringLiteral("dsWaiting"), &m_observer);
        query.setSql({QStringLiteral("select count(*) as n from pg_stat_activity"),
                      QStringLiteral("where application_name = 'kVenTRZ'"),
                      QStringLiteral("and wait_event_type = 'Lock'")});
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            query.refresh();
            if (query.fieldInteger(QStringLiteral("n")) == expected)
                return true;
            if (waited.elapsed() > timeoutMs)
                return false;
            QTest::qWait(50);
        }
    }

private:
    void run(const QString& sql)
    {
        db::PgQuery query(QStringLiteral("dsAdmin"), &m_holder);
        query.setSql({sql});
        query.open();
    }

    db::PgConnection m_holder;
    db::PgConnection m_observer;
};

} // namespace

class TestSignInExit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { KV_REQUIRE_DATABASES(); }
    void closingAfterStoppedSignInEndsProcess();
};

void TestSignInExit::closingAfterStoppedSignInEndsProcess()
{
    StallingProxy proxy(testenv::tlsPort());
    QVERIFY(proxy.port() > 0);
    QTemporaryDir dir;
    const QString settings = testenv::writeSettings(dir, proxy.port());
    const QString goFile = dir.filePath(QStringLiteral("go"));
    DirectoryLock lock;

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(KV_SIGNIN_EXIT_PROBE), {settings, goFile});
    QVERIFY(program.waitForStarted());
    // The lookup reached the server and waits there; then the server falls silent.
    QVERIFY(lock.waitForWaitingSessions(1, 20000));
    proxy.goSilent();

    QFile(goFile).open(QIODevice::WriteOnly);
    QElapsedTimer closing;
    closing.start();
    const bool ended = program.waitForFinished(10000);
    const qint64 elapsed = closing.elapsed();
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the process was still running 10 s after its user closed it");
    QVERIFY2(elapsed < 2000, qPrintable(QStringLiteral("ended after %1 ms").arg(elapsed)));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestSignInExit)
#include "tst_signin_exit.moc"
