-- Demo data, part 1: the directory and the demo company with its users.
-- Loaded by scripts/run-demo.sh as the superuser connected to postgres, with :demo_port set.
--
--   directory qel_mob: "Firma Demo" -> 127.0.0.1:<demo_port>/qel_demo, passwords as SHA-256 digests
--   qel_demo: the sign-in tables (the same definition the tests use), user "demo" / "demo123"
--             granted kventrz, one eu row, an emitent row for each of 300 generated employees,
--             and demo_gen.salariat: the employees themselves, for the payroll data of later files.

DROP DATABASE IF EXISTS qel_mob WITH (FORCE);
CREATE DATABASE qel_mob ENCODING 'UTF8' TEMPLATE template0;
\connect qel_mob
\ir ../../tests/fixtures/schema/directory-table.sql
INSERT INTO m_firma (nume_firma, ip, port, db_name, activ, m_site, pw_hash_type)
VALUES ('Firma Demo', '127.0.0.1', :demo_port, 'qel_demo', true, false, 'HashSHA2');
GRANT SELECT ON ALL TABLES IN SCHEMA public TO qel;
\connect postgres

DROP DATABASE IF EXISTS qel_demo WITH (FORCE);
CREATE DATABASE qel_demo ENCODING 'UTF8' TEMPLATE template0;
\connect qel_demo
\ir ../../tests/fixtures/schema/signin-tables.sql

INSERT INTO eu (eu, cod_cci, tara, localit, adresa, metoda_stoc, tip_contabilitate, norma,
                data_incep_activitate, data_denominare, eu_cui, eu_cif, telefon, email_adr,
                cod_caen, jas_ip, gln)
VALUES ('QEL DEMO SRL', 'J12/1234/2010', 'RO', 'Cluj-Napoca', 'Str. Memorandumului nr. 28',
        'CMP', 'partida dubla', 8, DATE '2010-03-01', DATE '2005-07-01', '27654321',
        'RO27654321', '0264 123 456', 'office@qeldemo.ro', '1413', '10.0.0.5:8080',
        '5940000000001');

INSERT INTO aplicatie_mob (aplicatie_mob, activ, obs)
VALUES ('kventrz', true, 'Rapoarte salarizare'), ('qelmobil', true, 'Vanzari mobile');

-- The demo user: password "demo123", stored as the lower-case hex SHA-256 of its UTF-8 bytes.
INSERT INTO emitent (emitent, emitent_corect, este_operator, operator_parola, functie,
                     eu_punct_lucru, em_email_adr, data_ins)
VALUES ('demo', 'Demo Operator', true, encode(sha256(convert_to('demo123', 'UTF8')), 'hex'),
        'Economist', 'Sediu Cluj', 'demo@qeldemo.ro', DATE '2024-01-15');
INSERT INTO aplicatie_mob_emitent (aplicatie_mob, emitent, rol)
VALUES ('kventrz', 'demo', 'admin');

-- Generated employees: deterministic (the same 300 people at every load, picked by hashtext), Romanian names with
-- diacritics, valid-looking CNPs (control digit computed), hiring dates over fifteen years.
-- Kept apart from the company's own schema; later demo files build payroll data from it.
CREATE SCHEMA demo_gen;
CREATE TABLE demo_gen.salariat (
  marca        varchar(10) PRIMARY KEY,
  nume         varchar(50) NOT NULL,
  prenume      varchar(50) NOT NULL,
  sex          char(1) NOT NULL,
  cnp          varchar(13) NOT NULL,
  functie      varchar(50) NOT NULL,
  loc_munca    varchar(50) NOT NULL,
  punct_lucru  varchar(50) NOT NULL,
  norma        integer NOT NULL,
  data_angajare date NOT NULL,
  salariu_baza numeric(10,2) NOT NULL,
  utilizator   varchar(100) NOT NULL UNIQUE
);

WITH
nume(a) AS (SELECT ARRAY['Popescu','Ionescu','Popa','Pop','Radu','Dumitru','Stan','Stoica',
  'Gheorghe','Matei','Ciobanu','Rusu','Munteanu','Constantin','Moldovan','Marin','Lungu',
  'Florea','Dinu','Toma','Mihai','Ene','Tudor','Barbu','Nistor','Sârbu','Țurcanu','Căpraru',
  'Mureșan','Oprea','Vlad','Dobre','Neagu','Ilie','Cristea','Zamfir','Diaconu','Năstase',
  'Bălan','Sandu','Crăciun','Șerban','Păun','Iordache','Voicu']),
barbati(a) AS (SELECT ARRAY['Andrei','Alexandru','Mihai','Ion','Gheorghe','Vasile','Constantin',
  'Dumitru','Florin','Cristian','Adrian','Bogdan','Ionuț','Răzvan','Ștefan','Cătălin','Marius',
  'Sorin','Radu','Daniel','Nicolae','Petru','Ovidiu','Lucian','Tudor','Costel','Viorel']),
