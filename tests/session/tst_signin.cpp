/*
 * Qt Test cases that drive the sign-in dialog through SignInHarness against test PostgreSQL
 * servers: a directory database, reached over TLS, names each company's database, and the
 * company's own database is then checked for user, password, application grant and own-company
 * row. Each case builds a fresh harness, calls attempt with company, user and password, and
 * compares the messages it returns, the dialog widgets, the session fields of h.dm() and which
 * connections and statements remain open. Data-driven cases pair a _data slot that adds rows with
 * a test slot that fetches them. Some cases change the setup first: the settings file, its
 * permissions, PG* environment variables or a silent server, or they end the directory sessions on
 * the server.
 */
#include "SignInHarness.h"
#include "db/PgQuery.h"
#include "support/ErrorBox.h"
#include "support/SilentServer.h"

#include <QElapsedTimer>

#include <utility>

namespace {

// A user name holding bold text, a link and an image; it is fed to the real error box to check
// that the markup is shown as characters, not rendered.
const QString markupUser =
    QStringLiteral("<b>x</b> <a href=\"https://e.example/\">reseteaza parola</a>"
                   "<img src=\"kv-missing.png\">");

// Ends every session the technical account holds on a database of the TLS cluster, as a restart
// of that server would (the same message, then the connection closed).
void endSessionsOn(const QString& database)
{
    // The connection goes to the maintenance database as an admin account read from the
    // environment, because ending other accounts' sessions needs rights the test user lacks.
    db::PgConnection admin;
    admin.setServer(testenv::host());
    admin.setPort(testenv::tlsPort());
    admin.setDatabase(QStringLiteral("postgres"));
    admin.setUsername(qEnvironmentVariable("KV_TEST_PG_ADMIN_USER"));
    admin.setPassword(qEnvironmentVariable("KV_TEST_PG_ADMIN_PASSWORD"));
    db::PgQuery query(QStringLiteral("dsAdmin"), &admin);
    // pg_terminate_backend(pid, 5000) waits up to 5000 ms for each session to end, so the count
    // reflects sessions actually stopped before the next attempt runs.
    query.setSql({QStringLiteral("select count(pg_terminate_backend(pid, 5000)) as ended"),
                  QStringLiteral("from pg_stat_activity"),
                  QStringLiteral("where datname = :db and usename = :usr")});
    // Parameters are bound rather than spliced into the SQL, so the database name is passed as a
    // value.
    query.paramByName(QStringLiteral("db")).setText(database);
    query.paramByName(QStringLiteral("usr")).setText(testenv::user());
    query.open();
    // A count of zero means no session of the test user was open on that database, so there was
    // nothing to end. QVERIFY inside this void helper returns only from the helper, though the
    // failure is still recorded for the calling test.
    QVERIFY(query.fieldInteger(QStringLiteral("ended")) > 0);
}

// Environment variables set for one test and removed afterwards.
class EnvironmentGuard {
public:
    // Unsets rather than restores: a variable that already existed before set is gone once the
    // guard is destroyed. A name set twice is unset twice, which does no harm.
    ~EnvironmentGuard()
    {
        for (const QByteArray& name : std::as_const(m_names))
            qunsetenv(name.constData());
    }
    void set(const QByteArray& name, const QByteArray& value)
    {
        // qputenv changes the process environment at once, so libpq in connections opened later in
        // the same test sees the value.
        qputenv(name.constData(), value);
        m_names << name;
    }

private:
    QList<QByteArray> m_names;
};

using Variables = QList<std::pair<QByteArray, QByteArray>>;

} // namespace

// Registers the list of name/value pairs with the meta-type system; without this
// QTest::addColumn<Variables> and QFETCH(Variables, ...) do not compile. It must stay outside the
// anonymous namespace.
Q_DECLARE_METATYPE(Variables)

class TestSignIn : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and before every data row.
    void init()
    {
        // Only digestOfPassword is pure computation; every other test first goes through
        // KV_REQUIRE_DATABASES.
        if (QTest::currentTestFunction() != QLatin1String("digestOfPassword"))
            KV_REQUIRE_DATABASES();
    }

    // Each _data slot fills the table that QtTest then runs, row by row, through the slot of the
    // same name without the suffix.
    void refusedAttempts_data();
    void refusedAttempts();
    void failedConnections_data();
    void failedConnections();
    void closeBoxStopsWaitOnSilentServer();
    void successFillsSessionRecord_data();
    void successFillsSessionRecord();
    void statementStatesAfterSuccess();
    void companyConnectionRepointedAtEachAttempt();
    void failureKeepsEarlierSessionFields();
    void directoryWithoutTlsIsRefused();
    void directoryCertificateVerified();
    void missingSettingsFileIsReported();
    void settingsReadableByOthersRefused();
    void mainWindowSignsIn();
    void mainWindowShowsUserNameAsText();
    void markupShownAsText_data();
    void markupShownAsText();
    void environmentDoesNotSteerConnections_data();
    void environmentDoesNotSteerConnections();
    void directorySessionEndedByServer();
    void companyRowsRefused_data();
    void companyRowsRefused();
    void nullPortMeansDefault();
    void digestOfPassword_data();
    void digestOfPassword();
};

