#include "session/u_frmLogin.h"

#include "platform/ApplicationName.h"
#include "platform/ErrorDisplay.h"
#include "session/SignInStatements.h"
#include "session/u_dmCon.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>

#include <limits>
#include <optional>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Where the directory says a company's database is.
struct CompanyServer {
    QString server;
    int port;
    QString database;
};

// The company server of the directory row, refused before anything is sent when the row cannot
// name one: without a server libpq would try the local socket, without a database it would take
// the user's name, and a port outside 1-65535 is no TCP port at all. A row without a port means
// the default one.
CompanyServer companyServerOf(const db::PgQuery& directoryRow)
{
    CompanyServer company{directoryRow.fieldText(QStringLiteral("ip")),
                          db::PgConnection::kDefaultPort,
                          directoryRow.fieldText(QStringLiteral("db_name"))};
    if (company.server.trimmed().isEmpty())
        fail(QStringLiteral("Serverul companiei lipseste din director"));
    if (company.database.trimmed().isEmpty())
        fail(QStringLiteral("Baza de date a companiei lipseste din director"));
    if (!directoryRow.fieldIsNull(QStringLiteral("port"))) {
        company.port = directoryRow.fieldInteger(QStringLiteral("port"));
        if (company.port < 1 || company.port > 65535)
            fail(QStringLiteral("Portul companiei din director nu este valid: %1")
                     .arg(company.port));
    }
    return company;
}

// A NUL cannot travel inside a text to the server (the protocol ends a text at it), and no key
// types one; it comes with a paste or a damaged remembered-login file. It is refused here, naming
// the box by its caption, before anything is sent.
void refuseNulCharacters(const QList<const QLineEdit*>& boxes)
{
    for (const QLineEdit* box : boxes)
        if (box->text().contains(QChar(u'\0')))
            fail(QStringLiteral("Campul %1 contine un caracter nul, care nu este permis; scrieti "
                                "din nou textul")
                     .arg(box->accessibleName()));
}

} // namespace

QString passwordDigest(const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    for (QLabel* label : {Label1, Label2, Label3})
        label->adjustSize();
    // No box limits the length of its text: QLineEdit would cut a longer paste at 32,767
    // characters without a word, and the shorter text would be looked up and remembered.
    for (QLineEdit* box : {Edit1, Edit2, Edit3})
        box->setMaxLength(std::numeric_limits<int>::max());
    // The Password box masks with "*", whatever character the style would use.
    Edit3->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // The Password box is first in the tab order and has the focus at the first showing; later
    // showings return to the control that had it last.
    Edit3->setFocus();
    // The boxes write into the remembered-login table on every change, so that the save at the
    // start of an attempt holds exactly what is shown, last keystroke included. Text that reaches
    // a box by any route counts as typed: a screen reader or an automation tool sets it as a
    // whole (setText), not key by key. Only the table's own values, shown in the boxes, are not
    // written back (a value the file has not is not made up).
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_showingRemembered)
            dsLogin.setCompany(text);
    });
    connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_showingRemembered)
            dsLogin.setUsername(text);
    });
    connect(Button1, &QPushButton::clicked, this, platform::guarded([this] { runAttempt(); }));
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::bindDataModule(TdmCon* dataModule)
{
    dmCon = dataModule;
    dsQelMobil = std::make_unique<db::PgQuery>(QStringLiteral("dsQelMobil"), &dmCon->conQelMob);
    configureDirectoryLookup(*dsQelMobil);
}

void TfrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        platform::runHandler([this] { FormShow(); });
}

