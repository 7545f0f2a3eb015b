#pragma once

namespace db {
class PgQuery;
}

// SQL and declared result columns of the sign-in statements: the four access checks on the
// company database and the directory lookup.
void configureSignInStatements(db::PgQuery& dsEmitent, db::PgQuery& dsAplicatieMob,
                               db::PgQuery& dsAplicatieMobEmitent, db::PgQuery& dsEu);
void configureDirectoryLookup(db::PgQuery& dsQelMobil);
