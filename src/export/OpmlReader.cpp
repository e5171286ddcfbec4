/*
 * Reads an OPML file through OpmlLineBreakFilter into a streaming XML reader and keeps a stack of
 * the open outlines. Each outline start calls Start with its parent, and each outline end calls
 * End before the item is popped. After the loop, a filter refusal is reported before a reader
 * error, and then a missing root.
 */
#include "OpmlReader.h"

#include "OpmlLineBreakFilter.h"
#include "OpmlRefusals.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

const QString OutlineElement = QStringLiteral("outline");
const QString RootElement = QStringLiteral("opml");

} // namespace

std::optional<QString> OpmlReader::read(const QString& path, const OpmlStackItem& root, const Start& start,
                                        const End& end) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return UnreadableMessage;
    // No value is longer than a body's base64 text or than a text, whichever the limits make longer.
    OpmlLineBreakFilter filtered(&file, std::max(m_limits.maxTextLength, base64Length(m_limits.maxEncodedBytes)),
                                 m_limits.maxOutlineLength);
    filtered.setMaxAttributes(m_limits.maxAttributes);
    QXmlStreamReader xml(&filtered);
    // The root sits at the bottom of the stack and is never ended or popped.
    QList<OpmlStackItem> parents{root};
    int depth = 0;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return DoctypeMessage;
        case QXmlStreamReader::StartElement:
            // Every element counts toward the depth, not only outlines.
            if (++depth > m_limits.maxDepth)
                return TooDeepMessage;
            if (depth == 1) {
                if (xml.name() != RootElement)
                    return NotOpmlMessage;
                sawRoot = true;
            }
            if (xml.name() == OutlineElement) {
                // Start sees the parent's count before this child is added: the third child sees
                // 2.
                OpmlStackItem item = start(xml.attributes(), parents.last());
                parents.last().childCount += 1;
                parents.append(std::move(item));
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            // The size check keeps a stray outline end tag from ending or popping the root.
            if (xml.name() == OutlineElement && parents.size() > 1) {
                if (!end(parents.last()))
                    return UnreadableMessage;
                parents.removeLast();
            }
            break;
        default:
            break;
        }
    }
    // A refused filter ends the stream early, so the reader also reports an error. The refusal is
    // checked first because it is the real reason.
    if (filtered.refused())
        return OpmlRefusals::filterRefusal(filtered, m_limits.maxAttributes);
    if (xml.hasError())
        return OpmlRefusals::readerError(xml, path);
    if (!sawRoot)
        return NotOpmlMessage;
    return std::nullopt;
}
