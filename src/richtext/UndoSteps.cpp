/*
 * Groups a text view's edits into undo steps and carries a selection back through Undo. typeEdit
 * records the document revision and the caret after each typed edit. It joins the next edit to the
 * same edit block only while both values are unchanged. restoreSelectionOnUndo appends an undo
 * item whose callback stores a range; undo applies that range after the view has placed its own
 * caret. forget and breakTyping reset the recorded revision, so the next typing starts a fresh
 * step.
 */
#include "UndoSteps.h"

#include "SelectionRestore.h"

#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

void UndoSteps::typeEdit(const std::function<void()>& edit)
{
    QTextCursor step = m_view->textCursor();
    // Any other change moves the revision on and any caret move changes the position, so either
    // one ends the run of typing. A selection also forces a new step.
    const bool continues =
        m_view->document()->revision() == m_typedRevision && step.position() == m_typedPosition && !step.hasSelection();
    if (continues)
        step.joinPreviousEditBlock();
    else
        step.beginEditBlock();
    edit();
    // The view's normalisation runs here, as the block closes, and joins the same step.
    step.endEditBlock();
    // Read after endEditBlock, so the revision already includes whatever the closing block added.
    m_typedRevision = m_view->document()->revision();
    m_typedPosition = m_view->textCursor().position();
}

void UndoSteps::restoreSelectionOnUndo(TextRange selection)
{
    // The document, and its history, may outlive the view; then there is nothing to select.
    QPointer<QTextEdit> view = m_view;
    m_view->document()->appendUndoItem(new SelectionRestore([this, view, selection] {
        if (view)
            m_pendingSelection = selection;
    }));
}

void UndoSteps::forget()
{
    m_typedRevision = -1;
    m_pendingSelection.reset();
}

void UndoSteps::undo()
{
    // Cleared first, so a range left over from an earlier step can never be applied after this
    // undo.
    m_pendingSelection.reset();
    {
        const QScopedValueRollback undoing(m_undoing, true);
        m_view->undo();
    }
    // Runs after the view's undo has placed its caret, so a stored range replaces that caret
    // position.
    takePendingSelection();
}

void UndoSteps::redo()
{
    m_pendingSelection.reset();
    const QScopedValueRollback undoing(m_undoing, true);
    m_view->redo();
}

void UndoSteps::takePendingSelection()
{
    const std::optional<TextRange> selection = std::exchange(m_pendingSelection, std::nullopt);
    if (!selection)
        return;
    QTextDocument* text = m_view->document();
    // The last valid position, since characterCount includes the final paragraph separator. A
    // range of 8..12 in a document whose count is 11 is clamped to 8..10.
    const int length = text->characterCount() - 1;
    QTextCursor cursor(text);
    cursor.setPosition(std::min(selection->location, length));
    cursor.setPosition(std::min(selection->location + selection->length, length), QTextCursor::KeepAnchor);
    m_view->setTextCursor(cursor);
}

void UndoSteps::withoutHistory(QTextDocument& text, const std::function<void(QTextDocument&)>& change)
{
    // Restores the earlier setting afterwards, so a document that kept no history before still
    // keeps none.
    const bool undo = text.isUndoRedoEnabled();
    text.setUndoRedoEnabled(false);
    change(text);
    text.setUndoRedoEnabled(undo);
}
