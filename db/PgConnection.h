#pragma once

#include "db/PgError.h"
#include "db/PgHandles.h"
#include "db/ConnectKeywords.h"
#include "db/SessionLoan.h"

#include <QObject>
#include <QString>

namespace db {

// PostgreSQL's sslmode values of the same names. Require with a root certificate becomes
// verify-full: the server's certificate must chain to that CA and name the host we dialled.
enum class SslMode { Disable, Allow, Prefer, Require };

// One PostgreSQL session over libpq, opened on demand by the statements that use it.
//
// Settings take effect at the next connect. Setting server, port or database to a different
// value closes an open connection first; setting the present value changes nothing. The SSL
// mode of an open connection cannot be changed (PgError), except to the value it has.
//
// Statements acquire the connection for the time of one operation (connecting it if it is
// closed) and release it afterwards. In disconnected mode the connection closes as soon as no
// operation uses it any more, so between operations the server holds no session of ours.
// Otherwise it stays open from its first use until close() or destruction.
//
// Work on another thread borrows the session (lend()) and uses it alone until the loan comes home
// (SessionLoan::returnHome()); meanwhile the connection counts as closed, and work here that
// needs a session opens one of its own. So one thread uses a libpq session at a time. A lent
// session that comes home after any setting changed, or after close(), is closed rather than kept:
// it was opened with what no longer holds.
class PgConnection : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultPort = 5432;
    static constexpr int kDefaultConnectTimeoutSeconds = 15;

    explicit PgConnection(QObject* parent = nullptr);
    ~PgConnection() override;

    QString server() const { return m_server; }
    void setServer(const QString& server);
    int port() const { return m_port; }
    void setPort(int port);
    QString database() const { return m_database; }
    void setDatabase(const QString& database);
    QString username() const { return m_username; }
    void setUsername(const QString& username) { changeSetting(m_username, username); }
    void setPassword(const QString& password) { changeSetting(m_password, password); }
    SslMode sslMode() const { return m_sslMode; }
    void setSslMode(SslMode mode);
    // CA certificate file used to verify the server under SslMode::Require; empty for none.
    QString rootCertificate() const { return m_rootCertificate; }
    void setRootCertificate(const QString& path) { changeSetting(m_rootCertificate, path); }
    int connectTimeoutSeconds() const { return m_connectTimeoutSeconds; }
    void setConnectTimeoutSeconds(int seconds) { changeSetting(m_connectTimeoutSeconds, seconds); }
    bool disconnectedMode() const { return m_disconnectedMode; }
    void setDisconnectedMode(bool on) { m_disconnectedMode = on; }
    // The name the server shows for our sessions (application_name); empty leaves libpq's
    // default (none), never the PGAPPNAME of the environment.
    QString applicationName() const { return m_applicationName; }
    void setApplicationName(const QString& name) { changeSetting(m_applicationName, name); }

    bool connected() const;
    // Opens the session now; PgError with libpq's message on failure (the connection stays
    // closed). Statements connect implicitly, so callers rarely need this.
    void open();
    void close();

    // An operation's claim on the session: connects if needed, and on release lets a
    // disconnected-mode connection close once no claim is left.
    class Use {
    public:
        explicit Use(PgConnection& connection);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        PGconn* handle() const;

    private:
        PgConnection& m_connection;
    };

    // The session lent to work on another thread: the idle session if there is one (taken out of
    // the connection), otherwise none and the settings for the borrower to open one with. PgError
    // when the settings lack a server or database.
    SessionLoan lend();

signals:
    void connectedChanged(bool connected);

private:
    friend class SessionLoan;
    // Takes back a lent session when the work is done with it. It is kept only where a session
    // would be kept at the end of an operation here, and only while the connection has the
    // settings it was lent with and no session of its own; otherwise it closes.
    void takeBack(PgConnHandle session, quint64 generation);
    void release();
    ConnectKeywords connectParams() const;
    // A setting of the sessions to come: one lent out now was opened with the old value.
    template <class T> void changeSetting(T& setting, const T& value)
    {
        if (setting == value)
            return;
        setting = value;
        ++m_generation;
    }

    PgConnHandle m_conn;
    int m_users = 0;
    // Counts close() and changes of settings: tells a returning session it is stale.
    quint64 m_generation = 0;

    QString m_server;
    int m_port = kDefaultPort;
    QString m_database;
    QString m_username;
    QString m_password;
    SslMode m_sslMode = SslMode::Prefer;
    QString m_rootCertificate;
    int m_connectTimeoutSeconds = kDefaultConnectTimeoutSeconds;
    bool m_disconnectedMode = false;
    QString m_applicationName;
};

} // namespace db
