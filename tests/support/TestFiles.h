#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#ifdef Q_OS_WIN
#include "platform/SystemError.h"
#endif

namespace testfiles {

// The system's words for a file that may not be written, as the file messages quote them (without
// their full stop). On Windows they are Windows' own, which wine words its own way.
inline QString accessDeniedReason()
{
#ifdef Q_OS_WIN
    constexpr unsigned long accessDenied = 5; // ERROR_ACCESS_DENIED
    QString reason = platform::windowsErrorText(accessDenied);
    while (reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
#else
    return QStringLiteral("Permission denied");
#endif
}

// A file's whole content; empty when it cannot be read (or does not exist).
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testfiles
