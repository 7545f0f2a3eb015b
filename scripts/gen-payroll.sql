-- Fills the current company database with payroll data for both reports: the payroll
-- calculation of the current month (:lines employee lines) and :months months of payroll
-- history ending with the current month. The report source tables must exist (see
-- tests/fixtures/schema/report-tables.sql); their previous contents are replaced. `eu` is
-- given a row only when it has none (the sign-in tables may have filled it).
--
--   psql -v lines=200000 -v months=12 -d <company> -f scripts/gen-payroll.sql
--
-- Employee attributes come from hashes of the employee index, so a person keeps the same name,
-- CNP, department and salary across contracts and months; amounts that vary from month to month
-- come from random() with a fixed seed, so two runs with the same figures give the same data.

\if :{?lines}
\else
\set lines 300
\endif
\if :{?months}
\else
\set months 12
\endif

\set ON_ERROR_STOP 1
SET client_min_messages = warning;
SET synchronous_commit = off;
-- Compiling these one-off statements costs more than it saves.
SET jit = off;

BEGIN;

SELECT setseed(0.1742) AS seeded \gset

-- A number in [0, m) that depends only on (n, k).
CREATE FUNCTION pg_temp.h(n integer, k integer, m integer) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT (abs(hashint4extended(n, k)) % m)::integer $$;

-- A random amount in [lo, hi) rounded to whole lei, or null when the kind does not occur
-- (it occurs with probability p).
CREATE FUNCTION pg_temp.maybe(p double precision, lo numeric, hi numeric) RETURNS numeric
    LANGUAGE sql VOLATILE
    AS $$ SELECT CASE WHEN random() < p THEN round(lo + (hi - lo) * random()::numeric) END $$;

-- A random whole number in [0, n).
CREATE FUNCTION pg_temp.pick(n integer) RETURNS integer
    LANGUAGE sql VOLATILE
    AS $$ SELECT floor(random() * n)::integer $$;

-- CNP control digit: the first twelve digits weighted by 279146358279, modulo 11 (10 gives 1).
-- One expression, so that the planner inlines it.
CREATE FUNCTION pg_temp.cnp_control(c text) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$ SELECT substr('01234567891', (2 * substr(c, 1, 1)::int + 7 * substr(c, 2, 1)::int + 9 * substr(c, 3, 1)::int
                 + 1 * substr(c, 4, 1)::int + 4 * substr(c, 5, 1)::int + 6 * substr(c, 6, 1)::int
                 + 3 * substr(c, 7, 1)::int + 5 * substr(c, 8, 1)::int + 8 * substr(c, 9, 1)::int
                 + 2 * substr(c, 10, 1)::int + 7 * substr(c, 11, 1)::int + 9 * substr(c, 12, 1)::int)
                 % 11 + 1, 1) $$;

CREATE TEMP TABLE gen_names AS SELECT
    ARRAY['POPESCU', 'IONESCU', 'POPA', 'RADU', 'DUMITRU', 'STAN', 'STOICA', 'GHEORGHE', 'MATEI',
          'CONSTANTIN', 'RUSU', 'MIHAI', 'CIOBANU', 'MARIN', 'ȘERBAN', 'NISTOR', 'FLOREA', 'DINU',
          'TUDOR', 'BARBU', 'MOLDOVAN', 'LAZĂR', 'ENACHE', 'OPREA', 'TOMA', 'IORDACHE', 'ANDREI',
          'VOICU', 'BĂLAN', 'COJOCARU', 'NEAGU', 'CRĂCIUN', 'ANGHEL', 'DOBRE', 'CRISTEA', 'STANCU',
          'MUNTEANU', 'SIMION', 'ALBU', 'DRAGOMIR', 'PETRESCU', 'VASILE', 'NICOLAE', 'MOCANU',
          'PREDA', 'ZAHARIA', 'MANOLE', 'OLTEANU', 'BUCUR', 'SANDU', 'ȚURCANU', 'ȘTEFĂNESCU',
          'STĂNESCU', 'BĂDESCU', 'TĂNASE', 'MĂRGINEANU', 'DIACONU', 'ZĂVOIANU', 'IVAN', 'POP']
        AS surnames,
    ARRAY['ION', 'ANDREI', 'MIHAI', 'ALEXANDRU', 'GHEORGHE', 'VASILE', 'CONSTANTIN', 'DUMITRU',
          'NICOLAE', 'ADRIAN', 'FLORIN', 'CRISTIAN', 'DANIEL', 'MARIUS', 'BOGDAN', 'IONUȚ', 'RĂZVAN',
          'ȘTEFAN', 'GABRIEL', 'COSMIN', 'VLAD', 'SORIN', 'LUCIAN', 'DORIN', 'PETRU', 'RADU',
          'CĂTĂLIN', 'OVIDIU', 'TUDOR', 'EMIL']
        AS men,
    ARRAY['MARIA', 'ELENA', 'IOANA', 'ANA', 'GABRIELA', 'ANDREEA', 'MIHAELA', 'CRISTINA', 'DANIELA',
          'ALEXANDRA', 'RALUCA', 'ALINA', 'FLORENTINA', 'LAURA', 'MONICA', 'CARMEN', 'NICOLETA',
          'ROXANA', 'SIMONA', 'OANA', 'LILIANA', 'CORINA', 'DIANA', 'IULIA', 'LOREDANA', 'GEORGIANA',
          'ADRIANA', 'VIORICA', 'RODICA', 'ȘTEFANIA']
        AS women;

