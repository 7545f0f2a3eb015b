// Fetches a generated 200,000 x 57 result (texts, numerics, dates, integers) three ways in one
// run and prints medians of 5 runs:
//   ours  PgQuery::open (connect, execute, single-row fetch into typed columns)
//   psql  psql -At -c '<same SQL>' > /dev/null
//   raw   libpq alone: connect, single-row mode, touch every cell, store nothing
// and the ratios ours/psql and ours/raw, with our table's memory against the UTF-8 size of the
// result (the sum of the cells' text lengths, as the server sends them).
//
// Connects with the KV_TEST_PG_* variables (scripts/test-db.sh start): to the plain cluster
// when KV_TEST_PG_PLAIN_PORT is set, so that encryption does not blur the figures; set
// KV_BENCH_TLS=1 to use the TLS cluster. Database kv_dblayer. Usage: bench_fetch [rows]

#include "bench/common/Measure.h"
#include "db/PgConnection.h"
#include "db/PgQuery.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <libpq-fe.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The server to use: the database name is fixed and every other field comes from the environment.
struct Target {
    QString host, database = QStringLiteral("kv_dblayer"), user, password;
    int port = 0;
    bool tls = false;
};

Target targetFromEnvironment()
{
    Target t;
    t.host = qEnvironmentVariable("KV_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
    t.user = qEnvironmentVariable("KV_TEST_PG_USER", QStringLiteral("qel"));
    t.password = qEnvironmentVariable("KV_TEST_PG_PASSWORD");
    // TLS is chosen when asked for, or when no plain port is set, so an environment that has only
    // KV_TEST_PG_PORT still runs.
    t.tls = qEnvironmentVariableIntValue("KV_BENCH_TLS") == 1
            || !qEnvironmentVariableIsSet("KV_TEST_PG_PLAIN_PORT");
    // A missing or non-numeric port reads as 0, and main refuses to run with it.
    t.port = qEnvironmentVariableIntValue(t.tls ? "KV_TEST_PG_PORT" : "KV_TEST_PG_PLAIN_PORT");
    return t;
}

// 57 columns: an id, 15 texts, 30 numerics, 6 integers, 5 dates, in a payroll-like mix.
QString generatedSql(int rows)
{
    QStringList columns{QStringLiteral("g as id")};
    for (int i = 1; i <= 15; ++i) {
        // Every third column (t3, t6, ...) is a varchar with non-ASCII letters. The other text
        // columns are g·i mod 99991, padded with "ab" to 8 + i characters.
        if (i % 3 == 0)
            columns << QStringLiteral("('Salariat ' || g || ' Ștefănescu')::varchar(100) as t%1")
                           .arg(i);
        else
            columns << QStringLiteral("lpad((g * %1 % 99991)::text, %2, 'ab') as t%1")
                           .arg(i)
                           .arg(8 + i);
    }
    // The bigint cast keeps the product from overflowing: 200,000 × 237,570 for n30 is far past
    // the int range.
    for (int i = 1; i <= 30; ++i)
        columns << QStringLiteral("(((g::bigint * %1) % 1000003) / 100.0)::numeric(14,2) as n%2")
                       .arg(i * 7919)
                       .arg(i);
    for (int i = 1; i <= 6; ++i)
        columns << QStringLiteral("(g % %1)::int as i%2").arg(100 * i).arg(i);
    for (int i = 1; i <= 5; ++i)
        columns << QStringLiteral("date '2020-01-01' + (g % %1)::int as d%2").arg(300 * i).arg(i);
    // With rows = 2 the query ends "from generate_series(1, 2) as g", so g takes the values 1 and
    // 2.
    return QStringLiteral("select ") + columns.join(QStringLiteral(", "))
           + QStringLiteral(" from generate_series(1, %1) as g").arg(rows);
}

using bench::median;
using bench::Stopwatch;
using bench::Timing;

struct Ours {
    Timing time;
    std::size_t memory;
};

Ours runOurs(const Target& t, const QString& sql)
{
    db::PgConnection connection;
    connection.setServer(t.host);
    connection.setPort(t.port);
    connection.setDatabase(t.database);
    connection.setUsername(t.user);
    connection.setPassword(t.password);
    // Prefer is the same sslmode given to psql and to raw, so all three negotiate encryption
    // alike.
    connection.setSslMode(db::SslMode::Prefer);
    connection.setDisconnectedMode(true);
    db::PgQuery query(QStringLiteral("dsBench"), &connection);
    query.setSql({sql});
    // Only open() is timed; building the connection and query objects falls outside the stopwatch.
    const Stopwatch watch(RUSAGE_SELF);
    query.open();
    const Timing time = watch.elapsed();
    // The memory is read while the query still holds its table.
    return {time, query.table()->memoryBytes()};
}

Timing runPsql(const Target& t, const QString& sql)
{
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGHOST", t.host);
    env.insert("PGPORT", QString::number(t.port));
    env.insert("PGDATABASE", t.database);
    env.insert("PGUSER", t.user);
    env.insert("PGPASSWORD", t.password);
    env.insert("PGSSLMODE", "prefer");
    // GSS encryption is also disabled for raw, so none of the three paths uses it.
    env.insert("PGGSSENCMODE", "disable");
    psql.setProcessEnvironment(env);
    // psql's output is thrown away, so only producing it is timed, not storing it.
    psql.setStandardOutputFile(QProcess::nullDevice());
    // The processor time psql used shows up in the children's figure once it has been waited for.
    // The starting value subtracts the time of children reaped earlier.
    const Stopwatch watch(RUSAGE_CHILDREN);
    // -X skips any psqlrc file; -A and -t print unaligned rows without headers.
    psql.start(QStringLiteral("psql"), {"-X", "-At", "-c", sql});
    // Waits up to 600,000 ms. A timeout or a non-zero exit ends the whole benchmark with status 1.
    if (!psql.waitForFinished(600000) || psql.exitCode() != 0) {
        std::fprintf(stderr, "psql failed: %s\n", psql.readAllStandardError().constData());
        std::exit(1);
    }
    return watch.elapsed();
}

struct Raw {
    Timing time;
    std::size_t utf8Bytes;
};

Raw runRaw(const Target& t, const QString& sql)
{
    const QByteArray host = t.host.toUtf8(), port = QByteArray::number(t.port),
                     db = t.database.toUtf8(), user = t.user.toUtf8(), pw = t.password.toUtf8(),
                     text = sql.toUtf8();
    // Null-terminated key and value arrays of the same length. The expand_dbname argument of 0
    // takes every value literally.
    const char* keys[] = {"host",    "port",       "dbname",          "user", "password",
                          "sslmode", "gssencmode", "client_encoding", nullptr};
    const char* values[] = {host, port, db, user, pw, "prefer", "disable", "UTF8", nullptr};
    // Connecting is timed as well, as in runOurs.
    const Stopwatch watch(RUSAGE_SELF);
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "raw connect failed: %s", PQerrorMessage(conn));
        std::exit(1);
    }
    PQsendQuery(conn, text.constData());
    // Single-row mode has to be set right after sending and before the first PQgetResult. Each
    // result then holds at most one row.
    PQsetSingleRowMode(conn);
    std::size_t bytes = 0;
    // The loop ends when PQgetResult returns null after the last result. Each result is cleared,
    // so nothing is kept.
    while (PGresult* r = PQgetResult(conn)) {
        const int columns = PQnfields(r);
        // Only non-null cells count. Comparing each value's first byte makes the loop read every
        // cell, not just its length.
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < columns; ++c)
                if (!PQgetisnull(r, row, c))
                    bytes += static_cast<std::size_t>(PQgetlength(r, row, c))
                             + (PQgetvalue(r, row, c)[0] == '\x01'); // touch the bytes
        PQclear(r);
    }
    PQfinish(conn);
    return {watch.elapsed(), bytes};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument reads as 0 rows.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    const Target target = targetFromEnvironment();
    // Port 0 means the connection variables were not set.
    if (target.port == 0) {
        std::fprintf(stderr, "Set KV_TEST_PG_* (eval \"$(scripts/test-db.sh start)\")\n");
        return 2;
    }
    const QString sql = generatedSql(rows);
    std::printf("fetch %d rows x 57 columns from %s:%d (%s)\n", rows, qPrintable(target.host),
                target.port, target.tls ? "TLS cluster" : "plain cluster");

    // KV_BENCH_PROFILE=ours (or raw) runs that fetch alone, once, for a profiler.
    const QString profile = qEnvironmentVariable("KV_BENCH_PROFILE");
    if (profile == QLatin1String("ours") || profile == QLatin1String("raw")) {
        const Timing t =
            profile == QLatin1String("ours") ? runOurs(target, sql).time : runRaw(target, sql).time;
        std::printf("%s %.3f s wall, %.3f s CPU\n", qPrintable(profile), t.wall, t.cpu);
        return 0;
    }
    std::vector<double> ours, psql, raw, oursCpu, psqlCpu, rawCpu;
    std::size_t memory = 0, utf8 = 0;
    try {
        // Each run does all three fetches in turn, so a change in the machine's load affects all
        // three alike.
        for (int run = 0; run < 5; ++run) {
            const Ours o = runOurs(target, sql);
            const Timing p = runPsql(target, sql);
            const Raw r = runRaw(target, sql);
            ours.push_back(o.time.wall);
            oursCpu.push_back(o.time.cpu);
            psql.push_back(p.wall);
            psqlCpu.push_back(p.cpu);
            raw.push_back(r.time.wall);
            rawCpu.push_back(r.time.cpu);
            // Memory and UTF-8 size do not change between runs, so the last run's figures are
            // kept.
            memory = o.memory;
            utf8 = r.utf8Bytes;
            std::printf("  run %d: wall ours %.3f s, psql %.3f s, raw %.3f s;"
                        " client CPU ours %.3f s, psql %.3f s, raw %.3f s\n",
                        run + 1, o.time.wall, p.wall, r.time.wall, o.time.cpu, p.cpu, r.time.cpu);
        }
    } catch (const db::PgError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // With 5 runs, each median is the third value after sorting.
    const double o = median(ours), p = median(psql), r = median(raw);
    const double oc = median(oursCpu), pc = median(psqlCpu), rc = median(rawCpu);
    std::printf("median wall:       ours %.3f s, psql %.3f s, raw libpq %.3f s\n", o, p, r);
    // A ratio above 1 means ours took longer.
    std::printf("ratio wall:        ours/psql %.2f, ours/raw %.2f\n", o / p, o / r);
    std::printf("median client CPU: ours %.3f s, psql %.3f s, raw libpq %.3f s\n", oc, pc, rc);
    std::printf("ratio client CPU:  ours/psql %.2f, ours/raw %.2f\n", oc / pc, oc / rc);
    // For example, a 48 MiB table against a 40 MiB result prints a ratio of 1.20.
    std::printf("memory: table %.1f MiB, UTF-8 result %.1f MiB, ratio %.2f\n", memory / 1048576.0,
                utf8 / 1048576.0, static_cast<double>(memory) / static_cast<double>(utf8));
    return 0;
}
