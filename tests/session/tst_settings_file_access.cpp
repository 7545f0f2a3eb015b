#include "session/SettingsFileAccess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using settings_access::FileFacts;
using settings_access::Reader;
using settings_access::Verdict;

Q_DECLARE_METATYPE(Verdict)

namespace {
constexpr unsigned alice = 1000;
constexpr unsigned bob = 1001;
constexpr unsigned root = 0;
constexpr unsigned kventrz = 990;
} // namespace

class TestSettingsFileAccess : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void messages_data();
    void messages();
    void filesOnDisk_data();
    void filesOnDisk();
    void fileOfAnotherUser();
};

void TestSettingsFileAccess::rule_data()
{
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<unsigned>("owner");
    QTest::addColumn<unsigned>("reader");
    QTest::addColumn<bool>("inGroup");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("owner only") << 0600u << alice << alice << false << Verdict::Accepted;
    QTest::newRow("owner read only") << 0400u << alice << alice << false << Verdict::Accepted;
    QTest::newRow("owner+group, owner runs")
        << 0640u << alice << alice << true << Verdict::Accepted;
    QTest::newRow("root:kventrz 0640, member")
        << 0640u << root << alice << true << Verdict::Accepted;
    QTest::newRow("root:kventrz 0640, root") << 0640u << root << root << false << Verdict::Accepted;
    // Root reads whatever the bits say.
    QTest::newRow("no read bits, root runs") << 0000u << root << root << false << Verdict::Accepted;
    QTest::newRow("world-readable") << 0644u << alice << alice << true << Verdict::ReadableByAll;
    QTest::newRow("world-readable only")
        << 0604u << root << alice << false << Verdict::ReadableByAll;
    QTest::newRow("group-writable") << 0660u << root << alice << true << Verdict::WritableByOthers;
    QTest::newRow("world-writable")
        << 0602u << alice << alice << false << Verdict::WritableByOthers;
    QTest::newRow("owned by another user")
        << 0600u << bob << alice << false << Verdict::OwnedByAnotherUser;
    QTest::newRow("another user's group file")
        << 0640u << bob << alice << true << Verdict::OwnedByAnotherUser;
    QTest::newRow("another user's file, root runs")
        << 0600u << bob << root << false << Verdict::OwnedByAnotherUser;
    QTest::newRow("root:kventrz 0640, not a member")
        << 0640u << root << alice << false << Verdict::NotReadableByReader;
    QTest::newRow("root only") << 0600u << root << alice << true << Verdict::NotReadableByReader;
    QTest::newRow("owner cannot read")
        << 0200u << alice << alice << false << Verdict::NotReadableByReader;
}

void TestSettingsFileAccess::rule()
{
    QFETCH(unsigned, mode);
    QFETCH(unsigned, owner);
    QFETCH(unsigned, reader);
    QFETCH(bool, inGroup);
    QFETCH(Verdict, verdict);
    QCOMPARE(settings_access::judge(FileFacts{mode, owner, kventrz}, Reader{reader, inGroup}),
             verdict);
}

void TestSettingsFileAccess::messages_data()
{
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<unsigned>("owner");
    QTest::addColumn<unsigned>("reader");
    QTest::addColumn<QString>("text");
    const QString file = "Fisierul de configurare \"/opt/kventrz/kVenTRZ.ini\" ";
    QTest::newRow("readable by all")
        << 0644u << root << alice
        << file
               + "poate fi citit de toti utilizatorii; permiteti citirea doar proprietarului si "
                 "grupului sau";
    QTest::newRow("writable by others")
        << 0660u << root << alice
        << file
               + "poate fi modificat si de alti utilizatori decat proprietarul; permiteti "
                 "scrierea doar proprietarului";
    QTest::newRow("owned by another user")
        << 0600u << bob << alice
        << file
               + "apartine utilizatorului \"bob\"; el trebuie sa apartina lui root sau "
                 "utilizatorului care porneste programul";
    QTest::newRow("not in the group")
        << 0640u << root << alice
        << file
               + "nu poate fi citit de utilizatorul \"alice\"; cereti administratorului sa va "
                 "adauge in grupul kventrz";
    QTest::newRow("group may not read")
        << 0600u << root << alice
        << file
               + "nu poate fi citit de utilizatorul \"alice\"; cereti administratorului sa "
                 "permita citirea grupului kventrz si sa va adauge in el";
    QTest::newRow("owner may not read")
        << 0200u << alice << alice
        << file + "nu poate fi citit de utilizatorul \"alice\"; permiteti citirea proprietarului";
    QTest::newRow("accepted") << 0640u << root << alice << QString();
}

void TestSettingsFileAccess::messages()
{
    QFETCH(unsigned, mode);
    QFETCH(unsigned, owner);
    QFETCH(unsigned, reader);
    QFETCH(QString, text);
    const FileFacts file{mode, owner, kventrz};
    // Only "accepted" names a member of the group: every other row shows the hint for a stranger.
    const Reader who{reader, text.isEmpty()};
    const settings_access::Names names{owner == bob    ? "bob"
                                       : owner == root ? "root"
                                                       : "alice",
                                       "alice", "kventrz"};
    QCOMPARE(settings_access::message(settings_access::judge(file, who), "/opt/kventrz/kVenTRZ.ini",
                                      file, who, names),
             text);
}

// The same rule on real files of the user running the tests: the facts are read from the disk.
void TestSettingsFileAccess::filesOnDisk_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("0600") << 0600 << QString();
    QTest::newRow("0640") << 0640 << QString();
    QTest::newRow("0644") << 0644 << "poate fi citit de toti utilizatorii";
    QTest::newRow("0620") << 0620 << "poate fi modificat si de alti utilizatori";
}

void TestSettingsFileAccess::filesOnDisk()
{
    QFETCH(int, mode);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath("kVenTRZ.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[database]\npassword=s3cret\n");
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)), 0);
    const QString shown = settings_access::checkFile(path);
    if (refusal.isEmpty())
        QCOMPARE(shown, QString());
    else
        QVERIFY2(shown.startsWith("Fisierul de configurare \"" + path + "\" " + refusal),
                 qPrintable(shown));
    QVERIFY(!shown.contains("s3cret"));
}

void TestSettingsFileAccess::fileOfAnotherUser()
{
    if (geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QTemporaryDir dir;
    const QString path = dir.filePath("kVenTRZ.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    constexpr uid_t nobody = 65534;
    QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody, static_cast<gid_t>(-1)), 0);
    const QString shown = settings_access::checkFile(path);
    QVERIFY2(shown.contains("apartine utilizatorului"), qPrintable(shown));
}

QTEST_MAIN(TestSettingsFileAccess)
#include "tst_settings_file_access.moc"