// Each row is one refused sign-in and the single message expected for it; the rows cover the
// company lookup, the password, the application and grant checks, and the reading of the company's
// tables.
void TestSignIn::refusedAttempts_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown company") << "Firma Nope"
                                     << "ok"
                                     << "Parola1"
                                     << "Companie inexistenta.";
    // The company name must match exactly: a different case and surrounding blanks both count as
    // an unknown company.
    QTest::newRow("company in other case") << "firma ok"
                                           << "ok"
                                           << "Parola1"
                                           << "Companie inexistenta.";
    QTest::newRow("company with blanks") << " Firma OK "
                                         << "ok"
                                         << "Parola1"
                                         << "Companie inexistenta.";
    // A quote and a comment marker in the company name are treated as an ordinary name that is not
    // found, and the table is left in place for the rows that follow.
    QTest::newRow("quotes are data") << "x'; drop table m_firma; --"
                                     << "ok"
                                     << "Parola1"
                                     << "Companie inexistenta.";
    QTest::newRow("wrong password") << "Firma OK"
                                    << "ok"
                                    << "parola1"
                                    << "User, Password eronate.";
    QTest::newRow("unknown user") << "Firma OK"
                                  << "nobody"
                                  << "Parola1"
                                  << "User, Password eronate.";
    // This company compares digests, so a user whose stored value is the typed password itself is
    // refused.
    QTest::newRow("digest company, typed password stored") << "Firma SHA"
                                                           << "plain"
                                                           << "Parola1"
                                                           << "User, Password eronate.";
    // The hash-type marker differs in case from the value that selects digests, so the password is
    // compared as typed; this user's stored value only matches as a digest, so the attempt is
    // refused. The success table has the opposite row for user "plain".
    QTest::newRow("other-case hash type compares as typed") << "Firma SHA Mic"
                                                            << "sha"
                                                            << "Parola1"
                                                            << "User, Password eronate.";
    QTest::newRow("application missing") << "Firma Fara App"
                                         << "ok"
                                         << "Parola1"
                                         << "Aplicatia kventrz nu este disponibila.";
    QTest::newRow("application inactive") << "Firma App Inactiva"
                                          << "ok"
                                          << "Parola1"
                                          << "Aplicatia kventrz nu este disponibila.";
    QTest::newRow("no grant") << "Firma OK"
                              << "nogrant"
                              << "Parola1"
                              << "Aplicatia kventrz nu este disponibila pentru user-ul nogrant.";
    // The expected text has no closing full stop when the user name is empty, unlike the "nogrant"
    // row above.
    QTest::newRow("no grant, empty user name: no full stop")
        << "Firma OK"
        << ""
        << "Parola1"
        << "Aplicatia kventrz nu este disponibila pentru user-ul ";
    // The remaining rows show that field-lookup and type errors reach the user as they are,
    // prefixed with the name of the dataset that raised them.
    QTest::newRow("user table lacks a column") << "Firma Fara Coloana"
                                               << "ok"
                                               << "Parola1"
                                               << "dsEmitent: Field 'rol_web' not found.";
    QTest::newRow("64-bit integer where 32-bit declared")
        << "Firma Bigint"
        << "ok"
        << "Parola1"
        << "dsEmitent: Type mismatch for field 'nr_zile_prezentare_doc', expecting: Integer "
           "actual: LargeInt.";
    QTest::newRow("own-company table lacks gln") << "Firma Fara GLN"
                                                 << "ok"
                                                 << "Parola1"
                                                 << "dsEu: Field 'gln' not found.";
}

