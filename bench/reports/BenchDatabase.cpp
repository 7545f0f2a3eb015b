/*
 * Makes or reuses, through psql, a PostgreSQL database of report tables for the benchmarks.
 * prepareBenchDatabase builds a marker from the size and a hash of the schema and generator SQL
 * files, and compares it with the database's comment. When the two differ, or force is set, it
 * drops and recreates the database, loads the schema, runs the generator, vacuums, grants read
 * access and writes the marker as the comment last of all. historyRange reads the earliest and
 * latest history dates from the finished database. A source file that cannot be read ends the
 * process.
 */
#include "BenchDatabase.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// Used for the drop, the create, the comment and the marker lookup, so every run rebuilds the same
// single database.
const QString databaseName = QStringLiteral("kv_bench_reports");

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return file.readAll();
}

// Written as the database's comment once it is complete, so that an interrupted build (no
// comment) or a changed generator or size (another comment) is made again.
QString marker(const QString& schemaFile, const QString& generatorFile, const DatabaseSize& size)
{
    // Both files are hashed in a fixed order, and only the first 16 hex digits (64 bits) of the
    // digest go into the marker.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(fileBytes(schemaFile));
    hash.addData(fileBytes(generatorFile));
    return QStringLiteral("kv bench lines=%1 months=%2 files=%3")
        .arg(size.lines)
        .arg(size.months)
        .arg(QString::fromLatin1(hash.result().toHex().left(16)));
}

QString currentMarker(const PsqlLogin& admin)
{
    // With -At, psql prints the bare value. coalesce turns "no comment" into an empty line, and a
    // missing database prints no row at all, so both cases read back as empty and never equal the
    // marker.
    const QByteArray out = runPsqlCapturing(
        admin, {QStringLiteral("-At"), QStringLiteral("-c"),
                QStringLiteral(
                    "select coalesce(shobj_description(oid, 'pg_database'), '') from pg_database "
                    "where datname = '%1'")
                    .arg(databaseName)});
    return QString::fromUtf8(out).trimmed();
}

} // namespace

QString prepareBenchDatabase(const Cluster& cluster, const QString& sourceDir,
                             const DatabaseSize& size, bool force)
{
    const QString schemaFile =
        sourceDir + QStringLiteral("/tests/fixtures/schema/report-tables.sql");
    const QString generatorFile = sourceDir + QStringLiteral("/scripts/gen-payroll.sql");
    const QString wanted = marker(schemaFile, generatorFile, size);
    const PsqlLogin server{&cluster, QStringLiteral("postgres"), true};
    // force skips the comparison and always rebuilds.
    if (!force && currentMarker(server) == wanted) {
        std::fprintf(stderr, "database %s is ready (%d lines, %d months)\n",
                     qPrintable(databaseName), size.lines, size.months);
        return databaseName;
    }

    std::fprintf(stderr, "making database %s: %d lines, %d months of history ...\n",
                 qPrintable(databaseName), size.lines, size.months);
    // Counts the psql child processes' usage, though only the wall time is printed.
    const Stopwatch watch(RUSAGE_CHILDREN);
    // WITH (FORCE) also ends other sessions on the old database; the new one is made from
    // template0, which takes an encoding different from template1's.
    runPsqlDiscarding(
        server, {QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                 QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(databaseName),
                 QStringLiteral("-c"),
                 QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                     .arg(databaseName)});
    const PsqlLogin company{&cluster, databaseName, true};
    runPsqlDiscarding(company,
                      {QStringLiteral("-q"), QStringLiteral("-v"),
                       QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"), schemaFile});
    // The size reaches the generator script as the psql variables lines and months.
    runPsqlDiscarding(company, {QStringLiteral("-q"), QStringLiteral("-v"),
                                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-v"),
                                QStringLiteral("lines=%1").arg(size.lines), QStringLiteral("-v"),
                                QStringLiteral("months=%1").arg(size.months), QStringLiteral("-f"),
                                generatorFile});
    // Sets the hint bits and the visibility map now rather than during the first timed runs.
    runPsqlDiscarding(
        company,
        {QStringLiteral("-c"), QStringLiteral("VACUUM (ANALYZE)"), QStringLiteral("-c"),
         QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(cluster.user),
         QStringLiteral("-c"),
         QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(databaseName, wanted)});
    std::fprintf(stderr, "database made in %.0f s\n", watch.wallSeconds());
    return databaseName;
}

DateRange historyRange(const Cluster& cluster, const QString& database)
{
    const PsqlLogin company{&cluster, database, true};
    const QByteArray out = runPsqlCapturing(
        company, {QStringLiteral("-At"), QStringLiteral("-c"),
                  QStringLiteral("select min(data_ist), max(data_ist) from ist_stat")});
    // The output is "min|max". A missing part gives an empty value and so an invalid QDate, and an
    // empty ist_stat table gives two invalid dates.
    const QList<QByteArray> dates = out.trimmed().split('|');
    DateRange range;
    range.first = QDate::fromString(QString::fromLatin1(dates.value(0)), Qt::ISODate);
    range.last = QDate::fromString(QString::fromLatin1(dates.value(1)), Qt::ISODate);
    return range;
}

} // namespace bench
