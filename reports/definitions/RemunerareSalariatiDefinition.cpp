/*
 * Describes the remuneration history report to the shared report code: its statement, read from a
 * Qt resource, its columns, data source and export prefix, the two date boxes of its window as
 * waiting controls, and a footer total of paid free hours. The description is built once, on the
 * first call, and shared by every caller.
 */
#include "reports/definitions/RemunerareSalariatiDefinition.h"

namespace {

using table::ValueKind;

// Only pj, nume_angajat, departament and sex give a number other than -1 after their description;
// Text columns alone carry a nonzero size (100, 61, 30 or 7).
std::vector<ReportColumn> columns()
{
    // data_ist is the only entry whose first flag is true. The footer below names
    // ore_libere_platite, so renaming or dropping that entry means changing the footer too.
    return {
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
}

} // namespace

// Returns the same static object on every call, built on the first one and kept until the program
// ends.
const ReportDefinition& remunerareSalariatiDefinition()
{
    // The waiting controls are the object names of TfAnRemunerareSalariati's date boxes, whose
    // dates its load puts into pDataIncep and pDataSf; renaming a box means renaming it here too.
    // "#,##0" is the format the footer's total is shown with.
    static const ReportDefinition definition{
        .statementFile = QStringLiteral(":/reports/sql/analiza_ist_stat.sql"),
        .columns = columns(),
        .dataSourceName = QStringLiteral("dsouAnalizaIstStat"),
        .exportPrefix = QStringLiteral("AnRemunerareAng_"),
        // The range being loaded or exported stays the one the user chose.
        .waitingControls = {QStringLiteral("cxDateEditDataIncep"),
                            QStringLiteral("cxDateEditDataSfarsit")},
        .footer = ReportFooterTotal{QStringLiteral("ore_libere_platite"), QStringLiteral("#,##0")},
    };
    return definition;
}