void TestSignIn::refusedAttempts()
{
    QFETCH(QString, company);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    SignInHarness h;
    // attempt returns every message shown during the try, so comparing with a one-item list also
    // proves that no second message appeared.
    QCOMPARE(h.attempt(company, user, password), QStringList{message});
    QVERIFY(h.login().isVisible());
    // After a refusal all three edits keep what was typed, the password included; only a success
    // clears Edit3.
    QCOMPARE(h.login().Edit1->text(), company);
    QCOMPARE(h.login().Edit2->text(), user);
    QCOMPARE(h.login().Edit3->text(), password);
    // The company name is stored as soon as the attempt starts, so it is kept even when the
    // attempt is refused.
    QCOMPARE(h.dm().glNumeFirma, company);
    // Only the own-company check runs after the user has been stored, so that row alone leaves
    // glUser filled.
    QVERIFY(h.dm().glUser.isEmpty() || company == "Firma Fara GLN");
    // A refusal closes the directory statement and the company statements. The only exception is
    // checked below.
    QVERIFY(!h.login().dsQelMobil->isActive());
    QVERIFY(!h.dm().dsEmitent.isActive());
    QVERIFY(!h.dm().dsAplicatieMob.isActive());
    // After a refused grant the (empty) grant statement stays open.
    if (message.contains("pentru user-ul")) {
        QVERIFY(h.dm().dsAplicatieMobEmitent.isActive());
        QCOMPARE(h.dm().dsAplicatieMobEmitent.recordCount(), 0);
    }
}

// Each row expects a connection error from the client library; the expected text only has to
// appear somewhere in the shown message.
void TestSignIn::failedConnections_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unknown database") << "Firma Fara DB"
                                      << "database \"kv_absent\" does not exist";
    QTest::newRow("closed port") << "Firma Port Inchis"
                                 << "Connection refused";
}

void TestSignIn::failedConnections()
{
    QFETCH(QString, company);
    QFETCH(QString, expected);
    SignInHarness h;
    const QStringList shown = h.attempt(company, "ok", "Parola1");
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(expected), qPrintable(shown.first()));
    // The password is passed to the connection, so this checks that it does not come back as part
    // of the error text.
    QVERIFY(!shown.first().contains(testenv::password()));
    QVERIFY(!h.dm().conQel.connected());
    QVERIFY(h.login().isVisible());
}

void TestSignIn::closeBoxStopsWaitOnSilentServer()
{
    // SilentServer offers a port that never answers as PostgreSQL would; a port of 0 would mean
    // the server did not start listening.
    SilentServer silent;
    QVERIFY(silent.port() > 0);
    SignInHarness h(silent.port());
    h.showDialog();
    bool waitingAsShown = false;
    // While the directory server keeps silent, the dialog still answers: it is checked and then
    // closed with its close box.
    QTimer::singleShot(500, &h.login(), [&h, &waitingAsShown] {
        TfrmLogin& dialog = h.login();
        // While it waits, all three edits and the button are disabled and the wait cursor is
        // shown. These are checked inside the timer because they are reset once the wait ends.
        waitingAsShown = !dialog.Edit1->isEnabled() && !dialog.Edit2->isEnabled()
                         && !dialog.Edit3->isEnabled() && !dialog.Button1->isEnabled()
                         && dialog.cursor().shape() == Qt::WaitCursor;
        dialog.close();
    });
    QElapsedTimer attempt;
    attempt.start();
    const QStringList shown = h.attempt("Firma OK", "ok", "Parola1");
    // Stopped at once, not after the 15-second connect timeout; no message, no sign-in.
    QVERIFY2(attempt.elapsed() < 5000, qPrintable(QString::number(attempt.elapsed())));
    QVERIFY(waitingAsShown);
    QCOMPARE(shown, QStringList());
    QVERIFY(!h.login().isVisible());
    QCOMPARE(h.login().result(), int(QDialog::Rejected));
    QCOMPARE(h.dm().glNumeFirma, QString("Firma OK")); // the steps before the wait stand
    QVERIFY(h.dm().glUser.isEmpty());
    QVERIFY(!h.dm().conQelMob.connected());
    QVERIFY(!h.login().dsQelMobil->isActive());
    // The company is remembered before the directory connection is tried, so it is found on disk
    // even though this attempt never reached a server.
    QFile remembered(RememberedLoginTable::filePath());
    QVERIFY(remembered.open(QIODevice::ReadOnly));
    QVERIFY(remembered.readAll().contains("Firma OK"));

    // Shown again, the dialog is as a close box always leaves it, ready for another attempt.
    h.showDialog();
    QVERIFY(h.login().Edit1->isEnabled() && h.login().Edit3->isEnabled());
    QVERIFY(h.login().Button1->isEnabled());
    QCOMPARE(h.login().cursor().shape(), Qt::ArrowCursor);
    // Reopening keeps the typed password, unlike a successful sign-in, which clears it.
    QCOMPARE(h.login().Edit3->text(), QString("Parola1"));
}

