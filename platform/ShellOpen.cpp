#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace platform {

namespace {

ShellOpener& installedOpener()
{
    static ShellOpener opener;
    return opener;
}

} // namespace

void shellOpen(const QString& path)
{
    if (const ShellOpener& opener = installedOpener())
        opener(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

ShellOpener setShellOpener(ShellOpener opener)
{
    return std::exchange(installedOpener(), std::move(opener));
}

} // namespace platform
