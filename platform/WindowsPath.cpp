/*
 * Puts Windows paths into the form Windows' file calls take at any length; win32Path first makes a
 * path absolute, cleaned and backslashed.
 */
#include "platform/WindowsPath.h"

#ifdef Q_OS_WIN
#include <QDir>
#include <QFileInfo>
#endif

namespace platform {

QString extendedLengthPath(const QString& windowsPath)
{
    constexpr qsizetype longestPlainPath = 259; // MAX_PATH less the terminating null
    const QString uncStart = QStringLiteral("\\\\");
    if (windowsPath.size() <= longestPlainPath || windowsPath.startsWith(QStringLiteral("\\\\?\\"))
        || windowsPath.startsWith(QStringLiteral("\\\\.\\")))
        return windowsPath;
    // "\\server\share\x" becomes "\\?\UNC\server\share\x", its two leading backslashes dropped.
    if (windowsPath.startsWith(uncStart))
        return QStringLiteral("\\\\?\\UNC\\") + windowsPath.mid(uncStart.size());
    const bool driveAbsolute =
        windowsPath.size() > 2 && windowsPath[1] == u':' && windowsPath[2] == u'\\';
    // Any other long path, such as a drive-relative "C:dir\x", comes back unchanged.
    return driveAbsolute ? QStringLiteral("\\\\?\\") + windowsPath : windowsPath;
}

#ifdef Q_OS_WIN
std::wstring win32Path(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return extendedLengthPath(QDir::toNativeSeparators(absolute)).toStdWString();
}
#endif

} // namespace platform
