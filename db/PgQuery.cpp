#include "db/PgQuery.h"

#include "db/BackgroundFetch.h"
#include "db/ResultFetch.h"

#include <limits>

namespace db {

PgQuery::PgQuery(QString name, PgConnection* connection, QObject* parent)
    : QObject(parent),
      m_name(std::move(name)),
      m_connection(connection)
{
    setObjectName(m_name);
}

PgQuery::~PgQuery()
{
    // A run nobody waits for any more stops; its worker closes the session it used.
    if (m_run)
        m_run->future().cancel();
}

void PgQuery::setSql(const QStringList& lines)
{
    close();
    m_sql = lines.join(QLatin1Char('\n'));
    m_positional = rewriteNamedParameters(m_sql);
    std::vector<PgParam> params;
    for (const QString& name : m_positional.names) {
        params.emplace_back(name);
        for (const PgParam& old : m_params)
            if (old.name().compare(name, Qt::CaseInsensitive) == 0)
                params.back() = old;
    }
    m_params = std::move(params);
}

PgParam& PgQuery::paramByName(const QString& name)
{
    for (PgParam& param : m_params)
        if (param.name().compare(name, Qt::CaseInsensitive) == 0)
            return param;
    throw PgError(QStringLiteral("%1: Parameter '%2' not found").arg(m_name, name));
}

void PgQuery::declareField(const DeclaredField& field)
{
    m_fields.push_back(field);
}

void PgQuery::declareFields(std::span<const DeclaredField> fields)
{
    m_fields.insert(m_fields.end(), fields.begin(), fields.end());
}

table::TablePtr PgQuery::execute()
{
    if (!m_connection)
        throw PgError(QStringLiteral("%1: No connection").arg(m_name));
    StatementRun run;
    run.statementName = m_name;
    run.sql = &m_positional;
    run.fields = &m_fields;
    for (const PgParam& param : m_params)
        run.params.push_back(&param);
    const table::TableShape expected = m_table ? m_table->shape() : table::TableShape();
    run.expected = &expected;
    // The claim on the connection ends when the rows are in (or the run failed), so a
    // disconnected-mode connection closes right here.
    PgConnection::Use use(*m_connection);
    return fetchAll(use.handle(), run);
}

void PgQuery::open()
{
    cancel();
    if (isActive())
        return;
    showRows(execute());
}

void PgQuery::refresh()
{
    cancel();
    showRows(execute());
}

// The rows of a successful run become the statement's: an open statement keeps its place for
// its views (reloaded), a closed one opens.
void PgQuery::showRows(table::TablePtr rows)
{
    const bool reloading = isActive();
    m_table = std::move(rows);
    first();
    if (reloading)
        emit reloaded();
    else
        emit opened();
}

void PgQuery::start()
{
    cancel();
    if (!m_connection)
        throw PgError(QStringLiteral("%1: No connection").arg(m_name));
    SessionLoan loan = m_connection->lend();
    m_run = new QFutureWatcher<FetchResultPtr>(this);
    connect(m_run, &QFutureWatcherBase::progressValueChanged, this,
            [this](int rows) { emit rowsFetched(rows); });
    connect(m_run, &QFutureWatcherBase::finished, this, &PgQuery::finishRun);
    m_run->setFuture(startFetch(std::move(loan),
                                StatementCopy{m_name, m_positional, m_params, m_fields,
                                              m_table ? m_table->shape() : table::TableShape()},
                                m_prepare));
}

void PgQuery::cancel()
{
    if (!m_run)
        return;
    QFutureWatcher<FetchResultPtr>* run = std::exchange(m_run, nullptr);
    run->disconnect(this);
    run->future().cancel();
    run->deleteLater();
    emit runEnded(RunOutcome::Cancelled, QString());
}

void PgQuery::finishRun()
{
    QFutureWatcher<FetchResultPtr>* run = std::exchange(m_run, nullptr);
    run->deleteLater();
    const FetchResultPtr result =
        run->future().resultCount() > 0 ? run->future().result() : nullptr;
    if (!result) { // cannot happen: a run that is not cancelled always hands back a result
        emit runEnded(RunOutcome::Failed,
                      QStringLiteral("%1: The statement ended without a result").arg(m_name));
        return;
    }
    // Home to the connection it was lent by, whichever this statement uses by now.
    result->loan.returnHome();
    if (result->failure) {
        emit runEnded(RunOutcome::Failed, result->failure->message());
        return;
    }
    m_prepared = std::move(result->prepared);
    showRows(std::move(result->rows));
    m_prepared = {}; // not taken: not kept
    // Qt drops a progress report that comes within a few milliseconds of the one before, the
    // last one included: the total is told here, so that the last word is always the whole.
    emit rowsFetched(recordCount());
    emit runEnded(RunOutcome::Loaded, QString());
}

void PgQuery::close()
{
    cancel();
    if (!isActive())
        return;
    m_table.reset();
    m_row = 0;
    m_eof = true;
    emit closed();
}

int PgQuery::recordCount() const
{
    return m_table ? static_cast<int>(m_table->rowCount()) : 0;
}

void PgQuery::first()
{
    m_row = 0;
    m_eof = recordCount() == 0;
}

void PgQuery::next()
{
    if (m_row + 1 < recordCount())
        ++m_row;
    else
        m_eof = true;
}

bool PgQuery::hasCurrentRow() const
{
    return m_row < recordCount();
}

const table::Column& PgQuery::field(const QString& name) const
{
    if (!m_table)
        throw PgError(QStringLiteral("%1: The statement is not open").arg(m_name));
    const int index = m_table->indexOf(name.toStdString());
    if (index < 0)
        throw PgError(QStringLiteral("%1: Field '%2' not found").arg(m_name, name));
    return m_table->column(static_cast<std::size_t>(index));
}

QString PgQuery::fieldText(const QString& name) const
{
    const table::Column& column = field(name);
    return hasCurrentRow() ? column.asText(static_cast<std::size_t>(m_row)) : QString();
}

bool PgQuery::fieldIsNull(const QString& name) const
{
    const table::Column& column = field(name);
    return !hasCurrentRow() || column.isNull(static_cast<std::size_t>(m_row));
}

double PgQuery::fieldNumber(const QString& name) const
{
    const table::Column& column = field(name);
    if (!hasCurrentRow() || column.isNull(static_cast<std::size_t>(m_row))
        || column.storage() != table::Storage::Number)
        return 0;
    return column.number(static_cast<std::size_t>(m_row));
}

int PgQuery::fieldInteger(const QString& name) const
{
    const double value = fieldNumber(name);
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
        return 0; // NaN, or a 64-bit value of an undeclared column: no int holds it
    return static_cast<int>(value);
}

bool PgQuery::fieldBoolean(const QString& name) const
{
    return fieldNumber(name) != 0;
}

QDate PgQuery::fieldDate(const QString& name) const
{
    const table::Column& column = field(name);
    return hasCurrentRow() ? column.dateValue(static_cast<std::size_t>(m_row)) : QDate();
}

QDateTime PgQuery::fieldDateTime(const QString& name) const
{
    const table::Column& column = field(name);
    return hasCurrentRow() ? column.dateTimeValue(static_cast<std::size_t>(m_row)) : QDateTime();
}

} // namespace db
