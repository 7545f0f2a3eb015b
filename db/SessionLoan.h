#pragma once

#include "db/Cancelled.h"
#include "db/ConnectKeywords.h"
#include "db/PgHandles.h"

#include <QPointer>
#include <QtGlobal>

namespace db {

class PgConnection;

// A connection's session lent to work on another thread (PgConnection::lend()), with its way
// home. The borrower uses the session alone, opening one with the connection's settings of the
// moment of lending when no idle session was lent. Once the work is done, the loan travels back
// to the connection's thread and returnHome() gives the session to the connection it came from,
// whichever connection the borrower uses by then. That connection keeps it only if nothing changed
// meanwhile: settings the session was opened with, no close(), no session of its own; otherwise the
// session is retired (closed). A loan that never comes home (work abandoned on its own thread)
// closes its session wherever it ends, as does one a loan is moved over.
class SessionLoan {
public:
    SessionLoan() = default;
    SessionLoan(SessionLoan&&) noexcept = default;
    SessionLoan& operator=(SessionLoan&&) noexcept = default;
    SessionLoan(const SessionLoan&) = delete;
    SessionLoan& operator=(const SessionLoan&) = delete;
    ~SessionLoan() = default;

    // On the borrower's thread: the session, connected now if none was lent. PgError when the
    // connect fails, Cancelled when stop says so while waiting for the server.
    PGconn* session(const StopCheck& stop = {});
    // Closes the session now, on the borrower's thread: it cannot serve again (a statement was
    // left in the middle).
    void retire() { m_session.reset(); }

    // On the home connection's thread, once the work is done with the session.
    void returnHome();

private:
    friend class PgConnection;
    SessionLoan(PgConnection* home, PgConnHandle session, ConnectKeywords params,
                quint64 generation);

    QPointer<PgConnection> m_home;
    PgConnHandle m_session;
    ConnectKeywords m_params;
    quint64 m_generation = 0; // the home's settings generation when lent
};

} // namespace db
