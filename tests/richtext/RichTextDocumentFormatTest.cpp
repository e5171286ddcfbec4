/*
 * Tests RichTextDocumentFormat's store-and-load round trip. getData turns a QTextDocument into
 * bytes at a given scale. Those bytes are read back in two ways: raw, through
 * AttributedStringArchive::decode, to see the stored base form; or through loadFrom and its
 * LoadOptions, to see the form a reader is shown. The tests check that sizes, families and colours
 * are made neutral when stored and re-applied on load. They also check that loadFrom accepts a
 * keyed archive, RTF or UTF-8 text, and reports Empty, Loaded or Unreadable, with a null document
 * only when Unreadable. The last test shows that a view load matches a fixed sequence of TextRuns,
 * AttachmentNormaliser, WorkingSize and DisplayLineSpacing passes over the decoded archive.
 */
#include "richtext/RichTextDocumentFormat.h"
#include "TestImages.h"
#include "TextFormats.h"
#include "platform/PictureBudget.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/archive/AttributedStringArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/rtf/RtfReader.h"
#include "platform/text/TextAttachment.h"
#include "richtext/AttachmentNormaliser.h"
#include "richtext/CheckboxAttachment.h"
#include "richtext/DisplayLineSpacing.h"
#include "richtext/QJCheckboxAttachment.h"
#include "richtext/QJTextAttachment.h"
#include "richtext/QJUncheckedCheckboxAttachment.h"
#include "richtext/TextRuns.h"
#include "richtext/WorkingSize.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using Status = RichTextDocumentFormat::LoadStatus;

// Sets only the zoom factor, so each test states its zoom and leaves every other option at its
// default.
RichTextDocumentFormat::LoadOptions zoom(double factor)
{
    RichTextDocumentFormat::LoadOptions options;
    options.fontSize = factor;
    return options;
}

// Stores at a default scale of 1.25, so a 20 pt run is stored as 16 pt. On failure it records the
// error and returns empty bytes, which later loads would see as Empty, not as a crash.
QByteArray stored(const QTextDocument& text, std::optional<double> scale = 1.25)
{
    const std::optional<QByteArray> bytes = RichTextDocumentFormat::getData(text, scale);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(QByteArray());
}

// Only the size of this solid ARGB32 picture matters to the tests; the colour just makes it a real
// image.
QImage filled(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return image;
}

} // namespace

TEST(RichTextDocumentFormatTest, zoomedTextIsStoredAtBaseSizeAndShownAtTheReadersZoom)
{
    QTextDocument text;
    QTextCursor(&text).insertText(QStringLiteral("twenty"), charFormat(QStringLiteral("Times"), 20));
    // Stored at scale 1.25, the 20 pt Times run becomes 20 / 1.25 = 16 pt.
    const QByteArray bytes = stored(text, 1.25);

    // Decoding with only NSAttributedString allowed shows the bytes as stored, before any load
    // option applies.
    const std::unique_ptr<QTextDocument> base = AttributedStringArchive::decode(bytes, {"NSAttributedString"});
    ASSERT_NE(base, nullptr);
    EXPECT_DOUBLE_EQ(formatAt(*base, 0).fontPointSize(), 16.0);
    EXPECT_EQ(formatAt(*base, 0).font().family(), QStringLiteral("Helvetica"));

    // The reader's zoom multiplies the stored base size: 16 × 1.5 = 24.
    const RichTextDocumentFormat::LoadResult shown = RichTextDocumentFormat::loadFrom(bytes, zoom(1.5));
    ASSERT_EQ(shown.status, Status::Loaded);
    EXPECT_EQ(shown.document->toPlainText(), QStringLiteral("twenty"));
    EXPECT_DOUBLE_EQ(formatAt(*shown.document, 0).fontPointSize(), 24.0);

    RichTextDocumentFormat::LoadOptions fixed = zoom(1.5);
    // A fixed size overrides the zoom, so the run reads as 12 pt whatever the factor is.
    fixed.fixedFontSize = 12;
    EXPECT_DOUBLE_EQ(formatAt(*RichTextDocumentFormat::loadFrom(bytes, fixed).document, 0).fontPointSize(), 12.0);
    // A print load applies no zoom and keeps the stored 16 pt.
    EXPECT_DOUBLE_EQ(formatAt(*RichTextDocumentFormat::loadFromDataForPrint(bytes).document, 0).fontPointSize(), 16.0);
}

