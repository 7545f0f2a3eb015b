#include "session/DeploymentSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestDeploymentSettings : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void incompleteFiles_data();
    void incompleteFiles();

private:
    QString write(const QByteArray& text);
    QTemporaryDir m_dir;
};

QString TestDeploymentSettings::write(const QByteArray& text)
{
    const QString path = m_dir.filePath("kVenTRZ.ini");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void TestDeploymentSettings::values_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << QByteArray(
        "[directory]\nhost=db.local\n[database]\npassword=s3cret\n")
                           << "db.local" << 5432 << "s3cret";
    QTest::newRow("port and comma")
        << QByteArray("[directory]\nhost=h\nport=6543\n[database]\npassword=ab,cd\n") << "h" << 6543
        << "ab,cd";
    QTest::newRow("quoted semicolon")
        << QByteArray("[directory]\nhost=h\n[database]\npassword=\"ab;cd\"\n") << "h" << 5432
        << "ab;cd";
}

void TestDeploymentSettings::values()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, password);
    const DeploymentSettings settings = DeploymentSettings::load(write(text));
    QCOMPARE(settings.directoryHost, host);
    QCOMPARE(settings.directoryPort, port);
    QCOMPARE(settings.password, password);
}

void TestDeploymentSettings::incompleteFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("no host") << QByteArray("[database]\npassword=x\n")
                             << "nu contine [directory] host";
    QTest::newRow("no password") << QByteArray("[directory]\nhost=h\n")
                                 << "nu contine [database] password";
    QTest::newRow("bad port") << QByteArray(
        "[directory]\nhost=h\nport=abc\n[database]\npassword=x\n")
                              << "[directory] port nu este valid";
}

void TestDeploymentSettings::incompleteFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    try {
        DeploymentSettings::load(write(text));
        QFAIL("an incomplete settings file was accepted");
    } catch (const std::runtime_error& error) {
        const QString shown = QString::fromUtf8(error.what());
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QVERIFY(!shown.contains("password=x"));
    }
}

QTEST_MAIN(TestDeploymentSettings)
#include "tst_deployment_settings.moc"
