// Pictures of a card read from the store go into exported files as the very PNG or JPEG bytes the store holds; a
// picture with no such bytes, or changed since it was read, is encoded from its pixels.
#include "SampleDocument.h"
#include "export/AttributedStringExport.h"
#include "export/SSZipArchive.h"
#include "platform/archive/AttributedStringArchive.h"
#include "platform/archive/EncodedImageCache.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/text/TextAttachment.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTextImageFormat>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// PNG bytes no quick encoding writes: a text chunk and the slowest compression, so that a picture encoded
// again is told from the stored one.
QByteArray storedPng(QColor color)
{
    // The writer works into a QBuffer over bytes, so the whole encoded file is in memory once
    // write returns.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setText(QStringLiteral("Origin"), QStringLiteral("stored card"));
    writer.setQuality(0);
    // 64 by 48 pixels: the RTF check below expects \picw64\pich48, the size of these stored bytes.
    writer.write(SampleDocument::picture(color, 64, 48));
    return bytes;
}

QByteArray storedJpeg(QColor color)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // A lossy JPEG, so an exported file can match these bytes only by copying them, not by
    // encoding the pixels again.
    writer.setQuality(37);
    writer.write(SampleDocument::picture(color, 64, 48));
    return bytes;
}

// A card holding one picture of these bytes, archived as the store keeps it and read back as the editors and
// the manuscript read it.
std::unique_ptr<QTextDocument> storedCard(const QByteArray& png)
{
    auto document = SampleDocument::empty();
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("before "), SampleDocument::plain());
    // The pixels go in as a resource under the picture's name while FileContents carries the
    // encoded bytes, so the picture has both pixels and stored bytes.
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("stored")), QImage::fromData(png));
    QTextImageFormat image;
    image.setName(QStringLiteral("stored"));
    image.setProperty(TextAttachment::ClassName, QString::fromLatin1(TextAttachment::ImageClass));
    image.setProperty(TextAttachment::FileContents, png);
    cursor.insertImage(image);
    cursor.insertText(QStringLiteral(" after"), SampleDocument::plain());
    // Encoding and then decoding with the card body classes puts the card through the store's
    // archive, the path a picture read from the store takes; the result may be null, which the
    // test asserts against.
    return AttributedStringArchive::decode(AttributedStringArchive::encode(*document),
                                           AttributedStringArchive::cardBodyClasses());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An empty array when the file will not open, so a missing export fails the byte comparisons
    // instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(StoredPicturesTest, everyExportWritesTheStoredBytesOfAPictureReadFromTheStore)
{
    // The same card is exported with a PNG and then a JPEG, so each check must hold for either
    // kind.
    for (const QString type : {QStringLiteral("png"), QStringLiteral("jpeg")}) {
        SCOPED_TRACE(type.toStdString());
        const QByteArray stored = type == QLatin1String("png") ? storedPng(Qt::red) : storedJpeg(Qt::red);
        const auto card = storedCard(stored);
        ASSERT_NE(card, nullptr);
        QTemporaryDir dir;

        const QString rtf = dir.filePath(QStringLiteral("Card.rtf"));
        ASSERT_TRUE(AttributedStringExport::exportDataToFile(*card, rtf, AttributedStringExport::RTF));
        const QByteArray written = fileBytes(rtf);
        // RTF holds picture data as hex; the uppercase hex of all the stored bytes appearing in
        // the file shows they were copied unchanged.
        EXPECT_TRUE(written.contains(stored.toHex().toUpper()));
        // For the PNG this is \pict\pngblip\picw64\pich48: the kind and the 64×48 size of the
        // stored picture.
        EXPECT_TRUE(written.contains(QByteArray("\\pict\\") + type.toLatin1() + "blip\\picw64\\pich48"));

        const QString rtfd = dir.filePath(QStringLiteral("Card.rtfd"));
        ASSERT_TRUE(AttributedStringExport::exportDataToFile(*card, rtfd, AttributedStringExport::RTFD));
        // RTFD is written as a directory: the picture is its own file, image1.png or image1.jpeg,
        // which must equal the stored bytes, and TXT.rtf must name it.
        EXPECT_EQ(fileBytes(rtfd + QStringLiteral("/image1.") + type), stored);
        EXPECT_TRUE(fileBytes(rtfd + QStringLiteral("/TXT.rtf")).contains("\\NeXTGraphic image1." + type.toLatin1()));

        const QString docx = dir.filePath(QStringLiteral("Card.docx"));
        ASSERT_TRUE(AttributedStringExport::exportDataToFile(*card, docx, AttributedStringExport::DOCX));
        const QString unpacked = dir.filePath(QStringLiteral("unpacked"));
        // A DOCX is a zip archive, unpacked here to reach word/media; [Content_Types].xml must
        // also declare the picture's media type.
        ASSERT_TRUE(SSZipArchive::unzipFileAtPath(docx, unpacked));
        EXPECT_EQ(fileBytes(unpacked + QStringLiteral("/word/media/image1.") + type), stored);
        EXPECT_TRUE(fileBytes(unpacked + QStringLiteral("/[Content_Types].xml")).contains("image/" + type.toLatin1()));
    }
}

TEST(StoredPicturesTest, aPictureWithoutStoredBytesIsEncodedFromItsPixels)
{
    const QImage fresh = SampleDocument::picture(Qt::blue, 30, 10);
    // The picture is made here and never remembered, so the cache has no bytes for it and the
    // writer must encode.
    ASSERT_FALSE(EncodedImageCache::known(fresh).has_value());
    const QByteArray png = RtfWriter::pngData(fresh);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    // Decoding and converting back to the source format gives the very pixels, since PNG loses
    // nothing.
    EXPECT_EQ(QImage::fromData(png).convertToFormat(fresh.format()), fresh);
    // The deferred encoding must give the same bytes as the immediate one.
    EXPECT_EQ(RtfWriter::pngDataLater(fresh).result(), png);
}

TEST(StoredPicturesTest, aPictureChangedSinceItWasReadIsNeverWrittenWithTheOldBytes)
{
    const QByteArray png = storedPng(Qt::green);
    QImage image = QImage::fromData(png);
    // Remembering pairs the decoded image with the bytes it came from; both the immediate and the
    // deferred writer then hand back exactly those bytes.
    EncodedImageCache::remember(image, png);
    ASSERT_EQ(RtfWriter::pngData(image), png);
    ASSERT_EQ(RtfWriter::pngDataLater(image).result(), png);

    // The bottom-right corner of the 64×48 picture lies outside the black quarter (0..31, 0..23),
    // so a green pixel turns magenta.
    image.setPixel(63, 47, qRgb(255, 0, 255));
    const QByteArray written = RtfWriter::pngData(image);
    EXPECT_NE(written, png);
    // The new bytes carry the changed pixel, so they were encoded from the image as it is now.
    EXPECT_EQ(QImage::fromData(written).pixel(63, 47), qRgb(255, 0, 255));
    EXPECT_NE(RtfWriter::pngDataLater(image).result(), png);
}
