#pragma once

#include "OpmlReader.h"
#include "OpmlStackItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class ManagedObjectContext;
class ManagedObjectModel;
class ProjectItem;
class QIODevice;
class RecordStream;

// Writes a project's folders and cards (or one subtree) as OPML 1.0 and reads such a file back into a
// project. Every outline carries, beside `text`, private attributes for type, format, summary, summary image,
// tag, notes and the body, so a project survives the round trip. Line feeds, carriage returns and tabs in
// values are written as character references, so what is read back is exactly what was written; characters
// XML forbids are dropped. An import writes each outline's records to the store as the outline ends, all in one
// transaction that only a whole file commits: a file that cannot be read leaves nothing behind.
class Opml {
public:
    static inline const QString TypeAttribute = QStringLiteral("_type");
    static inline const QString FormatAttribute = QStringLiteral("_format");
    static inline const QString TextAttribute = QStringLiteral("text");
    static inline const QString NoteAttribute = QStringLiteral("_note");
    static inline const QString SummaryAttribute = QStringLiteral("_summary");
    static inline const QString SummaryImageAttribute = QStringLiteral("_summaryImage");
    static inline const QString TagAttribute = QStringLiteral("_tag");
    static inline const QString CardNotesAttribute = QStringLiteral("_cardNotes");
    static inline const QString ContentAttribute = QStringLiteral("_content");
    static inline const QString UntitledTitle = QStringLiteral("Untitled");
    static inline const QString DoneTag = QStringLiteral("done");
    static inline const QString NullTypeLogLine = QStringLiteral("Null itemTypeLabel");
    static inline const QString DateCreatedPattern = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
    static constexpr qreal DefaultBodyFontSize = 14.0;

    Opml();

    const QHash<QString, QString>& itemTypesToLabels() const { return m_itemTypesToLabels; }
    const QHash<QString, qint64>& itemLabelsToTypes() const { return m_itemLabelsToTypes; }
    const QHash<QString, QString>& itemFormatsToLabels() const { return m_itemFormatsToLabels; }
    const QHash<QString, qint64>& itemLabelsToFormats() const { return m_itemLabelsToFormats; }

    // --- Export. startItemId "_top" writes every top-level item; any other id that item with its subtree.
    // Without exportDoneItems, cards tagged "done" are left out.
    QString getOpml(ManagedObjectContext* context, const QString& projectId, const QString& title,
                    const QString& startItemId, bool exportDoneItems) const;
    // The same document written to out as it is made; false when a write failed.
    bool writeOpml(QIODevice& out, ManagedObjectContext* context, const QString& projectId, const QString& title,
                   const QString& startItemId, bool exportDoneItems) const;

    // --- Import.
    static inline const QString StoreFailedMessage = QStringLiteral("The outlines could not be stored.");
    struct ImportResult {
        // Why the file was refused or could not be stored; nullopt when every outline was read and written.
        std::optional<QString> error;
        // Outlines read (none after a refusal).
        qint64 outlineCount = 0;
        // Summary pictures in a format not shown here, left out of their cards.
        qint64 picturesLeftOut = 0;
    };
    // Writes one folder or card and one body record per outline into the stream as each outline ends, in folder
    // topFolderId with the top-level outlines numbered from childOffset + 1; nothing is committed. On a refusal
    // the stream is taken back, so nothing of the file stays.
    ImportResult importOpml(RecordStream& stream, const QString& path, const QString& projectId,
                            const QString& topFolderId, qint64 childOffset,
                            const OpmlReader::Limits& limits = {}) const;
    // The whole import into the store file at storePath, over a connection of its own, committed once the file
    // was read whole. Needs no context: runs on any thread.
    ImportResult importOpml(const ManagedObjectModel& model, const QString& storePath, const QString& path,
                            const QString& projectId, const QString& topFolderId, qint64 childOffset,
                            const OpmlReader::Limits& limits = {}) const;
    // The same into the store file the context reads; its own pending changes are neither saved nor touched.
    ImportResult importOpml(ManagedObjectContext* context, const QString& path, const QString& projectId,
                            const QString& topFolderId, qint64 childOffset,
                            const OpmlReader::Limits& limits = {}) const;
    // importOpml() on the calling thread; completion (when given) runs once before this returns, answering whether
    // the outlines are stored. A refused file or a failed write leaves nothing of the import. Answers why the file
    // was refused, for the writer; nullopt when it was read.
    std::optional<QString> putOpml(ManagedObjectContext* context, const QString& path, const QString& projectId,
                                   const QString& topFolderId, qint64 childOffset,
                                   const std::function<void(bool)>& completion) const;

    // The value as it stands in a double-quoted attribute.
    static QString escapeAttribute(const QString& value);
    // The mime type a body's bytes are stored under: drawings and RTF keep their own, anything else is rich text.
    static QString mimeTypeForBody(const QByteArray& bytes);
    // A card's body record, read without keeping a record object in the context.
    struct Body {
        QByteArray content;
        QString mimetype;
    };
    static Body bodyOfCard(ManagedObjectContext* context, const QString& itemId);
    // The plain text of a card's body, else of its legacy content ("" for sketches and bytes no reader accepts).
    static QString plainTextOfCard(const Body& body, const ProjectItem& card);

private:
    static std::optional<QString> plainText(const QByteArray& bytes);

    OpmlStackItem makeStackItem(const QXmlStreamAttributes& attributes, const OpmlStackItem& parent) const;

    QHash<QString, QString> m_itemTypesToLabels;
    QHash<QString, qint64> m_itemLabelsToTypes;
    QHash<QString, QString> m_itemFormatsToLabels;
    QHash<QString, qint64> m_itemLabelsToFormats;
};
