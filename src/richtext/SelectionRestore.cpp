/*
 * An undo step that runs its callback when undone; redo does nothing.
 */
#include "SelectionRestore.h"

SelectionRestore::SelectionRestore(std::function<void()> restore) : m_restore(std::move(restore))
{
}

void SelectionRestore::undo()
{
    m_restore();
}
