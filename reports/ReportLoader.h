#pragma once

#include "db/PgQuery.h"

#include <QObject>

#include <functional>

class LoadProgressStrip;
class ReportActivity;
class QWidget;
namespace grid {
class GridWidget;
}

// A report window's load on a worker thread. The window keeps answering: the strip below the
// grid shows the rows received and the seconds, its Cancel (or Esc, or closing the window) stops
// the load, and the grid keeps its rows until the new ones replace them all at once. A failure
// is shown by the top-level error display; a cancel is not a failure and shows nothing.
class ReportLoader : public QObject {
    Q_OBJECT
public:
    // What the window does besides: on a failure before the message shows, on a cancel.
    struct Outcomes {
        std::function<void()> failed;
        std::function<void()> cancelled;
    };

    // activity: the window's busy state, which its export shares.
    ReportLoader(QWidget* window, db::PgQuery& query, grid::GridWidget* grid,
                 ReportActivity* activity);

    // Opens the query, or re-runs it when open. Does nothing while the window is busy.
    void load(Outcomes outcomes = {});
    void cancel();

    LoadProgressStrip* strip() const { return m_strip; }

private:
    void finish(db::PgQuery::RunOutcome outcome, const QString& message);

    db::PgQuery& m_query;
    grid::GridWidget* m_grid;
    ReportActivity* m_activity;
    LoadProgressStrip* m_strip;
    Outcomes m_outcomes;
    bool m_loading = false;
};
