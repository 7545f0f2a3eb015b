#include "reports/ReportController.h"

#include "db/PgQuery.h"
#include "grid/view/GridWidget.h"
#include "platform/Anchors.h"
#include "platform/LinkLabel.h"
#include "platform/ShellFolders.h"
#include "platform/ShellOpen.h"
#include "platform/ShortDate.h"
#include "reports/ReportActivity.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportExport.h"
#include "reports/ReportGrid.h"
#include "reports/WorkbookExport.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

#include <algorithm>
#include <stdexcept>

namespace {

const QString noRowsMessage =
    QStringLiteral("Nu aveti inregistrari, apasati butonul \"Prezinta date\"");

// Qt's own dialog, so that it looks and behaves the same everywhere and can be driven in tests;
// no overwrite question (the export replaces the file).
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

} // namespace

ReportController::ReportController(QWidget* window, db::PgQuery& query, const TdmCon& dataModule,
                                   const ReportDefinition& definition,
                                   const ReportControls& controls)
    : QObject(window),
      m_window(window),
      m_query(query),
      m_controls(controls),
      m_exportPrefix(definition.exportPrefix)
{
    setObjectName(QStringLiteral("reportController"));
    QList<QWidget*> waiting{controls.loadButton, controls.exportButton};
    waiting.append(waitingControls(definition));
    m_saveDialog = createSaveDialog(window);
    configureStatement(query, definition);
    grid::GridWidget* grid = controls.grid;
    setUpReportGrid(*grid, dataModule, gridColumns(definition));
    auto* dataSource = new ReportDataSource(query, *grid, window);
    dataSource->setObjectName(definition.dataSourceName);

    platform::anchor(grid, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // The grid leads the tab order: it holds the focus when the window is first shown.
    grid->setFocus();
    layOutExportLine();

    // The activity first: the export's close filter, installed after it, sees a close first.
    m_activity = new ReportActivity(window, grid, waiting);
    m_loader = new ReportLoader(window, query, grid, m_activity);
    m_export = new WorkbookExport(window, m_activity);
    if (definition.footer)
        grid->setFooterSummary(definition.footer->column, definition.footer->pattern);
}

// A name the window's design lacks would leave that control usable while the report works, and
// unseen: the window is refused at its creation instead.
QList<QWidget*> ReportController::waitingControls(const ReportDefinition& definition) const
{
    QList<QWidget*> controls;
    for (const QString& name : definition.waitingControls) {
        auto* control = m_window->findChild<QWidget*>(name);
        if (!control)
            throw std::logic_error("report window without the control " + name.toStdString());
        controls.append(control);
    }
    return controls;
}

// The export line at the bottom of a report window: the labels sized to their texts (the path
// label kept clear of its caption whatever the font's width), and the line kept at its distance
// from the bottom edge when the window is resized.
void ReportController::layOutExportLine()
{
    QLabel* caption = m_controls.exportCaption;
    QLabel* lastFileLabel = m_controls.lastFileLabel;
    caption->adjustSize();
    lastFileLabel->adjustSize();
    constexpr int gap = 6;
    lastFileLabel->move(std::max(lastFileLabel->x(), caption->geometry().right() + gap),
                        lastFileLabel->y());
    for (QWidget* part : {static_cast<QWidget*>(m_controls.exportButton),
                          static_cast<QWidget*>(caption), static_cast<QWidget*>(lastFileLabel)})
        platform::anchor(part, Qt::LeftEdge | Qt::BottomEdge);
}

void ReportController::load(ReportLoader::Outcomes outcomes)
{
    m_loader->load(std::move(outcomes));
}

void ReportController::exportReport()
{
    // The rows the statement holds, not those the grid's filter lets through.
    if (m_query.recordCount() == 0)
        throw std::runtime_error(noRowsMessage.toStdString());
    QFileDialog& dialog = *m_saveDialog;
    dialog.setNameFilter(QStringLiteral("*.xlsx"));
    const QString proposed = proposedExportName(platform::commonAppDataFolder(), m_exportPrefix,
                                                platform::shortDateText(QDate::currentDate()));
    dialog.setDirectory(QFileInfo(proposed).absolutePath());
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = exportFileName(dialog.selectedFiles().constFirst());
    QLabel* label = m_controls.lastFileLabel;
    m_export->start(*m_controls.grid, target, [label, target] {
        label->setText(target);
        label->adjustSize();
    });
}

void ReportController::openLastFile()
{
    platform::shellOpen(m_controls.lastFileLabel->text());
}
