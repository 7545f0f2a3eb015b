#pragma once

#include "grid/view/GridView.h"

#include <QObject>

namespace db {
class PgQuery;
}
class TdmCon;

// The settings both report grids share: the data module's style sheet, the given columns (named
// after their result columns, with a width of their own or the default one) and the object names
// the rest of the program knows them by.
void setUpReportGrid(grid::GridView& grid, const TdmCon& dataModule,
                     const QList<grid::ColumnSpec>& columns);

// The data source between a report query and its grid: the grid shows the query's rows whenever
// the query opens or re-runs, and none while it is closed; the navigator's Refresh re-runs the
// query with its current parameter values.
class ReportDataSource : public QObject {
    Q_OBJECT
public:
    ReportDataSource(db::PgQuery& query, grid::GridView& grid, QObject* parent = nullptr);

private:
    void refresh();
    void showRows();

    db::PgQuery& m_query;
    grid::GridView& m_grid;
};

// Runs a report query's load with the wait cursor shown: the query's rows are all fetched
// before it returns. Errors pass on to the caller unchanged.
void loadReport(const std::function<void()>& load);
