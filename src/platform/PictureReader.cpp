#include "PictureReader.h"

#include <QBuffer>
#include <QImageReader>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// The chunks a PNG's pixels are made of. The rest (text, which may be compressed into gigabytes; colour
// profiles; animation) is never handed to the decoder.
bool isPixelChunk(const QByteArray& type)
{
    static const QList<QByteArray> kept = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND", "gAMA", "cHRM", "sRGB"};
    return kept.contains(type);
}

// A PNG with only the chunks of its pixels, copied chunk by chunk as they stand; the bytes themselves when they
// hold no other.
QByteArray pixelChunksOf(const QByteArray& png)
{
    constexpr qsizetype Signature = 8;
    QByteArray kept = png.first(Signature);
    bool dropped = false;
    qsizetype at = Signature;
    while (at + 12 <= png.size()) {
        const qint64 length = qFromBigEndian<quint32>(png.constData() + at);
        const qint64 whole = 12 + length;
        if (whole > png.size() - at)
            break;
        const QByteArray type = png.mid(at + 4, 4);
        if (isPixelChunk(type))
            kept.append(png.constData() + at, qsizetype(whole));
        else
            dropped = true;
        at += qsizetype(whole);
        if (type == "IEND")
            break;
    }
    return dropped || at < png.size() ? kept : png;
}

// Qt's limit on what its decoders make agrees with ours, once for the process (Qt keeps it for all readers).
void agreeOnAllocationLimit()
{
    static const bool agreed = [] {
        QImageReader::setAllocationLimit(int(PictureReader::MaxDecodeBytes / (1024 * 1024)));
        return true;
    }();
    Q_UNUSED(agreed);
}

// A reader of one format over bytes: the buffer must outlive it, so both live together. The format is the one
// our header read names; the reader never guesses another from the bytes.
struct BytesReader {
    BytesReader(const QByteArray& bytes, const PictureHeader& header)
    {
        agreeOnAllocationLimit();
        // The reader opens the buffer itself.
        buffer.setData(header.format() == PictureHeader::Format::Png ? pixelChunksOf(bytes) : bytes);
        reader.setDevice(&buffer);
        reader.setFormat(header.formatName());
        reader.setAutoDetectImageFormat(false);
    }
    QBuffer buffer;
    QImageReader reader;
};

} // namespace

PictureHeader PictureReader::header(const QByteArray& bytes)
{
    const PictureHeader header = PictureHeader::read(bytes);
    if (header.fixedBytes() > MaxDecodeBytes || header.scanCount() * header.coefficientBytes() > MaxScanWork)
        return {};
    return header;
}

QSize PictureReader::size(const QByteArray& bytes)
{
    return header(bytes).size();
}

QSize PictureReader::withinPixels(const QSize& size, qint64 maxPixels)
{
    maxPixels = std::max<qint64>(maxPixels, 1);
    const qint64 pixels = qint64(size.width()) * size.height();
    if (!size.isValid() || pixels <= maxPixels)
        return size;
    const double scale = std::sqrt(double(maxPixels) / double(pixels));
    int width = std::max(1, int(std::floor(size.width() * scale)));
    int height = std::max(1, int(std::floor(size.height() * scale)));
    // A side held at one pixel leaves the whole count to the other.
    if (width == 1)
        height = int(std::min<qint64>(size.height(), maxPixels));
    if (height == 1)
        width = int(std::min<qint64>(size.width(), maxPixels));
    return {width, height};
}

QSize PictureReader::withinBox(const QSize& size, const QSize& box)
{
    if (!size.isValid() || !box.isValid() || (size.width() <= box.width() && size.height() <= box.height()))
        return size;
    const QSize scaled = size.scaled(box, Qt::KeepAspectRatio);
    return {std::max(1, scaled.width()), std::max(1, scaled.height())};
}

QImage PictureReader::read(const QByteArray& bytes, const QSize& size)
{
    const PictureHeader picture = header(bytes);
    const QSize own = picture.size();
    const bool ownSize =
        !size.isValid() || size.isEmpty() || size.width() > own.width() || size.height() > own.height() || size == own;
    if (!picture.isPicture() || picture.decodeBytes(ownSize ? own : size) > MaxDecodeBytes)
        return {};
    BytesReader bytesReader(bytes, picture);
    QImageReader& reader = bytesReader.reader;
    if (ownSize)
        return reader.read();
    // A picture of modest size reads whole and scales faster than the reader scales it line by line; a larger
    // one is never held whole.
    if (qint64(own.width()) * own.height() <= WholeReadPixels) {
        const QImage whole = reader.read();
        return whole.isNull() ? whole : whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    reader.setScaledSize(size);
    return reader.read();
}

QByteArray PictureReader::withinPixelsData(const QByteArray& bytes, qint64 maxPixels)
{
    const QSize own = size(bytes);
    return scaledData(bytes, own, withinPixels(own, maxPixels));
}

QByteArray PictureReader::withinWidthData(const QByteArray& bytes, int maxWidth)
{
    const QSize own = size(bytes);
    return scaledData(bytes, own, withinBox(own, QSize(std::max(maxWidth, 1), std::max(own.height(), 1))));
}

QByteArray PictureReader::scaledData(const QByteArray& bytes, const QSize& own, const QSize& wanted)
{
    if (wanted == own)
        return bytes;
    const QByteArray png = pngData(read(bytes, wanted));
    return png.isEmpty() ? bytes : png;
}

QByteArray PictureReader::pngData(const QImage& image)
{
    QByteArray png;
    // The writer opens the buffer itself.
    QBuffer buffer(&png);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}
