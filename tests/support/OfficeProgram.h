#pragma once

// LibreOffice for a test that opens a workbook in a real spreadsheet program: soffice on the
// PATH; on Windows the one LibreOffice installs in Program Files; under wine, where neither
// exists, the host's own, started through wine's "start /unix" and handed the files' host paths.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace office {

struct Program {
    QString executable;  // empty: none found
    QStringList leading; // arguments before LibreOffice's own
    bool hostPaths = false;

    bool found() const { return !executable.isEmpty(); }

    // A file's path as the program reads it.
    QString path(const QString& file) const
    {
#ifdef Q_OS_WIN
        if (hostPaths) {
            using UnixName = char*(CDECL*)(LPCWSTR);
            const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
                GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
            const std::wstring windows = QDir::toNativeSeparators(file).toStdWString();
            char* name = unixName ? unixName(windows.c_str()) : nullptr;
            const QString host = name ? QString::fromLocal8Bit(name) : QString();
            if (name)
                HeapFree(GetProcessHeap(), 0, name);
            return host;
        }
#endif
        return file;
    }

    QStringList arguments(const QStringList& own) const { return leading + own; }

    // Waits for a conversion's output file. Wine's "start /unix" returns once the host program
    // is started, not when it ends: there the file is awaited until its size holds still.
    bool waitForOutput(QProcess& run, const QString& output, int timeoutMs) const
    {
        if (!run.waitForFinished(timeoutMs))
            return false;
        if (!hostPaths)
            return true;
        QElapsedTimer waited;
        waited.start();
        qint64 lastSize = -1;
        while (waited.elapsed() < timeoutMs) {
            const QFileInfo file(output);
            if (file.exists() && file.size() > 0 && file.size() == lastSize)
                return true;
            lastSize = file.exists() ? file.size() : -1;
            QThread::msleep(500);
        }
        return false;
    }
};

inline Program find()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!onPath.isEmpty())
        return {onPath, {}, false};
#ifdef Q_OS_WIN
    const QString installed = qEnvironmentVariable("ProgramFiles")
                              + QStringLiteral("/LibreOffice/program/soffice.exe");
    if (QFileInfo::exists(installed))
        return {installed, {}, false};
    const bool underWine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    for (const char* host : {"/usr/bin/soffice", "/usr/local/bin/soffice"})
        if (underWine && QFileInfo::exists(QStringLiteral("Z:") + QLatin1String(host)))
            return {QStringLiteral("start.exe"), {"/wait", "/unix", QLatin1String(host)}, true};
#endif
    return {};
}

} // namespace office
