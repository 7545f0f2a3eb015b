#include "platform/AtomicFile.h"

#include "platform/SystemError.h"
#include "platform/WindowsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QTemporaryFile>
#include <windows.h>
#else
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

QString trimmedReason(QString reason)
{
    while (!reason.isEmpty() && (reason.back() == u'.' || reason.back().isSpace()))
        reason.chop(1);
    return reason;
}

// The temporary file's name beside the target: hidden, recognisably the target's, and short
// whatever the length of the target's name, so that a target named up to the file system's limit
// still gets one. "XXXXXX" stands for the random part.
QString temporaryTemplate(const QFileInfo& target)
{
    constexpr qsizetype stemLength = 24;
    QString stem = target.fileName();
    if (stem.size() > stemLength)
        stem.truncate(stem[stemLength - 1].isHighSurrogate() ? stemLength - 1 : stemLength);
    return target.absolutePath() + QStringLiteral("/.") + stem + QStringLiteral(".XXXXXX.tmp");
}

#ifdef Q_OS_WIN

// Why an existing file may not be replaced (the system's reason), or empty text when it may. A
// file marked read-only is refused as Windows refuses its opening for writing, also where the
// mark could be overridden (wine run by root). The file is then opened as the replacing rename
// will need it (for writing and deletion), sharing all access: a file denied to the user is
// refused, and so is a file that another program holds open without sharing it (a workbook open
// in a spreadsheet program), before an export is written for nothing. The opening changes nothing.
QString replaceRefusal(const QString& path)
{
    const std::wstring file = win32Path(path);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    // No file (or no folder): the creation of the temporary file says why, in the same words.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {};
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return fileConditionText(FileCondition::ReadOnly);
    const HANDLE opened = CreateFileW(file.c_str(), GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return lastSystemErrorText();
    CloseHandle(opened);
    return {};
}

// The system's refusal of the target's name itself (longer than a name or path may be, or no
// name Windows takes), or empty text. The temporary file's name is short, so otherwise only the
// final rename would find it out, once the whole content had been written for nothing.
QString nameRefusal(const QString& path)
{
    // NTFS and FAT take at most 255 UTF-16 units in a name. Wine, over the host's file system,
    // answers a longer one with "file not found" alone, so the length is checked here too.
    if (QFileInfo(path).fileName().size() > 255)
        return windowsErrorText(ERROR_FILENAME_EXCED_RANGE);
    if (GetFileAttributesW(win32Path(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return {};
    const DWORD error = GetLastError();
    if (error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_INVALID_NAME)
        return windowsErrorText(error);
    return {};
}

// Creates the temporary file; its path, or throws with the system's reason.
QString createTemporary(const QString& templatePath, const QString& target)
{
    QTemporaryFile temporary(templatePath);
    temporary.setAutoRemove(false);
    if (!temporary.open())
        throw FileError(fileCreationMessage(target, temporary.errorString()));
    return temporary.fileName();
}

// Flushes a written file to the disk; the system's reason on failure, else empty.
QString flushFile(const QString& path)
{
    const HANDLE file = CreateFileW(win32Path(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastSystemErrorText();
    const QString reason = FlushFileBuffers(file) ? QString() : lastSystemErrorText();
    CloseHandle(file);
    return reason;
}

#else

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why an existing file may not be replaced (the system's reason), or empty text when it may. A
// file marked read-only (no write permission for anyone, the counterpart of the read-only
// attribute) is refused even for a user who could override the mark, such as root: the mark says
// the file is not to be replaced, and renaming over it would ignore that.
QString replaceRefusal(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // (WriteUser is left out: Qt derives it from access(), which says yes to root.)
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if ((info.permissions() & anyWrite) == 0)
        return fileConditionText(FileCondition::ReadOnly);
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0 ? QString()
                                                                    : systemReason(errno);
}

// The system's refusal of the target's name itself (longer than the file system takes), or empty
// text. The temporary file's name is short, so otherwise only the final rename would find it out,
// once the whole content had been written for nothing.
QString nameRefusal(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENAMETOOLONG)
        return systemReason(ENAMETOOLONG);
    return {};
}

// Creates the temporary file with the mode a new file gets (0666 less the umask, applied by the
// system itself); its path, or throws with the system's reason.
QString createTemporary(const QString& templatePath, const QString& target)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const qsizetype at = templatePath.lastIndexOf(QStringLiteral("XXXXXX"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString path = templatePath;
        for (qsizetype i = 0; i < 6; ++i)
            path[at + i] = QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            throw FileError(fileCreationMessage(target, systemReason(errno)));
    }
    throw FileError(fileCreationMessage(target, systemReason(EEXIST)));
}

// Flushes a file, or a folder's entries, to the disk: 0, or an errno value.
int syncToDisk(const QString& path, int extraFlags = 0)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | extraFlags);
    if (fd < 0)
        return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

#endif

} // namespace

QString fileCreationMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, trimmedReason(reason));
}

QString fileOpenMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, trimmedReason(reason));
}

