#include "db/PgConnection.h"

#include <QByteArray>

#include <vector>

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

// Keyword/value arrays for PQconnectdbParams. Values are kept as UTF-8 byte arrays so the
// pointers stay valid until the call returns; no value is ever spliced into a conninfo string,
// so a password with spaces or quotes needs no escaping.
class ConnectParams {
public:
    void add(const char* keyword, const QString& value) { add(keyword, value.toUtf8()); }
    void add(const char* keyword, QByteArray value)
    {
        m_keywords.push_back(keyword);
        m_storage.push_back(std::move(value));
    }
    PGconn* connect()
    {
        std::vector<const char*> values;
        for (const QByteArray& v : m_storage)
            values.push_back(v.constData());
        m_keywords.push_back(nullptr);
        values.push_back(nullptr);
        return PQconnectdbParams(m_keywords.data(), values.data(), 0);
    }

private:
    std::vector<const char*> m_keywords;
    std::vector<QByteArray> m_storage;
};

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
    m_sslMode = mode;
}

bool PgConnection::connected() const
{
    return m_conn != nullptr;
}

void PgConnection::connect()
{
    if (m_conn && PQstatus(m_conn.get()) == CONNECTION_OK)
        return;
    close(); // a session the server dropped is replaced by a new one
    // libpq would take an empty host for the local socket and an empty database for the user's
    // name: the password would go to a server nobody chose.
    if (m_server.trimmed().isEmpty())
        throw PgError(std::string("no server is set for the connection"));
    if (m_database.trimmed().isEmpty())
        throw PgError(std::string("no database is set for the connection"));

    const bool verifyServer = m_sslMode == SslMode::Require && !m_rootCertificate.isEmpty();
    ConnectParams params;
    params.add("host", m_server);
    params.add("port", QString::number(m_port));
    params.add("dbname", m_database);
    params.add("user", m_username);
    params.add("password", m_password);
    params.add("sslmode", QByteArray(sslModeKeyword(m_sslMode, verifyServer)));
    if (verifyServer)
        params.add("sslrootcert", m_rootCertificate);
    params.add("connect_timeout", QString::number(m_connectTimeoutSeconds));
    params.add("client_encoding", QByteArray("UTF8"));
    // GSS encryption is tried before TLS by default and costs a round trip (and a Kerberos
    // look-up) on every connect; nothing of ours uses it.
    params.add("gssencmode", QByteArray("disable"));
    params.add("application_name", QByteArray("kVenTRZ"));

    PgConnHandle conn(params.connect());
    if (!conn)
        throw PgError(QStringLiteral("Out of memory while connecting to PostgreSQL"));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw PgError::fromLibpq(PQerrorMessage(conn.get()));
    m_conn = std::move(conn);
    ensureIsoDateStyle();
    emit connectedChanged(true);
}

// Dates and times are read in their ISO text form. The server reports its DateStyle at
// start-up; only a server configured otherwise costs one more round trip.
void PgConnection::ensureIsoDateStyle()
{
    const char* style = PQparameterStatus(m_conn.get(), "DateStyle");
    if (style && QByteArray(style).startsWith("ISO"))
        return;
    PgResultHandle result(PQexec(m_conn.get(), "SET DateStyle = ISO"));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        PgError error = PgError::fromLibpq(PQresultErrorMessage(result.get()));
        close();
        throw error;
    }
}

void PgConnection::close()
{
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
    m_connection.connect();
    ++m_connection.m_users;
}

PgConnection::Use::~Use()
{
    m_connection.release();
}

PGconn* PgConnection::Use::handle() const
{
    return m_connection.m_conn.get();
}

} // namespace db
