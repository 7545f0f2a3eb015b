#include "reports/ReportLoader.h"

#include "db/PgQuery.h"
#include "grid/view/GridWidget.h"
#include "platform/ErrorDisplay.h"
#include "reports/LoadProgressStrip.h"
#include "reports/ReportActivity.h"
#include "reports/ReportGrid.h"

ReportLoader::ReportLoader(QWidget* window, db::PgQuery& query, grid::GridWidget* grid,
                           ReportActivity* activity)
    : QObject(window),
      m_query(query),
      m_grid(grid),
      m_activity(activity),
      m_strip(new LoadProgressStrip(grid))
{
    connect(&query, &db::PgQuery::rowsFetched, m_strip, &LoadProgressStrip::setRows);
    connect(&query, &db::PgQuery::runEnded, this, &ReportLoader::finish);
    connect(m_strip, &LoadProgressStrip::cancelRequested, this, &ReportLoader::cancel);
    // The navigator's Refresh re-runs what was loaded, with the parameter values of that load;
    // before the first load there is nothing to re-run (only the report's own button sets the
    // values, such as the dates).
    connect(grid, &grid::GridWidget::refreshRequested, this, platform::guarded([this] {
                if (m_query.isActive())
                    load();
            }));
}

void ReportLoader::load(Outcomes outcomes)
{
    if (!m_activity->begin([this] { cancel(); }))
        return;
    m_outcomes = std::move(outcomes);
    m_loading = true;
    m_strip->begin();
    try {
        m_query.setRowsPreparation(gridPreparation(*m_grid));
        m_query.start();
    } catch (...) {
        // Refused before it ran (no connection settings): reported like a failed load.
        m_loading = false;
        m_strip->end();
        m_activity->end();
        throw;
    }
}

void ReportLoader::cancel()
{
    if (m_loading)
        m_query.cancel();
}

void ReportLoader::finish(db::PgQuery::RunOutcome outcome, const QString& message)
{
    if (!m_loading)
        return;
    m_loading = false;
    m_strip->end();
    m_activity->end();
    const Outcomes outcomes = std::exchange(m_outcomes, {});
    switch (outcome) {
    case db::PgQuery::RunOutcome::Loaded:
        return;
    case db::PgQuery::RunOutcome::Cancelled:
        if (outcomes.cancelled)
            outcomes.cancelled();
        return;
    case db::PgQuery::RunOutcome::Failed:
        if (outcomes.failed)
            outcomes.failed();
        platform::showError(message);
        return;
    }
}