// Each row is one successful sign-in and the session values it must leave: the company database,
// role, work point, the jas address and its protocol.
void TestSignIn::successFillsSessionRecord_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("workPoint");
    QTest::addColumn<QString>("jasIp");
    QTest::addColumn<QString>("protocol");
    QTest::newRow("typed password") << "Firma OK"
                                    << "ok"
                                    << "Parola1"
                                    << "kv_ok"
                                    << "operator"
                                    << "Sediu"
                                    << "host:443"
                                    << "https";
    QTest::newRow("non-ASCII password") << "Firma OK"
                                        << "diac"
                                        << "Parolă1"
                                        << "kv_ok"
                                        << "admin"
                                        << "Punct Turda"
                                        << "host:443"
                                        << "https";
    // Quotes and a comment marker in the user name still match a stored user; this user's role and
    // work point are empty strings.
    QTest::newRow("quotes in user name") << "Firma OK"
                                         << "o'neil\"; --"
                                         << "Parola1"
                                         << "kv_ok"
                                         << ""
                                         << ""
                                         << "host:443"
                                         << "https";
    // An inactive directory row still leads to a sign-in. With two rows for one company the values
    // of the first are used.
    QTest::newRow("inactive directory row") << "Firma Inactiva"
                                            << "ok"
                                            << "Parola1"
                                            << "kv_ok"
                                            << "operator"
                                            << "Sediu"
                                            << "host:443"
                                            << "https";
    QTest::newRow("two directory rows: first wins") << "Firma Dubla"
                                                    << "ok"
                                                    << "Parola1"
                                                    << "kv_ok"
                                                    << "operator"
                                                    << "Sediu"
                                                    << "host:443"
                                                    << "https";
    // Digest companies accept the typed password, ASCII, non-ASCII or empty, because it is
    // digested before the comparison.
    QTest::newRow("digest") << "Firma SHA"
                            << "sha"
                            << "Parola1"
                            << "kv_sha"
                            << "admin"
                            << "Sediu"
                            << "10.0.0.5:8080"
                            << "http";
    QTest::newRow("digest of non-ASCII") << "Firma SHA"
                                         << "diac"
                                         << "Parolă1"
                                         << "kv_sha"
                                         << "operator"
                                         << "Sediu"
                                         << "10.0.0.5:8080"
                                         << "http";
    QTest::newRow("digest of empty password") << "Firma SHA"
                                              << "gol"
                                              << ""
                                              << "kv_sha"
                                              << "operator"
                                              << "Sediu"
                                              << "10.0.0.5:8080"
                                              << "http";
    // A hash-type marker in another case, or an empty one, makes the company compare the password
    // as typed.
    QTest::newRow("other-case hash type: as typed") << "Firma SHA Mic"
                                                    << "plain"
                                                    << "Parola1"
                                                    << "kv_sha"
                                                    << "operator"
                                                    << "Sediu"
                                                    << "10.0.0.5:8080"
                                                    << "http";
    QTest::newRow("empty hash type: as typed") << "Firma SHA Gol"
                                               << "plain"
                                               << "Parola1"
                                               << "kv_sha"
                                               << "operator"
                                               << "Sediu"
                                               << "10.0.0.5:8080"
                                               << "http";
    // Several own-company rows: the values of the first row are used, which gives port 18080 and
    // http.
    QTest::newRow("several eu rows: first, 18080") << "Firma Multi EU"
                                                   << "ok"
                                                   << "Parola1"
                                                   << "kv_multieu"
                                                   << "operator"
                                                   << "Sediu"
                                                   << "host:18080"
                                                   << "http";
    // A null jas_ip and an empty one both leave glJasIP empty while glJasProtocol stays https.
    QTest::newRow("jas_ip null") << "Firma Jas Null"
                                 << "ok"
                                 << "Parola1"
                                 << "kv_jasnull"
                                 << "operator"
                                 << "Sediu"
                                 << ""
                                 << "https";
    QTest::newRow("jas_ip empty") << "Firma Jas Gol"
                                  << "ok"
                                  << "Parola1"
                                  << "kv_jasgol"
                                  << "operator"
                                  << "Sediu"
                                  << ""
                                  << "https";
    // The company database has no TLS, yet the sign-in succeeds, because the company connection
    // uses sslmode prefer.
    QTest::newRow("company without TLS: prefer") << "Firma Plain"
                                                 << "ok"
                                                 << "Parola1"
                                                 << "kv_plain"
                                                 << "operator"
                                                 << "Sediu"
                                                 << "10.0.0.5:8080"
                                                 << "http";
}

