/*
 * Computes the format's CRC-32 over buffers of any size, and gives each decode error a short
 * sentence for display.
 */
#include "InkFormat.h"

#include <zlib.h>

#include <algorithm>

quint32 InkFormat::checksum(QByteArrayView bytes)
{
    // With a null buffer crc32 returns the initial value that a running checksum starts from.
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    qsizetype left = bytes.size();
    // crc32 takes its length as a 32-bit count.
    while (left > 0) {
        // A chunk of at most 2^30 bytes fits uInt, and passing the running value back chains the
        // calls: a 3 GiB buffer takes three calls and gives the same CRC as one pass.
        const auto chunk = uInt(std::min<qsizetype>(left, qsizetype(1) << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return quint32(crc);
}

QString describeInkDecodeError(InkDecodeError error)
{
    switch (error) {
    case InkDecodeError::None:
        return QStringLiteral("no error");
    case InkDecodeError::NotInkData:
        return QStringLiteral("the data is not a drawing");
    case InkDecodeError::UnsupportedVersion:
        return QStringLiteral("the drawing was written by a newer version");
    case InkDecodeError::WrongSize:
        return QStringLiteral("the drawing is incomplete");
    case InkDecodeError::TooLarge:
        return QStringLiteral("the drawing is too large");
    case InkDecodeError::TooMuchInk:
        return QStringLiteral("the drawing holds more ink than a sketch can show");
    case InkDecodeError::Malformed:
        return QStringLiteral("the drawing is damaged");
    case InkDecodeError::ChecksumMismatch:
        return QStringLiteral("the drawing is damaged (checksum mismatch)");
    case InkDecodeError::ValueOutOfRange:
        return QStringLiteral("the drawing holds impossible coordinates");
    }
    // Reached only for a value outside the enumerators, since each of them returns above.
    return QStringLiteral("unknown error");
}
