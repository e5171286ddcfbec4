#include "OpmlImportBatch.h"

#include "CardImporter.h"
#include "Opml.h"
#include "OpmlRefusals.h"
#include "core/Fonts.h"
#include "core/Indexer.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/SharedHelpers.h"
#include "core/StoreConstants.h"
#include "platform/PictureReader.h"
#include "platform/Uuid.h"
#include "platform/archive/AttributedStringArchive.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/RecordStream.h"

#include <QDateTime>
#include <QTextCharFormat>
#include <QtConcurrent/QtConcurrentMap>

namespace {

// A card from an outline is bounded as a file imported as a card is.
static_assert(OpmlReader::MaxCardBytes == CardImporter::MaxFileBytes);

// Whether a value is within its limit; base64 that decodes to nothing is no picture or body, and bounds nothing.
bool fits(const QString& value, qint64 limit)
{
    return value.size() <= limit;
}

bool fits(const std::optional<QByteArray>& decoded, qint64 limit)
{
    return !decoded || decoded->size() <= limit;
}

qint64 bytesOf(const OpmlStackItem& item)
{
    return 2 * (item.title.size() + item.text.size() + item.summary.size() + item.cardNotes.size() + item.tag.size()) +
           (item.content ? item.content->size() : 0) + (item.summaryImage ? item.summaryImage->size() : 0);
}

} // namespace

// What a card's records are made of, worked out away from the store.
struct OpmlImportBatch::Prepared {
    OpmlStackItem item;
    bool folder = false;
    QString summary;
    std::optional<QByteArray> summaryImage;
    bool pictureLeftOut = false;
    QString terms;
    qint64 wordCount = 0;
    // No body at all for a sketch without drawing data: its editor starts it as an empty drawing, whereas a
    // rich-text body in its place would read as a damaged drawing.
    std::optional<QByteArray> body;
    QString mimetype;
};

OpmlImportBatch::OpmlImportBatch(RecordStream& stream, const QString& projectId, const OpmlReader::Limits& limits)
    : m_stream(stream), m_projectId(projectId), m_limits(limits), m_emptyBody(bodyOfNote(QString()))
{
}

QByteArray OpmlImportBatch::bodyOfNote(const QString& text)
{
    QTextCharFormat format;
    format.setFont(Fonts::getDefaultFontWithSize(Opml::DefaultBodyFontSize));
    return AttributedStringArchive::encodePlainText(text, format);
}

std::optional<QString> OpmlImportBatch::refusal(const OpmlStackItem& item) const
{
    // Which of the card's values is past its limit, in the writer's words.
    const qint64 text = m_limits.maxTextLength;
    const QList<std::pair<bool, QString>> values = {
        {fits(item.title, text), Opml::TextAttribute},
        {fits(item.text, text), Opml::NoteAttribute},
        {fits(item.summary, text), Opml::SummaryAttribute},
        {fits(item.cardNotes, text), Opml::CardNotesAttribute},
        {fits(item.tag, text), Opml::TagAttribute},
        {fits(item.content, m_limits.maxEncodedBytes), Opml::ContentAttribute},
        {fits(item.summaryImage, m_limits.maxEncodedBytes), Opml::SummaryImageAttribute}};
    for (const auto& [fitting, attribute] : values) {
        if (!fitting)
            return OpmlRefusals::valueTooLarge(attribute);
    }
    return std::nullopt;
}

std::optional<QString> OpmlImportBatch::add(const OpmlStackItem& item)
{
    if (std::optional<QString> tooLarge = refusal(item))
        return tooLarge;
    m_items.append(item);
    m_bytes += bytesOf(item);
    if (m_items.size() < MaxOutlines && m_bytes < MaxBytes)
        return std::nullopt;
    return flush();
}

std::optional<QString> OpmlImportBatch::flush()
{
    const QByteArray emptyBody = m_emptyBody;
    const QList<Prepared> prepared = QtConcurrent::blockingMapped(
        m_items, [emptyBody](const OpmlStackItem& item) { return prepare(item, emptyBody); });
    bool written = true;
    for (const Prepared& card : prepared) {
        written = written && insert(card);
        m_picturesLeftOut += card.pictureLeftOut ? 1 : 0;
    }
    m_items.clear();
    m_bytes = 0;
    return written ? std::nullopt : std::optional<QString>(Opml::StoreFailedMessage);
}

OpmlImportBatch::Prepared OpmlImportBatch::prepare(const OpmlStackItem& item, const QByteArray& emptyBody)
{
    Prepared prepared;
    prepared.item = item;
    // An outline with children is a folder whatever its type said.
    prepared.folder = item.childCount > 0 || item.itemType == ProjectItemTypes::Folder;
    prepared.summary =
        !item.summary.isEmpty() ? item.summary : SharedHelpers::getSummary(item.text, SharedHelpers::SummarySize);
    // A summary picture larger than the program makes is scaled down once, when it is stored, so that no board
    // decodes it at its own size. One in a format not shown here (an SVG, say) is left out.
    if (item.summaryImage && PictureReader::size(*item.summaryImage).isValid())
        prepared.summaryImage = PictureReader::withinPixelsData(*item.summaryImage, ProjectItem::MaxSummaryImagePixels);
    prepared.pictureLeftOut = item.summaryImage && !item.summaryImage->isEmpty() && !prepared.summaryImage;
    prepared.terms = Indexer::terms({SharedHelpers::getStoredTitle(item.title), item.text});
    prepared.wordCount = SharedHelpers::countWords(item.text);
    const bool hasContent = item.content && !item.content->isEmpty();
    if (hasContent) {
        // The bytes decide the type: an RTF body stays readable, a drawing stays a drawing.
        prepared.body = *item.content;
        prepared.mimetype = Opml::mimeTypeForBody(*item.content);
    } else if (prepared.folder || item.itemFormat != ProjectItemFormats::Sketch) {
        prepared.body = item.text.isEmpty() ? emptyBody : bodyOfNote(item.text);
        prepared.mimetype = DocumentMimeTypes::RichText;
    }
    return prepared;
}

bool OpmlImportBatch::insert(const Prepared& prepared)
{
    const OpmlStackItem& item = prepared.item;
    ManagedObjectContext* context = m_stream.context();
    if (!context)
        return false;
    auto* record = context->insertNew<ProjectItem>();
    record->setUniqueIdentifier(item.itemId);
    record->setProjectId(m_projectId);
    record->setParentItemId(item.parentItemId);
    record->setTitle(SharedHelpers::getStoredTitle(item.title));
    record->setLastModified(QDateTime::currentDateTime());
    record->setTag(item.tag);
    record->setNotes(item.cardNotes);
    record->setItemType(item.childCount > 0 ? ProjectItemTypes::Folder : item.itemType);
    record->setFolderType(prepared.folder ? ProjectFolderTypes::Folder : ProjectFolderTypes::Card);
    record->setItemFormat(item.itemFormat);
    record->setDisplayOrder(item.displayOrder);
    record->setSummary(prepared.summary);
    if (prepared.summaryImage)
        record->setSummaryImage(*prepared.summaryImage);
    record->setTerms(prepared.terms);
    record->setWordCount(prepared.wordCount);
    record->setCharCount(item.text.size());
    if (!prepared.body)
        return m_stream.added(bytesOf(item));
    auto* document = context->insertNew<ProjectItemDocument>();
    document->setUniqueIdentifier(Uuid::uuidString());
    document->setProjectId(m_projectId);
    document->setParentItemId(item.itemId);
    document->setContent(*prepared.body);
    document->setMimetype(prepared.mimetype);
    return m_stream.added(bytesOf(item) + prepared.body->size());
}
