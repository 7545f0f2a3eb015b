#include "db/ResultFetch.h"

#include "db/CancelRequest.h"
#include "db/PgError.h"
#include "db/PgHandles.h"
#include "db/PgTypes.h"
#include "db/SocketWait.h"
#include "db/ValueText.h"
#include "table/DayNumbers.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>

namespace db {

namespace {

using table::Column;
using table::Storage;
using table::ValueKind;

// How the text of one cell becomes a value of its column, decided once per column.
enum class CellReader : unsigned char {
    Text,
    Boolean,
    Integer,
    Float,
    MomentToDate,     // date or timestamp text into a Date column
    MomentToDateTime, // date or timestamp text into a DateTime column
    TimeToDate,
    TimeToDateTime,
};

CellReader readerFor(TextFormat format, Storage storage)
{
    switch (storage) {
    case Storage::Text:
        return CellReader::Text;
    case Storage::Number:
        if (format == TextFormat::Boolean)
            return CellReader::Boolean;
        return format == TextFormat::Integer ? CellReader::Integer : CellReader::Float;
    case Storage::Date:
        return format == TextFormat::Time ? CellReader::TimeToDate : CellReader::MomentToDate;
    case Storage::DateTime:
        return format == TextFormat::Time ? CellReader::TimeToDateTime
                                          : CellReader::MomentToDateTime;
    }
    return CellReader::Text;
}

// A later result column named like an earlier one gets "_1", "_2", ... so every column stays
// reachable by name; the first keeps its name and is the one a declared field binds to.
std::string uniqueName(const std::vector<Column>& columns, const std::string& name)
{
    auto taken = [&](const std::string& candidate) {
        for (const Column& c : columns)
            if (c.name() == candidate)
                return true;
        return false;
    };
    std::string candidate = name;
    for (int n = 1; taken(candidate); ++n)
        candidate = name + "_" + std::to_string(n);
    return candidate;
}

class TableBuilder {
public:
    explicit TableBuilder(const StatementRun& run) : m_run(run) { }

    // Lays out the columns from the first result that describes them and checks the declared
    // fields, in their declaration order, against it.
    void describe(const PGresult* result)
    {
        const int count = PQnfields(result);
        std::vector<PgColumnType> types;
        for (int i = 0; i < count; ++i)
            types.push_back(classifyPgType(PQftype(result, i), PQfmod(result, i)));
        for (const DeclaredField& field : *m_run.fields)
            checkDeclared(field, result, types);
        for (int i = 0; i < count; ++i)
            addColumn(PQfname(result, i), types[static_cast<std::size_t>(i)]);
        if (m_run.expected)
            reserveExpected(*m_run.expected);
    }

    void appendRows(const PGresult* result)
    {
        const int rows = PQntuples(result);
        for (int row = 0; row < rows; ++row)
            appendRow(result, row);
    }

    // Growth leaves up to half of each buffer unused; a loaded table lives long, so the slack
    // is given back once (measured: 1.62x -> 1.19x the UTF-8 size, no visible time cost).
    table::TablePtr finish()
    {
        auto rows = std::make_shared<table::Table>(std::move(m_columns));
        rows->shrinkToFit();
        return rows;
    }

private:
    const DeclaredField* declared(const char* name) const
    {
        const QString qname = QString::fromUtf8(name);
        for (const DeclaredField& field : *m_run.fields)
            if (field.name == qname)
                return &field;
        return nullptr;
    }

    // Each column as large as the previous result's column of its name and storage.
    void reserveExpected(const table::TableShape& expected)
    {
        for (Column& column : m_columns) {
            const auto size = std::find_if(expected.begin(), expected.end(), [&](const auto& c) {
                return c.name == column.name() && c.storage == column.storage();
            });
            if (size != expected.end())
                column.reserve(size->rows, size->textBytes);
        }
    }

    // The first result column of exactly this name (PQfnumber would fold unquoted names to
    // lower case), or -1.
    static int columnNamed(const PGresult* result, const std::string& name)
    {
        for (int i = 0; i < PQnfields(result); ++i)
            if (name == PQfname(result, i))
                return i;
        return -1;
    }

