/*
 * Checks how DeploymentSettings reads the program's INI-style settings file: which values it
 * takes, that passwords reach a server unchanged, and the messages it gives for damaged,
 * incomplete or misplaced files. Most tests write their text with write() into one temporary
 * folder as kVenTRZ.ini, replacing the previous row's file, then call load() or problem() on that
 * path. loadError() turns a thrown std::runtime_error into its text, so error rows compare strings
 * and a successful load yields an empty string. The password test needs running test databases and
 * an administrator account named by environment variables.
 */
#include "db/PgConnection.h"
#include "db/PgQuery.h"
#include "session/DeploymentSettings.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

class TestDeploymentSettings : public QObject {
    Q_OBJECT
private slots:
    void defaultPathIsWrittenAsThePlatformWritesPaths();
    void values_data();
    void values();
    void passwordReachesServerAsWritten_data();
    void passwordReachesServerAsWritten();
    void incompleteFiles_data();
    void incompleteFiles();
    void notAFile_data();
    void notAFile();
    void problemSaysWhoMendsIt_data();
    void problemSaysWhoMendsIt();

private:
    QString write(const QByteArray& text);
    QString loadError(const QString& path);
    // One folder for the whole test object; every write() uses the same name in it.
    QTemporaryDir m_dir;
};

// Truncate matters because rows share the path: a shorter text must not keep the tail of a longer
// one. The file ends readable and writable by its owner only.
QString TestDeploymentSettings::write(const QByteArray& text)
{
    const QString path = m_dir.filePath("kVenTRZ.ini");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Only std::runtime_error is caught. An empty result means load() accepted the file, which fails
// any incompleteFiles row, since its expected message is never empty.
QString TestDeploymentSettings::loadError(const QString& path)
{
    try {
        DeploymentSettings::load(path);
    } catch (const std::runtime_error& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

// With no port in the file the port is 5432, and with no [tls] section the root certificate is
// empty.
void TestDeploymentSettings::values_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("rootCertificate");
    QTest::newRow("plain") << QByteArray("[directory]\nhost=db.local\n[database]\npassword=s\n")
                           << "db.local" << 5432 << "";
    // Worked: '  host = db.local   ; directory' gives db.local, trimmed and without its comment;
    // 'port=6543;default 5432' gives 6543 though no blank precedes the ';'; lines opening with ';'
    // or '#' and empty lines are skipped; the certificate path keeps its backslashes.
    QTest::newRow("blanks, comments, port, certificate")
        << QByteArray("; kVenTRZ\n# deployment\n\n[directory]\n  host = db.local   ; directory\n"
                      "port=6543;default 5432\n[database]\npassword=s\n[tls]\n"
                      "root_certificate=C:\\CA\\ca.crt\n")
        << "db.local" << 6543 << "C:\\CA\\ca.crt";
    // The byte-order mark and each CR are dropped, and section and key names match in any letter
    // case.
    QTest::newRow("Windows line ends, byte-order mark, letter case")
        << QByteArray("\xEF\xBB\xBF[Directory]\r\nHOST=db.local\r\n[DATABASE]\r\nPassword=s\r\n")
        << "db.local" << 5432 << "";
    QTest::newRow("a key given twice keeps the last value")
        << QByteArray("[directory]\nhost=a\nhost=b\n[database]\npassword=s\n") << "b" << 5432 << "";
}

void TestDeploymentSettings::values()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, rootCertificate);
    const DeploymentSettings settings = DeploymentSettings::load(write(text));
    QCOMPARE(settings.directoryHost, host);
    QCOMPARE(settings.directoryPort, port);
    QCOMPARE(settings.rootCertificate, rootCertificate);
    QCOMPARE(settings.password, QString("s"));
}

// Unquoted values are taken as written up to a comment; quotes keep blanks and ';' inside them.
void TestDeploymentSettings::passwordReachesServerAsWritten_data()
{
    QTest::addColumn<QByteArray>("written"); // what follows "password=" in the file
    QTest::addColumn<QString>("password");   // what the server must receive
    QTest::newRow("comma and blank") << QByteArray("a, b") << "a, b";
    QTest::newRow("backslash") << QByteArray("back\\slash") << "back\\slash";
    // Forms that the QSettings INI format would decode as special values must come through
    // literally.
    QTest::newRow("@ByteArray") << QByteArray("@ByteArray(xyz)") << "@ByteArray(xyz)";
    QTest::newRow("@Variant, percent, equals")
        << QByteArray("@Variant(%41)=x") << "@Variant(%41)=x";
    QTest::newRow("quote inside, unquoted") << QByteArray("a\"b'c") << "a\"b'c";
    QTest::newRow("inline comment") << QByteArray("ab   ; the technical password") << "ab";
    QTest::newRow("quoted semicolon") << QByteArray("\"ab;cd\" ; comment") << "ab;cd";
    QTest::newRow("quoted blanks around") << QByteArray("\"  ab  \"") << "  ab  ";
    // Worked: inside the quotes each backslash-quote becomes a quote, backslash-n stays as two
    // characters and the quoted ';' stays, giving say "hi"; then a backslash and n.
    QTest::newRow("escaped quote") << QByteArray("\"say \\\"hi\\\"; \\n\"") << "say \"hi\"; \\n";
    QTest::newRow("non-ASCII") << QByteArray("Parolă#1") << "Parolă#1";
}

