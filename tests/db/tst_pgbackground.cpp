// Statements run on a worker thread (PgQuery::start): rows and progress handed over whole, the
// session lent and taken back, failures as the blocking calls give them, and the cancel that
// stops a wait for the server at once, for a silent server's connect as for a running statement.

#include "DbTestSupport.h"
#include "support/SilentServer.h"
#include "support/StallingProxy.h"

#include "db/SessionOpen.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <libpq-fe.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

using db::PgConnection;
using db::PgQuery;
using Outcome = db::PgQuery::RunOutcome;

Q_DECLARE_METATYPE(db::PgQuery::RunOutcome)

namespace {

// Waits for a run's end and returns how it ended and its message.
std::pair<Outcome, QString> waitForRun(QSignalSpy& ended)
{
    if (ended.isEmpty() && !ended.wait(30000))
        return {Outcome::Failed, QStringLiteral("the run did not end")};
    const QList<QVariant> arguments = ended.takeFirst();
    return {arguments.at(0).value<Outcome>(), arguments.at(1).toString()};
}

bool waitForRunningStatements(const QString& marker, int expected, int timeoutMs = 5000)
{
    QElapsedTimer waited;
    waited.start();
    while (dbtest::runningStatements(marker) != expected) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// libpq's own blocking connect to a server, for the message it gives.
QString libpqConnectMessage(int port, int timeoutSeconds)
{
    const QByteArray portText = QByteArray::number(port);
    const QByteArray timeout = QByteArray::number(timeoutSeconds);
    const char* keywords[] = {"host",    "port", "dbname", "user", "connect_timeout",
                              "sslmode", nullptr};
    const char* values[] = {
        "127.0.0.1", portText.constData(), "x", "x", timeout.constData(), "prefer", nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 0);
    QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    PQfinish(conn);
    return message;
}

} // namespace

class TestPgBackground : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<db::PgQuery::RunOutcome>();
        KV_REQUIRE_DATABASES();
    }

    void runHandsOverRowsAndSession_data();
    void runHandsOverRowsAndSession();
    void firstRowsAreToldAtOnce();
    void runOnServerOfAnotherDateStyleGetsIsoDates();
    void lentSessionOfChangedSettingsIsRetired_data();
    void lentSessionOfChangedSettingsIsRetired();
    void lentSessionGoesHomeWhenTheStatementMoves();
    void preparationRunsOnTheWorkerAndComesWithTheRows();
    void failedRunLeavesStatementAsBlockingCallsDo();
    void cancelStopsTheServerAndTheStatementRunsAgain();
    void earlyCancelLeavesNothingRunning_data();
    void earlyCancelLeavesNothingRunning();
    void silentServerConnectStopsAtOnce();
    void silentServerTimesOutWithLibpqsMessage();
};

void TestPgBackground::runHandsOverRowsAndSession_data()
{
    QTest::addColumn<bool>("disconnectedMode");
    QTest::newRow("session kept") << false;
    QTest::newRow("disconnected mode") << true;
}

void TestPgBackground::runHandsOverRowsAndSession()
{
    QFETCH(bool, disconnectedMode);
    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    connection.setDisconnectedMode(disconnectedMode);
    const QString pidBefore = dbtest::backendPid(connection);

    PgQuery query(QStringLiteral("dsSeries"), &connection);
    query.setSql({QStringLiteral("select g, 'rand ' || g as t from generate_series(1, 20000) g")});
    QSignalSpy rows(&query, &PgQuery::rowsFetched);
    QSignalSpy opened(&query, &PgQuery::opened);
    QSignalSpy ended(&query, &PgQuery::runEnded);
    query.start();
    QVERIFY(query.isRunning());
    QVERIFY(!query.isActive()); // nothing shows before the rows are all in
    const auto [outcome, message] = waitForRun(ended);
    QCOMPARE(outcome, Outcome::Loaded);
    QCOMPARE(message, QString());
    QVERIFY(!query.isRunning());
    QCOMPARE(opened.size(), 1);
    QCOMPARE(query.recordCount(), 20000);
    QCOMPARE(query.fieldText(QStringLiteral("t")), QString("rand 1"));
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows.last().at(0).toLongLong(), 20000);

    // The session lent to the worker came back, or closed as disconnected mode wants.
    QCOMPARE(connection.connected(), !disconnectedMode);
    if (!disconnectedMode)
        QCOMPARE(dbtest::backendPid(connection), pidBefore);
}

