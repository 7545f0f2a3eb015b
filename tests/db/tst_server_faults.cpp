// What a server's faults do to the work that waits on it. The cancel request for a running
// statement holds nobody for long: against a server that never answers it returns at once, the
// wait for it ends when its caller says, and a server that takes none is not sent more than a few.
// (That a request reaches a server that answers, and stops the statement there, is shown by the
// statements' own cancel in tst_pgbackground.) A program quits at once whatever the server or the
// network does under its load. A session lost in the middle of a statement is reported once, in
// the words of its first failure.

#include "DbTestSupport.h"
#include "db/CancelRequest.h"
#include "db/ConnectKeywords.h"
#include "db/PgHandles.h"
#include "support/SilentServer.h"
#include "support/StallingProxy.h"
#include "work/WorkThreads.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using db::CancelRequest;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(db::PgQuery::RunOutcome)

class TestServerFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<db::PgQuery::RunOutcome>(); }
    void silentServerHoldsNobody();
    void quitEndsProcessWhateverTheServerDoes_data();
    void quitEndsProcessWhateverTheServerDoes();
    void lostSessionReportedOnce();
};

void TestServerFaults::silentServerHoldsNobody()
{
    SilentServer silent;
    QVERIFY(silent.port() > 0);
    db::ConnectKeywords params;
    params.set("host", QStringLiteral("127.0.0.1"));
    params.set("port", QString::number(silent.port()));
    params.set("sslmode", QStringLiteral("disable"));
    db::PgConnHandle session(params.start());
    QVERIFY(session);
    // A session under way: the server has the connection and our first words, and says nothing.
    for (int i = 0; i < 200 && PQconnectPoll(session.get()) != PGRES_POLLING_READING; ++i)
        QTest::qWait(10);
    QCOMPARE(PQconnectPoll(session.get()), PGRES_POLLING_READING);

    const int pendingBefore = work::unwaitedCount();
    QElapsedTimer asked;
    asked.start();
    const std::shared_ptr<CancelRequest> request = CancelRequest::start(session.get());
    QVERIFY2(asked.elapsed() < 200, qPrintable(QString::number(asked.elapsed())));
    QCOMPARE(request->waitFor(300ms), CancelRequest::State::Pending);
    QVERIFY2(asked.elapsed() < 1000, qPrintable(QString::number(asked.elapsed())));
    QCOMPARE(work::unwaitedCount(), pendingBefore + 1);

    // A server that takes no request is sent no more than a few.
    std::vector<std::shared_ptr<CancelRequest>> more;
    while (work::unwaitedCount() < work::kMaxUnwaited)
        more.push_back(CancelRequest::start(session.get()));
    QCOMPARE(CancelRequest::start(session.get())->waitFor(0ms), CancelRequest::State::Failed);
    QCOMPARE(work::unwaitedCount(), work::kMaxUnwaited);
}

void TestServerFaults::quitEndsProcessWhateverTheServerDoes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("silentFromTheStart");
    QTest::newRow("cancel, then quit, network stalled under the statement")
        << QStringLiteral("cancel") << false;
    QTest::newRow("quit during a load, network stalled under the statement")
        << QStringLiteral("quit") << false;
    QTest::newRow("quit during the connect to a silent server") << QStringLiteral("quit") << true;
}

// The probe loads a statement through the proxy; the network stalls under it (or the server never
// answers its connect), and the probe quits. It must end within 2 s of quitting: nothing at its
// end may wait on the network (a cancel request for the statement included, which waits for
// ever here).
void TestServerFaults::quitEndsProcessWhateverTheServerDoes()
{
    QFETCH(QString, how);
    QFETCH(bool, silentFromTheStart);
    KV_REQUIRE_DATABASES();
    StallingProxy proxy(testenv::tlsPort());
    SilentServer silent;
    QVERIFY(proxy.port() > 0 && silent.port() > 0);
    const QString marker = QStringLiteral("quit-probe-%1-%2").arg(how).arg(silentFromTheStart);
    QTemporaryDir dir;
    const QString goFile = dir.filePath(QStringLiteral("go"));
    const int port = silentFromTheStart ? silent.port() : proxy.port();

    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedChannels);
    probe.start(QStringLiteral(KV_QUIT_PROBE), {QString::number(port), marker, how, goFile});
    QVERIFY(probe.waitForStarted());
    if (silentFromTheStart) {
        QTest::qWait(500); // the connect is under way
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(dbtest::runningStatements(marker), 1, 20000);
        proxy.goSilent();
    }

    QFile(goFile).open(QIODevice::WriteOnly);
    QElapsedTimer quitting;
    quitting.start();
    const bool ended = probe.waitForFinished(10000);
    const qint64 elapsed = quitting.elapsed();
    if (!ended) {
        probe.kill();
        probe.waitForFinished();
    }
    qInfo("%s: the process ended %lld ms after quitting", qPrintable(marker), elapsed);
    // The statement the stalled network left behind ends with the test.
    dbtest::adminExec(
        QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                       "where pid <> pg_backend_pid() and position('%1' in query) > 0")
            .arg(marker));
    QVERIFY2(ended, "the process was still running 10 s after quitting");
    QVERIFY2(elapsed < 2000, qPrintable(QStringLiteral("ended after %1 ms").arg(elapsed)));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
}

// The connection ends under a statement the server is working on, as when the server's process
// is killed: libpq's first word on it is the message, without a second line for the same loss.
void TestServerFaults::lostSessionReportedOnce()
{
    KV_REQUIRE_DATABASES();
    StallingProxy proxy(testenv::tlsPort());
    QVERIFY(proxy.port() > 0);
    db::PgConnection connection;
    dbtest::configure(connection, proxy.port());
    db::PgQuery query(QStringLiteral("dsSlow"), &connection);
    query.setSql({QStringLiteral("select pg_sleep(10)")});
    QSignalSpy ended(&query, &db::PgQuery::runEnded);
    query.start();
    // Connected and the statement sent: the server sleeps, the client waits for its answer.
    QTest::qWait(3000);
    QVERIFY(ended.isEmpty());
    proxy.dropConnections();
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.first().at(0).value<db::PgQuery::RunOutcome>(),
             db::PgQuery::RunOutcome::Failed);
    // libpq words the loss by the platform's TLS and socket layers ("SSL SYSCALL error: EOF
    // detected" here): one line, without the second one a later call adds for the same loss.
    const QString message = ended.first().at(1).toString();
    QVERIFY2(!message.isEmpty() && !message.contains(u'\n'), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("invalid socket")), qPrintable(message));
    QVERIFY(!connection.connected());
}

QTEST_GUILESS_MAIN(TestServerFaults)
#include "tst_server_faults.moc"
