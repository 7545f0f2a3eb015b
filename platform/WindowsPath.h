#pragma once

#include <QString>

#ifdef Q_OS_WIN
#include <string>
#endif

namespace platform {

// An absolute Windows path (backslashes, no "." or ".." parts) in the form Windows' own file calls
// take whatever its length: from 260 characters on, only the extended form ("\\?\C:\...",
// "\\?\UNC\server\share\...") is found, so a long path gets it (Qt's own file calls do the same).
// A shorter path, and one already in a device or extended form, is returned as it is: the plain
// form keeps Windows' usual reading of names (trailing dots and blanks dropped).
QString extendedLengthPath(const QString& windowsPath);

#ifdef Q_OS_WIN
// A path of ours (either separator, maybe relative) as Windows' own file calls take it.
std::wstring win32Path(const QString& path);
#endif

} // namespace platform
