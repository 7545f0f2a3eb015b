#include "session/SettingsFileAccess.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString notReadableHint(const FileFacts& file, const Reader& reader, const Names& names)
{
    if (reader.userId == file.ownerId)
        return QStringLiteral("permiteti citirea proprietarului");
    if (file.mode & groupRead)
        return QStringLiteral("cereti administratorului sa va adauge in grupul %1")
            .arg(names.group);
    return QStringLiteral("cereti administratorului sa permita citirea grupului %1 si sa va "
                          "adauge in el")
        .arg(names.group);
}

} // namespace

Verdict judge(const FileFacts& file, const Reader& reader)
{
    // The password leak first: it is the fault that matters most, whoever owns the file.
    if (file.mode & othersRead)
        return Verdict::ReadableByAll;
    if (file.mode & (groupWrite | othersWrite))
        return Verdict::WritableByOthers;
    if (file.ownerId != reader.userId && file.ownerId != rootId)
        return Verdict::OwnedByAnotherUser;
    if (!readableBy(file, reader))
        return Verdict::NotReadableByReader;
    return Verdict::Accepted;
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
    }
    return {};
}

#ifdef Q_OS_UNIX
namespace {
QString userName(uid_t id)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(id);
}

QString groupName(gid_t id)
{
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(id);
}

bool inGroup(gid_t id)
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

QString checkFile(const QString& path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("Fisierul de configurare \"%1\" nu poate fi citit").arg(path);
    const FileFacts file{static_cast<unsigned>(status.st_mode & 07777), status.st_uid,
                         status.st_gid};
    const Reader reader{geteuid(), inGroup(status.st_gid)};
    const Verdict verdict = judge(file, reader);
    if (verdict == Verdict::Accepted)
        return {};
    return message(verdict, path, file, reader,
                   {userName(status.st_uid), userName(geteuid()), groupName(status.st_gid)});
}
#else
QString checkFile(const QString&)
{
    return {};
}
#endif

} // namespace settings_access
