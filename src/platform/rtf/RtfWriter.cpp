/*
 * Turns a QTextDocument into RTF bytes. write() first clears the tables and runs collectTables,
 * which walks every fragment to number font families from 0 and foreground colours from 1.
 * writeHeader emits those tables. Each block then becomes a \pard with its alignment, each text
 * fragment a braced run from writeFormat and appendEscaped, and each picture character goes
 * through writePicture. An embedded picture splits the output into m_chunks, with one future per
 * picture in m_pending; at the end write() waits on the futures and puts each picture's hex
 * between its two chunks.
 */
#include "RtfWriter.h"

#include "platform/PictureReader.h"
#include "platform/archive/EncodedImageCache.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace {

// The character QTextDocument puts where an image or other object stands; appendEscaped drops it,
// since pictures reach the output only through writePicture.
constexpr char16_t ObjectReplacement = 0xFFFC;
// Both separators, like \n and \v, come out as \line.
constexpr char16_t LineSeparator = 0x2028;
constexpr char16_t ParagraphSeparator = 0x2029;
// \picwgoal and \pichgoal are in twips, twentieths of a point: a picture 36 points wide gives 720.
constexpr int TwipsPerPoint = 20;
// Quick PNG compression: the packages deflate the bytes again, and large manuscripts must export fast.
constexpr int PngQuality = 80;

void appendNumber(QByteArray& out, long long value)
{
    out.append(QByteArray::number(value));
}

// Centre and justify are tested first, so they win over any left or right flag also set; a format
// with no horizontal flag gives \ql.
const char* alignmentWord(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return "\\qc";
    if (alignment & Qt::AlignJustify)
        return "\\qj";
    if ((alignment & Qt::AlignRight) || ((alignment & Qt::AlignTrailing) && !(alignment & Qt::AlignAbsolute)))
        return "\\qr";
    return "\\ql";
}

} // namespace

RtfWriter::RtfWriter(Pictures pictures, PictureLookup lookup) : m_pictures(pictures), m_lookup(std::move(lookup))
{
}

// Rounds halves away from zero: 10.5 pt gives 21, and 11.25 pt gives 22.5, which becomes 23.
int RtfWriter::halfPoints(double points)
{
    return int(std::lround(points * 2.0));
}

// On a cache hit the earlier bytes come back unchanged, so PngQuality only affects images encoded
// here.
QByteArray RtfWriter::pngData(const QImage& image)
{
    if (std::optional<QByteArray> stored = EncodedImageCache::known(image))
        return *stored;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(PngQuality);
    writer.write(image);
    return bytes;
}

QByteArray RtfWriter::escapedText(const QString& text)
{
    QByteArray out;
    appendEscaped(out, text);
    return out;
}

void RtfWriter::appendEscaped(QByteArray& out, QStringView text)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out.append('\\');
            out.append(char(c));
        } else if (c == u'\t') {
            out.append("\\tab ");
        } else if (c == LineSeparator || c == u'\n' || c == u'\v' || c == ParagraphSeparator) {
            out.append("\\line ");
        } else if (c >= 0x20 && c < 0x7F) {
            out.append(char(c));
        } else if (c < 0x20 || c == 0x7F || c == ObjectReplacement || c == 0xFFFE || c == 0xFFFF) {
            // Control characters and attachment characters without a picture carry nothing a reader can show.
        } else {
            // \uN takes a signed 16-bit number; surrogates arrive one unit at a time and so form the pair. The
            // "?" fallback is written as \'3f: some readers take a literal one as part of the next character.
            out.append("\\u");
            appendNumber(out, c > 0x7FFF ? int(c) - 0x10000 : int(c));
            out.append("\\'3f");
        }
    }
}

// collectTables and writeFormat both name fonts through this function, so a family always maps to
// the index collected for it. For example, "A;B" becomes "AB", and a name that ends up empty
// becomes "Helvetica".
QString RtfWriter::familyOf(const QTextCharFormat& format) const
{
    const QStringList families = format.fontFamilies().toStringList();
    QString family = families.isEmpty() ? m_defaultFamily : families.first();
    // The font table ends each name at ";".
    family.remove(QLatin1Char(';'));
    return family.isEmpty() ? QStringLiteral("Helvetica") : family;
}

double RtfWriter::sizeOf(const QTextCharFormat& format) const
{
    // A size that is set but zero or negative also falls back to the default.
    const double size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : m_defaultSize;
    return size > 0 ? size : m_defaultSize;
}

