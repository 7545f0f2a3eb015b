// The two report statements run through the access layer against the report fixture databases
// (tests/fixtures/tls/60-reports.sql, cases in tests/fixtures/REPORTS.md): declared columns,
// row sets, values, nulls, and the loads the database refuses.

#include "db/PgConnection.h"
#include "db/PgQuery.h"
#include "reports/ReportDefinition.h"
#include "reports/definitions/AnalizaStatDefinition.h"
#include "reports/definitions/RemunerareSalariatiDefinition.h"
#include "support/TestEnv.h"

#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

const QString kNull = QStringLiteral("<null>");

using Configure = std::function<void(db::PgQuery&)>;

// A statement of ours on a fixture database, ready to open.
struct Report {
    Report(const QString& database, const QString& name, const Configure& configure)
        : query(name, &connection)
    {
        connection.setServer(testenv::host());
        connection.setPort(testenv::tlsPort());
        connection.setDatabase(database);
        connection.setUsername(testenv::user());
        connection.setPassword(testenv::password());
        connection.setSslMode(db::SslMode::Prefer);
        configure(query);
    }

    // Opens the statement; the database's message when it refuses, else empty.
    QString open()
    {
        try {
            query.open();
        } catch (const db::PgError& error) {
            return error.message();
        }
        return {};
    }

    const table::Table& rows() const { return *query.table(); }

    // A cell as text ("<null>" for null): numbers in the C locale, dates as ISO text.
    QString cell(std::size_t row, const char* column) const
    {
        const int index = rows().indexOf(column);
        if (index < 0)
            return QStringLiteral("<no column %1>").arg(QLatin1String(column));
        const table::Column& c = rows().column(index);
        return c.isNull(row) ? kNull : c.asText(row);
    }

    // Every row whose cells in the given columns hold the given texts.
    std::vector<std::size_t> rowsWhere(
        std::initializer_list<std::pair<const char*, QString>> key) const
    {
        std::vector<std::size_t> found;
        for (std::size_t row = 0; row < rows().rowCount(); ++row)
            if (std::all_of(key.begin(), key.end(),
                            [&](const auto& k) { return cell(row, k.first) == k.second; }))
                found.push_back(row);
        return found;
    }

    QStringList column(const char* name) const
    {
        QStringList values;
        for (std::size_t row = 0; row < rows().rowCount(); ++row)
            values << cell(row, name);
        return values;
    }

    db::PgConnection connection;
    db::PgQuery query;
};

Report payroll(const QString& database)
{
    return {database, QStringLiteral("dsAnalizaStat"),
            [](db::PgQuery& query) { configureStatement(query, analizaStatDefinition()); }};
}

Report history(const QString& database, const QDate& from, const QDate& to)
{
    return {database, QStringLiteral("dsAnalizaIstStat"), [&](db::PgQuery& query) {
                configureStatement(query, remunerareSalariatiDefinition());
                query.paramByName(QStringLiteral("pDataIncep")).setDate(from);
                query.paramByName(QStringLiteral("pDataSf")).setDate(to);
            }};
}

// Compares one row with the expected texts of every column, naming the first that differs.
void compareRow(const Report& report, std::size_t row, const QStringList& expected)
{
    QCOMPARE(int(report.rows().columnCount()), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const table::Column& column = report.rows().column(i);
        const QString actual = column.isNull(row) ? kNull : column.asText(row);
        QVERIFY2(
            actual == expected[i],
            qPrintable(
                QStringLiteral("%1: %2, expected %3").arg(column.qName(), actual, expected[i])));
    }
}

// The open succeeded with exactly the declared columns, in order and of their declared kinds.
void verifyDeclaredColumns(const Report& report)
{
    const auto& fields = report.query.fields();
    QCOMPARE(report.rows().columnCount(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        QCOMPARE(report.rows().column(i).qName(), fields[i].name);
        QVERIFY2(report.rows().column(i).kind() == fields[i].kind, qPrintable(fields[i].name));
    }
}

const QDate jan(2025, 1, 1), feb(2025, 2, 1), mar(2025, 3, 1);

} // namespace

