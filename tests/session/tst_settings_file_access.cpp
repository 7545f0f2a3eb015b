/*
 * Tests the rules that decide whether the program may use its settings file, which holds the
 * database password. On POSIX, judge takes the file's mode, owner and group (FileFacts) and the
 * reader's uid and group standing (Reader) and returns a Verdict. message turns that Verdict into
 * the Romanian text the user sees, and remedy may add a line telling them to show it to the
 * administrator. On Windows, judgeAccessList takes the owner and access list (FileSecurity) and
 * returns an AclVerdict with the SIDs at fault, which accessListMessage puts into words. checkFile
 * applies the platform's rule to a real file. Most cases are table-driven, and the on-disk cases
 * skip on the other platform.
 */
#include "session/SettingsFileAccess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>

#include <aclapi.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using platform::AccessEntry;
using platform::FileSecurity;
using settings_access::AclVerdict;
using settings_access::FileFacts;
using settings_access::Reader;
using settings_access::Verdict;

// These declarations let the two verdict enums and FileSecurity serve as QTest data columns and as
// QFETCH types.
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(AclVerdict)
Q_DECLARE_METATYPE(FileSecurity)

namespace {
// Unix ids for the table rows. kventrz is the program's group, and most rows pass it as the file's
// group.
constexpr unsigned alice = 1000;
constexpr unsigned bob = 1001;
// uid 0, which the rule treats as able to read whatever the bits say.
constexpr unsigned root = 0;
constexpr unsigned kventrz = 990;

// Windows accounts and groups, by SID.
const QString administrators = "S-1-5-32-544";
const QString localSystem = "S-1-5-18";
const QString trustedInstaller = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
const QString users = "S-1-5-32-545";
const QString guests = "S-1-5-32-546";
const QString authenticatedUsers = "S-1-5-11";
const QString everyone = "S-1-1-0";
const QString ownerRights = "S-1-3-4";
const QString appPackages = "S-1-15-2-1";
// Two ordinary accounts. ana is the default runner in accessList_data, and ion runs the rows about
// another user's file.
const QString ana = "S-1-5-21-1-2-3-1001";
const QString ion = "S-1-5-21-1-2-3-1002";

// Access masks as Windows' security dialog sets them, and single rights.
constexpr quint32 fullControl = 0x1F01FF;
constexpr quint32 modify = 0x1301BF;
constexpr quint32 readAndExecute = 0x1200A9;
constexpr quint32 writeRights = 0x000116; // write data, append, extended attributes, attributes
constexpr quint32 writeAttributes = 0x000100;
constexpr quint32 appendData = 0x000004;
constexpr quint32 writeAccessList = 0x040000;
constexpr quint32 writeOwner = 0x080000;
// Generic rights must count as write access when granted, as the "everyone, generic write" and
// "generic all" rows require.
constexpr quint32 genericAll = 0x10000000;
constexpr quint32 genericWrite = 0x40000000;

AccessEntry allow(const QString& sid, quint32 mask)
{
    // The fields are the SID, whether the entry allows (true) or denies (false), and the access
    // mask.
    return {sid, true, mask};
}

AccessEntry deny(const QString& sid, quint32 mask)
{
    return {sid, false, mask};
}

FileSecurity ownedBy(const QString& owner, std::vector<AccessEntry> entries)
{
    // true means the file has an access list; FileSecurity{owner, false, {}} is a file with none
    // at all.
    return {owner, true, std::move(entries)};
}

// A file under Program Files, as it inherits its folder's list.
std::vector<AccessEntry> programFilesList()
{
    return {allow(localSystem, fullControl), allow(administrators, fullControl),
            allow(users, readAndExecute), allow(appPackages, readAndExecute)};
}

std::vector<AccessEntry> withEntries(std::vector<AccessEntry> list,
                                     std::initializer_list<AccessEntry> more)
{
    // Appends more after the existing entries. Order matters here, because the rule reads entries
    // in order.
    list.insert(list.end(), more);
    return list;
}
} // namespace

class TestSettingsFileAccess : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void messages_data();
    void messages();
    void otherGroupsAreNeverToJoin_data();
    void otherGroupsAreNeverToJoin();
    void groupJoinedAfterLogin_data();
    void groupJoinedAfterLogin();
    void listedInGroup_data();
    void listedInGroup();
    void remedies();
    void filesOnDisk_data();
    void filesOnDisk();
    void fileOfAnotherUser();
    void accessList_data();
    void accessList();
    void accessListMessages();
    void accessListOnDisk();
};