// A statement whose first hundred rows come at once and whose last takes its time: the first
// rows are told as they arrive, not only with the batch of thousands that would hold them, so
// that a caller can tell rows arriving from a server still working.
void TestPgBackground::firstRowsAreToldAtOnce()
{
    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    PgQuery query(QStringLiteral("dsSlowSecond"), &connection);
    // The first rows overflow the server's send buffer, so that most leave before the sleep.
    query.setSql(
        {QStringLiteral("select g, repeat('x', 1000) as pad from generate_series(1, 101) g"),
         QStringLiteral("where g <= 100 or (select true from pg_sleep(3))")});
    QSignalSpy rows(&query, &PgQuery::rowsFetched);
    QSignalSpy ended(&query, &PgQuery::runEnded);
    QElapsedTimer waited;
    waited.start();
    query.start();
    QTRY_VERIFY_WITH_TIMEOUT(!rows.isEmpty() && rows.last().at(0).toLongLong() > 0, 2500);
    QVERIFY(ended.isEmpty());
    QCOMPARE(waitForRun(ended).first, Outcome::Loaded);
    QVERIFY(waited.elapsed() >= 3000);
    QCOMPARE(query.recordCount(), 101);
}

// The worker's own connect asks a server set to another date style for ISO dates, as a connect
// on the statement's thread does, waiting for the answer as it waits for the connect.
void TestPgBackground::runOnServerOfAnotherDateStyleGetsIsoDates()
{
    dbtest::adminExec(QStringLiteral("alter role qel in database %1 set datestyle = 'German, DMY'")
                          .arg(dbtest::kDatabase));
    auto reset = qScopeGuard([] {
        dbtest::adminExec(
            QStringLiteral("alter role qel in database %1 reset datestyle").arg(dbtest::kDatabase));
    });
    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    PgQuery query(QStringLiteral("dsDates"), &connection);
    query.setSql({QStringLiteral("select date '2024-02-29' as day, "
                                 "date '2024-02-29'::varchar as day_text")});
    QSignalSpy ended(&query, &PgQuery::runEnded);
    query.start();
    QCOMPARE(waitForRun(ended).first, Outcome::Loaded);
    QCOMPARE(query.fieldDate(QStringLiteral("day")), QDate(2024, 2, 29));
    QCOMPARE(query.fieldText(QStringLiteral("day_text")), QStringLiteral("2024-02-29"));
}

// A session lent to a run was opened with the settings of that moment: one that comes back after a
// setting changed (the SSL mode, which cannot change under an open session, as any other) must
// not come back into use, and one whose connection is as it was must.
void TestPgBackground::lentSessionOfChangedSettingsIsRetired_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("kept");
    QTest::newRow("nothing changed") << QString() << true;
    QTest::newRow("same user name set again") << QStringLiteral("same user") << true;
    QTest::newRow("SSL mode") << QStringLiteral("ssl mode") << false;
    QTest::newRow("user name") << QStringLiteral("user") << false;
    QTest::newRow("password") << QStringLiteral("password") << false;
    QTest::newRow("root certificate") << QStringLiteral("root certificate") << false;
    QTest::newRow("connect timeout") << QStringLiteral("timeout") << false;
    QTest::newRow("application name") << QStringLiteral("application") << false;
    QTest::newRow("closed") << QStringLiteral("close") << false;
}

