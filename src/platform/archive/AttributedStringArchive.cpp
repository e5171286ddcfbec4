/*
 * Converts between a QTextDocument and the bytes of a keyed archive whose root is an
 * NSMutableAttributedString. encode() walks every block's fragments into a RunWriter, which builds
 * up the plain string, a list of attribute dictionaries and the runs that point into that list.
 * RunWriter shares a dictionary among runs that look alike, and shares font, colour and
 * paragraph-style objects among dictionaries. root() then assembles the object that KeyedArchiver
 * serialises. decode() checks the binary property list header, widens the allowed classes and
 * unarchives, then hands the root to AttributedStringReader.
 */
#include "platform/archive/AttributedStringArchive.h"

#include "platform/archive/AttachmentCoder.h"
#include "platform/archive/AttributedStringReader.h"
#include "platform/archive/AttributedStringRuns.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TextAttributeCoder.h"
#include "platform/text/TextAttachment.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString StringKey = QStringLiteral("NSString");
const QString AttributesKey = QStringLiteral("NSAttributes");
const QString AttributeInfoKey = QStringLiteral("NSAttributeInfo");
const QString FontKey = QStringLiteral("NSFont");
const QString ColorKey = QStringLiteral("NSColor");
const QString ParagraphStyleKey = QStringLiteral("NSParagraphStyle");
const QString AttachmentKey = QStringLiteral("NSAttachment");
const QString UnderlineKey = QStringLiteral("NSUnderline");
const QString StrikethroughKey = QStringLiteral("NSStrikethrough");
// One U+FFFC character marks each attachment in the string, and the reader looks for the same
// character to place attachments.
constexpr char16_t ObjectReplacement = 0xFFFC;

// A fragment is treated as an attachment when it is an image format or carries TextAttachment's
// own object type; every other fragment is written as text.
bool isAttachmentFormat(const QTextCharFormat& format)
{
    return format.isImageFormat() || format.objectType() == TextAttachment::ObjectType;
}

// Weights from DemiBold upwards all count as bold, so they share one font object. For example, a
// bold, non-italic 12-point format gives the family, then "|12|", then "10".
QString fontSignature(const QTextCharFormat& format)
{
    return TextAttributeCoder::familyOf(format) + u'|' + QString::number(format.fontPointSize()) + u'|' +
           QString::number(format.fontWeight() >= QFont::DemiBold) + QString::number(format.fontItalic());
}

// Covers every block property the paragraph-style encoding reads, with each tab stop appended as
// position/type. Blocks with equal signatures share one archived paragraph style.
QString blockSignature(const QTextBlockFormat& format)
{
    QString signature = QString::number(int(format.alignment())) + u'|' + QString::number(format.leftMargin()) + u'|' +
                        QString::number(format.textIndent()) + u'|' + QString::number(format.rightMargin()) + u'|' +
                        QString::number(format.topMargin()) + u'|' + QString::number(format.bottomMargin()) + u'|' +
                        QString::number(format.lineHeightType()) + u':' + QString::number(format.lineHeight());
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        signature += u'|' + QString::number(tab.position) + u'/' + QString::number(int(tab.type));
    }
    return signature;
}

// A run's character format index and its paragraph's block format index.
using FormatIndexes = std::pair<int, int>;

// Collects the string and its attribute runs, sharing one dictionary (and one font, colour and paragraph style
// object) among all runs that look alike.
class RunWriter {
public:
    // Attachments are taken from document; a writer without one writes text alone.
    explicit RunWriter(const QTextDocument* document = nullptr) : m_document(document) {}

    // formats names the character and block formats by their indexes in the document, which stand for them.
    void appendText(const QString& text, FormatIndexes formats, const QTextCharFormat& format,
                    const QTextBlockFormat& block)
    {
        if (text.isEmpty()) {
            return;
        }
        m_text += text;
        m_runs.append(text.size(), dictionaryFor(formats, format, block));
    }

    void appendAttachment(FormatIndexes formats, const QTextCharFormat& format, const QTextBlockFormat& block)
    {
        // This path is taken when there is no document (as in encodePlainText) or when the
        // attachment cannot be encoded. The U+FFFC is then kept as ordinary text in the run's
        // format.
        ArchiveRef attachment = m_document ? AttachmentCoder::encode(format, *m_document) : ArchiveRef();
        if (!attachment) {
            appendText(QString(QChar(ObjectReplacement)), formats, format, block);
            return;
        }
        auto entries = baseEntries(format, block);
        entries.append({AttachmentKey, attachment});
        m_text += QChar(ObjectReplacement);
        // Attachment dictionaries skip both signature caches and get a fresh index every time,
        // because each one holds its own attachment object.
        m_runs.append(1, addDictionary(ArchiveObject::dictionary(entries)), false);
    }

