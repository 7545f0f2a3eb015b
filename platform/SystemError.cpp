#include "platform/SystemError.h"

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {

#ifdef Q_OS_WIN

QString lastSystemErrorText()
{
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString message = length > 0 ? QString::fromWCharArray(text, int(length))
                                       : QStringLiteral("System error %1").arg(code);
    LocalFree(text);
    return message.trimmed();
}

#else

QString lastSystemErrorText()
{
    return qt_error_string(errno);
}

#endif

} // namespace platform
