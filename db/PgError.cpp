/*
 * Turns a failed server result into a PgError, falling back to libpq's whole message when no
 * primary message is given.
 */
#include "db/PgError.h"

#include <libpq-fe.h>

namespace db {

PgError PgError::fromResult(const pg_result* result)
{
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    if (primary && *primary)
        return fromLibpq(primary);
    return fromLibpq(PQresultErrorMessage(result));
}

} // namespace db
