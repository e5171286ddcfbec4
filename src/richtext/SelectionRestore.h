#pragma once

#include <QAbstractUndoItem>
#include <functional>

// The first step of an edit block that keeps a selection: once Undo has taken the block back, it hands the
// selection the block began with to whoever puts it in place. Redo does nothing of its own.
class SelectionRestore : public QAbstractUndoItem {
public:
    // restore must be callable.
    explicit SelectionRestore(std::function<void()> restore);
    void undo() override;
    void redo() override {}

private:
    std::function<void()> m_restore;
};