void TestPgBackground::lentSessionOfChangedSettingsIsRetired()
{
    QFETCH(QString, change);
    QFETCH(bool, kept);
    const std::map<QString, std::function<void(PgConnection&)>> changes = {
        {QString(), [](PgConnection&) {}},
        {QStringLiteral("same user"), [](PgConnection& c) { c.setUsername(testenv::user()); }},
        {QStringLiteral("ssl mode"), [](PgConnection& c) { c.setSslMode(db::SslMode::Require); }},
        {QStringLiteral("user"), [](PgConnection& c) { c.setUsername(QStringLiteral("other")); }},
        {QStringLiteral("password"),
         [](PgConnection& c) { c.setPassword(testenv::password() + QLatin1Char('x')); }},
        {QStringLiteral("root certificate"),
         [](PgConnection& c) { c.setRootCertificate(testenv::rootCertificate()); }},
        {QStringLiteral("timeout"), [](PgConnection& c) { c.setConnectTimeoutSeconds(5); }},
        {QStringLiteral("application"),
         [](PgConnection& c) { c.setApplicationName(QStringLiteral("other")); }},
        {QStringLiteral("close"), [](PgConnection& c) { c.close(); }},
    };
    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    const QString pid = dbtest::backendPid(connection); // a session to lend
    PgQuery query(QStringLiteral("dsOne"), &connection);
    query.setSql({QStringLiteral("select 1 as n")});
    QSignalSpy ended(&query, &PgQuery::runEnded);
    query.start();
    QVERIFY(!connection.connected());
    changes.at(change)(connection); // the run's end is told on this thread: always after this
    QCOMPARE(waitForRun(ended).first, Outcome::Loaded);
    QCOMPARE(connection.connected(), kept);
    if (kept)
        QCOMPARE(dbtest::backendPid(connection), pid);
}

// A statement pointed at another connection while it runs: the session it borrowed goes home to
// the connection that lent it, not to the new one (which would hold a session of someone else's
// settings); the statement's next run uses the new connection. A home gone meanwhile takes
// nothing back.
void TestPgBackground::lentSessionGoesHomeWhenTheStatementMoves()
{
    PgConnection home;
    PgConnection other;
    dbtest::configure(home, testenv::tlsPort());
    dbtest::configure(other, testenv::tlsPort());
    other.setApplicationName(QStringLiteral("other"));
    const QString pid = dbtest::backendPid(home);
    PgQuery query(QStringLiteral("dsOne"), &home);
    query.setSql({QStringLiteral("select current_setting('application_name') as app")});
    QSignalSpy ended(&query, &PgQuery::runEnded);
    query.start();
    query.setConnection(&other);
    QCOMPARE(waitForRun(ended).first, Outcome::Loaded);
    QVERIFY(!other.connected());
    QVERIFY(home.connected());
    QCOMPARE(dbtest::backendPid(home), pid);

    query.start();
    QCOMPARE(waitForRun(ended).first, Outcome::Loaded);
    QCOMPARE(query.fieldText(QStringLiteral("app")), QStringLiteral("other"));
    QVERIFY(other.connected());

    auto gone = std::make_unique<PgConnection>();
    dbtest::configure(*gone, testenv::tlsPort());
    dbtest::backendPid(*gone);
    query.setConnection(gone.get());
    query.start();
    gone.reset();
    QCOMPARE(waitForRun(ended).first, Outcome::Loaded);
}