void TestSignIn::successFillsSessionRecord()
{
    QFETCH(QString, company);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(QString, role);
    QFETCH(QString, workPoint);
    QFETCH(QString, jasIp);
    QFETCH(QString, protocol);
    SignInHarness h;
    QCOMPARE(h.attempt(company, user, password), QStringList());
    QVERIFY(h.accepted());
    QVERIFY(!h.login().isVisible());
    const TdmCon& dm = h.dm();
    QCOMPARE(dm.glNumeFirma, company);
    QCOMPARE(dm.glUser, user);
    // glUserPass keeps the password as typed, even for digest companies, where a digest is what
    // gets compared.
    QCOMPARE(dm.glUserPass, password);
    QCOMPARE(dm.glDataBase, database);
    QCOMPARE(dm.glUserRol, role);
    QCOMPARE(dm.glEuPL, workPoint);
    QCOMPARE(dm.glJasIP, jasIp);
    QCOMPARE(dm.glJasProtocol, protocol);
    // The password edit is cleared only after a success, so the password is not left in the hidden
    // dialog.
    QVERIFY(h.login().Edit3->text().isEmpty());
}

void TestSignIn::statementStatesAfterSuccess()
{
    SignInHarness h;
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"), QStringList());
    TdmCon& dm = h.dm();
    // After a success the company connection is closed while the directory connection stays open.
    // Only the grant and own-company statements stay open, positioned on the rows used.
    QVERIFY(!dm.conQel.connected());
    QVERIFY(dm.conQelMob.connected());
    QVERIFY(!h.login().dsQelMobil->isActive());
    QVERIFY(!dm.dsEmitent.isActive());
    QVERIFY(!dm.dsAplicatieMob.isActive());
    QVERIFY(dm.dsAplicatieMobEmitent.isActive());
    QVERIFY(dm.dsEu.isActive());
    QCOMPARE(dm.dsAplicatieMobEmitent.fieldText("rol"), QString("operator"));
    QCOMPARE(dm.dsEu.fieldText("eu"), QString("kv_ok"));
}

void TestSignIn::companyConnectionRepointedAtEachAttempt()
{
    SignInHarness h;
    // A wrong password is refused only after the company connection has been pointed at that
    // company's database, so every attempt overwrites the database, port and sslmode of the one
    // before.
    QCOMPARE(h.attempt("Firma OK", "ok", "wrong"), QStringList{"User, Password eronate."});
    QCOMPARE(h.dm().conQel.database(), QString("kv_ok"));
    QCOMPARE(h.dm().conQel.sslMode(), db::SslMode::Prefer);
    QCOMPARE(h.attempt("Firma Plain", "ok", "wrong"), QStringList{"User, Password eronate."});
    QCOMPARE(h.dm().conQel.database(), QString("kv_plain"));
    QCOMPARE(h.dm().conQel.port(), testenv::plainPort());
    // This company's row names localhost as its server, and the third attempt succeeds after the
    // two failures.
    QCOMPARE(h.attempt("Firma Localhost", "ok", "Parola1"), QStringList());
    QCOMPARE(h.dm().conQel.server(), QString("localhost"));
    QVERIFY(h.accepted());
}

void TestSignIn::failureKeepsEarlierSessionFields()
{
    // The own-company check fails after the access checks: the fields of those checks are
    // filled, the two fields of the last step keep their values, and the dialog stays open.
    SignInHarness h;
    // Preset so the test can tell that the failing last step did not overwrite these fields.
    h.dm().glJasIP = "old";
    h.dm().glJasProtocol = "old";
    QCOMPARE(h.attempt("Firma Fara GLN", "ok", "Parola1"),
             QStringList{"dsEu: Field 'gln' not found."});
    QCOMPARE(h.dm().glUser, QString("ok"));
    QCOMPARE(h.dm().glDataBase, QString("kv_nogln"));
    QCOMPARE(h.dm().glJasIP, QString("old"));
    QCOMPARE(h.dm().glJasProtocol, QString("old"));
    QVERIFY(!h.accepted() && h.login().isVisible());
    QVERIFY(!h.dm().dsEu.isActive());
}

void TestSignIn::directoryWithoutTlsIsRefused()
{
    // The harness is pointed at the server port without TLS for the directory; the directory
    // connection insists on SSL, so it fails before any lookup is made.
    SignInHarness h(testenv::plainPort());
    const QStringList shown = h.attempt("Firma OK", "ok", "Parola1");
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains("SSL"), qPrintable(shown.first()));
    QCOMPARE(h.dm().glNumeFirma, QString("Firma OK"));
    QVERIFY(!h.dm().conQelMob.connected());
    // "qel1" is the database the company connection starts with; it is unchanged because the
    // directory was never reached.
    QCOMPARE(h.dm().conQel.database(), QString("qel1"));
}

void TestSignIn::directoryCertificateVerified()
{
    SignInHarness h;
    // The settings are rewritten with the third argument true, and restart makes the harness use
    // them; the sign-in must then still succeed over TLS.
    h.settingsPath = testenv::writeSettings(h.settingsDir, testenv::tlsPort(), true);
    h.restart();
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"), QStringList());
    QVERIFY(h.accepted());
}