femei(a) AS (SELECT ARRAY['Maria','Elena','Ioana','Ana','Andreea','Mihaela','Cristina',
  'Alexandra','Gabriela','Ramona','Simona','Alina','Roxana','Georgiana','Daniela','Florentina',
  'Ștefania','Lăcrămioara','Mădălina','Oana','Irina','Raluca','Carmen','Camelia','Corina']),
functii(a) AS (SELECT ARRAY['Operator confecții','Croitor','Muncitor necalificat','Sudor',
  'Operator confecții','Croitor','Muncitor necalificat',
  'Lăcătuș mecanic','Electrician','Controlor calitate','Magaziner','Șofer','Contabil',
  'Economist','Inginer','Tehnician','Paznic','Îngrijitor','Vânzător','Manager']),
puncte(a) AS (SELECT ARRAY['Sediu Cluj','Sediu Cluj','Punct Turda','Punct Dej']),
baza AS (
  SELECT i,
         CASE WHEN i % 5 IN (0, 3) THEN 'F' ELSE 'M' END AS sex,
         (SELECT a[1 + abs(hashtext('n' || i)) % array_length(a, 1)] FROM nume) AS nume,
         DATE '1962-01-01' + ((i * 7919) % 14600) AS nascut
  FROM generate_series(1, 300) AS i
),
persoane AS (
  SELECT b.*,
         CASE WHEN sex = 'F' THEN (SELECT a[1 + abs(hashtext('p' || i)) % array_length(a, 1)] FROM femei)
              ELSE (SELECT a[1 + abs(hashtext('p' || i)) % array_length(a, 1)] FROM barbati) END AS prenume,
         (SELECT a[1 + abs(hashtext('f' || i)) % array_length(a, 1)] FROM functii) AS functie,
         (SELECT a[1 + abs(hashtext('l' || i)) % array_length(a, 1)] FROM puncte) AS punct_lucru,
         -- sex/century digit, birth date, county 12 (Cluj), serial
         CASE WHEN extract(year FROM nascut) < 2000
              THEN CASE WHEN sex = 'M' THEN '1' ELSE '2' END
              ELSE CASE WHEN sex = 'M' THEN '5' ELSE '6' END END
           || to_char(nascut, 'YYMMDD') || '12' || lpad((i % 1000)::text, 3, '0') AS cnp12
  FROM baza b
),
cu_cnp AS (
  SELECT p.*,
         CASE WHEN functie IN ('Lăcătuș mecanic', 'Electrician') THEN 'Atelier mecanic'
              WHEN functie IN ('Magaziner', 'Șofer') THEN 'Depozit'
              WHEN functie IN ('Contabil', 'Economist', 'Manager', 'Paznic', 'Îngrijitor')
                THEN 'Administrativ'
              WHEN functie = 'Vânzător' THEN 'Vânzări'
              ELSE 'Producție' END AS loc_munca,
         CASE WHEN functie IN ('Manager', 'Inginer') THEN 1.6
              WHEN functie IN ('Contabil', 'Economist', 'Electrician', 'Tehnician') THEN 1.25
              ELSE 1 END AS coef_salariu,
         cnp12 || (SELECT CASE WHEN s % 11 = 10 THEN 1 ELSE s % 11 END
                   FROM (SELECT sum(substr(cnp12, d, 1)::int * substr('279146358279', d, 1)::int) AS s
                         FROM generate_series(1, 12) AS d) AS t) AS cnp,
         -- user names: prenume.nume without diacritics, numbered when two people share one
         translate(lower(prenume || '.' || nume), 'ăâîșțşţ', 'aaiststs') AS utilizator_baza
  FROM persoane p
)
INSERT INTO demo_gen.salariat
SELECT lpad(i::text, 4, '0'), upper(nume), upper(prenume), sex, cnp, functie, loc_munca,
       punct_lucru, CASE WHEN i % 17 = 0 THEN 4 WHEN i % 23 = 0 THEN 6 ELSE 8 END,
       DATE '2010-01-04' + ((i * 4241) % 5400),
       round((3700 + (i * 131) % 3000) * coef_salariu, -1),
       utilizator_baza || CASE WHEN row_number() OVER (PARTITION BY utilizator_baza ORDER BY i) > 1
                               THEN row_number() OVER (PARTITION BY utilizator_baza ORDER BY i)::text
                               ELSE '' END
FROM cu_cnp
ORDER BY i;

-- Each employee is also a user of the suite (no password here, so none of them signs in).
INSERT INTO emitent (emitent, emitent_corect, functie, eu_punct_lucru, cnp, ci_nume, tel_mobil,
                     em_email_adr, data_ins)
SELECT utilizator, nume || ' ' || prenume, left(functie, 30), punct_lucru, cnp, nume || ' ' || prenume,
       '07' || lpad(((marca::int * 7919) % 100000000)::text, 8, '0'),
       left(utilizator, 36) || '@qeldemo.ro', data_angajare
FROM demo_gen.salariat
ORDER BY marca;

GRANT SELECT ON ALL TABLES IN SCHEMA public TO qel;
\connect postgres
