#pragma once

#include "db/PgQuery.h"
#include "session/RememberedLogin.h"
#include "session/StatementWait.h"
#include "ui_u_frmLogin.h"

#include <QDialog>

#include <memory>

class TdmCon;

// The login dialog: company (Edit1), user name (Edit2) and password (Edit3), and the access
// procedure behind "Login" (Button1). It closes with Accepted only when every check has passed
// and the session record is filled.
class TfrmLogin : public QDialog, public Ui::TfrmLogin {
    Q_OBJECT

public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    // The directory lookup runs on the data module's directory connection; the data module is
    // created after this dialog, so it is bound once it exists.
    void bindDataModule(TdmCon* dataModule);

    RememberedLoginTable dsLogin;
    std::unique_ptr<db::PgQuery> dsQelMobil;

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runAttempt();
    void showSettingsNotice();
    void loadRememberedLogin();
    void showRememberedValues();
    void runAccessChecks();
    void cleanUpAfterLookup();

    TdmCon* dmCon = nullptr;
    bool m_showingRemembered = false; // the boxes are being set from the table, not edited
    // The statements run on a worker thread; the dialog waits for each while it keeps answering.
    StatementWait m_wait;
};

// The password value sent for companies that store digests: SHA-256 of the UTF-8 text, as 64
// lower-case hexadecimal digits.
QString passwordDigest(const QString& password);
