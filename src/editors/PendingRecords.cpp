#include "PendingRecords.h"

#include "core/DbHelpers.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

void PendingRecords::track(ManagedObject* record)
{
    if (record && record->isInserted() && !m_inserts.contains(record))
        m_inserts.append(record);
}

bool PendingRecords::contains(const ManagedObject* record) const
{
    return record && m_inserts.contains(const_cast<ManagedObject*>(record));
}

bool PendingRecords::watch(ManagedObjectContext* context, const std::function<bool()>& write,
                           const std::function<QList<ManagedObject*>()>& own)
{
    if (!context)
        return write();
    const QList<ManagedObject*> before = context->updatedObjects();
    const QSet<ManagedObject*> pendingBefore(before.begin(), before.end());
    const bool written = write();
    for (ManagedObject* record : context->updatedObjects()) {
        if (!pendingBefore.contains(record) && !m_changed.contains(record))
            m_changed.append(record);
    }
    for (ManagedObject* record : m_changed + (own ? own() : QList<ManagedObject*>()))
        remember(record);
    return written;
}

void PendingRecords::remember(ManagedObject* record)
{
    if (!record || !record->isUpdated())
        return;
    QHash<QString, Written>& keys = m_written[record];
    for (const QString& key : record->changedKeys()) {
        auto written = keys.find(key);
        // The store's value before this editor's first write; a save of the context since may have replaced it.
        if (written == keys.end())
            written = keys.insert(key, Written{record->committedValue(key), {}});
        const QVariant value = record->value(key);
        if (!written->values.contains(value))
            written->values.append(value);
    }
}

void PendingRecords::forget()
{
    m_inserts.clear();
    m_changed.clear();
    m_written.clear();
}

void PendingRecords::discard(ManagedObjectContext* context, const QList<ManagedObject*>& touched, QWidget* presenter)
{
    if (!context)
        return;
    // Another save of the shared context may have stored them since the failed attempt: they go all the same, and
    // the deletion of those is stored below (the others never reached the store and leave nothing to store).
    QList<ManagedObject*> toStore = m_inserts;
    for (ManagedObject* record : std::as_const(m_inserts))
        context->deleteObject(record);
    // Whatever a failed save set on stored records goes back to what the store holds, and nothing of it stays
    // pending for the next save to write.
    context->revertObjects(touched + m_changed);
    // What the store holds may be the very words discarded, stored by a save of the context meanwhile.
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it) {
        if (putBack(it.key(), it.value()))
            toStore.append(it.key());
    }
    m_inserts.clear();
    m_changed.clear();
    m_written.clear();
    DbHelpers::saveManagedObjects(context, toStore, presenter);
}

bool PendingRecords::putBack(ManagedObject* record, const QHash<QString, Written>& keys) const
{
    if (record->isInserted() || record->isDeleted())
        return false;
    bool putBack = false;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const QVariant stored = record->committedValue(it.key());
        // Only a value this editor wrote goes: what another writer stored since stays theirs.
        if (stored == it->before || !it->values.contains(stored))
            continue;
        record->setValue(it.key(), it->before);
        putBack = true;
    }
    return putBack;
}
