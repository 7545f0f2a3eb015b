#include "platform/RegularFile.h"

#include "platform/SystemError.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

const QString notRegular = QStringLiteral("Not a regular file");

SmallFileContent failed(const QString& reason)
{
    return {QByteArray(), reason};
}

// Reads at most maxBytes + 1 bytes, so that a file grown past the limit since it was checked
// is refused rather than cut short.
SmallFileContent readOpened(QFile& file, qint64 maxBytes)
{
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failed(file.errorString());
    if (bytes.size() > maxBytes)
        return failed(fileConditionText(FileCondition::TooLarge));
    return {bytes, QString()};
}

} // namespace

#ifdef Q_OS_WIN

// Windows has no FIFOs at a file's path; devices and folders are told apart by their type.
SmallFileContent readSmallRegularFile(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (info.isDir())
        return failed(fileConditionText(FileCondition::Folder));
    if (info.exists() && !info.isFile())
        return failed(notRegular);
    if (info.size() > maxBytes)
        return failed(fileConditionText(FileCondition::TooLarge));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    return readOpened(file, maxBytes);
}

#else

SmallFileContent readSmallRegularFile(const QString& path, qint64 maxBytes)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer; with it, the open returns at once
    // and the check below refuses the FIFO. Reads of a regular file are not affected.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(lastSystemErrorText());
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(file.errorString());
    }
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return failed(lastSystemErrorText());
    if (S_ISDIR(status.st_mode))
        return failed(fileConditionText(FileCondition::Folder));
    if (!S_ISREG(status.st_mode))
        return failed(notRegular);
    if (status.st_size > maxBytes)
        return failed(fileConditionText(FileCondition::TooLarge));
    return readOpened(file, maxBytes);
}

#endif

} // namespace platform
