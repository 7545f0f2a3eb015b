#pragma once

#include <libpq-fe.h>

namespace db {

enum class SocketWait { Read, Write };

// Waits until the session's socket is ready for reading or writing, at most timeoutMs
// milliseconds (-1: no limit). False when the time ran out. A session without a socket counts as
// ready, so that libpq's next call reports what became of it.
bool waitForSocket(PGconn* conn, SocketWait what, int timeoutMs);

} // namespace db
