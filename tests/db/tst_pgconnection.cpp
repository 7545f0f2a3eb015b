// PgConnection against the two test clusters: settings semantics, SSL modes, and the failures
// a user can meet (unreachable port, refused account, unknown database, no encryption).

#include "DbTestSupport.h"

#include <QtTest>

#include <functional>

using db::PgConnection;
using db::PgError;
using db::PgQuery;
using db::SslMode;

namespace {

// Whether the present session is encrypted, as the server sees it.
bool sessionUsesSsl(PgConnection& connection)
{
    PgQuery query(QStringLiteral("dsSsl"), &connection);
    query.setSql({QStringLiteral("select ssl from pg_stat_ssl where pid = pg_backend_pid()")});
    query.open();
    return query.fieldBoolean(QStringLiteral("ssl"));
}

QString currentDatabase(PgConnection& connection)
{
    PgQuery query(QStringLiteral("dsDb"), &connection);
    query.setSql({QStringLiteral("select current_database() as db")});
    query.open();
    return query.fieldText(QStringLiteral("db"));
}

// What a session's settings say about where it is and how it was set up.
QStringList sessionSettings(PgConnection& connection)
{
    PgQuery query(QStringLiteral("dsSettings"), &connection);
    query.setSql({QStringLiteral("select current_database() || ' ' || inet_server_addr()"),
                  QStringLiteral("  || ' ' || current_setting('search_path')"),
                  QStringLiteral("  || ' ' || current_setting('work_mem')"),
                  QStringLiteral("  || ' ' || current_setting('TimeZone')"),
                  QStringLiteral("  || ' ' || current_setting('DateStyle')"),
                  QStringLiteral("  || ' ' || current_setting('geqo')"),
                  QStringLiteral("  || ' ' || current_setting('application_name')"),
                  QStringLiteral("  || ' ' || current_setting('client_encoding') as settings")});
    query.open();
    return query.fieldText(QStringLiteral("settings")).split(u' ');
}

QString serverApplicationName(PgConnection& connection)
{
    PgQuery query(QStringLiteral("dsApplicationName"), &connection);
    query.setSql({QStringLiteral("select current_setting('application_name') as name")});
    query.open();
    return query.fieldText(QStringLiteral("name"));
}

using Setup = std::function<void(PgConnection&)>;

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestPgConnection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { KV_REQUIRE_DATABASES(); }

    void samePresentValueChangesNothing();
    void differentValueClosesAndAppliesAtNextConnect_data();
    void differentValueClosesAndAppliesAtNextConnect();
    void sslModeOfOpenConnectionCannotChange();

    void sslModes_data();
    void sslModes();
    void verifyFullRefusesCertificateOfAnotherAuthority();
    void verifyFullChecksHostName();

    void connectFailures_data();
    void connectFailures();
    void lostSessionIsReplacedAtNextUse();
    void environmentIsNotRead();
    void applicationNameIsTheConnectionsSetting();
};

void TestPgConnection::samePresentValueChangesNothing()
{
    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    connection.open();
    const QString pid = dbtest::backendPid(connection);

    connection.setServer(connection.server());
    connection.setPort(connection.port());
    connection.setDatabase(connection.database());
    connection.setSslMode(connection.sslMode());

    QVERIFY(connection.connected());
    QCOMPARE(dbtest::backendPid(connection), pid);
}

void TestPgConnection::differentValueClosesAndAppliesAtNextConnect_data()
{
    QTest::addColumn<Setup>("change");
    QTest::addColumn<QString>("expectedDatabase");

    QTest::newRow("server") << Setup([](PgConnection& c) { c.setServer("localhost"); })
                            << dbtest::kDatabase;
    QTest::newRow("port") << Setup([](PgConnection& c) { c.setPort(testenv::plainPort()); })
                          << dbtest::kDatabase;
    QTest::newRow("database") << Setup([](PgConnection& c) { c.setDatabase("postgres"); })
                              << "postgres";
}

void TestPgConnection::differentValueClosesAndAppliesAtNextConnect()
{
    QFETCH(Setup, change);
    QFETCH(QString, expectedDatabase);

    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    const QString pidBefore = dbtest::backendPid(connection);
    QVERIFY(connection.connected());

    change(connection);
    QVERIFY(!connection.connected());

    QCOMPARE(currentDatabase(connection), expectedDatabase);
    QVERIFY(connection.connected());
    QVERIFY(dbtest::backendPid(connection) != pidBefore);
}