void RtfWriter::collectTables(const QTextDocument& document)
{
    m_defaultFamily = document.defaultFont().family();
    // A document font without a point size leaves m_defaultSize as it was: 12 on the first write.
    if (document.defaultFont().pointSizeF() > 0)
        m_defaultSize = document.defaultFont().pointSizeF();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QString family = familyOf(format);
            if (!m_fontIndex.contains(family)) {
                // Indices follow first appearance, starting at 0, which is the order writeHeader
                // writes \fN in.
                m_fontIndex.insert(family, int(m_fonts.size()));
                m_fonts.append(family);
            }
            if (format.hasProperty(QTextFormat::ForegroundBrush)) {
                // Alpha is masked off, so colours that differ only in alpha share one table entry.
                const QRgb rgb = format.foreground().color().rgb() & 0xFFFFFF;
                if (!m_colorIndex.contains(rgb)) {
                    m_colors.append(QColor::fromRgb(rgb));
                    // The index is taken after the append, so the first colour gets 1. Entry 0 is
                    // the empty ";" that writeHeader opens \colortbl with, the reader's default
                    // colour.
                    m_colorIndex.insert(rgb, int(m_colors.size()));
                }
            }
        }
    }
    // A document without fragments still gets font 0, so \deff0 names an entry.
    if (m_fonts.isEmpty()) {
        m_fontIndex.insert(familyOf(QTextCharFormat()), 0);
        m_fonts.append(familyOf(QTextCharFormat()));
    }
}

void RtfWriter::writeHeader(QByteArray& out) const
{
    out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        out.append("{\\f");
        appendNumber(out, i);
        out.append("\\fnil\\fcharset0 ");
        appendEscaped(out, m_fonts.at(i));
        out.append(";}");
    }
    out.append("}\n{\\colortbl;");
    for (const QColor& color : m_colors) {
        out.append("\\red");
        appendNumber(out, color.red());
        out.append("\\green");
        appendNumber(out, color.green());
        out.append("\\blue");
        appendNumber(out, color.blue());
        out.append(';');
    }
    out.append("}\n");
}

void RtfWriter::writeFormat(QByteArray& out, const QTextCharFormat& format) const
{
    out.append("\\f");
    appendNumber(out, m_fontIndex.value(familyOf(format)));
    out.append("\\fs");
    appendNumber(out, halfPoints(sizeOf(format)));
    if (format.fontWeight() >= QFont::Bold)
        out.append("\\b");
    if (format.fontItalic())
        out.append("\\i");
    if (format.fontUnderline())
        out.append("\\ul");
    if (format.fontStrikeOut())
        out.append("\\strike");
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        out.append("\\cf");
        appendNumber(out, m_colorIndex.value(format.foreground().color().rgb() & 0xFFFFFF));
    }
    // Ends the last control word, so a run starting with a letter or digit is not read as part of
    // it ("\b" then "old" would read as "\bold").
    out.append(' ');
}

// The braces scope the formatting to the run, so nothing needs to be reset before the next run.
void RtfWriter::writeRun(QByteArray& out, const QString& text, const QTextCharFormat& format)
{
    out.append('{');
    writeFormat(out, format);
    appendEscaped(out, text);
    out.append('}');
}

void RtfWriter::writePicture(QByteArray& out, const QTextImageFormat& format)
{
    // When pictures are omitted or cannot be looked up, the picture's character leaves no trace in
    // the output.
    if (m_pictures == Pictures::Omitted || !m_lookup)
        return;
    const Picture picture = m_lookup(format);
    if (picture.image.isNull())
        return;
    // Picture size is in points; 72 × 36 pt gives 1440 × 720 twips.
    const long long width = std::lround(picture.size.width() * TwipsPerPoint);
    const long long height = std::lround(picture.size.height() * TwipsPerPoint);
    const QString storedType = picture.storedType();
    if (m_pictures == Pictures::Referenced) {
        const QString extension = storedType.isEmpty() ? QStringLiteral("png") : storedType;
        // Names are numbered from 1 in text order, taking the stored type as the extension:
        // image1.png, image2.jpeg.
        const QString name = QStringLiteral("image%1.%2").arg(m_result.pictureNames.size() + 1).arg(extension);
        m_result.pictureNames.append(name);
        m_result.pictures.insert(name, picture.image);
        if (!storedType.isEmpty())
            m_result.storedPictures.insert(name, picture.stored);
        out.append("{{\\NeXTGraphic ");
        out.append(name.toLatin1());
        out.append(" \\width");
        appendNumber(out, width);
        out.append(" \\height");
        appendNumber(out, height);
        out.append("\n}\\'ac}");
        return;
    }
    // \picw and \pich give pixels of the bytes actually written: the stored header's size when
    // stored bytes are used, since the image may differ from it.
    const QSize pixels = storedType.isEmpty() ? picture.image.size() : PictureReader::size(picture.stored);
    out.append(storedType == QLatin1String("jpeg") ? "{\\*\\shppict{\\pict\\jpegblip\\picw"
                                                   : "{\\*\\shppict{\\pict\\pngblip\\picw");
    appendNumber(out, pixels.width());
    out.append("\\pich");
    appendNumber(out, pixels.height());
    out.append("\\picwgoal");
    appendNumber(out, width);
    out.append("\\pichgoal");
    appendNumber(out, height);
    out.append('\n');
    // The picture's bytes are filled in once every picture is known, so that they can be encoded side by side.
    m_chunks.append(std::move(out));
    // The chunk ends right after this picture's header line; write() inserts the hex there, and
    // "}}" starts the next chunk. That keeps exactly one future between every two chunks.
    out = QByteArray();
    m_pending.append(fileDataLater(picture));
    out.append("}}");
}

