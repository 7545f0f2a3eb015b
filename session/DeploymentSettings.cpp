#include "session/DeploymentSettings.h"

#include "session/SettingsFileAccess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <stdexcept>

namespace {
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}
// A value as written. QSettings reads an unquoted value holding "," as a list of texts, which
// would turn a password such as "ab,cd" into nothing; the parts are joined back. (A ";" starts a
// comment in an unquoted value: such a password is written in double quotes.)
QString textValue(const QSettings& ini, const char* key)
{
    const QVariant value = ini.value(QLatin1String(key));
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

} // namespace

QString DeploymentSettings::defaultPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kVenTRZ.ini");
}

DeploymentSettings DeploymentSettings::load(const QString& path)
{
    if (!QFileInfo(path).isFile())
        fail(QStringLiteral("Fisierul de configurare \"%1\" lipseste").arg(path));
    // The file holds the technical account's password and names the server every sign-in
    // trusts: a file that the wrong people may read or change is refused, so that the fault is
    // mended rather than carried on unnoticed.
    if (const QString refusal = settings_access::checkFile(path); !refusal.isEmpty())
        fail(refusal);
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        fail(QStringLiteral("Fisierul de configurare \"%1\" nu poate fi citit").arg(path));
    DeploymentSettings settings;
    settings.directoryHost = textValue(ini, "directory/host").trimmed();
    settings.password = textValue(ini, "database/password");
    settings.rootCertificate = textValue(ini, "tls/root_certificate").trimmed();
    const QString port = textValue(ini, "directory/port").trimmed();
    if (settings.directoryHost.isEmpty())
        fail(
            QStringLiteral("Fisierul de configurare \"%1\" nu contine [directory] host").arg(path));
    if (settings.password.isEmpty())
        fail(QStringLiteral("Fisierul de configurare \"%1\" nu contine [database] password")
                 .arg(path));
    if (!port.isEmpty()) {
        bool ok = false;
        settings.directoryPort = port.toInt(&ok);
        if (!ok || settings.directoryPort <= 0 || settings.directoryPort > 65535)
            fail(QStringLiteral("Fisierul de configurare \"%1\": [directory] port nu este valid")
                     .arg(path));
    }
    return settings;
}