    ArchiveRef root() const
    {
        ArchiveObject::Fields fields{{StringKey, ArchiveObject::string(m_text)}};
        // A single dictionary covering a single run is stored bare and without run data; the
        // reader takes a missing NSAttributeInfo with one dictionary as covering the whole string.
        // An empty text has no dictionaries, so only the string is written.
        if (m_dictionaries.size() == 1 && m_runs.count() == 1) {
            fields.insert(AttributesKey, m_dictionaries.first());
        } else if (!m_dictionaries.isEmpty()) {
            fields.insert(AttributesKey, ArchiveObject::array(m_dictionaries));
            fields.insert(AttributeInfoKey, ArchiveObject::data(m_runs.encoded(), QStringLiteral("NSData")));
        }
        return ArchiveObject::instance(QStringLiteral("NSMutableAttributedString"), fields);
    }

private:
    // Font and paragraph style are always present. Colour is added only when a foreground brush is
    // set, and underline and strikethrough only when they are on. Each object comes from its
    // cache, so equal attributes point at one archived object.
    QList<std::pair<QString, ArchiveRef>> baseEntries(const QTextCharFormat& format, const QTextBlockFormat& block)
    {
        QList<std::pair<QString, ArchiveRef>> entries;
        entries.append(
            {FontKey, cached(m_fonts, fontSignature(format), [&] { return TextAttributeCoder::encodeFont(format); })});
        if (format.foreground().style() != Qt::NoBrush) {
            const QColor color = format.foreground().color();
            entries.append({ColorKey, cached(m_colors, QString::number(color.rgba64()),
                                             [&] { return TextAttributeCoder::encodeColor(color); })});
        }
        entries.append({ParagraphStyleKey, cached(m_styles, blockSignature(block),
                                                  [&] { return TextAttributeCoder::encodeParagraphStyle(block); })});
        if (format.fontUnderline()) {
            entries.append({UnderlineKey, ArchiveObject::integer(1)});
        }
        if (format.fontStrikeOut()) {
            entries.append({StrikethroughKey, ArchiveObject::integer(1)});
        }
        return entries;
    }

    // A document holds each distinct format once, so runs under the same pair of format indexes share their
    // dictionary without building its signature again.
    int dictionaryFor(FormatIndexes formats, const QTextCharFormat& format, const QTextBlockFormat& block)
    {
        // The cheap lookup comes first: a pair of format indexes seen before maps straight to its
        // dictionary.
        if (auto known = m_dictionaryByFormats.constFind(formats); known != m_dictionaryByFormats.cend()) {
            return *known;
        }
        const int index = dictionaryFor(format, block);
        m_dictionaryByFormats.insert(formats, index);
        return index;
    }

    int dictionaryFor(const QTextCharFormat& format, const QTextBlockFormat& block)
    {
        // Joins every input that baseEntries reads, with '#' between the parts, and leaves the
        // colour empty when no brush is set. For example, an underlined run without strikethrough
        // contributes "10" and a plain one contributes "00", so the two get different
        // dictionaries.
        const QString signature =
            fontSignature(format) + u'#' +
            (format.foreground().style() != Qt::NoBrush ? QString::number(format.foreground().color().rgba64())
                                                        : QString()) +
            u'#' + QString::number(format.fontUnderline()) + QString::number(format.fontStrikeOut()) + u'#' +
            blockSignature(block);
        if (auto found = m_dictionaryIndex.constFind(signature); found != m_dictionaryIndex.cend()) {
            return *found;
        }
        const int index = addDictionary(ArchiveObject::dictionary(baseEntries(format, block)));
        m_dictionaryIndex.insert(signature, index);
        return index;
    }

    // The returned position in m_dictionaries is the index the runs record.
    int addDictionary(const ArchiveRef& dictionary)
    {
        m_dictionaries.append(dictionary);
        return int(m_dictionaries.size() - 1);
    }

    // make() runs only on the first miss for a key; later calls return the stored object.
    template <typename Make> static ArchiveRef cached(QHash<QString, ArchiveRef>& cache, const QString& key, Make make)
    {
        auto found = cache.find(key);
        if (found == cache.end()) {
            found = cache.insert(key, make());
        }
        return *found;
    }

    const QTextDocument* m_document;
    QString m_text;
    AttributedStringRuns m_runs;
    QList<ArchiveRef> m_dictionaries;
    // Maps a full attribute signature to its dictionary index. Different format pairs can reach
    // the same entry.
    QHash<QString, int> m_dictionaryIndex;
    // Maps a pair of format indexes to a dictionary index; it is filled on the first sight of each
    // pair.
    QHash<FormatIndexes, int> m_dictionaryByFormats;
    // Font, colour and paragraph-style objects, keyed by their signatures.
    QHash<QString, ArchiveRef> m_fonts;
    QHash<QString, ArchiveRef> m_colors;
    QHash<QString, ArchiveRef> m_styles;
};