class TestReportSql : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { KV_REQUIRE_DATABASES(); }

    void payrollByDatabase_data();
    void payrollByDatabase();
    void payrollLines();
    void payrollValues();
    void historyByRange_data();
    void historyByRange();
    void historyValues();
    void historyOrderedByNameThenDate_data();
    void historyOrderedByNameThenDate();
};

// What the whole load gives on each fixture database: a row count, or the database's refusal.
void TestReportSql::payrollByDatabase_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("error");
    QTest::newRow("every case") << "kv_reports" << 8 << "";
    QTest::newRow("fund row missing") << "kv_reports_nofund" << 0 << "";
    QTest::newRow("no eu row") << "kv_reports_noeu" << 0 << "";
    QTest::newRow("two eu rows") << "kv_reports_twoeu" << 16 << "";
    QTest::newRow("no employees on payroll") << "kv_reports_zeroval" << 0 << "division by zero";
    QTest::newRow("empty CNP") << "kv_reports_badcnp" << 0
                               << "invalid input syntax for type integer: \"\"";
    QTest::newRow("CNP of a letter")
        << "kv_reports_lettercnp" << 0 << "invalid input syntax for type integer: \"A\"";
}

void TestReportSql::payrollByDatabase()
{
    QFETCH(QString, database);
    QFETCH(int, rows);
    QFETCH(QString, error);
    Report report = payroll(database);
    const QString message = report.open();
    if (!error.isEmpty()) {
        QVERIFY2(message.contains(error), qPrintable(message));
        QVERIFY(!report.query.isActive());
        return;
    }
    QVERIFY2(message.isEmpty(), qPrintable(message));
    verifyDeclaredColumns(report);
    QCOMPARE(report.query.recordCount(), rows);
    if (database == QLatin1String("kv_reports_twoeu")) {
        // every line once for each company row
        QCOMPARE(report.rowsWhere({{"company", "SC TEXTILA SRL"}}).size(), std::size_t(8));
        QCOMPARE(report.rowsWhere({{"company", "SC TEXTILA SRL PUNCT DE LUCRU"}}).size(),
                 std::size_t(8));
    }
}

// Which lines are listed, how often, and in which order.
void TestReportSql::payrollLines()
{
    Report report = payroll("kv_reports");
    QCOMPARE(report.open(), QString());
    QCOMPARE(report.column("nume_prenume"),
             QStringList({"ALBU ANA", "ALBU ANA", "BARBU ION", "DUMITRU ELENA", "ENACHE VASILE",
                          "FLOREA GHEORGHE", "FLOREA GHEORGHE", "ZĂVOIANU ȘTEFANIA"}));
    // contract ended the day before the period: not listed
    QVERIFY(report.rowsWhere({{"id_code", "103"}}).empty());
    // two PRIMA rows: the line once with each
    QStringList prima;
    for (std::size_t row : report.rowsWhere({{"id_code", "106"}}))
        prima << report.cell(row, "spor_prima");
    prima.sort();
    QCOMPARE(prima, QStringList({"100", "200"}));
    // one fund figure for all
    QCOMPARE(report.column("chelt_handicap").removeDuplicates(), 7);
}

