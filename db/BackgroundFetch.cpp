#include "db/BackgroundFetch.h"

#include "db/ResultFetch.h"
#include "work/WorkThreads.h"

#include <QPromise>
#include <QtConcurrent>

#ifndef _WIN32
#include <openssl/crypto.h>
#endif

#include <algorithm>
#include <limits>

namespace db {

namespace {

int progressValue(std::int64_t rows)
{
    return static_cast<int>(std::min<std::int64_t>(rows, std::numeric_limits<int>::max()));
}

void fetch(QPromise<FetchResultPtr>& promise, SessionLoan& loan, const StatementCopy& statement,
           const AnyRowsPreparation& prepare)
{
    auto result = std::make_shared<FetchResult>();
    const StopCheck stop = [&promise] { return promise.isCanceled(); };
    try {
        PGconn* session = loan.session(stop);
        StatementRun run;
        run.statementName = statement.name;
        run.sql = &statement.sql;
        run.fields = &statement.fields;
        run.expected = &statement.expected;
        for (const PgParam& param : statement.params)
            run.params.push_back(&param);
        FetchControl control;
        control.stop = stop;
        control.rowsReceived = [&promise](std::int64_t rows) {
            promise.setProgressValue(progressValue(rows));
        };
        result->rows = fetchAll(session, run, &control);
        if (prepare && !promise.isCanceled())
            result->prepared = prepare(result->rows);
    } catch (const Cancelled&) {
        loan.retire(); // here, on the thread that used it: nobody waits for it any more
        return;
    } catch (const PgError& error) {
        result->failure = error;
    } catch (const std::exception& error) {
        result->failure = PgError(std::string(error.what()));
    }
    result->loan = std::move(loan);
    promise.addResult(std::move(result));
}

} // namespace

QFuture<FetchResultPtr> startFetch(SessionLoan loan, StatementCopy statement,
                                   AnyRowsPreparation prepare)
{
    auto lent = std::make_shared<SessionLoan>(std::move(loan));
    auto copy = std::make_shared<const StatementCopy>(std::move(statement));
    return QtConcurrent::run(&work::serverWaits(),
                             [lent, copy, prepare](QPromise<FetchResultPtr>& promise) {
                                 promise.setProgressRange(0, std::numeric_limits<int>::max());
                                 fetch(promise, *lent, *copy, prepare);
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