// Each password as written in the file, checked by the server itself: the role's password is set
// to the expected text and the connection signs in with what the file gave.
void TestDeploymentSettings::passwordReachesServerAsWritten()
{
    QFETCH(QByteArray, written);
    QFETCH(QString, password);
    if (!testenv::haveDatabases())
        QSKIP("test databases not running: use scripts/run-tests.sh or scripts/test-db.sh");
    // The administrator comes from KV_TEST_PG_ADMIN_USER and KV_TEST_PG_ADMIN_PASSWORD and must be
    // able to alter the role kv_settings_pw.
    db::PgConnection admin;
    admin.setServer(testenv::host());
    admin.setPort(testenv::tlsPort());
    admin.setDatabase("postgres");
    admin.setUsername(qEnvironmentVariable("KV_TEST_PG_ADMIN_USER"));
    admin.setPassword(qEnvironmentVariable("KV_TEST_PG_ADMIN_PASSWORD"));
    db::PgQuery setPassword("dsAdmin", &admin);
    // The password as a dollar-quoted literal (no case contains the tag).
    setPassword.setSql({"alter role kv_settings_pw password $kvpw$" + password + "$kvpw$"});
    // open() runs the statement, so the role holds the expected text before the sign-in below.
    setPassword.open();

    // The written bytes follow password= unchanged, leaving quotes, comments and escapes to the
    // parser.
    const DeploymentSettings settings = DeploymentSettings::load(
        write("[directory]\nhost=h\n[database]\npassword=" + written + "\n"));
    // Checked before signing in, so a parsing difference shows as a text mismatch, not a refused
    // connection.
    QCOMPARE(settings.password, password);
    db::PgConnection connection;
    connection.setServer(testenv::host());
    connection.setPort(testenv::tlsPort());
    connection.setDatabase("postgres");
    connection.setUsername("kv_settings_pw");
    connection.setPassword(settings.password);
    connection.open();
    QVERIFY(connection.connected());
}

// Each message is a substring of the full error; rows opening with a quote require the line number
// or reason straight after the quoted path.
void TestDeploymentSettings::incompleteFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("no host") << QByteArray("[database]\npassword=x\n")
                             << "nu contine [directory] host";
    QTest::newRow("no password") << QByteArray("[directory]\nhost=h\n")
                                 << "nu contine [database] password";
    // An empty password is refused in the same words as a missing one.
    QTest::newRow("empty password") << QByteArray("[directory]\nhost=h\n[database]\npassword=\n")
                                    << "nu contine [database] password";
    QTest::newRow("bad port") << QByteArray(
        "[directory]\nhost=h\nport=abc\n[database]\npassword=x\n")
                              << "[directory] port nu este valid";
    QTest::newRow("quote not closed")
        << QByteArray("[directory]\nhost=h\n[database]\npassword=\"x;secret\n")
        << "\", linia 4: ghilimelele valorii nu sunt inchise";
    QTest::newRow("text after the closing quote")
        << QByteArray("[directory]\nhost=h\n[database]\npassword=\"x\"secret\n")
        << "\", linia 4: dupa ghilimelele de inchidere urmeaza alt text";
    QTest::newRow("line without =") << QByteArray("[directory]\nhost h\n[database]\npassword=x\n")
                                    << "\", linia 2: linia nu este de forma cheie=valoare";
    QTest::newRow("section not closed")
        << QByteArray("[directory\nhost=h\n") << "\", linia 1: sectiunea nu este de forma [nume]";
    // Cut at its NUL the password would still be sent, a shorter one; a NUL in a comment is
    // refused all the same, as the damage it is.
    QTest::newRow("NUL in the password")
        << QByteArray("[directory]\nhost=h\n[database]\npassword=x\0secret\n", 48)
        << "\", linia 4: linia contine un caracter nul, care nu este permis";
    // 50: the same bytes plus the two quotes.
    QTest::newRow("NUL in a quoted password")
        << QByteArray("[directory]\nhost=h\n[database]\npassword=\"x\0secret\"\n", 50)
        << "\", linia 4: linia contine un caracter nul, care nu este permis";
    // 45: 19 for the first two lines, 2 for '; ', the NUL, the LF, then 11 and 11; the comment is
    // the file's third line.
    QTest::newRow("NUL in a comment")
        << QByteArray("[directory]\nhost=h\n; \0\n[database]\npassword=x\n", 45)
        << "\", linia 3: linia contine un caracter nul, care nu este permis";
    // The lone byte 0xE9 before 's' is not valid UTF-8; this message names the file but no line.
    QTest::newRow("not UTF-8") << QByteArray(
        "[directory]\nhost=h\n[database]\npassword=x\xE9secret\n")
                               << "\": textul nu este scris in UTF-8";
}

