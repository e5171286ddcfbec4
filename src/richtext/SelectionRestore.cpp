#include "SelectionRestore.h"

SelectionRestore::SelectionRestore(std::function<void()> restore) : m_restore(std::move(restore))
{
}

void SelectionRestore::undo()
{
    if (m_restore)
        m_restore();
}