void TestReportSql::payrollValues()
{
    Report report = payroll("kv_reports");
    QCOMPARE(report.open(), QString());

    // Every column of the line that has every kind, each with a value of its own.
    const auto full = report.rowsWhere({{"id_code", "101"}, {"f_f", "FF1"}});
    QCOMPARE(full.size(), std::size_t(1));
    compareRow(report, full[0], {"2025",   "03",         "SC TEXTILA SRL",
                                 "101",    "FF1",        "ALBU ANA",
                                 "F",      "Direct",     "INDUSTRIAL",
                                 "L01",    "OPERATOR",   "Nedeterminata",
                                 "8",      "2019-04-01", kNull,
                                 "1000",   "3120.5",     "2120.5",
                                 "21",     "21",         "152",
                                 "4",      "8",          "16",
                                 "12",     "2",          "380",
                                 "0",      "0",          "1",
                                 "120",    "1",          "80",
                                 "726",    "11",         "22",
                                 "33",     "44",         "66",
                                 "55",     "77",         "88",
                                 "99",     "110",        "121",
                                 "400",    "12.5",       "7.25",
                                 "150",    "95",         "5200",
                                 "214.29", "1300",       "520",
                                 "116.99", "338",        "2274.99"});

    // The second contract of 101 gets none of the first contract's bonuses, deductions,
    // presence hours (also those at its own place) or advance: each join holds f_f.
    const char* const joined[] = {
        "avans_chenzinal", "ore_invoiri",    "ore_libere_platite",
        "ore_sarbatori",   "ore_weekend",    "diferenta_prima",
        "spor_prima",      "spor_noapte",    "spor_realizare_deosebite",
        "prima_merit",     "prima_ambalare", "prima_filtre_tubulare",
        "spor_s_d",        "spor_ccm25",     "suplimentare_200",
        "bonus_ccm",       "sindicat",       "sume_nedeductibile_sindicat",
        "retinere_sume"};
    // Nor does another employee's line (each join holds marca).
    for (const char* idCode : {"101", "102"}) {
        const auto line = report.rowsWhere(
            {{"id_code", idCode}, {"f_f", idCode == QLatin1String("101") ? "FP2" : "FF1"}});
        QCOMPARE(line.size(), std::size_t(1));
        for (const char* column : joined)
            QVERIFY2(report.cell(line[0], column) == kNull,
                     qPrintable(QStringLiteral("%1 %2").arg(idCode, column)));
    }

    struct Expected {
        const char* idCode;
        const char* ff;
        const char* column;
        QString value;
    };
    const Expected cases[] = {
        // the employee joins on marca alone: the second contract has the same person
        {"101", "FP2", "gender", "F"},
        // CNP 1...: M; da_nu_direct false: Indirect; contract ends on the period date
        {"102", "FF1", "gender", "M"},
        {"102", "FF1", "tip_salariat", "Indirect"},
        {"102", "FF1", "data_lichidare", "2025-03-01"},
        // another advance kind is not the half-month advance
        {"102", "FF1", "avans_chenzinal", kNull},
        // CNP 6...: F; no current contract: empty contract columns
        {"104", "FF1", "gender", "F"},
        {"104", "FF1", "reges_cod_tip_durata", kNull},
        {"104", "FF1", "data_angajare", kNull},
        {"104", "FF1", "data_lichidare", kNull},
        // no angajat row: F, Indirect; impozit null makes the total null
        {"105", "FF1", "gender", "F"},
        {"105", "FF1", "tip_salariat", "Indirect"},
        {"105", "FF1", "total_taxe", kNull},
        {"105", "FF1", "cam", "83.25"},
        // CNP 5...: M; da_nu_direct null: Indirect
        {"106", "FF1", "gender", "M"},
        {"106", "FF1", "tip_salariat", "Indirect"},
        // "SPOR CCM 25" and "spor ccm 25%" are other kinds; presence of another place is not
        // counted, whatever its kind
        {"107", "FF1", "spor_ccm25", kNull},
        {"107", "FF1", "ore_invoiri", kNull},
        {"107", "FF1", "ore_libere_platite", "8"},
        {"107", "FF1", "ore_sarbatori", kNull},
        {"107", "FF1", "ore_weekend", kNull},
    };
    for (const Expected& e : cases) {
        const auto rows = report.rowsWhere({{"id_code", e.idCode}, {"f_f", e.ff}});
        QVERIFY2(!rows.empty(), e.idCode);
        for (std::size_t row : rows)
            QVERIFY2(report.cell(row, e.column) == e.value,
                     qPrintable(
                         QStringLiteral("%1 %2 %3: %4, expected %5")
                             .arg(e.idCode, e.ff, e.column, report.cell(row, e.column), e.value)));
    }
}

