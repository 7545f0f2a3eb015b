#include "session/DeploymentSettings.h"

#include "platform/RegularFile.h"
#include "platform/ShellFolders.h"
#include "session/SettingsFileAccess.h"
#include "session/SettingsFileSyntax.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <stdexcept>

namespace {
[[noreturn]] void fail(const QString& message, const QString& remedy)
{
    throw DeploymentSettings::Error(message, remedy);
}

// What the administrator must do, for the faults only they can mend.
QString createIt()
{
    return QStringLiteral("Administratorul trebuie sa il creeze, cu serverul directorului "
                          "([directory] host) si parola bazei de date ([database] password).");
}
QString replaceIt()
{
    return QStringLiteral("Administratorul trebuie sa puna in locul lui fisierul de configurare.");
}
QString completeIt()
{
    return QStringLiteral("Administratorul trebuie sa il completeze.");
}
QString correctIt()
{
    return QStringLiteral("Administratorul trebuie sa il corecteze.");
}
// A settings file holds a few short lines; anything near this size is not one.
constexpr qint64 largestFile = 1024 * 1024;

SettingsFileSyntax readSettingsFile(const QString& path)
{
    const platform::SmallFileContent file = platform::readSmallRegularFile(path, largestFile);
    if (!file.ok())
        fail(QStringLiteral("Fisierul de configurare \"%1\" nu poate fi citit: %2")
                 .arg(path, file.failure),
             QStringLiteral("Aratati acest mesaj administratorului."));
    try {
        return SettingsFileSyntax::parse(file.bytes);
    } catch (const SettingsFileSyntax::Error& error) {
        if (error.line() == 0)
            fail(
                QStringLiteral("Fisierul de configurare \"%1\": %2").arg(path, error.description()),
                correctIt());
        fail(QStringLiteral("Fisierul de configurare \"%1\", linia %2: %3")
                 .arg(path)
                 .arg(error.line())
                 .arg(error.description()),
             QStringLiteral("Administratorul trebuie sa corecteze linia %1.").arg(error.line()));
    }
}

} // namespace

DeploymentSettings::Error::Error(const QString& message, const QString& remedy)
    : std::runtime_error(message.toStdString()),
      m_remedy(remedy)
{
}

QString DeploymentSettings::defaultPath()
{
    // Shown in messages as the administrator would type it.
    return platform::shownPath(QCoreApplication::applicationDirPath() + QStringLiteral("/kVenTRZ.ini"));
}

DeploymentSettings DeploymentSettings::load(const QString& path)
{
    if (!QFileInfo::exists(path))
        fail(QStringLiteral("Fisierul de configurare \"%1\" lipseste").arg(path), createIt());
    // A directory, FIFO or device in its place: said as such, and never opened in a way that
    // could wait on it.
    if (!QFileInfo(path).isFile())
        fail(QStringLiteral("Fisierul de configurare \"%1\" nu este un fisier obisnuit").arg(path),
             replaceIt());
    // The file holds the technical account's password and names the server every sign-in
    // trusts: a file that the wrong people may read or change is refused, so that the fault is
    // mended rather than carried on unnoticed.
    if (const settings_access::Refusal refusal = settings_access::refusal(path);
        !refusal.message.isEmpty())
        fail(refusal.message, refusal.remedy);
    const SettingsFileSyntax ini = readSettingsFile(path);
    DeploymentSettings settings;
    settings.directoryHost = ini.value("directory", "host").value_or(QString()).trimmed();
    settings.password = ini.value("database", "password").value_or(QString());
    settings.rootCertificate = ini.value("tls", "root_certificate").value_or(QString()).trimmed();
    const QString port = ini.value("directory", "port").value_or(QString()).trimmed();
    if (settings.directoryHost.isEmpty())
        fail(QStringLiteral("Fisierul de configurare \"%1\" nu contine [directory] host").arg(path),
             completeIt());
    if (settings.password.isEmpty())
        fail(QStringLiteral("Fisierul de configurare \"%1\" nu contine [database] password")
                 .arg(path),
             completeIt());
    if (!port.isEmpty()) {
        bool ok = false;
        settings.directoryPort = port.toInt(&ok);
        if (!ok || settings.directoryPort <= 0 || settings.directoryPort > 65535)
            fail(QStringLiteral("Fisierul de configurare \"%1\": [directory] port nu este valid")
                     .arg(path),
                 correctIt());
    }
    return settings;
}

std::optional<DeploymentSettings::Error> DeploymentSettings::problem(const QString& path)
{
    try {
        load(path);
    } catch (const Error& error) {
        return error;
    }
    return std::nullopt;
}