void TestSettingsFileAccess::rule_data()
{
    // Each row gives the mode bits, the owner's uid, the reader's uid, whether the reader holds
    // the group, and the expected verdict.
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<unsigned>("owner");
    QTest::addColumn<unsigned>("reader");
    QTest::addColumn<bool>("inGroup");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("owner only") << 0600u << alice << alice << false << Verdict::Accepted;
    QTest::newRow("owner read only") << 0400u << alice << alice << false << Verdict::Accepted;
    // The reader's own file is accepted even when the group may read it.
    QTest::newRow("owner+group, owner runs")
        << 0640u << alice << alice << true << Verdict::Accepted;
    QTest::newRow("root:kventrz 0640, member")
        << 0640u << root << alice << true << Verdict::Accepted;
    QTest::newRow("root:kventrz 0640, root") << 0640u << root << root << false << Verdict::Accepted;
    // Root reads whatever the bits say.
    QTest::newRow("no read bits, root runs") << 0000u << root << root << false << Verdict::Accepted;
    // Any read bit for others gives ReadableByAll. As the next row shows, this comes ahead of the
    // reader being unable to read (0604, alice not in the group).
    QTest::newRow("world-readable") << 0644u << alice << alice << true << Verdict::ReadableByAll;
    QTest::newRow("world-readable only")
        << 0604u << root << alice << false << Verdict::ReadableByAll;
    // A write bit for the group (0660) or for others (0602) gives WritableByOthers.
    QTest::newRow("group-writable") << 0660u << root << alice << true << Verdict::WritableByOthers;
    QTest::newRow("world-writable")
        << 0602u << alice << alice << false << Verdict::WritableByOthers;
    // A file owned by neither root nor the reader is refused, even when root runs, as the rows
    // below show.
    QTest::newRow("owned by another user")
        << 0600u << bob << alice << false << Verdict::OwnedByAnotherUser;
    QTest::newRow("another user's group file")
        << 0640u << bob << alice << true << Verdict::OwnedByAnotherUser;
    QTest::newRow("another user's file, root runs")
        << 0600u << bob << root << false << Verdict::OwnedByAnotherUser;
    // Group-readable, but alice does not hold the group.
    QTest::newRow("root:kventrz 0640, not a member")
        << 0640u << root << alice << false << Verdict::NotReadableByReader;
    QTest::newRow("root only") << 0600u << root << alice << true << Verdict::NotReadableByReader;
    // 0200: the owner may only write, so even the owner cannot read it.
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
    // The group is always kventrz here, so inGroup alone decides whether group bits apply to the
    // reader.
    QCOMPARE(settings_access::judge(FileFacts{mode, owner, kventrz}, Reader{reader, inGroup}),
             verdict);
}

void TestSettingsFileAccess::messages_data()
{
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<unsigned>("owner");
    QTest::addColumn<unsigned>("reader");
    QTest::addColumn<QString>("text");
    // Common start of every refusal; the accepted row expects an empty text.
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
    // 0640 and 0600 differ in whether the group may read. That decides whether the hint asks only
    // to be added to the group, or also to let the group read.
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
    // Owner name, reader name and group name, in that order. The owner's name follows the owner's
    // uid, so the bob row names bob.
    const settings_access::Names names{owner == bob    ? "bob"
                                       : owner == root ? "root"
                                                       : "alice",
                                       "alice", "kventrz"};
    QCOMPARE(settings_access::message(settings_access::judge(file, who), "/opt/kventrz/kVenTRZ.ini",
                                      file, who, names),
             text);
}

// A file whose group is not the program's (root:root 0640, a system group, another user's private
// group) is never worth joining: its members get far more than this file. The reader is told to
// have the file given to the program's group instead.
void TestSettingsFileAccess::otherGroupsAreNeverToJoin_data()
{
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("hint");
    const QString giveIt = "cereti administratorului sa dea fisierul grupului kventrz";
    QTest::newRow("root:root 0640") << 0640u << "root" << giveIt + " si sa va adauge in el";
    QTest::newRow("root:adm 0640") << 0640u << "adm" << giveIt + " si sa va adauge in el";
    QTest::newRow("root:alice 0640") << 0640u << "alice" << giveIt + " si sa va adauge in el";
    QTest::newRow("root:root 0600")
        << 0600u << "root" << giveIt + ", sa permita citirea grupului si sa va adauge in el";
    // A group known only by its number gets the same hint as a named one.
    QTest::newRow("group without a name")
        << 0640u << "4242" << giveIt + " si sa va adauge in el";
}