void TestReportSql::historyByRange_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("marci");
    QTest::addColumn<QString>("error");
    const QDate today = QDate::currentDate();
    QTest::newRow("three months") << "kv_reports" << jan << mar
                                  << QStringList{"201", "201", "201", "202", "202",
                                                 "203", "203", "204", "205"}
                                  << "";
    QTest::newRow("both ends included")
        << "kv_reports" << jan << feb
        << QStringList{"201", "201", "202", "202", "203", "203", "204", "205"} << "";
    QTest::newRow("one month") << "kv_reports" << feb << feb << QStringList{"201", "203"} << "";
    QTest::newRow("first after last") << "kv_reports" << mar << jan << QStringList{} << "";
    QTest::newRow("today to today") << "kv_reports" << today << today << QStringList{"206"} << "";
    QTest::newRow("fund figures play no part")
        << "kv_reports_nofund" << feb << feb << QStringList{"201", "203"} << "";
    QTest::newRow("no eu row") << "kv_reports_noeu" << jan << mar << QStringList{} << "";
    QTest::newRow("two eu rows") << "kv_reports_twoeu" << feb << feb
                                 << QStringList{"201", "201", "203", "203"} << "";
    QTest::newRow("empty CNP") << "kv_reports_badcnp" << jan << mar << QStringList{}
                               << "invalid input syntax for type integer: \"\"";
    QTest::newRow("CNP of a letter") << "kv_reports_lettercnp" << jan << mar << QStringList{}
                                     << "invalid input syntax for type integer: \"A\"";
}

void TestReportSql::historyByRange()
{
    QFETCH(QString, database);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, marci);
    QFETCH(QString, error);
    Report report = history(database, from, to);
    const QString message = report.open();
    if (!error.isEmpty()) {
        QVERIFY2(message.contains(error), qPrintable(message));
        QVERIFY(!report.query.isActive());
        return;
    }
    QVERIFY2(message.isEmpty(), qPrintable(message));
    verifyDeclaredColumns(report);
    QCOMPARE(report.column("marca"), marci);
}

