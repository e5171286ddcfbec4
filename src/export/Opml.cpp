#include "Opml.h"

#include "ArchiveValues.h"
#include "CardImporter.h"
#include "OpmlWriter.h"
#include "XmlText.h"
#include "core/DbHelpers.h"
#include "core/Fonts.h"
#include "core/Indexer.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/SharedHelpers.h"
#include "core/StoreConstants.h"
#include "platform/PictureReader.h"
#include "platform/Uuid.h"
#include "platform/archive/AttributedStringArchive.h"
#include "platform/ink/InkReader.h"
#include "platform/rtf/RtfReader.h"
#include "platform/store/ManagedObjectContext.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QtConcurrent/QtConcurrentMap>

namespace {

QByteArray defaultBody(const QString& text)
{
    QTextCharFormat format;
    format.setFont(Fonts::getDefaultFontWithSize(Opml::DefaultBodyFontSize));
    return AttributedStringArchive::encodePlainText(text, format);
}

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

} // namespace

Opml::Opml()
{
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
    const QString clean = XmlText::sanitized(value);
    QString escaped;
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
    request.setPredicate(QStringLiteral("%1 == %@").arg(ProjectItemDocument::ParentItemIdKey), {itemId});
    request.setFetchLimit(1);
    const QList<QVariantList> rows =
        context->fetchValues(request, {ProjectItemDocument::ContentKey, ProjectItemDocument::MimetypeKey});
    if (rows.isEmpty())
        return {};
    return {rows.first().value(0).toByteArray(), rows.first().value(1).toString()};
}

std::optional<QString> Opml::plainText(const QByteArray& bytes)
{
    if (bytes.isEmpty() || InkReader::hasMagic(bytes))
        return std::nullopt;
    // The reader answers nothing for bytes that are no RTF, whatever type the record claims for them.
    std::unique_ptr<QTextDocument> document = RtfReader::read(bytes);
    if (!document && AttributedStringArchive::looksLikeArchive(bytes))
        document = AttributedStringArchive::decode(bytes, AttributedStringArchive::cardBodyClasses());
    if (!document)
        return std::nullopt;
    return document->toPlainText();
}

QString Opml::plainTextOfCard(const Body& body, const ProjectItem& card)
{
    if (body.mimetype == DocumentMimeTypes::Drawing)
        return QString();
    if (std::optional<QString> text = plainText(body.content))
        return *text;
    return plainText(card.content()).value_or(QString());
}

QString Opml::mimeTypeForBody(const QByteArray& bytes)
{
    if (InkReader::hasMagic(bytes))
        return DocumentMimeTypes::Drawing;
    if (RtfReader::isRtf(bytes))
        return DocumentMimeTypes::Rtf;
    return DocumentMimeTypes::RichText;
}

// --- Import

QByteArray Opml::bodyOfNote(const QString& text) const
{
    if (!text.isEmpty())
        return defaultBody(text);
    // Folders and cards without notes are most of a large outline: they share one body's bytes.
    if (m_emptyBody.isNull())
        m_emptyBody = defaultBody(text);
    return m_emptyBody;
}

OpmlStackItem Opml::makeStackItem(const QXmlStreamAttributes& attributes, const OpmlStackItem& parent) const
{
    OpmlStackItem item;
    item.parentItemId = parent.itemId;
    item.itemId = Uuid::uuidString();
    item.displayOrder = parent.nextChildDisplayOrder();
    item.title = attributes.hasAttribute(TextAttribute) ? attributes.value(TextAttribute).toString() : UntitledTitle;
    item.text = attributes.value(NoteAttribute).toString();
    item.summary = attributes.value(SummaryAttribute).toString();
    item.cardNotes = attributes.value(CardNotesAttribute).toString();
    item.itemType = m_itemLabelsToTypes.value(attributes.value(TypeAttribute).toString(), ProjectItemTypes::Story);
    item.itemFormat =
        m_itemLabelsToFormats.value(attributes.value(FormatAttribute).toString(), ProjectItemFormats::Text);
    if (attributes.hasAttribute(ContentAttribute))
        item.content = ArchiveValues::base64(attributes.value(ContentAttribute));
    if (attributes.hasAttribute(TagAttribute))
        item.tag = attributes.value(TagAttribute).toString();
    if (attributes.hasAttribute(SummaryImageAttribute))
        item.summaryImage = ArchiveValues::base64(attributes.value(SummaryImageAttribute));
    return item;
}

