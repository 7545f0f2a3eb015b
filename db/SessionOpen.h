#pragma once

#include "db/Cancelled.h"
#include "db/ConnectKeywords.h"
#include "db/PgHandles.h"

namespace db {

// Opens a session: connects, waiting for the server at most the params' timeout, then makes sure
// dates and times come in ISO form. PgError with libpq's text on failure ("... failed: timeout
// expired" when the server stays silent); Cancelled as soon as stop says so (asked every
// kStopCheckMilliseconds while waiting), so a silent server's wait can be abandoned.
PgConnHandle openSession(const ConnectKeywords& params, const StopCheck& stop = {});

} // namespace db