TEST(RichTextDocumentFormatTest, boldItalicInAnyFamilyIsStoredAsBoldItalicHelvetica)
{
    QTextDocument text;
    QTextCursor(&text).insertText(QStringLiteral("both"), charFormat(QStringLiteral("Courier New"), 15, true, true));
    const std::unique_ptr<QTextDocument> base = AttributedStringArchive::decode(stored(text), {"NSAttributedString"});
    ASSERT_NE(base, nullptr);
    const QFont font = formatAt(*base, 0).font();
    EXPECT_EQ(font.family(), QStringLiteral("Helvetica"));
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    // The 15 pt run stored at the default scale of 1.25 becomes 15 / 1.25 = 12 pt.
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.0);

    // An underlined and a plain run in one font: stored, and shown again at another zoom, the underline stands on
    // exactly its words.
    QTextDocument lined;
    QTextCursor cursor(&lined);
    QTextCharFormat underlined = charFormat(QStringLiteral("Times"), 20);
    underlined.setFontUnderline(true);
    cursor.insertText(QStringLiteral("under"), underlined);
    cursor.insertText(QStringLiteral(" plain"), charFormat(QStringLiteral("Times"), 20));
    const RichTextDocumentFormat::LoadResult shown = RichTextDocumentFormat::loadFrom(stored(lined), zoom(1.5));
    ASSERT_EQ(shown.status, Status::Loaded);
    ASSERT_EQ(shown.document->toPlainText(), QStringLiteral("under plain"));
    // Characters 0 to 4 are "under" and must be underlined; characters 5 to 10 are " plain" and
    // must not be.
    for (int position = 0; position < 11; ++position)
        EXPECT_EQ(formatAt(*shown.document, position).fontUnderline(), position < 5) << position;

    // Runs whose lengths stand at either side of where a stored length takes another byte each come back whole.
    const QList<int> lengths{127, 128, 129, 16383, 16384};
    QTextDocument runs;
    QTextCursor end(&runs);
    // Formats alternate, so neighbouring runs cannot merge into one fragment. Each run repeats its
    // own letter, 'a' + i, so a fragment's text shows which run it is.
    for (int i = 0; i < lengths.size(); ++i)
        end.insertText(QString(lengths[i], QChar(char16_t(u'a' + i))),
                       i % 2 ? underlined : charFormat(QStringLiteral("Times"), 20));
    const RichTextDocumentFormat::LoadResult back = RichTextDocumentFormat::loadFrom(stored(runs), zoom(1.5));
    ASSERT_EQ(back.status, Status::Loaded);
    QList<int> readLengths;
    // No newline was inserted, so every run sits in the first block, and its fragments come back
    // in order.
    for (auto it = back.document->begin().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Runs at odd indices used the underlined format, so the readLengths.size() read so far
        // says whether this fragment should be underlined.
        EXPECT_EQ(fragment.charFormat().fontUnderline(), readLengths.size() % 2 == 1) << readLengths.size();
        EXPECT_EQ(fragment.text(), QString(fragment.length(), QChar(char16_t(u'a' + readLengths.size()))));
        readLengths.append(fragment.length());
    }
    EXPECT_EQ(readLengths, lengths);
}

