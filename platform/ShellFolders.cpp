#include "platform/ShellFolders.h"

#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <shlobj.h>
#endif

namespace platform {

namespace {

bool isSeparator(QChar ch)
{
    return ch == u'/' || ch == u'\\';
}

#ifdef Q_OS_WIN
// A folder as the shell knows it (it may be redirected elsewhere), never an environment
// variable of the same meaning, which may be set to anything; empty text when the shell fails.
QString shellFolder(int csidl)
{
    wchar_t path[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return QString();
    return folderWithoutTrailingSeparator(QString::fromWCharArray(path));
}
#endif

} // namespace

QString folderWithoutTrailingSeparator(QString folder)
{
    // A root keeps its separator: "C:" alone would mean the drive's current folder.
    const auto isRoot = [](const QString& f) {
        return f.size() == 1 || (f.size() == 3 && f[1] == u':' && isSeparator(f[2]));
    };
    while (!folder.isEmpty() && isSeparator(folder.back()) && !isRoot(folder))
        folder.chop(1);
    return folder;
}

QString roamingAppDataFolder()
{
#ifdef Q_OS_WIN
    return shellFolder(CSIDL_APPDATA);
#else
    return folderWithoutTrailingSeparator(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
#endif
}

QString commonAppDataFolder()
{
#ifdef Q_OS_WIN
    return shellFolder(CSIDL_COMMON_APPDATA);
#else
    // A fresh account may have no documents folder yet: its home folder is the next best place
    // to propose, rather than a folder the save would fail in.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return folderWithoutTrailingSeparator(documents);
    return folderWithoutTrailingSeparator(QDir::homePath());
#endif
}

QChar nativeSeparator()
{
    return QDir::separator();
}

QString shownPath(QString path, PathStyle style)
{
    if (style == PathStyle::Windows)
        path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path;
}

} // namespace platform
