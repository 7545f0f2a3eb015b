#pragma once

#include "db/Cancelled.h"
#include "db/DeclaredField.h"
#include "db/NamedParameters.h"
#include "db/PgParam.h"
#include "table/Table.h"

#include <libpq-fe.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace db {

// What one execution needs: the statement's name for messages, its SQL, the parameter values
// in $n order and the declared columns.
struct StatementRun {
    QString statementName;
    const PositionalSql* sql = nullptr;
    std::vector<const PgParam*> params;
    const std::vector<DeclaredField>* fields = nullptr;
    // The sizes of the statement's previous rows, if any: a result is often about as large as
    // the last one, and its columns are reserved at those sizes.
    const table::TableShape* expected = nullptr;
};

// For a fetch on a worker thread: a stop check asked while waiting for the server, and a count
// of the rows received so far, told every few thousand rows.
struct FetchControl {
    StopCheck stop;
    std::function<void(std::int64_t rows)> rowsReceived;
};

// Executes the statement on an idle connection and fetches every row in single-row mode
// straight into typed columns, checking the declared columns against the result's. Throws
// PgError (libpq's text, or the declared-column messages); the connection is idle again
// afterwards unless the session itself was lost.
//
// With a control, a stop before the statement is sent sends nothing; a stop while it runs asks
// the server to cancel it, makes sure within a bounded time (kStopStatementWait) that the server
// did, and throws Cancelled, the session perhaps left in the middle of the statement: its owner
// closes it.
table::TablePtr fetchAll(PGconn* conn, const StatementRun& run,
                         const FetchControl* control = nullptr);

} // namespace db