// Clear messages naming the file and, for a line that breaks the syntax, its number; never the
// password.
void TestDeploymentSettings::incompleteFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const QString shown = loadError(write(text));
    QVERIFY2(shown.contains(message), qPrintable(shown));
    // Each message opens with the fixed phrase and the file's full path in quotes, whatever the
    // fault.
    QVERIFY2(shown.startsWith("Fisierul de configurare \"" + m_dir.filePath("kVenTRZ.ini")),
             qPrintable(shown));
    // Where a row puts 'secret' in the broken text, the message must not echo it.
    QVERIFY(!shown.contains("secret"));
}

void TestDeploymentSettings::notAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing"
                             << "lipseste";
    QTest::newRow("directory") << "directory"
                               << "nu este un fisier obisnuit";
    QTest::newRow("FIFO") << "FIFO"
                          << "nu este un fisier obisnuit";
    QTest::newRow("device") << "device"
                            << "nu este un fisier obisnuit";
}

// Something else in the settings file's place is named for what it is, at once (a FIFO is never
// waited on).
void TestDeploymentSettings::notAFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("kVenTRZ.ini");
    // The device case puts a symbolic link to /dev/null at the path, so the check must judge what
    // the link leads to.
    if (kind == "directory")
        QVERIFY(QDir().mkdir(path));
#ifdef Q_OS_WIN
    else if (kind == "FIFO" || kind == "device")
        QSKIP("Windows has no FIFOs or device nodes at a file's path");
#else
    else if (kind == "FIFO")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "device")
        QVERIFY(QFile::link("/dev/null", path));
#endif
    // The whole message must match: the quoted path, then the kind's phrase, nothing more.
    QCOMPARE(loadError(path), QString("Fisierul de configurare \"%1\" %2").arg(path, message));
}

// An empty text means no file at all; the sound row expects no problem and so no remedy.
void TestDeploymentSettings::problemSaysWhoMendsIt_data()
{
    QTest::addColumn<QByteArray>("text"); // empty: no file at all
    QTest::addColumn<QString>("remedy");
    QTest::newRow("missing") << QByteArray()
                             << "Administratorul trebuie sa il creeze, cu serverul directorului "
                                "([directory] host) si parola bazei de date ([database] password).";
    QTest::newRow("no password") << QByteArray("[directory]\nhost=h\n")
                                 << "Administratorul trebuie sa il completeze.";
    // Port 0 is refused like letters are, and calls for correcting, not completing.
    QTest::newRow("bad port") << QByteArray("[directory]\nhost=h\nport=0\n[database]\npassword=x\n")
                              << "Administratorul trebuie sa il corecteze.";
    // A syntax fault's remedy names its line, here the second, where host lacks its '='.
    QTest::newRow("line without =")
        << QByteArray("[directory]\nhost h\n") << "Administratorul trebuie sa corecteze linia 2.";
    QTest::newRow("sound") << QByteArray("[directory]\nhost=h\n[database]\npassword=x\n")
                           << QString();
}

// What the dialog tells before a sign-in: the refusal load() gives, and who must mend the file.
void TestDeploymentSettings::problemSaysWhoMendsIt()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, remedy);
    // A name apart from write()'s, so a kVenTRZ.ini left by an earlier row cannot be found for the
    // missing case.
    const QString path = text.isEmpty() ? m_dir.filePath("absent.ini") : write(text);
    const std::optional<DeploymentSettings::Error> problem = DeploymentSettings::problem(path);
    QCOMPARE(problem.has_value(), !remedy.isEmpty());
    if (!problem)
        return;
    // problem() carries the same text load() throws for that path, so both report one refusal.
    QCOMPARE(QString::fromUtf8(problem->what()), loadError(path));
    QCOMPARE(problem->remedy(), remedy);
}

// The settings file's path reaches the administrator in messages: on Windows with "\\", as
// Explorer shows it, where Qt gives "/".
void TestDeploymentSettings::defaultPathIsWrittenAsThePlatformWritesPaths()
{
    // The expected path is kVenTRZ.ini in the executable's own folder.
    QCOMPARE(DeploymentSettings::defaultPath(),
             QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/kVenTRZ.ini"));
}

QTEST_MAIN(TestDeploymentSettings)
#include "tst_deployment_settings.moc"