-- Places of work (loc_m codes) with their names and the functions found there.
CREATE TEMP TABLE gen_dept (d integer, code varchar(5), name varchar(30), functions text[]);
INSERT INTO gen_dept VALUES
    (0, 'F01', 'FILATURA', ARRAY['OPERATOR FILATURA', 'MAISTRU FILATURA', 'MUNCITOR NECALIFICAT']),
    (1, 'T02', 'TESATORIE', ARRAY['TESATOR', 'REGLOR RAZBOAIE', 'MAISTRU TESATORIE']),
    (2, 'V03', 'VOPSITORIE', ARRAY['VOPSITOR TEXTIL', 'LABORANT CHIMIST', 'MUNCITOR NECALIFICAT']),
    (3, 'C04', 'CONFECTII', ARRAY['CONFECTIONER', 'CROITOR', 'SEF FORMATIE']),
    (4, 'A05', 'AMBALARE', ARRAY['AMBALATOR MANUAL', 'OPERATOR AMBALARE', 'MANIPULANT MARFURI']),
    (5, 'M06', 'MENTENANTA', ARRAY['LACATUS MECANIC', 'ELECTRICIAN INTRETINERE', 'SUDOR']),
    (6, 'L07', 'LOGISTICA', ARRAY['GESTIONAR DEPOZIT', 'STIVUITORIST', 'SOFER AUTOCAMION']),
    (7, 'Q08', 'CALITATE', ARRAY['CONTROLOR CALITATE', 'INGINER CALITATE']),
    (8, 'D09', 'ADMINISTRATIV', ARRAY['SECRETARA', 'ADMINISTRATOR', 'DIRECTOR GENERAL']),
    (9, 'V10', 'VANZARI', ARRAY['AGENT COMERCIAL', 'REFERENT VANZARI', 'DIRECTOR VANZARI']),
    (10, 'R11', 'RESURSE UMANE', ARRAY['INSPECTOR RESURSE UMANE', 'REFERENT SALARIZARE']),
    (11, 'C12', 'CONTABILITATE', ARRAY['CONTABIL', 'ECONOMIST', 'DIRECTOR ECONOMIC']);

-- The months: the current one (the payroll calculation) and the history months before it.
CREATE TEMP TABLE gen_month AS
SELECT k, mo::date AS mo,
       (SELECT count(*) FROM generate_series(mo, mo + interval '1 month' - interval '1 day', interval '1 day') d
        WHERE extract(isodow FROM d) < 6)::integer AS zl
FROM generate_series(0, greatest(:months, 1) - 1) k,
     LATERAL (SELECT date_trunc('month', current_date) - k * interval '1 month' AS mo) m;

