// What a server's faults do to the work that waits on it. The cancel request for a running
// statement holds nobody for long: against a server that never answers it returns at once, the
// wait for it ends when its caller says, and a server that takes none is not sent more than a few.
// (That a request reaches a server that answers, and stops the statement there, is shown by the
// statements' own cancel in tst_pgbackground.) A session lost in the middle of a statement is
// reported once, in the words of its first failure.

#include "DbTestSupport.h"
#include "db/CancelRequest.h"
#include "db/ConnectKeywords.h"
#include "db/PgHandles.h"
#include "support/SilentServer.h"
#include "support/StallingProxy.h"
#include "work/WorkThreads.h"

#include <QElapsedTimer>
#include <QSignalSpy>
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