void TestSettingsFileAccess::otherGroupsAreNeverToJoin()
{
    QFETCH(unsigned, mode);
    QFETCH(QString, group);
    QFETCH(QString, hint);
    // The file's group is 0, not kventrz, and bob neither holds nor is listed in it. Every row is
    // therefore NotReadableByReader, and only the group read bit changes the hint.
    const FileFacts file{mode, root, 0};
    const Reader who{bob, false, false};
    const Verdict verdict = settings_access::judge(file, who);
    QCOMPARE(verdict, Verdict::NotReadableByReader);
    QCOMPARE(settings_access::message(verdict, "/opt/kventrz/kVenTRZ.ini", file, who,
                                      {"root", "bob", group}),
             "Fisierul de configurare \"/opt/kventrz/kVenTRZ.ini\" nu poate fi citit de "
             "utilizatorul \"bob\"; "
                 + hint);
    // The hint sends the reader to the administrator, so no remedy is added to it.
    QCOMPARE(settings_access::remedy(verdict, file, who), QString());
}

// A user the group database lists in the file's group, whose process does not hold that group,
// was added after their login session began: only logging in again gives it to them, which is
// what they are told. Where the group may not read, or the file is their own, that would not help.
void TestSettingsFileAccess::groupJoinedAfterLogin_data()
{
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<unsigned>("owner");
    // holds is whether the process has the group; listed is whether the group database names the
    // user in it.
    QTest::addColumn<bool>("holds");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("listed, not held")
        << 0640u << root << false << true << Verdict::GroupJoinedAfterLogin;
    // Holding the group makes the listing irrelevant: the file is accepted.
    QTest::newRow("listed and held") << 0640u << root << true << true << Verdict::Accepted;
    QTest::newRow("neither") << 0640u << root << false << false << Verdict::NotReadableByReader;
    QTest::newRow("listed, group may not read")
        << 0600u << root << false << true << Verdict::NotReadableByReader;
    // 0240 with alice as owner: the group may read, but owner bits apply to her, and they lack
    // read. So logging in again would not help.
    QTest::newRow("listed, own file the owner may not read")
        << 0240u << alice << false << true << Verdict::NotReadableByReader;
    // ReadableByAll comes ahead of the joined-after-login case.
    QTest::newRow("listed, readable by all")
        << 0644u << root << false << true << Verdict::ReadableByAll;
}

void TestSettingsFileAccess::groupJoinedAfterLogin()
{
    QFETCH(unsigned, mode);
    QFETCH(unsigned, owner);
    QFETCH(bool, holds);
    QFETCH(bool, listed);
    QFETCH(Verdict, verdict);
    const FileFacts file{mode, owner, kventrz};
    const Reader who{alice, holds, listed};
    QCOMPARE(settings_access::judge(file, who), verdict);
    // Only the GroupJoinedAfterLogin row goes on to check the message and remedy.
    if (verdict != Verdict::GroupJoinedAfterLogin)
        return;
    QCOMPARE(settings_access::message(verdict, "/opt/kventrz/kVenTRZ.ini", file, who,
                                      {"root", "alice", "kventrz"}),
             QString("Fisierul de configurare \"/opt/kventrz/kVenTRZ.ini\" nu poate fi citit inca "
                     "de utilizatorul \"alice\": ati fost adaugat in grupul kventrz dupa ce ati "
                     "intrat in sesiune; iesiti din sesiune si intrati din nou"));
    // The message already says what to do (log in again), so no remedy is added.
    QCOMPARE(settings_access::remedy(verdict, file, who), QString());
}

void TestSettingsFileAccess::listedInGroup_data()
{
    QTest::addColumn<unsigned>("primary");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<bool>("listed");
    // Listed means named among the group's members or having it as primary group. "alicea" checks
    // that names match whole, not by prefix.
    QTest::newRow("named among the members") << alice << QStringList{"bob", "alice"} << true;
    QTest::newRow("the user's primary group") << kventrz << QStringList{} << true;
    QTest::newRow("neither") << alice << QStringList{"bob", "alicea"} << false;
}

