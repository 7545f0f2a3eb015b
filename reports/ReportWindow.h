#pragma once

#include "grid/view/GridWidget.h"

#include <QList>
#include <QString>

#include <functional>

class QFileDialog;
class QLabel;
class QPushButton;
class QWidget;
class ReportDataSource;
class ReportLoader;
class TdmCon;
class WorkbookExport;
namespace db {
class PgQuery;
}
namespace platform {
class LinkLabel;
}

// The save dialog of a report window: Qt's own dialog, so that it looks and behaves the same
// everywhere and can be driven in tests; no overwrite question (the export replaces the file).
QFileDialog* createSaveDialog(QWidget* window);

// What a report window hands to the set-up both windows share.
struct ReportWindowParts {
    QWidget* window;
    db::PgQuery* query;
    grid::GridWidget* grid;
    QPushButton* loadButton;
    QPushButton* exportButton;
    QLabel* exportCaption;
    platform::LinkLabel* lastFileLabel;
};

struct ReportWindowHandlers {
    std::function<void()> load;         // "Prezinta date"
    std::function<void()> exportReport; // "Export Excel"
    std::function<void()> openLastFile; // the last-exported-file label
};

// The set-up both report windows share: the grid with the data module's style sheet and the
// report's columns (sized by the kinds the query declares, before any load), the first focus on
// the grid, the data source between query and grid (named dataSourceName), the anchors
// of grid and export line, and the three handlers, each shown errors by the top-level display.
ReportDataSource* setUpReportWindow(const ReportWindowParts& parts, const TdmCon& dataModule,
                                    const QList<grid::ColumnSpec>& columns,
                                    const QString& dataSourceName,
                                    const ReportWindowHandlers& handlers);

// A report window's work in the background, sharing one busy state: its loads (with the progress
// strip below the grid) and its exports (with their progress dialog). While either runs, the
// load and export buttons, the grid's Refresh and the further controls given wait.
struct ReportBackgroundWork {
    ReportLoader* loader;
    WorkbookExport* exporter;
};
ReportBackgroundWork setUpBackgroundWork(const ReportWindowParts& parts,
                                         const QList<QWidget*>& furtherControls = {});
