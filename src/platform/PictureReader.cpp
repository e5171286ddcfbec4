#include "PictureReader.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

// A reader over bytes: the buffer must outlive it, so both live together.
struct BytesReader {
    explicit BytesReader(const QByteArray& bytes)
    {
        // The reader opens the buffer itself.
        buffer.setData(bytes);
        reader.setDevice(&buffer);
    }
    QBuffer buffer;
    QImageReader reader;
};

} // namespace

QSize PictureReader::size(const QByteArray& bytes)
{
    BytesReader bytesReader(bytes);
    const QSize size = bytesReader.reader.size();
    return size.isEmpty() ? QSize() : size;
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
    BytesReader bytesReader(bytes);
    QImageReader& reader = bytesReader.reader;
    const QSize own = reader.size();
    if (!size.isValid() || size.width() > own.width() || size.height() > own.height() || size == own)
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
