/*
 * Reads a Windows file's owner and access list into plain FileSecurity data, with SIDs in string
 * form. It also gives the running user's SID and the account name behind a SID. readFileSecurity
 * asks for owner and list in one call, then readEntries walks the list and readEntry keeps only
 * the entry kinds that apply to a file. LocalFreer, held in unique_ptr, returns the memory these
 * calls hand back through LocalFree.
 */
#include "platform/FileSecurity.h"

#ifdef Q_OS_WIN
#include "platform/SystemError.h"
#include "platform/WindowsPath.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <memory>

namespace platform {

namespace {

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};

// Returns an empty string when the conversion fails.
QString sidText(PSID sid)
{
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return {};
    const std::unique_ptr<wchar_t, LocalFreer> owned(text);
    return QString::fromWCharArray(text);
}

// The entry's SID and whether it allows, for the kinds of entry that apply to a file; false for
// the others.
bool readEntry(const ACE_HEADER& header, AccessEntry& entry)
{
    switch (header.AceType) {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
        entry.allows = true;
        break;
    case ACCESS_DENIED_ACE_TYPE:
        entry.allows = false;
        break;
    // Denying conditional entries and all other kinds, audit or object entries among them, are
    // dropped here.
    default:
        return false;
    }
    // The three kinds share one layout: header, mask, SID.
    const auto& ace = reinterpret_cast<const ACCESS_ALLOWED_ACE&>(header);
    entry.mask = ace.Mask;
    entry.sid = sidText(const_cast<DWORD*>(&ace.SidStart));
    return true;
}

std::vector<AccessEntry> readEntries(const ACL& list)
{
    std::vector<AccessEntry> entries;
    for (DWORD i = 0; i < list.AceCount; ++i) {
        void* ace = nullptr;
        // A failed GetAce drops only that entry; the rest are still read.
        if (!GetAce(const_cast<ACL*>(&list), i, &ace))
            continue;
        const auto& header = *static_cast<const ACE_HEADER*>(ace);
        AccessEntry entry;
        if (!(header.AceFlags & INHERIT_ONLY_ACE) && readEntry(header, entry))
            entries.push_back(entry);
    }
    return entries;
}

} // namespace

FileSecurityRead readFileSecurity(const QString& path)
{
    const std::wstring file = win32Path(path);
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = GetNamedSecurityInfoW(
        file.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
        &owner, nullptr, &list, nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        return {{}, windowsErrorText(error)};
    // owner and list point into the descriptor, so it must live until sidText and readEntries have
    // copied from them; it is freed at return.
    const std::unique_ptr<void, LocalFreer> owned(descriptor);
    FileSecurityRead read;
    read.security.ownerSid = sidText(owner);
    read.security.hasAccessList = list != nullptr;
    if (list)
        read.security.entries = readEntries(*list);
    return read;
}

QString currentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    // Room for TOKEN_USER plus the largest possible SID, so one call suffices. The returned SID
    // pointer points into this buffer, not the token.
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    const bool read = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    return read ? sidText(reinterpret_cast<const TOKEN_USER*>(buffer)->User.Sid) : QString();
}

QString accountName(const QString& sid)
{
    PSID binary = nullptr;
    if (!ConvertStringSidToSidW(reinterpret_cast<LPCWSTR>(sid.utf16()), &binary))
        return sid;
    const std::unique_ptr<void, LocalFreer> owned(binary);
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameLength = 256;
    DWORD domainLength = 256;
    SID_NAME_USE use;
    // Any failure, including a name or domain past 255 characters, falls back to the SID text.
    if (!LookupAccountSidW(nullptr, binary, name, &nameLength, domain, &domainLength, &use))
        return sid;
    const QString account = QString::fromWCharArray(name, int(nameLength));
    // An account with no domain is returned bare; otherwise "BUILTIN" and "Users" give
    // "BUILTIN\Users".
    if (domainLength == 0)
        return account;
    return QString::fromWCharArray(domain, int(domainLength)) + u'\\' + account;
}

} // namespace platform
#endif
