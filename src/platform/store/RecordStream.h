#pragma once

#include "ManagedObjectModel.h"
#include "SqliteDatabase.h"
#include "StoreError.h"

#include <QString>
#include <memory>
#include <optional>

class ManagedObjectContext;

// Writes a great many new records to a store file over a connection of its own, a batch at a time, inside one
// transaction: what is held in memory at once is one batch, not everything written, and nothing of it is seen by
// any other connection until commit(). Ended without commit() (a refused file, a failed write, the program
// stopped), the file is as it was before. Works on any one thread; the store's own view context is not touched,
// and reads the records once they are committed.
class RecordStream {
public:
    // A batch is written once it holds so many records, or records of so many bytes.
    static constexpr qsizetype BatchRecords = 1024;
    static constexpr qint64 BatchBytes = qint64(64) << 20;

    RecordStream(const ManagedObjectModel& model, const QString& storePath);
    // The file a context reads, for a stream beside it: the container records it on the view context it makes
    // (empty for a context no container made, whose stream then fails to open).
    static QString storePathOf(const ManagedObjectContext& context);
    static constexpr const char* StorePathProperty = "storePath";
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // Why the stream cannot go on: the file could not be opened or locked, or a batch could not be written.
    const std::optional<StoreError>& error() const { return m_error; }
    bool isOk() const { return !m_error; }

    // Where the records of the current batch are inserted; null once the stream failed. Valid until the next
    // added() or commit(): a written batch's objects are let go.
    ManagedObjectContext* context() const { return m_context.get(); }
    // Counts bytes of record values just inserted into context(); writes the batch once it is full. False once
    // the stream failed.
    bool added(qint64 bytes);
    // Writes the last batch and makes everything visible at once. False (and nothing stays) on failure.
    bool commit();
    // Takes back everything written so far.
    void rollback();

private:
    bool writeBatch();
    void fail(const StoreError& error);

    ManagedObjectModel m_model;
    SqliteDatabase m_database;
    std::unique_ptr<ManagedObjectContext> m_context;
    std::optional<StoreError> m_error;
    qsizetype m_records = 0;
    qint64 m_bytes = 0;
    bool m_open = false;
};