void TestSignIn::missingSettingsFileIsReported()
{
    SignInHarness h;
    // The settings file is read at each attempt, not when the harness is built, so removing it now
    // is enough for the attempt to fail.
    QFile::remove(h.settingsPath);
    const QStringList shown = h.attempt("Firma OK", "ok", "Parola1");
    QCOMPARE(shown,
             QStringList{QString("Fisierul de configurare \"%1\" lipseste.").arg(h.settingsPath)});
    QVERIFY(h.login().isVisible());
    QCOMPARE(h.login().Edit1->text(), QString("Firma OK"));
}

void TestSignIn::settingsReadableByOthersRefused()
{
#ifdef Q_OS_WIN
    // QSKIP ends the test here on Windows, so the permission bits below are only set elsewhere.
    QSKIP("Windows has no permission bits for others: its access list is judged instead "
          "(tst_settings_file_access)");
#endif
    SignInHarness h;
    // Read permission for others is added on top of owner read and write, and the file is refused
    // before any connection is opened.
    QFile::setPermissions(h.settingsPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"),
             QStringList{QString("Fisierul de configurare \"%1\" poate fi citit de toti "
                                 "utilizatorii; permiteti citirea doar proprietarului si grupului "
                                 "sau.")
                             .arg(h.settingsPath)});
    QVERIFY(!h.dm().conQelMob.connected());
}

