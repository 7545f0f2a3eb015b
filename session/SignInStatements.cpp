// The declared result columns of the four sign-in statements. They are a compatibility contract
// with the company database's schema: a column missing there, or of another class, makes the
// statement fail when it opens, which is what keeps a mismatched database from signing in.
#include "session/SignInStatements.h"

#include "db/PgQuery.h"

namespace {

using table::ValueKind;

// One declared result column, passed field by field to PgQuery::addField. In the tables below size
// is a length for Text columns and 0 for every other kind, LongText included.
struct FieldDeclaration {
    // Plain ASCII text, converted with fromLatin1 when the column is declared.
    const char* name;
    ValueKind kind;
    int size;
    bool required;
};

// Declared for dsEmitent, whose statement is select * from emitent filtered by user name and
// password. The operator_parola column is what the :pP parameter is compared against, and the
// login dialog copies eu_punct_lucru from the found row into the session record. Entries are added
// in the order written here.
const FieldDeclaration dsEmitentFields[] = {
    {"emitent", ValueKind::Text, 100, true},
    {"emitent_corect", ValueKind::Text, 100, false},
    {"este_emitent", ValueKind::Boolean, 0, true},
    {"este_operator", ValueKind::Boolean, 0, true},
    {"este_comisionar", ValueKind::Boolean, 0, true},
    {"este_sofer", ValueKind::Boolean, 0, true},
    {"operator_parola", ValueKind::Text, 256, false},
    {"cod_casier_pos", ValueKind::Text, 10, false},
    {"banca_eu_default", ValueKind::Text, 100, false},
    {"cont_banca_eu_default", ValueKind::Text, 28, false},
    {"casa", ValueKind::Text, 50, false},
    {"moneda", ValueKind::Text, 3, false},
    {"magazie_sursa_default", ValueKind::Text, 5, false},
    {"magazie_dest_default", ValueKind::Text, 5, false},
    {"functie", ValueKind::Text, 30, false},
    {"eu_punct_lucru", ValueKind::Text, 50, true},
    {"com_int", ValueKind::Text, 25, false},
    {"loc", ValueKind::Text, 25, false},
    {"nr_obiect", ValueKind::Text, 20, false},
    {"ci_nume", ValueKind::Text, 30, false},
    {"ci_serie", ValueKind::Text, 3, false},
    {"ci_nr", ValueKind::Text, 25, false},
    {"ci_data_elib", ValueKind::Date, 0, false},
    {"ci_elib", ValueKind::Text, 25, false},
    {"cnp", ValueKind::Text, 25, false},
    {"transport_mijloc", ValueKind::Text, 25, false},
    {"transport_nr", ValueKind::Text, 25, false},
    {"da_nu_schimbare_pl", ValueKind::Boolean, 0, true},
    {"da_nu_adaugare_partener", ValueKind::Boolean, 0, true},
    {"da_nu_adaugare_articol", ValueKind::Boolean, 0, true},
    {"da_nu_acces_la_politica_pret", ValueKind::Boolean, 0, true},
    {"da_nu_modif_data_listare", ValueKind::Boolean, 0, true},
    {"da_nu_acces_limita_creditare", ValueKind::Boolean, 0, true},
    {"prez_of_stoc_fact_cl", ValueKind::Boolean, 0, true},
    {"prez_of_stoc_av_exp", ValueKind::Boolean, 0, true},
    {"prez_of_stoc_bte", ValueKind::Boolean, 0, true},
    {"prez_of_stoc_bc", ValueKind::Boolean, 0, true},
    {"pret_fact_cl_cu_tva", ValueKind::Boolean, 0, true},
    {"da_nu_fact_pe_calc", ValueKind::Boolean, 0, true},
    {"da_nu_modif_nr_fact_pe_calc", ValueKind::Boolean, 0, true},
    {"da_nu_fact_autocopy", ValueKind::Boolean, 0, true},
    {"da_nu_aviz_autocopy", ValueKind::Boolean, 0, true},
    {"da_nu_modif_data_livrare", ValueKind::Boolean, 0, true},
    {"nr_zile_prezentare_doc", ValueKind::Integer, 0, false},
    {"data_ins", ValueKind::Date, 0, true},
    {"da_nu_fact_ci_rosu", ValueKind::Boolean, 0, false},
    {"em_email_adr", ValueKind::Text, 50, false},
    {"tel_fix", ValueKind::Text, 30, false},
    {"tel_mobil", ValueKind::Text, 30, false},
    {"proc_comisionar", ValueKind::Float, 0, false},
    {"em_outgoing_email_server", ValueKind::Text, 50, false},
    {"em_outgoing_email_port", ValueKind::Integer, 0, false},
    {"em_outgoing_email_secure", ValueKind::Boolean, 0, true},
    {"em_outgoing_email_user", ValueKind::Text, 50, false},
    {"em_outgoing_email_psw", ValueKind::Text, 50, false},
    {"em_outlook", ValueKind::Boolean, 0, true},
    {"lang", ValueKind::Text, 15, false},
    {"rol_web", ValueKind::Text, 25, false},
    {"rol_win", ValueKind::Text, 25, false},
    {"web_theme", ValueKind::Text, 25, false},
    {"discontinued", ValueKind::Boolean, 0, true},
    {"data_export", ValueKind::DateTime, 0, false},
    {"data_import", ValueKind::DateTime, 0, false},
    {"vede_pret_stoc", ValueKind::Boolean, 0, false},
    {"da_nu_generare_op", ValueKind::Boolean, 0, true},
};

// Declared for dsAplicatieMob, select * from aplicatie_mob; its activ column is the one the
// statement's filter tests.
const FieldDeclaration dsAplicatieMobFields[] = {
    {"aplicatie_mob", ValueKind::Text, 100, true},
    {"activ", ValueKind::Boolean, 0, true},
    {"obs", ValueKind::LongText, 0, false},
};

// Declared for dsAplicatieMobEmitent; the login dialog copies the rol column of the found row into
// the session record as the user's role.
const FieldDeclaration dsAplicatieMobEmitentFields[] = {
    {"aplicatie_mob", ValueKind::Text, 100, true},
    {"emitent", ValueKind::Text, 100, true},
    {"rol", ValueKind::LongText, 0, false},
};

// Declared for dsEu, select * from eu; the login dialog reads only jas_ip from it, and only when
// the statement returned at least one row.
const FieldDeclaration dsEuFields[] = {
    {"cod_cci", ValueKind::Text, 20, true},
    {"atribut_fiscal", ValueKind::Text, 3, false},
    {"tip_societate", ValueKind::Text, 20, false},
    {"reg_comert_jud", ValueKind::Text, 5, false},
    {"reg_comert_nr", ValueKind::Text, 7, false},
    {"reg_comert_data", ValueKind::Date, 0, false},
    {"reg_comert_jud_suc", ValueKind::Text, 5, false},
    {"reg_comert_nr_suc", ValueKind::Text, 7, false},
    {"reg_comert_data_suc", ValueKind::Date, 0, false},
    {"cnp_a", ValueKind::Text, 13, false},
    {"eu", ValueKind::Text, 100, false},
    {"eu_sediu", ValueKind::Text, 30, false},
    {"data_incep_activitate", ValueKind::Date, 0, true},
    {"trezoreria", ValueKind::Text, 100, false},
    {"trezoreria_cont", ValueKind::Text, 28, false},
    {"data_gen_fact", ValueKind::Date, 0, false},
    {"tara", ValueKind::Text, 3, true},
    {"localit", ValueKind::Text, 30, true},
    {"adresa", ValueKind::Text, 100, true},
    {"telefon", ValueKind::Text, 50, false},
    {"fax", ValueKind::Text, 50, false},
    {"email_adr", ValueKind::Text, 50, false},
    {"web_adr", ValueKind::Text, 50, false},
    {"nr_insp_munca", ValueKind::Text, 15, false},
    {"nr_pers_hand_suta_ang", ValueKind::Float, 0, false},
    {"da_nu_modif_ore_prez", ValueKind::Boolean, 0, false},
    {"da_nu_dimin_avans_cu_ret", ValueKind::Boolean, 0, false},
    {"formula_calcul_co", ValueKind::Text, 30, false},
    {"proc_avans_co", ValueKind::Float, 0, false},
    {"formula_calcul_avans_q", ValueKind::Text, 30, false},
    {"formula_calcul_penalitati", ValueKind::Integer, 0, false},
    {"proc_avans", ValueKind::Float, 0, false},
    {"rotunjire_avans", ValueKind::Integer, 0, false},
    {"rotunjire_lichidare", ValueKind::Integer, 0, false},
    {"proc_diminuare_bugetari", ValueKind::Float, 0, false},
    {"nr_autorizatie_alcool", ValueKind::Text, 30, false},
    {"metoda_stoc", ValueKind::Text, 4, true},
    {"da_nu_scadere_stoc_in_viitor", ValueKind::Boolean, 0, true},
    {"da_nu_impozit_profit", ValueKind::Boolean, 0, true},
    {"da_nu_nevoi_firma", ValueKind::Boolean, 0, true},
    {"da_nu_platitor_tva_in_vama", ValueKind::Boolean, 0, false},
    {"proc_impozit_profit", ValueKind::Float, 0, false},
    {"proc_deductibilitate", ValueKind::Float, 0, false},
    {"prez_of_stoc_fact_cl", ValueKind::Boolean, 0, true},
    {"da_nu_postcalcul", ValueKind::Boolean, 0, true},
    {"prez_of_stoc_av_exp", ValueKind::Boolean, 0, true},
    {"prez_of_stoc_bte", ValueKind::Boolean, 0, true},
    {"prez_of_stoc_bc", ValueKind::Boolean, 0, true},
    {"pret_fact_cl_cu_tva", ValueKind::Boolean, 0, true},
    {"pret_nir_cu_tva", ValueKind::Boolean, 0, true},
    {"pret_cmd_client_cu_tva", ValueKind::Boolean, 0, true},
    {"da_nu_tva_neexigibil", ValueKind::Boolean, 0, true},
    {"da_nu_list_fact_pr_ctl", ValueKind::Boolean, 0, true},
    {"da_nu_list_fact_neop_stoc", ValueKind::Boolean, 0, true},
    {"da_nu_bon_pe_calc", ValueKind::Boolean, 0, true},
    {"da_nu_cmd_pe_extrasb", ValueKind::Boolean, 0, true},
    {"da_nu_fact_pe_calc", ValueKind::Boolean, 0, true},
    {"da_nu_fact_autocopy", ValueKind::Boolean, 0, true},
    {"da_nu_aviz_autocopy", ValueKind::Boolean, 0, true},
    {"da_nu_nir_in_mag_dest", ValueKind::Boolean, 0, true},
    {"tip_contabilitate", ValueKind::Text, 20, true},
    {"da_nu_politica_pret_punct_lucru", ValueKind::Boolean, 0, true},
    {"da_nu_nota_c_fara_restrictie", ValueKind::Boolean, 0, true},
    {"da_nu_mon_cont_tip_doc", ValueKind::Boolean, 0, true},
    {"data_denominare", ValueKind::Date, 0, true},
    {"da_nu_balanta_pe_obiective", ValueKind::Boolean, 0, true},
    {"da_nu_rezervare_stoc", ValueKind::Boolean, 0, true},
    {"da_nu_contare_avz_c", ValueKind::Boolean, 0, true},
    {"da_nu_contare_nirad", ValueKind::Boolean, 0, true},
    {"norma", ValueKind::Float, 0, true},
    {"data_avans", ValueKind::Date, 0, false},
    {"data_lichidare", ValueKind::Date, 0, false},
    {"strada", ValueKind::Text, 50, false},
    {"nr_strada", ValueKind::Text, 10, false},
    {"bloc", ValueKind::Text, 10, false},
    {"scara", ValueKind::Text, 5, false},
    {"etaj", ValueKind::Text, 5, false},
    {"apt", ValueKind::Text, 5, false},
    {"sector", ValueKind::Text, 1, false},
    {"cod_postal_adresa", ValueKind::Text, 6, false},
    {"sup_eu_denumire", ValueKind::Text, 100, false},
    {"sup_eu_cui", ValueKind::Text, 13, false},
    {"eu_cui", ValueKind::Text, 13, false},
    {"eu_cif", ValueKind::Text, 13, false},
    {"eu_reprezentant_legal", ValueKind::Text, 100, false},
    {"val_limita_casa_lei", ValueKind::Float, 0, false},
    {"proc_penaliz_intirziere", ValueKind::Float, 0, false},
    {"cod_forma_proprietate", ValueKind::Float, 0, false},
    {"cod_forma_organizare", ValueKind::Float, 0, false},
    {"cod_tip_societate", ValueKind::Float, 0, false},
    {"cod_caen", ValueKind::Text, 6, false},
    {"cod_siruta", ValueKind::Float, 0, false},
    {"tip_administrare_soc", ValueKind::Text, 50, false},
    {"capital_social", ValueKind::Text, 100, false},
    {"da_nu_autoinchidere_cmd_client", ValueKind::Boolean, 0, true},
    {"da_nu_autoinchidere_cmd_furn", ValueKind::Boolean, 0, true},
    {"da_nu_institutie_publica", ValueKind::Boolean, 0, true},
    {"casa_asig_sanatate", ValueKind::Text, 2, false},
    {"nr_licenta_turism", ValueKind::Text, 20, false},
    {"da_nu_balanta_pe_subunitati", ValueKind::Boolean, 0, true},
    {"da_nu_b_casa_stoc", ValueKind::Boolean, 0, true},
    {"da_nu_b_casa_articol", ValueKind::Boolean, 0, true},
    {"da_nu_salarii_in_postcalcul", ValueKind::Boolean, 0, true},
    {"da_nu_turism_in_comision", ValueKind::Boolean, 0, true},
    {"da_nu_confirmare_comanda", ValueKind::Boolean, 0, true},
    {"da_nu_micro_intreprindere", ValueKind::Boolean, 0, true},
    {"da_nu_tva_nededus_cont_separat", ValueKind::Boolean, 0, true},
    {"jas_ip", ValueKind::LongText, 0, false},
    {"jas_ip_ext", ValueKind::LongText, 0, false},
    {"mod_plata_tva", ValueKind::Text, 20, false},
    {"gln", ValueKind::Text, 13, false},
    {"reges_cod_tip_angajator", ValueKind::Text, 20, false},
    {"reges_cod_forma_organizare", ValueKind::Text, 70, false},
    {"reges_cod_forma_juridica", ValueKind::Text, 48, false},
    {"reges_cod_tip_societate", ValueKind::Text, 30, false},
    {"reges_cod_forma_proprietate", ValueKind::Text, 8, false},
    {"reges_cod_act_id_pf", ValueKind::Text, 25, false},
};

// A template over the array length N takes each table by reference with its size known, so the
// loop visits every entry in declaration order without a separate count that could drift from the
// table.
template <std::size_t N> void declareFields(db::PgQuery& query, const FieldDeclaration (&fields)[N])
{
    // The names are plain ASCII, so the Latin-1 conversion leaves them unchanged.
    for (const FieldDeclaration& field : fields)
        query.addField(QString::fromLatin1(field.name), field.kind, field.size, field.required);
}

} // namespace

