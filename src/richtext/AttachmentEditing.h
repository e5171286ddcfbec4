#pragma once

#include <QPoint>

class QImage;
class QTextCursor;
class QTextDocument;
class QTextEdit;

// What a view does with the attachments in its text: draws its checkboxes, ticks them, fits its pictures to the
// line, and keeps every U+FFFC honest, so that a stored document holds only attachments it can read back.
class AttachmentEditing {
public:
    // Lets text draw its checkboxes; the drawer belongs to text.
    static void install(QTextDocument& text);
    // The checkbox at position, toggled in one undo step, in the images of the scheme; false when none is there.
    static bool toggleCheckboxAt(QTextDocument& text, int position, bool dark);
    // The position of the checkbox drawn under a point of view's viewport, or -1.
    static int checkboxAt(const QTextEdit& view, const QPoint& viewportPoint);
    // Sizes every picture from..to (to -1: the end) for a line of the given width.
    static void fitImages(QTextDocument& text, qreal width, int from = 0, int to = -1);
    // U+FFFC characters from..to without an attachment behind them (text pasted from elsewhere) go.
    static void removeStrayObjectCharacters(QTextDocument& text, int from, int to);
    // Characters from..to typed right after an attachment lose the format they took from it.
    static void detachPlainCharacters(QTextDocument& text, int from, int to);
    // A picture pasted at cursor, one undo step; nothing for an image that cannot be shown.
    static void insertImage(QTextCursor cursor, const QImage& image);
};
