#pragma once

#include "platform/ShellFolders.h"

#include <QString>

class QFileDialog;
class QLabel;
class WorkbookExport;
namespace db {
class PgQuery;
}
namespace grid {
class GridWidget;
}

// What one report window hands to the export: its query (whose rows are counted), its grid
// (whose view is written), its save dialog, its last-exported-file label, its file prefix and
// the window's background writer.
struct ReportExportLine {
    db::PgQuery* query;
    grid::GridWidget* grid;
    QFileDialog* saveDialog;
    QLabel* lastFileLabel;
    QString filePrefix; // "AnalizaStat_" or "AnRemunerareAng_"
    WorkbookExport* writer;
};

// "Export Excel": refuses a report without rows, proposes a dated name in the export folder,
// asks where to save, then writes the grid's view as shown at that moment as an XLSX workbook in
// the background and shows the path written in the label once the workbook is in place. A
// cancelled dialog, or a cancelled export, changes nothing.
void exportReport(const ReportExportLine& line);

// Clicking the last-exported-file label: asks the desktop to open the file it names.
void openLastExport(const QLabel& lastFileLabel);

// The proposed file: the export folder, the prefix, the date as the user's short date format
// writes it (characters that cannot stand in a file name made "-"), ".xlsx".
QString proposedExportName(const QString& folder, const QString& prefix, QString shortDate);

// The name actually written: ".xlsx" in place of the extension the name has, or appended when it
// has none. Only a "." after the last separator starts an extension, and "/", "\" and ":" all
// separate (Qt's save dialog returns "/" on Windows too). In Windows style "/" becomes "\".
QString exportFileName(const QString& confirmedName,
                       platform::PathStyle style = platform::nativePathStyle());