void TestReportSql::historyValues()
{
    Report report = history("kv_reports", jan, mar);
    QCOMPARE(report.open(), QString());

    // Every column of the month with every bonus and presence kind: two SUPLIMENTARE rows
    // summed, three kinds in spor_colq, a presence kind matching both patterns counted twice.
    const auto full = report.rowsWhere({{"marca", "201"}, {"data_ist", "2025-01-01"}});
    QCOMPARE(full.size(), std::size_t(1));
    compareRow(report, full[0],
               {"SC TEXTILA SRL",
                "ANTON DAN",
                "201",
                "INDUSTRIAL",
                "Direct",
                "fullTime",
                "40",
                "M",
                "2018-06-11",
                "RON",
                "4500",
                "5100",
                "168",
                "168",
                "0",
                "300",
                "200",
                "6",
                "150",
                "8",
                "120",
                "8",
                "160",
                "128",
                "3400",
                "16",
                "185",
                "24",
                "275",
                "5",
                "700",
                "2025-01-01",
                kNull});

    struct Expected {
        const char* marca;
        QDate dataIst;
        const char* column;
        QString value;
    };
    // A month without bonus or presence rows gets none of another month's totals, and a
    // full-time contract none of the part-time one's: each grouped source joins on the whole key.
    const char* const totals[] = {"mbo",
                                  "spor_colq",
                                  "ore_suplimentare",
                                  "val_suplimentare",
                                  "ore_sambete",
                                  "val_sambete",
                                  "ore_duminici",
                                  "val_duminici",
                                  "ore_libere_platite",
                                  "val_ore_libere_platite",
                                  "ore_sarbatori_legale",
                                  "val_ore_sarbatori_legale"};
    const std::vector<std::size_t> bare[] = {
        report.rowsWhere({{"marca", "201"}, {"data_ist", feb.toString(Qt::ISODate)}}),
        report.rowsWhere({{"marca", "202"}, {"tip_contract", "fullTime"}})};
    for (const std::vector<std::size_t>& rows : bare) {
        QCOMPARE(rows.size(), std::size_t(1));
        for (const char* column : totals)
            QVERIFY2(report.cell(rows[0], column) == kNull,
                     qPrintable(report.cell(rows[0], "marca") + " " + column + ": "
                                + report.cell(rows[0], column)));
    }

    const QString none = kNull;
    const Expected cases[] = {
        // no leave rows: 0 paid-but-not-worked
        {"201", feb, "ore_platite_nelucrate", "0"},
        {"201", feb, "valoare_ore_platite_nelucrate", "0"},
        // "Prima" and "bonus ccm" differ only in letter case: not counted
        {"201", mar, "val_sambete", none},
        {"201", mar, "mbo", none},
        {"201", mar, "ore_platite_nelucrate", "1"},
        {"201", mar, "valoare_ore_platite_nelucrate", "200"},
        // rehired in February: January keeps the old date, February takes the new one
        {"203", jan, "data_angajare", "2019-03-01"},
        {"203", feb, "data_angajare", "2025-02-15"},
        // hired only in March: no date for January
        {"204", jan, "data_angajare", none},
        // no angajat row
        {"205", jan, "tip_salariat", "Indirect"},
        {"205", jan, "sex", "F"},
    };
    for (const Expected& e : cases) {
        const QString dataIst = e.dataIst.toString(Qt::ISODate);
        const auto rows = report.rowsWhere({{"marca", e.marca}, {"data_ist", dataIst}});
        QCOMPARE(rows.size(), std::size_t(1));
        QVERIFY2(report.cell(rows[0], e.column) == e.value,
                 qPrintable(QStringLiteral("%1 %2 %3: %4, expected %5")
                                .arg(e.marca, dataIst, e.column, report.cell(rows[0], e.column),
                                     e.value)));
    }

    // Two contracts of one employee in one month: each with its own hiring date (the part-time
    // one hired later in that same month) and its own kind and hours.
    const auto contracts = report.rowsWhere({{"marca", "202"}});
    QCOMPARE(contracts.size(), std::size_t(2));
    QStringList seen;
    for (std::size_t row : contracts)
        seen << QStringList{report.cell(row, "tip_contract"),  report.cell(row, "ore_saptamana"),
                            report.cell(row, "data_angajare"), report.cell(row, "spor_colq"),
                            report.cell(row, "sex"),           report.cell(row, "tip_salariat")}
                    .join(' ');
    seen.sort();
    QCOMPARE(seen, QStringList({"fullTime 40 2020-05-10 <null> F Indirect",
                                "partTime 20 2025-01-20 250 F Indirect"}));
}

void TestReportSql::historyOrderedByNameThenDate_data()
{
    QTest::addColumn<QString>("database");
    QTest::newRow("usual plan") << "kv_reports";
    // A plan that reads the history in stored order, months out of order (see the fixtures).
    QTest::newRow("stored order") << "kv_reports_storedorder";
}

void TestReportSql::historyOrderedByNameThenDate()
{
    QFETCH(QString, database);
    Report report = history(database, jan, mar);
    QCOMPARE(report.open(), QString());
    QStringList order;
    for (std::size_t row = 0; row < report.rows().rowCount(); ++row)
        order << report.cell(row, "nume_angajat") + " " + report.cell(row, "data_ist");
    QCOMPARE(order,
             (QStringList{"ANTON DAN 2025-01-01", "ANTON DAN 2025-02-01", "ANTON DAN 2025-03-01",
                          "BALAN IOANA 2025-01-01", "BALAN IOANA 2025-01-01",
                          "CIOBANU RADU 2025-01-01", "CIOBANU RADU 2025-02-01",
                          "DIACONU LIVIA 2025-01-01", "DRAGOMIR ALIN 2025-01-01"}));
}

QTEST_GUILESS_MAIN(TestReportSql)
#include "tst_report_sql.moc"
