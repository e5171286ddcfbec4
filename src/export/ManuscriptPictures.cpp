/*
 * Sizes each card picture for the compiled manuscript. drawnSize picks the points a picture is
 * laid out at; shown rescales the image toward ShownPixelsPerPoint of that size and charges its
 * pixels to the budget kept in m_usedBytes, so each call leaves less room for the next.
 */
#include "ManuscriptPictures.h"

#include "platform/PictureBudget.h"
#include "platform/PictureReader.h"

#include <algorithm>

QSizeF ManuscriptPictures::drawnSize(const QImage& image, qreal formatWidth, qreal formatHeight)
{
    const QSizeF own = image.deviceIndependentSize();
    QSizeF size = own;
    // Both format sizes win outright; a width alone keeps the image's aspect, e.g. own 400x300
    // with formatWidth 200 gives 200x150.
    if (formatWidth > 0 && formatHeight > 0)
        size = QSizeF(formatWidth, formatHeight);
    else if (formatWidth > 0 && own.width() > 0)
        size = QSizeF(formatWidth, formatWidth * own.height() / own.width());
    // The cap keeps the aspect: 2048x512 points becomes 1024x256.
    if (size.width() > MaxDrawnWidth)
        size = QSizeF(MaxDrawnWidth, size.height() * MaxDrawnWidth / size.width());
    return size;
}

QImage ManuscriptPictures::shown(const QImage& image, const QSizeF& drawn)
{
    if (image.isNull() || drawn.isEmpty())
        return image;
    // For example, drawn 100x50 points asks for a 200x100 pixel box.
    const QSize box = (drawn * ShownPixelsPerPoint).toSize().expandedTo(QSize(1, 1));
    QSize wanted = PictureReader::withinBox(image.size(), box);
    const qint64 leftPixels = std::max<qint64>(0, BudgetBytes - m_usedBytes) / PictureBudget::BytesPerPixel;
    const QSize smallest = PictureReader::withinBox(image.size(), QSize(MinSide, MinSide));
    // Past the budget the picture shrinks to the pixels left, but never below the MinSide
    // thumbnail, so the budget can be overrun by thumbnails.
    if (qint64(wanted.width()) * wanted.height() > leftPixels)
        wanted = PictureReader::withinPixels(wanted, leftPixels).expandedTo(smallest);
    QImage result =
        wanted == image.size() ? image : image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Drawn at the same size in points whatever it was scaled to.
    result.setDevicePixelRatio(qreal(result.width()) / drawn.width());
    m_usedBytes += qint64(result.width()) * result.height() * PictureBudget::BytesPerPixel;
    return result;
}
