#pragma once

#include "db/PgQuery.h"
#include "grid/view/GridWidget.h"

#include <QObject>

class TdmCon;

// The settings both report grids share: the data module's style sheet, the given columns (named
// after their result columns, with a width of their own or the default one) and the object names
// the rest of the program knows them by.
void setUpReportGrid(grid::GridWidget& grid, const TdmCon& dataModule,
                     const QList<grid::ColumnSpec>& columns);

// The data source between a report query and its grid: the grid shows the query's rows whenever
// the query opens or re-runs (all at once, swapped in whole), and none while it is closed.
class ReportDataSource : public QObject {
    Q_OBJECT
public:
    ReportDataSource(db::PgQuery& query, grid::GridWidget& grid, QObject* parent = nullptr);

private:
    void showRows();

    db::PgQuery& m_query;
    grid::GridWidget& m_grid;
};

// For a report query's background load: the grid's data for the new rows (search copies, sort
// ranks for the grid's sorting), made on the load's worker thread as the grid stands now.
db::RowsPreparation<grid::ColumnSet> gridPreparation(const grid::GridWidget& grid);
