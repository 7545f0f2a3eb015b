// PgQuery against the TLS test cluster: implicit connect, open/refresh/close and their
// signals, typed columns of every class, the declared-field checks and their exact messages,
// bound parameters, and disconnected mode.

#include "DbTestSupport.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using db::PgConnection;
using db::PgError;
using db::PgQuery;
using table::ValueKind;

// Registers ValueKind with Qt's meta-type system so that addColumn<ValueKind> and QFETCH in
// declaredFieldChecks can carry it as a data column.
Q_DECLARE_METATYPE(ValueKind)

namespace {

// Runs the action and returns the PgError's message, or the marker "<no error>" when nothing was
// thrown. Failures can then be compared as plain strings, and declaredFieldChecks can compare a
// success against the same marker. Exceptions of other types pass through.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const PgError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

// Every test shares one connection. init sets it up for the TLS cluster before each test (and each
// data row) and cleanup closes it afterwards, so each test starts disconnected.
// openConnectsImplicitlyAndFetchesAllRows checks that this is so.
class TestPgQuery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { KV_REQUIRE_DATABASES(); }
    // Only configures; it does not connect. The first statement a test opens makes the connection.
    void init() { dbtest::configure(m_connection, testenv::tlsPort()); }
    // Closing here means a session left by one test is never reused by the next, so backend pids
    // and session settings start fresh.
    void cleanup() { m_connection.close(); }

    void openConnectsImplicitlyAndFetchesAllRows();
    void refreshReadsAgainAndCloseDiscards();
    void failedOpenLeavesStatementClosed();
    void failedRefreshKeepsPreviousRows();
    void tableOutlivesStatementAndConnection();
    void reloadSizedLikeAFreshOpen_data();
    void reloadSizedLikeAFreshOpen();

    void typedValues();
    void edgeValues();
    void nullsReadAsEmpty();
    void isoDatesWhateverTheServerDateStyle();
    void undeclaredColumnsKeptInResultOrder();

    void declaredFieldChecks_data();
    void declaredFieldChecks();
    void unknownFieldAndParameter();

    void parametersAreBoundData_data();
    void parametersAreBoundData();
    void textParameterTakesTheTypeOfItsPlace();
    void dateParameters();
    void nulCharacterRefused();

    void disconnectedModeClosesAfterFetch();
    void disconnectedModeClosesAfterFailure();

private:
    // Each query in a test holds a pointer to this connection. As a member it outlives every query
    // a test makes.
    PgConnection m_connection;
};

void TestPgQuery::openConnectsImplicitlyAndFetchesAllRows()
{
    PgQuery query(QStringLiteral("dsRows"), &m_connection);
    query.setSql({QStringLiteral("select n"), QStringLiteral("from dbl_refresh"),
                  QStringLiteral("order by n")});
    query.declareField({QStringLiteral("n"), ValueKind::Integer, 0, true});
    // Nothing has connected yet, so the connection counted below can only come from the open.
    QVERIFY(!m_connection.connected());
    QCOMPARE(query.recordCount(), 0);

    query.open();

    QVERIFY(m_connection.connected()); // without disconnected mode it stays open
    QVERIFY(query.isActive());
    // dbl_refresh holds rows 1 and 2 here. refreshReadsAgainAndCloseDiscards adds a row 3 only
    // behind a guard that removes it again.
    QCOMPARE(query.recordCount(), 2);
    QCOMPARE(query.fieldText("n"), "1");
    QVERIFY(!query.eof());
    // Moving past the last row sets eof; first goes back to row 0 without running the statement
    // again.
    query.next();
    QCOMPARE(query.fieldInteger("n"), 2);
    query.next();
    QVERIFY(query.eof());
    query.first();
    QCOMPARE(query.fieldText("n"), "1");
}

