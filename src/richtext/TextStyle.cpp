/*
 * Maps a style command or a key press to one of three styles, reads whether a format or the text
 * under a cursor carries that style, and builds the partial format that turns it on or off.
 * forAction and forKey choose the style. isOn, through has, reads the selection or the caret's
 * format, which can decide which way a toggle goes. change yields a format holding only the one
 * property it sets, to be merged into runs.
 */
#include "TextStyle.h"

#include "platform/StandardMenus.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

std::optional<TextStyle::Style> TextStyle::forAction(const QByteArray& action)
{
    if (action == StandardMenus::BoldAction)
        return Bold;
    if (action == StandardMenus::ItalicAction)
        return Italic;
    if (action == StandardMenus::UnderlineAction)
        return Underline;
    return std::nullopt;
}

std::optional<TextStyle::Style> TextStyle::forKey(const QKeyEvent& event)
{
    // matches compares against the platform's standard key bindings, so the exact keys differ from
    // one platform to another.
    if (event.matches(QKeySequence::Bold))
        return Bold;
    if (event.matches(QKeySequence::Italic))
        return Italic;
    if (event.matches(QKeySequence::Underline))
        return Underline;
    return std::nullopt;
}

bool TextStyle::has(const QTextCharFormat& format, Style style)
{
    switch (style) {
    case Bold:
        // As the stored format reads a font's weight: semibold and heavier are bold.
        return format.fontWeight() >= QFont::DemiBold;
    case Italic:
        return format.fontItalic();
    case Underline:
        return format.fontUnderline();
    }
    // Reached only when style holds a value outside the enum, since every named style returns
    // inside the switch.
    return false;
}

QTextCharFormat TextStyle::change(Style style, bool on)
{
    // A default-constructed format holds only the property set below, so merging it leaves a run's
    // other traits alone.
    QTextCharFormat format;
    switch (style) {
    case Bold:
        // Off writes Normal rather than removing the weight, so a semibold run that is switched
        // off ends at Normal too.
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case Italic:
        format.setFontItalic(on);
        break;
    case Underline:
        format.setFontUnderline(on);
        break;
    }
    return format;
}

bool TextStyle::isOn(const QTextCursor& cursor, Style style)
{
    if (!cursor.hasSelection())
        return has(cursor.charFormat(), style);
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextDocument* document = cursor.document();
    bool anyText = false;
    // Visits only the blocks the selection touches, starting with the block that holds start.
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Skips fragments wholly outside [start, end). A fragment that only partly overlaps is
            // still checked whole: one covering 3..8 counts for a selection of 5..10.
            if (fragment.position() >= end || fragment.position() + fragment.length() <= start)
                continue;
            // A picture or a checkbox has no style of its own to show.
            if (fragment.text().count(QChar::ObjectReplacementCharacter) == fragment.length())
                continue;
            if (!has(fragment.charFormat(), style))
                return false;
            anyText = true;
        }
    }
    // A selection that holds only attachments, and so no text, reports the style as off.
    return anyText;
}
