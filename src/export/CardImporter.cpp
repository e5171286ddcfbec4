#include "CardImporter.h"

#include "core/DbHelpers.h"
#include "core/Helpers.h"
#include "core/Indexer.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/SharedHelpers.h"
#include "core/StoreConstants.h"
#include "core/TextDecoder.h"
#include "platform/Alert.h"
#include "platform/Dispatch.h"
#include "platform/Uuid.h"
#include "platform/archive/AttributedStringArchive.h"
#include "platform/rtf/RtfReader.h"
#include "platform/store/ManagedObjectContext.h"
#include "richtext/AttachmentNormaliser.h"
#include "richtext/RichTextDocumentFormat.h"
#include "richtext/TextRuns.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

qint64 CardImporter::itemTypeForFilter(qint64 filterType)
{
    if (filterType >= ProjectItemTypes::Story && filterType <= ProjectItemTypes::Event)
        return filterType;
    return ProjectItemTypes::Story;
}

// What the window's thread needs once the file is read. Made there and only passed along by the pool thread, which
// never reads it: guarded pointers and the caller's completion are not for other threads to copy.
struct CardImporter::ImportRequest {
    QPointer<ManagedObjectContext> context;
    QString projectId;
    QString folderId;
    qint64 filterType = 0;
    std::function<void(ProjectItem*)> completion;
    QPointer<QWidget> viewController;
};

void CardImporter::importCard(ManagedObjectContext* context, const QString& projectId, const QString& folderId,
                              const QString& filePath, bool isRtf, qint64 filterType,
                              const std::function<void(ProjectItem*)>& completion, QWidget* viewController)
{
    auto request = std::make_shared<const ImportRequest>(
        ImportRequest{context, projectId, folderId, filterType, completion, viewController});
    // Reading, decoding and archiving a long file takes the better part of a minute: it runs on a pool thread,
    // which builds and drops its own text document and touches neither the store nor a widget. The card itself is
    // made and saved on the window's thread, where the store lives. There is nothing to wait for first; going
    // through globalAfter lets a test hold the work back and watch the window while it runs.
    Dispatch::globalAfter(0, [request, filePath, isRtf] {
        auto prepared = std::make_shared<const PreparedCard>(prepareCard(filePath, isRtf));
        Dispatch::main([request, prepared] { finishImport(*request, *prepared); });
    });
}

void CardImporter::finishImport(const ImportRequest& request, const PreparedCard& prepared)
{
    const auto finish = [&request](ProjectItem* card) {
        if (request.completion)
            request.completion(card);
    };
    ManagedObjectContext* context = request.context;
    // A file that holds nothing is no error of its text, but the caller still hears back so that it can end its
    // wait; nor is a board that went away meanwhile.
    if (prepared.outcome == ReadOutcome::EmptyFile || !context)
        return finish(nullptr);
    if (prepared.outcome == ReadOutcome::Unreadable) {
        showError(request.viewController, UnreadableMessage + prepared.reason);
        return finish(nullptr);
    }
    if (prepared.outcome == ReadOutcome::Undecodable) {
        showError(request.viewController, ErrorMessage);
        return finish(nullptr);
    }
    ProjectItem* card =
        createCard(context, request.projectId, request.folderId, itemTypeForFilter(request.filterType), prepared);
    DbHelpers::saveManagedObjectContext(context, request.viewController);
    if (prepared.partlyRead)
        showError(request.viewController, PartlyReadMessage, PartlyReadTitle);
    if (prepared.picturesLeftOut > 0)
        showError(request.viewController, picturesLeftOutMessage(prepared.picturesLeftOut), PicturesLeftOutTitle);
    finish(card);
}

QString CardImporter::picturesLeftOutMessage(int count)
{
    return PicturesLeftOutMessage.arg(count).arg(count == 1 ? QStringLiteral("was") : QStringLiteral("were"));
}

CardImporter::PreparedCard CardImporter::prepareCard(const QString& filePath, bool isRtf)
{
    ReadResult read = readDocument(filePath, isRtf);
    if (read.outcome != ReadOutcome::Text)
        return refused(read.outcome, read.reason);
    if (!read.document)
        return preparePlainText(read.text);
    QTextDocument& document = *read.document;
    if (hasOverlongParagraph(document))
        return refused(ReadOutcome::Unreadable, ParagraphTooLongReason);
    const int picturesLeftOut = AttachmentNormaliser::normalise(document, false);
    // The default font, and already black on no background as the stored copy wants it: one pass over a long
    // file's runs, where the copy then finds nothing left to change.
    TextRuns::apply(document, [](QTextCharFormat& format) {
        storedFormat(format);
        return true;
    });
    std::optional<QByteArray> body = RichTextDocumentFormat::getData(document, std::nullopt);
    if (!body)
        return {};
    PreparedCard card = preparedFrom(document.toPlainText(), std::move(*body));
    card.partlyRead = read.partlyRead;
    card.picturesLeftOut = picturesLeftOut;
    return card;
}

CardImporter::PreparedCard CardImporter::preparePlainText(const QString& text)
{
    if (hasOverlongParagraph(text))
        return refused(ReadOutcome::Unreadable, ParagraphTooLongReason);
    // The one format every character and paragraph end of an imported text is stored in.
    QTextCharFormat format;
    storedFormat(format);
    return preparedFrom(plainTextOf(text), AttributedStringArchive::encodePlainText(text, format));
}

void CardImporter::storedFormat(QTextCharFormat& format)
{
    TextRuns::setBaseFont(format, ImportFontSize);
    format.clearBackground();
    format.setForeground(QColor(Qt::black));
}

