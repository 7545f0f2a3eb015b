-- Demo company database qel_demo (made by 10-signin.sql): the sources of both reports, filled
-- with a few hundred payroll lines of the current month and twelve months of history ending
-- with it. `eu` and its row come from the sign-in tables. Re-runnable: the tables are made only
-- when missing and the generator replaces their rows.
\connect qel_demo
SET client_min_messages = warning;
\ir ../../tests/fixtures/schema/report-tables.sql
\set lines 400
\set months 12
\ir ../gen-payroll.sql
GRANT SELECT ON ALL TABLES IN SCHEMA public TO qel;
\connect postgres
