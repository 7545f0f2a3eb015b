#pragma once

#include "db/DeclaredField.h"
#include "grid/view/GridWidget.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class PgQuery;
}

// A result column of a report: what its statement declares (readOnly marks a column that is not
// a plain column of the statement's main source) and its width in the grid.
struct ReportColumn {
    db::DeclaredField field;
    int width; // pixels; -1 for the grid's default width
};

// A total in the grid's footer: the column summed over the rows shown, and the pattern that
// writes it ("#,##0").
struct ReportFooterTotal {
    QString column;
    QString pattern;
};

// One report, whatever window shows it: everything a ReportController needs besides that
// window's controls. The declared columns are a compatibility contract with the company
// database: a column missing there, or of another class, makes the load fail with a message
// naming it.
struct ReportDefinition {
    QString statementFile;             // the SQL (a resource of the program: reports/sql/)
    std::vector<ReportColumn> columns; // every result column, in order
    QString dataSourceName;            // the object between statement and grid ("dsou...")
    QString exportPrefix;              // the proposed workbook name's start ("AnalizaStat_")
    // The window's own controls, by object name, that wait while the report loads or exports
    // (besides its load and export buttons and the grid's Refresh): what would start other work.
    QStringList waitingControls;
    std::optional<ReportFooterTotal> footer;
};

// Gives the statement its SQL and its declared result columns.
void configureStatement(db::PgQuery& query, const ReportDefinition& report);

// The grid's columns: every result column in order, with its width and the kind and length the
// statement declares, so that default-width columns are sized right before the first load.
QList<grid::ColumnSpec> gridColumns(const ReportDefinition& report);
