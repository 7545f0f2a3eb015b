#include "db/BackgroundFetch.h"

#include "db/ResultFetch.h"
#include "db/SessionOpen.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent>

#ifndef _WIN32
#include <openssl/crypto.h>
#endif

#include <algorithm>
#include <limits>

namespace db {

namespace {

// Threads for runs: each waits on a server rather than working, so a run blocked by a lock must
// not hold back the others, as a pool sized to the processor count would. The pool belongs to
// the application: it ends with it, waiting for its (stopped) runs, so that every thread has
// ended, and the TLS library has freed what each thread held, before libraries are torn down.
// Used from the application's thread only.
QThreadPool& runThreads()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(16);
    }
    return *pool;
}

int progressValue(std::int64_t rows)
{
    return static_cast<int>(std::min<std::int64_t>(rows, std::numeric_limits<int>::max()));
}

void fetch(QPromise<FetchResultPtr>& promise, const std::shared_ptr<PgConnection::Loan>& loan,
           const std::shared_ptr<const StatementCopy>& statement, const PgQuery::RowsPreparation& prepare)
{
    auto result = std::make_shared<FetchResult>();
    result->generation = loan->generation;
    const StopCheck stop = [&promise] { return promise.isCanceled(); };
    PgConnHandle session = std::move(loan->session);
    try {
        if (!session)
            session = openSession(loan->params, stop);
        StatementRun run;
        run.statementName = statement->name;
        run.sql = &statement->sql;
        run.fields = &statement->fields;
        for (const PgParam& param : statement->params)
            run.params.push_back(&param);
        FetchControl control;
        control.stop = stop;
        control.rowsReceived = [&promise](std::int64_t rows) {
            promise.setProgressValue(progressValue(rows));
        };
        result->rows = fetchAll(session.get(), run, &control);
        if (prepare && !promise.isCanceled())
            result->prepared = prepare(result->rows);
    } catch (const Cancelled&) {
        return; // the session closes here, on the thread that used it
    } catch (const PgError& error) {
        result->failure = error;
    } catch (const std::exception& error) {
        result->failure = PgError(std::string(error.what()));
    }
    result->session = std::move(session);
    promise.addResult(std::move(result));
}

} // namespace

QFuture<FetchResultPtr> startFetch(PgConnection::Loan loan, StatementCopy statement,
                                   PgQuery::RowsPreparation prepare)
{
    auto lent = std::make_shared<PgConnection::Loan>(std::move(loan));
    auto copy = std::make_shared<const StatementCopy>(std::move(statement));
    return QtConcurrent::run(&runThreads(),
                             [lent, copy, prepare](QPromise<FetchResultPtr>& promise) {
                                 promise.setProgressRange(0, std::numeric_limits<int>::max());
                                 fetch(promise, lent, copy, prepare);
                                 // The TLS library keeps state per thread, which it would free only
                                 // as the thread ends: a pool thread may still be ending while the
                                 // process shuts the library down. Freed here, once this run is
                                 // done with TLS. On Windows the library is linked into
                                 // libpq.dll, out of our reach: the little a pool thread keeps
                                 // there goes with the process.
#ifndef _WIN32
                                 OPENSSL_thread_stop();
#endif
                             });
}

} // namespace db