-- One row per payroll line. Every 25th line is a second, part-time contract (FP2) of the
-- employee of the line before it.
CREATE TEMP TABLE gen_line AS
WITH l AS MATERIALIZED (
    SELECT i, CASE WHEN i % 25 = 0 THEN i - 1 ELSE i END AS e, i % 25 = 0 AS second
    FROM generate_series(1, :lines) i
), p AS MATERIALIZED (
    SELECT l.*,
           pg_temp.h(e, 1, 100) < 52 AS male,
           date '1960-01-01' + pg_temp.h(e, 2, 16000) AS born,
           pg_temp.h(e, 5, 12) AS d,
           (SELECT mo FROM gen_month WHERE k = 0) AS data_co
    FROM l
)
SELECT p.i, p.e, p.second,
       -- five digits at least; lpad would cut longer numbers short
       lpad(p.e::text, greatest(5, length(p.e::text)), '0')::varchar(7) AS marca,
       (CASE WHEN p.second THEN 'FP2' ELSE 'FF1' END)::varchar(7) AS f_f,
       (n.surnames[1 + pg_temp.h(p.e, 3, array_length(n.surnames, 1))] || ' '
        || CASE WHEN p.male THEN n.men[1 + pg_temp.h(p.e, 4, array_length(n.men, 1))]
                ELSE n.women[1 + pg_temp.h(p.e, 4, array_length(n.women, 1))] END
        || CASE WHEN pg_temp.h(p.e, 6, 100) < 15
                THEN ' ' || CASE WHEN p.male THEN n.men[1 + pg_temp.h(p.e, 7, array_length(n.men, 1))]
                                 ELSE n.women[1 + pg_temp.h(p.e, 7, array_length(n.women, 1))] END
                ELSE '' END)::varchar(61) AS nume_prenume,
       (CASE WHEN p.male THEN (CASE WHEN p.born < date '2000-01-01' THEN '1' ELSE '5' END)
             ELSE (CASE WHEN p.born < date '2000-01-01' THEN '2' ELSE '6' END) END
        || to_char(p.born, 'YYMMDD') || lpad((1 + pg_temp.h(p.e, 8, 46))::text, 2, '0')
        || lpad((1 + pg_temp.h(p.e, 9, 999))::text, 3, '0')) AS cnp12,
       pg_temp.h(p.e, 10, 100) < 70 AS da_nu_direct,
       g.code AS loc_m_plata, g.name AS loc_m_den,
       g.functions[1 + pg_temp.h(p.e, 11, array_length(g.functions, 1))]::varchar(30) AS functie,
       CASE WHEN p.second THEN 4.0 WHEN pg_temp.h(p.e, 12, 100) < 6 THEN 6.0 ELSE 8.0 END AS norma,
       -- monthly base salary for a full norm: the minimum wage and up, most people near the bottom
       round(3700 + power(pg_temp.h(p.e, 13, 1000) / 1000.0, 2.5) * 14000, -1) AS base_full,
       p.data_co,
       CASE WHEN p.second THEN p.data_co - 30 - pg_temp.h(p.i, 14, 1500)
            ELSE date '1998-01-01' + pg_temp.h(p.e, 15, p.data_co - date '1998-01-01') END AS hired,
       pg_temp.h(p.i, 16, 1000) AS fate
FROM p CROSS JOIN gen_names n JOIN gen_dept g ON g.d = p.d;

ALTER TABLE gen_line ADD COLUMN data_lichidare date, ADD COLUMN durata varchar(30);
-- 3% of the lines left before this month (absent from the statement), 2% leave during it,
-- 6% have a fixed-term contract ending later.
UPDATE gen_line SET
    hired = CASE WHEN fate < 30 THEN least(hired, data_co - 400) ELSE hired END,
    data_lichidare = CASE WHEN fate < 30 THEN data_co - 1 - pg_temp.h(i, 17, 300)
                          WHEN fate < 50 THEN data_co + pg_temp.h(i, 18, 28)
                          WHEN fate < 110 THEN data_co + 100 + pg_temp.h(i, 19, 600) END,
    durata = CASE WHEN fate >= 50 AND fate < 110 THEN 'Determinata' ELSE 'Nedeterminata' END;

