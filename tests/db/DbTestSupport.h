#pragma once

// Connections to the access-layer test database kv_dblayer (tests/fixtures/*/50-dblayer.sql).

#include "db/PgConnection.h"
#include "db/PgQuery.h"
#include "support/TestEnv.h"

#include <QStringList>

namespace dbtest {

inline const QString kDatabase = QStringLiteral("kv_dblayer");

// The technical account on the given cluster port, SSL mode prefer, not yet connected.
inline void configure(db::PgConnection& connection, int port)
{
    connection.setServer(testenv::host());
    connection.setPort(port);
    connection.setDatabase(kDatabase);
    connection.setUsername(testenv::user());
    connection.setPassword(testenv::password());
    connection.setSslMode(db::SslMode::Prefer);
}

inline void configureAdmin(db::PgConnection& connection, int port = testenv::tlsPort())
{
    configure(connection, port);
    connection.setUsername(qEnvironmentVariable("KV_TEST_PG_ADMIN_USER"));
    connection.setPassword(qEnvironmentVariable("KV_TEST_PG_ADMIN_PASSWORD"));
}

// Runs one statement as administrator (for the few tests that change data or end sessions), on
// the TLS cluster unless another port is given.
inline void adminExec(int port, const QString& sql)
{
    db::PgConnection admin;
    configureAdmin(admin, port);
    db::PgQuery query(QStringLiteral("dsAdmin"), &admin);
    query.setSql({sql});
    query.open();
}
inline void adminExec(const QString& sql)
{
    adminExec(testenv::tlsPort(), sql);
}

// The server process of the connection's present session, as text.
inline QString backendPid(db::PgConnection& connection)
{
    db::PgQuery query(QStringLiteral("dsPid"), &connection);
    query.setSql({QStringLiteral("select pg_backend_pid() as pid")});
    query.open();
    return query.fieldText(QStringLiteral("pid"));
}

// Server processes of ours (other than the asking one) running a statement whose text holds the
// marker, as the administrator sees them on the TLS cluster.
inline int runningStatements(const QString& marker)
{
    db::PgConnection admin;
    configureAdmin(admin);
    db::PgQuery query(QStringLiteral("dsActivity"), &admin);
    query.setSql({QStringLiteral("select count(*) as n from pg_stat_activity"),
                  QStringLiteral("where state = 'active' and pid <> pg_backend_pid()"),
                  QStringLiteral("and position(:marker in query) > 0")});
    query.paramByName(QStringLiteral("marker")).setText(marker);
    query.open();
    return query.fieldInteger(QStringLiteral("n"));
}

} // namespace dbtest
