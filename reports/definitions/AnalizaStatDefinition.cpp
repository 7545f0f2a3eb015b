/*
 * Describes the payroll statement report to the shared report code: the statement it runs, read
 * from a Qt resource, its columns with their value kinds, its data source name and export file
 * prefix, and that it names no waiting controls and no footer total. The description is built
 * once, on the first call of analizaStatDefinition, and every window that asks for it gets that
 * same object.
 */
#include "reports/definitions/AnalizaStatDefinition.h"

namespace {

using table::ValueKind;

// Builds a new vector on each call; analizaStatDefinition calls it just once, while building its
// static. Each entry pairs a column's description (name, value kind, a size and two flags) with
// one more number. Only Text columns carry a nonzero size (100, 61, 30, 7 or 5 here); the
// LongText, Date and Float columns all carry 0.
std::vector<ReportColumn> columns()
{
    // data_angajare and data_lichidare are the only Date columns; every hour, day and money figure
    // after them is a Float, and year and month are LongText, not numbers.
    return {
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
}

} // namespace

// Returns a reference to a function-local static, so the definition lives until the program ends
// and is shared by every caller; C++ initialises it exactly once, even when the first calls come
// from several threads at the same time.
const ReportDefinition& analizaStatDefinition()
{
    // Designated initialisers must follow ReportDefinition's member order, so a new member goes in
    // its place in the list. waitingControls is empty, so no control of the window is named to be
    // held while a load or an export runs, and footer is nullopt, so the grid gets no footer
    // total.
    static const ReportDefinition definition{
        .statementFile = QStringLiteral(":/reports/sql/analiza_stat.sql"),
        .columns = columns(),
        .dataSourceName = QStringLiteral("dsouAnalizaStat"),
        .exportPrefix = QStringLiteral("AnalizaStat_"),
        .waitingControls = {},
        .footer = std::nullopt,
    };
    // The returned reference stays valid for as long as the program runs, so callers may keep it.
    return definition;
}