-- The current month's figures of each line, bonus kinds by column (null: the line has none).
CREATE TEMP TABLE gen_calc AS
WITH c AS MATERIALIZED (
    SELECT g.*, m.zl,
           round(g.base_full * g.norma / 8) AS base,
           CASE WHEN random() < 0.2 THEN 1 + pg_temp.pick(5) ELSE 0 END AS zile_co,
           CASE WHEN random() < 0.08 THEN 1 + pg_temp.pick(10) ELSE 0 END AS zile_cm,
           CASE WHEN g.data_lichidare >= g.data_co AND g.data_lichidare < g.data_co + 31
                THEN 1 + pg_temp.pick(10) ELSE 0 END AS zile_co_compensat,
           pg_temp.maybe(0.05, 50, 300) AS b_diferenta_prima,
           pg_temp.maybe(0.30, 100, 800) AS b_prima,
           pg_temp.maybe(0.25, 100, 600) AS b_spor_noapte,
           pg_temp.maybe(0.10, 200, 1500) AS b_prima_realiz,
           pg_temp.maybe(CASE WHEN g.loc_m_plata = 'A05' THEN 0.8 ELSE 0.05 END, 50, 400) AS b_prima_ambalare,
           pg_temp.maybe(0.12, 200, 1000) AS b_prima_merit,
           pg_temp.maybe(CASE WHEN g.loc_m_plata = 'F01' THEN 0.6 ELSE 0.02 END, 50, 500) AS b_prime_filtre,
           pg_temp.maybe(0.20, 100, 700) AS b_spor_s_d,
           pg_temp.maybe(0.35, 150, 900) AS b_spor_ccm,
           pg_temp.maybe(0.15, 100, 900) AS b_suplimentare,
           pg_temp.maybe(0.40, 100, 500) AS b_bonus_ccm,
           random() < 0.7 AS tichete,
           random() < 0.3 AS sindicat,
           pg_temp.maybe(0.10, 5, 20) AS r_sume_neded,
           pg_temp.maybe(0.05, 100, 800) AS r_retinere_sume,
           random() < 0.6 AS avans,
           CASE WHEN random() < 0.10 THEN g.norma * (1 + pg_temp.pick(3)) END AS p_libere,
           CASE WHEN random() < 0.08 THEN 2 + pg_temp.pick(7) END AS p_invoiri,
           CASE WHEN random() < 0.6 THEN g.norma * (1 + pg_temp.pick(2)) END AS p_sarbatori,
           CASE WHEN random() < 0.2 THEN 8 * (1 + pg_temp.pick(4)) END AS p_weekend,
           -- a few presence rows are kept at another place of work
           CASE WHEN random() < 0.02 THEN 'D09' ELSE g.loc_m_plata END AS p_loc_m
    FROM gen_line g JOIN gen_month m ON m.k = 0
), v AS MATERIALIZED (
    SELECT c.*,
           least(c.zile_cm, 5) AS zile_cm_fond, c.zile_cm - least(c.zile_cm, 5) AS zile_cm_soc,
           greatest(c.zl - c.zile_co - c.zile_cm, 0) AS zile_lucrate,
           round(c.base / c.zl, 2) AS zi,
           coalesce(c.b_diferenta_prima, 0) + coalesce(c.b_prima, 0) + coalesce(c.b_spor_noapte, 0)
             + coalesce(c.b_prima_realiz, 0) + coalesce(c.b_prima_ambalare, 0) + coalesce(c.b_prima_merit, 0)
             + coalesce(c.b_prime_filtre, 0) + coalesce(c.b_spor_s_d, 0) + coalesce(c.b_spor_ccm, 0)
             + coalesce(c.b_suplimentare, 0) + coalesce(c.b_bonus_ccm, 0) AS val_spor
    FROM c
), w AS MATERIALIZED (
    SELECT v.*,
           round(v.zi * v.zile_co, 2) AS val_co,
           round(v.zi * v.zile_co_compensat, 2) AS val_co_compensat,
           round(v.zi * 0.75 * v.zile_cm_fond, 2) AS val_cm_fond,
           round(v.zi * 0.75 * v.zile_cm_soc, 2) AS val_cm_soc,
           CASE WHEN v.tichete THEN v.zile_lucrate * 40 ELSE 0 END AS val_tichete
    FROM v
), x AS MATERIALIZED (
    SELECT w.*,
           round(w.zi * w.zile_lucrate, 2) + w.val_spor + w.val_co + w.val_co_compensat
             + w.val_cm_fond + w.val_cm_soc AS venit_brut
    FROM w
), y AS MATERIALIZED (
    SELECT x.*,
           round(x.venit_brut * 0.25) AS cas,
           round((x.venit_brut + x.val_tichete) * 0.10) AS cass,
           CASE WHEN x.venit_brut <= 5700 THEN round(greatest(0, 750 - (x.venit_brut - 3700) * 0.3)) ELSE 0 END
             AS deducere
    FROM x
), z AS MATERIALIZED (
    SELECT y.*,
           round(greatest(y.venit_brut + y.val_tichete - y.cas - y.cass - y.deducere, 0) * 0.10) AS impozit,
           CASE WHEN y.sindicat THEN round(y.base * 0.01, 2) END AS r_sindicat
    FROM y
)
SELECT z.*,
       z.venit_brut - z.cas - z.cass - z.impozit AS salariu_net,
       CASE WHEN z.avans THEN round((z.venit_brut - z.cas - z.cass - z.impozit) * 0.4, -1) END AS val_avans,
       coalesce(z.r_sindicat, 0) + coalesce(z.r_sume_neded, 0) + coalesce(z.r_retinere_sume, 0) AS retineri
