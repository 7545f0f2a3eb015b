#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <memory>

namespace db {

// A request to the server to stop the statement a session is running (libpq's cancel request).
//
// libpq 15 sends it by one blocking call without a time limit (PQcancel): it connects to the
// server anew, sends the request and waits until the server closes that connection. A server
// that has stopped answering, or a network that has stalled, would hold the caller for ever, and
// whoever waits for the caller: a thread pool's end, the process's exit. So the call is one of
// the program's unwaited calls (work/WorkThreads.h): a thread of its own that nobody joins, the
// caller waiting for it only as long as it chooses. The thread holds nothing but its own copy of
// the cancel data, so abandoning it is safe.
class CancelRequest {
public:
    enum class State { Pending, Taken, Failed };

    // Starts the request for the statement the session runs and returns at once. Never null; a
    // request that cannot be sent (no session, too many requests still waiting on servers, no
    // thread to spare) is Failed from the start.
    static std::shared_ptr<CancelRequest> start(PGconn* session);

    // Waits at most the given time for the server to take the request: Taken when it has (the
    // statement may have ended meanwhile: a request for nothing is taken too), Failed when it
    // could not be sent, Pending when the time ran out first.
    State waitFor(std::chrono::milliseconds limit);

    struct Shared; // what the caller and the request's thread both hold

private:
    explicit CancelRequest(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) { }

    std::shared_ptr<Shared> m_shared;
};

// How long a worker that stops waits for its cancel request to be taken before it closes the
// session anyway: on a server that answers it takes a few milliseconds, so the request reaches
// the server before the session's goodbye; a silent one costs no more than this.
inline constexpr std::chrono::milliseconds kCancelWait{500};

// How long a worker that stops a statement spends at most on making sure the server stopped it
// (requests, their answers, the statement's end), whatever the server or the network does.
inline constexpr std::chrono::milliseconds kStopStatementWait{1000};

} // namespace db
