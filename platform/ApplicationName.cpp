/*
 * Derives the program's identity from the executable's path and caches it in one function-local
 * string that setApplicationName overwrites and applicationName fills lazily while empty.
 */
#include "platform/ApplicationName.h"

#include <QCoreApplication>

namespace platform {

namespace {
QString& storedName()
{
    static QString name;
    return name;
}
} // namespace

QString applicationNameFromPath(const QString& executablePath)
{
#ifdef Q_OS_WIN
    const qsizetype separator =
        std::max(executablePath.lastIndexOf(u'\\'), executablePath.lastIndexOf(u'/'));
#else
    const qsizetype separator = executablePath.lastIndexOf(u'/');
#endif
    // With no separator, lastIndexOf gives -1 and the whole path is kept.
    QString name = executablePath.mid(separator + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString applicationName()
{
    // Without an application object the empty name is returned, and derivation is retried on the
    // next call.
    if (storedName().isEmpty() && QCoreApplication::instance())
        storedName() = applicationNameFromPath(QCoreApplication::applicationFilePath());
    return storedName();
}

void setApplicationName(const QString& name)
{
    storedName() = name;
}

} // namespace platform