void TestPgBackground::preparationRunsOnTheWorkerAndComesWithTheRows()
{
    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    PgQuery query(QStringLiteral("dsSeries"), &connection);
    query.setSql({QStringLiteral("select g from generate_series(1, 3000) g")});
    std::atomic<bool> onOtherThread = false;
    const QThread* main = QThread::currentThread();
    query.setRowsPreparation<std::size_t>([&](const table::TablePtr& rows) {
        onOtherThread = QThread::currentThread() != main;
        return rows->rowCount();
    });
    std::size_t preparedFor = 0;
    bool takenTwice = false;
    connect(&query, &PgQuery::opened, this, [&] {
        preparedFor = query.takePreparedRows<std::size_t>().value_or(0);
        takenTwice = query.takePreparedRows<std::size_t>().has_value();
    });
    QSignalSpy ended(&query, &PgQuery::runEnded);
    query.start();
    QCOMPARE(waitForRun(ended).first, Outcome::Loaded);
    QVERIFY(onOtherThread);
    QCOMPARE(preparedFor, std::size_t(3000));
    QVERIFY(!takenTwice);

    // Asked for in another type, what a run made gives nothing, never a value misread.
    bool takenAsAnother = false;
    connect(&query, &PgQuery::reloaded, this,
            [&] { takenAsAnother = query.takePreparedRows<double>().has_value(); });
    query.start();
    QCOMPARE(waitForRun(ended).first, Outcome::Loaded);
    QVERIFY(!takenAsAnother);

    // Nothing is kept for rows that came without a run.
    query.refresh();
    QVERIFY(!query.takePreparedRows<std::size_t>());
}

void TestPgBackground::failedRunLeavesStatementAsBlockingCallsDo()
{
    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    PgQuery query(QStringLiteral("dsDivide"), &connection);
    query.setSql({QStringLiteral("select 10 / cast(:d as integer) as q")});
    QSignalSpy ended(&query, &PgQuery::runEnded);

    // A closed statement stays closed.
    query.paramByName(QStringLiteral("d")).setText(QStringLiteral("0"));
    query.start();
    auto [outcome, message] = waitForRun(ended);
    QCOMPARE(outcome, Outcome::Failed);
    QCOMPARE(message, QString("division by zero"));
    QVERIFY(!query.isActive());

    // An open one keeps the rows it had, as a failed refresh() does.
    query.paramByName(QStringLiteral("d")).setText(QStringLiteral("5"));
    query.start();
    QCOMPARE(waitForRun(ended).first, Outcome::Loaded);
    query.paramByName(QStringLiteral("d")).setText(QStringLiteral("0"));
    QSignalSpy reloaded(&query, &PgQuery::reloaded);
    query.start();
    std::tie(outcome, message) = waitForRun(ended);
    QCOMPARE(outcome, Outcome::Failed);
    QVERIFY(query.isActive());
    QCOMPARE(query.fieldInteger(QStringLiteral("q")), 2);
    QCOMPARE(reloaded.size(), 0);
}

void TestPgBackground::cancelStopsTheServerAndTheStatementRunsAgain()
{
    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    PgQuery query(QStringLiteral("dsSleep"), &connection);
    const QString marker = QStringLiteral("cancel-marker-7781");
    query.setSql({QStringLiteral("select pg_sleep(60), '%1' as marker").arg(marker)});
    QSignalSpy ended(&query, &PgQuery::runEnded);
    query.start();
    QVERIFY(waitForRunningStatements(marker, 1));

    query.cancel();
    // The run ends at once, without waiting for the server.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().at(0).value<Outcome>(), Outcome::Cancelled);
    QVERIFY(!query.isRunning());
    QVERIFY(!query.isActive());
    // The server was asked to stop: the statement is gone long before its minute is up.
    QVERIFY(waitForRunningStatements(marker, 0, 3000));

    // A cancelled run hands nothing back; the next run works on the same connection.
    ended.clear();
    query.setSql({QStringLiteral("select 42 as answer")});
    query.start();
    QCOMPARE(waitForRun(ended).first, Outcome::Loaded);
    QCOMPARE(query.fieldInteger(QStringLiteral("answer")), 42);
    QCOMPARE(ended.size(), 0);
}

