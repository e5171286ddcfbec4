#pragma once

#include <QByteArray>
#include <QSize>

// What a picture's own header says about it, read by us before any decoder sees the bytes: which of the four
// formats a writer's pictures come in it is (PNG, JPEG, GIF or BMP; anything else, SVG above all, is no picture
// here), its size as the decoder will make it, and what a decoder holds besides the picture it gives. Nothing is
// inflated or decoded to learn this: a PNG is read to its IHDR, a JPEG walked marker by marker (its scans
// skipped, not decoded), a GIF to its logical screen, a BMP to its info header.
class PictureHeader {
public:
    enum class Format { None, Png, Jpeg, Gif, Bmp };

    // A decoded picture is counted as 32-bit pixels, the form nearly every decoded picture takes.
    static constexpr qint64 BytesPerPixel = 4;

    static PictureHeader read(const QByteArray& bytes);

    Format format() const { return m_format; }
    bool isPicture() const { return m_format != Format::None; }
    // The size the decoder makes: a GIF's logical screen, not its first frame.
    QSize size() const { return m_size; }
    // The format's name for Qt's reader ("png", "jpeg", "gif", "bmp"); empty for no picture.
    QByteArray formatName() const;
    // Whether the decoder can make the picture smaller as it reads (PNG not interlaced, JPEG), rather than
    // making it whole first and scaling it after.
    bool readsScaled() const;
    // A JPEG's scans and whether it is progressive: such a JPEG, or one of several scans, is held by its decoder
    // as every coefficient at full size, whatever size it is read at.
    int scanCount() const { return m_scans; }
    bool isProgressive() const { return m_progressive; }
    qint64 coefficientBytes() const { return m_coefficientBytes; }
    // What the decoder holds, beyond the picture it gives, while reading it at wanted.
    qint64 workingBytes(const QSize& wanted) const;
    // What reading the picture at wanted holds at its height: the picture given and the decoder's working room.
    qint64 decodeBytes(const QSize& wanted) const;
    // What reading at any size holds however small the picture is asked: the coefficients of a JPEG held whole,
    // or the whole picture of a format read whole first.
    qint64 fixedBytes() const;

private:
    static PictureHeader png(const QByteArray& bytes);
    static PictureHeader jpeg(const QByteArray& bytes);
    static PictureHeader gif(const QByteArray& bytes);
    static PictureHeader bmp(const QByteArray& bytes);
    // The size Qt's JPEG reader decodes at (libjpeg's eighths) before it scales to wanted.
    QSize jpegDecodedSize(const QSize& wanted) const;

    Format m_format = Format::None;
    QSize m_size;
    bool m_interlaced = false;
    bool m_progressive = false;
    int m_scans = 0;
    qint64 m_coefficientBytes = 0;
};