// The TdmCon constructor calls this on its four statements, all bound to the company connection
// conQel, whose server is set again at every sign-in attempt before any of them opens.
void configureSignInStatements(db::PgQuery& dsEmitent, db::PgQuery& dsAplicatieMob,
                               db::PgQuery& dsAplicatieMobEmitent, db::PgQuery& dsEu)
{
    // The login dialog fills :pEmitent with the typed user name and :pP with either the typed
    // password or its SHA-256 hex digest, chosen by the directory row's pw_hash_type, closing the
    // statement before setting them. A row comes back only when both match.
    dsEmitent.setSql({"select *", "from emitent", "where emitent = :pEmitent",
                      "  and operator_parola = :pP", ";"});
    declareFields(dsEmitent, dsEmitentFields);

    // The application name matches without regard to letter case on both sides, and only rows
    // whose activ column is true are returned, so a disabled application yields zero rows and the
    // login refuses it.
    dsAplicatieMob.setSql({"select *", "from aplicatie_mob",
                           "where lower(aplicatie_mob) = lower(:pAplicatieMob)", "  and activ",
                           ";"});
    declareFields(dsAplicatieMob, dsAplicatieMobFields);

    // The user name must match exactly while the application name ignores letter case, mirroring
    // how the two earlier statements compare the same values.
    dsAplicatieMobEmitent.setSql({"select *", "from aplicatie_mob_emitent",
                                  "where emitent = :pEmitent",
                                  "  and lower(aplicatie_mob) = lower(:pAplicatieMob)", ";"});
    declareFields(dsAplicatieMobEmitent, dsAplicatieMobEmitentFields);

    // No WHERE clause: every row of eu comes back. The login opens this one without closing it
    // first, so an open statement runs again.
    dsEu.setSql({"select *", "from eu", ";"});
    declareFields(dsEu, dsEuFields);
}

