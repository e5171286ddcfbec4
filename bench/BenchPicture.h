#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <zlib.h>

// A 640 × 480 PNG of scribbled lines, different for every seed, as a photograph in a card would weigh.
inline QByteArray benchPicture(int seed)
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv(seed * 60 % 360, 120, 220));
    QRandomGenerator random{quint32(seed)};
    for (int i = 0; i < 200; ++i) {
        painter.setPen(QColor::fromRgb(random.generate()));
        painter.drawLine(random.bounded(640), random.bounded(480), random.bounded(640), random.bounded(480));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The PNG bytes (RGB, 8 bits a channel, as a photograph is stored) of a picture whose rows fill() writes, one row at
// a time after its filter byte: however large the picture, making it never holds its pixels.
template <typename Fill> QByteArray streamedPng(int width, int height, int level, Fill fill)
{
    const auto bigEndian = [](quint32 value) {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type) + data;
        return bigEndian(quint32(data.size())) + typed +
               bigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
    };
    QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height));
    header += QByteArray("\x08\x02\x00\x00\x00", 5);
    QByteArray row(1 + 3 * width, '\0');
    z_stream stream{};
    deflateInit(&stream, level);
    QByteArray compressed;
    char out[65536];
    for (int y = 0; y < height; ++y) {
        fill(row);
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof(out);
            deflate(&stream, flush);
            compressed.append(out, qsizetype(sizeof(out) - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) +
           chunk("IEND", QByteArray());
}

// A picture of one colour.
inline QByteArray oneColourPng(int width, int height, const QColor& colour)
{
    return streamedPng(width, height, Z_BEST_COMPRESSION, [&](QByteArray& row) {
        for (int x = 0; x < width; ++x) {
            row[1 + 3 * x] = char(colour.red());
            row[2 + 3 * x] = char(colour.green());
            row[3 + 3 * x] = char(colour.blue());
        }
    });
}

// A picture of random pixels: nothing in it compresses, so the file is as large as its pixels, as a photograph's
// grain makes it.
inline QByteArray randomPixelsPng(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    return streamedPng(width, height, Z_BEST_SPEED, [&](QByteArray& row) {
        for (qsizetype x = 1; x < row.size(); ++x)
            row[x] = char(random.generate());
    });
}