// A cancel at any moment of a run, from before its connect to well into its statement, leaves no
// statement of ours running on the server: on a new session, on a kept one (the statement is sent
// at once), and on one whose words reach the server late, after a cancel request sent later on a
// connection of its own. The server ignores a request that comes before the statement has started
// there, and a session closed under a statement that sends nothing (a long sort, a sleep) goes
// unnoticed until the statement ends.
void TestPgBackground::earlyCancelLeavesNothingRunning_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QString>("session");
    for (const QString session : {"new", "kept", "lagging"})
        for (const int delay : {0, 100, 200, 400, 800})
            QTest::addRow("%s session, %d ms", qPrintable(session), delay) << delay << session;
}

void TestPgBackground::earlyCancelLeavesNothingRunning()
{
    QFETCH(int, delayMs);
    QFETCH(QString, session);
    StallingProxy proxy(testenv::tlsPort());
    QVERIFY(proxy.port() > 0);
    PgConnection connection;
    dbtest::configure(connection, proxy.port());
    if (session != QLatin1String("new"))
        dbtest::backendPid(connection); // the run starts on the session at once
    if (session == QLatin1String("lagging"))
        proxy.delayToServer(std::chrono::milliseconds(300));
    PgQuery query(QStringLiteral("dsSleep"), &connection);
    const QString marker = QStringLiteral("early-cancel-%1-%2").arg(session).arg(delayMs);
    query.setSql({QStringLiteral("select pg_sleep(30), '%1' as marker").arg(marker)});
    query.start();
    if (delayMs > 0)
        QTest::qWait(delayMs);
    query.cancel();
    QTest::qWait(2000);
    const int running = dbtest::runningStatements(marker);
    if (running > 0) // not to hold the server's time for the next cases
        dbtest::adminExec(
            QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                           "where pid <> pg_backend_pid() and position('%1' in query) > 0")
                .arg(marker));
    QCOMPARE(running, 0);
}

void TestPgBackground::silentServerConnectStopsAtOnce()
{
    SilentServer silent;
    QVERIFY(silent.port() > 0);
    PgConnection connection;
    dbtest::configure(connection, silent.port());
    PgQuery query(QStringLiteral("dsSilent"), &connection);
    query.setSql({QStringLiteral("select 1 as x")});
    QSignalSpy ended(&query, &PgQuery::runEnded);
    query.start();
    QTest::qWait(300); // the connect is under way, waiting for an answer that never comes
    QVERIFY(ended.isEmpty());
    query.cancel();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().at(0).value<Outcome>(), Outcome::Cancelled);

    // The worker itself gives up as quickly: a stop check is asked between short waits.
    QElapsedTimer stopped;
    stopped.start();
    db::ConnectKeywords params;
    params.set("host", QStringLiteral("127.0.0.1"));
    params.set("port", QString::number(silent.port()));
    params.setTimeoutSeconds(15);
    QVERIFY_THROWS_EXCEPTION(db::Cancelled,
                             db::openSession(params, [&] { return stopped.elapsed() > 200; }));
    QVERIFY2(stopped.elapsed() < 1000, qPrintable(QString::number(stopped.elapsed())));
}

void TestPgBackground::silentServerTimesOutWithLibpqsMessage()
{
    SilentServer silent;
    QVERIFY(silent.port() > 0);
    PgConnection connection;
    dbtest::configure(connection, silent.port());
    connection.setConnectTimeoutSeconds(2);
    PgQuery query(QStringLiteral("dsSilent"), &connection);
    query.setSql({QStringLiteral("select 1 as x")});
    QSignalSpy ended(&query, &PgQuery::runEnded);
    QElapsedTimer waited;
    waited.start();
    query.start();
    const auto [outcome, message] = waitForRun(ended);
    QCOMPARE(outcome, Outcome::Failed);
    QVERIFY(waited.elapsed() >= 1900);
    QCOMPARE(message, libpqConnectMessage(silent.port(), 2));
    QVERIFY(message.endsWith("timeout expired"));
}

QTEST_MAIN(TestPgBackground)
#include "tst_pgbackground.moc"
