#include "reports/ReportGrid.h"

#include "db/PgQuery.h"
#include "grid/view/GridTableView.h"
#include "platform/ErrorDisplay.h"
#include "platform/WaitCursor.h"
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
    connect(&grid, &grid::GridView::refreshRequested, this,
            platform::guarded([this] { refresh(); }));
}

void ReportDataSource::refresh()
{
    // Before the first load there is nothing to re-run: the report's own button loads it, with
    // the values (such as the dates) that only that button sets.
    if (m_query.isActive())
        loadReport([this] { m_query.refresh(); });
}

void ReportDataSource::showRows()
{
    m_grid.setTable(m_query.table());
}

void loadReport(const std::function<void()>& load)
{
    platform::WaitCursor waitCursor;
    load();
}
