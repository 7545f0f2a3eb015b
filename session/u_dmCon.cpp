/*
 * Builds the connection data module. The constructor names the objects, sets the fixed parts of
 * both connections (database name, technical user, TLS required, application name) and attaches
 * the four sign-in statements to the company connection. The directory address, port, root
 * certificate and password come from the deployment settings file, which applyDeploymentSettings
 * applies at most once per instance; until then deploymentSettingsProblem reports whatever is
 * wrong with that file.
 */
#include "session/u_dmCon.h"

#include "session/ReportGridStyle.h"
#include "session/SignInStatements.h"

namespace {

// Never used: every sign-in attempt points the company connection at the company's own server
// before its first connect.
const QString companyServerPlaceholder = QStringLiteral("192.168.1.254");
// Both connections sign in as this one user, with the password from the deployment settings.
const QString technicalUser = QStringLiteral("qel");
// How the servers' administrators see our sessions (pg_stat_activity).
const QString applicationName = QStringLiteral("kVenTRZ");

} // namespace

TdmCon::TdmCon(QObject* parent)
    : QObject(parent),
      dsEmitent(QStringLiteral("dsEmitent"), &conQel),
      dsAplicatieMob(QStringLiteral("dsAplicatieMob"), &conQel),
      dsAplicatieMobEmitent(QStringLiteral("dsAplicatieMobEmitent"), &conQel),
      dsEu(QStringLiteral("dsEu"), &conQel),
      GridTableViewStyleSheetDevExpress(reportGridStyleSheet()),
      m_settingsPath(DeploymentSettings::defaultPath())
{
    setObjectName(QStringLiteral("dmCon"));
    conQel.setObjectName(QStringLiteral("conQel"));
    conQelMob.setObjectName(QStringLiteral("conQelMob"));

    conQel.setServer(companyServerPlaceholder);
    conQel.setDatabase(QStringLiteral("qel1"));
    conQel.setUsername(technicalUser);
    conQel.setSslMode(db::SslMode::Require);
    conQel.setDisconnectedMode(true);
    conQel.setApplicationName(applicationName);

    conQelMob.setDatabase(QStringLiteral("qel_mob"));
    conQelMob.setUsername(technicalUser);
    conQelMob.setSslMode(db::SslMode::Require);
    conQelMob.setApplicationName(applicationName);

    configureSignInStatements(dsEmitent, dsAplicatieMob, dsAplicatieMobEmitent, dsEu);
}

void TdmCon::applyDeploymentSettings()
{
    // A load that throws leaves the flag unset, so the next attempt reads the file again.
    if (m_settingsApplied)
        return;
    const DeploymentSettings settings = DeploymentSettings::load(m_settingsPath);
    conQelMob.setServer(settings.directoryHost);
    conQelMob.setPort(settings.directoryPort);
    conQelMob.setRootCertificate(settings.rootCertificate);
    conQelMob.setPassword(settings.password);
    // The same technical password is set on both connections before the flag is raised.
    conQel.setPassword(settings.password);
    m_settingsApplied = true;
}

std::optional<DeploymentSettings::Error> TdmCon::deploymentSettingsProblem() const
{
    if (m_settingsApplied)
        return std::nullopt;
    return DeploymentSettings::problem(m_settingsPath);
}
