/*
 * Turns error numbers into the system's own text: Windows codes through FormatMessageW, errno
 * values through the C runtime's strerror, and each condition our checks find onto whichever of
 * those reads right on the platform.
 */
#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {

namespace {

// The C runtime's description of an errno value.
QString runtimeErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

#ifdef Q_OS_WIN

QString windowsErrorText(unsigned long code)
{
    wchar_t* text = nullptr;
    // The system allocates the text and stores its address in text; LocalFree below releases it
    // once the text is copied into message.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // A code with no system text, or a failed lookup, reads as "System error" followed by the
    // number.
    const QString message = length > 0 ? QString::fromWCharArray(text, int(length))
                                       : QStringLiteral("System error %1").arg(code);
    LocalFree(text);
    return message.trimmed();
}

QString lastSystemErrorText()
{
    return windowsErrorText(GetLastError());
}

QString fileConditionText(FileCondition condition)
{
    switch (condition) {
    case FileCondition::Folder:
        return runtimeErrorText(EISDIR);
    case FileCondition::TooLarge:
        return runtimeErrorText(EFBIG);
    case FileCondition::ReadOnly:
        return windowsErrorText(ERROR_ACCESS_DENIED);
    }
    // Reached only for a value outside the enumeration, which gets empty text.
    return {};
}

#else

QString lastSystemErrorText()
{
    return runtimeErrorText(errno);
}

QString fileConditionText(FileCondition condition)
{
    switch (condition) {
    case FileCondition::Folder:
        return runtimeErrorText(EISDIR);
    case FileCondition::TooLarge:
        return runtimeErrorText(EFBIG);
    case FileCondition::ReadOnly:
        return runtimeErrorText(EACCES);
    }
    return {};
}

#endif

} // namespace platform
