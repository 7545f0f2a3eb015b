-- Payroll statement (dsAnalizaStat): one row per line of the current payroll calculation.
-- The bonus, deduction, presence and advance values come from filtered sources joined on the
-- line (marca, f_f); kind names are compared exactly. Names without a source are columns of the
-- one joined source that has them.
select
    substr(t_view_s_calc_taxa_impozit_nume.data_co::varchar,1,4) as year,
    substr(t_view_s_calc_taxa_impozit_nume.data_co::varchar,6,2) as month,
    eu.eu as company,
    t_view_s_calc_taxa_impozit_nume.marca as id_code,
    t_view_s_calc_taxa_impozit_nume.f_f,
    t_view_s_calc_taxa_impozit_nume.nume_prenume,
    case when substr(angajat.cnp,1,1)::integer in (1,5) then 'M' else 'F' end as gender,
    case when angajat.da_nu_direct then 'Direct' else 'Indirect' end as tip_salariat,
    t_view_s_calc_taxa_impozit_nume.loc_m_den as general_industrial,
    t_view_s_calc_taxa_impozit_nume.loc_m_plata as departament,
    t_view_s_calc_taxa_impozit_nume.functie,
    angajat_contr_m.reges_cod_tip_durata,
    t_view_s_calc_taxa_impozit_nume.norma,
    angajat_contr_m.data_angajare,
    angajat_contr_m.data_lichidare,
    view_s_avans_curent.val_avans_retinut_luna as avans_chenzinal,
    t_view_s_calc_taxa_impozit_nume.salariu_net,
    t_view_s_calc_taxa_impozit_nume.total_de_plata,
    t_view_s_calc_taxa_impozit_nume.zile_lucratoare_luna,
    t_view_s_calc_taxa_impozit_nume.zile_cheia_lunii,
    t_view_s_calc_taxa_impozit_nume.ore_prez_prezenta as h_lucrate,
    ore_invoiri,
    ore_libere_platite,
    ore_sarbatori,
    ore_weekend,
    zile_co as co,
    val_co,
    zile_co_compensat,
    val_co_compensat,
    zile_cm_fond_luna,
    val_cm_fond_luna,
    zile_cm_soc_luna,
    val_cm_soc_luna,
    t_view_s_calc_taxa_impozit_nume.val_spor,
    spordifprima.valoare as diferenta_prima,
    sporprima.valoare as spor_prima,
    spornoapte.valoare as spor_noapte,
    sporrealiz.valoare as spor_realizare_deosebite,
    primamerit.valoare as prima_merit,
    primaambalare.valoare as prima_ambalare,
    primafiltre.valoare as prima_filtre_tubulare,
    sporsd.valoare as spor_s_d,
    sporccm.valoare as spor_ccm25,
    sporsupl200.valoare as suplimentare_200,
    bonusccm.valoare as bonus_ccm,
    t_view_s_calc_taxa_impozit_nume.val_spor_imp_nu_brut_tichete as tichete,
    sindicat.valoare as sindicat,
    sumeneded.valoare as sume_nedeductibile_sindicat,
    retineresume.valoare as retinere_sume,
    val_ret_lichidare as retineri_total,
    venit_brut,
    cast(a.val/ b.val as numeric(18,2)) as chelt_handicap,
    val_taxa_angajat_cas as cas,
    val_taxa_angajat_san as cass,
    val_taxa_firma_contrib_asig_pt_munca::numeric(18,2) as cam,
    impozit,
    cast(val_taxa_angajat + val_taxa_firma_contrib_asig_pt_munca::numeric(18,2) + impozit as numeric(18,2)) as total_taxe
from t_view_s_calc_taxa_impozit_nume
cross join eu
left outer join view_s_contr_m_det_per_curent
    on t_view_s_calc_taxa_impozit_nume.marca = view_s_contr_m_det_per_curent.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = view_s_contr_m_det_per_curent.f_f
left outer join angajat_contr_m
    on angajat_contr_m.marca = view_s_contr_m_det_per_curent.marca
    and angajat_contr_m.f_f = view_s_contr_m_det_per_curent.f_f
    and angajat_contr_m.data_contract_munca = view_s_contr_m_det_per_curent.data_contract_munca
left outer join (select marca, f_f, val_spor as valoare from view_s_calc_spor where denumire_spor = 'DIFERENTA PRIMA') spordifprima
    on t_view_s_calc_taxa_impozit_nume.marca = spordifprima.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = spordifprima.f_f
left outer join (select marca, f_f, val_spor as valoare from view_s_calc_spor where denumire_spor = 'PRIMA') sporprima
    on t_view_s_calc_taxa_impozit_nume.marca = sporprima.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = sporprima.f_f
left outer join (select marca, f_f, val_spor as valoare from view_s_calc_spor where denumire_spor = 'SPOR NOAPTE') spornoapte
    on t_view_s_calc_taxa_impozit_nume.marca = spornoapte.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = spornoapte.f_f
left outer join (select marca, f_f, val_spor as valoare from view_s_calc_spor where denumire_spor = 'PRIMA REALIZ.DEOSEB.') sporrealiz
    on t_view_s_calc_taxa_impozit_nume.marca = sporrealiz.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = sporrealiz.f_f
