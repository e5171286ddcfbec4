// Card bodies whose attachments the reader places after the text has gone in: pictures read side by side, one
// run holding several attachment characters, pictures that cannot be read, and the document left ready to edit.
#include "platform/archive/AttributedStringReader.h"
#include "TestImages.h"
#include "platform/PictureBudget.h"
#include "platform/archive/AttachmentCoder.h"
#include "platform/archive/AttributedStringArchive.h"
#include "platform/archive/AttributedStringRuns.h"
#include "platform/archive/EncodedImageCache.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/text/TextAttachment.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// U+FFFC, the object replacement character, stands in the text where each attachment sits.
const QChar Fffc(0xFFFC);

// Only the dimensions matter to the tests; the colour is arbitrary.
QByteArray pngOf(int width, int height)
{
    return solidPng(width, height, QColor(200, 40, 90), QImage::Format_RGB32);
}

// An archived font with name and point size; decoded text reports this size as fontPointSize.
ArchiveRef font(double size)
{
    return ArchiveObject::instance(QStringLiteral("UIFont"),
                                   {{QStringLiteral("UIFontName"), ArchiveObject::string(QStringLiteral("Helvetica"))},
                                    {QStringLiteral("UIFontPointSize"), ArchiveObject::real(size)}});
}

// A UIImage holding the encoded bytes as NSData, placed under QJTextAttachment in an instance of
// TextAttachment::ImageClass.
ArchiveRef picture(const QByteArray& bytes)
{
    const ArchiveRef image = ArchiveObject::instance(
        QStringLiteral("UIImage"),
        {{QStringLiteral("UIImageData"), ArchiveObject::data(bytes, QStringLiteral("NSData"))}});
    return ArchiveObject::instance(QString::fromLatin1(TextAttachment::ImageClass),
                                   {{QStringLiteral("QJTextAttachment"), image}});
}

// An attribute dictionary holding only a font.
ArchiveRef textRun(double size)
{
    return ArchiveObject::dictionary(QList<std::pair<QString, ArchiveRef>>{{QStringLiteral("NSFont"), font(size)}});
}

// Font plus picture; the font is what the character keeps if the picture cannot be read.
ArchiveRef attachmentRun(double size, const QByteArray& bytes)
{
    return ArchiveObject::dictionary(QList<std::pair<QString, ArchiveRef>>{
        {QStringLiteral("NSFont"), font(size)}, {QStringLiteral("NSAttachment"), picture(bytes)}});
}

// A run under a plain attachment whose file wrapper holds bytes, as pictures pasted from other programs arrive.
ArchiveRef fileAttachmentRun(const QByteArray& bytes)
{
    // The wrapper holds the raw file bytes, and the PlainClass attachment refers to it under
    // NSFileWrapper.
    const ArchiveRef wrapper = ArchiveObject::instance(
        QStringLiteral("NSFileWrapper"),
        {{QStringLiteral("NSFileWrapperContents"), ArchiveObject::data(bytes, QStringLiteral("NSData"))}});
    const ArchiveRef attachment = ArchiveObject::instance(QString::fromLatin1(TextAttachment::PlainClass),
                                                          {{QStringLiteral("NSFileWrapper"), wrapper}});
    return ArchiveObject::dictionary(QList<std::pair<QString, ArchiveRef>>{
        {QStringLiteral("NSFont"), font(12)}, {QStringLiteral("NSAttachment"), attachment}});
}

// The integers go in as stored; 0 must read back as no line at all.
ArchiveRef styledRun(qint64 underline, qint64 strikethrough)
{
    return ArchiveObject::dictionary(QList<std::pair<QString, ArchiveRef>>{
        {QStringLiteral("NSFont"), font(12)},
        {QStringLiteral("NSUnderline"), ArchiveObject::integer(underline)},
        {QStringLiteral("NSStrikethrough"), ArchiveObject::integer(strikethrough)}});
}

