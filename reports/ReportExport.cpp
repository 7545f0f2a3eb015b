/*
 * Builds the workbook's two names: the proposed one from folder, prefix and a file-safe short
 * date, and the written one, forced to end in ".xlsx".
 */
#include "reports/ReportExport.h"

#include <algorithm>

namespace {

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
    // Both searches give -1 when absent. For "C:/a.b/report" the dot at 4 precedes the "/" at 6,
    // so nothing is cut and the result is "C:/a.b/report.xlsx".
    if (dot > lastSeparator(name))
        name.truncate(dot);
    name += QStringLiteral(".xlsx");
    if (style == platform::PathStyle::Windows)
        name.replace(u'/', u'\\');
    return name;
}
