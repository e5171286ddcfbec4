/*
 * Moves a card's body between the store and the text view, and keeps each card's cursor place.
 * loadContent takes the bytes from the current document, or from the item when there is no
 * document, and shows them in the view. When no reader accepts them it records a KeptBody, and
 * saveContent then writes those bytes back instead of the view's text. m_kept and
 * m_picturesLeftOut are reset by each load and m_tooLarge by each save. m_document comes from
 * setCurrentDocument, or from insertDocument on the first save. Cursor places live in EditorState
 * records, found by the card's identifier.
 */
#include "EditorContentStore.h"

#include "PvBaseEditor.h"
#include "core/EditorState.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/StoreConstants.h"
#include "export/CardImporter.h"
#include "platform/Uuid.h"
#include "platform/store/ManagedObjectContext.h"
#include "richtext/PvTextView.h"

#include <QTextDocument>

void EditorContentStore::setCurrentDocument(ProjectItemDocument* document)
{
    m_document = document;
}

EditorContentStore::Load EditorContentStore::loadContent()
{
    m_kept.reset();
    m_picturesLeftOut = 0;
    const ProjectItem* item = m_editor.currentObject();
    // The document's bytes win even when empty; the item's own body is read only when there is no
    // document at all.
    const QByteArray bytes = m_document ? m_document->content() : item ? item->content() : QByteArray();
    // With a document whose content is empty, this falls through and returns Loaded, leaving the
    // view untouched.
    if (!m_document && bytes.isEmpty())
        return Load::NoBody;
    PvTextView* view = m_editor.editor();
    if (!bytes.isEmpty()) {
        // Only a document can mark a body as RTF; a body held on the item always goes through
        // loadFrom.
        const bool rtf = m_document && m_document->mimetype() == DocumentMimeTypes::Rtf;
        const RichTextDocumentFormat::LoadStatus status =
            rtf ? view->loadFromRTFData(bytes, true) : view->loadFrom(bytes, true);
        // Only Unreadable keeps the bytes; any other status counts as loaded.
        if (status == RichTextDocumentFormat::LoadStatus::Unreadable)
            m_kept = keep(bytes, item);
        // The count is taken even for an unreadable body, from whatever the view now holds.
        m_picturesLeftOut = RichTextDocumentFormat::picturesLeftOut(*view->document());
        // Sizing images and the like on the way in is not the writer's to undo.
        view->document()->clearUndoRedoStacks();
    }
    return m_kept ? Load::Unreadable : Load::Loaded;
}

bool EditorContentStore::saveContent()
{
    m_tooLarge = false;
    ProjectItem* item = m_editor.currentObject();
    // With no card there is nothing to write, and that counts as success.
    if (!item)
        return true;
    // A body no reader accepts is never written over; a copy of its card takes it exactly as stored.
    if (m_kept && item->uniqueIdentifier() == m_kept->cardId)
        return false;
    // De-scaled by the zoom the text is shown at, which is the writer's choice once a rescale has run.
    const std::optional<QByteArray> bytes =
        m_kept ? std::optional(m_kept->content) : m_editor.editor()->getData(m_editor.editor()->fontSize());
    // An empty body written over the card's words and reported as saved would lose them all.
    if (!bytes)
        return false;
    // The limit applies to kept bytes too, so copying an oversize unreadable body fails with
    // tooLarge set.
    if (bytes->size() > CardImporter::MaxFileBytes) {
        m_tooLarge = true;
        return false;
    }
    // Only on the first save of a card without a document; the new record is tied to the card
    // through its parent id.
    if (!m_document)
        m_document = insertDocument(item);
    m_document->setContent(*bytes);
    // A body kept from an item without a document carries an empty mimetype, and that empty value
    // is what gets written.
    m_document->setMimetype(m_kept ? m_kept->mimetype : DocumentMimeTypes::RichText);
    return true;
}

EditorContentStore::KeptBody EditorContentStore::keep(const QByteArray& bytes, const ProjectItem* item) const
{
    KeptBody kept;
    kept.content = bytes;
    kept.mimetype = m_document ? m_document->mimetype() : QString();
    if (item) {
        kept.cardId = item->uniqueIdentifier();
        kept.terms = item->terms();
        kept.summary = item->summary();
        kept.wordCount = item->wordCount();
        kept.charCount = item->charCount();
    }
    return kept;
}

ProjectItemDocument* EditorContentStore::insertDocument(ProjectItem* item) const
{
    auto* document = m_editor.managedObjectContext()->insertNew<ProjectItemDocument>();
    document->setUniqueIdentifier(Uuid::uuidString());
    document->setProjectId(item->projectId());
    document->setParentItemId(item->uniqueIdentifier());
    return document;
}

EditorState* EditorContentStore::fetchEditorState()
{
    ProjectItem* item = m_editor.currentObject();
    ManagedObjectContext* context = m_editor.managedObjectContext();
    if (!item || !context)
        return nullptr;
    FetchRequest request = EditorState::fetchRequest();
    // Any number of states could match one card; the limit takes the first found.
    request.setPredicate(QStringLiteral("cardItemId == %@"), {item->uniqueIdentifier()});
    request.setFetchLimit(1);
    const QList<ManagedObject*> found = context->fetch(request);
    // The cast relies on the request only returning EditorState records.
    return found.isEmpty() ? nullptr : static_cast<EditorState*>(found.first());
}

void EditorContentStore::saveCursorPosition(qint64 position)
{
    ProjectItem* item = m_editor.currentObject();
    if (!item)
        return;
    EditorState* state = fetchEditorState();
    // A card gets its EditorState record on the first cursor save, not at load.
    if (!state) {
        state = m_editor.managedObjectContext()->insertNew<EditorState>();
        state->setCardItemId(item->uniqueIdentifier());
    }
    // The second test covers a fresh record whose stored value is unset, so a position equal to
    // the default read-back (for example 0) is still written; an unchanged position leaves the
    // record alone.
    if (state->cursorPosition() != position || state->value(EditorState::CursorPositionKey).isNull())
        state->setCursorPosition(position);
}

qint64 EditorContentStore::savedCursorPosition()
{
    const EditorState* state = fetchEditorState();
    // A card with no saved state opens at position 0.
    return state ? state->cursorPosition() : 0;
}
