#pragma once

#include "TextRange.h"

#include <QPointer>
#include <QTextEdit>
#include <functional>
#include <optional>

class QTextDocument;

// How a view's edits fall into the steps the writer undoes: typing joins the step of the typing just before it,
// a command may ask for its selection back with its Undo, and what the view does to show text is no step at all.
class UndoSteps {
public:
    explicit UndoSteps(QTextEdit& view) : m_view(&view) {}

    // Runs an edit the writer types: it joins the undo step of the typing just before it when nothing else
    // happened in between (no command, no undo, no move of the caret); otherwise it starts a step of its own.
    void typeEdit(const std::function<void()>& edit);
    // What is typed next starts a step of its own.
    void breakTyping() { m_typedRevision = -1; }
    // Inside an open edit block, before its first change: one Undo of the block also selects selection again.
    void restoreSelectionOnUndo(TextRange selection);
    // A new text: nothing typed yet, no selection waiting.
    void forget();

    // The platform's Undo and Redo, then the selection a step of a command began with, where it asked for it.
    void undo();
    void redo();
    // An Undo or Redo is under way: it puts back text that was made whole when it was written.
    bool isUndoing() const { return m_undoing; }

    // Runs change on text without a history: spacing and sizes are how the text is shown, not steps the writer
    // could undo. The platform keeps no history across such a change, so what there was goes.
    static void withoutHistory(QTextDocument& text, const std::function<void(QTextDocument&)>& change);

private:
    void takePendingSelection();

    QPointer<QTextEdit> m_view;
    bool m_undoing = false;
    // Where typing left the text: its revision and the caret. Typing there again continues the same step.
    int m_typedRevision = -1;
    int m_typedPosition = -1;
    // The selection an Undo just gave back, put in place once the platform has placed the caret.
    std::optional<TextRange> m_pendingSelection;
};
