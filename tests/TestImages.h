#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRandomGenerator>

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
