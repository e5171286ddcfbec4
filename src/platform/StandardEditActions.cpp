/*
 * Decides whether an edit action may run on a widget, and runs it. canPerform() needs both
 * widgetAllows() and screenAllows(). widgetAllows() reads the state of a QTextEdit, QPlainTextEdit
 * or QLineEdit, and otherwise looks for a slot named after the action. screenAllows() lets the
 * nearest ancestor inside the widget's window that has canPerformAction(QByteArray) decide,
 * through ResponderChain::agrees(). perform() repeats that check, then sends a Delete key press or
 * calls the slot by name.
 */
#include "StandardEditActions.h"

#include "ResponderChain.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool clipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// QTextEdit and QPlainTextEdit answer alike, each through its own document and cursor.
template <class Text> bool textAllows(const Text& text, const QByteArray& action)
{
    const bool editable = !text.isReadOnly();
    const bool selected = text.textCursor().hasSelection();
    // Any action other than the six named ones falls through to false.
    if (action == StandardEditActions::Undo)
        return editable && text.document()->isUndoAvailable();
    if (action == StandardEditActions::Redo)
        return editable && text.document()->isRedoAvailable();
    if (action == StandardEditActions::Cut || action == StandardEditActions::Delete)
        return editable && selected;
    if (action == StandardEditActions::Copy)
        return selected;
    if (action == StandardEditActions::Paste)
        return editable && text.canPaste();
    return false;
}

bool lineAllows(const QLineEdit& line, const QByteArray& action)
{
    const bool editable = !line.isReadOnly();
    // What a password field hides is not copied out of it.
    const bool selected = line.hasSelectedText() && line.echoMode() == QLineEdit::Normal;
    if (action == StandardEditActions::Undo)
        return editable && line.isUndoAvailable();
    if (action == StandardEditActions::Redo)
        return editable && line.isRedoAvailable();
    if (action == StandardEditActions::Cut)
        return editable && selected;
    // Delete needs only a selection, so it is allowed in a password field where Cut and Copy are
    // not.
    if (action == StandardEditActions::Delete)
        return editable && line.hasSelectedText();
    if (action == StandardEditActions::Copy)
        return selected;
    // The text editors ask their own canPaste(), but a line edit offers Paste whenever the
    // clipboard holds any text.
    if (action == StandardEditActions::Paste)
        return editable && clipboardHasText();
    return false;
}

} // namespace

bool StandardEditActions::widgetAllows(const QWidget* widget, const QByteArray& action)
{
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return textAllows(*text, action);
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return textAllows(*text, action);
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return lineAllows(*line, action);
    // Another widget takes Delete as its key, and the rest when it has a slot of that name.
    if (action == Delete)
        return true;
    // The slot must take no arguments: "copy" matches only "copy()".
    return widget->metaObject()->indexOfMethod(action + QByteArrayLiteral("()")) >= 0;
}

bool StandardEditActions::screenAllows(const QWidget* widget, const QByteArray& action)
{
    // The search starts at the parent and stops after the widget's own window, so a screen in
    // another window never decides; with no answering holder the result is true.
    for (const QWidget* holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
        if (holder->metaObject()->indexOfMethod("canPerformAction(QByteArray)") >= 0)
            return ResponderChain::agrees(holder, action);
        if (holder->isWindow())
            break;
    }
    return true;
}

bool StandardEditActions::canPerform(const QWidget* widget, const QByteArray& action)
{
    return widget && widgetAllows(widget, action) && screenAllows(widget, action);
}

void StandardEditActions::perform(QWidget* widget, const QByteArray& action)
{
    if (!canPerform(widget, action))
        return;
    if (action == Delete) {
        // With a selection the key takes the selection, as the writer's own Delete would.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        return;
    }
    // Called by name with no arguments, the same slot widgetAllows looked for on other widgets.
    QMetaObject::invokeMethod(widget, action.constData());
}