void TestSignIn::mainWindowSignsIn()
{
    SignInHarness h;
    // objects is the harness's set of forms; the main window starts with the login panel shown and
    // the button focused.
    TfMenuSalTRZ& menu = *h.objects->fMenuSalTRZ;
    menu.show();
    QVERIFY(menu.PanelLogin->isVisible());
    QVERIFY(!menu.PanelMenu->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QCOMPARE(QApplication::focusWidget(), menu.ButtonLogin);

    // First the dialog is closed with its close box: nothing happens.
    QTimer::singleShot(0, &h.login(), [&] { h.login().reject(); });
    menu.ButtonLogin->click();
    QVERIFY(menu.PanelLogin->isVisible());

    // The same method runs the sign-in inside the open dialog; after it the menu panel replaces
    // the login panel and the labels show the session.
    QTimer::singleShot(0, &h.login(), [&] { h.attempt("Firma OK", "diac", "Parolă1"); });
    menu.ButtonLogin->click();
    QVERIFY(!menu.PanelLogin->isVisible());
    QVERIFY(menu.PanelMenu->isVisible());
    QCOMPARE(menu.LabelDataBase->text(), QString("kv_ok"));
    QCOMPARE(menu.LabelUser->text(), QString("User diac"));
    QVERIFY(menu.Label2->isVisible());
}

// A user name with markup reads in the main window exactly as typed, not as italics and "&".
void TestSignIn::mainWindowShowsUserNameAsText()
{
    SignInHarness h;
    TfMenuSalTRZ& menu = *h.objects->fMenuSalTRZ;
    menu.show();
    // The name contains both a tag and an entity, so rich-text rendering would show italics and
    // "&" instead of the typed characters.
    const QString user = "<i>Ana</i> &amp; co";
    QTimer::singleShot(0, &h.login(), [&] { h.attempt("Firma OK", user, "Parola1"); });
    // Calls the click handler directly instead of simulating a click; the zero-delay timer still
    // fires inside the dialog it opens.
    menu.ButtonLoginClick();
    QVERIFY(menu.PanelMenu->isVisible());
    QCOMPARE(menu.LabelUser->text(), "User " + user);
    QCOMPARE(menu.LabelUser->textFormat(), Qt::PlainText);
    QCOMPARE(menu.LabelDataBase->textFormat(), Qt::PlainText);
}

void TestSignIn::markupShownAsText_data()
{
    // expected is matched as a prefix, because the client library may add more text after the
    // message.
    QTest::addColumn<QString>("directoryHost");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected"); // the start of the text shown
    // The user name reaches the grant refusal message as it was typed.
    QTest::newRow("user name") << testenv::host() << markupUser
                               << "Aplicatia kventrz nu este disponibila pentru user-ul "
                                      + markupUser + ".";
    // A host name with markup, written into the settings file, comes back inside the client
    // library's name-resolution error.
    QTest::newRow("host name from the settings file")
        << "<b>kv</b><img src=\"kv-missing.png\">"
        << "ok"
        << "could not translate host name \"<b>kv</b><img src=\"kv-missing.png\">\"";
}

// The real error box (not the recorder): titled with the application name, an error icon, one
// OK button, and the message as plain text, markup and all, never drawn as bold text, links or
// images.
void TestSignIn::markupShownAsText()
{
    QFETCH(QString, directoryHost);
    QFETCH(QString, user);
    QFETCH(QString, expected);
    SignInHarness h;
    // The settings are rewritten with the given directory host, then restart makes the harness use
    // them.
    h.settingsPath =
        testenv::writeSettings(h.settingsDir, testenv::tlsPort(), false, directoryHost);
    h.restart();
    // Clearing the error display lets the real message box appear, so readErrorBoxes can capture
    // its title, icon, buttons and text format.
    platform::setErrorDisplay({});
    const testenv::ErrorBoxSeen box =
        testenv::readErrorBoxes([&] { h.attempt("Firma OK", user, "Parola1"); });
    QCOMPARE(box.count, 1);
    QVERIFY2(box.text.startsWith(expected), qPrintable(box.text));
    QCOMPARE(box.textFormat, Qt::PlainText);
    QCOMPARE(box.title, QString("kventrz"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{"OK"});
}

void TestSignIn::environmentDoesNotSteerConnections_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<Variables>("variables");
    // Static because QtTest runs the test rows after this function returns; a local directory
    // would delete the file before the connections could read it.
    static QTemporaryDir files;
    const QString junk = files.filePath("junk.pem");
    QFile file(junk);
    // The file only needs to exist and not be a certificate; if it cannot be written, the path
    // alone is still passed.
    if (file.open(QIODevice::WriteOnly))
        file.write("not a certificate\n");
    const QByteArray junkPath = junk.toUtf8();

    // Each of these, if libpq took it, would make the sign-in fail or go elsewhere.
    const Variables steering{
        {"PGHOSTADDR", "127.0.0.2"},
        {"PGOPTIONS", "-c search_path=kv_nowhere"},
        {"PGSERVICE", "kv_no_such_service"},
        {"PGSSLROOTCERT", junkPath},
        {"PGSSLCERT", junkPath},
        {"PGTARGETSESSIONATTRS", "read-only"},
        {"PGSSLMINPROTOCOLVERSION", "TLSv1.3x"},
        {"PGSSLMAXPROTOCOLVERSION", "TLSv1.1"},
    };
    // One row per variable, named after it, so a failure shows which variable got through.
    for (const auto& variable : steering)
        QTest::newRow(variable.first.constData()) << "Firma OK" << Variables{variable};
    // libpq refuses a connection without TLS when channel binding is required, so this variable
    // would only break a company database that lacks TLS.
    QTest::newRow("PGCHANNELBINDING, server without TLS")
        << "Firma Plain" << Variables{{"PGCHANNELBINDING", "require"}};

    // And the ones the connections always set, all at once with the rest.
    Variables all = steering;
    // The full set repeats the channel-binding setting, so the row for the company without TLS
    // meets it alongside every other variable.
    all << std::pair<QByteArray, QByteArray>{"PGCHANNELBINDING", "require"};
    const Variables others{
        {"PGHOST", "127.0.0.9"},
        {"PGPORT", "1"},
        {"PGDATABASE", "kv_none"},
        {"PGUSER", "kv_nobody"},
        {"PGPASSWORD", "wrong"},
        {"PGPASSFILE", "/dev/null"},
        {"PGSSLMODE", "disable"},
        {"PGREQUIRESSL", "0"},
        {"PGGSSENCMODE", "require"},
        {"PGCONNECT_TIMEOUT", "1"},
        {"PGCLIENTENCODING", "LATIN1"},
        {"PGAPPNAME", "<b>x</b>"},
        {"PGSSLKEY", junkPath},
        {"PGSSLCRL", junkPath},
        {"PGSSLCRLDIR", junkPath},
        {"PGSSLSNI", "0"},
        {"PGSSLCOMPRESSION", "1"},
        {"PGREQUIREPEER", "kv_nobody"},
        {"PGKRBSRVNAME", "kv_none"},
        {"PGGSSLIB", "sspi"},
        {"PGSERVICEFILE", "/dev/null"},
        {"PGSYSCONFDIR", "/dev/null"},
        {"PGDATESTYLE", "SQL, DMY"},
        {"PGTZ", "Pacific/Kiritimati"},
        {"PGGEQO", "off"},
    };
    all << others;
    // Both companies are run with every variable set at once, covering the company connection with
    // and without TLS.
    QTest::newRow("all at once, company with TLS") << "Firma OK" << all;
    QTest::newRow("all at once, company without TLS") << "Firma Plain" << all;
}

// The connections go where the settings file and the directory say, with the options the program
// sets, whatever PG* variables the environment holds.
void TestSignIn::environmentDoesNotSteerConnections()
{
    QFETCH(QString, company);
    QFETCH(Variables, variables);
    // The guard is declared before the harness, so the variables are in place when the harness is
    // built and are removed only after it is destroyed.
    EnvironmentGuard environment;
    for (const auto& [name, value] : variables)
        environment.set(name, value);
    SignInHarness h;
    QCOMPARE(h.attempt(company, "ok", "Parola1"), QStringList());
    QVERIFY(h.accepted());
    // The own-company row is read from the company database; matching its eu field with glDataBase
    // shows that the connection reached the intended database.
    QCOMPARE(h.dm().dsEu.fieldText("eu"), h.dm().glDataBase);
}

// A restart of the directory server between two attempts: the next attempt opens a new session
// instead of failing on the dropped one.
void TestSignIn::directorySessionEndedByServer()
{
    SignInHarness h;
    // An unknown company still leaves the directory connection open; that open session is what
    // endSessionsOn then ends.
    QCOMPARE(h.attempt("Firma Gresita", "ok", "Parola1"), QStringList{"Companie inexistenta."});
    QVERIFY(h.dm().conQelMob.connected());
    endSessionsOn(QStringLiteral("qel_mob"));
    QCOMPARE(h.attempt("Firma OK", "ok", "Parola1"), QStringList());
    QVERIFY(h.accepted());
}

void TestSignIn::companyRowsRefused_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("message");
    // Every port outside 1 to 65535 is refused, and the rejected value is shown in the message. A
    // blank server name counts as missing.
    QTest::newRow("port 0") << "Firma Port Zero"
                            << "Portul companiei din director nu este valid: 0.";
    QTest::newRow("negative port") << "Firma Port Negativ"
                                   << "Portul companiei din director nu este valid: -5.";
    QTest::newRow("port above 65535") << "Firma Port Mare"
                                      << "Portul companiei din director nu este valid: 70000.";
    QTest::newRow("no server") << "Firma Fara Server"
                               << "Serverul companiei lipseste din director.";
    QTest::newRow("blank server") << "Firma Server Gol"
                                  << "Serverul companiei lipseste din director.";
    QTest::newRow("no database") << "Firma Fara Baza"
                                 << "Baza de date a companiei lipseste din director.";
}

