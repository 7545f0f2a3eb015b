#include "session/DeploymentSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The commented example the package installs beside the program: once copied with the right
// mode, the program reads it (so its comments and layout suit the reader).
class TestSettingsExample : public QObject {
    Q_OBJECT
private slots:
    void exampleReads();
};

void TestSettingsExample::exampleReads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kVenTRZ.ini");
    QVERIFY(QFile::copy(KV_SETTINGS_EXAMPLE, path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const DeploymentSettings settings = DeploymentSettings::load(path);
    QCOMPARE(settings.directoryHost, QString("db.example.local"));
    QCOMPARE(settings.directoryPort, 5432);
    QCOMPARE(settings.password, QString("change-me"));
    QCOMPARE(settings.rootCertificate, QString());
}

QTEST_MAIN(TestSettingsExample)
#include "tst_settings_example.moc"
