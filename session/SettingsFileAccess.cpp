#include "session/SettingsFileAccess.h"

#include <QHash>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>
#endif

namespace settings_access {

namespace {
constexpr unsigned ownerRead = 0400;
constexpr unsigned groupRead = 0040;
constexpr unsigned groupWrite = 0020;
constexpr unsigned othersRead = 0004;
constexpr unsigned othersWrite = 0002;
constexpr unsigned rootId = 0;

bool readableBy(const FileFacts& file, const Reader& reader)
{
    if (reader.userId == rootId)
        return true;
    if (reader.userId == file.ownerId)
        return file.mode & ownerRead;
    return reader.inFileGroup && (file.mode & groupRead);
}

QString administratorsTask()
{
    return QStringLiteral("Aratati acest mesaj administratorului.");
}

bool readerOwnsFile(const FileFacts& file, const Reader& reader)
{
    return reader.userId == file.ownerId;
}

// A reader is only ever sent to join the program's own group. Whatever other group the file has
// (root, adm, another user's private group) gives its members far more than this file: the file
// is to be given to the program's group instead.
QString notReadableHint(const FileFacts& file, const Reader& reader, const Names& names)
{
    if (readerOwnsFile(file, reader))
        return QStringLiteral("permiteti citirea proprietarului");
    const bool programsGroup = names.group == programGroup();
    if (!programsGroup && (file.mode & groupRead))
        return QStringLiteral("cereti administratorului sa dea fisierul grupului %1 si sa va "
                              "adauge in el")
            .arg(programGroup());
    if (!programsGroup)
        return QStringLiteral("cereti administratorului sa dea fisierul grupului %1, sa permita "
                              "citirea grupului si sa va adauge in el")
            .arg(programGroup());
    if (file.mode & groupRead)
        return QStringLiteral("cereti administratorului sa va adauge in grupul %1")
            .arg(names.group);
    return QStringLiteral("cereti administratorului sa permita citirea grupului %1 si sa va "
                          "adauge in el")
        .arg(names.group);
}

} // namespace

QString programGroup()
{
    return QStringLiteral("kventrz");
}

Verdict judge(const FileFacts& file, const Reader& reader)
{
    // The password leak first: it is the fault that matters most, whoever owns the file.
    if (file.mode & othersRead)
        return Verdict::ReadableByAll;
    if (file.mode & (groupWrite | othersWrite))
        return Verdict::WritableByOthers;
    if (file.ownerId != reader.userId && file.ownerId != rootId)
        return Verdict::OwnedByAnotherUser;
    if (!readableBy(file, reader)) {
        // Only a new login session gives the group to a user the administrator has just added:
        // telling them to ask the administrator again would send them round in a circle.
        if (!readerOwnsFile(file, reader) && (file.mode & groupRead) && reader.listedInFileGroup)
            return Verdict::GroupJoinedAfterLogin;
        return Verdict::NotReadableByReader;
    }
    return Verdict::Accepted;
}

bool listedInGroup(const QString& userName, unsigned userPrimaryGroupId, unsigned groupId,
                   const QStringList& members)
{
    return userPrimaryGroupId == groupId || members.contains(userName);
}

QString remedy(Verdict verdict, const FileFacts& file, const Reader& reader)
{
    switch (verdict) {
    case Verdict::Accepted:
    case Verdict::GroupJoinedAfterLogin: // the user alone can mend it, and the message says how
        return {};
    case Verdict::NotReadableByReader:
        // Its hint already sends a reader other than the owner to the administrator.
        if (!readerOwnsFile(file, reader))
            return {};
        break;
    case Verdict::ReadableByAll:
    case Verdict::WritableByOthers:
    case Verdict::OwnedByAnotherUser:
        break;
    }
    return administratorsTask();
}

QString message(Verdict verdict, const QString& path, const FileFacts& file, const Reader& reader,
                const Names& names)
{
    const QString start = QStringLiteral("Fisierul de configurare \"%1\" ").arg(path);
    switch (verdict) {
    case Verdict::Accepted:
        return {};
    case Verdict::ReadableByAll:
        return start
               + QStringLiteral("poate fi citit de toti utilizatorii; permiteti citirea doar "
                                "proprietarului si grupului sau");
    case Verdict::WritableByOthers:
        return start
               + QStringLiteral("poate fi modificat si de alti utilizatori decat proprietarul; "
                                "permiteti scrierea doar proprietarului");
    case Verdict::OwnedByAnotherUser:
        return start
               + QStringLiteral("apartine utilizatorului \"%1\"; el trebuie sa apartina lui root "
                                "sau utilizatorului care porneste programul")
                     .arg(names.owner);
    case Verdict::NotReadableByReader:
        return start
               + QStringLiteral("nu poate fi citit de utilizatorul \"%1\"; %2")
                     .arg(names.reader, notReadableHint(file, reader, names));
    case Verdict::GroupJoinedAfterLogin:
        return start
               + QStringLiteral("nu poate fi citit inca de utilizatorul \"%1\": ati fost adaugat "
                                "in grupul %2 dupa ce ati intrat in sesiune; iesiti din sesiune "
                                "si intrati din nou")
                     .arg(names.reader, names.group);
    }
    return {};
}

namespace {
// Accounts and groups by their SIDs: those trusted with the file, and those that stand for the
// file's owner in an access list.
const QString administratorsSid = QStringLiteral("S-1-5-32-544");
const QString localSystemSid = QStringLiteral("S-1-5-18");
const QString trustedInstallerSid =
    QStringLiteral("S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464");
const QString everyoneSid = QStringLiteral("S-1-1-0");
const QString ownerRightsSid = QStringLiteral("S-1-3-4");
const QString creatorOwnerSid = QStringLiteral("S-1-3-0");

// Access rights that change a file: its content, or its access list and owner (whoever may change
// these may grant themselves the rest). Generic rights stand for the specific ones they map to.
constexpr quint32 writeData = 0x0002;
constexpr quint32 appendData = 0x0004;
constexpr quint32 writeAccessList = 0x00040000;
constexpr quint32 writeOwner = 0x00080000;
constexpr quint32 changeRights = writeData | appendData | writeAccessList | writeOwner;
constexpr quint32 genericAll = 0x10000000;
constexpr quint32 genericWrite = 0x40000000;
constexpr quint32 fileAllAccess = 0x001F01FF;
constexpr quint32 fileGenericWrite = 0x00120116;

quint32 specificRights(quint32 mask)
{
    if (mask & genericAll)
        mask |= fileAllAccess;
    if (mask & genericWrite)
        mask |= fileGenericWrite;
    return mask;
}

bool isTrusted(const QString& sid, const QString& runningUserSid)
{
    return sid == administratorsSid || sid == localSystemSid || sid == trustedInstallerSid
           || (!runningUserSid.isEmpty() && sid == runningUserSid);
}

// Who may change the file by its list. Entries are read in order, as Windows reads them: a right
// denied to an account (or to everyone) before it is granted stays denied.
QStringList changersByList(const platform::FileSecurity& file, const QString& runningUserSid)
{
    QHash<QString, quint32> denied;
    QStringList changers;
    for (const platform::AccessEntry& entry : file.entries) {
        const bool forOwner = entry.sid == ownerRightsSid || entry.sid == creatorOwnerSid;
        const QString& sid = forOwner ? file.ownerSid : entry.sid;
        const quint32 rights = specificRights(entry.mask);
        if (!entry.allows) {
            denied[sid] |= rights;
            continue;
        }
        const quint32 granted =
            rights & changeRights & ~(denied.value(sid) | denied.value(everyoneSid));
        if (granted && !isTrusted(sid, runningUserSid) && !changers.contains(sid))
            changers << sid;
    }
    return changers;
}

} // namespace

AclJudgement judgeAccessList(const platform::FileSecurity& file, const QString& runningUserSid)
{
    if (!file.hasAccessList)
        return {AclVerdict::NoAccessList, {}};
    if (QStringList changers = changersByList(file, runningUserSid); !changers.isEmpty())
        return {AclVerdict::ChangeableByOthers, changers};
    // The owner may always rewrite the list, whatever it says.
    if (!isTrusted(file.ownerSid, runningUserSid))
        return {AclVerdict::OwnedByAnotherUser, {file.ownerSid}};
    return {};
}

QString accessListMessage(const AclJudgement& judgement, const QString& path,
                          const QStringList& names)
{
    const QString start = QStringLiteral("Fisierul de configurare \"%1\" ").arg(path);
    switch (judgement.verdict) {
    case AclVerdict::Accepted:
        return {};
    case AclVerdict::NoAccessList:
        return start
               + QStringLiteral("poate fi modificat de toti utilizatorii, fiindca nu are lista de "
                                "acces; permiteti modificarea doar administratorilor");
    case AclVerdict::ChangeableByOthers:
        return start
               + QStringLiteral("poate fi modificat si de alti utilizatori decat administratorii "
                                "(%1); permiteti modificarea doar administratorilor")
                     .arg(names.join(QStringLiteral(", ")));
    case AclVerdict::OwnedByAnotherUser:
        return start
               + QStringLiteral("apartine utilizatorului \"%1\"; el trebuie sa apartina "
                                "administratorilor sau utilizatorului care porneste programul")
                     .arg(names.value(0));
    }
    return {};
}

#ifdef Q_OS_UNIX
namespace {
// The user database's entry of a user: their name and primary group.
struct UserEntry {
    QString name;
    std::optional<gid_t> primaryGroup;
};

// The *_r lookups want a buffer large enough for the entry; a group of many members needs more
// than the usual size.
template <class Entry, class Id, class Lookup>
std::optional<Entry> lookUp(Id id, Lookup lookup, std::vector<char>& buffer)
{
    for (std::size_t size = 16384; size <= 16 * 1024 * 1024; size *= 4) {
        buffer.resize(size);
        Entry entry{};
        Entry* found = nullptr;
        const int result = lookup(id, &entry, buffer.data(), buffer.size(), &found);
        if (result == ERANGE)
            continue;
        if (result != 0 || !found)
            return std::nullopt;
        return entry;
    }
    return std::nullopt;
}

UserEntry userEntry(uid_t id)
{
    std::vector<char> buffer;
    if (const auto entry = lookUp<passwd>(id, getpwuid_r, buffer))
        return {QString::fromLocal8Bit(entry->pw_name), entry->pw_gid};
    return {QString::number(id), std::nullopt};
}

struct GroupEntry {
    QString name;
    QStringList members;
};

GroupEntry groupEntry(gid_t id)
{
    std::vector<char> buffer;
    const auto entry = lookUp<group>(id, getgrgid_r, buffer);
    if (!entry)
        return {QString::number(id), {}};
    GroupEntry found{QString::fromLocal8Bit(entry->gr_name), {}};
    for (char** member = entry->gr_mem; member && *member; ++member)
        found.members << QString::fromLocal8Bit(*member);
    return found;
}

// The groups the process holds: taken when its login session began, whatever the group
// database has said since.
bool holdsGroup(gid_t id)
{
    if (getegid() == id)
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int filled = getgroups(count, groups.data());
    for (int i = 0; i < filled; ++i)
        if (groups[static_cast<std::size_t>(i)] == id)
            return true;
    return false;
}

} // namespace

Refusal refusal(const QString& path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {QStringLiteral("Fisierul de configurare \"%1\" nu poate fi citit").arg(path),
                administratorsTask()};
    const FileFacts file{static_cast<unsigned>(status.st_mode & 07777), status.st_uid,
                         status.st_gid};
    const UserEntry runner = userEntry(geteuid());
    const GroupEntry fileGroup = groupEntry(status.st_gid);
    const Reader reader{
        geteuid(), holdsGroup(status.st_gid),
        runner.primaryGroup
            && listedInGroup(runner.name, *runner.primaryGroup, status.st_gid, fileGroup.members)};
    const Verdict verdict = judge(file, reader);
    if (verdict == Verdict::Accepted)
        return {};
    const Names names{userEntry(status.st_uid).name, runner.name, fileGroup.name};
    return {message(verdict, path, file, reader, names), remedy(verdict, file, reader)};
}
#elif defined(Q_OS_WIN)
Refusal refusal(const QString& path)
{
    const platform::FileSecurityRead read = platform::readFileSecurity(path);
    if (!read.failure.isEmpty())
        return {QStringLiteral("Fisierul de configurare \"%1\" nu poate fi citit: %2")
                    .arg(path, read.failure),
                administratorsTask()};
    const AclJudgement judgement = judgeAccessList(read.security, platform::currentUserSid());
    if (judgement.verdict == AclVerdict::Accepted)
        return {};
    QStringList names;
    for (const QString& sid : judgement.sids)
        names << platform::accountName(sid);
    return {accessListMessage(judgement, path, names), administratorsTask()};
}
#else
Refusal refusal(const QString&)
{
    return {};
}
#endif

QString checkFile(const QString& path)
{
    return refusal(path).message;
}

} // namespace settings_access
