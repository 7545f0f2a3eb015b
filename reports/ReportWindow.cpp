#include "reports/ReportWindow.h"

#include "db/PgQuery.h"
#include "platform/Anchors.h"
#include "platform/ErrorDisplay.h"
#include "platform/LinkLabel.h"
#include "reports/ReportGrid.h"
#include "reports/ReportLoader.h"
#include "reports/WorkbookExport.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

QFileDialog* createSaveDialog(QWidget* window)
{
    auto* dialog = new QFileDialog(window);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    return dialog;
}

namespace {

// The export line at the bottom of a report window: the labels sized to their texts (the path
// label kept clear of its caption whatever the font's width), and the line kept at its distance
// from the bottom edge when the window is resized.
void layOutExportLine(QWidget* exportButton, QLabel* caption, QLabel* lastFileLabel)
{
    caption->adjustSize();
    lastFileLabel->adjustSize();
    constexpr int gap = 6;
    lastFileLabel->move(std::max(lastFileLabel->x(), caption->geometry().right() + gap),
                        lastFileLabel->y());
    for (QWidget* part :
         {exportButton, static_cast<QWidget*>(caption), static_cast<QWidget*>(lastFileLabel)})
        platform::anchor(part, Qt::LeftEdge | Qt::BottomEdge);
}

} // namespace

ReportDataSource* setUpReportWindow(const ReportWindowParts& parts, const TdmCon& dataModule,
                                    const QList<grid::ColumnSpec>& columns,
                                    const QString& dataSourceName,
                                    const ReportWindowHandlers& handlers)
{
    setUpReportGrid(*parts.grid, dataModule, columns);
    auto* dataSource = new ReportDataSource(*parts.query, *parts.grid, parts.window);
    dataSource->setObjectName(dataSourceName);

    platform::anchor(parts.grid, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // The grid leads the tab order: it holds the focus when the window is first shown.
    parts.grid->setFocus();
    layOutExportLine(parts.exportButton, parts.exportCaption, parts.lastFileLabel);

    QObject::connect(parts.loadButton, &QPushButton::clicked, parts.window,
                     platform::guarded(handlers.load));
    QObject::connect(parts.exportButton, &QPushButton::clicked, parts.window,
                     platform::guarded(handlers.exportReport));
    QObject::connect(parts.lastFileLabel, &platform::LinkLabel::clicked, parts.window,
                     platform::guarded(handlers.openLastFile));
    return dataSource;
}

ReportBackgroundWork setUpBackgroundWork(const ReportWindowParts& parts,
                                         const QList<QWidget*>& furtherControls)
{
    QList<QWidget*> controls{parts.loadButton, parts.exportButton};
    controls.append(furtherControls);
    auto* loader = new ReportLoader(parts.window, *parts.query, parts.grid, controls);
    return {loader, new WorkbookExport(parts.window, loader->activity())};
}