FROM z;

TRUNCATE t_view_s_calc_taxa_impozit_nume, view_s_contr_m_det_per_curent, angajat_contr_m,
    view_s_calc_spor, view_s_retinere_curenta, view_s_calc_prez, view_s_avans_curent, angajat,
    view_s_l_fond_handicapati, ist_stat, ist_spor, ist_prez;

INSERT INTO eu (eu) SELECT 'SC TEXTILA MOLDOVA SRL' WHERE NOT EXISTS (SELECT 1 FROM eu);

INSERT INTO t_view_s_calc_taxa_impozit_nume (data_co, marca, f_f, nume_prenume, loc_m_den, loc_m_plata,
    functie, norma, salariu_net, total_de_plata, zile_lucratoare_luna, zile_cheia_lunii,
    ore_prez_prezenta, val_spor, val_spor_imp_nu_brut_tichete, zile_co, val_co, zile_co_compensat,
    val_co_compensat, zile_cm_fond_luna, val_cm_fond_luna, zile_cm_soc_luna, val_cm_soc_luna,
    val_ret_lichidare, venit_brut, val_taxa_angajat_cas, val_taxa_angajat_san, val_taxa_angajat,
    val_taxa_firma_contrib_asig_pt_munca, impozit)
SELECT data_co, marca, f_f, nume_prenume, loc_m_den, loc_m_plata, functie, norma, salariu_net,
       salariu_net - coalesce(val_avans, 0) - retineri, zl, zl, zile_lucrate * norma, val_spor,
       val_tichete, zile_co, val_co, zile_co_compensat, val_co_compensat, zile_cm_fond, val_cm_fond,
       zile_cm_soc, val_cm_soc, retineri, venit_brut, cas, cass, cas + cass,
       (venit_brut * 0.0225)::double precision, impozit
FROM gen_calc;

INSERT INTO view_s_contr_m_det_per_curent (marca, f_f, data_contract_munca)
SELECT marca, f_f, hired FROM gen_line;

INSERT INTO angajat_contr_m (marca, f_f, data_contract_munca, reges_cod_tip_durata, data_angajare, data_lichidare)
SELECT marca, f_f, hired, durata, hired, data_lichidare FROM gen_line;

INSERT INTO angajat (marca, cnp, da_nu_direct)
SELECT marca, cnp12 || pg_temp.cnp_control(cnp12), da_nu_direct FROM gen_line WHERE NOT second;

