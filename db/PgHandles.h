#pragma once

#include <libpq-fe.h>

#include <memory>

namespace db {

// RAII owners of libpq handles, so that no path (error, early return, exception) leaks a
// connection or a result.
struct PgConnDeleter {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
struct PgResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};

using PgConnHandle = std::unique_ptr<PGconn, PgConnDeleter>;
using PgResultHandle = std::unique_ptr<PGresult, PgResultDeleter>;

} // namespace db