TEST(RichTextDocumentFormatTest, darkSchemeTextIsStoredBlackOnNoBackgroundAndShownInTheReadersColour)
{
    QTextDocument text;
    QTextCharFormat dark = charFormat(QStringLiteral("Helvetica"), 17.5);
    dark.setForeground(QColor(0xDE, 0xDE, 0xDF));
    dark.setBackground(QColor(Qt::yellow));
    QTextCursor(&text).insertText(QStringLiteral("highlighted"), dark);
    // Stored at scale 1.25, the 17.5 pt run becomes 14 pt, the same base size the plain-text load
    // below implies.
    const QByteArray bytes = stored(text);

    const std::unique_ptr<QTextDocument> base = AttributedStringArchive::decode(bytes, {"NSAttributedString"});
    ASSERT_NE(base, nullptr);
    // The light foreground is stored as black and the yellow background is dropped entirely, not
    // stored as some other colour.
    EXPECT_EQ(formatAt(*base, 3).foreground().color(), QColor(Qt::black));
    EXPECT_FALSE(formatAt(*base, 3).hasProperty(QTextFormat::BackgroundBrush));

    RichTextDocumentFormat::LoadOptions options;
    // The reader's foreground colour is applied on load in place of the stored black.
    options.fgColor = QColor(0xDE, 0xDE, 0xDF);
    const RichTextDocumentFormat::LoadResult shown = RichTextDocumentFormat::loadFrom(bytes, options);
    EXPECT_EQ(formatAt(*shown.document, 3).foreground().color(), QColor(0xDE, 0xDE, 0xDF));
}

TEST(RichTextDocumentFormatTest, fallsBackToRtfThenToUtf8Text)
{
    // \fs counts half-points, so \fs40 is 20 pt, and zoom 1.25 shows it at 25. RTF sizes are
    // scaled directly, not first divided by a store scale.
    const QByteArray rtf("{\\rtf1\\ansi{\\fonttbl\\f0 Times;}\\f0\\fs40 Hello \\b bold\\b0}");
    const RichTextDocumentFormat::LoadResult fromRtf = RichTextDocumentFormat::loadFrom(rtf, zoom(1.25));
    ASSERT_EQ(fromRtf.status, Status::Loaded);
    EXPECT_EQ(fromRtf.document->toPlainText(), QStringLiteral("Hello bold"));
    // Position 7 falls inside "bold", after \b and before \b0.
    EXPECT_TRUE(formatAt(*fromRtf.document, 7).font().bold());
    EXPECT_DOUBLE_EQ(formatAt(*fromRtf.document, 0).fontPointSize(), 25.0);

    // The two bytes after "caf" are the UTF-8 encoding of é, so this loads as plain text.
    const RichTextDocumentFormat::LoadResult fromText =
        RichTextDocumentFormat::loadFrom(QByteArray("caf\xC3\xA9 au lait"), zoom(1.25));
    ASSERT_EQ(fromText.status, Status::Loaded);
    EXPECT_EQ(fromText.document->toPlainText(), QStringLiteral("café au lait"));
    // Plain text has no sizes of its own; it comes out at 17.5 under zoom 1.25, that is 14 × 1.25.
    EXPECT_DOUBLE_EQ(formatAt(*fromText.document, 0).fontPointSize(), 17.5);
}

TEST(RichTextDocumentFormatTest, binaryIsUnreadableNotShownAsGarbage)
{
    // A PNG signature, a lone byte that is not valid UTF-8, and the start of a binary property
    // list: none may load as text, RTF or archive.
    for (const QByteArray& bytes :
         {QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11), QByteArray("caf\xE9"), QByteArray("bplist00\xD1\x01\x02", 11)}) {
        const RichTextDocumentFormat::LoadResult result = RichTextDocumentFormat::loadFrom(bytes);
        EXPECT_EQ(result.status, Status::Unreadable) << bytes.toHex().toStdString();
        EXPECT_FALSE(result.isReadable());
        EXPECT_EQ(result.document, nullptr);
    }
}

TEST(RichTextDocumentFormatTest, archiveWhoseRootIsNoAttributedStringIsNotTakenForText)
{
    // Well-formed keyed archives whose roots are a string and a dictionary: valid archives, but
    // not attributed strings.
    const QByteArray string = KeyedArchiver::archive(ArchiveObject::string(QStringLiteral("hi"), "NSMutableString"));
    const QByteArray map = KeyedArchiver::archive(
        ArchiveObject::dictionary(QList<std::pair<QString, ArchiveRef>>{{"title", ArchiveObject::string("x")}}));
    for (const QByteArray& bytes : {string, map}) {
        // This guard makes sure a failed archive would not pass off Empty bytes as the loader's
        // rejection.
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(RichTextDocumentFormat::loadFrom(bytes).status, Status::Unreadable);
    }
}

