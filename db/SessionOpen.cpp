#include "db/SessionOpen.h"

#include "db/PgError.h"
#include "db/SocketWait.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace db {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point deadlineOf(int timeoutSeconds)
{
    if (timeoutSeconds <= 0)
        return Clock::time_point::max();
    return Clock::now() + std::chrono::seconds(std::max(2, timeoutSeconds));
}

int millisecondsUntil(Clock::time_point deadline)
{
    if (deadline == Clock::time_point::max())
        return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

// The message libpq's own blocking connect gives when connect_timeout runs out: the attempt's
// "connection to server at ... failed: " followed by the reason.
PgError timeoutError(PGconn* conn)
{
    return PgError::fromLibpq((QByteArray(PQerrorMessage(conn)) + "timeout expired").constData());
}

// Waits until libpq may go on with the connect; throws when the time runs out or stop says so.
void waitForServer(PGconn* conn, PostgresPollingStatusType polling, Clock::time_point deadline,
                   const StopCheck& stop)
{
    const SocketWait what = polling == PGRES_POLLING_READING ? SocketWait::Read : SocketWait::Write;
    for (;;) {
        int slice = millisecondsUntil(deadline);
        if (stop)
            slice = slice < 0 ? kStopCheckMilliseconds : std::min(slice, kStopCheckMilliseconds);
        if (waitForSocket(conn, what, slice))
            return;
        if (stop && stop())
            throw Cancelled();
        if (Clock::now() >= deadline)
            throw timeoutError(conn);
    }
}

// Dates and times are read in their ISO text form. The server reports its DateStyle at start-up;
// only a server configured otherwise costs one more round trip, waited for as the connect is, so
// that a stop ends it (a server that falls silent just then holds nobody).
void ensureIsoDateStyle(PGconn* conn, const StopCheck& stop)
{
    const char* style = PQparameterStatus(conn, "DateStyle");
    if (style && QByteArray(style).startsWith("ISO"))
        return;
    if (!PQsendQuery(conn, "SET DateStyle = ISO"))
        throw PgError::fromLibpq(PQerrorMessage(conn));
    while (PQisBusy(conn)) {
        if (stop && stop())
            throw Cancelled(); // the session is left mid-statement: its owner closes it
        waitForSocket(conn, SocketWait::Read, stop ? kStopCheckMilliseconds : -1);
        if (!PQconsumeInput(conn))
            throw PgError::fromLibpq(PQerrorMessage(conn));
    }
    std::optional<PgError> failure;
    while (const PgResultHandle result{PQgetResult(conn)})
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && !failure)
            failure = PgError::fromLibpq(PQresultErrorMessage(result.get()));
    if (failure)
        throw *failure;
}

} // namespace

// The loop libpq's blocking connect runs, with our own waits so that a stop can end it. (libpq
// gives each address of a host name its own timeout; here the whole attempt has one, which is
// the same for the single address a company's server has.)
PgConnHandle openSession(const ConnectKeywords& params, const StopCheck& stop)
{
    PgConnHandle conn(params.start());
    if (!conn)
        throw PgError(QStringLiteral("Out of memory while connecting to PostgreSQL"));
    const Clock::time_point deadline = deadlineOf(params.timeoutSeconds());
    // Right after the start libpq waits to write, as if its poll had said so.
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (polling != PGRES_POLLING_OK) {
        if (polling == PGRES_POLLING_FAILED || PQstatus(conn.get()) == CONNECTION_BAD)
            throw PgError::fromLibpq(PQerrorMessage(conn.get()));
        waitForServer(conn.get(), polling, deadline, stop);
        polling = PQconnectPoll(conn.get());
    }
    ensureIsoDateStyle(conn.get(), stop);
    return conn;
}

} // namespace db
