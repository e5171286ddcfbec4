#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRandomGenerator>
#include <zlib.h>

// The PNG bytes of an image, as a card's attachment or a picture from another program holds them. quality is Qt's
// (-1: its default compression; another program's file compresses otherwise, so its bytes are not ours).
inline QByteArray encodePng(const QImage& image, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", quality);
    return bytes;
}

// The PNG bytes of a picture in one colour.
inline QByteArray solidPng(int width, int height, const QColor& colour, QImage::Format format = QImage::Format_ARGB32,
                           int quality = -1)
{
    QImage image(width, height, format);
    image.fill(colour);
    return encodePng(image, quality);
}

// The PNG bytes of a picture of random pixels, as grainy as a photograph: nothing in it compresses.
inline QByteArray noisyPng(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return encodePng(image);
}
// Pictures from elsewhere, made byte by byte as another program (or a hostile one) would write them. Each is small
// as a file whatever it claims to cost.
namespace CraftedPictures {

inline QByteArray bigEndian32(quint32 value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

inline QByteArray bigEndian16(quint32 value)
{
    const char bytes[] = {char(value >> 8), char(value)};
    return QByteArray(bytes, 2);
}

inline QByteArray littleEndian16(quint32 value)
{
    const char bytes[] = {char(value), char(value >> 8)};
    return QByteArray(bytes, 2);
}

// zlib's deflate of bytes; gzip: in a gzip wrapper, as an .svgz is.
inline QByteArray deflated(const QByteArray& bytes, bool gzip = false)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian32(quint32(data.size())) + typed +
           bigEndian32(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

// An RGB PNG of one colour written row by row: however large the picture, making it never holds its pixels.
inline QByteArray largePng(int width, int height, const QColor& colour)
{
    QByteArray row(1 + 3 * qsizetype(width), '\0');
    for (int x = 0; x < width; ++x) {
        row[1 + 3 * x] = char(colour.red());
        row[2 + 3 * x] = char(colour.green());
        row[3 + 3 * x] = char(colour.blue());
    }
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    QByteArray compressed;
    QByteArray out(65536, '\0');
    for (int y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            compressed.append(out.constData(), out.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    const QByteArray header =
        bigEndian32(quint32(width)) + bigEndian32(quint32(height)) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", compressed) +
           pngChunk("IEND", QByteArray());
}

// A PNG whose zTXt chunks, placed before its pixels, each inflate to textBytes of one letter.
inline QByteArray pngWithCompressedText(const QByteArray& png, qsizetype textBytes, int chunks = 1)
{
    const QByteArray text = deflated(QByteArray(textBytes, 'a'));
    QByteArray texts;
    for (int i = 0; i < chunks; ++i)
        texts += pngChunk("zTXt", QByteArray("Comment") + QByteArray(2, '\0') + text);
    // After the signature and IHDR (8 + 25 bytes).
    return png.first(33) + texts + png.mid(33);
}

// The header of a JPEG of the given size: its frame (progressive or not) of components sampled 1 x 1 (or, with
// subsampled, a first component of 2 x 2 beside the others), and scans scans of no data; no tables. Enough for
// anything that reads a header; no decoder makes a picture of it.
inline QByteArray jpegHeader(int width, int height, int components, int scans, bool progressive,
                             bool subsampled = false)
{
    QByteArray frame = QByteArray(1, char(8)) + bigEndian16(quint32(height)) + bigEndian16(quint32(width)) +
                       QByteArray(1, char(components));
    for (int c = 0; c < components; ++c)
        frame += QByteArray(1, char(c + 1)) + QByteArray(1, char(subsampled && c == 0 ? 0x22 : 0x11)) +
                 QByteArray(1, char(0));
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += QByteArray(progressive ? "\xFF\xC2" : "\xFF\xC0", 2) + bigEndian16(quint32(frame.size() + 2)) + frame;
    for (int s = 0; s < scans; ++s) {
        const QByteArray scan = QByteArray(1, char(1)) + QByteArray("\x01\x00", 2) + QByteArray("\x00\x3F\x00", 3);
        // A scan's data, with a stuffed 0xFF and a restart marker that are no markers of their own.
        jpeg += QByteArray("\xFF\xDA", 2) + bigEndian16(quint32(scan.size() + 2)) + scan +
                QByteArray("\x12\xFF\x00\x34\xFF\xD0\x56", 7);
    }
    return jpeg + QByteArray("\xFF\xD9", 2);
}

// A GIF whose logical screen is screenWidth x screenHeight and whose only frame is one pixel.
inline QByteArray gifWithScreen(int screenWidth, int screenHeight)
{
    QByteArray gif("GIF89a");
    gif += littleEndian16(quint32(screenWidth)) + littleEndian16(quint32(screenHeight));
    // A global colour table of two entries: black and white.
    gif += QByteArray("\x80\x00\x00", 3) + QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);
    // The frame at the top left, one pixel, then its LZW data (clear, index 1, end) and the trailer.
    gif += QByteArray(",", 1) + littleEndian16(0) + littleEndian16(0) + littleEndian16(1) + littleEndian16(1) +
           QByteArray(1, '\0');
    return gif + QByteArray("\x02\x02\x4C\x01\x00\x3B", 6);
}

// An SVG drawing one square, or (imagePath) showing the picture in a file on this computer.
inline QByteArray svg(const QString& imagePath = QString())
{
    QByteArray body = imagePath.isEmpty()
                          ? QByteArray("<rect width=\"64\" height=\"64\" fill=\"red\"/>")
                          : "<image width=\"64\" height=\"64\" href=\"file://" + imagePath.toUtf8() + "\"/>";
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">" + body + "</svg>";
}

} // namespace CraftedPictures
