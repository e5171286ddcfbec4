#pragma once

#include <QByteArray>

class QWidget;

// The editing commands of the Edit menu and of a text's context menu (Undo, Redo, Cut, Copy, Paste, Delete) as the
// focused widget answers and performs them. A text widget answers for itself, the way a platform text view answers
// canPerformAction: Undo when there is something to undo, Copy when something is selected, Paste where it may
// write. The screen that holds the widget may narrow that further through its own canPerformAction.
class StandardEditActions {
public:
    static inline const QByteArray Undo = QByteArrayLiteral("undo");
    static inline const QByteArray Redo = QByteArrayLiteral("redo");
    static inline const QByteArray Cut = QByteArrayLiteral("cut");
    static inline const QByteArray Copy = QByteArrayLiteral("copy");
    static inline const QByteArray Paste = QByteArrayLiteral("paste");
    static inline const QByteArray Delete = QByteArrayLiteral("delete");

    // Whether action can run on widget now: its own state allows it, and the nearest screen of its window that
    // answers canPerformAction agrees. False without a widget.
    static bool canPerform(const QWidget* widget, const QByteArray& action);
    // Runs action on widget when it can; Delete removes the selection, never the character after the caret.
    static void perform(QWidget* widget, const QByteArray& action);

private:
    static bool widgetAllows(const QWidget* widget, const QByteArray& action);
    static bool screenAllows(const QWidget* widget, const QByteArray& action);
};