TEST(RichTextDocumentFormatTest, emptyDataIsEmptyTextWithoutTryingADecoder)
{
    // Empty data gives a non-null, empty document, unlike Unreadable, whose document is null.
    const RichTextDocumentFormat::LoadResult result = RichTextDocumentFormat::loadFrom(QByteArray());
    EXPECT_EQ(result.status, Status::Empty);
    ASSERT_NE(result.document, nullptr);
    EXPECT_TRUE(result.document->isEmpty());
    // An empty RTF body is empty text too, never an unreadable one that a save must not replace.
    const RichTextDocumentFormat::LoadResult rtf = RichTextDocumentFormat::loadFromRTFData(QByteArray(), {});
    EXPECT_EQ(rtf.status, Status::Empty);
    ASSERT_NE(rtf.document, nullptr);
    EXPECT_TRUE(rtf.document->isEmpty());
}

TEST(RichTextDocumentFormatTest, rtfReaderTriesNothingElse)
{
    QTextDocument text;
    text.setPlainText(QStringLiteral("archived"));
    // Archive bytes from getData and plain words are both refused by the RTF-only entry point;
    // only the RTF body below loads.
    EXPECT_EQ(RichTextDocumentFormat::loadFromRTFData(stored(text), {}).status, Status::Unreadable);
    EXPECT_EQ(RichTextDocumentFormat::loadFromRTFData(QByteArray("plain words"), {}).status, Status::Unreadable);
    const RichTextDocumentFormat::LoadResult rtf =
        RichTextDocumentFormat::loadFromRTFData(QByteArray("{\\rtf1 one}"), {});
    ASSERT_EQ(rtf.status, Status::Loaded);
    EXPECT_EQ(rtf.document->toPlainText(), QStringLiteral("one"));
}

TEST(RichTextDocumentFormatTest, attachmentsSurviveStoringAndCheckboxesTakeTheReadersAppearance)
{
    QTextDocument text;
    QTextCursor cursor(&text);
    const QString object(QChar::ObjectReplacementCharacter);
    // A 1000 × 40 picture, a checked box and an unchecked box, each stored as an object
    // replacement character with its own format.
    cursor.insertText(object, QJTextAttachment(filled(1000, 40)).format(text));
    cursor.insertText(object, QJCheckboxAttachment().format());
    cursor.insertText(object, QJUncheckedCheckboxAttachment().format());
    cursor.insertText(QStringLiteral(" done"));

    RichTextDocumentFormat::LoadOptions options;
    // Dark mode is a load option, so the checkbox images are chosen by the reader, not by what was
    // stored.
    options.darkMode = true;
    const RichTextDocumentFormat::LoadResult shown = RichTextDocumentFormat::loadFrom(stored(text), options);
    ASSERT_EQ(shown.status, Status::Loaded);
    const QTextDocument& document = *shown.document;
    EXPECT_EQ(document.toPlainText(), object + object + object + QStringLiteral(" done"));

    const QTextCharFormat image = formatAt(document, 0);
    ASSERT_TRUE(image.isImageFormat());
    EXPECT_EQ(image.stringProperty(TextAttachment::ClassName), QStringLiteral("QJTextAttachment"));
    // The picture keeps its full 1000 × 40 size through storing and loading.
    EXPECT_EQ(QJTextAttachment::fromFormat(image, document).image().size(), QSize(1000, 40));

    const std::unique_ptr<CheckboxAttachment> checked = CheckboxAttachment::fromFormat(formatAt(document, 1), true);
    ASSERT_NE(checked, nullptr);
    EXPECT_TRUE(checked->isChecked());
    // The image name carries the dark variant that the reader's darkMode selected.
    EXPECT_EQ(formatAt(document, 1).stringProperty(CheckboxAttachment::ImageNameProperty),
              QStringLiteral("checkbox-checked-dark.png"));
    const std::unique_ptr<CheckboxAttachment> unchecked = CheckboxAttachment::fromFormat(formatAt(document, 2), true);
    ASSERT_NE(unchecked, nullptr);
    EXPECT_FALSE(unchecked->isChecked());
}

