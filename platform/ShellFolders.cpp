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
    // A fresh account may have no documents folder yet: its home folder is the next best place
    // to propose, rather than a folder the save would fail in.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return withoutTrailingSeparator(documents);
    return withoutTrailingSeparator(QDir::homePath());
#endif
}

QChar nativeSeparator()
{
    return QDir::separator();
}

} // namespace platform
