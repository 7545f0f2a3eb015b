#include "BenchSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

Cluster clusterFromEnvironment()
{
    Cluster c;
    c.host = qEnvironmentVariable("KV_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
    c.port = qEnvironmentVariableIntValue("KV_TEST_PG_PORT");
    c.user = qEnvironmentVariable("KV_TEST_PG_USER", QStringLiteral("qel"));
    c.password = qEnvironmentVariable("KV_TEST_PG_PASSWORD");
    c.adminUser = qEnvironmentVariable("KV_TEST_PG_ADMIN_USER");
    c.adminPassword = qEnvironmentVariable("KV_TEST_PG_ADMIN_PASSWORD");
    c.rootCertificate = qEnvironmentVariable("KV_TEST_PG_ROOTCERT");
    return c;
}

namespace {

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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
    env.remove(QStringLiteral("PGSERVICE"));
    return env;
}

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

Stopwatch::Stopwatch(int who) : m_who(who), m_cpu(cpuSeconds(who)), m_startNs(nowNs())
{
}

Timing Stopwatch::elapsed() const
{
    return {wallSeconds(), cpuSeconds(m_who) - m_cpu};
}

double Stopwatch::wallSeconds() const
{
    return static_cast<double>(nowNs() - m_startNs) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::size_t procStatusBytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            const QByteArray kib = line.mid(prefix.size()).trimmed().split(' ').value(0);
            return static_cast<std::size_t>(kib.toULongLong()) * 1024;
        }
    }
    return 0;
}

bool resetPeakMemory()
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

double mib(std::size_t bytes)
{
    return static_cast<double>(bytes) / 1048576.0;
}

std::size_t childrenPeakBytes()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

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
    out.write("explain (analyze, timing off, costs off)\n" + in.readAll() + "\n");
    return path;
}

Timing runPsqlDiscarding(const PsqlLogin& login, const QStringList& arguments)
{
    QProcess psql;
    psql.setProcessEnvironment(psqlEnvironment(login));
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