TEST(RichTextDocumentFormatTest, archiveNamingAClassOutsideTheAllowedSetIsRefused)
{
    QTextDocument text;
    QTextCursor(&text).insertText(QString(QChar::ObjectReplacementCharacter),
                                  QJTextAttachment(filled(3, 3)).format(text));
    QByteArray bytes = stored(text);
    // This baseline shows the intact bytes load, so the failure below comes only from the renamed
    // class.
    ASSERT_EQ(RichTextDocumentFormat::loadFrom(bytes).status, Status::Loaded);
    // Same length, so the property list stays well formed and only the class name differs.
    bytes.replace("QJTextAttachment", "QZTextAttachment");
    // One class outside the allowed set makes the whole load Unreadable, rather than only dropping
    // that attachment.
    EXPECT_EQ(RichTextDocumentFormat::loadFrom(bytes).status, Status::Unreadable);
}

// A card's pictures together fill at most the budget: four of 4,096 x 4,096 fill it exactly and keep their size
// through RTF, storing and reading back; a fifth of one pixel tips it, and only one large picture is scaled, by a
// pixel a side, and stored so.
TEST(RichTextDocumentFormatTest, picturesFillingTheCardsBudgetKeepTheirSizeAndOnePixelMoreScalesOneOfThem)
{
    // Grey pictures, a byte a pixel once read, though the budget counts every picture's pixels as four.
    const QByteArray large = solidPng(4096, 4096, Qt::darkGray, QImage::Format_Grayscale8).toHex();
    // Four 4096 × 4096 pictures at BytesPerPixel each fill CardBytes exactly, so any further pixel
    // exceeds the budget.
    ASSERT_EQ(qint64(4) * 4096 * 4096 * PictureBudget::BytesPerPixel, PictureBudget::CardBytes);
    // Builds RTF with four large hex-encoded PNGs and an optional 1 × 1 one. It reads the RTF,
    // stores it, loads it back, and returns each picture's size in text order.
    const auto sizesThroughTheStore = [&](bool pixelMore) {
        QByteArray rtf = "{\\rtf1 ";
        for (int i = 0; i < 4; ++i)
            rtf += "{\\pict\\pngblip " + large + "}";
        if (pixelMore)
            rtf += "{\\pict\\pngblip " + solidPng(1, 1, Qt::red).toHex() + "}";
        const std::unique_ptr<QTextDocument> read = RtfReader::read(rtf + "}");
        const RichTextDocumentFormat::LoadResult reread = RichTextDocumentFormat::loadFrom(stored(*read));
        EXPECT_EQ(reread.status, Status::Loaded);
        QList<QSize> sizes;
        // characterCount includes the final paragraph separator, hence the -1; every other
        // character is a picture.
        for (int at = 0; at < reread.document->characterCount() - 1; ++at)
            sizes.append(QJTextAttachment::fromFormat(formatAt(*reread.document, at), *reread.document).image().size());
        return sizes;
    };
    EXPECT_EQ(sizesThroughTheStore(false), QList<QSize>(4, QSize(4096, 4096)));
    // Shrinking one large picture to 4095 × 4095 frees 4096² − 4095² = 8,191 pixels, enough for
    // the one-pixel picture. The other three keep their size.
    EXPECT_EQ(sizesThroughTheStore(true),
              QList<QSize>({QSize(4095, 4095), QSize(4096, 4096), QSize(4096, 4096), QSize(4096, 4096), QSize(1, 1)}));
}