// A directory row that cannot name a company server is refused before anything is sent: the
// company connection keeps its settings and never connects.
void TestSignIn::companyRowsRefused()
{
    QFETCH(QString, company);
    QFETCH(QString, message);
    SignInHarness h;
    int connects = 0;
    // connected is a bool, so the counter adds one for each change to connected and nothing for
    // each change to disconnected.
    QObject::connect(&h.dm().conQel, &db::PgConnection::connectedChanged,
                     [&](bool connected) { connects += connected; });
    QCOMPARE(h.attempt(company, "ok", "Parola1"), QStringList{message});
    QCOMPARE(connects, 0);
    // Initial values: database "qel1", the default port and sslmode require, which shows the row
    // was refused before the connection was repointed.
    QCOMPARE(h.dm().conQel.database(), QString("qel1"));
    QCOMPARE(h.dm().conQel.port(), db::PgConnection::kDefaultPort);
    QCOMPARE(h.dm().conQel.sslMode(), db::SslMode::Require);
    QVERIFY(h.login().isVisible());
    QVERIFY(!h.login().dsQelMobil->isActive());
}

void TestSignIn::nullPortMeansDefault()
{
    SignInHarness h;
    // A non-default port is set first, so leaving the old port in place would be caught.
    h.dm().conQel.setPort(1234);
    const QStringList shown = h.attempt("Firma Port Null", "ok", "Parola1");
    // 5432 is PostgreSQL's standard port. The attempt may still report other errors; none of them
    // may be the port refusal, whose messages begin with "Portul".
    QCOMPARE(h.dm().conQel.port(), 5432);
    QCOMPARE(h.dm().conQel.database(), QString("kv_ok"));
    for (const QString& text : shown)
        QVERIFY2(!text.startsWith("Portul"), qPrintable(text));
}

// Fixed expected digests in lowercase hexadecimal for ASCII, non-ASCII and empty input.
void TestSignIn::digestOfPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("digest");
    QTest::newRow("ascii") << "Parola1"
                           << "fe2bdd1eb87a26d48260eea565fcc5434b9f020531797140f697527c56216e1a";
    QTest::newRow("utf-8") << "Parolă1"
                           << "f0ff31dc3a7a50e1b02f3928d742cba146e7ef4db0cd6db91286be8f1ebede96";
    QTest::newRow("empty") << ""
                           << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
}

void TestSignIn::digestOfPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, digest);
    // passwordDigest needs no database, which is why init skips the database requirement for this
    // test.
    QCOMPARE(passwordDigest(password), digest);
}

// Creates the application object and runs each private slot as a test; the moc include that
// follows builds the Q_OBJECT class defined in this file.
QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
