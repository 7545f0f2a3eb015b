#pragma once

#include "db/Cancelled.h"
#include "db/PgHandles.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace db {

// The keyword/value settings of one connect, as PQconnectStartParams takes them. Values are kept
// as UTF-8 byte arrays and never spliced into a conninfo string, so a password with spaces or
// quotes needs no escaping. A plain value: built on the connection's thread, it may be used to
// connect on another.
class ConnectParams {
public:
    // keyword must be a string literal (it is kept as a pointer).
    void add(const char* keyword, const QString& value) { add(keyword, value.toUtf8()); }
    void add(const char* keyword, QByteArray value);
    // How long to wait for the server, in seconds (0 or less: no limit; 1 counts as 2, as libpq
    // counts its connect_timeout).
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }
    int timeoutSeconds() const { return m_timeoutSeconds; }

    // Starts a non-blocking connect (PQconnectStartParams); null when out of memory.
    PGconn* start() const;

private:
    std::vector<const char*> m_keywords;
    std::vector<QByteArray> m_values;
    int m_timeoutSeconds = 0;
};

// Opens a session: connects, waiting for the server at most the params' timeout, then makes sure
// dates and times come in ISO form. PgError with libpq's text on failure ("... failed: timeout
// expired" when the server stays silent); Cancelled as soon as stop says so (asked every
// kStopCheckMilliseconds while waiting), so a silent server's wait can be abandoned.
PgConnHandle openSession(const ConnectParams& params, const StopCheck& stop = {});

} // namespace db
