#include "OpenEditorSnapshots.h"

#include "CardNotesViewController.h"
#include "EditorSaveFlow.h"
#include "core/AutoSaveController.h"
#include "platform/SerialQueue.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// Every widget of the kind asked for, held so that one deleted while the others are answered is skipped: handing
// notes over rebuilds the editor's title bar.
template <class Wanted> QList<QPointer<QWidget>> widgetsThatAre()
{
    QList<QPointer<QWidget>> found;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (dynamic_cast<Wanted*>(widget))
            found.append(widget);
    }
    return found;
}

void handOverOpenNotes()
{
    for (const QPointer<QWidget>& widget : widgetsThatAre<CardNotesViewController>()) {
        if (auto* notes = qobject_cast<CardNotesViewController*>(widget.data()))
            notes->handOverUnsavedNotes();
    }
}

int writeEditorSnapshots()
{
    int written = 0;
    for (const QPointer<QWidget>& widget : widgetsThatAre<EditorSaveFlow::Editor>()) {
        auto* editor = dynamic_cast<EditorSaveFlow::Editor*>(widget.data());
        AutoSaveController* snapshots = editor ? editor->autoSaveController() : nullptr;
        // Words already in the last snapshot, or a write of them still on the worker, need no second write.
        if (snapshots && snapshots->autoSave() && snapshots->writeSnapshotNow())
            ++written;
    }
    return written;
}

} // namespace

int OpenEditorSnapshots::writeAll()
{
    handOverOpenNotes();
    const int written = writeEditorSnapshots();
    AutoSaveController::snapshotQueue().waitForDone();
    return written;
}
