#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

class EditorState;
class ProjectItem;
class ProjectItemDocument;
class PvBaseEditor;

// The editor's body and cursor in the store: shows the card's document in the text view, writes the view's
// text back into it, and remembers where the cursor was. Nothing here saves the store; the editor's save does.
class EditorContentStore {
public:
    // NoBody: the card has no document and no body of its own, and the view was left as it was.
    enum class Load { Loaded, NoBody, Unreadable };
    // A body no reader accepts, as the card holds it, with what the card says of its words: a copy of the card
    // takes it unchanged, and a save of the card's details keeps its search terms and counts.
    struct KeptBody {
        QByteArray content;
        QString mimetype;
        // The card it was read from.
        QString cardId;
        QString terms;
        QString summary;
        qint64 wordCount = 0;
        qint64 charCount = 0;
    };

    // A card holds at most as much as a file imported as a card may, so that every card a backup or an outline
    // carries can be read back.
    static inline const QString CardTooLargeMessage =
        QStringLiteral("This card is larger than 64 MB, more than one card can hold. Take out a picture or some of "
                       "its text, then save again.");

    explicit EditorContentStore(PvBaseEditor& editor) : m_editor(editor) {}

    ProjectItemDocument* currentDocument() const { return m_document; }
    void setCurrentDocument(ProjectItemDocument* document);
    // The card's body could not be read; it must never be saved over. It stays so for a copy of the card
    // until the next load.
    bool bodyUnreadable() const { return m_kept.has_value(); }
    const std::optional<KeptBody>& keptBody() const { return m_kept; }
    // How many of the body's pictures the last load left out (see RichTextDocumentFormat::picturesLeftOut).
    int picturesLeftOut() const { return m_picturesLeftOut; }
    // The view shows words of its own (recovered ones, going to a card of their own): they are what a save writes,
    // and the body that could not be read stays with its card as stored.
    void showOwnWords() { m_kept.reset(); }

    // RTF bodies by their mime type, everything else as our stored document, shown at the writer's zoom. An
    // older card without a document keeps its body on the item itself; it is read and judged the same way.
    Load loadContent();
    // The view's text into the document (created when the card has none); false without writing anything
    // when the text cannot be archived or the card's own document holds a body that could not be read. A copy
    // of such a card, having no document yet, gets that body as it is, or when the body is larger than a card may
    // hold (then tooLarge() says so until the next save).
    bool saveContent();
    bool tooLarge() const { return m_tooLarge; }

    EditorState* fetchEditorState();
    void saveCursorPosition(qint64 position);
    qint64 savedCursorPosition();

private:
    KeptBody keep(const QByteArray& bytes, const ProjectItem* item) const;
    ProjectItemDocument* insertDocument(ProjectItem* item) const;

    PvBaseEditor& m_editor;
    ProjectItemDocument* m_document = nullptr;
    std::optional<KeptBody> m_kept;
    bool m_tooLarge = false;
    int m_picturesLeftOut = 0;
};
