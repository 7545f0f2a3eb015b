#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testfiles {

// A file's whole content; empty when it cannot be read (or does not exist).
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testfiles