INSERT INTO view_s_calc_spor (marca, f_f, denumire_spor, val_spor)
SELECT c.marca, c.f_f, k.name, k.val
FROM gen_calc c CROSS JOIN LATERAL (VALUES
    ('DIFERENTA PRIMA', c.b_diferenta_prima), ('PRIMA', c.b_prima), ('SPOR NOAPTE', c.b_spor_noapte),
    ('PRIMA REALIZ.DEOSEB.', c.b_prima_realiz), ('PRIMA AMBALARE', c.b_prima_ambalare),
    ('PRIMA MERIT', c.b_prima_merit), ('PRIME FILTRE TUBULARE', c.b_prime_filtre),
    ('SPOR S-D', c.b_spor_s_d), ('SPOR CCM 25%', c.b_spor_ccm), ('SUPLIMENTARE 200', c.b_suplimentare),
    ('BONUS CCM', c.b_bonus_ccm)) k(name, val)
WHERE k.val IS NOT NULL;

INSERT INTO view_s_retinere_curenta (marca, f_f, denumire_retinere, val_retinere_luna)
SELECT c.marca, c.f_f, k.name, k.val
FROM gen_calc c CROSS JOIN LATERAL (VALUES
    ('SINDICAT', c.r_sindicat), ('SUME NEDEDUCT. SINDICAT', c.r_sume_neded),
    ('RETINERE SUME', c.r_retinere_sume)) k(name, val)
WHERE k.val IS NOT NULL;

INSERT INTO view_s_calc_prez (marca, f_f, loc_m, denumire_prezenta, ore_prez)
SELECT c.marca, c.f_f, c.p_loc_m, k.name, k.val
FROM gen_calc c CROSS JOIN LATERAL (VALUES
    ('ZILE LIBERE PLATITE', c.p_libere), ('INVOIRI', c.p_invoiri), ('SARBATORI LEGALE', c.p_sarbatori),
    ('PREZENTA S-D', c.p_weekend)) k(name, val)
WHERE k.val IS NOT NULL;

INSERT INTO view_s_avans_curent (marca, f_f, denumire_avans, val_avans_retinut_luna)
SELECT marca, f_f, 'AVANS CHENZINAL', val_avans FROM gen_calc WHERE val_avans IS NOT NULL;

-- The fund for disabled persons: 4% of the staff should be disabled persons, each missing place
-- costs half a minimum wage.
INSERT INTO view_s_l_fond_handicapati (explicatie, val)
SELECT 'Nr.Angajati Stat Salarii', greatest(count(DISTINCT marca), 1) FROM gen_line
UNION ALL
SELECT 'Nr.Angajati Handicapati Necesari', floor(count(DISTINCT marca) * 0.04) FROM gen_line
UNION ALL
SELECT 'Fond Handicapati De Plata (pct.4 * SalMin)', floor(count(DISTINCT marca) * 0.04) * 3700 * 0.5
FROM gen_line;

-- History: one row per month in which the line's contract ran; salaries were 5% lower a year ago.
CREATE TEMP TABLE gen_hist AS
WITH h AS MATERIALIZED (
    SELECT g.marca, g.f_f, g.nume_prenume, g.loc_m_den, g.norma, m.mo, m.zl,
           round(g.base_full * g.norma / 8 * power(0.95, m.k / 12)) AS salariu_brut,
           CASE WHEN random() < 0.15 THEN 1 + pg_temp.pick(5) ELSE 0 END AS zile_co,
           CASE WHEN random() < 0.06 THEN 1 + pg_temp.pick(10) ELSE 0 END AS zile_cm,
           CASE WHEN random() < 0.02 THEN 8 * (1 + pg_temp.pick(5)) ELSE 0 END AS ore_suspendate,
           pg_temp.maybe(0.15, 100, 900) AS s_supl, pg_temp.maybe(0.30, 100, 800) AS s_prima,
           pg_temp.maybe(0.40, 100, 500) AS s_bonus_ccm, pg_temp.maybe(0.08, 50, 400) AS s_ambalare,
           pg_temp.maybe(0.06, 50, 500) AS s_filtre, pg_temp.maybe(0.12, 200, 1000) AS s_merit,
           pg_temp.maybe(0.10, 200, 1500) AS s_realiz, pg_temp.maybe(0.25, 100, 600) AS s_noapte,
           CASE WHEN random() < 0.10 THEN g.norma * (1 + pg_temp.pick(3)) END AS p_libere,
           CASE WHEN random() < 0.5 THEN g.norma * (1 + pg_temp.pick(2)) END AS p_sarbatori,
           CASE WHEN random() < 0.08 THEN 2 + pg_temp.pick(7) END AS p_invoiri
    FROM gen_line g
    JOIN gen_month m ON date_trunc('month', g.hired) <= m.mo
                    AND (g.data_lichidare IS NULL OR g.data_lichidare >= m.mo)
), v AS MATERIALIZED (
    SELECT h.*, round(h.salariu_brut / h.zl, 2) AS zi,
           greatest(h.zl - h.zile_co - h.zile_cm, 0) * h.norma - h.ore_suspendate AS ore_lucrate
    FROM h
)
SELECT v.*,
       round(v.zi / v.norma * greatest(v.ore_lucrate, 0), 2) AS val_prez,
       round(v.zi * v.zile_co, 2) AS val_co,
       round(v.zi * 0.75 * v.zile_cm, 2) AS val_cm
