#include "platform/ShellFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {
QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}
} // namespace

QString roamingAppDataFolder()
{
#ifdef Q_OS_WIN
    return withoutTrailingSeparator(QDir::toNativeSeparators(qEnvironmentVariable("APPDATA")));
#else
    return withoutTrailingSeparator(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
#endif
}

QString commonAppDataFolder()
{
#ifdef Q_OS_WIN
    return withoutTrailingSeparator(QDir::toNativeSeparators(qEnvironmentVariable("ProgramData")));
#else
    return withoutTrailingSeparator(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
#endif
}

QChar nativeSeparator()
{
    return QDir::separator();
}

} // namespace platform
