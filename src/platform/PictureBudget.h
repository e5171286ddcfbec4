#pragma once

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
// stored again.
class PictureBudget {
public:
    // What one card's pictures may hold once decoded.
    static constexpr qint64 CardBytes = qint64(256) * 1024 * 1024;
    // Pictures are counted as 32-bit pixels, the form nearly every decoded picture takes.
    static constexpr qint64 BytesPerPixel = 4;
    // The image text that marks a picture decoded smaller than its own size: "width x height" of its own size.
    static inline const QString ScaledFromKey = QStringLiteral("Scaled from");

    // The size each picture is decoded at so that together they hold no more than budgetBytes. Invalid sizes
    // (pictures that cannot be read) take no room and stay invalid.
    static QList<QSize> fit(const QList<QSize>& sizes, qint64 budgetBytes = CardBytes);
    // The pictures of one text decoded side by side on the thread pool, each at the size fit() gives it, and
    // first within maxSide on either side (0: no limit); a null image for bytes that are no picture.
    static QList<QImage> readAll(const QList<QByteArray>& pictures, int maxSide = 0, qint64 budgetBytes = CardBytes);
    // The own size a scaled picture was marked with; invalid for a picture shown at its own size.
    static QSize scaledFrom(const QImage& image);
};
