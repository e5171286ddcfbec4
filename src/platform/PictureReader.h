#pragma once

#include "PictureHeader.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// Reads pictures from bytes without holding more than the caller wants: only PNG, JPEG, GIF and BMP are
// pictures, their size and cost come from their own header as we read it (see PictureHeader) before any decoder
// sees them, and a picture larger than wanted is decoded straight at the smaller size (PNG and JPEG without ever
// making the full-size image), so a small file that unpacks into gigabytes costs what its shown size costs. A
// PNG's ancillary chunks (text, profiles) are never handed to the decoder, which would inflate them whole. Safe
// on any thread: it makes QImages only.
class PictureReader {
public:
    // A picture of at most this many pixels is read whole before it is scaled: quicker, and small enough.
    static constexpr qint64 WholeReadPixels = qint64(2048) * 2048;
    // The most one picture's decoding may hold: the picture it gives and the decoder's working room. Qt's own
    // limit on a decoded picture is set to the same, so that a picture within it is shown.
    static constexpr qint64 MaxDecodeBytes = qint64(256) * 1024 * 1024;
    // How long a JPEG of many scans may take, as scans times the coefficients each scan passes over: a photograph
    // of 64 megapixels in the usual ten scans is well within it.
    static constexpr qint64 MaxScanWork = 16 * MaxDecodeBytes;

    // The header of bytes this build reads as a picture; no picture for any other bytes, and for a picture that
    // no size of it could be read within MaxDecodeBytes or MaxScanWork.
    static PictureHeader header(const QByteArray& bytes);
    // The pixel size header() gives; an invalid size when the bytes are no picture this build reads.
    static QSize size(const QByteArray& bytes);
    // size scaled down to hold at most maxPixels, its aspect kept and each side at least one pixel; size itself
    // when it holds no more already.
    static QSize withinPixels(const QSize& size, qint64 maxPixels);
    // size scaled down to fit inside box, its aspect kept and each side at least one pixel; size itself when it
    // fits already.
    static QSize withinBox(const QSize& size, const QSize& box);
    // The picture decoded at size, or at its own size when size is invalid or not smaller; a null image when the
    // bytes do not decode, or when decoding at that size would hold more than MaxDecodeBytes. A picture is never
    // decoded larger than its own size.
    static QImage read(const QByteArray& bytes, const QSize& size = QSize());
    // The picture as stored for a place that never shows more than maxPixels: the bytes themselves when they
    // hold no more (or are no picture: they are kept as they came), else the picture decoded within maxPixels
    // and encoded again as PNG.
    static QByteArray withinPixelsData(const QByteArray& bytes, qint64 maxPixels);
    // The same for a place that never shows more than maxWidth pixels across.
    static QByteArray withinWidthData(const QByteArray& bytes, int maxWidth);
    // PNG bytes of an image; empty for a null image or when it cannot be encoded.
    static QByteArray pngData(const QImage& image);

private:
    // The bytes of a picture of size own as stored at size wanted: themselves when the two are equal, or when
    // the picture does not decode after all; else PNG of the picture decoded at wanted.
    static QByteArray scaledData(const QByteArray& bytes, const QSize& own, const QSize& wanted);
};