// Later tests compare stored bytes with a fresh call, so equal arguments must yield equal bytes.
QByteArray jpegOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// A one-pixel GIF: Qt reads GIF but does not write it.
QByteArray onePixelGif()
{
    static const unsigned char bytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                          0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                          0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                          0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    // The explicit size keeps every byte, including the zero bytes inside the table.
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// runs: (length, dictionary index) pairs over text.
ArchiveRef attributedString(const QString& text, const QList<ArchiveRef>& dictionaries,
                            const QList<std::pair<int, int>>& runs)
{
    // Each test passes runs whose lengths add up to the text's length, e.g. 1 + 2 + 1 for "a", two
    // U+FFFC and "b".
    AttributedStringRuns info;
    for (const auto& [length, index] : runs)
        info.append(length, index, false);
    // The class chain lists the mutable class, then NSAttributedString, then NSObject.
    return ArchiveObject::instance(
        QStringLiteral("NSMutableAttributedString"),
        {{QStringLiteral("NSString"), ArchiveObject::string(text)},
         {QStringLiteral("NSAttributes"), ArchiveObject::array(dictionaries)},
         {QStringLiteral("NSAttributeInfo"), ArchiveObject::data(info.encoded(), QStringLiteral("NSData"))}},
        {QStringLiteral("NSMutableAttributedString"), QStringLiteral("NSAttributedString"),
         QStringLiteral("NSObject")});
}

// Goes through the full byte round trip: the root is archived, then decoded by the public entry
// point, limited to card body classes.
std::unique_ptr<QTextDocument> decode(const QString& text, const QList<ArchiveRef>& dictionaries,
                                      const QList<std::pair<int, int>>& runs)
{
    return AttributedStringArchive::decode(KeyedArchiver::archive(attributedString(text, dictionaries, runs)),
                                           AttributedStringArchive::cardBodyClasses());
}

// Searches only the block holding position; a position no fragment contains gives an invalid
// fragment, whose format is not an image.
QTextFragment fragmentAt(const QTextDocument& document, int position)
{
    for (auto it = document.findBlock(position).begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment;
    }
    return {};
}

// Non-image characters give an empty size; otherwise the picture is looked up among the document's
// resources by the image format's name.
QSize pictureSizeAt(const QTextDocument& document, int position)
{
    const QTextCharFormat format = fragmentAt(document, position).charFormat();
    if (!format.isImageFormat())
        return {};
    return document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())).value<QImage>().size();
}

} // namespace

TEST(AttributedStringReaderTest, twoAttachmentCharactersOfOneRunAreBothPicturesInOneFragment)
{
    // The middle run covers two attachment characters under one dictionary, so both show the same
    // 40x30 picture and merge into one fragment at 1, length 2.
    const auto document = decode(QStringLiteral("a") + Fffc + Fffc + QStringLiteral("b"),
                                 {textRun(12), attachmentRun(12, pngOf(40, 30))}, {{1, 0}, {2, 1}, {1, 0}});
    ASSERT_TRUE(document);
    EXPECT_EQ(document->toRawText(), QStringLiteral("a") + Fffc + Fffc + QStringLiteral("b"));
    const QTextFragment pictures = fragmentAt(*document, 1);
    EXPECT_TRUE(pictures.charFormat().isImageFormat());
    EXPECT_EQ(pictures.position(), 1);
    EXPECT_EQ(pictures.length(), 2);
    EXPECT_EQ(pictureSizeAt(*document, 2), QSize(40, 30));
    EXPECT_FALSE(fragmentAt(*document, 0).charFormat().isImageFormat());
    EXPECT_FALSE(fragmentAt(*document, 3).charFormat().isImageFormat());
    // Text after the pictures still carries the 12-point font of dictionary 0.
    EXPECT_EQ(fragmentAt(*document, 3).charFormat().fontPointSize(), 12);
}

