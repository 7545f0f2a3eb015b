#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// "Cannot create file "<path>". <reason>", the reason with trailing full stops and blanks removed.
QString fileCreationMessage(const QString& path, const QString& systemReason);
// "Cannot open file "<path>". <reason>", for files that cannot be read.
QString fileOpenMessage(const QString& path, const QString& systemReason);

class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message) : std::runtime_error(message.toStdString()) { }
};

// Replaces a file all at once: the new content goes to a temporary file in the target's folder,
// which is renamed over the target only when complete. Until commit() the target is untouched,
// and a writer destroyed without commit() removes its temporary file, so a failure never leaves
// a partial file behind. An existing target that may not be written is refused up front, with the
// same file-creation message a direct write would give; on Windows so is a target that another
// program holds open without sharing it (a workbook open in a spreadsheet program).
//
// commit() flushes the temporary file to the disk before the rename and, on Linux, the folder
// after it (Windows makes the replacing rename write-through), so that a power loss right after an
// export leaves either the old file or the whole new one, never an empty one. The file that
// replaces the target keeps the target's permissions; a target that is a symbolic link is replaced
// by a file of the usual permissions of a new file (the link's own target is neither written nor
// copied).
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& targetPath);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    const QString& targetPath() const { return m_target; }
    // The temporary file to write (already created, empty, closed). Its name is short, whatever
    // the length of the target's name.
    const QString& temporaryPath() const { return m_temporary; }
    // Writes bytes to the temporary file; throws FileError on failure (full disk, ...).
    void write(const QByteArray& bytes);
    // Moves the temporary file over the target. Throws FileError on failure.
    void commit();

private:
    void keepUsualPermissions() const;

    QString m_target;
    QString m_temporary;
    bool m_committed = false;
};

} // namespace platform
