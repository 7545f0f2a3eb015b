#pragma once

#include "reports/ReportLoader.h"

#include <QObject>

class QFileDialog;
class QLabel;
class QPushButton;
class QWidget;
class ReportActivity;
class TdmCon;
class WorkbookExport;
struct ReportDefinition;
namespace db {
class PgQuery;
}
namespace grid {
class GridWidget;
}
namespace platform {
class LinkLabel;
}

// The controls of a report window's design that show a report: the grid, and the load button
// and export line (button, caption, last-exported-file label).
struct ReportControls {
    grid::GridWidget* grid;
    QPushButton* loadButton;
    QPushButton* exportButton;
    QLabel* exportCaption;
    platform::LinkLabel* lastFileLabel;
};

// What any report window does with its report: sets the statement and the grid up as the
// definition says (the data module's style sheet, the columns sized before any load, the
// footer), lays the window out (grid and export line anchored, the grid first in the focus),
// and owns the load, the export with its save dialog and the last-exported-file label, and the
// busy state they share. While a load or an export runs the load and export buttons, the grid's
// Refresh and the definition's waiting controls wait. The window connects its own handlers.
class ReportController : public QObject {
    Q_OBJECT
public:
    ReportController(QWidget* window, db::PgQuery& query, const TdmCon& dataModule,
                     const ReportDefinition& definition, const ReportControls& controls);

    // "Prezinta date": opens the statement, or re-runs it when open, in the background.
    void load(ReportLoader::Outcomes outcomes = {});
    // "Export Excel": refuses a report without rows, proposes a dated name in the export folder,
    // asks where to save, then writes the grid's view as shown at that moment as an XLSX
    // workbook in the background and shows the path written in the label once the workbook is
    // in place. A cancelled dialog, or a cancelled export, changes nothing.
    void exportReport();
    // The last-exported-file label clicked: asks the desktop to open the file it names.
    void openLastFile();

    QFileDialog* saveDialog() const { return m_saveDialog; }

private:
    QList<QWidget*> waitingControls(const ReportDefinition& definition) const;
    void layOutExportLine();

    QWidget* m_window;
    db::PgQuery& m_query;
    ReportControls m_controls;
    QString m_exportPrefix;
    QFileDialog* m_saveDialog;
    ReportActivity* m_activity;
    ReportLoader* m_loader;
    WorkbookExport* m_export;
};
