#pragma once

#include "db/PgConnection.h"
#include "db/PgQuery.h"
#include "grid/style/GridStyleSheet.h"
#include "session/DeploymentSettings.h"

#include <QObject>
#include <QString>

#include <optional>

// The connection data module: the directory and company connections, the sign-in statements,
// the report grids' style sheet and the session record. It has no behaviour of its own beyond
// its settings; the login dialog and the report windows use what it holds.
class TdmCon : public QObject {
    Q_OBJECT

public:
    explicit TdmCon(QObject* parent = nullptr);

    // Reads the deployment settings (directory server, technical password) the first time a
    // sign-in needs them, and applies them to both connections. Throws with a clear message
    // when the settings file is missing or incomplete.
    void applyDeploymentSettings();
    // Where the settings are read from; beside the executable unless set otherwise.
    void setDeploymentSettingsPath(const QString& path) { m_settingsPath = path; }
    // Why the next sign-in would refuse the settings file, told before the user types; nothing
    // once the settings are applied, or when the file is fine.
    std::optional<DeploymentSettings::Error> deploymentSettingsProblem() const;

    db::PgConnection conQel;    // company database, re-pointed at every sign-in attempt
    db::PgConnection conQelMob; // directory database

    db::PgQuery dsEmitent;
    db::PgQuery dsAplicatieMob;
    db::PgQuery dsAplicatieMobEmitent;
    db::PgQuery dsEu;

    grid::GridStyleSheet GridTableViewStyleSheetDevExpress;

    // The session record.
    QString glNumeFirma;
    QString glUser;
    QString glUserPass;
    QString glDataBase;
    QString glUserRol;
    QString glEuPL;
    QString glJasIP;
    QString glJasProtocol;

private:
    QString m_settingsPath;
    bool m_settingsApplied = false;
};