TEST(AttributedStringReaderTest, picturesOfSeparateRunsKeepTheirOwnImagesInTextOrder)
{
    const QString text = Fffc + QStringLiteral("x") + Fffc + QStringLiteral("y") + Fffc;
    // Pictures at 0, 2 and 4 use dictionaries 0, 2 and 3, with text of dictionary 1 between, so
    // each picture must get its own image in text order.
    const auto document = decode(text,
                                 {attachmentRun(12, pngOf(40, 30)), textRun(12), attachmentRun(12, pngOf(20, 10)),
                                  attachmentRun(12, pngOf(7, 9))},
                                 {{1, 0}, {1, 1}, {1, 2}, {1, 1}, {1, 3}});
    ASSERT_TRUE(document);
    EXPECT_EQ(document->toRawText(), text);
    EXPECT_EQ(pictureSizeAt(*document, 0), QSize(40, 30));
    EXPECT_EQ(pictureSizeAt(*document, 2), QSize(20, 10));
    EXPECT_EQ(pictureSizeAt(*document, 4), QSize(7, 9));
    EXPECT_FALSE(fragmentAt(*document, 1).charFormat().isImageFormat());
    EXPECT_FALSE(fragmentAt(*document, 3).charFormat().isImageFormat());
}

TEST(AttributedStringReaderTest, pictureThatCannotBeReadKeepsTheRunsOwnFormat)
{
    // A valid PNG signature followed by 64 junk bytes: recognised as PNG but unreadable as a
    // picture.
    const QByteArray broken = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x');
    const auto document = decode(QStringLiteral("x") + Fffc + QStringLiteral("y"),
                                 {textRun(12), attachmentRun(18, broken)}, {{1, 0}, {1, 1}, {1, 0}});
    ASSERT_TRUE(document);
    EXPECT_EQ(document->toRawText(), QStringLiteral("x") + Fffc + QStringLiteral("y"));
    const QTextCharFormat unread = fragmentAt(*document, 1).charFormat();
    EXPECT_FALSE(unread.isImageFormat());
    // The unread character stays text in the attachment run's own 18 points, not the 12 of its
    // neighbours.
    EXPECT_EQ(unread.fontPointSize(), 18);
    EXPECT_EQ(fragmentAt(*document, 0).charFormat().fontPointSize(), 12);
    EXPECT_EQ(fragmentAt(*document, 2).charFormat().fontPointSize(), 12);
}

TEST(AttributedStringReaderTest, readDocumentTakesEditsAsAnyOther)
{
    const auto document =
        decode(QStringLiteral("ab") + Fffc, {textRun(12), attachmentRun(12, pngOf(4, 4))}, {{2, 0}, {1, 1}});
    ASSERT_TRUE(document);
    // Loading leaves the document unmodified, with no undo step of its own.
    EXPECT_FALSE(document->isModified());
    EXPECT_FALSE(document->isUndoAvailable());
    // Creates the layout before editing, as a shown document has one.
    document->documentLayout();
    int changes = 0;
    QObject::connect(document.get(), &QTextDocument::contentsChange, [&changes] { ++changes; });
    QTextCursor cursor(document.get());
    // One plain insert at the start should cause exactly one contentsChange and one undo step.
    cursor.insertText(QStringLiteral("z"));
    // The reader's own edit is closed: an edit made afterwards is announced at once and can be undone.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(document->isUndoAvailable());
}

