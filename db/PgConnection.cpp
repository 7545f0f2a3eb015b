#include "db/PgConnection.h"

#include "db/ConnectKeywords.h"
#include "db/SessionOpen.h"

#include <QByteArray>

namespace db {

namespace {

const char* sslModeKeyword(SslMode mode, bool verifyServer)
{
    switch (mode) {
    case SslMode::Disable:
        return "disable";
    case SslMode::Allow:
        return "allow";
    case SslMode::Prefer:
        return "prefer";
    case SslMode::Require:
        return verifyServer ? "verify-full" : "require";
    }
    return "prefer";
}

// A session kept between operations may have been ended by the server meanwhile (a restart, an
// administrator ending it): the server says so and closes the socket, which libpq notices only
// when it next reads. Reading what has arrived, without waiting, shows such a session as lost,
// so that it is replaced before an operation is sent on it rather than failing that operation.
bool keptSessionIsAlive(PGconn* conn)
{
    // The server's last message, then the end of the stream: a few reads at most.
    for (int read = 0; read < 3 && PQstatus(conn) == CONNECTION_OK; ++read)
        if (!PQconsumeInput(conn))
            break;
    return PQstatus(conn) == CONNECTION_OK;
}

} // namespace

PgConnection::PgConnection(QObject* parent) : QObject(parent)
{
}

PgConnection::~PgConnection() = default;

void PgConnection::setServer(const QString& server)
{
    if (server == m_server)
        return;
    close();
    m_server = server;
}

void PgConnection::setPort(int port)
{
    if (port == m_port)
        return;
    close();
    m_port = port;
}

void PgConnection::setDatabase(const QString& database)
{
    if (database == m_database)
        return;
    close();
    m_database = database;
}

void PgConnection::setSslMode(SslMode mode)
{
    if (mode == m_sslMode)
        return;
    if (connected())
        throw PgError(QStringLiteral("Cannot change the SSL mode of an open connection"));
    close(); // a session lent out meanwhile was opened under the old mode: not kept on return
    m_sslMode = mode;
}

bool PgConnection::connected() const
{
    return m_conn != nullptr;
}

void PgConnection::open()
{
    if (m_conn && keptSessionIsAlive(m_conn.get()))
        return;
    close(); // a session the server dropped is replaced by a new one
    m_conn = openSession(connectParams());
    emit connectedChanged(true);
}

ConnectKeywords PgConnection::connectParams() const
{
    // libpq would take an empty host for the local socket and an empty database for the user's
    // name: the password would go to a server nobody chose.
    if (m_server.trimmed().isEmpty())
        throw PgError(std::string("no server is set for the connection"));
    if (m_database.trimmed().isEmpty())
        throw PgError(std::string("no database is set for the connection"));

    const bool verifyServer = m_sslMode == SslMode::Require && !m_rootCertificate.isEmpty();
    ConnectKeywords params;
    params.set("host", m_server);
    params.set("port", QString::number(m_port));
    params.set("dbname", m_database);
    params.set("user", m_username);
    params.set("password", m_password);
    params.set("sslmode", QByteArray(sslModeKeyword(m_sslMode, verifyServer)));
    if (verifyServer)
        params.set("sslrootcert", m_rootCertificate);
    params.set("connect_timeout", QString::number(m_connectTimeoutSeconds));
    params.setTimeoutSeconds(m_connectTimeoutSeconds);
    params.set("client_encoding", QByteArray("UTF8"));
    // GSS encryption is tried before TLS by default and costs a round trip (and a Kerberos
    // look-up) on every connect; nothing of ours uses it.
    params.set("gssencmode", QByteArray("disable"));
    if (!m_applicationName.isEmpty())
        params.set("application_name", m_applicationName);
    // Here, on the connection's own thread, before any connect with these keywords starts.
    removeVariablesOutsideKeywords();
    return params;
}

void PgConnection::close()
{
    ++m_generation; // a session lent out now no longer fits when it comes back
    if (!m_conn)
        return;
    m_conn.reset();
    emit connectedChanged(false);
}

void PgConnection::release()
{
    if (m_users > 0)
        --m_users;
    if (!m_conn)
        return;
    const PGTransactionStatusType status = PQtransactionStatus(m_conn.get());
    // A lost session, or one left in the middle of a statement (an operation that ended
    // without reading all its results), cannot serve the next operation: it is closed and
    // the next use connects afresh.
    if (PQstatus(m_conn.get()) != CONNECTION_OK || status == PQTRANS_ACTIVE) {
        close();
        return;
    }
    if (m_users > 0 || !m_disconnectedMode)
        return;
    // An open transaction block would be lost by closing; none of ours opens one, but a
    // statement that began one keeps the session until it ends.
    if (status != PQTRANS_INTRANS && status != PQTRANS_INERROR)
        close();
}

PgConnection::Use::Use(PgConnection& connection) : m_connection(connection)
{
    m_connection.open();
    ++m_connection.m_users;
}

PgConnection::Use::~Use()
{
    m_connection.release();
}

SessionLoan PgConnection::lend()
{
    ConnectKeywords params = connectParams();
    PgConnHandle session;
    if (m_conn && m_users == 0) {
        // A session the server ended meanwhile is not lent: the borrower opens a new one.
        if (keptSessionIsAlive(m_conn.get()))
            session = std::move(m_conn);
        else
            m_conn.reset();
        emit connectedChanged(false);
    }
    return SessionLoan(this, std::move(session), std::move(params), m_generation);
}

void PgConnection::takeBack(PgConnHandle session, quint64 generation)
{
    if (!session)
        return;
    const PGTransactionStatusType status = PQtransactionStatus(session.get());
    // The same rules as at the end of an operation here (release()); and a session of settings
    // changed meanwhile, or beside one opened meanwhile, is not kept either: it closes here.
    if (PQstatus(session.get()) != CONNECTION_OK || status == PQTRANS_ACTIVE
        || generation != m_generation || m_conn)
        return;
    if (m_disconnectedMode && m_users == 0 && status != PQTRANS_INTRANS
        && status != PQTRANS_INERROR)
        return;
    m_conn = std::move(session);
    emit connectedChanged(true);
}

PGconn* PgConnection::Use::handle() const
{
    return m_connection.m_conn.get();
}

} // namespace db
