#pragma once

#include "db/DeclaredField.h"
#include "db/NamedParameters.h"
#include "db/PgError.h"
#include "db/PgParam.h"
#include "db/PreparedRows.h"
#include "db/SessionLoan.h"
#include "table/Table.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

// A statement as one run needs it, copied when the run starts, so that the worker thread reads
// nothing the statement's own thread may change meanwhile.
struct StatementCopy {
    QString name;
    PositionalSql sql;
    std::vector<PgParam> params;
    std::vector<DeclaredField> fields;
    table::TableShape expected; // the sizes of the statement's present rows (see StatementRun)
};

// What a run hands back: the rows or the failure, and the loan of the session it used, to go home.
struct FetchResult {
    table::TablePtr rows;
    PreparedRows prepared; // what the rows' preparation made, if there is one
    std::optional<PgError> failure;
    SessionLoan loan;
};
using FetchResultPtr = std::shared_ptr<FetchResult>;

// Runs a statement on a worker thread (work::serverWaits()) with the lent session (opening one
// with the loan's settings if it has none) and fetches every row. The future's progress value is
// the number of rows received so far; its one result is the FetchResult. Cancelling the future
// stops the run at once: the wait for a server is abandoned, a running statement is cancelled on
// the server, and the session is closed on the worker, since nobody waits for it any more. prepare,
// if given, runs on the worker once the rows are in.
QFuture<FetchResultPtr> startFetch(SessionLoan loan, StatementCopy statement,
                                   AnyRowsPreparation prepare = {});

} // namespace db
