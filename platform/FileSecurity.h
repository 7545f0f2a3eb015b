#pragma once

#include <QString>

#include <vector>

namespace platform {

// One entry of a Windows file's access list.
struct AccessEntry {
    QString sid;        // the account or group it names, in string form ("S-1-5-32-545")
    bool allows = true; // an allowing entry; false: a denying one
    quint32 mask = 0;   // the access mask as the entry holds it (generic rights included)
};

// Who owns a Windows file and what its access list grants, in the list's own order. The types
// are plain data on every platform, so that rules over them run in tests anywhere.
struct FileSecurity {
    QString ownerSid;
    bool hasAccessList = true; // false: none at all, which lets everyone do everything
    std::vector<AccessEntry> entries;
};

#ifdef Q_OS_WIN
struct FileSecurityRead {
    FileSecurity security;
    QString failure; // Windows' reason when the file's security could not be read
};

// The owner and access list of a file. Entries that only pass down to files created in a folder
// (inherit-only) are left out, since they grant nothing on the file itself; a conditional
// allowing entry counts as a plain one, and a conditional denying one is left out, so that what is
// read errs towards granting more.
FileSecurityRead readFileSecurity(const QString& path);

// The SID of the user running the program, in string form; empty when it cannot be read.
QString currentUserSid();

// The name an account or group goes by ("BUILTIN\\Users"), or the SID itself when it has none.
QString accountName(const QString& sid);
#endif

} // namespace platform
