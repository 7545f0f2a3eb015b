#pragma once

// Small pieces the report benchmark shares: where the test cluster is, and psql runs.

#include "bench/common/Measure.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace bench {

// The TLS test cluster (scripts/test-db.sh start), as the technical user and as the admin.
struct Cluster {
    QString host;
    int port = 0;
    QString user, password;
    QString adminUser, adminPassword;
    QString rootCertificate;
};
Cluster clusterFromEnvironment();

// psql as a client of one database. The password travels in PGPASSWORD, never on a command line.
struct PsqlLogin {
    const Cluster* cluster;
    QString database;
    bool admin = false;
};

// Runs psql -X with the arguments, its output thrown away; stops the program on failure with
// psql's error text (which never holds the password).
Timing runPsqlDiscarding(const PsqlLogin& login, const QStringList& arguments);
// Runs psql -X and returns its standard output; stops the program on failure.
QByteArray runPsqlCapturing(const PsqlLogin& login, const QStringList& arguments);

// A psql -f file that runs the statement of sqlFile on the server, every output column computed,
// and sends back only its plan (EXPLAIN ANALYZE): the server's share of a load, without the
// rows' text conversion and transfer. (A count(*) around it would not do: the planner drops
// output columns nobody reads, and with them the per-row subqueries.) The caller keeps the file
// while it is used.
QString writeServerOnlyStatement(const QString& sqlFile, const QString& directory);

// What psql -At prints for a result: rows, and the UTF-8 bytes of all cells (the output less
// its "|" separators and line ends; the generated data holds neither in a value).
struct PrintedResult {
    std::size_t rows = 0;
    std::size_t cellBytes = 0;
};
PrintedResult measurePrintedResult(const QByteArray& unalignedOutput, int columns);

} // namespace bench