namespace {

// Every character's format, every paragraph's own and its paragraph end's, in the order of the text.
QStringList formatsOf(const QTextDocument& document)
{
    QStringList formats;
    // Lists every property as key=value. QMap iterates in key order, so equal formats always give
    // equal strings.
    const auto describe = [](const QTextFormat& format) {
        QStringList properties;
        const QMap<int, QVariant> all = format.properties();
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            properties.append(QStringLiteral("%1=%2").arg(it.key()).arg(it.value().toString()));
        return properties.join(u',');
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        formats.append(QStringLiteral("paragraph ") + describe(block.blockFormat()));
        // The block's own character format, which covers an empty paragraph, is compared
        // separately from its characters.
        formats.append(QStringLiteral("starts ") + describe(block.charFormat()));
        // The last position of each block is its paragraph separator, described by the block's
        // formats, so it is skipped here.
        for (int position = block.position(); position < block.position() + block.length() - 1; ++position)
            formats.append(describe(formatAt(document, position)));
    }
    return formats;
}

} // namespace

// Read for a view, a stored card comes out exactly as the reader's passes over every run used to leave it:
// colour, fonts and sizes, the shown line height, paragraph styles and attachments, run by run.
TEST(RichTextDocumentFormatTest, cardReadInItsShownFormIsTheCardThePassesOverItsRunsMake)
{
    QTextDocument text;
    QTextCursor cursor(&text);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    // The newline ends the centred title paragraph, so later text starts a new block.
    cursor.insertText(QStringLiteral("Title\n"), charFormat(QStringLiteral("Times"), 20, true));
    cursor.insertText(QStringLiteral("plain "), charFormat(QStringLiteral("Helvetica"), 14));
    cursor.insertText(QStringLiteral("italic\n\n"), charFormat(QStringLiteral("Courier"), 11, false, true));
    QTextBlockFormat indented;
    indented.setLeftMargin(30);
    // Inserts a separate indented paragraph that starts with a Helvetica 14 format, so block
    // formats are compared too.
    cursor.insertBlock(indented, charFormat(QStringLiteral("Helvetica"), 14));
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), QJCheckboxAttachment().format());
    cursor.insertText(QStringLiteral(" box"), charFormat(QStringLiteral("Helvetica"), 14));
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), QJTextAttachment(filled(30, 20)).format(text));
    cursor.insertText(QStringLiteral("\n"), charFormat(QStringLiteral("Times"), 14));
    const QByteArray bytes = stored(text);

    RichTextDocumentFormat::LoadOptions options;
    options.fgColor = QColor(0xDE, 0xDE, 0xDF);
    options.darkMode = true;
    // Covers both size paths: zoom scaling when fixed is 0, and a fixed 12 pt size otherwise.
    for (const qreal fixed : {0.0, 12.0}) {
        options.fixedFontSize = fixed;
        options.viewFont = true;
        options.lineSpacing = DisplayLineSpacing::EditorSpacing;
        const std::unique_ptr<QTextDocument> shaped = RichTextDocumentFormat::loadFrom(bytes, options).document;
        ASSERT_NE(shaped, nullptr);

        // This reference decodes with the card body classes and then applies the passes in order:
        // colour, attachments, size, view font, then line spacing.
        const std::unique_ptr<QTextDocument> passes =
            AttributedStringArchive::decode(bytes, AttributedStringArchive::cardBodyClasses());
        ASSERT_NE(passes, nullptr);
        TextRuns::setForeground(*passes, options.fgColor);
        AttachmentNormaliser::normalise(*passes, options.darkMode);
        // Mirrors the option rule: a positive fixed size replaces every size, and otherwise the
        // zoom scales each run.
        if (fixed > 0)
            TextRuns::setFontSize(*passes, fixed);
        else
            TextRuns::scaleFonts(*passes, options.fontSize, false);
        WorkingSize::toViewFont(*passes);
        DisplayLineSpacing::apply(*passes, options.lineSpacing);

        // Raw text keeps object replacement characters and paragraph separators, so attachments
        // and paragraph breaks must sit at the same positions.
        EXPECT_EQ(shaped->toRawText(), passes->toRawText());
        // Streaming fixed names the size path that differed.
        EXPECT_EQ(formatsOf(*shaped), formatsOf(*passes)) << fixed;
    }
}