left outer join (select marca, f_f, val_spor as valoare from view_s_calc_spor where denumire_spor = 'PRIMA AMBALARE') primaambalare
    on t_view_s_calc_taxa_impozit_nume.marca = primaambalare.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = primaambalare.f_f
left outer join (select marca, f_f, val_spor as valoare from view_s_calc_spor where denumire_spor = 'PRIMA MERIT') primamerit
    on t_view_s_calc_taxa_impozit_nume.marca = primamerit.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = primamerit.f_f
left outer join (select marca, f_f, val_spor as valoare from view_s_calc_spor where denumire_spor = 'PRIME FILTRE TUBULARE') primafiltre
    on t_view_s_calc_taxa_impozit_nume.marca = primafiltre.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = primafiltre.f_f
left outer join (select marca, f_f, val_spor as valoare from view_s_calc_spor where denumire_spor = 'SPOR S-D') sporsd
    on t_view_s_calc_taxa_impozit_nume.marca = sporsd.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = sporsd.f_f
left outer join (select marca, f_f, val_spor as valoare from view_s_calc_spor where denumire_spor = 'SPOR CCM 25%') sporccm
    on t_view_s_calc_taxa_impozit_nume.marca = sporccm.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = sporccm.f_f
left outer join (select marca, f_f, val_spor as valoare from view_s_calc_spor where denumire_spor = 'SUPLIMENTARE 200') sporsupl200
    on t_view_s_calc_taxa_impozit_nume.marca = sporsupl200.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = sporsupl200.f_f
left outer join (select marca, f_f, val_spor as valoare from view_s_calc_spor where denumire_spor = 'BONUS CCM') bonusccm
    on t_view_s_calc_taxa_impozit_nume.marca = bonusccm.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = bonusccm.f_f
left outer join (select marca, f_f, val_retinere_luna as valoare from view_s_retinere_curenta where denumire_retinere = 'SINDICAT') sindicat
    on t_view_s_calc_taxa_impozit_nume.marca = sindicat.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = sindicat.f_f
left outer join (select marca, f_f, val_retinere_luna as valoare from view_s_retinere_curenta where denumire_retinere = 'SUME NEDEDUCT. SINDICAT') sumeneded
    on t_view_s_calc_taxa_impozit_nume.marca = sumeneded.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = sumeneded.f_f
left outer join (select marca, f_f, val_retinere_luna as valoare from view_s_retinere_curenta where denumire_retinere = 'RETINERE SUME') retineresume
    on t_view_s_calc_taxa_impozit_nume.marca = retineresume.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = retineresume.f_f
left outer join (select marca, f_f, loc_m, ore_prez as ore_libere_platite from view_s_calc_prez where denumire_prezenta = 'ZILE LIBERE PLATITE') zilelibere
    on t_view_s_calc_taxa_impozit_nume.marca = zilelibere.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = zilelibere.f_f
    and t_view_s_calc_taxa_impozit_nume.loc_m_plata = zilelibere.loc_m
left outer join (select marca, f_f, loc_m, ore_prez as ore_invoiri from view_s_calc_prez where denumire_prezenta = 'INVOIRI') invoiri
    on t_view_s_calc_taxa_impozit_nume.marca = invoiri.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = invoiri.f_f
    and t_view_s_calc_taxa_impozit_nume.loc_m_plata = invoiri.loc_m
left outer join (select marca, f_f, loc_m, ore_prez as ore_sarbatori from view_s_calc_prez where denumire_prezenta = 'SARBATORI LEGALE') sarbatori
    on t_view_s_calc_taxa_impozit_nume.marca = sarbatori.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = sarbatori.f_f
    and t_view_s_calc_taxa_impozit_nume.loc_m_plata = sarbatori.loc_m
left outer join (select marca, f_f, loc_m, ore_prez as ore_weekend from view_s_calc_prez where denumire_prezenta = 'PREZENTA S-D') weekend
    on t_view_s_calc_taxa_impozit_nume.marca = weekend.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = weekend.f_f
    and t_view_s_calc_taxa_impozit_nume.loc_m_plata = weekend.loc_m
left outer join (select marca, f_f, val_avans_retinut_luna from view_s_avans_curent where denumire_avans = 'AVANS CHENZINAL') view_s_avans_curent
    on t_view_s_calc_taxa_impozit_nume.marca = view_s_avans_curent.marca
    and t_view_s_calc_taxa_impozit_nume.f_f = view_s_avans_curent.f_f
left outer join angajat
    on t_view_s_calc_taxa_impozit_nume.marca = angajat.marca
cross join (select val from view_s_l_fond_handicapati where explicatie = 'Fond Handicapati De Plata (pct.4 * SalMin)') a
cross join (select val from view_s_l_fond_handicapati where explicatie = 'Nr.Angajati Stat Salarii') b
where angajat_contr_m.data_lichidare is null
    or angajat_contr_m.data_lichidare >= t_view_s_calc_taxa_impozit_nume.data_co
order by t_view_s_calc_taxa_impozit_nume.nume_prenume
