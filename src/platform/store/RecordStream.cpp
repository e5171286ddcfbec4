#include "RecordStream.h"

#include "ManagedObjectContext.h"

#include <QVariant>

RecordStream::RecordStream(const ManagedObjectModel& model, const QString& storePath) : m_model(model)
{
    if (auto error = m_database.open(storePath)) {
        fail(*error);
        return;
    }
    // As durable as the view context's own saves, once committed.
    m_database.execute(QStringLiteral("PRAGMA synchronous=FULL"));
    // The new records' identifiers land all over the indexes: with SQLite's small default cache, every batch would
    // write the index pages it changed out to the journal and read them back for the next.
    m_database.execute(QStringLiteral("PRAGMA cache_size=-65536"));
    if (auto error = m_database.begin()) {
        fail(*error);
        return;
    }
    m_open = true;
    m_context = std::make_unique<ManagedObjectContext>(m_model, m_database);
}

QString RecordStream::storePathOf(const ManagedObjectContext& context)
{
    return context.property(StorePathProperty).toString();
}

RecordStream::~RecordStream()
{
    rollback();
}

bool RecordStream::added(qint64 bytes)
{
    if (!m_context)
        return false;
    ++m_records;
    m_bytes += bytes;
    if (m_records < BatchRecords && m_bytes < BatchBytes)
        return true;
    return writeBatch();
}

bool RecordStream::writeBatch()
{
    // The context's save is a savepoint within the open transaction; a fresh context then starts the next batch,
    // so the written objects and their values leave memory.
    if (auto error = m_context->save()) {
        fail(*error);
        return false;
    }
    m_context = std::make_unique<ManagedObjectContext>(m_model, m_database);
    m_records = 0;
    m_bytes = 0;
    return true;
}

bool RecordStream::commit()
{
    if (!m_context || !writeBatch())
        return false;
    if (auto error = m_database.commit()) {
        fail(*error);
        return false;
    }
    m_open = false;
    m_context.reset();
    return true;
}

void RecordStream::rollback()
{
    m_context.reset();
    if (m_open)
        m_database.rollback();
    m_open = false;
}

void RecordStream::fail(const StoreError& error)
{
    if (!m_error)
        m_error = error;
    rollback();
}