AtomicFileWriter::AtomicFileWriter(const QString& targetPath) : m_target(targetPath)
{
    if (QFileInfo(m_target).isDir())
        throw FileError(fileCreationMessage(m_target, fileConditionText(FileCondition::Folder)));
    if (const QString refusal = nameRefusal(m_target); !refusal.isEmpty())
        throw FileError(fileCreationMessage(m_target, refusal));
    if (const QString refusal = replaceRefusal(m_target); !refusal.isEmpty())
        throw FileError(fileCreationMessage(m_target, refusal));
    m_temporary = createTemporary(temporaryTemplate(QFileInfo(m_target)), m_target);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (!m_committed && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

// The temporary file was created with the permissions of any new file. Replacing an existing
// regular file, it takes that file's permissions instead. A symbolic link is looked at itself,
// not followed: its target's permissions (a device's 0666, say) are no business of the new file.
void AtomicFileWriter::keepUsualPermissions() const
{
#ifndef Q_OS_WIN
    struct stat target;
    if (::lstat(QFile::encodeName(m_target).constData(), &target) == 0 && S_ISREG(target.st_mode))
        ::chmod(QFile::encodeName(m_temporary).constData(), target.st_mode & 0777);
#endif
}

void AtomicFileWriter::write(const QByteArray& bytes)
{
    QFile file(m_temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(fileCreationMessage(m_target, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw FileError(fileCreationMessage(m_target, file.errorString()));
    file.close();
}

void AtomicFileWriter::commit()
{
    keepUsualPermissions();
#ifdef Q_OS_WIN
    if (const QString reason = flushFile(m_temporary); !reason.isEmpty())
        throw FileError(fileCreationMessage(m_target, reason));
    // Write-through makes the rename itself durable before the call returns.
    if (!MoveFileExW(win32Path(m_temporary).c_str(), win32Path(m_target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw FileError(fileCreationMessage(m_target, lastSystemErrorText()));
    m_committed = true;
#else
    // The content reaches the disk before the name does: a crash between the two then finds the
    // old file, not an empty new one.
    if (const int error = syncToDisk(m_temporary))
        throw FileError(fileCreationMessage(m_target, systemReason(error)));
    if (std::rename(QFile::encodeName(m_temporary).constData(),
                    QFile::encodeName(m_target).constData())
        != 0)
        throw FileError(fileCreationMessage(m_target, systemReason(errno)));
    m_committed = true;
    // The rename lives in the folder's entries, which need their own flush. Some file systems
    // cannot flush a folder at all; there the rename is as safe as they make it.
    const int error = syncToDisk(QFileInfo(m_target).absolutePath(), O_DIRECTORY);
    if (error != 0 && error != EINVAL && error != ENOTSUP)
        throw FileError(fileCreationMessage(m_target, systemReason(error)));
#endif
}

} // namespace platform
