-- Remuneration history (dsAnalizaIstStat): one row per history date, employee and contract
-- between two dates, both included. Each bonus and presence total is summed once per history
-- key (data_ist, marca, f_f) in its grouped source, so the joins never repeat a history row.
-- Names without a source are columns of ist_stat.
select
    eu.eu as pj,
    nume_prenume as nume_angajat,
    ist_stat.marca,
    loc_m_den as departament,
    case when angajat.da_nu_direct then 'Direct' else 'Indirect' end as tip_salariat,
    case when ist_stat.f_f = 'FF1' then 'fullTime' else 'partTime' end as tip_contract,
    ist_stat.ore_program * 5 as ore_saptamana,
    case when substr(angajat.cnp,1,1)::integer in (1,5) then 'M' else 'F' end as sex,
    (select acm.data_angajare
        from angajat_contr_m acm
        where acm.marca = ist_stat.marca
            and acm.f_f = ist_stat.f_f
            and date_trunc('month', acm.data_angajare)::date <= ist_stat.data_ist
        order by acm.data_angajare desc
        limit 1) as data_angajare,
    'RON' as currency,
    ist_stat.salariu_brut,
    venit_brut,
    zile_lucratoare_luna * ist_stat.ore_program as ore_luna,
    ore_cheia_lunii as ore_prezenta,
    ore_suspendate,
    spor_1.mbo,
    spor_2.spor_colq,
    suplim.ore_suplimentare,
    suplim.val_suplimentare,
    sambete.ore_sambete,
    sambete.val_sambete,
    duminici.ore_duminici,
    duminici.val_duminici,
    ist_stat.ore_prez_prezenta as ore_lucrate,
    ist_stat.val_prez_prezenta as valoare_ore_lucrate,
    olp.ore_libere_platite,
    olp.val_ore_libere_platite,
    osl.ore_sarbatori_legale,
    osl.val_ore_sarbatori_legale,
    coalesce(ist_stat.zile_co, 0) + coalesce(ist_stat.zile_cm_luna, 0) as ore_platite_nelucrate,
    coalesce(val_co, 0) + coalesce(val_cm, 0) as valoare_ore_platite_nelucrate,
    ist_stat.data_ist,
    null::text as comentarii
from ist_stat
left outer join angajat
    on ist_stat.marca = angajat.marca
cross join eu
left outer join (
        select data_ist, marca, f_f, sum(val_spor) as val_suplimentare, sum(ore_spor) as ore_suplimentare
        from ist_spor
        where denumire_spor in ('SUPLIMENTARE 200')
        group by data_ist, marca, f_f) suplim
    on ist_stat.data_ist = suplim.data_ist
    and ist_stat.marca = suplim.marca
    and ist_stat.f_f = suplim.f_f
left outer join (
        select data_ist, marca, f_f, sum(val_spor) as val_sambete, sum(ore_spor) as ore_sambete
        from ist_spor
        where denumire_spor in ('PRIMA')
        group by data_ist, marca, f_f) sambete
    on ist_stat.data_ist = sambete.data_ist
    and ist_stat.marca = sambete.marca
    and ist_stat.f_f = sambete.f_f
left outer join (
        select data_ist, marca, f_f, sum(val_spor) as mbo
        from ist_spor
        where denumire_spor in ('BONUS CCM')
        group by data_ist, marca, f_f) spor_1
    on ist_stat.data_ist = spor_1.data_ist
    and ist_stat.marca = spor_1.marca
    and ist_stat.f_f = spor_1.f_f
left outer join (
        select data_ist, marca, f_f, sum(val_spor) as spor_colq
        from ist_spor
        where denumire_spor in ('PRIMA AMBALARE', 'PRIME FILTRE TUBULARE', 'PRIMA MERIT')
        group by data_ist, marca, f_f) spor_2
    on ist_stat.data_ist = spor_2.data_ist
    and ist_stat.marca = spor_2.marca
    and ist_stat.f_f = spor_2.f_f
left outer join (
        select data_ist, marca, f_f, sum(val_spor) as val_duminici, sum(ore_spor) as ore_duminici
        from ist_spor
        where denumire_spor in ('PRIMA REALIZ.DEOSEB.')
        group by data_ist, marca, f_f) duminici
    on ist_stat.data_ist = duminici.data_ist
    and ist_stat.marca = duminici.marca
    and ist_stat.f_f = duminici.f_f
left outer join (
        select data_ist, marca, f_f, sum(ore_prezenta) as ore_libere_platite, sum(val_prez_gr_munca_3) as val_ore_libere_platite
        from ist_prez
        where denumire_prezenta ilike '%liber%'
        group by data_ist, marca, f_f) olp
    on ist_stat.data_ist = olp.data_ist
    and ist_stat.marca = olp.marca
    and ist_stat.f_f = olp.f_f
left outer join (
        select data_ist, marca, f_f, sum(ore_prezenta) as ore_sarbatori_legale, sum(val_prez_gr_munca_3) as val_ore_sarbatori_legale
        from ist_prez
        where denumire_prezenta ilike '%sarb%leg%'
        group by data_ist, marca, f_f) osl
    on ist_stat.data_ist = osl.data_ist
    and ist_stat.marca = osl.marca
    and ist_stat.f_f = osl.f_f
where ist_stat.data_ist between cast(:pDataIncep as date) and cast(:pDataSf as date)
order by ist_stat.nume_prenume, ist_stat.data_ist