    void checkDeclared(const DeclaredField& field, const PGresult* result,
                       const std::vector<PgColumnType>& types) const
    {
        const int index = columnNamed(result, field.name.toStdString());
        if (index < 0)
            throw PgError(
                QStringLiteral("%1: Field '%2' not found").arg(m_run.statementName, field.name));
        const PgColumnType& type = types[static_cast<std::size_t>(index)];
        if (type.typeClass != typeClassOf(field.kind))
            throw PgError(
                QStringLiteral("%1: Type mismatch for field '%2', expecting: %3 actual: %4")
                    .arg(m_run.statementName, field.name, QLatin1String(kindName(field.kind)),
                         QLatin1String(type.kindName)));
    }

    void addColumn(const char* name, const PgColumnType& type)
    {
        const std::string unique = uniqueName(m_columns, name);
        const DeclaredField* field = unique == name ? declared(name) : nullptr;
        const ValueKind kind = field ? field->kind : type.naturalKind;
        const int maxLength = field ? field->size : type.maxLength;
        m_columns.emplace_back(unique, kind, maxLength);
        m_readers.push_back(readerFor(type.format, table::storageOf(kind)));
    }

    // The hot path: one pass over the row's cells, no allocation of our own per cell.
    void appendRow(const PGresult* result, int row)
    {
        const int count = static_cast<int>(m_columns.size());
        for (int c = 0; c < count; ++c) {
            Column& column = m_columns[static_cast<std::size_t>(c)];
            if (PQgetisnull(result, row, c)) {
                column.appendNull();
                continue;
            }
            const std::string_view text(PQgetvalue(result, row, c),
                                        static_cast<std::size_t>(PQgetlength(result, row, c)));
            appendCell(column, m_readers[static_cast<std::size_t>(c)], text);
        }
    }

    void appendCell(Column& column, CellReader reader, std::string_view text)
    {
        double number = 0;
        valuetext::Moment moment;
        switch (reader) {
        case CellReader::Text:
            column.appendText(text);
            return;
        case CellReader::Boolean:
            if (!valuetext::parseBoolean(text, number))
                invalid(column, text);
            column.appendNumber(number);
            return;
        case CellReader::Integer:
            if (!valuetext::parseInteger(text, number))
                invalid(column, text);
            column.appendNumber(number);
            return;
        case CellReader::Float:
            if (!valuetext::parseFloat(text, number))
                invalid(column, text);
            column.appendNumber(number);
            return;
        case CellReader::MomentToDate:
        case CellReader::MomentToDateTime:
            switch (valuetext::parseDateOrTimestamp(text, moment)) {
            case valuetext::DateRead::Invalid:
                invalid(column, text);
            // 'infinity' names no calendar day: it reads as an unset date.
            case valuetext::DateRead::Infinite:
                column.appendNull();
                return;
            case valuetext::DateRead::Value:
                break;
            }
            break;
        case CellReader::TimeToDate:
        case CellReader::TimeToDateTime:
            if (!valuetext::parseTime(text, moment))
                invalid(column, text);
            break;
        }
        // PostgreSQL's dates (4713 BC to 5874897 AD) all have a Julian day that fits 32 bits.
        if (column.storage() == Storage::Date)
            column.appendDate(
                static_cast<std::int32_t>(moment.epochDay + table::julianDayOfUnixEpoch));
        else
            column.appendDateTime(moment.epochDay * table::msPerDay + moment.msOfDay);
    }

    [[noreturn]] void invalid(const Column& column, std::string_view text) const
    {
        const QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        throw PgError(QStringLiteral("%1: Invalid value for field '%2': %3")
                          .arg(m_run.statementName, column.qName(), value));
    }