TEST(AttributedStringReaderTest, equalRunsUnderDifferentParagraphStylesKeepTheirOwnStyles)
{
    // Three blocks share the same character format and differ only in alignment, centred, right,
    // then centred again, so equal runs must not merge their paragraph styles.
    QTextDocument original;
    QTextCursor cursor(&original);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Helvetica")});
    plain.setFontPointSize(13);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    cursor.insertText(QStringLiteral("one"), plain);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right, plain);
    cursor.insertText(QStringLiteral("two"), plain);
    cursor.insertBlock(centred, plain);
    cursor.insertText(QStringLiteral("three"), plain);

    const auto decoded = AttributedStringArchive::decode(AttributedStringArchive::encode(original),
                                                         AttributedStringArchive::cardBodyClasses());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->blockCount(), 3);
    const QTextBlock first = decoded->begin();
    // The mask drops vertical flags so only horizontal alignment is compared.
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(first.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(first.next().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The third block's text confirms the blocks were neither merged nor shifted.
    EXPECT_EQ(first.next().next().text(), QStringLiteral("three"));
}

TEST(AttributedStringReaderTest, underlineAndStrikethroughOfZeroReadAsNone)
{
    // One character under underline and strikethrough 0, the next under 1 for both.
    const auto document = decode(QStringLiteral("ab"), {styledRun(0, 0), styledRun(1, 1)}, {{1, 0}, {1, 1}});
    ASSERT_TRUE(document);
    const QTextCharFormat none = fragmentAt(*document, 0).charFormat();
    EXPECT_FALSE(none.fontUnderline());
    EXPECT_FALSE(none.fontStrikeOut());
    const QTextCharFormat both = fragmentAt(*document, 1).charFormat();
    EXPECT_TRUE(both.fontUnderline());
    EXPECT_TRUE(both.fontStrikeOut());
}

TEST(AttributedStringReaderTest, picturesInFileWrappersKeepTheirOwnFileType)
{
    const QString text = Fffc + QStringLiteral("x") + Fffc + QStringLiteral("y") + Fffc;
    // PNG, JPEG and GIF pictures all arrive through file wrappers, at 0, 2 and 4.
    const auto document = decode(text,
                                 {fileAttachmentRun(pngOf(3, 2)), textRun(12), fileAttachmentRun(jpegOf(5, 4)),
                                  fileAttachmentRun(onePixelGif())},
                                 {{1, 0}, {1, 1}, {1, 2}, {1, 1}, {1, 3}});
    ASSERT_TRUE(document);
    EXPECT_EQ(pictureSizeAt(*document, 0), QSize(3, 2));
    EXPECT_EQ(pictureSizeAt(*document, 2), QSize(5, 4));
    EXPECT_EQ(pictureSizeAt(*document, 4), QSize(1, 1));
    // Each picture records the file type of the bytes it came in, as a uniform type identifier.
    EXPECT_EQ(fragmentAt(*document, 0).charFormat().stringProperty(TextAttachment::FileType),
              QStringLiteral("public.png"));
    EXPECT_EQ(fragmentAt(*document, 2).charFormat().stringProperty(TextAttachment::FileType),
              QStringLiteral("public.jpeg"));
    EXPECT_EQ(fragmentAt(*document, 4).charFormat().stringProperty(TextAttachment::FileType),
              QStringLiteral("com.compuserve.gif"));

    // Stored again, each keeps the very bytes it came as, never a picture encoded anew.
    const auto again = AttributedStringArchive::decode(AttributedStringArchive::encode(*document),
                                                       AttributedStringArchive::cardBodyClasses());
    ASSERT_TRUE(again);
    // Each position's stored bytes must equal a fresh copy of the input, so none were decoded and
    // encoded again.
    for (const auto& [position, bytes] : {std::pair(0, pngOf(3, 2)), {2, jpegOf(5, 4)}, {4, onePixelGif()}})
        EXPECT_EQ(fragmentAt(*again, position).charFormat().property(TextAttachment::FileContents).toByteArray(),
                  bytes);
    // The JPEG keeps its type through a second round trip as well.
    EXPECT_EQ(fragmentAt(*again, 2).charFormat().stringProperty(TextAttachment::FileType),
              QStringLiteral("public.jpeg"));
}

// What a text holds with no bytes of its own is stored from what it shows: a picture as PNG (encoded ahead, side
// by side with the others, for the archive to take); an attachment without a picture keeps the type it had.
TEST(AttributedStringReaderTest, attachmentsWithoutBytesAreStoredAsShownAndPicturesAreEncodedAhead)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // Registers the image as a resource under name, then inserts one attachment character naming
    // it; FileContents is set only for non-empty contents, so a picture can be left without bytes
    // of its own.
    const auto picture = [&](const QString& name, const QImage& image, const QString& type,
                             const QByteArray& contents) {
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat format;
        format.setName(name);
        format.setProperty(TextAttachment::ClassName, QString::fromLatin1(TextAttachment::PlainClass));
        format.setProperty(TextAttachment::FileType, type);
        if (!contents.isEmpty())
            format.setProperty(TextAttachment::FileContents, contents);
        cursor.insertText(Fffc, format);
    };
    QImage shown(6, 4, QImage::Format_RGB32);
    shown.fill(Qt::magenta);
    QImage other(5, 5, QImage::Format_RGB32);
    other.fill(Qt::cyan);
    QImage own(7, 7, QImage::Format_RGB32);
    own.fill(Qt::yellow);
    // shown claims JPEG yet has no bytes; other has none either; only own carries bytes, from a
    // different picture than the yellow one it shows.
    picture(QStringLiteral("shown"), shown, QStringLiteral("public.jpeg"), {});
    picture(QStringLiteral("other"), other, QStringLiteral("public.png"), {});
    picture(QStringLiteral("own"), own, QStringLiteral("public.png"), pngOf(7, 7));
    // An attachment with no picture: object type, class and public.data type, but no image name.
    QTextCharFormat plain;
    plain.setObjectType(TextAttachment::ObjectType);
    plain.setProperty(TextAttachment::ClassName, QString::fromLatin1(TextAttachment::PlainClass));
    plain.setProperty(TextAttachment::FileType, QStringLiteral("public.data"));
    cursor.insertText(Fffc, plain);

    // Pictures without their own bytes are encoded into EncodedImageCache, keyed by the shown
    // QImage, before storing.
    AttachmentCoder::encodePicturesAhead(document);
    EXPECT_TRUE(EncodedImageCache::known(shown).has_value());
    EXPECT_TRUE(EncodedImageCache::known(other).has_value());
    EXPECT_FALSE(EncodedImageCache::known(own).has_value()) << "a picture with its own bytes needs none";

    const QByteArray stored = AttributedStringArchive::encode(document);
    // Other readers of the store learn a picture's type from the archive: a picture stored anew is PNG.
    const UnarchiveResult archive = KeyedUnarchiver::unarchive(
        stored, AttributedStringArchive::cardBodyClasses() + QSet<QString>{QStringLiteral("NSFileWrapper")});
    // NSFileWrapper is allowed in addition so the raw archive can be read without the card reader.
    ASSERT_TRUE(archive.ok());
    QStringList types;
    // One entry per attribute dictionary; those without an attachment or NSFileType give an empty
    // string.
    for (const ArchiveRef& attributes : archive.root->value(QStringLiteral("NSAttributes"))->items()) {
        const ArchiveRef attachment = attributes->value(QStringLiteral("NSAttachment"));
        const ArchiveRef type = attachment ? attachment->value(QStringLiteral("NSFileType")) : nullptr;
        types << (type ? type->toString() : QString());
    }
    // The first dictionary is shown's; stored from its picture, it is now PNG, not its former
    // JPEG.
    EXPECT_EQ(types.value(0), QStringLiteral("public.png"));

    const auto again = AttributedStringArchive::decode(stored, AttributedStringArchive::cardBodyClasses());
    ASSERT_TRUE(again);
    // shown comes back at its 6x4 size and is now typed PNG.
    EXPECT_EQ(pictureSizeAt(*again, 0), QSize(6, 4));
    EXPECT_EQ(fragmentAt(*again, 0).charFormat().stringProperty(TextAttachment::FileType),
              QStringLiteral("public.png"));
    // own is stored from its own bytes, not from the yellow picture shown.
    EXPECT_EQ(fragmentAt(*again, 2).charFormat().property(TextAttachment::FileContents).toByteArray(), pngOf(7, 7));
    // The plain attachment at 3 keeps its object type and public.data type.
    const QTextCharFormat kept = fragmentAt(*again, 3).charFormat();
    EXPECT_EQ(kept.objectType(), TextAttachment::ObjectType);
    EXPECT_EQ(kept.stringProperty(TextAttachment::FileType), QStringLiteral("public.data"));
}