void TestPgQuery::refreshReadsAgainAndCloseDiscards()
{
    PgQuery query(QStringLiteral("dsRows"), &m_connection);
    // clock_timestamp differs on every run, so comparing "at" tells whether the statement really
    // ran again.
    query.setSql(
        {QStringLiteral("select n, clock_timestamp()::text as at from dbl_refresh order by n")});
    QSignalSpy opened(&query, &PgQuery::opened);
    QSignalSpy reloaded(&query, &PgQuery::reloaded);
    QSignalSpy closed(&query, &PgQuery::closed);

    // refresh on a closed statement counts as an open: it emits opened, not reloaded.
    query.refresh(); // on a closed statement: an open
    QCOMPARE(opened.count(), 1);
    const QString firstRun = query.fieldText("at");
    query.open(); // already open: not run again
    QCOMPARE(query.fieldText("at"), firstRun);
    QCOMPARE(opened.count(), 1);

    // The insert runs through adminExec. The guard deletes row 3 even when a check below returns
    // early, so other tests still see exactly two rows.
    dbtest::adminExec(QStringLiteral("insert into dbl_refresh values (3)"));
    auto removeRow = qScopeGuard(
        [] { dbtest::adminExec(QStringLiteral("delete from dbl_refresh where n = 3")); });
    // The cursor moves to row 1 so that the recNo check after the refresh shows the position going
    // back to 0.
    query.next();
    query.refresh();
    QCOMPARE(query.recordCount(), 3);
    QCOMPARE(query.recNo(), 0);
    QVERIFY(query.fieldText("at") != firstRun);
    QCOMPARE(reloaded.count(), 1);
    QCOMPARE(opened.count(), 1);
    // A refresh of an open statement emits only reloaded: 3 rows, a new "at", and opened still at
    // 1.
    QCOMPARE(closed.count(), 0);

    query.close();
    QVERIFY(!query.isActive());
    QCOMPARE(query.recordCount(), 0);
    // After close the statement no longer hands out a table. A second close on an already closed
    // statement emits nothing more.
    QVERIFY(!query.table());
    QCOMPARE(closed.count(), 1);
    query.close();
    QCOMPARE(closed.count(), 1);
}

void TestPgQuery::failedOpenLeavesStatementClosed()
{
    PgQuery query(QStringLiteral("dsBad"), &m_connection);
    query.setSql({QStringLiteral("select * from dbl_missing")});
    QSignalSpy opened(&query, &PgQuery::opened);

    // The open fails on the server (unknown relation), not in the client-side checks.
    const QString message = errorOf([&] { query.open(); });

    QVERIFY2(message.contains(QStringLiteral("relation \"dbl_missing\" does not exist")),
             qPrintable(message));
    // The message is libpq's text with the trailing line break removed.
    QVERIFY(!message.endsWith(QLatin1Char('\n')));
    QVERIFY(!query.isActive());
    QCOMPARE(opened.count(), 0);
    // The session is usable for the next statement.
    query.setSql({QStringLiteral("select 1 as one")});
    // The same query object, given new SQL, opens on the session that the failed statement used.
    query.open();
    QCOMPARE(query.fieldText("one"), "1");
}

// A refresh that fails (here: a parameter the server cannot read as an integer) keeps the
// rows the user was looking at, and the statement stays open.
void TestPgQuery::failedRefreshKeepsPreviousRows()
{
    PgQuery query(QStringLiteral("dsRefresh"), &m_connection);
    query.setSql({QStringLiteral("select :p::int as n")});
    // With "5" the cast ::int succeeds, so the first open gives one row with n = 5.
    query.paramByName("p").setText("5");
    query.open();
    QSignalSpy reloaded(&query, &PgQuery::reloaded);

    // The server cannot read "five" as an integer, so the refresh below fails.
    query.paramByName("p").setText("five");
    const QString message = errorOf([&] { query.refresh(); });

    QVERIFY2(message.contains(QStringLiteral("invalid input syntax for type integer")),
             qPrintable(message));
    // The old rows are still there and readable: still active, still n = 5, and no reloaded
    // signal.
    QVERIFY(query.isActive());
    QCOMPARE(query.fieldText("n"), "5");
    QCOMPARE(reloaded.count(), 0);
}

void TestPgQuery::tableOutlivesStatementAndConnection()
{
    // rows is declared outside the block, so it keeps the fetched table after both the query and
    // the connection's session have gone.
    table::TablePtr rows;
    {
        PgQuery query(QStringLiteral("dsRows"), &m_connection);
        query.setSql({QStringLiteral("select n from dbl_refresh order by n")});
        query.open();
        rows = query.table();
        // The connection closes while the statement is still open. Rows already fetched stay
        // readable.
        m_connection.close();
        QCOMPARE(query.fieldText("n"), "1"); // still readable with the connection closed
        query.close();
    }
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), std::size_t{2});
    // Column 0, row 1 is the second value of n, which is 2.
    QCOMPARE(rows->column(0).number(1), 2.0);
}

