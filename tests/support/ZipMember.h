#pragma once

// One member of a ZIP archive (an XLSX workbook), read in the test's own process with zlib, so
// that workbooks are read back the same way wherever the suites run (Windows brings no unzip).
// Enough of the format for what libxlsxwriter writes: the central directory at the end, stored
// or deflated members, no ZIP64, no encryption.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zlib.h>

#include <cstdint>

namespace zipmember {

inline std::uint32_t le(const QByteArray& bytes, qsizetype at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

inline QByteArray inflateRaw(const QByteArray& packed, qsizetype unpackedSize)
{
    QByteArray out(unpackedSize, Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return status == Z_STREAM_END && stream.total_out == static_cast<uLong>(unpackedSize)
               ? out
               : QByteArray();
}

// The member's bytes, or empty when the archive cannot be read or has no such member.
inline QByteArray read(const QString& archive, const QString& member)
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = file.readAll();
    // The end-of-central-directory record: 22 bytes plus a comment of at most 64 KiB.
    qsizetype end = zip.size() - 22;
    while (end >= 0 && le(zip, end, 4) != 0x06054b50)
        --end;
    if (end < 0 || zip.size() - end > 22 + 0xFFFF)
        return {};
    const std::uint32_t entries = le(zip, end + 10, 2);
    qsizetype at = le(zip, end + 16, 4);
    const QByteArray wanted = member.toUtf8();
    for (std::uint32_t i = 0; i < entries && at + 46 <= zip.size(); ++i) {
        if (le(zip, at, 4) != 0x02014b50)
            return {};
        const std::uint32_t method = le(zip, at + 10, 2);
        const std::uint32_t packedSize = le(zip, at + 20, 4);
        const std::uint32_t size = le(zip, at + 24, 4);
        const std::uint32_t nameLength = le(zip, at + 28, 2);
        const std::uint32_t extraLength = le(zip, at + 30, 2);
        const std::uint32_t commentLength = le(zip, at + 32, 2);
        const qsizetype local = le(zip, at + 42, 4);
        if (zip.mid(at + 46, nameLength) == wanted) {
            if (local + 30 > zip.size() || le(zip, local, 4) != 0x04034b50)
                return {};
            const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
            const QByteArray packed = zip.mid(data, packedSize);
            if (method == 0)
                return packed;
            return method == 8 ? inflateRaw(packed, size) : QByteArray();
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return {};
}

} // namespace zipmember
