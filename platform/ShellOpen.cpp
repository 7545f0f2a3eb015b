#include "platform/ShellOpen.h"

#include <utility>

#ifdef Q_OS_WIN
#include "platform/AtomicFile.h"
#include "platform/SystemError.h"

#include <QDir>

#include <windows.h>

#include <shellapi.h>
#else
#include <QDesktopServices>
#include <QUrl>
#endif

namespace platform {

namespace {

// ShellExecuteW's failure results that are not Windows error codes of the same meaning, and the
// Windows error codes that say what they mean.
constexpr long long shellOutOfMemory = 0;
constexpr long long shellSharingViolation = 26;      // SE_ERR_SHARE
constexpr long long shellIncompleteAssociation = 27; // SE_ERR_ASSOCINCOMPLETE
constexpr long long shellDdeTimeout = 28;            // SE_ERR_DDETIMEOUT
constexpr long long shellDdeFailure = 29;            // SE_ERR_DDEFAIL
constexpr long long shellDdeBusy = 30;               // SE_ERR_DDEBUSY
constexpr long long shellNoAssociation = 31;         // SE_ERR_NOASSOC
constexpr long long shellDllNotFound = 32;           // SE_ERR_DLLNOTFOUND
constexpr long long shellLargestFailure = 32;

constexpr unsigned long notEnoughMemory = 8;   // ERROR_NOT_ENOUGH_MEMORY
constexpr unsigned long sharingViolation = 32; // ERROR_SHARING_VIOLATION
constexpr unsigned long noAssociation = 1155;  // ERROR_NO_ASSOCIATION
constexpr unsigned long ddeFailure = 1156;     // ERROR_DDE_FAIL
constexpr unsigned long dllNotFound = 1157;    // ERROR_DLL_NOT_FOUND

#ifdef Q_OS_WIN
static_assert(shellSharingViolation == SE_ERR_SHARE && shellNoAssociation == SE_ERR_NOASSOC
              && shellIncompleteAssociation == SE_ERR_ASSOCINCOMPLETE
              && shellDdeTimeout == SE_ERR_DDETIMEOUT && shellDdeFailure == SE_ERR_DDEFAIL
              && shellDdeBusy == SE_ERR_DDEBUSY && shellDllNotFound == SE_ERR_DLLNOTFOUND);
static_assert(notEnoughMemory == ERROR_NOT_ENOUGH_MEMORY
              && sharingViolation == ERROR_SHARING_VIOLATION
              && noAssociation == ERROR_NO_ASSOCIATION && ddeFailure == ERROR_DDE_FAIL
              && dllNotFound == ERROR_DLL_NOT_FOUND);

// The shell's "open" verb, the file shown in a normal window (a workbook opened hidden would be
// running where the user cannot see it).
void openWithShell(const QString& path)
{
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (const unsigned long error = windowsErrorOfShellResult(result))
        throw FileError(fileOpenMessage(path, windowsErrorText(error)));
}
#else
void openWithShell(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
#endif

ShellOpener& installedOpener()
{
    static ShellOpener opener;
    return opener;
}

} // namespace

unsigned long windowsErrorOfShellResult(long long result)
{
    switch (result) {
    case shellOutOfMemory:
        return notEnoughMemory;
    case shellSharingViolation:
        return sharingViolation;
    case shellIncompleteAssociation:
    case shellNoAssociation:
        return noAssociation;
    case shellDdeTimeout:
    case shellDdeFailure:
    case shellDdeBusy:
        return ddeFailure;
    case shellDllNotFound:
        return dllNotFound;
    }
    // The others (file or path not found, access denied, bad format, ...) are Windows error codes.
    return result > 0 && result <= shellLargestFailure ? static_cast<unsigned long>(result) : 0;
}

void shellOpen(const QString& path)
{
    if (const ShellOpener& opener = installedOpener())
        opener(path);
    else
        openWithShell(path);
}

ShellOpener setShellOpener(ShellOpener opener)
{
    return std::exchange(installedOpener(), std::move(opener));
}

} // namespace platform