void TestSettingsFileAccess::listedInGroup()
{
    QFETCH(unsigned, primary);
    QFETCH(QStringList, members);
    QFETCH(bool, listed);
    // Arguments: the user's name, the user's primary gid, the file's group and the group's member
    // names.
    QCOMPARE(settings_access::listedInGroup("alice", primary, kventrz, members), listed);
}

// A refusal that only the administrator can mend tells the user to show it to them, unless its
// message already sends the user there.
void TestSettingsFileAccess::remedies()
{
    const QString administrator = "Aratati acest mesaj administratorului.";
    // The reader does not hold the group, and listed is as given. So 0640 root gives
    // NotReadableByReader when unlisted and GroupJoinedAfterLogin when listed.
    const auto remedyFor = [](unsigned mode, unsigned owner, bool listed) {
        const FileFacts file{mode, owner, kventrz};
        const Reader who{alice, false, listed};
        return settings_access::remedy(settings_access::judge(file, who), file, who);
    };
    // The refusals for readable by all, writable by others, another owner and an owner who cannot
    // read each get the administrator line.
    QCOMPARE(remedyFor(0644, root, false), administrator);
    QCOMPARE(remedyFor(0660, root, false), administrator);
    QCOMPARE(remedyFor(0600, bob, false), administrator);
    QCOMPARE(remedyFor(0200, alice, false), administrator);
    QCOMPARE(remedyFor(0640, root, false), QString());  // "cereti administratorului ..."
    QCOMPARE(remedyFor(0640, root, true), QString());   // the user logs in again
    QCOMPARE(remedyFor(0600, alice, false), QString()); // accepted
}

// The same rule on real files of the user running the tests: the facts are read from the disk.
void TestSettingsFileAccess::filesOnDisk_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("refusal");
    // refusal is the expected start of the message after the quoted path; empty means checkFile
    // accepts the file.
    QTest::newRow("0600") << 0600 << QString();
    QTest::newRow("0640") << 0640 << QString();
    QTest::newRow("0644") << 0644 << "poate fi citit de toti utilizatorii";
    // 0620 lets the group write, so it is refused as writable by others.
    QTest::newRow("0620") << 0620 << "poate fi modificat si de alti utilizatori";
}

void TestSettingsFileAccess::filesOnDisk()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX permission bits: Windows judges the access list (accessListOnDisk)");
#else
    QFETCH(int, mode);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath("kVenTRZ.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[database]\npassword=s3cret\n");
    file.close();
    // chmod after writing sets the mode to exactly the row's bits, whatever the umask gave at
    // creation.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)), 0);
    // checkFile reads the facts from the file itself and returns the refusal text, or an empty
    // string when accepted.
    const QString shown = settings_access::checkFile(path);
    if (refusal.isEmpty())
        QCOMPARE(shown, QString());
    else
        QVERIFY2(shown.startsWith("Fisierul de configurare \"" + path + "\" " + refusal),
                 qPrintable(shown));
    // No refusal quotes the file's contents, such as the password.
    QVERIFY(!shown.contains("s3cret"));
#endif
}

void TestSettingsFileAccess::fileOfAnotherUser()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX owners: Windows judges the access list (accessListOnDisk)");
#else
    // Only root may give a file to another user.
    if (geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QTemporaryDir dir;
    const QString path = dir.filePath("kVenTRZ.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    constexpr uid_t nobody = 65534;
    // Hands the file to the uid named nobody; -1 leaves the group unchanged.
    QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody, static_cast<gid_t>(-1)), 0);
    const QString shown = settings_access::checkFile(path);
    QVERIFY2(shown.contains("apartine utilizatorului"), qPrintable(shown));
#endif
}

