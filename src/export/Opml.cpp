/*
 * Maps item types and formats to and from OPML labels, writes a project through OpmlWriter, and
 * reads a file back by building a stack item per outline and handing it to an OpmlImportBatch as
 * the outline ends. The three importOpml overloads nest: the context one finds the store path, the
 * model one opens a RecordStream and commits only when the stream one reports no error, and the
 * stream one rolls back on any error. putOpml wraps the import for callers that want a completion
 * callback and only the file's refusals.
 */
#include "Opml.h"

#include "ArchiveValues.h"
#include "OpmlImportBatch.h"
#include "OpmlWriter.h"
#include "XmlText.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/StoreConstants.h"
#include "platform/Uuid.h"
#include "platform/archive/AttributedStringArchive.h"
#include "platform/ink/InkReader.h"
#include "platform/rtf/RtfReader.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/RecordStream.h"

#include <QBuffer>
#include <QDebug>
#include <QTextDocument>

namespace {

} // namespace

Opml::Opml()
{
    // One table fills both directions, so every label written can be read back to the same type.
    const QList<QPair<qint64, QString>> types = {
        {ProjectItemTypes::Folder, QStringLiteral("folder")},
        {ProjectItemTypes::Story, QStringLiteral("text")},
        {ProjectItemTypes::Reminder, QStringLiteral("reminder")},
        {ProjectItemTypes::Question, QStringLiteral("question")},
        {ProjectItemTypes::Idea, QStringLiteral("idea")},
        {ProjectItemTypes::Person, QStringLiteral("person")},
        {ProjectItemTypes::Thing, QStringLiteral("thing")},
        {ProjectItemTypes::Location, QStringLiteral("location")},
        {ProjectItemTypes::Event, QStringLiteral("event")},
    };
    for (const auto& [type, word] : types) {
        // Types are keyed by their decimal text, so lookups from this side must pass the number as
        // a string.
        m_itemTypesToLabels.insert(QString::number(type), word);
        m_itemLabelsToTypes.insert(word, type);
    }
    const QList<QPair<qint64, QString>> formats = {{ProjectItemFormats::Text, QStringLiteral("text")},
                                                   {ProjectItemFormats::Sketch, QStringLiteral("sketch")}};
    for (const auto& [format, word] : formats) {
        m_itemFormatsToLabels.insert(QString::number(format), word);
        m_itemLabelsToFormats.insert(word, format);
    }
}

// --- Export

QString Opml::getOpml(ManagedObjectContext* context, const QString& projectId, const QString& title,
                      const QString& startItemId, bool exportDoneItems) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The buffer collects the writer's UTF-8 bytes, decoded once at the end.
    writeOpml(buffer, context, projectId, title, startItemId, exportDoneItems);
    return QString::fromUtf8(buffer.data());
}

bool Opml::writeOpml(QIODevice& out, ManagedObjectContext* context, const QString& projectId, const QString& title,
                     const QString& startItemId, bool exportDoneItems) const
{
    return OpmlWriter(*this, out, context, projectId, exportDoneItems).write(title, startItemId);
}

