/*
 * Holds a lent session with the settings to open one, opens it on first use when none was lent,
 * and hands it back with the lending generation.
 */
#include "db/SessionLoan.h"

#include "db/PgConnection.h"
#include "db/SessionOpen.h"

namespace db {

SessionLoan::SessionLoan(PgConnection* home, PgConnHandle session, ConnectKeywords params,
                         quint64 generation)
    : m_home(home),
      m_session(std::move(session)),
      m_params(std::move(params)),
      m_generation(generation)
{
}

PGconn* SessionLoan::session(const StopCheck& stop)
{
    if (!m_session)
        m_session = openSession(m_params, stop);
    return m_session.get();
}

void SessionLoan::returnHome()
{
    // Moved out first, so the loan holds no session once it has come home, whatever the home does
    // with it.
    PgConnHandle session = std::move(m_session);
    if (m_home)
        m_home->takeBack(std::move(session), m_generation);
    m_home.clear();
    // A session its home did not take closes here.
}

} // namespace db
