#pragma once

#include "db/DeclaredField.h"
#include "db/NamedParameters.h"
#include "db/PgConnection.h"
#include "db/PgError.h"
#include "db/PgParam.h"
#include "db/PreparedRows.h"
#include "table/Table.h"

#include <QDate>
#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace db {

struct FetchResult;

// A read-only statement: SQL with ":name" parameters, run on a PgConnection, all rows fetched
// at open into typed columns (table::Table) that stay readable after the connection closes.
//
// Lifecycle and signals, for views that follow a statement:
// - open() on a closed statement connects the connection if it is closed, runs the SQL with
//   the present parameter values, fetches every row, checks the declared fields and makes the
//   first row current; then emits opened(). On any failure the statement stays closed and
//   emits nothing. open() on an open statement does nothing (refresh() re-runs it).
// - refresh() on an open statement runs it again and swaps in the new rows only when the run
//   succeeded, then emits reloaded() (not closed()/opened(), so a view can keep its filter
//   and sort). A failed refresh throws and leaves the statement open with its previous rows.
//   refresh() on a closed statement is open().
// - close() discards the rows and emits closed() if the statement was open. A holder of
//   table() keeps its rows alive.
//
// Running on a worker thread, so that the caller's thread stays free while the server works:
// - start() does what refresh() does (open() on a closed statement) on a worker thread, with the
//   parameter values of the moment, and returns at once. Until the run ends the statement keeps
//   its present rows. rowsFetched(n) tells the rows received so far, a few times a second,
//   and the total once they are all in.
// - The run ends in one of three ways, each told by runEnded(): Loaded, the new rows swapped in
//   as open()/refresh() swaps them (opened()/reloaded() first); Failed, with the message, the
//   statement left as a failed open()/refresh() leaves it; Cancelled, by cancel(), which ends the
//   run at once, asks the server to stop the statement and leaves the statement as it was.
// - close(), setSql(), open(), refresh() and a new start() cancel a run in progress first.
//
// Error texts, prefixed with the statement's name: "<name>: Field '<col>' not found",
// "<name>: Type mismatch for field '<col>', expecting: <kind> actual: <kind>". Connection
// and server errors carry libpq's text alone.
class PgQuery : public QObject {
    Q_OBJECT

public:
    PgQuery(QString name, PgConnection* connection, QObject* parent = nullptr);
    ~PgQuery() override;

    const QString& name() const { return m_name; }
    PgConnection* connection() const { return m_connection; }
    void setConnection(PgConnection* connection) { m_connection = connection; }

    // The SQL as lines joined by "\n". Closes an open statement. Parameters are taken from
    // the text; one of the same name as before keeps its value. References returned by
    // paramByName() earlier are no longer valid.
    void setSql(const QStringList& lines);
    QString sql() const { return m_sql; }
    // The parameter of this name (letter case ignored); PgError if the SQL has none.
    PgParam& paramByName(const QString& name);
    const std::vector<PgParam>& params() const { return m_params; }

    // Declares result columns, each checked by name and kind at every open.
    void declareField(const DeclaredField& field);
    void declareFields(std::span<const DeclaredField> fields);
    const std::vector<DeclaredField>& fields() const { return m_fields; }

    void open();
    void refresh();
    void close();
    bool isActive() const { return m_table != nullptr; }

    // Work on the rows on the run's worker thread, once they are all in and before they are
    // handed over: a view that derives data of its own from every load (search copies, sort
    // ranks) makes it there, off its own thread. What it makes comes with the rows
    // (takePreparedRows(), in the same type). Taken by the runs start() begins from now on.
    template <class Prepared> void setRowsPreparation(RowsPreparation<Prepared> prepare)
    {
        m_prepare = nullptr;
        if (prepare)
            m_prepare = [prepare = std::move(prepare)](const table::TablePtr& rows) {
                return PreparedRows::of(prepare(rows));
            };
    }
    // What the preparation made for the rows a run has just swapped in: for the handlers of
    // opened()/reloaded(), once; nothing otherwise, or when asked for another type.
    template <class Prepared> std::optional<Prepared> takePreparedRows()
    {
        return std::exchange(m_prepared, {}).take<Prepared>();
    }

    enum class RunOutcome { Loaded, Failed, Cancelled };
    // PgError at once when the connection is missing or lacks a server or database.
    void start();
    void cancel();
    bool isRunning() const { return m_run != nullptr; }

    // The fetched rows: declared columns in their declared kind and undeclared ones in the
    // kind of their type, all in the result's order. Null when closed.
    table::TablePtr table() const { return m_table; }
    int recordCount() const;

    // The current row: the first after open; next() moves on and sets eof() past the last.
    int recNo() const { return m_row; }
    void first();
    void next();
    bool eof() const { return m_eof; }

    // Values of the current row. A null, or no current row, reads as empty text, 0, false or
    // an invalid date. PgError for a field the result does not have, or a closed statement.
    QString fieldText(const QString& field) const;
    bool fieldIsNull(const QString& field) const;
    double fieldNumber(const QString& field) const;
    int fieldInteger(const QString& field) const;
    bool fieldBoolean(const QString& field) const;
    QDate fieldDate(const QString& field) const;
    QDateTime fieldDateTime(const QString& field) const;
    const table::Column& field(const QString& name) const;

signals:
    void opened();
    void reloaded();
    void closed();
    void rowsFetched(qint64 rows);
    void runEnded(db::PgQuery::RunOutcome outcome, const QString& message);

private:
    table::TablePtr execute();
    bool hasCurrentRow() const;
    void showRows(table::TablePtr rows);
    void finishRun();

    QString m_name;
    QPointer<PgConnection> m_connection;
    QString m_sql;
    PositionalSql m_positional;
    std::vector<PgParam> m_params;
    std::vector<DeclaredField> m_fields;
    table::TablePtr m_table;
    int m_row = 0;
    bool m_eof = true;
    QFutureWatcher<std::shared_ptr<FetchResult>>* m_run = nullptr;
    AnyRowsPreparation m_prepare;
    PreparedRows m_prepared;
};

} // namespace db
