#pragma once

#include "PictureReader.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// How large the pictures of one text are decoded, together. Each picture may be within its own cap while a
// text of hundreds of them would still hold gigabytes, so a text's pictures share one budget of decoded bytes:
// while they fit, each keeps its own size; past it, the largest are scaled down alike (aspect kept) until the
// sum fits, and the smaller ones stay as they are. A picture is never dropped for the budget: a scaled one stays
// where it stood and carries its own size in its text under ScaledFromKey, which its PNG keeps when it is
// stored again. What a decoder holds besides the picture it gives counts too: a progressive JPEG's coefficients
// at full size, a GIF's or BMP's whole picture before it is scaled. A picture whose decoder alone would take more
// than is left is the one thing left out.
class PictureBudget {
public:
    // What one card's pictures may hold once decoded.
    static constexpr qint64 CardBytes = PictureReader::MaxDecodeBytes;
    // Pictures are counted as 32-bit pixels, the form nearly every decoded picture takes.
    static constexpr qint64 BytesPerPixel = PictureHeader::BytesPerPixel;
    // The image text that marks a picture decoded smaller than its own size: "width x height" of its own size.
    static inline const QString ScaledFromKey = QStringLiteral("Scaled from");

    // The size each picture is decoded at so that together they hold no more than budgetBytes. Invalid sizes
    // (pictures that cannot be read) take no room and stay invalid.
    static QList<QSize> fit(const QList<QSize>& sizes, qint64 budgetBytes = CardBytes);
    // The pictures of one text decoded side by side on the thread pool, each at the size fit() gives it, and
    // first within maxSide on either side (0: no limit); a null image for bytes that are no picture, and for a
    // picture left out because its decoder alone would hold more than the budget has left.
    static QList<QImage> readAll(const QList<QByteArray>& pictures, int maxSide = 0, qint64 budgetBytes = CardBytes);
    // The own size a scaled picture was marked with; invalid for a picture shown at its own size.
    static QSize scaledFrom(const QImage& image);

private:
    // The size each picture of the given headers is decoded at, sizes being what each may be at most, so that
    // with what their decoders hold besides they fit budgetBytes; invalid for a picture left out.
    static QList<QSize> fitHeld(const QList<PictureHeader>& headers, const QList<QSize>& sizes, qint64 budgetBytes);
};
