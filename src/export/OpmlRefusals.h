#pragma once

#include "OpmlLineBreakFilter.h"

#include <QString>

class QXmlStreamReader;

// Why an outline file, or a card in it, was refused, in the words of the writer who will read it: which value was
// over which limit, or where the file is damaged, never the XML reader's own terms.
class OpmlRefusals {
public:
    static inline const QString TitleTooLargeMessage = QStringLiteral("A card's title is larger than 64 MB.");
    static inline const QString TextTooLargeMessage = QStringLiteral("A card's text is larger than 64 MB.");
    static inline const QString SummaryTooLargeMessage = QStringLiteral("A card's summary is larger than 64 MB.");
    static inline const QString NotesTooLargeMessage = QStringLiteral("A card's notes are larger than 64 MB.");
    static inline const QString TagTooLargeMessage = QStringLiteral("A card's tag is larger than 64 MB.");
    static inline const QString BodyTooLargeMessage = QStringLiteral("A card's body is larger than 64 MB.");
    static inline const QString PictureTooLargeMessage =
        QStringLiteral("A card's summary picture is larger than 64 MB.");
    static inline const QString ValueTooLargeMessage =
        QStringLiteral("A value on line %1 of the outline file is larger than 64 MB.");
    static inline const QString OutlineTooLargeMessage =
        QStringLiteral("The outline on line %1 of the outline file is larger than a card may be (64 MB).");
    static inline const QString TooManyAttributesMessage =
        QStringLiteral("The outline on line %1 of the outline file has more than %2 values; an outline this program "
                       "writes has about twenty.");
    static inline const QString DamagedMessage =
        QStringLiteral("The outline file is damaged on line %1 and cannot be read.");
    static inline const QString CutShortMessage =
        QStringLiteral("The outline file ends before its outlines do: it may have been cut short.");

    // Which of a card's values an outline's attribute holds, as the writer knows it; the value on the line for
    // an attribute of no card's value.
    static QString valueTooLarge(const QString& attribute, qint64 line = 0);
    // Why the filter stopped the stream.
    static QString filterRefusal(const OpmlLineBreakFilter& filter, qint64 maxAttributes);
    // What is wrong where the XML reader stopped in the file at path, read through the filter.
    static QString readerError(const QXmlStreamReader& xml, const QString& path);
    // Whether a refusal is for a limit (a file that may be sound, only too large) rather than for damage.
    static bool isPastLimit(const QString& reason);
};
