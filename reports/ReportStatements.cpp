/*
 * Sets up the two report queries from statements built into the program. Each configure function
 * registers the resources once, reads its statement into the query as lines, then declares every
 * entry of its column table in order. The same tables also give the grid columns, so a query and
 * its grid always list the same columns with the same names, kinds, lengths and order. A statement
 * that cannot be opened throws std::logic_error before the SQL is set or any field is declared.
 */
#include "reports/ReportStatements.h"

#include "db/PgQuery.h"

#include <QFile>

#include <span>
#include <stdexcept>

namespace {

using table::ValueKind;

// A report column: what its statement declares (readOnly marks a column that is not a plain
// column of the statement's main source) and its width in the grid.
struct ReportColumn {
    db::DeclaredField field;
    int width; // pixels; -1 for the grid's default width
};

// Result columns of the first report, in declaration and display order. This one table drives both
// the declared fields and the grid's columns, so adding, removing or moving an entry changes both
// together. A width of -1 leaves the column to the grid's default width, which the grid sizes from
// the declared kind and length.
const ReportColumn analizaStatColumns[] = {
    {{"year", ValueKind::LongText, 0, false, true}, 48},
    {{"month", ValueKind::LongText, 0, false, true}, 42},
    {{"company", ValueKind::Text, 100, false, true}, 171},
    {{"id_code", ValueKind::Text, 7, false, false}, 51},
    {{"f_f", ValueKind::Text, 7, false, false}, -1},
    {{"nume_prenume", ValueKind::Text, 61, false, false}, 139},
    {{"gender", ValueKind::LongText, 0, false, true}, -1},
    {{"tip_salariat", ValueKind::LongText, 0, false, true}, 72},
    {{"general_industrial", ValueKind::Text, 30, false, false}, -1},
    {{"departament", ValueKind::Text, 5, false, false}, 80},
    {{"functie", ValueKind::Text, 30, false, false}, -1},
    {{"reges_cod_tip_durata", ValueKind::Text, 30, false, true}, 135},
    {{"norma", ValueKind::Float, 0, false, false}, -1},
    {{"data_angajare", ValueKind::Date, 0, false, true}, 91},
    {{"data_lichidare", ValueKind::Date, 0, false, true}, 92},
    {{"avans_chenzinal", ValueKind::Float, 0, false, true}, 106},
    {{"salariu_net", ValueKind::Float, 0, false, false}, 74},
    {{"total_de_plata", ValueKind::Float, 0, false, false}, 92},
    {{"zile_lucratoare_luna", ValueKind::Float, 0, false, false}, 90},
    {{"zile_cheia_lunii", ValueKind::Float, 0, false, false}, 96},
    {{"h_lucrate", ValueKind::Float, 0, false, false}, 67},
    {{"ore_invoiri", ValueKind::Float, 0, false, true}, 70},
    {{"ore_libere_platite", ValueKind::Float, 0, false, true}, 108},
    {{"ore_sarbatori", ValueKind::Float, 0, false, true}, 85},
    {{"ore_weekend", ValueKind::Float, 0, false, true}, 86},
    {{"co", ValueKind::Float, 0, false, false}, 37},
    {{"val_co", ValueKind::Float, 0, false, false}, -1},
    {{"zile_co_compensat", ValueKind::Float, 0, false, false}, 85},
    {{"val_co_compensat", ValueKind::Float, 0, false, false}, 82},
    {{"zile_cm_fond_luna", ValueKind::Float, 0, false, false}, 83},
    {{"val_cm_fond_luna", ValueKind::Float, 0, false, false}, 82},
    {{"zile_cm_soc_luna", ValueKind::Float, 0, false, false}, 78},
    {{"val_cm_soc_luna", ValueKind::Float, 0, false, false}, 78},
    {{"val_spor", ValueKind::Float, 0, false, false}, -1},
    {{"diferenta_prima", ValueKind::Float, 0, false, true}, -1},
    {{"spor_prima", ValueKind::Float, 0, false, true}, 77},
    {{"spor_noapte", ValueKind::Float, 0, false, true}, 76},
    {{"spor_realizare_deosebite", ValueKind::Float, 0, false, true}, 121},
    {{"prima_merit", ValueKind::Float, 0, false, true}, 83},
    {{"prima_ambalare", ValueKind::Float, 0, false, true}, 95},
    {{"prima_filtre_tubulare", ValueKind::Float, 0, false, true}, 68},
    {{"spor_s_d", ValueKind::Float, 0, false, true}, -1},
    {{"spor_ccm25", ValueKind::Float, 0, false, true}, 79},
    {{"suplimentare_200", ValueKind::Float, 0, false, true}, 108},
    {{"bonus_ccm", ValueKind::Float, 0, false, true}, 79},
    {{"tichete", ValueKind::Float, 0, false, false}, -1},
    {{"sindicat", ValueKind::Float, 0, false, true}, -1},
    {{"sume_nedeductibile_sindicat", ValueKind::Float, 0, false, true}, 96},
    {{"retinere_sume", ValueKind::Float, 0, false, true}, 90},
    {{"retineri_total", ValueKind::Float, 0, false, false}, 84},
    {{"venit_brut", ValueKind::Float, 0, false, false}, 81},
    {{"chelt_handicap", ValueKind::Float, 0, false, true}, 70},
    {{"cas", ValueKind::Float, 0, false, false}, -1},
    {{"cass", ValueKind::Float, 0, false, false}, -1},
    {{"cam", ValueKind::Float, 0, false, true}, 54},
    {{"impozit", ValueKind::Float, 0, false, false}, 52},
    {{"total_taxe", ValueKind::Float, 0, false, true}, 71},
};

// Result columns of the second report, most of them at the grid's default width. The data_ist
// entry is the only one in either table whose fourth flag is set.
const ReportColumn analizaIstStatColumns[] = {
    {{"pj", ValueKind::Text, 100, false, true}, 91},
    {{"nume_angajat", ValueKind::Text, 61, false, false}, 107},
    {{"marca", ValueKind::Text, 7, false, false}, -1},
    {{"departament", ValueKind::Text, 30, false, false}, 81},
    {{"tip_salariat", ValueKind::LongText, 0, false, true}, -1},
    {{"tip_contract", ValueKind::LongText, 0, false, true}, -1},
    {{"ore_saptamana", ValueKind::Float, 0, false, true}, -1},
    {{"sex", ValueKind::LongText, 0, false, true}, 38},
    {{"data_angajare", ValueKind::Date, 0, false, true}, -1},
    {{"currency", ValueKind::LongText, 0, false, true}, -1},
    {{"salariu_brut", ValueKind::Float, 0, false, false}, -1},
    {{"venit_brut", ValueKind::Float, 0, false, false}, -1},
    {{"ore_luna", ValueKind::Float, 0, false, true}, -1},
    {{"ore_prezenta", ValueKind::Float, 0, false, false}, -1},
    {{"ore_suspendate", ValueKind::Float, 0, false, false}, -1},
    {{"mbo", ValueKind::Float, 0, false, true}, -1},
    {{"spor_colq", ValueKind::Float, 0, false, true}, -1},
    {{"ore_suplimentare", ValueKind::Float, 0, false, true}, -1},
    {{"val_suplimentare", ValueKind::Float, 0, false, true}, -1},
    {{"ore_sambete", ValueKind::Float, 0, false, true}, -1},
    {{"val_sambete", ValueKind::Float, 0, false, true}, -1},
    {{"ore_duminici", ValueKind::Float, 0, false, true}, -1},
    {{"val_duminici", ValueKind::Float, 0, false, true}, -1},
    {{"ore_lucrate", ValueKind::Float, 0, false, false}, -1},
    {{"valoare_ore_lucrate", ValueKind::Float, 0, false, false}, -1},
    {{"ore_libere_platite", ValueKind::Float, 0, false, true}, -1},
    {{"val_ore_libere_platite", ValueKind::Float, 0, false, true}, -1},
    {{"ore_sarbatori_legale", ValueKind::Float, 0, false, true}, -1},
    {{"val_ore_sarbatori_legale", ValueKind::Float, 0, false, true}, -1},
    {{"ore_platite_nelucrate", ValueKind::Float, 0, false, true}, -1},
    {{"valoare_ore_platite_nelucrate", ValueKind::Float, 0, false, true}, -1},
    {{"data_ist", ValueKind::Date, 0, true, false}, -1},
    {{"comentarii", ValueKind::LongText, 0, false, true}, -1},
};

// Reads the whole resource as UTF-8 and splits it at each "\n". A statement ending in a newline
// therefore yields a last empty line, and a "\r" from CRLF line endings stays at the end of each
// line.
QStringList statementLines(const QString& resource)
{
    QFile file(resource);
    // Raised before the query is touched, so a missing statement leaves the query's SQL and fields
    // as they were; the exception reaches the caller of the configure function.
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("missing built-in statement " + resource.toStdString());
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

// One declareField per entry, in table order; nothing here checks whether the query already has a
// field of that name.
void declareColumns(db::PgQuery& query, std::span<const ReportColumn> columns)
{
    for (const ReportColumn& column : columns)
        query.declareField(column.field);
}

// The grid's columns with the kind and length the statement declares for each, so that the
// grid sizes its default-width columns right before the first load.
QList<grid::ColumnSpec> gridColumns(std::span<const ReportColumn> columns)
{
    // Each spec takes the field's name, the width as given (-1 kept), and the declared kind and
    // size. For example, the company entry becomes {"company", 171, Text, 100}.
    QList<grid::ColumnSpec> specs;
    for (const ReportColumn& column : columns)
        specs.append({column.field.name, column.width, column.field.kind, column.field.size});
    return specs;
}

} // namespace

// The statements live in a static library, whose resources are registered explicitly (and
// outside any namespace, as the registration function is a global one).
static void loadStatementResources()
{
    // A function-local static is initialised once, on the first call, even when calls race, so
    // both configure functions may call this every time without registering twice.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(sql);
        return true;
    }();
    (void)loaded;
}

// The resources are registered before the ":/" path is read, and the SQL is set before the columns
// are declared.
void configureAnalizaStat(db::PgQuery& dsAnalizaStat)
{
    loadStatementResources();
    dsAnalizaStat.setSql(statementLines(QStringLiteral(":/reports/sql/analiza_stat.sql")));
    declareColumns(dsAnalizaStat, analizaStatColumns);
}

// Same steps as the first report, with its own statement and column table.
void configureAnalizaIstStat(db::PgQuery& dsAnalizaIstStat)
{
    loadStatementResources();
    dsAnalizaIstStat.setSql(statementLines(QStringLiteral(":/reports/sql/analiza_ist_stat.sql")));
    declareColumns(dsAnalizaIstStat, analizaIstStatColumns);
}

// Built from the table configureAnalizaStat declares; reads no resource, so it works before any
// query is configured.
QList<grid::ColumnSpec> analizaStatGridColumns()
{
    return gridColumns(analizaStatColumns);
}

// Built from the second report's table, so this grid matches the fields configureAnalizaIstStat
// declares.
QList<grid::ColumnSpec> analizaIstStatGridColumns()
{
    return gridColumns(analizaIstStatColumns);
}
