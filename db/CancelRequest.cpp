#include "db/CancelRequest.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace db {

struct CancelRequest::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Pending;

    void finish(State outcome)
    {
        {
            const std::lock_guard lock(mutex);
            state = outcome;
        }
        changed.notify_all();
    }
};

namespace {

// A plain counter, usable until the process's very end: a request's thread may still finish
// while the process exits.
std::atomic<int> pendingRequests{0};

// On the request's own thread: the blocking call, for as long as the server makes it last.
void sendRequest(PGcancel* cancel, const std::shared_ptr<CancelRequest::Shared>& shared)
{
    char error[256];
    const bool taken = PQcancel(cancel, error, sizeof error) == 1;
    PQfreeCancel(cancel);
    --pendingRequests;
    shared->finish(taken ? CancelRequest::State::Taken : CancelRequest::State::Failed);
}

} // namespace

std::shared_ptr<CancelRequest> CancelRequest::start(PGconn* session)
{
    auto shared = std::make_shared<Shared>();
    std::shared_ptr<CancelRequest> request(new CancelRequest(shared));
    PGcancel* cancel = session ? PQgetCancel(session) : nullptr;
    if (!cancel) {
        shared->finish(State::Failed);
        return request;
    }
    if (++pendingRequests > kMaxPending) {
        --pendingRequests;
        PQfreeCancel(cancel);
        shared->finish(State::Failed);
        return request;
    }
    try {
        std::thread(sendRequest, cancel, shared).detach();
    } catch (const std::system_error&) { // no thread to be had: the request is not sent
        --pendingRequests;
        PQfreeCancel(cancel);
        shared->finish(State::Failed);
    }
    return request;
}

CancelRequest::State CancelRequest::waitFor(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait_for(lock, limit, [this] { return m_shared->state != State::Pending; });
    return m_shared->state;
}

int CancelRequest::pendingCount()
{
    return pendingRequests.load();
}

} // namespace db