QString Opml::escapeAttribute(const QString& value)
{
    // Sanitizing runs first, so only the characters that remain are escaped.
    const QString clean = XmlText::sanitized(value);
    QString escaped;
    // An eighth extra leaves room for entities growing the text.
    escaped.reserve(clean.size() + clean.size() / 8);
    for (const QChar c : clean) {
        switch (c.unicode()) {
        case '&':
            escaped += QStringLiteral("&amp;");
            break;
        case '"':
            escaped += QStringLiteral("&quot;");
            break;
        case '>':
            escaped += QStringLiteral("&gt;");
            break;
        case '<':
            escaped += QStringLiteral("&lt;");
            break;
        case '\'':
            escaped += QStringLiteral("&apos;");
            break;
        // A reader turns literal line breaks and tabs in an attribute into blanks; references survive.
        case '\n':
            escaped += QStringLiteral("&#10;");
            break;
        case '\r':
            escaped += QStringLiteral("&#13;");
            break;
        case '\t':
            escaped += QStringLiteral("&#9;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

Opml::Body Opml::bodyOfCard(ManagedObjectContext* context, const QString& itemId)
{
    FetchRequest request = ProjectItemDocument::fetchRequest();
    // Only the first body record whose parent is the card is read, as bare column values rather
    // than a record object.
    request.setPredicate(QStringLiteral("%1 == %@").arg(ProjectItemDocument::ParentItemIdKey), {itemId});
    request.setFetchLimit(1);
    const QList<QVariantList> rows =
        context->fetchValues(request, {ProjectItemDocument::ContentKey, ProjectItemDocument::MimetypeKey});
    if (rows.isEmpty())
        return {};
    // Columns come back in the order asked: content, then mimetype.
    return {rows.first().value(0).toByteArray(), rows.first().value(1).toString()};
}

std::optional<QString> Opml::plainText(const QByteArray& bytes)
{
    // Empty bytes and ink drawings answer nullopt rather than empty text, so the caller can fall
    // back to the legacy content.
    if (bytes.isEmpty() || InkReader::hasMagic(bytes))
        return std::nullopt;
    // The reader answers nothing for bytes that are no RTF, whatever type the record claims for them.
    std::unique_ptr<QTextDocument> document = RtfReader::read(bytes);
    // The archive reader is tried only when the RTF reader gave nothing and the bytes look like an
    // archive.
    if (!document && AttributedStringArchive::looksLikeArchive(bytes))
        document = AttributedStringArchive::decode(bytes, AttributedStringArchive::cardBodyClasses());
    if (!document)
        return std::nullopt;
    return document->toPlainText();
}

QString Opml::plainTextOfCard(const Body& body, const ProjectItem& card)
{
    // A body that reads, even to empty text, is used as is; only an unreadable body falls back to
    // the card's own content.
    if (body.mimetype == DocumentMimeTypes::Drawing)
        return QString();
    if (std::optional<QString> text = plainText(body.content))
        return *text;
    return plainText(card.content()).value_or(QString());
}

QString Opml::mimeTypeForBody(const QByteArray& bytes)
{
    // Ink is checked before RTF; empty or unknown bytes land on rich text.
    if (InkReader::hasMagic(bytes))
        return DocumentMimeTypes::Drawing;
    if (RtfReader::isRtf(bytes))
        return DocumentMimeTypes::Rtf;
    return DocumentMimeTypes::RichText;
}

// --- Import

OpmlStackItem Opml::makeStackItem(const QXmlStreamAttributes& attributes, const OpmlStackItem& parent) const
{
    OpmlStackItem item;
    item.parentItemId = parent.itemId;
    // Each outline gets a fresh id, and its parent's id links it into the tree.
    item.itemId = Uuid::uuidString();
    // The parent hands out display orders; for the root they start after childDisplayOrderOffset.
    item.displayOrder = parent.nextChildDisplayOrder();
    // A missing text attribute gives the untitled title, but a present, empty one stays empty.
    item.title = attributes.hasAttribute(TextAttribute) ? attributes.value(TextAttribute).toString() : UntitledTitle;
    item.text = attributes.value(NoteAttribute).toString();
    item.summary = attributes.value(SummaryAttribute).toString();
    item.cardNotes = attributes.value(CardNotesAttribute).toString();
    // A missing or unknown type label makes a Story card; an unknown format makes Text.
    item.itemType = m_itemLabelsToTypes.value(attributes.value(TypeAttribute).toString(), ProjectItemTypes::Story);
    item.itemFormat =
        m_itemLabelsToFormats.value(attributes.value(FormatAttribute).toString(), ProjectItemFormats::Text);
    // Base64 bodies and pictures are decoded only when their attribute is present, so absent ones
    // stay empty.
    if (attributes.hasAttribute(ContentAttribute))
        item.content = ArchiveValues::base64(attributes.value(ContentAttribute));
    if (attributes.hasAttribute(TagAttribute))
        item.tag = attributes.value(TagAttribute).toString();
    if (attributes.hasAttribute(SummaryImageAttribute))
        item.summaryImage = ArchiveValues::base64(attributes.value(SummaryImageAttribute));
    return item;
}

Opml::ImportResult Opml::importOpml(RecordStream& stream, const QString& path, const QString& projectId,
                                    const QString& topFolderId, qint64 childOffset,
                                    const OpmlReader::Limits& limits) const
{
    ImportResult result;
    OpmlStackItem root;
    root.itemId = topFolderId;
    root.childDisplayOrderOffset = childOffset;
    const auto start = [this](const QXmlStreamAttributes& attributes, const OpmlStackItem& parent) {
        return makeStackItem(attributes, parent);
    };
    OpmlImportBatch batch(stream, projectId, limits);
    std::optional<QString> refusal;
    // Each ended outline goes to the batch; a refusal is kept and answered as false to the reader.
    const auto end = [&](const OpmlStackItem& item) {
        refusal = batch.add(item);
        ++result.outlineCount;
        return !refusal;
    };
    // A stream that failed to open refuses the import before the file is read.
    result.error = stream.isOk() ? OpmlReader(limits).read(path, root, start, end) : StoreFailedMessage;
    // A batch refusal outranks the reader's error, and the batch is flushed only when both are
    // clean.
    if (refusal)
        result.error = refusal;
    else if (!result.error)
        result.error = batch.flush();
    // Pictures left out are reported even when the import fails.
    result.picturesLeftOut = batch.picturesLeftOut();
    if (result.error) {
        qWarning().noquote() << *result.error;
        // Any error takes back every record written and reports no outlines.
        stream.rollback();
        result.outlineCount = 0;
    }
    return result;
}

Opml::ImportResult Opml::importOpml(const ManagedObjectModel& model, const QString& storePath, const QString& path,
                                    const QString& projectId, const QString& topFolderId, qint64 childOffset,
                                    const OpmlReader::Limits& limits) const
{
    RecordStream stream(model, storePath);
    ImportResult result = importOpml(stream, path, projectId, topFolderId, childOffset, limits);
    // Committing only after a clean read means a partly read file never reaches the store; a
    // failed commit reads as a store failure with no outlines.
    if (!result.error && !stream.commit()) {
        qWarning().noquote() << stream.error().value_or(StoreError{}).description();
        result.error = StoreFailedMessage;
        result.outlineCount = 0;
    }
    return result;
}

Opml::ImportResult Opml::importOpml(ManagedObjectContext* context, const QString& path, const QString& projectId,
                                    const QString& topFolderId, qint64 childOffset,
                                    const OpmlReader::Limits& limits) const
{
    // Without a context there is no store to write to.
    if (!context)
        return {OpmlReader::UnreadableMessage, 0};
    return importOpml(context->model(), RecordStream::storePathOf(*context), path, projectId, topFolderId, childOffset,
                      limits);
}

std::optional<QString> Opml::putOpml(ManagedObjectContext* context, const QString& path, const QString& projectId,
                                     const QString& topFolderId, qint64 childOffset,
                                     const std::function<void(bool)>& completion) const
{
    const ImportResult result = importOpml(context, path, projectId, topFolderId, childOffset);
    if (completion)
        completion(!result.error);
    // The completion already answered false for a store failure, so only a refusal of the file
    // itself is returned.
    if (result.error == StoreFailedMessage)
        return std::nullopt;
    return result.error;
}
