#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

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