void TfrmLogin::keyPressEvent(QKeyEvent* event)
{
    // The dialog has no cancel button: Esc does not close it (the close box and Alt+F4 do).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmLogin::closeEvent(QCloseEvent* event)
{
    // The close box during an attempt stops the wait on the server, then closes as it always does.
    m_wait.stop();
    QDialog::closeEvent(event);
}

void TfrmLogin::runAttempt()
{
    const AttemptInProgress attempt(this, {Edit1, Edit2, Edit3, Button1});
    try {
        Button1Click();
    } catch (const SignInStopped&) {
        // Stopped by the close box: no message, no sign-in.
    }
}

void TfrmLogin::FormShow()
{
    showSettingsNotice();
    try {
        loadRememberedLogin();
    } catch (...) {
        // A damaged or unreadable file must not keep anyone from signing in: the table opens
        // empty, so the next attempt writes a good file over the bad one.
        dsLogin.open();
        showRememberedValues();
        throw;
    }
    showRememberedValues();
}

// A settings file that the sign-in would refuse is told as the dialog opens, before the user
// types company, user and password only to learn that no attempt can succeed: the file, what is
// wrong with it and who must mend it, in plain text under the boxes. A sign-in attempt still
// refuses it with its own message.
void TfrmLogin::showSettingsNotice()
{
    constexpr int designedHeight = 158;
    constexpr int margin = 8;
    const bool noticeShown = !LabelSettings->text().isEmpty();
    QString notice;
    if (const std::optional<DeploymentSettings::Error> problem = dmCon->deploymentSettingsProblem())
        notice = (platform::withFullStop(QString::fromUtf8(problem->what())) + QLatin1Char(' ')
                  + problem->remedy())
                     .trimmed();
    LabelSettings->setText(notice);
    LabelSettings->setVisible(!notice.isEmpty());
    // A screen reader reads a dialog's description as the dialog opens.
    setAccessibleDescription(notice);
    if (notice.isEmpty()) {
        if (noticeShown)
            resize(width(), designedHeight);
        return;
    }
    const int noticeHeight = LabelSettings->heightForWidth(LabelSettings->width());
    LabelSettings->resize(LabelSettings->width(), noticeHeight);
    resize(width(), designedHeight + noticeHeight + margin);
}

void TfrmLogin::loadRememberedLogin()
{
    const QString path = RememberedLoginTable::filePath();
    if (QFileInfo::exists(path))
        dsLogin.loadFromFile(path);
    dsLogin.open();
}

void TfrmLogin::showRememberedValues()
{
    const QScopedValueRollback showing(m_showingRemembered, true);
    Edit1->setText(dsLogin.company());
    Edit2->setText(dsLogin.username());
}

void TfrmLogin::Button1Click()
{
    dsLogin.saveToFile(RememberedLoginTable::filePath());
    dmCon->glNumeFirma = Edit1->text();
    refuseNulCharacters({Edit1, Edit2, Edit3});
    dmCon->applyDeploymentSettings();
    dmCon->conQelMob.setSslMode(db::SslMode::Require);
    dsQelMobil->close();
    dsQelMobil->paramByName(QStringLiteral("pNumeFirma")).setText(Edit1->text());
    m_wait.openAndWait(*dsQelMobil);
    try {
        runAccessChecks();
    } catch (...) {
        cleanUpAfterLookup();
        throw;
    }
    cleanUpAfterLookup();
    accept();
}

void TfrmLogin::runAccessChecks()
{
    if (dsQelMobil->recordCount() == 0)
        fail(QStringLiteral("Companie inexistenta"));

    const CompanyServer company = companyServerOf(*dsQelMobil);
    db::PgConnection& conQel = dmCon->conQel;
    conQel.setServer(company.server);
    conQel.setPort(company.port);
    conQel.setDatabase(company.database);
    conQel.setSslMode(db::SslMode::Prefer);

    const QString userName = Edit2->text();
    const QString applicationName = platform::applicationName();

    db::PgQuery& dsEmitent = dmCon->dsEmitent;
    dsEmitent.close();
    dsEmitent.paramByName(QStringLiteral("pEmitent")).setText(userName);
    const bool storesDigests =
        dsQelMobil->fieldText(QStringLiteral("pw_hash_type")) == QLatin1String("HashSHA2");
    dsEmitent.paramByName(QStringLiteral("pP"))
        .setText(storesDigests ? passwordDigest(Edit3->text()) : Edit3->text());
    m_wait.openAndWait(dsEmitent);
    if (dsEmitent.recordCount() == 0)
        fail(QStringLiteral("User, Password eronate"));

    db::PgQuery& dsAplicatieMob = dmCon->dsAplicatieMob;
    dsAplicatieMob.close();
    dsAplicatieMob.paramByName(QStringLiteral("pAplicatieMob")).setText(applicationName);
    m_wait.openAndWait(dsAplicatieMob);
    if (dsAplicatieMob.recordCount() == 0)
        fail(QStringLiteral("Aplicatia ") + applicationName
             + QStringLiteral(" nu este disponibila"));

    db::PgQuery& dsAplicatieMobEmitent = dmCon->dsAplicatieMobEmitent;
    dsAplicatieMobEmitent.close();
    dsAplicatieMobEmitent.paramByName(QStringLiteral("pEmitent")).setText(userName);
    dsAplicatieMobEmitent.paramByName(QStringLiteral("pAplicatieMob")).setText(applicationName);
    m_wait.openAndWait(dsAplicatieMobEmitent);
    if (dsAplicatieMobEmitent.recordCount() == 0)
        fail(QStringLiteral("Aplicatia ") + applicationName
             + QStringLiteral(" nu este disponibila pentru user-ul ") + userName);

    dmCon->glUser = userName;
    dmCon->glUserPass = Edit3->text();
    dmCon->glDataBase = dsQelMobil->fieldText(QStringLiteral("db_name"));
    dmCon->glUserRol = dsAplicatieMobEmitent.fieldText(QStringLiteral("rol"));
    dmCon->glEuPL = dsEmitent.fieldText(QStringLiteral("eu_punct_lucru"));

    db::PgQuery& dsEu = dmCon->dsEu;
    m_wait.openAndWait(dsEu); // re-run when open, opened otherwise
    dmCon->glJasIP = dsEu.recordCount() > 0 ? dsEu.fieldText(QStringLiteral("jas_ip")) : QString();
    dmCon->glJasProtocol = dmCon->glJasIP.contains(QLatin1String("8080")) ? QStringLiteral("http")
                                                                          : QStringLiteral("https");
    Edit3->clear();
}

void TfrmLogin::cleanUpAfterLookup()
{
    if (dmCon->dsAplicatieMob.isActive())
        dmCon->dsAplicatieMob.close();
    if (dmCon->dsEmitent.isActive())
        dmCon->dsEmitent.close();
    dsQelMobil->close();
}
