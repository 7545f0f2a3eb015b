// The cancel request for a running statement holds nobody for long: against a server that never
// answers it returns at once, the wait for it ends when its caller says, and a server that takes
// none is not sent more than a few. (That a request reaches a server that answers, and stops the
// statement there, is shown by the statements' own cancel in tst_pgbackground.)

#include "db/CancelRequest.h"
#include "db/ConnectKeywords.h"
#include "db/PgHandles.h"
#include "support/SilentServer.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>
#include <vector>

using db::CancelRequest;
using namespace std::chrono_literals;

class TestServerFaults : public QObject {
    Q_OBJECT
private slots:
    void silentServerHoldsNobody();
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

    const int pendingBefore = CancelRequest::pendingCount();
    QElapsedTimer asked;
    asked.start();
    const std::shared_ptr<CancelRequest> request = CancelRequest::start(session.get());
    QVERIFY2(asked.elapsed() < 200, qPrintable(QString::number(asked.elapsed())));
    QCOMPARE(request->waitFor(300ms), CancelRequest::State::Pending);
    QVERIFY2(asked.elapsed() < 1000, qPrintable(QString::number(asked.elapsed())));
    QCOMPARE(CancelRequest::pendingCount(), pendingBefore + 1);

    // A server that takes no request is sent no more than a few.
    std::vector<std::shared_ptr<CancelRequest>> more;
    while (CancelRequest::pendingCount() < CancelRequest::kMaxPending)
        more.push_back(CancelRequest::start(session.get()));
    QCOMPARE(CancelRequest::start(session.get())->waitFor(0ms), CancelRequest::State::Failed);
    QCOMPARE(CancelRequest::pendingCount(), CancelRequest::kMaxPending);
}

QTEST_GUILESS_MAIN(TestServerFaults)
#include "tst_server_faults.moc"