    const StatementRun& m_run;
    std::vector<Column> m_columns;
    std::vector<CellReader> m_readers;
};

void send(PGconn* conn, const StatementRun& run)
{
    std::vector<const char*> values;
    std::vector<Oid> types;
    for (const PgParam* param : run.params) {
        values.push_back(param->isNull() ? nullptr : param->sentText().c_str());
        types.push_back(param->typeOid());
    }
    if (!PQsendQueryParams(conn, run.sql->text.c_str(), static_cast<int>(values.size()),
                           types.data(), values.data(), nullptr, nullptr, 0))
        throw PgError::fromLibpq(PQerrorMessage(conn));
    // If single-row mode cannot be set, the rows come in one result, which is read the same.
    PQsetSingleRowMode(conn);
}

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

// Reads and drops what the statement still sends until it has ended there (stopped, failed or
// done), waiting at most until the deadline. True when it has: the session is idle again.
bool statementEnded(PGconn* conn, Clock::time_point deadline)
{
    for (;;) {
        if (!PQconsumeInput(conn))
            return false; // the session is lost: nothing left to wait for
        while (!PQisBusy(conn)) {
            const PgResultHandle result(PQgetResult(conn));
            if (!result)
                return true;
        }
        const int left = millisecondsUntil(deadline);
        if (left == 0)
            return false;
        waitForSocket(conn, SocketWait::Read, left);
    }
}

// Stops the statement this session runs, for a worker told to stop. The server ignores a cancel
// request that comes before the statement has started there (just sent, or sent right after the
// connect), and a session closed under a statement that sends nothing meanwhile (a long sort) goes
// unnoticed until the statement's end: so the request is sent, the statement's end awaited a short
// while, and the request sent again, in longer waits, until the server says the statement ended.
// A server that does not take the request (silent, a stalled network) is not waited for further.
// All of it within kStopStatementWait; the caller closes the session afterwards either way.
void stopStatement(PGconn* conn)
{
    const Clock::time_point deadline = Clock::now() + kStopStatementWait;
    std::chrono::milliseconds confirmWait{100};
    while (Clock::now() < deadline) {
        const auto requestWait =
            std::min(kCancelWait, std::chrono::milliseconds(millisecondsUntil(deadline)));
        if (CancelRequest::start(conn)->waitFor(requestWait) != CancelRequest::State::Taken)
            return;
        if (statementEnded(conn, std::min(deadline, Clock::now() + confirmWait)))
            return;
        confirmWait *= 2;
    }
}

// The next result, as PQgetResult gives it; with a stop check the wait for the server is cut
// into short slices so that a stop is noticed at once.
PGresult* nextResult(PGconn* conn, const FetchControl* control)
{
    if (control && control->stop) {
        while (PQisBusy(conn)) {
            if (control->stop()) {
                stopStatement(conn);
                throw Cancelled();
            }
            waitForSocket(conn, SocketWait::Read, kStopCheckMilliseconds);
            // The session is lost, and libpq has said why. Asking it for a result now would add
            // a second, vaguer line for the same loss ("invalid socket"): the first is reported.
            if (!PQconsumeInput(conn))
                throw PgError::fromLibpq(PQerrorMessage(conn));
        }
    }
    return PQgetResult(conn);
}

constexpr std::int64_t kRowsPerProgressReport = 4096;

} // namespace

table::TablePtr fetchAll(PGconn* conn, const StatementRun& run, const FetchControl* control)
{
    // A stop that came while connecting, or just after: the statement is not sent at all, rather
    // than sent and then cancelled, which a server may not manage in time.
    if (control && control->stop && control->stop())
        throw Cancelled();
    send(conn, run);
    TableBuilder builder(run);
    bool described = false;
    std::optional<PgError> failure;
    std::int64_t rows = 0;
    const bool reportsRows = control && control->rowsReceived;
    // Every result is read to the end, also after a failure, so the session is idle again.
    while (PgResultHandle result{nextResult(conn, control)}) {
        if (failure)
            continue;
        try {
            switch (PQresultStatus(result.get())) {
            case PGRES_SINGLE_TUPLE:
            case PGRES_TUPLES_OK:
            case PGRES_COMMAND_OK:
                if (!described) {
                    builder.describe(result.get());
                    described = true;
                }
                builder.appendRows(result.get());
                // The first rows are told at once: until then the caller can only say that the
                // server is still working.
                if (reportsRows && rows == 0 && PQntuples(result.get()) > 0)
                    control->rowsReceived(PQntuples(result.get()));
                rows += PQntuples(result.get());
                if (reportsRows && rows % kRowsPerProgressReport == 0)
                    control->rowsReceived(rows);
                break;
            default:
                failure = PgError::fromResult(result.get());
            }
        } catch (const PgError& error) {
            failure = error;
        } catch (const std::exception& error) {
            // Out of memory, or a text column past 4 GiB: reported like any failed open, and
            // the remaining results are still read so the session stays usable.
            failure = PgError(std::string(error.what()));
        }
    }
    if (failure)
        throw *failure;
    if (!described)
        throw PgError::fromLibpq(PQerrorMessage(conn));
    if (reportsRows)
        control->rowsReceived(rows);
    return builder.finish();
}

} // namespace db