namespace {

// A card's pictures share one budget: at it, every picture keeps its size; past it, the largest are scaled down
// in place, aspect kept and marked, and a card stored again stores them as they are shown.
TEST(AttributedStringReaderTest, picturesPastTheCardsBudgetAreScaledInPlaceAndStoredAsShown)
{
    const QString text = Fffc + QStringLiteral("a") + Fffc + QStringLiteral("b") + Fffc;
    // Pictures at 0, 2 and 4 hold 40x20 = 800, 200x100 = 20000 and 200x100 = 20000 pixels; the
    // second comes through a file wrapper.
    const ArchiveRef root = attributedString(text,
                                             {attachmentRun(12, pngOf(40, 20)), textRun(12),
                                              fileAttachmentRun(pngOf(200, 100)), attachmentRun(12, pngOf(200, 100))},
                                             {{1, 0}, {1, 1}, {1, 2}, {1, 1}, {1, 3}});
    // 40800 pixels' worth of bytes: a budget that fits all three pictures exactly.
    const qint64 exact = (800 + 20000 + 20000) * PictureBudget::BytesPerPixel;
    // Reads the archive object directly with a budget, without archiving it to bytes first.
    const auto within = AttributedStringReader::read(*root, exact);
    ASSERT_TRUE(within);
    for (const auto& [position, size] : {std::pair(0, QSize(40, 20)), {2, QSize(200, 100)}, {4, QSize(200, 100)}}) {
        EXPECT_EQ(pictureSizeAt(*within, position), size);
        // Within the budget every picture keeps its own bytes.
        EXPECT_TRUE(fragmentAt(*within, position).charFormat().hasProperty(TextAttachment::FileContents));
    }

    // 400 pixels short of the total: the 40x20 picture stays, and both 200x100 ones shrink.
    const auto over = AttributedStringReader::read(*root, exact - 400 * PictureBudget::BytesPerPixel);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->toPlainText(), text);
    EXPECT_EQ(pictureSizeAt(*over, 0), QSize(40, 20));
    for (const int position : {2, 4}) {
        const QSize size = pictureSizeAt(*over, position);
        EXPECT_LT(size.width(), 200);
        // Aspect kept: width about twice height, allowing 1 pixel of rounding.
        EXPECT_NEAR(size.width(), 2 * size.height(), 1);
        const QTextCharFormat format = fragmentAt(*over, position).charFormat();
        // A scaled picture drops its original bytes, so storing it encodes what is shown.
        EXPECT_FALSE(format.hasProperty(TextAttachment::FileContents));
        const QImage shown =
            over->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())).value<QImage>();
        // The shown image carries a mark of the size it was scaled from, here 200x100.
        EXPECT_EQ(PictureBudget::scaledFrom(shown), QSize(200, 100));
    }

    // Stored again, the card holds the pictures as shown, under their own classes.
    const auto again = AttributedStringArchive::decode(AttributedStringArchive::encode(*over),
                                                       AttributedStringArchive::cardBodyClasses());
    ASSERT_TRUE(again);
    // Stored again, each picture keeps the size it was shown at.
    for (const int position : {0, 2, 4})
        EXPECT_EQ(pictureSizeAt(*again, position), pictureSizeAt(*over, position));
    // The file-wrapper picture stays PlainClass and the image picture stays ImageClass.
    EXPECT_EQ(fragmentAt(*again, 2).charFormat().stringProperty(TextAttachment::ClassName),
              QLatin1String(TextAttachment::PlainClass));
    EXPECT_EQ(fragmentAt(*again, 4).charFormat().stringProperty(TextAttachment::ClassName),
              QLatin1String(TextAttachment::ImageClass));
}

} // namespace
