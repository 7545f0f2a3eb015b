#include "reports/ReportGrid.h"

#include "db/PgQuery.h"
#include "grid/view/GridTableView.h"
#include "session/u_dmCon.h"

void setUpReportGrid(grid::GridView& grid, const TdmCon& dataModule,
                     const QList<grid::ColumnSpec>& columns)
{
    grid.setObjectName(QStringLiteral("cxGrid1"));
    grid.tableView()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    grid.setStyleSheet(dataModule.GridTableViewStyleSheetDevExpress);
    grid.setColumns(columns);
}

ReportDataSource::ReportDataSource(db::PgQuery& query, grid::GridView& grid, QObject* parent)
    : QObject(parent),
      m_query(query),
      m_grid(grid)
{
    connect(&query, &db::PgQuery::opened, this, &ReportDataSource::showRows);
    connect(&query, &db::PgQuery::reloaded, this, &ReportDataSource::showRows);
    connect(&query, &db::PgQuery::closed, this, [this] { m_grid.clearRows(); });
}

void ReportDataSource::showRows()
{
    m_grid.setTable(m_query.table());
}
