/*
 * Loads a sketch card's drawing from its document record or from the card's own content bytes, and
 * sorts those bytes into empty, loaded or unreadable. It saves a drawing back by refilling the
 * card's summary fields and creating or refilling the document record. read() sets the status that
 * save() checks afterwards, so the object built by fromCard should be the one that saves; that way
 * unreadable bytes are never overwritten. The summary and export images are rendered over the
 * drawing's bounds and encoded as PNG.
 */
#include "SketchDrawingDocument.h"

#include "core/DbHelpers.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/StoreConstants.h"
#include "platform/Uuid.h"
#include "platform/archive/AttributedStringArchive.h"
#include "platform/ink/InkReader.h"
#include "platform/ink/InkRenderer.h"
#include "platform/ink/InkWriter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QBuffer>
#include <QTextDocument>

SketchDrawingDocument SketchDrawingDocument::fromCard(ManagedObjectContext* context, ProjectItem* item)
{
    SketchDrawingDocument document;
    if (!context || !item)
        return document;
    document.m_record = DbHelpers::getItemDocument(context, item->uniqueIdentifier());
    // Prefers the document record's bytes; only a card without a record has its own content field
    // read.
    document.read(document.m_record ? document.m_record->content() : item->content());
    return document;
}

SketchDrawingDocument SketchDrawingDocument::fromData(const QByteArray& content)
{
    SketchDrawingDocument document;
    document.read(content);
    return document;
}

void SketchDrawingDocument::read(const QByteArray& content)
{
    if (content.isEmpty()) {
        m_status = LoadStatus::Empty;
        return;
    }
    InkDecodeResult result = InkReader::decode(content);
    // Only bytes the decoder rejects as not ink data at all are tried as rich text, so a damaged
    // drawing stays Unreadable.
    if (result.error == InkDecodeError::NotInkData && isBlankRichText(content)) {
        m_status = LoadStatus::Empty;
        return;
    }
    m_error = result.error;
    m_status = result.ok() ? LoadStatus::Loaded : LoadStatus::Unreadable;
    if (result.ok())
        m_drawing = std::move(*result.drawing);
}

bool SketchDrawingDocument::isBlankRichText(const QByteArray& content)
{
    const std::unique_ptr<QTextDocument> text =
        AttributedStringArchive::decode(content, AttributedStringArchive::cardBodyClasses());
    // Bytes that do not decode as rich text give false here, so they stay Unreadable rather than
    // opening empty.
    return text && text->toPlainText().trimmed().isEmpty();
}

SketchDrawingDocument::SaveResult SketchDrawingDocument::save(ManagedObjectContext* context, ProjectItem* item,
                                                              const InkDrawing& drawing)
{
    if (!context || !item)
        return SaveResult::NoItem;
    // The status comes from read(): the stored bytes are kept, and no field of the card is
    // touched.
    if (m_status == LoadStatus::Unreadable)
        return SaveResult::KeptUnreadable;
    const std::optional<QByteArray> bytes = data(drawing);
    // Encoding runs before any field is set, so a drawing that is too large leaves the card
    // exactly as it was.
    if (!bytes)
        return SaveResult::TooLarge;

    item->setItemFormat(ProjectItemFormats::Sketch);
    item->setFolderType(ProjectFolderTypes::Card);
    item->setSummary(QStringLiteral(""));
    item->setSummaryImage(summaryImageData(drawing));
    item->setWordCount(0);
    item->setCharCount(0);

    // A new record is linked to the card by project and parent item id; m_record keeps it, so a
    // later save refills it instead of inserting another.
    if (!m_record) {
        m_record = context->insertNew<ProjectItemDocument>();
        m_record->setUniqueIdentifier(Uuid::uuidString());
        m_record->setProjectId(item->projectId());
        m_record->setParentItemId(item->uniqueIdentifier());
    }
    m_record->setContent(*bytes);
    m_record->setMimetype(DocumentMimeTypes::Drawing);
    // The stored bytes are now this drawing's, so a later save is no longer refused.
    m_status = LoadStatus::Loaded;
    return SaveResult::Saved;
}

std::optional<QByteArray> SketchDrawingDocument::data(const InkDrawing& drawing)
{
    return InkWriter::encode(drawing);
}

QImage SketchDrawingDocument::boundsImage(const InkDrawing& drawing, qreal scale, qint64 maxPixels)
{
    InkRenderer::Options options;
    options.maxPixels = maxPixels;
    // affordableScale may lower the requested scale (0.25 for a summary, 3.0 for export) for a
    // drawing that would cost too much to render.
    return InkRenderer::image(drawing, drawing.bounds(), InkRenderer::affordableScale(drawing, scale), options);
}

QImage SketchDrawingDocument::summaryImage(const InkDrawing& drawing)
{
    return boundsImage(drawing, SummaryImageScale, SummaryMaxPixels);
}

QByteArray SketchDrawingDocument::summaryImageData(const InkDrawing& drawing)
{
    return pngData(summaryImage(drawing));
}

QImage SketchDrawingDocument::exportImage(const InkDrawing& drawing)
{
    return boundsImage(drawing, ExportImageScale, ExportMaxPixels);
}

QByteArray SketchDrawingDocument::exportImageData(const InkDrawing& drawing)
{
    return pngData(exportImage(drawing));
}

namespace {

// Qt's PNG quality 80 is zlib's compression level 1.
constexpr int QuickPngQuality = 80;

} // namespace

QByteArray SketchDrawingDocument::pngData(const QImage& image)
{
    // An empty drawing's null image gives a null array, not an empty PNG file.
    if (image.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The fastest compression: a drawing of many coloured strokes hardly compresses, and the default effort
    // took as long as drawing the image; a sparse drawing still shrinks to little.
    if (!image.save(&buffer, "PNG", QuickPngQuality))
        return QByteArray();
    return png;
}
