#pragma once

#include <QString>

namespace platform {

// The user's roaming application-data folder (where per-user settings files live), without a
// trailing separator: CSIDL_APPDATA on Windows, $XDG_CONFIG_HOME (else ~/.config) elsewhere.
QString roamingAppDataFolder();

// The folder proposed for exported files, without a trailing separator: CSIDL_COMMON_APPDATA on
// Windows; elsewhere the user's documents folder (or, while it does not exist, the home folder),
// since Linux has no machine-wide folder that users may write. Empty text when it cannot be
// determined.
QString commonAppDataFolder();

// A folder's path without trailing separators ("/" or "\\"), a root kept whole ("/", "C:\\").
QString folderWithoutTrailingSeparator(QString folder);

// Path separator of the platform, for joining a folder and a file name.
QChar nativeSeparator();

// The path conventions of a platform, so that rules for Windows paths run in tests anywhere.
enum class PathStyle { Posix, Windows };
constexpr PathStyle nativePathStyle()
{
#ifdef Q_OS_WIN
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

// A path as the platform's own programs write it, for messages and labels: Qt gives "/" on every
// platform, a Windows user reads and types "\". Windows style turns every "/" into "\"; Posix
// style leaves the path alone ("\" is an ordinary character in a POSIX file name).
QString shownPath(QString path, PathStyle style = nativePathStyle());

} // namespace platform
