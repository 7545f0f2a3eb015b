#pragma once

#include "grid/view/GridWidget.h"

#include <QList>

namespace db {
class PgQuery;
}

// The two report statements: their SQL (kept in reports/sql/, built into the program) and their
// declared result columns, which are a compatibility contract with the company database: a
// column missing there, or of another class, makes the load fail with a message naming it.
void configureAnalizaStat(db::PgQuery& dsAnalizaStat);
void configureAnalizaIstStat(db::PgQuery& dsAnalizaIstStat);

// The grid columns of each report: every result column in order, with its width in pixels or
// -1 for the grid's default width.
QList<grid::ColumnSpec> analizaStatGridColumns();
QList<grid::ColumnSpec> analizaIstStatGridColumns();
