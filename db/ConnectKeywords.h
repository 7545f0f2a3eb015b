#pragma once

#include <QByteArray>
#include <QString>

#include <libpq-fe.h>

#include <utility>
#include <vector>

namespace db {

// The keywords of one connect, given to libpq so that nothing is left for it to take from the
// environment. libpq fills every keyword it is not given from a PG* variable (PGHOSTADDR sends
// the connection to another address, PGOPTIONS changes settings under the statements,
// PGSSLROOTCERT, PGTARGETSESSIONATTRS, ... change how it connects), so each keyword that has
// such a variable is given: our value where we set one, else libpq's compiled-in default, else
// an empty value, which libpq reads as "none".
//
// Values travel in keyword/value arrays and are never spliced into a connection string; only
// the empty values, which the arrays would skip, go in a string made of keyword names alone.
// A plain value: built on the connection's thread, it may be used to connect on another.
class ConnectKeywords {
public:
    void set(const char* keyword, const QString& value) { set(keyword, value.toUtf8()); }
    void set(const char* keyword, QByteArray value);

    // How long to wait for the server, in seconds (0 or less: no limit; 1 counts as 2, as libpq
    // counts its connect_timeout).
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }
    int timeoutSeconds() const { return m_timeoutSeconds; }

    // A non-blocking connect (PQconnectStartParams) with every keyword given, for the caller to
    // poll. Never null unless out of memory.
    PGconn* start() const;

private:

    std::vector<std::pair<QByteArray, QByteArray>> m_values;
    int m_timeoutSeconds = 0;
};

// Removes from the environment the few variables libpq reads outside the keywords (see the
// .cpp). Call it on the thread that builds the keywords, before a connect starts anywhere:
// changing the environment while another thread's libpq reads it would race.
void removeVariablesOutsideKeywords();

} // namespace db