QString RtfWriter::Picture::storedType() const
{
    // The header must read as well: bytes that only start like a picture are encoded from the image instead.
    if (stored.startsWith("\x89PNG\r\n\x1a\n") && PictureReader::size(stored).isValid())
        return QStringLiteral("png");
    if (stored.startsWith("\xFF\xD8\xFF") && PictureReader::size(stored).isValid())
        return QStringLiteral("jpeg");
    return {};
}

// Stored PNG or JPEG bytes are ready at once; only other pictures may need encoding.
QFuture<QByteArray> RtfWriter::fileDataLater(const Picture& picture)
{
    if (!picture.storedType().isEmpty())
        return QtFuture::makeReadyFuture(picture.stored);
    return pngDataLater(picture.image);
}

QFuture<QByteArray> RtfWriter::pngDataLater(const QImage& image)
{
    if (std::optional<QByteArray> stored = EncodedImageCache::known(image))
        return QtFuture::makeReadyFuture(*stored);
    // The lambda holds its own QImage, so the job does not rely on the caller's image staying
    // alive.
    return QtConcurrent::run([image] { return pngData(image); });
}

RtfWriter::Result RtfWriter::write(const QTextDocument& document)
{
    // Everything from an earlier write is cleared, so one writer can write several documents.
    m_result = Result();
    m_fonts.clear();
    m_fontIndex.clear();
    m_colors.clear();
    m_colorIndex.clear();
    collectTables(document);
    QByteArray out;
    // Guesses two bytes per character plus room for the header tables.
    out.reserve(qsizetype(document.characterCount()) * 2 + 1024);
    writeHeader(out);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // \pard resets paragraph properties, so one block's alignment does not carry into the
        // next.
        out.append("\\pard");
        out.append(alignmentWord(block.blockFormat().alignment()));
        out.append(' ');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                // Neighbouring pictures of one format share a fragment: one picture per character.
                for (int i = 0; i < fragment.length(); ++i)
                    writePicture(out, format.toImageFormat());
                continue;
            }
            writeRun(out, fragment.text(), format);
        }
        // \par goes only between blocks, so no empty paragraph follows the last one.
        if (block.next().isValid())
            out.append("\\par\n");
    }
    out.append("}\n");
    m_chunks.append(std::move(out));
    QList<QByteArray> pictures;
    for (QFuture<QByteArray>& pending : m_pending)
        pictures.append(pending.result());
    qsizetype size = 0;
    for (const QByteArray& chunk : m_chunks)
        size += chunk.size();
    for (const QByteArray& picture : pictures)
        size += picture.size() * 2;
    m_result.rtf.reserve(size);
    // With two pictures, the chunks interleave as chunk0, picture0, chunk1, picture1, chunk2; the
    // last chunk has no picture after it. Bytes become upper-case hex, so 0xd8 gives "D8".
    for (qsizetype i = 0; i < m_chunks.size(); ++i) {
        m_result.rtf.append(m_chunks.at(i));
        if (i < pictures.size())
            m_result.rtf.append(pictures.at(i).toHex().toUpper());
    }
    // m_result keeps its pictures until the next write, but the chunks and futures must be empty
    // for it.
    m_chunks.clear();
    m_pending.clear();
    return m_result;
}