FROM v;

INSERT INTO ist_stat (data_ist, marca, f_f, nume_prenume, loc_m_den, ore_program, salariu_brut,
    venit_brut, zile_lucratoare_luna, ore_cheia_lunii, ore_suspendate, ore_prez_prezenta,
    val_prez_prezenta, zile_co, zile_cm_luna, val_co, val_cm)
SELECT mo, marca, f_f, nume_prenume, loc_m_den, norma, salariu_brut,
       val_prez + val_co + val_cm + coalesce(s_supl, 0) + coalesce(s_prima, 0) + coalesce(s_bonus_ccm, 0)
         + coalesce(s_ambalare, 0) + coalesce(s_filtre, 0) + coalesce(s_merit, 0) + coalesce(s_realiz, 0)
         + coalesce(s_noapte, 0),
       zl, zl * norma, ore_suspendate, greatest(ore_lucrate, 0), val_prez,
       nullif(zile_co, 0), nullif(zile_cm, 0), nullif(val_co, 0), nullif(val_cm, 0)
FROM gen_hist;

INSERT INTO ist_spor (data_ist, marca, f_f, denumire_spor, ore_spor, val_spor)
SELECT h.mo, h.marca, h.f_f, k.name, k.ore, k.val
FROM gen_hist h CROSS JOIN LATERAL (VALUES
    ('SUPLIMENTARE 200', round(h.s_supl / 40), h.s_supl), ('PRIMA', h.norma, h.s_prima),
    ('BONUS CCM', 0, h.s_bonus_ccm), ('PRIMA AMBALARE', 0, h.s_ambalare),
    ('PRIME FILTRE TUBULARE', 0, h.s_filtre), ('PRIMA MERIT', 0, h.s_merit),
    ('PRIMA REALIZ.DEOSEB.', h.norma, h.s_realiz), ('SPOR NOAPTE', round(h.s_noapte / 10), h.s_noapte))
    k(name, ore, val)
WHERE k.val IS NOT NULL;

INSERT INTO ist_prez (data_ist, marca, f_f, denumire_prezenta, ore_prezenta, val_prez_gr_munca_3)
SELECT h.mo, h.marca, h.f_f, k.name, k.ore, round(k.ore * h.zi / h.norma, 2)
FROM gen_hist h CROSS JOIN LATERAL (VALUES
    ('ZILE LIBERE PLATITE', h.p_libere), ('SARBATORI LEGALE', h.p_sarbatori), ('INVOIRI', h.p_invoiri))
    k(name, ore)
WHERE k.ore IS NOT NULL;

COMMIT;

ANALYZE t_view_s_calc_taxa_impozit_nume, view_s_contr_m_det_per_curent, angajat_contr_m,
    view_s_calc_spor, view_s_retinere_curenta, view_s_calc_prez, view_s_avans_curent, angajat,
    view_s_l_fond_handicapati, ist_stat, ist_spor, ist_prez;

-- The program reads through the technical account.
SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'qel') AS has_qel \gset
\if :has_qel
GRANT SELECT ON t_view_s_calc_taxa_impozit_nume, eu, view_s_contr_m_det_per_curent, angajat_contr_m,
    view_s_calc_spor, view_s_retinere_curenta, view_s_calc_prez, view_s_avans_curent, angajat,
    view_s_l_fond_handicapati, ist_stat, ist_spor, ist_prez TO qel;
\endif