// The Windows rule: who may change the file by its owner and access list, for the user "ana".
void TestSettingsFileAccess::accessList_data()
{
    QTest::addColumn<FileSecurity>("file");
    QTest::addColumn<QString>("runner");
    QTest::addColumn<AclVerdict>("verdict");
    QTest::addColumn<QStringList>("sids");
    // Adds one row. sids defaults to none and runner to ana, so most rows give only the file and
    // the verdict.
    const auto row = [](const char* name, FileSecurity file, AclVerdict verdict,
                        QStringList sids = {}, const QString& runner = ana) {
        QTest::newRow(name) << file << runner << verdict << sids;
    };
    row("Program Files, written by an administrator", ownedBy(administrators, programFilesList()),
        AclVerdict::Accepted);
    row("installed by TrustedInstaller",
        ownedBy(trustedInstaller,
                {allow(trustedInstaller, fullControl), allow(localSystem, fullControl),
                 allow(administrators, readAndExecute), allow(users, readAndExecute)}),
        AclVerdict::Accepted);
    row("owner rights of an administrators' file",
        ownedBy(administrators, withEntries(programFilesList(), {allow(ownerRights, fullControl)})),
        AclVerdict::Accepted);
    // An empty list grants nothing, unlike no list at all (NoAccessList), whose message says every
    // user may change the file.
    row("empty list", ownedBy(administrators, {}), AclVerdict::Accepted);
    // Writing attributes alone does not count as changing the file.
    row("users may only write attributes",
        ownedBy(administrators, {allow(users, readAndExecute | writeAttributes)}),
        AclVerdict::Accepted);

    row("no list at all", FileSecurity{administrators, false, {}}, AclVerdict::NoAccessList);
    row("users may modify",
        ownedBy(administrators, withEntries(programFilesList(), {allow(users, modify)})),
        AclVerdict::ChangeableByOthers, {users});
    row("everyone, generic write",
        ownedBy(administrators,
                {allow(administrators, fullControl), allow(everyone, genericWrite)}),
        AclVerdict::ChangeableByOthers, {everyone});
    row("authenticated users, generic all",
        ownedBy(administrators, {allow(authenticatedUsers, genericAll)}),
        AclVerdict::ChangeableByOthers, {authenticatedUsers});
    // Append, changing the list and taking ownership each count as a change, even without write
    // data.
    row("users may append", ownedBy(administrators, {allow(users, readAndExecute | appendData)}),
        AclVerdict::ChangeableByOthers, {users});
    row("users may change the list", ownedBy(administrators, {allow(users, writeAccessList)}),
        AclVerdict::ChangeableByOthers, {users});
    row("users may take ownership", ownedBy(administrators, {allow(users, writeOwner)}),
        AclVerdict::ChangeableByOthers, {users});
    // Each SID is named once, in the order its granting entries first appear, even though users
    // has two entries.
    row("each named once, in order",
        ownedBy(administrators,
                {allow(users, modify), allow(everyone, genericWrite), allow(users, writeRights)}),
        AclVerdict::ChangeableByOthers, {users, everyone});

    // Entries are read in order: a right denied before it is granted stays denied.
    row("denied to users first",
        ownedBy(administrators, {deny(users, writeRights), allow(users, modify)}),
        AclVerdict::Accepted);
    // A deny to everyone comes before the grant and covers users too.
    row("denied to everyone first",
        ownedBy(administrators, {deny(everyone, genericWrite), allow(users, modify)}),
        AclVerdict::Accepted);
    // A deny that comes after the grant cannot take back what was already granted.
    row("denied after granted",
        ownedBy(administrators, {allow(users, modify), deny(users, writeRights)}),
        AclVerdict::ChangeableByOthers, {users});
    // A deny to guests does not cover users.
    row("denied to another group",
        ownedBy(administrators, {deny(guests, writeRights), allow(users, modify)}),
        AclVerdict::ChangeableByOthers, {users});
    // fullControl includes writeAccessList and writeOwner, which the deny of writeRights does not
    // cover, so users may still change the file.
    row("denied the content only",
        ownedBy(administrators, {deny(users, writeRights), allow(users, fullControl)}),
        AclVerdict::ChangeableByOthers, {users});

    // The user running the program is trusted with a file of their own, as on Unix.
    const FileSecurity anasOwn =
        ownedBy(ana, {allow(localSystem, fullControl), allow(ana, fullControl),
                      allow(everyone, readAndExecute)});
    // ana's own file passes even though everyone may read it.
    row("the runner's own file", anasOwn, AclVerdict::Accepted);
    // The same file run by ion: ana is now another user with full control, and is named.
    row("another user's file", anasOwn, AclVerdict::ChangeableByOthers, {ana}, ion);
    // Another user owns the file, but no entry lets anyone but administrators and the system write
    // it.
    row("owned by another user, list for administrators",
        ownedBy(ana, {allow(localSystem, fullControl), allow(administrators, fullControl)}),
        AclVerdict::OwnedByAnotherUser, {ana}, ion);
    // Owner rights give modify to the owner ana, who is not the runner, so the file is changeable
    // by her.
    row("owner rights of another user's file",
        ownedBy(ana, {allow(administrators, fullControl), allow(ownerRights, modify)}),
        AclVerdict::ChangeableByOthers, {ana}, ion);
    // With no known runner, the owner cannot be taken for the runner, so ana's full control counts
    // against the file.
    row("runner unknown", ownedBy(ana, {allow(ana, fullControl)}), AclVerdict::ChangeableByOthers,
        {ana}, QString());
}

