#include "reports/ReportExport.h"

#include "db/PgQuery.h"
#include "grid/view/GridWidget.h"
#include "platform/ShellFolders.h"
#include "platform/ShellOpen.h"
#include "platform/ShortDate.h"
#include "reports/WorkbookExport.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <stdexcept>

namespace {

const QString noRowsMessage =
    QStringLiteral("Nu aveti inregistrari, apasati butonul \"Prezinta date\"");

qsizetype lastSeparator(const QString& name)
{
    return std::max({name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'), name.lastIndexOf(u':')});
}

} // namespace

QString proposedExportName(const QString& folder, const QString& prefix, QString shortDate)
{
    for (const QChar unsafe : {u'/', u'\\', u':'})
        shortDate.replace(unsafe, u'-');
    return folder + platform::nativeSeparator() + prefix + shortDate + QStringLiteral(".xlsx");
}

QString exportFileName(const QString& confirmedName, platform::PathStyle style)
{
    QString name = confirmedName;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > lastSeparator(name))
        name.truncate(dot);
    name += QStringLiteral(".xlsx");
    if (style == platform::PathStyle::Windows)
        name.replace(u'/', u'\\');
    return name;
}

void exportReport(const ReportExportLine& line)
{
    if (line.query->recordCount() == 0)
        throw std::runtime_error(noRowsMessage.toStdString());
    QFileDialog& dialog = *line.saveDialog;
    dialog.setNameFilter(QStringLiteral("*.xlsx"));
    const QString proposed = proposedExportName(platform::commonAppDataFolder(), line.filePrefix,
                                                platform::shortDateText(QDate::currentDate()));
    dialog.setDirectory(QFileInfo(proposed).absolutePath());
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = exportFileName(dialog.selectedFiles().constFirst());
    QLabel* label = line.lastFileLabel;
    line.writer->start(*line.grid, target, [label, target] {
        label->setText(target);
        label->adjustSize();
    });
}

void openLastExport(const QLabel& lastFileLabel)
{
    platform::shellOpen(lastFileLabel.text());
}
