/*
 * Turns the ways an outline import can be refused into messages for the user. These are a limit
 * named by its attribute, a filter refusal with its line, or a reader error with its line mapped
 * back to the source file. isPastLimit() then tells from a finished message whether it came from a
 * limit, by matching each message's text before its first argument.
 */
#include "OpmlRefusals.h"

#include "Opml.h"
#include "OpmlReader.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// The text of a message before its first argument: what every refusal made from it begins with.
QString fixedPart(const QString& message)
{
    // A message without "%" is its own fixed part, so it must match from the start in full.
    const qsizetype argument = message.indexOf(QLatin1Char('%'));
    return argument < 0 ? message : message.left(argument);
}

} // namespace

QString OpmlRefusals::valueTooLarge(const QString& attribute, qint64 line)
{
    const QList<std::pair<QString, QString>> values = {{Opml::TextAttribute, TitleTooLargeMessage},
                                                       {Opml::NoteAttribute, TextTooLargeMessage},
                                                       {Opml::SummaryAttribute, SummaryTooLargeMessage},
                                                       {Opml::CardNotesAttribute, NotesTooLargeMessage},
                                                       {Opml::TagAttribute, TagTooLargeMessage},
                                                       {Opml::ContentAttribute, BodyTooLargeMessage},
                                                       {Opml::SummaryImageAttribute, PictureTooLargeMessage}};
    for (const auto& [name, message] : values) {
        if (name == attribute)
            return message;
    }
    // An attribute named by none of the entries, including a name the filter cut short, gets the
    // general message with its line.
    return ValueTooLargeMessage.arg(line);
}

QString OpmlRefusals::filterRefusal(const OpmlLineBreakFilter& filter, qint64 maxAttributes)
{
    const qint64 line = filter.refusedLine();
    switch (filter.refusal()) {
    case OpmlLineBreakFilter::Refusal::LongValue:
        return valueTooLarge(QString::fromUtf8(filter.refusedAttribute()), line);
    case OpmlLineBreakFilter::Refusal::LongTag:
        return OutlineTooLargeMessage.arg(line);
    case OpmlLineBreakFilter::Refusal::ManyAttributes:
        return TooManyAttributesMessage.arg(line).arg(maxAttributes);
    // A long text or comment has no attribute to name and falls to the general message below.
    case OpmlLineBreakFilter::Refusal::LongText:
    case OpmlLineBreakFilter::Refusal::None:
        break;
    }
    return ValueTooLargeMessage.arg(line);
}

QString OpmlRefusals::readerError(const QXmlStreamReader& xml, const QString& path)
{
    // A cut-short file has no useful line, so its message carries none.
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return CutShortMessage;
    QFile file(path);
    // The reader's line counts the filtered text, which loses lines where blanks were dropped. The
    // file is opened afresh so the count starts at its first line; if that fails, the reader's own
    // line is used.
    const qint64 line =
        file.open(QIODevice::ReadOnly) ? OpmlLineBreakFilter::sourceLine(&file, xml.lineNumber()) : xml.lineNumber();
    return DamagedMessage.arg(line);
}

bool OpmlRefusals::isPastLimit(const QString& reason)
{
    const QStringList limits = {
        TitleTooLargeMessage,      TextTooLargeMessage,         SummaryTooLargeMessage,
        NotesTooLargeMessage,      TagTooLargeMessage,          BodyTooLargeMessage,
        PictureTooLargeMessage,    ValueTooLargeMessage,        OutlineTooLargeMessage,
        TooManyAttributesMessage,  OpmlReader::TooLargeValueMessage,
        OpmlReader::TooDeepMessage};
    for (const QString& limit : limits) {
        // Prefix matching lets a message whose line or limit was filled in still match the message
        // it was made from.
        if (reason.startsWith(fixedPart(limit)))
            return true;
    }
    return false;
}