CardImporter::PreparedCard CardImporter::refused(ReadOutcome outcome, const QString& reason)
{
    PreparedCard card;
    card.outcome = outcome;
    card.reason = reason;
    return card;
}

CardImporter::PreparedCard CardImporter::preparedFrom(const QString& text, QByteArray body)
{
    // Pictures stored in a card's own form may take more room than the file gave them: the card is bounded as a
    // file is, so that every card can be backed up and read back.
    if (body.size() > MaxFileBytes)
        return refused(ReadOutcome::Unreadable, CardTooLargeReason);
    PreparedCard card;
    card.outcome = ReadOutcome::Text;
    card.title = SharedHelpers::getSummary(text, SharedHelpers::TitleSize);
    card.summary = SharedHelpers::getSummary(text, SharedHelpers::SummarySize);
    card.wordCount = SharedHelpers::countWords(text);
    card.charCount = text.size();
    card.terms = Indexer::terms({card.title, text});
    card.body = std::move(body);
    return card;
}

namespace {

// Where a text document ends a paragraph.
bool endsParagraph(QChar character)
{
    switch (character.unicode()) {
    case u'\n':
    case u'\r':
    case QChar::ParagraphSeparator:
    case 0xFDD0: // the beginning and the end of a frame
    case 0xFDD1:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CardImporter::hasOverlongParagraph(const QString& text)
{
    qsizetype length = 0;
    for (const QChar character : text) {
        length = endsParagraph(character) ? 0 : length + 1;
        if (length > MaxParagraphCharacters)
            return true;
    }
    return false;
}

bool CardImporter::hasOverlongParagraph(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block's length counts the paragraph end after it.
        if (block.length() - 1 > MaxParagraphCharacters)
            return true;
    }
    return false;
}

QString CardImporter::plainTextOf(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& character : plain) {
        if (endsParagraph(character) || character == QChar::LineSeparator)
            character = QLatin1Char('\n');
        else if (character == QChar::Nbsp)
            character = QLatin1Char(' ');
    }
    return plain;
}

CardImporter::FileBytes CardImporter::readFile(const QString& filePath)
{
    // Only a plain file is read: a pipe or a device could block the reader for ever or never end.
    const QFileInfo info(filePath);
    if (info.exists() && !info.isFile())
        return {std::nullopt, NotAFileReason};
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    const qint64 size = file.size();
    if (size > MaxFileBytes)
        return {std::nullopt, TooLargeReason};
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return {std::nullopt, file.errorString()};
    return {std::move(bytes), QString()};
}

CardImporter::ReadResult CardImporter::readDocument(const QString& filePath, bool isRtf)
{
    const FileBytes file = readFile(filePath);
    if (!file.bytes)
        return {ReadOutcome::Unreadable, nullptr, file.reason, QString()};
    const QByteArray& bytes = *file.bytes;
    if (bytes.isEmpty())
        return {ReadOutcome::EmptyFile, nullptr, QString(), QString()};
    if (isRtf) {
        bool partlyRead = false;
        std::unique_ptr<QTextDocument> document = readRtfWithImages(bytes, &partlyRead);
        if (!document)
            return {};
        return {ReadOutcome::Text, std::move(document), QString(), QString(), partlyRead};
    }
    // Plain text needs no document: its card is made from the text alone.
    std::optional<QString> text = TextDecoder::safeTextDecode(bytes);
    if (!text)
        return {};
    return {ReadOutcome::Text, nullptr, QString(), std::move(*text)};
}

std::unique_ptr<QTextDocument> CardImporter::readRtfWithImages(const QByteArray& rtf, bool* partlyRead)
{
    // A right indent from another program would squeeze the card's text against a margin of its own. Latin-1
    // keeps every byte as it was, so the eight-bit text of older writers survives the scrubbing unchanged.
    return RtfReader::read(Helpers::scrubRtf(QString::fromLatin1(rtf)).toLatin1(), RtfReader::Options(), partlyRead);
}

ProjectItem* CardImporter::createCard(ManagedObjectContext* context, const QString& projectId, const QString& folderId,
                                      qint64 itemType, const PreparedCard& prepared)
{
    // Counted in the store, not in what a screen shows: a filtered board would hand out a number already taken.
    const quint64 children = DbHelpers::getFolderItemsCount(context, projectId, folderId);

    auto* card = context->insertNew<ProjectItem>();
    card->setUniqueIdentifier(Uuid::uuidString());
    card->setProjectId(projectId);
    card->setParentItemId(folderId);
    card->setTitle(prepared.title);
    card->setSummary(prepared.summary);
    DbHelpers::updateModDatePath(context, card);
    card->setItemType(itemType);
    card->setItemFormat(ProjectItemFormats::Text);
    card->setFolderType(ProjectFolderTypes::Card);
    card->setWordCount(prepared.wordCount);
    card->setCharCount(prepared.charCount);
    card->setDisplayOrder(qint64(children) + 1);
    card->setTerms(prepared.terms);
    DbHelpers::updateProjectModDate(context, projectId);

    auto* stored = context->insertNew<ProjectItemDocument>();
    stored->setUniqueIdentifier(Uuid::uuidString());
    stored->setProjectId(projectId);
    stored->setParentItemId(card->uniqueIdentifier());
    stored->setContent(prepared.body);
    stored->setMimetype(DocumentMimeTypes::RichText);
    return card;
}

void CardImporter::showError(QWidget* viewController, const QString& message, const QString& title)
{
    auto* alert = new Alert(title, message);
    alert->addAction(ErrorButton, AlertActionStyle::Default);
    alert->present(viewController);
}
