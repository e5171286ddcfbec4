#include "PictureHeader.h"

#include <QList>
#include <QPair>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// No decoder here makes a side longer (libpng refuses past it): a longer one is taken as no picture, and every
// count of bytes below stays far from overflowing.
constexpr qint64 MaxSide = 1000000;

quint8 byteAt(const QByteArray& bytes, qsizetype at)
{
    return quint8(bytes[at]);
}

quint32 bigEndian16(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

quint32 littleEndian16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

qint32 littleEndian32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

qint64 pixelsOf(const QSize& size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

qint64 ceilDivided(qint64 value, qint64 by)
{
    return (value + by - 1) / by;
}

// A JPEG's frame: its size and each component's sampling.
struct JpegFrame {
    bool found = false;
    bool progressive = false;
    qint64 width = 0;
    qint64 height = 0;
    QList<QPair<int, int>> sampling;
};

bool isFrameMarker(quint8 marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressiveMarker(quint8 marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

JpegFrame readFrame(const QByteArray& bytes, qsizetype at, qsizetype length, quint8 marker)
{
    JpegFrame frame;
    if (length < 8)
        return frame;
    frame.height = bigEndian16(bytes, at + 3);
    frame.width = bigEndian16(bytes, at + 5);
    const int components = byteAt(bytes, at + 7);
    if (components < 1 || length < 8 + 3 * components)
        return frame;
    for (int c = 0; c < components; ++c) {
        const quint8 factors = byteAt(bytes, at + 8 + 3 * c + 1);
        const int horizontal = factors >> 4;
        const int vertical = factors & 0x0F;
        if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4)
            return frame;
        frame.sampling.append({horizontal, vertical});
    }
    frame.progressive = isProgressiveMarker(marker);
    frame.found = frame.width > 0 && frame.height > 0;
    return frame;
}

// The bytes a decoder's coefficient buffer takes for the whole frame: 64 coefficients of two bytes a block, each
// component's blocks padded to whole units of its sampling.
qint64 coefficientBytesOf(const JpegFrame& frame)
{
    int widest = 1;
    int highest = 1;
    for (const auto& [horizontal, vertical] : frame.sampling) {
        widest = std::max(widest, horizontal);
        highest = std::max(highest, vertical);
    }
    qint64 bytes = 0;
    for (const auto& [horizontal, vertical] : frame.sampling) {
        const qint64 across = ceilDivided(ceilDivided(frame.width * horizontal, widest), 8);
        const qint64 down = ceilDivided(ceilDivided(frame.height * vertical, highest), 8);
        bytes += ceilDivided(across, horizontal) * horizontal * ceilDivided(down, vertical) * vertical * 64 * 2;
    }
    return bytes;
}

// Past a scan's header, its entropy-coded data runs to the next marker that is not a restart or a stuffed byte.
qsizetype pastEntropyData(const QByteArray& bytes, qsizetype at)
{
    const qsizetype end = bytes.size();
    while (at + 1 < end) {
        const char* found = static_cast<const char*>(std::memchr(bytes.constData() + at, 0xFF, size_t(end - at - 1)));
        if (!found)
            return end;
        at = found - bytes.constData();
        const quint8 next = byteAt(bytes, at + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
            ++at;
            continue;
        }
        return at;
    }
    return end;
}

} // namespace

PictureHeader PictureHeader::read(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return png(bytes);
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return jpeg(bytes);
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return gif(bytes);
    if (bytes.startsWith("BM"))
        return bmp(bytes);
    return {};
}

PictureHeader PictureHeader::png(const QByteArray& bytes)
{
    // The signature, then IHDR first: length 13, width and height, and the interlace method last.
    PictureHeader header;
    if (bytes.size() < 33 || bigEndian32(bytes, 8) != 13 || bytes.mid(12, 4) != "IHDR")
        return header;
    const qint64 width = bigEndian32(bytes, 16);
    const qint64 height = bigEndian32(bytes, 20);
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        return header;
    header.m_format = Format::Png;
    header.m_size = QSize(int(width), int(height));
    header.m_interlaced = byteAt(bytes, 28) != 0;
    return header;
}

PictureHeader PictureHeader::jpeg(const QByteArray& bytes)
{
    PictureHeader header;
    JpegFrame frame;
    int scans = 0;
    qsizetype at = 2;
    while (at + 1 < bytes.size()) {
        // Stray bytes between segments are passed over, as decoders do.
        if (byteAt(bytes, at) != 0xFF) {
            const char* found =
                static_cast<const char*>(std::memchr(bytes.constData() + at, 0xFF, size_t(bytes.size() - at)));
            if (!found)
                break;
            at = found - bytes.constData();
            continue;
        }
        const quint8 marker = byteAt(bytes, at + 1);
        at += 2;
        if (marker == 0xFF) {
            --at;
            continue;
        }
        if (marker == 0xD9)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > bytes.size())
            return header;
        const qsizetype length = bigEndian16(bytes, at);
        if (length < 2 || at + length > bytes.size())
            break;
        if (isFrameMarker(marker) && !frame.found)
            frame = readFrame(bytes, at, length, marker);
        at += length;
        if (marker == 0xDA) {
            if (!frame.found)
                return header;
            ++scans;
            at = pastEntropyData(bytes, at);
        }
    }
    if (!frame.found || scans < 1)
        return header;
    header.m_format = Format::Jpeg;
    header.m_size = QSize(int(frame.width), int(frame.height));
    header.m_scans = scans;
    header.m_progressive = frame.progressive;
    // A frame of one scan is decoded row by row; any other keeps every coefficient until its last scan.
    if (frame.progressive || scans > 1)
        header.m_coefficientBytes = coefficientBytesOf(frame);
    return header;
}

PictureHeader PictureHeader::gif(const QByteArray& bytes)
{
    // The logical screen is what the decoder makes, whatever the frames say of themselves.
    PictureHeader header;
    if (bytes.size() < 13)
        return header;
    const int width = int(littleEndian16(bytes, 6));
    const int height = int(littleEndian16(bytes, 8));
    if (width < 1 || height < 1)
        return header;
    header.m_format = Format::Gif;
    header.m_size = QSize(width, height);
    return header;
}

PictureHeader PictureHeader::bmp(const QByteArray& bytes)
{
    // The file header, then the info header: the old form of 12 bytes with 16-bit sides, or one of 40 bytes or
    // more with 32-bit sides, rows bottom-up when the height is positive and top-down when it is negative.
    PictureHeader header;
    if (bytes.size() < 26)
        return header;
    const qint32 infoSize = littleEndian32(bytes, 14);
    qint64 width = 0;
    qint64 height = 0;
    if (infoSize == 12) {
        width = littleEndian16(bytes, 18);
        height = littleEndian16(bytes, 20);
    } else if (infoSize >= 40 && bytes.size() >= 26) {
        width = littleEndian32(bytes, 18);
        height = std::abs(qint64(littleEndian32(bytes, 22)));
    }
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        return header;
    header.m_format = Format::Bmp;
    header.m_size = QSize(int(width), int(height));
    return header;
}

QByteArray PictureHeader::formatName() const
{
    switch (m_format) {
    case Format::Png:
        return "png";
    case Format::Jpeg:
        return "jpeg";
    case Format::Gif:
        return "gif";
    case Format::Bmp:
        return "bmp";
    case Format::None:
        break;
    }
    return {};
}

bool PictureHeader::readsScaled() const
{
    return m_format == Format::Jpeg || (m_format == Format::Png && !m_interlaced);
}

QSize PictureHeader::jpegDecodedSize(const QSize& wanted) const
{
    // libjpeg decodes at an eighth to eight eighths of the size; Qt asks for the fewest eighths that still
    // cover wanted, and scales the rest of the way itself.
    const double factor = std::min(double(m_size.width()) / wanted.width(), double(m_size.height()) / wanted.height());
    const qint64 eighths = std::clamp<qint64>(qint64(std::ceil(8.0 / factor)), 1, 8);
    return {int(ceilDivided(qint64(m_size.width()) * eighths, 8)),
            int(ceilDivided(qint64(m_size.height()) * eighths, 8))};
}

qint64 PictureHeader::workingBytes(const QSize& wanted) const
{
    if (!isPicture() || !wanted.isValid() || wanted.isEmpty() || wanted == m_size)
        return m_coefficientBytes;
    if (m_format == Format::Jpeg) {
        const QSize decoded = jpegDecodedSize(wanted);
        return m_coefficientBytes + (decoded == wanted ? 0 : pixelsOf(decoded) * BytesPerPixel);
    }
    return readsScaled() ? 0 : pixelsOf(m_size) * BytesPerPixel;
}

qint64 PictureHeader::decodeBytes(const QSize& wanted) const
{
    if (!isPicture())
        return 0;
    const QSize given = wanted.isValid() && !wanted.isEmpty() ? wanted : m_size;
    return pixelsOf(given) * BytesPerPixel + workingBytes(given);
}

qint64 PictureHeader::fixedBytes() const
{
    return m_coefficientBytes + (isPicture() && !readsScaled() ? pixelsOf(m_size) * BytesPerPixel : 0);
}
