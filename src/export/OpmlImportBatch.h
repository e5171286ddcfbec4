#pragma once

#include "OpmlReader.h"
#include "OpmlStackItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class RecordStream;

// The outlines of an import that have ended and are not yet in the store. Making a card's records from its outline
// (its body from the note, search terms, counts, a summary picture scaled down) costs far more than writing them,
// and each card's is its own: a batch is made on every core at once, then inserted into the stream in order.
// What a batch holds is bounded in outlines and in bytes, so a file of any size is held a batch at a time.
class OpmlImportBatch {
public:
    static constexpr qsizetype MaxOutlines = 512;
    static constexpr qint64 MaxBytes = qint64(32) << 20;

    OpmlImportBatch(RecordStream& stream, const QString& projectId, const OpmlReader::Limits& limits);

    // Takes an ended outline; makes and writes the batch once it is full. The reason, and nothing taken, when one
    // of its values is past the limits or the store refused a batch.
    std::optional<QString> add(const OpmlStackItem& item);
    // Makes and writes what is left; the reason when the store refused it.
    std::optional<QString> flush();
    // Summary pictures left out of the cards written so far, in a format not shown here.
    qint64 picturesLeftOut() const { return m_picturesLeftOut; }

    // The default body of a card whose note is text: the text in the default font.
    static QByteArray bodyOfNote(const QString& text);

private:
    struct Prepared;

    static Prepared prepare(const OpmlStackItem& item, const QByteArray& emptyBody);
    bool insert(const Prepared& prepared);
    std::optional<QString> refusal(const OpmlStackItem& item) const;

    RecordStream& m_stream;
    QString m_projectId;
    OpmlReader::Limits m_limits;
    QList<OpmlStackItem> m_items;
    qint64 m_bytes = 0;
    qint64 m_picturesLeftOut = 0;
    // Folders and cards without notes are most of a large outline: they share one body's bytes.
    QByteArray m_emptyBody;
};