// A reload reserves its columns at the previous rows' sizes; a result of another size must end
// up holding no more than the same result opened afresh, smaller ones above all. Past 64Ki rows,
// so that the distinct names turn plain and the departments stay a dictionary.
void TestPgQuery::reloadSizedLikeAFreshOpen_data()
{
    // Row counts are given as text because they are bound as text and cast on the server by
    // :pRows::integer.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("smaller") << "100000"
                             << "70000";
    QTest::newRow("much smaller") << "100000"
                                  << "10";
    QTest::newRow("larger") << "70000"
                            << "100000";
}

void TestPgQuery::reloadSizedLikeAFreshOpen()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Four column shapes: distinct integers, distinct texts, five repeating department texts (g %
    // 5) and nine repeating dates (g % 9).
    const QStringList sql{QStringLiteral("select g as n, 'name ' || g as name,"),
                          QStringLiteral("  'dept ' || (g % 5) as dept, current_date + g % 9 as d"),
                          QStringLiteral("from generate_series(1, :pRows::integer) g")};
    PgQuery reloaded(QStringLiteral("dsReloaded"), &m_connection);
    reloaded.setSql(sql);
    reloaded.paramByName("pRows").setText(before);
    // The open with "before" rows sizes the columns; the refresh with "after" rows reuses that
    // statement.
    reloaded.open();
    reloaded.paramByName("pRows").setText(after);
    reloaded.refresh();
    // A second statement opened directly with "after" rows gives the reference sizes.
    PgQuery fresh(QStringLiteral("dsFresh"), &m_connection);
    fresh.setSql(sql);
    fresh.paramByName("pRows").setText(after);
    fresh.open();

    QCOMPARE(reloaded.recordCount(), after.toInt());
    const table::TablePtr got = reloaded.table();
    const table::TablePtr want = fresh.table();
    // Per column, the reloaded table may use no more memory than the fresh one. The column name is
    // printed when the check fails.
    for (std::size_t c = 0; c < want->columnCount(); ++c)
        QVERIFY2(got->column(c).memoryBytes() <= want->column(c).memoryBytes(),
                 want->column(c).name().c_str());
}

