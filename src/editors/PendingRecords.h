#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

class ManagedObject;
class ManagedObjectContext;
class QWidget;

// What an editor's save attempts left pending in the shared store context: the records it inserted, and the
// stored records it touched. After a failed save the writer may still discard; then its inserts go and its
// changes to stored records are undone, so the next save of the context (by any screen) brings nothing back.
// Any save of the shared context may store those changes before the writer decides (the application's save on
// the way to the background, another screen's): a discard then puts back what the store held before this editor
// first wrote, and stores that.
class PendingRecords {
public:
    // A record this editor inserted and has not saved yet.
    void track(ManagedObject* record);
    bool contains(const ManagedObject* record) const;
    // Runs write, an attempt to write the card into context, and answers its result. Stored records it changed
    // that had nothing pending before (the stamps of the card's folders and project among them), and the stored
    // records of own (the card's own, as they stand after the write), are this editor's to undo on a discard.
    bool watch(ManagedObjectContext* context, const std::function<bool()>& write,
               const std::function<QList<ManagedObject*>()>& own = {});
    // After a successful save nothing is pending any more, and what the store holds now is what a later discard
    // goes back to.
    void forget();
    // Deletes the tracked inserts and gives the touched stored records, and those the watched writes changed,
    // back their stored values. Where a save of the context stored this editor's words meanwhile (an insert, or
    // a value it wrote), the deletion and the values held before are stored at once, and only they (a failure is
    // reported over presenter and leaves them pending).
    void discard(ManagedObjectContext* context, const QList<ManagedObject*>& touched, QWidget* presenter);

private:
    // One attribute this editor wrote: the value the store held before its first write, and every value it wrote.
    struct Written {
        QVariant before;
        QVariantList values;
    };

    void remember(ManagedObject* record);
    // Puts back what a save stored of this editor's writes to record; false when the store holds none of them.
    bool putBack(ManagedObject* record, const QHash<QString, Written>& keys) const;

    QList<ManagedObject*> m_inserts;
    QList<ManagedObject*> m_changed;
    QHash<ManagedObject*, QHash<QString, Written>> m_written;
};
