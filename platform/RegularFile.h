#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The content of a small regular file, or why it could not be read.
struct SmallFileContent {
    QByteArray bytes;
    QString failure; // the system's reason; empty when the file was read
    bool ok() const { return failure.isEmpty(); }
};

// Reads a whole file that is expected to be small, without ever blocking on what stands at the
// path: a FIFO would hold the open until some writer came, and a device such as /dev/zero never
// ends. What is opened is checked (not the name, which could change in between): a directory,
// FIFO, device or socket, or a file larger than maxBytes, is refused with a reason.
SmallFileContent readSmallRegularFile(const QString& path, qint64 maxBytes);

} // namespace platform