namespace {

// The declared fields of dbl_values, one of each kind; "big" (bigint) cannot be declared.
void declareValueFields(PgQuery& query)
{
    // tz_text holds the server's own rendering of moment_tz in the session's zone, so typedValues
    // can compare it with the client's conversion.
    query.setSql({QStringLiteral("select *,"),
                  QStringLiteral("  to_char(moment_tz, 'YYYY-MM-DD HH24:MI:SS') as tz_text"),
                  QStringLiteral("from dbl_values"), QStringLiteral("where id = :pId")});
    // Each declaration gives the name, the kind and optionally a length and a flag. The length 20
    // on "name" comes back as the column's maxLength in typedValues.
    query.declareField({"id", ValueKind::Integer, 0, true});
    query.declareField({"name", ValueKind::Text, 20, true});
    query.declareField({"code", ValueKind::Text, 3});
    query.declareField({"note", ValueKind::LongText});
    query.declareField({"flag", ValueKind::Boolean});
    query.declareField({"small", ValueKind::Integer});
    query.declareField({"qty", ValueKind::Integer});
    query.declareField({"ratio", ValueKind::Float});
    query.declareField({"amount", ValueKind::Float});
    query.declareField({"day", ValueKind::Date});
    query.declareField({"moment", ValueKind::DateTime});
    query.declareField({"moment_tz", ValueKind::DateTime});
    query.declareField({"at_time", ValueKind::DateTime});
    query.declareField({"raw", ValueKind::LongText});
}

// Builds a UTC date-time. The milliseconds default to 0 for whole-second values.
QDateTime utc(int y, int m, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

void TestPgQuery::typedValues()
{
    PgQuery query(QStringLiteral("dsValues"), &m_connection);
    declareValueFields(query);
    // Row 1 of dbl_values holds the ordinary values; row 2 holds the edge values and row 3 the
    // nulls.
    query.paramByName("pId").setText("1");
    query.open();

    QCOMPARE(query.fieldText("name"), QStringLiteral("Ștefan Țară"));
    QCOMPARE(query.fieldText("code"), "RO "); // char(3) as the server pads it
    QCOMPARE(query.fieldText("note"), "prima linie\na doua");
    QCOMPARE(query.fieldBoolean("flag"), true);
    QCOMPARE(query.fieldInteger("small"), 7);
    QCOMPARE(query.fieldInteger("qty"), 42);
    // "big" is undeclared bigint. It is read through fieldNumber, since undeclared int8 becomes a
    // Float column (see undeclaredColumnsKeptInResultOrder).
    QCOMPARE(query.fieldNumber("big"), 9007199254740992.0);
    QCOMPARE(query.fieldNumber("ratio"), 0.1);
    QCOMPARE(query.fieldNumber("amount"), 1234567.89);
    // The text of a numeric is the server's own digits, not a reformatted double.
    QCOMPARE(query.fieldText("amount"), "1234567.89");
    QCOMPARE(query.fieldDate("day"), QDate(2024, 2, 29));
    // A timestamp without time zone comes back with Qt::UTC, milliseconds kept.
    QCOMPARE(query.fieldDateTime("moment"), utc(2024, 2, 29, 13, 45, 30, 123));
    // timestamptz: the wall-clock time of the session's zone, as the server writes it.
    QCOMPARE(query.fieldDateTime("moment_tz").toString("yyyy-MM-dd HH:mm:ss"),
             query.fieldText("tz_text"));
    QCOMPARE(query.fieldDateTime("at_time"), utc(1970, 1, 1, 8, 30, 15, 500));
    // bytea reads as the server's hex text form, not as raw bytes.
    QCOMPARE(query.fieldText("raw"), R"(\x00ff)");

    const table::Table& rows = *query.table();
    // The declared kinds and lengths are recorded on the table's columns, not only checked.
    QCOMPARE(rows.column(rows.indexOf("name")).kind(), ValueKind::Text);
    QCOMPARE(rows.column(rows.indexOf("name")).maxLength(), 20);
    QCOMPARE(rows.column(rows.indexOf("amount")).kind(), ValueKind::Float);
    QCOMPARE(rows.column(rows.indexOf("day")).kind(), ValueKind::Date);
}

void TestPgQuery::edgeValues()
{
    PgQuery query(QStringLiteral("dsValues"), &m_connection);
    declareValueFields(query);
    query.paramByName("pId").setText("2");
    query.open();

    // An empty note is an empty string that is not null. Row 3 in nullsReadAsEmpty gives the null
    // case.
    QCOMPARE(query.fieldText("note"), "");
    QVERIFY(!query.fieldIsNull("note")); // empty text is not null
    QCOMPARE(query.fieldBoolean("flag"), false);
    // The smallest values of smallint and int4 come through without overflow.
    QCOMPARE(query.fieldInteger("small"), -32768);
    QCOMPARE(query.fieldInteger("qty"), std::numeric_limits<int>::min());
    QCOMPARE(query.fieldNumber("ratio"), -1.5e300);
    QCOMPARE(query.fieldNumber("amount"), -0.01);
    QCOMPARE(query.fieldDate("day"), QDate(-44, 3, 15)); // 44 BC
    // 'infinity' and '-infinity' name no calendar day: they read as unset.
    QVERIFY(query.fieldIsNull("moment"));
    QVERIFY(query.fieldIsNull("moment_tz"));
    QCOMPARE(query.fieldDateTime("at_time"), utc(1970, 1, 2, 0, 0, 0)); // 24:00:00
    // An empty bytea reads as the hex prefix alone.
    QCOMPARE(query.fieldText("raw"), R"(\x)");

    // Float values the server writes as words.
    PgQuery words(QStringLiteral("dsWords"), &m_connection);
    // float8, numeric and float4 each arrive as a word that the reader has to turn into a double.
    words.setSql({QStringLiteral("select 'NaN'::float8 as a, 'Infinity'::numeric as b,"
                                 " '-Infinity'::float4 as c")});
    words.open();
    // NaN is tested with isnan instead of being compared with a value.
    QVERIFY(std::isnan(words.fieldNumber("a")));
    QCOMPARE(words.fieldNumber("b"), std::numeric_limits<double>::infinity());
    QCOMPARE(words.fieldNumber("c"), -std::numeric_limits<double>::infinity());
}

void TestPgQuery::nullsReadAsEmpty()
{
    PgQuery query(QStringLiteral("dsValues"), &m_connection);
    declareValueFields(query);
    query.paramByName("pId").setText("3");
    query.open();

    // Every declared column except id and name, plus the undeclared "big", is null in row 3.
    for (const char* field : {"code", "note", "flag", "small", "qty", "big", "ratio", "amount",
                              "day", "moment", "moment_tz", "at_time", "raw"}) {
        QVERIFY2(query.fieldIsNull(field), field);
        QCOMPARE(query.fieldText(field), QString());
    }
    // A null reads as 0 through the numeric getter and as an invalid QDate through the date
    // getter.
    QCOMPARE(query.fieldNumber("qty"), 0.0);
    QVERIFY(!query.fieldDate("day").isValid());

    // No row at all reads the same.
    query.close();
    // No row has id 99, so the result is empty rather than an error.
    query.paramByName("pId").setText("99");
    query.open();
    QCOMPARE(query.recordCount(), 0);
    QVERIFY(query.eof());
    // On an empty result a field read gives an empty string, not an exception.
    QCOMPARE(query.fieldText("name"), QString());
}

void TestPgQuery::isoDatesWhateverTheServerDateStyle()
{
    // A server set to another date style still gives dates, and date texts, in ISO form: the
    // reports cut the year and the month out of a date's text.
    dbtest::adminExec(QStringLiteral("alter role qel in database %1 set datestyle = 'German, DMY'")
                          .arg(dbtest::kDatabase));
    // The guard resets the role setting even when a check fails. The setting applies to sessions
    // started later. m_connection is still closed here, so the open below connects under the
    // German style.
    auto reset = qScopeGuard([] {
        dbtest::adminExec(
            QStringLiteral("alter role qel in database %1 reset datestyle").arg(dbtest::kDatabase));
    });
    PgQuery query(QStringLiteral("dsDates"), &m_connection);
    query.setSql({"select date '2024-02-29' as day, date '2024-02-29'::varchar as day_text"});
    query.open();
    QCOMPARE(query.fieldDate("day"), QDate(2024, 2, 29));
    QCOMPARE(query.fieldText("day_text"), QString("2024-02-29"));
}

void TestPgQuery::undeclaredColumnsKeptInResultOrder()
{
    PgQuery query(QStringLiteral("dsMixed"), &m_connection);
    // Three columns are named b. The later duplicates get _1 and _2, and the order stays the order
    // of the result.
    query.setSql({QStringLiteral("select 1::int8 as big, 'x'::varchar(7) as b, now()::time as t,"
                                 " 2 as b, 3 as b, 2.5 as d")});
    // Only d is declared. The other kinds follow the server types: int8 becomes Float, varchar(7)
    // becomes Text with maxLength 7, time becomes LongText and int4 becomes Integer.
    query.declareField({"d", ValueKind::Float});
    query.open();

    const table::Table& rows = *query.table();
    QCOMPARE(rows.columnCount(), std::size_t{6});
    const std::vector<std::pair<std::string, ValueKind>> expected{
        {"big", ValueKind::Float},   {"b", ValueKind::Text},      {"t", ValueKind::LongText},
        {"b_1", ValueKind::Integer}, {"b_2", ValueKind::Integer}, {"d", ValueKind::Float}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(rows.column(i).name(), expected[i].first);
        QCOMPARE(rows.column(i).kind(), expected[i].second);
    }
    QCOMPARE(rows.column(1).maxLength(), 7);
    QCOMPARE(query.fieldText("b_2"), "3");
}

void TestPgQuery::declaredFieldChecks_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<ValueKind>("kind");
    QTest::addColumn<QString>("expected"); // empty: the open succeeds

    // The message names the declared kind first and the actual column's kind second, in the words
    // used by the rows below (for example Integer, then LargeInt).
    const QString mismatch =
        QStringLiteral("dsEu: Type mismatch for field 'c', expecting: %1 actual: %2");
    QTest::newRow("missing") << "1 as other" << ValueKind::Integer << "dsEu: Field 'c' not found";
    // Quoting keeps the capital C, and the declared 'c' does not match it.
    QTest::newRow("name differs in case")
        << "1 as \"C\"" << ValueKind::Integer << "dsEu: Field 'c' not found";
    QTest::newRow("int8 is not Integer")
        << "1::int8 as c" << ValueKind::Integer << mismatch.arg("Integer", "LargeInt");
    // Text stands for a bounded string. Unbounded text counts as the long kind, so each is refused
    // where the other is declared.
    QTest::newRow("text is not bounded")
        << "'x'::text as c" << ValueKind::Text << mismatch.arg("WideString", "WideMemo");
    QTest::newRow("varchar(5) is not long")
        << "'x'::varchar(5) as c" << ValueKind::LongText << mismatch.arg("WideMemo", "WideString");
    QTest::newRow("numeric is not Integer")
        << "1.5 as c" << ValueKind::Integer << mismatch.arg("Integer", "Float");
    QTest::newRow("int4 is not Float")
        << "1 as c" << ValueKind::Float << mismatch.arg("Float", "Integer");
    QTest::newRow("int2 is not Float")
        << "1::int2 as c" << ValueKind::Float << mismatch.arg("Float", "SmallInt");
    QTest::newRow("date is not Boolean")
        << "current_date as c" << ValueKind::Boolean << mismatch.arg("Boolean", "Date");
    QTest::newRow("bytea is not Integer")
        << "'\\x01'::bytea as c" << ValueKind::Integer << mismatch.arg("Integer", "Blob");
    QTest::newRow("time is not Float")
        << "current_time::time as c" << ValueKind::Float << mismatch.arg("Float", "Time");
    QTest::newRow("timestamp is not Text")
        << "localtimestamp as c" << ValueKind::Text << mismatch.arg("WideString", "DateTime");
    QTest::newRow("bool is not LongText")
        << "true as c" << ValueKind::LongText << mismatch.arg("WideMemo", "Boolean");

    // Same class: accepted, lengths unchecked.
    QTest::newRow("int2 as Integer") << "1::int2 as c" << ValueKind::Integer << "";
    QTest::newRow("numeric as Float") << "1.5 as c" << ValueKind::Float << "";
    QTest::newRow("float4 as Float") << "1.5::float4 as c" << ValueKind::Float << "";
    QTest::newRow("longer varchar as Text")
        << "'abcdefghij'::varchar(50) as c" << ValueKind::Text << "";
    QTest::newRow("bpchar(n) as Text") << "'ab'::char(2) as c" << ValueKind::Text << "";
    QTest::newRow("name as Text") << "current_user as c" << ValueKind::Text << "";
    QTest::newRow("unbounded varchar as LongText")
        << "'x'::varchar as c" << ValueKind::LongText << "";
    QTest::newRow("bytea as LongText") << "'\\x01'::bytea as c" << ValueKind::LongText << "";
    QTest::newRow("jsonb as LongText") << "'{}'::jsonb as c" << ValueKind::LongText << "";
    QTest::newRow("timestamp as Date") << "localtimestamp as c" << ValueKind::Date << "";
    QTest::newRow("date as DateTime") << "current_date as c" << ValueKind::DateTime << "";
    QTest::newRow("time as Date") << "current_time::time as c" << ValueKind::Date << "";
}

void TestPgQuery::declaredFieldChecks()
{
    QFETCH(QString, select);
    QFETCH(ValueKind, kind);
    QFETCH(QString, expected);

    PgQuery query(QStringLiteral("dsEu"), &m_connection);
    query.setSql({QStringLiteral("select ") + select});
    // Every row declares length 3. The accepted varchar(50) row shows that lengths are not
    // compared.
    query.declareField({"c", kind, 3});
    const QString message = errorOf([&] { query.open(); });

    // On failure the whole message is compared exactly, including the "dsEu: " prefix taken from
    // the statement's name.
    QCOMPARE(message, expected.isEmpty() ? QStringLiteral("<no error>") : expected);
    // A failed check leaves the statement closed. A passing one gives one row with a non-empty
    // value.
    QCOMPARE(query.isActive(), expected.isEmpty());
    if (expected.isEmpty()) {
        QCOMPARE(query.recordCount(), 1);
        QVERIFY(!query.fieldText("c").isEmpty());
    }
}

void TestPgQuery::unknownFieldAndParameter()
{
    PgQuery query(QStringLiteral("dsEmitent"), &m_connection);
    query.setSql({QStringLiteral("select :pEmitent as emitent")});
    // Naming an unknown parameter throws at once, with the statement's name as prefix.
    QCOMPARE(errorOf([&] { query.paramByName("pNope"); }),
             "dsEmitent: Parameter 'pNope' not found");
    // "PEMITENT" finds the parameter written :pEmitent in the SQL.
    query.paramByName("PEMITENT").setText("x"); // look-up ignores letter case
    // Reading a field before open throws instead of giving an empty value.
    QCOMPARE(errorOf([&] { query.fieldText("emitent"); }), "dsEmitent: The statement is not open");
    query.open();
    QCOMPARE(query.fieldText("emitent"), "x");
    QCOMPARE(errorOf([&] { query.fieldText("eu"); }), "dsEmitent: Field 'eu' not found");
}

void TestPgQuery::parametersAreBoundData_data()
{
    QTest::addColumn<QString>("value");
    // Each value would change the statement if it were pasted into the SQL text.
    QTest::newRow("quote or") << "x' or '1'='1";
    QTest::newRow("statement break") << "'; delete from dbl_refresh; --";
    QTest::newRow("named-parameter look-alike") << ":pEmitent $1 ::text";
    QTest::newRow("backslashes and dollars") << R"(\' $$ $q$ \\)";
    QTest::newRow("non-ASCII") << QStringLiteral("Ăâîșț 漢字 😀");
    QTest::newRow("empty") << "";
}

// Values travel beside the SQL, so none of them can change the statement.
void TestPgQuery::parametersAreBoundData()
{
    QFETCH(QString, value);

    PgQuery query(QStringLiteral("dsEmitent"), &m_connection);
    // :p appears twice, and both places receive the same bound value.
    query.setSql({QStringLiteral("select :p as echo, (select count(*) from dbl_values"),
                  QStringLiteral("  where name = :p) as matches")});
    query.paramByName("p").setText(value);
    query.open();

    QCOMPARE(query.fieldText("echo"), value);
    // No dbl_values name equals any of these values, so a count of 0 shows the value was compared
    // as data.
    QCOMPARE(query.fieldText("matches"), "0");
    // The empty-string row stays a non-null empty value.
    QVERIFY(!query.fieldIsNull("echo"));
}

// Text parameters are sent untyped, so the server reads them as it would a literal in the same
// place: against varchar, char(n), an integer or inside lower().
void TestPgQuery::textParameterTakesTheTypeOfItsPlace()
{
    PgQuery query(QStringLiteral("dsAplicatieMob"), &m_connection);
    query.setSql({QStringLiteral("select id from dbl_values"),
                  QStringLiteral("where lower(name) = lower(:pName) and code = :pCode"),
                  QStringLiteral("  and qty = :pQty and :pName = name")});
    // lower() on both sides matches regardless of case, but ":pName = name" compares exactly, so
    // this upper-case spelling finds no row.
    query.paramByName("pName").setText(QStringLiteral("ȘTEFAN ȚARĂ"));
    // "RO" against char(3) is compared as char(n), where trailing blanks do not count, so it
    // matches the stored "RO ".
    query.paramByName("pCode").setText("RO");
    // "42" is read as an integer because it stands against the integer column qty.
    query.paramByName("pQty").setText("42");
    query.open();
    QCOMPARE(query.recordCount(), 0); // "= name" compares exactly
    query.close();
    query.paramByName("pName").setText(QStringLiteral("Ștefan Țară"));
    query.open();
    QCOMPARE(query.recordCount(), 1);
    QCOMPARE(query.fieldText("id"), "1");

    // A parameter never given a value is null.
    query.close();
    // Parameters keep their values across setSql when the same name appears again. :pUnset was
    // never set and is bound as null.
    query.setSql({QStringLiteral("select :pUnset::text is null as unset, :pName as kept")});
    query.open();
    QCOMPARE(query.fieldBoolean("unset"), true);
    QCOMPARE(query.fieldText("kept"), QStringLiteral("Ștefan Țară")); // same name keeps its value
}

void TestPgQuery::dateParameters()
{
    PgQuery query(QStringLiteral("dsAnalizaIstStat"), &m_connection);
    query.setSql({QStringLiteral("select count(*)::int as n, pg_typeof(:pDataIncep)::text as t,"),
                  QStringLiteral("  :pDataIncep as incep, :pDataSf as sf"),
                  QStringLiteral("from dbl_values where day between :pDataIncep and :pDataSf")});
    // setDate binds a date-typed value; pg_typeof reports "date" rather than an untyped text.
    query.paramByName("pDataIncep").setDate(QDate(2024, 2, 1));
    query.paramByName("pDataSf").setDate(QDate(2024, 2, 29));
    query.open();
    QCOMPARE(query.fieldText("t"), "date");
    // Only row 1 (29 February) falls in the range, and 29 February is its upper end.
    QCOMPARE(query.fieldInteger("n"), 1); // both ends included
    QCOMPARE(query.fieldDate("incep"), QDate(2024, 2, 1));

    query.close();
    query.paramByName("pDataIncep").setDate(QDate(-44, 3, 15));
    // An invalid QDate binds null. "between" with a null end matches nothing, so the count is 0.
    query.paramByName("pDataSf").setDate(QDate());
    query.open();
    QCOMPARE(query.fieldDate("incep"), QDate(-44, 3, 15));
    QVERIFY(query.fieldIsNull("sf"));
    QCOMPARE(query.fieldInteger("n"), 0);
}

// libpq sends text parameters as C strings: a U+0000 would silently cut the value short.
void TestPgQuery::nulCharacterRefused()
{
    PgQuery query(QStringLiteral("dsEmitent"), &m_connection);
    query.setSql({QStringLiteral("select :pP as p")});
    query.paramByName("pP").setText("kept");
    QString withNul = QStringLiteral("secret");
    // Puts a U+0000 at index 3 of "secret".
    withNul.insert(3, QChar(u'\0'));
    // The setter throws before storing, so the parameter keeps "kept". This message has no
    // statement-name prefix.
    QCOMPARE(errorOf([&] { query.paramByName("pP").setText(withNul); }),
             "Parameter 'pP' cannot hold a NUL character");
    query.open();
    QCOMPARE(query.fieldText("p"), "kept");
}

void TestPgQuery::disconnectedModeClosesAfterFetch()
{
    m_connection.setDisconnectedMode(true);
    // The guard turns disconnected mode off even if a check fails, so later tests on the shared
    // connection keep their session.
    auto restore = qScopeGuard([this] { m_connection.setDisconnectedMode(false); });
    PgQuery first(QStringLiteral("dsEu"), &m_connection);
    first.setSql({QStringLiteral("select pg_backend_pid() as pid, n from dbl_refresh order by n")});
    PgQuery second(QStringLiteral("dsAplicatieMobEmitent"), &m_connection);
    second.setSql({QStringLiteral("select pg_backend_pid() as pid")});

    first.open();
    // In disconnected mode the session closes as soon as the rows are fetched.
    QVERIFY(!m_connection.connected());
    second.open();
    QVERIFY(!m_connection.connected());

    // Both stay open with their rows; each ran in a session of its own.
    QVERIFY(first.isActive() && second.isActive());
    QCOMPARE(first.recordCount(), 2);
    first.next();
    QCOMPARE(first.fieldText("n"), "2");
    // Different backend pids show that each open connected anew.
    QVERIFY(first.fieldText("pid") != second.fieldText("pid"));

    const QString before = first.fieldText("pid");
    // A refresh also connects, runs, fetches and closes again, so it runs under yet another pid.
    first.refresh();
    QVERIFY(!m_connection.connected());
    QVERIFY(first.fieldText("pid") != before);
}

void TestPgQuery::disconnectedModeClosesAfterFailure()
{
    m_connection.setDisconnectedMode(true);
    auto restore = qScopeGuard([this] { m_connection.setDisconnectedMode(false); });
    PgQuery query(QStringLiteral("dsEmitent"), &m_connection);
    query.setSql({QStringLiteral("select 1 as one")});
    // The declared field is absent from the result, so the open fails in the client-side check
    // after the server has answered.
    query.declareField({"emitent", ValueKind::Text, 100});

    // Even a failed field check leaves the connection closed.
    QCOMPARE(errorOf([&] { query.open(); }), "dsEmitent: Field 'emitent' not found");
    QVERIFY(!m_connection.connected());
    query.setSql({QStringLiteral("select 1/0 as one")});
    // A failure raised by the server also leaves the session closed in disconnected mode.
    QVERIFY(errorOf([&] { query.open(); }).contains("division by zero"));
    QVERIFY(!m_connection.connected());
}

// Creates a core application without GUI and runs every private slot of TestPgQuery as a test.
QTEST_GUILESS_MAIN(TestPgQuery)
#include "tst_pgquery.moc"
