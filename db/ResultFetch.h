#pragma once

#include "db/DeclaredField.h"
#include "db/NamedParameters.h"
#include "db/PgParam.h"
#include "table/Table.h"

#include <libpq-fe.h>

#include <vector>

namespace db {

// What one execution needs: the statement's name for messages, its SQL, the parameter values
// in $n order and the declared columns.
struct StatementRun {
    QString statementName;
    const PositionalSql* sql = nullptr;
    std::vector<const PgParam*> params;
    const std::vector<DeclaredField>* fields = nullptr;
};

// Executes the statement on an idle connection and fetches every row in single-row mode
// straight into typed columns, checking the declared columns against the result's. Throws
// PgError (libpq's text, or the declared-column messages); the connection is idle again
// afterwards unless the session itself was lost.
table::TablePtr fetchAll(PGconn* conn, const StatementRun& run);

} // namespace db