void TestSettingsFileAccess::accessList()
{
    QFETCH(FileSecurity, file);
    QFETCH(QString, runner);
    QFETCH(AclVerdict, verdict);
    QFETCH(QStringList, sids);
    // The judgement carries the verdict and the SIDs it names, in the order checked by the data
    // rows.
    const settings_access::AclJudgement judgement = settings_access::judgeAccessList(file, runner);
    QCOMPARE(judgement.verdict, verdict);
    QCOMPARE(judgement.sids, sids);
}

void TestSettingsFileAccess::accessListMessages()
{
    const QString path = "C:\\Program Files\\kVenTRZ\\kVenTRZ.ini";
    const QString file = "Fisierul de configurare \"" + path + "\" ";
    const auto shown = [&](AclVerdict verdict, const QStringList& names) {
        // The SIDs are left empty because the account names are passed in already resolved.
        return settings_access::accessListMessage({verdict, {}}, path, names);
    };
    QCOMPARE(shown(AclVerdict::Accepted, {}), QString());
    QCOMPARE(shown(AclVerdict::NoAccessList, {}),
             file
                 + "poate fi modificat de toti utilizatorii, fiindca nu are lista de acces; "
                   "permiteti modificarea doar administratorilor");
    QCOMPARE(shown(AclVerdict::ChangeableByOthers, {"BUILTIN\\Users", "Everyone"}),
             file
                 + "poate fi modificat si de alti utilizatori decat administratorii "
                   "(BUILTIN\\Users, Everyone); permiteti modificarea doar administratorilor");
    QCOMPARE(shown(AclVerdict::OwnedByAnotherUser, {"BIROU\\ana"}),
             file
                 + "apartine utilizatorului \"BIROU\\ana\"; el trebuie sa apartina "
                   "administratorilor sau utilizatorului care porneste programul");
}

// The rule on a real file: its owner and list are read from the disk. A file of the user running
// the tests is accepted; once everyone may write it, it is refused, naming them.
void TestSettingsFileAccess::accessListOnDisk()
{
#ifndef Q_OS_WIN
    QSKIP("access lists are Windows'");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath("kVenTRZ.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[database]\npassword=s3cret\n");
    file.close();
    // A freshly written file of the user running the tests passes before its list is changed.
    QCOMPARE(settings_access::checkFile(path), QString());

    // Everyone gets write access, added to the file's list.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // list points into descriptor, so freeing descriptor at scope end also frees list.
    QCOMPARE(GetNamedSecurityInfoW(native.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                   nullptr, nullptr, &list, nullptr, &descriptor),
             DWORD(ERROR_SUCCESS));
    auto freeDescriptor = qScopeGuard([&] { LocalFree(descriptor); });
    EXPLICIT_ACCESSW grant{};
    wchar_t everyoneName[] = L"Everyone";
    // A single entry granting Everyone GENERIC_WRITE, with no inheritance.
    BuildExplicitAccessWithNameW(&grant, everyoneName, GENERIC_WRITE, GRANT_ACCESS, NO_INHERITANCE);
    PACL widened = nullptr;
    // SetEntriesInAclW merges the entry with the file's current list into a new list, widened,
    // which is freed separately.
    QCOMPARE(SetEntriesInAclW(1, &grant, list, &widened), DWORD(ERROR_SUCCESS));
    auto freeWidened = qScopeGuard([&] { LocalFree(widened); });
    QCOMPARE(SetNamedSecurityInfoW(const_cast<wchar_t*>(native.c_str()), SE_FILE_OBJECT,
                                   DACL_SECURITY_INFORMATION, nullptr, nullptr, widened, nullptr),
             DWORD(ERROR_SUCCESS));
    const QString shown = settings_access::checkFile(path);
    QVERIFY2(shown.startsWith("Fisierul de configurare \"" + path
                              + "\" poate fi modificat si de alti utilizatori decat "
                                "administratorii ("),
             qPrintable(shown));
    // The message names the account that was given write access.
    QVERIFY2(shown.contains("Everyone"), qPrintable(shown));
    QVERIFY(!shown.contains("s3cret"));
#endif
}

QTEST_MAIN(TestSettingsFileAccess)
#include "tst_settings_file_access.moc"
