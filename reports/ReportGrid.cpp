#include "reports/ReportGrid.h"

#include "db/PgQuery.h"
#include "grid/view/GridTableView.h"
#include "session/u_dmCon.h"

#include <optional>

void setUpReportGrid(grid::GridWidget& grid, const TdmCon& dataModule,
                     const QList<grid::ColumnSpec>& columns)
{
    grid.setObjectName(QStringLiteral("cxGrid1"));
    grid.tableView()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    grid.setGridStyleSheet(dataModule.GridTableViewStyleSheetDevExpress);
    grid.setColumns(columns);
}

ReportDataSource::ReportDataSource(db::PgQuery& query, grid::GridWidget& grid, QObject* parent)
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
    // Rows of a background load come with the grid's own data made on the worker thread too.
    std::optional<grid::ColumnSet> prepared = m_query.takePreparedRows<grid::ColumnSet>();
    if (prepared && prepared->table() == m_query.table())
        m_grid.swapTable(std::move(*prepared));
    else
        m_grid.setTable(m_query.table());
}

db::RowsPreparation<grid::ColumnSet> gridPreparation(const grid::GridWidget& grid)
{
    // What the grid needs is read now, on the grid's thread; the worker only reads the copy.
    return [needs = grid.engine().columnNeeds()](const table::TablePtr& rows) {
        return grid::prepareColumns(rows, needs);
    };
}