void TestPgConnection::sslModeOfOpenConnectionCannotChange()
{
    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    connection.setSslMode(SslMode::Require); // closed: any change is fine
    connection.open();

    QVERIFY_THROWS_EXCEPTION(PgError, connection.setSslMode(SslMode::Prefer));
    QCOMPARE(connection.sslMode(), SslMode::Require);
    QVERIFY(connection.connected());

    connection.close();
    connection.setSslMode(SslMode::Prefer);
    QCOMPARE(connection.sslMode(), SslMode::Prefer);
}

void TestPgConnection::sslModes_data()
{
    QTest::addColumn<bool>("tlsCluster");
    QTest::addColumn<SslMode>("mode");
    QTest::addColumn<bool>("withRootCertificate");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("encrypted");

    const QString ip = testenv::host();
    QTest::newRow("prefer, TLS server") << true << SslMode::Prefer << false << ip << true;
    QTest::newRow("prefer, plain server goes on unencrypted")
        << false << SslMode::Prefer << false << ip << false;
    QTest::newRow("require, TLS server") << true << SslMode::Require << false << ip << true;
    QTest::newRow("require with CA (verify-full), by address")
        << true << SslMode::Require << true << ip << true;
    QTest::newRow("require with CA (verify-full), by host name")
        << true << SslMode::Require << true << "localhost" << true;
    QTest::newRow("disable, TLS server") << true << SslMode::Disable << false << ip << false;
}

void TestPgConnection::sslModes()
{
    QFETCH(bool, tlsCluster);
    QFETCH(SslMode, mode);
    QFETCH(bool, withRootCertificate);
    QFETCH(QString, server);
    QFETCH(bool, encrypted);

    PgConnection connection;
    dbtest::configure(connection, tlsCluster ? testenv::tlsPort() : testenv::plainPort());
    connection.setServer(server);
    connection.setSslMode(mode);
    if (withRootCertificate)
        connection.setRootCertificate(testenv::rootCertificate());

    QCOMPARE(sessionUsesSsl(connection), encrypted);
}

// A root certificate turns require into verify-full: a server whose certificate another CA
// signed is refused, where plain require would have accepted it.
void TestPgConnection::verifyFullRefusesCertificateOfAnotherAuthority()
{
    const QString otherCa =
        qEnvironmentVariable("KV_FIXTURES_DIR") + QStringLiteral("/certificates/another-ca.crt");
    QVERIFY2(QFileInfo::exists(otherCa), qPrintable(otherCa));

    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    connection.setSslMode(SslMode::Require);
    connection.setRootCertificate(otherCa);
    try {
        connection.open();
        QFAIL("connected to a server whose certificate the given CA did not sign");
    } catch (const PgError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("certificate verify failed")),
                 qPrintable(e.message()));
    }
    QVERIFY(!connection.connected());
}

// The same server reached under a name its certificate does not carry: the IPv4-mapped IPv6
// form of 127.0.0.1 (the certificate names 127.0.0.1 and localhost). Only a host-name check
// (verify-full) refuses it; a chain check alone (verify-ca) would not.
void TestPgConnection::verifyFullChecksHostName()
{
    const QString mappedAddress = QStringLiteral("::ffff:") + testenv::host();
    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    connection.setServer(mappedAddress);
    connection.setSslMode(SslMode::Require);
    try {
        connection.open();
    } catch (const PgError& e) {
        QSKIP(qPrintable("the IPv4-mapped address is not reachable here: " + e.message()));
    }
    connection.close();

    connection.setRootCertificate(testenv::rootCertificate());
    try {
        connection.open();
        QFAIL("verify-full accepted a host name the certificate does not carry");
    } catch (const PgError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("does not match host name")),
                 qPrintable(e.message()));
    }
    QVERIFY(!connection.connected());
}

