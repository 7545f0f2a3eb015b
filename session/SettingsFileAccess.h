#pragma once

#include "platform/FileSecurity.h"

#include <QString>
#include <QStringList>

// Who may read and change the settings file. It holds the technical account's password and names
// the directory server (and the certificate authority trusted for it), so:
//   - no one but its owner and its group may read it: an office shares one file among the members
//     of a group (root:kventrz, mode 0640), while a file everyone can read is refused;
//   - no one but its owner may change it (no group or world write bit);
//   - its owner is the user running the program or root. A file owned by another ordinary user is
//     one that user can rewrite at will (or open to everyone), pointing every reader at a server
//     of their choosing; this is the rule OpenSSH applies to its configuration files.
// The rule itself works on plain numbers, so that every case can be tested without creating users.
//
// On Windows the same threat is judged from the file's owner and access list: no one but the
// administrators (with SYSTEM and TrustedInstaller, which act for them) and the user running the
// program may change it, and it belongs to one of these. Where the installer puts the program,
// under Program Files, that holds by default. Reading is left to the access list: every user who
// runs the program reads the file.
namespace settings_access {

struct FileFacts {
    unsigned mode = 0; // permission bits, as in st_mode & 07777
    unsigned ownerId = 0;
    unsigned groupId = 0;
};

struct Reader {
    unsigned userId = 0;
    // The process holds the file's group (as its effective or a supplementary group): what the
    // system checks when the file is opened.
    bool inFileGroup = false;
    // The group database counts the user a member of the file's group. A process takes its
    // groups when its login session begins, so a user added to the group since then is listed
    // but does not hold it until they log in again.
    bool listedInFileGroup = false;
};

enum class Verdict {
    Accepted,
    ReadableByAll,
    WritableByOthers,
    OwnedByAnotherUser,
    NotReadableByReader,
    GroupJoinedAfterLogin, // listed in the group the file is shared with, not yet holding it
};

Verdict judge(const FileFacts& file, const Reader& reader);

// The group an office shares the file with (root:kventrz, 0640), the one the package creates. A
// reader who may not read the file is sent to this group alone, never to the file's group when
// that is another one.
QString programGroup();

// Whether the group database counts a user a member of a group: named in its member list, or
// the group is the user's primary group (the one given in the user's own entry).
bool listedInGroup(const QString& userName, unsigned userPrimaryGroupId, unsigned groupId,
                   const QStringList& members);

// The names a refusal shows, looked up from the numbers (the number itself when it has no name).
struct Names {
    QString owner;
    QString reader;
    QString group;
};

// The message for a refusal, naming the file; empty when the file is accepted.
QString message(Verdict verdict, const QString& path, const FileFacts& file, const Reader& reader,
                const Names& names);

enum class AclVerdict {
    Accepted,
    NoAccessList,       // a file without an access list lets everyone change it
    ChangeableByOthers, // its list lets others change it (write, append, change its list or owner)
    OwnedByAnotherUser, // its owner may rewrite its list at will
};

struct AclJudgement {
    AclVerdict verdict = AclVerdict::Accepted;
    QStringList sids; // who may change the file, or its owner, as the verdict says
};

// The Windows rule over a file's owner and access list, for the user with runningUserSid.
AclJudgement judgeAccessList(const platform::FileSecurity& file, const QString& runningUserSid);

// The message for a refusal, naming the file and the accounts (names for the judgement's SIDs, in
// its order); empty when the file is accepted.
QString accessListMessage(const AclJudgement& judgement, const QString& path,
                          const QStringList& names);

// What the user is told to do about a refusal, where its message leaves it unsaid; empty when
// the message already says who must act.
QString remedy(Verdict verdict, const FileFacts& file, const Reader& reader);

struct Refusal {
    QString message; // empty when the file is accepted
    QString remedy;  // what the user is to do about it, where the message does not say
};

// The refusal of the file at path to the user running the program, empty when the file is
// accepted: by its permission bits and owner on Unix, by its owner and access list on Windows.
Refusal refusal(const QString& path);
// refusal(path).message.
QString checkFile(const QString& path);

} // namespace settings_access