std::optional<QString> Opml::createNewItem(ManagedObjectContext* context, const QString& projectId,
                                           const OpmlStackItem& item, const OpmlReader::Limits& limits,
                                           QList<ManagedObject*>& inserted) const
{
    const qint64 text = limits.maxTextLength;
    if (!fits(item.title, text) || !fits(item.text, text) || !fits(item.summary, text) || !fits(item.cardNotes, text) ||
        !fits(item.tag, text) || !fits(item.content, limits.maxEncodedBytes) ||
        !fits(item.summaryImage, limits.maxEncodedBytes))
        return OpmlReader::TooLargeValueMessage;

    auto* record = context->insertNew<ProjectItem>();
    inserted.append(record);
    record->setUniqueIdentifier(item.itemId);
    record->setProjectId(projectId);
    record->setParentItemId(item.parentItemId);
    record->setTitle(SharedHelpers::getStoredTitle(item.title));
    record->setLastModified(QDateTime::currentDateTime());
    record->setTag(item.tag);
    record->setNotes(item.cardNotes);
    // An outline with children is a folder whatever its type said.
    const bool folder = item.childCount > 0 || item.itemType == ProjectItemTypes::Folder;
    record->setItemType(item.childCount > 0 ? ProjectItemTypes::Folder : item.itemType);
    record->setFolderType(folder ? ProjectFolderTypes::Folder : ProjectFolderTypes::Card);
    record->setItemFormat(item.itemFormat);
    record->setDisplayOrder(item.displayOrder);
    record->setSummary(!item.summary.isEmpty() ? item.summary
                                               : SharedHelpers::getSummary(item.text, SharedHelpers::SummarySize));
    if (item.summaryImage)
        record->setSummaryImage(*item.summaryImage);
    record->setTerms(Indexer::terms({record->title(), item.text}));
    record->setWordCount(SharedHelpers::countWords(item.text));
    record->setCharCount(item.text.size());

    std::optional<QByteArray> content = item.content;
    if (content && content->isEmpty())
        content.reset();
    // A sketch without drawing data has no body yet: its editor starts it as an empty drawing, whereas a
    // rich-text body in its place would read as a damaged drawing.
    if (!content && !folder && item.itemFormat == ProjectItemFormats::Sketch)
        return std::nullopt;
    auto* document = context->insertNew<ProjectItemDocument>();
    inserted.append(document);
    document->setUniqueIdentifier(Uuid::uuidString());
    document->setProjectId(projectId);
    document->setParentItemId(item.itemId);
    // The bytes decide the type: an RTF body stays readable, a drawing stays a drawing.
    document->setContent(content ? *content : bodyOfNote(item.text));
    document->setMimetype(content ? mimeTypeForBody(*content) : DocumentMimeTypes::RichText);
    return std::nullopt;
}

Opml::ImportResult Opml::importOpml(ManagedObjectContext* context, const QString& path, const QString& projectId,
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
    std::optional<QString> refusal;
    const auto end = [&](const OpmlStackItem& item) {
        refusal = createNewItem(context, projectId, item, limits, result.inserted);
        ++result.outlineCount;
        return !refusal;
    };
    result.error = context ? OpmlReader(limits).read(path, root, start, end) : OpmlReader::UnreadableMessage;
    if (refusal)
        result.error = refusal;
    if (!result.error)
        result.picturesLeftOut = boundSummaryImages(result.inserted);
    if (result.error) {
        qWarning().noquote() << *result.error;
        discardInserted(context, result.inserted);
        result.inserted.clear();
        result.outlineCount = 0;
    }
    return result;
}

// A summary picture larger than the program makes is scaled down once, when it is stored, so that no board
// decodes it at its own size. The pictures are scaled side by side: each takes as long as its full size. One in a
// format not shown here (an SVG, say) is left out; answers how many were.
qint64 Opml::boundSummaryImages(const QList<ManagedObject*>& inserted)
{
    QList<ProjectItem*> cards;
    QList<QByteArray> images;
    for (ManagedObject* object : inserted) {
        auto* card = dynamic_cast<ProjectItem*>(object);
        if (card && !card->summaryImage().isEmpty()) {
            cards.append(card);
            images.append(card->summaryImage());
        }
    }
    const QList<QByteArray> bounded = QtConcurrent::blockingMapped(images, [](const QByteArray& image) {
        if (!PictureReader::size(image).isValid())
            return QByteArray();
        return PictureReader::withinPixelsData(image, ProjectItem::MaxSummaryImagePixels);
    });
    qint64 leftOut = 0;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        leftOut += bounded[i].isEmpty() ? 1 : 0;
        cards[i]->setSummaryImage(bounded[i]);
    }
    return leftOut;
}

std::optional<QString> Opml::putOpml(ManagedObjectContext* context, const QString& path, const QString& projectId,
                                     const QString& topFolderId, qint64 childOffset,
                                     const std::function<void(bool)>& completion) const
{
    const ImportResult result = importOpml(context, path, projectId, topFolderId, childOffset);
    const bool stored = !result.error && (result.inserted.isEmpty() || storeInserted(context, result.inserted));
    if (completion)
        completion(stored);
    return result.error;
}

bool Opml::storeInserted(ManagedObjectContext* context, const QList<ManagedObject*>& inserted)
{
    if (DbHelpers::saveManagedObjects(context, inserted))
        return true;
    discardInserted(context, inserted);
    return false;
}

void Opml::discardInserted(ManagedObjectContext* context, const QList<ManagedObject*>& inserted)
{
    if (context)
        context->deleteObjects(inserted);
}
