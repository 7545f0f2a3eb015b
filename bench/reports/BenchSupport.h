#pragma once

// Small pieces the report benchmark shares: where the test cluster is, timing with wall clock
// and client CPU, medians, the process's memory figures, and psql runs.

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

struct Timing {
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds of this process, or of its reaped children
};

// Wall clock and CPU time since construction; who is RUSAGE_SELF or RUSAGE_CHILDREN.
class Stopwatch {
public:
    explicit Stopwatch(int who);
    Timing elapsed() const;
    double wallSeconds() const;

private:
    int m_who;
    double m_cpu;
    long long m_startNs;
};

double median(std::vector<double> values);

// Kilobyte figures of /proc/self/status ("VmHWM", "VmRSS"), in bytes; 0 if unreadable.
std::size_t procStatusBytes(const char* key);
// Makes VmHWM start again from the present resident size, so that the next peak belongs to what
// runs next (Linux clear_refs "5"); gives back freed heap first. False where unsupported.
bool resetPeakMemory();

double mib(std::size_t bytes);
// The largest peak resident size among the reaped child processes so far (the psql runs).
std::size_t childrenPeakBytes();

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