// Writes one paragraph's fragments in document order, without its paragraph break; encode()
// appends the break.
void writeBlock(RunWriter& writer, const QTextBlock& block)
{
    const QTextBlockFormat blockFormat = block.blockFormat();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const FormatIndexes formats{fragment.charFormatIndex(), block.blockFormatIndex()};
        const QString text = fragment.text();
        if (!isAttachmentFormat(format)) {
            writer.appendText(text, formats, format, blockFormat);
            continue;
        }
        // Neighbouring attachments with equal formats share one fragment; each U+FFFC is its own attachment.
        qsizetype start = 0;
        // For example, the fragment "a", U+FFFC, "b" in an attachment format gives the text "a",
        // then one attachment, then the text "b", all under the same formats. Empty pieces are
        // dropped by appendText.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QChar(ObjectReplacement)) {
                writer.appendText(text.mid(start, i - start), formats, format, blockFormat);
                writer.appendAttachment(formats, format, blockFormat);
                start = i + 1;
            }
        }
        writer.appendText(text.mid(start), formats, format, blockFormat);
    }
}

} // namespace

QByteArray AttributedStringArchive::encode(const QTextDocument& document)
{
    AttachmentCoder::encodePicturesAhead(document);
    RunWriter writer(&document);
    // A line feed goes between blocks only, with none after the last block.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        writeBlock(writer, block);
        if (block.next().isValid()) {
            // The paragraph break carries the paragraph's style, as the text system expects.
            writer.appendText(QStringLiteral("\n"), {block.charFormatIndex(), block.blockFormatIndex()},
                              block.charFormat(), block.blockFormat());
        }
    }
    return KeyedArchiver::archive(writer.root());
}

QByteArray AttributedStringArchive::encodePlainText(const QString& text, const QTextCharFormat& format)
{
    // A document ends a block wherever a line break, a carriage return (with the line feed after it), a paragraph
    // separator or a frame mark stands, and encode() writes each such end as one line feed in the paragraph's
    // format, which is the text's format here as well.
    QString flowing = text;
    // The CRLF pair is replaced first, so "a\r\nb" becomes "a\nb" rather than "a\n\nb" once each
    // lone '\r' is turned into a line feed below.
    flowing.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each remaining single-character separator becomes one line feed.
    for (const char16_t end : {u'\r', char16_t(QChar::ParagraphSeparator), char16_t(0xFDD0), char16_t(0xFDD1)})
        flowing.replace(QChar(end), QLatin1Char('\n'));
    RunWriter writer;
    // The single call makes a single run under a single dictionary, which root() stores bare; an
    // empty text yields the string alone.
    writer.appendText(flowing, {0, 0}, format, QTextBlockFormat());
    return KeyedArchiver::archive(writer.root());
}

std::unique_ptr<QTextDocument> AttributedStringArchive::decode(const QByteArray& bytes,
                                                               const QSet<QString>& allowedClasses,
                                                               const AttributedStringReader::Shaping& shaping)
{
    // This cheap header test rejects other data before any unarchiving work is done.
    if (!looksLikeArchive(bytes)) {
        return nullptr;
    }
    QSet<QString> allowed = allowedClasses;
    // Part classes are added only when an attributed string itself is allowed; attachment
    // subclasses still have to be listed by the caller.
    if (allowed.contains(QStringLiteral("NSAttributedString")) ||
        allowed.contains(QStringLiteral("NSMutableAttributedString"))) {
        allowed += partClasses();
    }
    const UnarchiveResult result = KeyedUnarchiver::unarchive(bytes, allowed);
    if (!result.ok()) {
        return nullptr;
    }
    // Every decoded card shares the card picture budget.
    return AttributedStringReader::read(*result.root, PictureBudget::CardBytes, shaping);
}

bool AttributedStringArchive::looksLikeArchive(const QByteArray& bytes)
{
    return bytes.startsWith("bplist00");
}

QSet<QString> AttributedStringArchive::cardBodyClasses()
{
    // The three attachment classes are added to the part classes, so stored card bodies may hold
    // attachments.
    return partClasses() + QSet<QString>{QString::fromLatin1(TextAttachment::ImageClass),
                                         QString::fromLatin1(TextAttachment::CheckedClass),
                                         QString::fromLatin1(TextAttachment::UncheckedClass)};
}

QSet<QString> AttributedStringArchive::partClasses()
{
    return {
        QStringLiteral("NSAttributedString"),
        QStringLiteral("NSMutableAttributedString"),
        QStringLiteral("NSString"),
        QStringLiteral("NSMutableString"),
        QStringLiteral("NSDictionary"),
        QStringLiteral("NSMutableDictionary"),
        QStringLiteral("NSArray"),
        QStringLiteral("NSMutableArray"),
        QStringLiteral("NSData"),
        QStringLiteral("NSMutableData"),
        QStringLiteral("NSNumber"),
        QStringLiteral("UIFont"),
        QStringLiteral("NSFont"),
        QStringLiteral("UIFontDescriptor"),
        QStringLiteral("NSFontDescriptor"),
        QStringLiteral("UIColor"),
        QStringLiteral("NSColor"),
        QStringLiteral("NSColorSpace"),
        QStringLiteral("NSParagraphStyle"),
        QStringLiteral("NSMutableParagraphStyle"),
        QStringLiteral("NSTextTab"),
        QStringLiteral("NSTextList"),
        QStringLiteral("NSTextAttachment"),
        QStringLiteral("NSFileWrapper"),
        QStringLiteral("UIImage"),
        QStringLiteral("NSURL"),
    };
}
