#pragma once

#include <QByteArray>
#include <QTextCharFormat>
#include <optional>

class QKeyEvent;
class QTextCursor;

// The styles a writer sets on words: bold, italic and underline. A card stores them as its fonts' traits and its
// runs' underline, and every exporter writes them.
class TextStyle {
public:
    enum Style { Bold, Italic, Underline };

    // The style a text-style command sends ("toggleBoldface", "toggleItalics", "toggleUnderline"), if any.
    static std::optional<Style> forAction(const QByteArray& action);
    // The style the platform's key for it sets (Ctrl+B, Ctrl+I, Ctrl+U), if any.
    static std::optional<Style> forKey(const QKeyEvent& event);
    static bool has(const QTextCharFormat& format, Style style);
    // The change that turns style on or off, merged into a run's format.
    static QTextCharFormat change(Style style, bool on);
    // With a selection: whether every character of it has style (attachments do not count). Without one: whether
    // what is typed next at the cursor has it.
    static bool isOn(const QTextCursor& cursor, Style style);
};
