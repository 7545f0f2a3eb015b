/*
 * Runs a cancel request on an unwaited thread and lets the caller wait for it only as long as it
 * chooses. start copies the session's cancel data and hands it, with a Shared block, to
 * work::runUnwaited; the thread records Taken or Failed once PQcancel returns. waitFor sleeps on
 * the same block's condition variable until that outcome or the time limit. Shared is held by both
 * sides, so it outlives whichever side finishes first.
 */
#include "db/CancelRequest.h"

#include "work/WorkThreads.h"

#include <condition_variable>
#include <mutex>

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
        // Notifying after the lock is released means a woken waiter does not block at once on the
        // mutex.
        changed.notify_all();
    }
};

std::shared_ptr<CancelRequest> CancelRequest::start(PGconn* session)
{
    auto shared = std::make_shared<Shared>();
    std::shared_ptr<CancelRequest> request(new CancelRequest(shared));
    // The cancel data is the request's own copy, freed by whoever holds it last: the request's
    // thread, or this function when no thread takes it.
    const std::shared_ptr<PGcancel> cancel(session ? PQgetCancel(session) : nullptr,
                                           [](PGcancel* data) {
                                               if (data)
                                                   PQfreeCancel(data);
                                           });
    // With no session, or no cancel data, the && stops here, so no thread starts and sent stays
    // false.
    const bool sent = cancel && work::runUnwaited([cancel, shared] {
                          char error[256];
                          const bool taken = PQcancel(cancel.get(), error, sizeof error) == 1;
                          shared->finish(taken ? State::Taken : State::Failed);
                      });
    // Without a thread nothing would ever leave Pending, so the request is marked Failed here and
    // waitFor returns at once.
    if (!sent)
        shared->finish(State::Failed);
    return request;
}

CancelRequest::State CancelRequest::waitFor(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_shared->mutex);
    // The predicate covers a finish that happened before the wait began and any spurious wake-up;
    // if the limit passes first, the state read below is still Pending.
    m_shared->changed.wait_for(lock, limit, [this] { return m_shared->state != State::Pending; });
    return m_shared->state;
}

} // namespace db