void TestPgConnection::connectFailures_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("expected");

    // Port 1 on loopback: nothing listens, so the refusal is immediate (no timeout wait).
    QTest::newRow("closed port") << Setup([](PgConnection& c) { c.setPort(1); })
                                 << "Connection refused";
    QTest::newRow("wrong password")
        << Setup([](PgConnection& c) { c.setPassword("wrong ' password"); })
        << "password authentication failed for user \"" + testenv::user() + "\"";
    QTest::newRow("unknown database")
        << Setup([](PgConnection& c) { c.setDatabase("kv_no_such_db"); })
        << "database \"kv_no_such_db\" does not exist";
    QTest::newRow("require, server without TLS") << Setup([](PgConnection& c) {
        c.setPort(testenv::plainPort());
        c.setSslMode(SslMode::Require);
    }) << "server does not support SSL, but SSL was required";
    // A directory row without a server or database must not reach the local socket instead.
    QTest::newRow("no server") << Setup([](PgConnection& c) { c.setServer(""); })
                               << "no server is set for the connection";
    QTest::newRow("no database") << Setup([](PgConnection& c) { c.setDatabase(""); })
                                 << "no database is set for the connection";
}

// The open of the statement that triggered the connect fails with libpq's text (without its
// closing line break); connection and statement stay closed; no password in the message.
void TestPgConnection::connectFailures()
{
    QFETCH(Setup, setup);
    QFETCH(QString, expected);

    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    setup(connection);
    PgQuery query(QStringLiteral("dsAny"), &connection);
    query.setSql({QStringLiteral("select 1 as one")});

    try {
        query.open();
        QFAIL("open succeeded");
    } catch (const PgError& e) {
        const QString message = e.message();
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY(!message.endsWith(QLatin1Char('\n')));
        QVERIFY(!message.contains(QStringLiteral("wrong ' password")));
        QVERIFY(!message.contains(testenv::password()));
    }
    QVERIFY(!connection.connected());
    QVERIFY(!query.isActive());
    QCOMPARE(query.recordCount(), 0);
}

// A connection without disconnected mode lives for the whole run; when the server ends its
// session between two statements (as a restart does), the next statement runs on a new session
// instead of failing with the server's farewell. Over TLS and without.
void TestPgConnection::lostSessionIsReplacedAtNextUse()
{
    for (const int port : {testenv::tlsPort(), testenv::plainPort()}) {
        PgConnection connection;
        dbtest::configure(connection, port);
        const QString pid = dbtest::backendPid(connection);
        dbtest::adminExec(port, QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid));

        QString newPid;
        try {
            newPid = dbtest::backendPid(connection);
        } catch (const PgError& e) {
            QFAIL(qPrintable("the ended session was used: " + e.message()));
        }
        QVERIFY(newPid != pid);
        QVERIFY(connection.connected());
    }
}

// libpq's environment steers nothing: with PG* variables set to hostile values the session is
// the one the settings describe, with the server's own defaults for what they do not set.
void TestPgConnection::environmentIsNotRead()
{
    PgConnection reference;
    dbtest::configure(reference, testenv::tlsPort());
    const QStringList expected = sessionSettings(reference);
    reference.close();

    const QList<std::pair<const char*, const char*>> variables{
        {"PGOPTIONS", "-c search_path=kv_nowhere -c work_mem=64kB"},
        {"PGTZ", "Pacific/Kiritimati"},
        {"PGDATESTYLE", "SQL, DMY"},
        {"PGGEQO", "off"},
        {"PGAPPNAME", "kv_other"},
        {"PGCLIENTENCODING", "LATIN1"},
        {"PGHOSTADDR", "127.0.0.2"},
        {"PGDATABASE", "postgres"},
        {"PGSERVICE", "kv_no_such_service"},
    };
    for (const auto& [name, value] : variables)
        qputenv(name, value);
    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    QStringList seen;
    try {
        seen = sessionSettings(connection);
    } catch (const PgError& e) {
        seen << e.message();
    }
    for (const auto& [name, value] : variables)
        qunsetenv(name);
    QCOMPARE(seen, expected);
}

void TestPgConnection::applicationNameIsTheConnectionsSetting()
{
    // Unset, the session has none, whatever PGAPPNAME says.
    qputenv("PGAPPNAME", "kv_from_environment");
    PgConnection connection;
    dbtest::configure(connection, testenv::tlsPort());
    QCOMPARE(connection.applicationName(), QString());
    const QString unset = serverApplicationName(connection);
    qunsetenv("PGAPPNAME");
    QCOMPARE(unset, QString());

    // Set, the server shows it for the session (from the next connect on).
    connection.close();
    connection.setApplicationName(QStringLiteral("kv_tool"));
    QCOMPARE(serverApplicationName(connection), QStringLiteral("kv_tool"));
}

QTEST_GUILESS_MAIN(TestPgConnection)
#include "tst_pgconnection.moc"
