#pragma once

#include "OpmlStackItem.h"

#include <QList>
#include <QString>
#include <QXmlStreamAttributes>
#include <functional>
#include <optional>

// Walks the outlines of an OPML file with a streaming XML reader, one outline at a time, so a file of any size is
// never held whole: neither its size nor its number of outlines is bounded. The reader refuses a document type
// declaration (no entity is ever expanded), elements nested deeper than the limit allows, and an attribute value,
// text or outline tag longer than its limit before it is held (OpmlLineBreakFilter).
class OpmlReader {
public:
    // One card from an outline holds no more than a file imported as a card may: a text of more UTF-16 units, or
    // a body or picture of more bytes once decoded, refuses the whole file.
    static constexpr qint64 MaxCardBytes = qint64(64) << 20;
    // The base64 text of so many bytes: the longest value an attribute may hold.
    static constexpr qint64 base64Length(qint64 bytes) { return (bytes + 2) / 3 * 4; }

    // Every limit holds at its value: a value of exactly maxTextLength units is read, one more is refused. What is
    // held at once is the outline being read and the open outlines above it, so these bound memory, not the file.
    struct Limits {
        int maxDepth = 256;
        // Title, note, summary, tag and notes, in UTF-16 units.
        qint64 maxTextLength = MaxCardBytes;
        // A body or summary picture, in bytes once decoded from base64.
        qint64 maxEncodedBytes = MaxCardBytes;
        // All the values of one outline together, in UTF-16 units: the largest body with the text it holds.
        qint64 maxOutlineLength = base64Length(MaxCardBytes) + MaxCardBytes;
        // Values in one outline's tag: the program writes about twenty, other outliners a few more.
        qint64 maxAttributes = 256;
    };

    static inline const QString UnreadableMessage = QStringLiteral("The outline file cannot be read.");
    static inline const QString DoctypeMessage = QStringLiteral("Outline files with a document type are not read.");
    static inline const QString TooDeepMessage = QStringLiteral("The outline file is nested too deeply.");
    static inline const QString NotOpmlMessage = QStringLiteral("The file is not an outline (OPML) file.");
    static inline const QString TooLargeValueMessage =
        QStringLiteral("A note, title or card body in the outline file is larger than 64 MB.");

    // Makes the stack item of an outline from its attributes, below parent (whose child count it may read).
    using Start = std::function<OpmlStackItem(const QXmlStreamAttributes& attributes, const OpmlStackItem& parent)>;
    // Called when an outline ends, children first; answering false stops the reading with an error.
    using End = std::function<bool(const OpmlStackItem& item)>;

    OpmlReader() = default;
    explicit OpmlReader(const Limits& limits) : m_limits(limits) {}

    // Reads the file below root; nullopt when the whole document was read, else why it was not.
    std::optional<QString> read(const QString& path, const OpmlStackItem& root, const Start& start,
                                const End& end) const;

private:
    Limits m_limits;
};