// The directory lookup, run on the directory connection conQelMob; TfrmLogin::bindDataModule
// creates the statement and passes it here.
void configureDirectoryLookup(db::PgQuery& dsQelMobil)
{
    // nume_firma is compared exactly, without lower(), so the typed company name must match the
    // directory's letter case.
    dsQelMobil.setSql({"select *", "from m_firma", "where nume_firma = :pNumeFirma", ";"});
    // Declared inline rather than through a table; the calls with three arguments leave the
    // required flag at addField's default.
    dsQelMobil.addField("nume_firma", ValueKind::Text, 200, true);
    // The login dialog reads ip as the company server and refuses the row when it is blank after
    // trimming.
    dsQelMobil.addField("ip", ValueKind::LongText, 0);
    // Read with fieldInteger only when the column is not null; a null port leaves the connection
    // on the default port.
    dsQelMobil.addField("port", ValueKind::Integer, 0);
    // Read as the company database name, refused when blank, and copied into the session record.
    dsQelMobil.addField("db_name", ValueKind::LongText, 0);
    dsQelMobil.addField("activ", ValueKind::Boolean, 0);
    dsQelMobil.addField("m_site", ValueKind::Boolean, 0, true);
    // When this equals HashSHA2 exactly, the login sends the hex SHA-256 of the UTF-8 password, a
    // 64-character text, instead of the password itself.
    dsQelMobil.addField("pw_hash_type", ValueKind::Text, 23);
}
