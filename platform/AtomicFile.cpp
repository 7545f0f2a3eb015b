#include "platform/AtomicFile.h"

#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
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

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why an existing file may not be replaced (an errno value), or 0 when it may. A file marked
// read-only (no write permission for anyone, the counterpart of the read-only attribute) is
// refused even for a user who could override the mark, such as root: the mark says the file is
// not to be replaced, and renaming over it would ignore that.
int replaceRefusal(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return 0;
    // (WriteUser is left out: Qt derives it from access(), which says yes to root.)
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if ((info.permissions() & anyWrite) == 0)
        return EACCES;
#ifdef Q_OS_WIN
    return info.isWritable() ? 0 : EACCES;
#else
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0 ? 0 : errno;
#endif
}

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
        throw FileError(fileCreationMessage(m_target, systemReason(EISDIR)));
    if (const int refusal = replaceRefusal(m_target))
        throw FileError(fileCreationMessage(m_target, systemReason(refusal)));
    const QFileInfo info(m_target);
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                             + QStringLiteral(".XXXXXX.tmp"));
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        const int error = QFileInfo(info.absolutePath()).isDir() ? EACCES : ENOENT;
        throw FileError(fileCreationMessage(m_target, systemReason(error)));
    }
    m_temporary = temporary.fileName();
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (!m_committed && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

// The temporary file is created private (0600); the file that replaces the target gets the
// permissions the target had, or those of any newly created file (0666 less the umask).
void AtomicFileWriter::keepUsualPermissions() const
{
#ifndef Q_OS_WIN
    struct stat target;
    mode_t mode;
    if (::stat(QFile::encodeName(m_target).constData(), &target) == 0) {
        mode = target.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::chmod(QFile::encodeName(m_temporary).constData(), mode);
#endif
}

void AtomicFileWriter::write(const QByteArray& bytes)
{
    QFile file(m_temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(fileCreationMessage(m_target, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw FileError(fileCreationMessage(m_target, file.errorString()));
#ifndef Q_OS_WIN
    if (::fsync(file.handle()) != 0)
        throw FileError(fileCreationMessage(m_target, systemReason(errno)));
#endif
    file.close();
}

void AtomicFileWriter::commit()
{
    keepUsualPermissions();
#ifdef Q_OS_WIN
    const bool moved = MoveFileExW(reinterpret_cast<LPCWSTR>(m_temporary.utf16()),
                                   reinterpret_cast<LPCWSTR>(m_target.utf16()),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!moved)
        throw FileError(fileCreationMessage(m_target, lastSystemErrorText()));
#else
    if (std::rename(QFile::encodeName(m_temporary).constData(),
                    QFile::encodeName(m_target).constData())
        != 0)
        throw FileError(fileCreationMessage(m_target, systemReason(errno)));
#endif
    m_committed = true;
}

} // namespace platform
