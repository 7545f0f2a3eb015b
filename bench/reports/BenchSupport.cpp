/*
 * Reads the test cluster's address and logins from the KV_TEST_PG_* variables and runs psql as a
 * child process against one of its databases. The two runners share one environment builder, which
 * passes every connection setting through PG* variables, and one waiter, which ends the whole
 * program on any psql failure; the first discards and times psql's output, the second returns it.
 * The file also wraps a statement file in EXPLAIN ANALYZE and measures the cell bytes of psql's
 * unaligned output.
 */
#include "BenchSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {

Cluster clusterFromEnvironment()
{
    Cluster c;
    c.host = qEnvironmentVariable("KV_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
    // An unset or non-numeric variable gives 0, which main takes as the sign that the cluster was
    // not started.
    c.port = qEnvironmentVariableIntValue("KV_TEST_PG_PORT");
    c.user = qEnvironmentVariable("KV_TEST_PG_USER", QStringLiteral("qel"));
    c.password = qEnvironmentVariable("KV_TEST_PG_PASSWORD");
    c.adminUser = qEnvironmentVariable("KV_TEST_PG_ADMIN_USER");
    c.adminPassword = qEnvironmentVariable("KV_TEST_PG_ADMIN_PASSWORD");
    c.rootCertificate = qEnvironmentVariable("KV_TEST_PG_ROOTCERT");
    return c;
}

namespace {

// Starts from this process's environment, so psql keeps PATH and the like, and then overrides the
// connection settings; login.cluster must not be null.
QProcessEnvironment psqlEnvironment(const PsqlLogin& login)
{
    const Cluster& c = *login.cluster;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), c.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(c.port));
    env.insert(QStringLiteral("PGDATABASE"), login.database);
    env.insert(QStringLiteral("PGUSER"), login.admin ? c.adminUser : c.user);
    env.insert(QStringLiteral("PGPASSWORD"), login.admin ? c.adminPassword : c.password);
    // The same connection settings as the program's company connection.
    env.insert(QStringLiteral("PGSSLMODE"), QStringLiteral("prefer"));
    env.insert(QStringLiteral("PGGSSENCMODE"), QStringLiteral("disable"));
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    // Dropped so that no service entry inherited from the caller's shell is consulted for the
    // connection.
    env.remove(QStringLiteral("PGSERVICE"));
    return env;
}

// The limit is one hour (3600 × 1000 ms). A timeout, a crash and a nonzero exit code all count as
// failures, so callers never see a failed psql return.
void finishOrDie(QProcess& psql)
{
    // Generating the data can take minutes on a busy machine.
    if (!psql.waitForFinished(3600 * 1000) || psql.exitStatus() != QProcess::NormalExit
        || psql.exitCode() != 0) {
        std::fprintf(stderr, "psql failed: %s\n", psql.readAllStandardError().constData());
        std::exit(1);
    }
}

} // namespace

QString writeServerOnlyStatement(const QString& sqlFile, const QString& directory)
{
    QFile in(sqlFile);
    const QString path =
        directory + QStringLiteral("/server-only-") + QFileInfo(sqlFile).fileName();
    QFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot wrap %s in %s\n", qPrintable(sqlFile), qPrintable(path));
        std::exit(1);
    }
    // Truncate means a second call for the same file overwrites the earlier wrapper. The trailing
    // newline ends the statement's last line even when the file itself lacks one.
    out.write("explain (analyze, timing off, costs off)\n" + in.readAll() + "\n");
    return path;
}

Timing runPsqlDiscarding(const PsqlLogin& login, const QStringList& arguments)
{
    QProcess psql;
    psql.setProcessEnvironment(psqlEnvironment(login));
    // With nothing kept in this process, the timing covers psql's own work on the rows.
    psql.setStandardOutputFile(QProcess::nullDevice());
    const Stopwatch watch(RUSAGE_CHILDREN);
    psql.start(QStringLiteral("psql"), QStringList{QStringLiteral("-X")} + arguments);
    finishOrDie(psql);
    return watch.elapsed();
}

QByteArray runPsqlCapturing(const PsqlLogin& login, const QStringList& arguments)
{
    QProcess psql;
    psql.setProcessEnvironment(psqlEnvironment(login));
    psql.start(QStringLiteral("psql"), QStringList{QStringLiteral("-X")} + arguments);
    finishOrDie(psql);
    return psql.readAllStandardOutput();
}

// Counts one row per '\n', so a last line without a line end is not counted. For columns 3,
// "a|b|c\nd|e|f\n" is 12 bytes in 2 rows with 2×2+2 = 6 separators, which leaves 6 cell bytes;
// when the total is no larger than the separators, the result is 0.
PrintedResult measurePrintedResult(const QByteArray& unalignedOutput, int columns)
{
    PrintedResult result;
    result.rows = static_cast<std::size_t>(unalignedOutput.count('\n'));
    const std::size_t separators =
        result.rows * static_cast<std::size_t>(columns - 1) + result.rows;
    const std::size_t total = static_cast<std::size_t>(unalignedOutput.size());
    result.cellBytes = total > separators ? total - separators : 0;
    return result;
}

} // namespace bench
