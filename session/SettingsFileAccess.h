#pragma once

#include <QString>

// Who may read and change the settings file. It holds the technical account's password and names
// the directory server (and the certificate authority trusted for it), so:
//   - no one but its owner and its group may read it: an office shares one file among the members
//     of a group (root:kventrz, mode 0640), while a file everyone can read is refused;
//   - no one but its owner may change it (no group or world write bit);
//   - its owner is the user running the program or root. A file owned by another ordinary user is
//     one that user can rewrite at will (or open to everyone), pointing every reader at a server
//     of their choosing; this is the rule OpenSSH applies to its configuration files.
// The rule itself works on plain numbers, so that every case can be tested without creating users.
namespace settings_access {

struct FileFacts {
    unsigned mode = 0; // permission bits, as in st_mode & 07777
    unsigned ownerId = 0;
    unsigned groupId = 0;
};

struct Reader {
    unsigned userId = 0;
    bool inFileGroup = false; // the file's group is the reader's primary or a supplementary group
};

enum class Verdict {
    Accepted,
    ReadableByAll,
    WritableByOthers,
    OwnedByAnotherUser,
    NotReadableByReader,
};

Verdict judge(const FileFacts& file, const Reader& reader);

// The names a refusal shows, looked up from the numbers (the number itself when it has no name).
struct Names {
    QString owner;
    QString reader;
    QString group;
};

// The message for a refusal, naming the file; empty when the file is accepted.
QString message(Verdict verdict, const QString& path, const FileFacts& file, const Reader& reader,
                const Names& names);

// The message refusing the file at path to the user running the program, or an empty text when
// the file is accepted. Unix only: elsewhere access to the file is the platform's business.
QString checkFile(const QString& path);

} // namespace settings_access
