#include "PictureBudget.h"

#include "PictureReader.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <numeric>

namespace {

qint64 pixelsOf(const QSize& size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

QImage readMarked(const QByteArray& bytes, const QSize& own, const QSize& wanted)
{
    QImage image = PictureReader::read(bytes, wanted);
    if (wanted != own)
        image.setText(PictureBudget::ScaledFromKey, QStringLiteral("%1x%2").arg(own.width()).arg(own.height()));
    return image;
}

} // namespace

QList<QSize> PictureBudget::fit(const QList<QSize>& sizes, qint64 budgetBytes)
{
    // Smallest first: each takes its own size while that is no more than an equal share of what is left; from
    // the first that would take more, every larger one gets that share.
    QList<qsizetype> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return pixelsOf(sizes[a]) < pixelsOf(sizes[b]); });
    qint64 remaining = std::max<qint64>(budgetBytes, 0) / BytesPerPixel;
    qint64 left = std::count_if(sizes.cbegin(), sizes.cend(), [](const QSize& size) { return size.isValid(); });
    QList<QSize> fitted = sizes;
    for (const qsizetype index : std::as_const(order)) {
        if (!sizes[index].isValid())
            continue;
        const qint64 share = remaining / left;
        if (pixelsOf(sizes[index]) <= share) {
            remaining -= pixelsOf(sizes[index]);
        } else {
            fitted[index] = PictureReader::withinPixels(sizes[index], share);
            remaining = std::max<qint64>(0, remaining - pixelsOf(fitted[index]));
        }
        --left;
    }
    return fitted;
}

QList<QImage> PictureBudget::readAll(const QList<QByteArray>& pictures, int maxSide, qint64 budgetBytes)
{
    QList<PictureHeader> headers;
    QList<QSize> bounded;
    headers.reserve(pictures.size());
    bounded.reserve(pictures.size());
    for (const QByteArray& bytes : pictures) {
        headers.append(PictureReader::header(bytes));
        const QSize own = headers.last().size();
        bounded.append(maxSide > 0 ? PictureReader::withinBox(own, QSize(maxSide, maxSide)) : own);
    }
    const QList<QSize> wanted = fitHeld(headers, bounded, budgetBytes);
    // Waiting for a read not yet begun runs it on the waiting thread, so a busy pool never stalls the reads.
    QList<QFuture<QImage>> reads;
    reads.reserve(pictures.size());
    for (qsizetype i = 0; i < pictures.size(); ++i)
        reads.append(wanted[i].isValid() ? QtConcurrent::run(&readMarked, pictures[i], headers[i].size(), wanted[i])
                                         : QFuture<QImage>());
    QList<QImage> images;
    images.reserve(pictures.size());
    for (QFuture<QImage>& read : reads)
        images.append(read.isValid() ? read.result() : QImage());
    return images;
}

QList<QSize> PictureBudget::fitHeld(const QList<PictureHeader>& headers, const QList<QSize>& sizes, qint64 budgetBytes)
{
    // What a decoder holds however small its picture is asked (a JPEG's coefficients, a GIF made whole before it
    // is scaled) is taken off the budget first, the smallest first; a picture whose part no longer fits is left
    // out. A picture its decoder makes whole is read at its bounded size and takes no more; the others share
    // what is left.
    QList<qsizetype> order(headers.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return headers[a].fixedBytes() < headers[b].fixedBytes(); });
    QList<QSize> scalable = sizes;
    QList<QSize> wanted = sizes;
    qint64 remaining = std::max<qint64>(budgetBytes, 0);
    for (const qsizetype index : std::as_const(order)) {
        const qint64 fixed = headers[index].fixedBytes();
        if (!sizes[index].isValid() || fixed == 0)
            continue;
        if (fixed > remaining)
            wanted[index] = QSize();
        remaining -= fixed > remaining ? 0 : fixed;
        if (!headers[index].readsScaled() || !wanted[index].isValid())
            scalable[index] = QSize();
    }
    const QList<QSize> fitted = fit(scalable, remaining);
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (scalable[i].isValid())
            wanted[i] = fitted[i];
    }
    return wanted;
}

QSize PictureBudget::scaledFrom(const QImage& image)
{
    const QStringList sides = image.text(ScaledFromKey).split(QLatin1Char('x'));
    if (sides.size() != 2)
        return {};
    bool wide = false;
    bool high = false;
    const QSize size(sides[0].toInt(&wide), sides[1].toInt(&high));
    return wide && high && !size.isEmpty() ? size : QSize();
}
