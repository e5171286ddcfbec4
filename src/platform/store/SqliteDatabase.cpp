/*
 * Wraps one SQLite connection. open() and close() manage the handle. execute() and scalar() run
 * SQL through it. begin(), commit() and rollback() count nesting in m_depth, so a begin() inside a
 * transaction opens a savepoint named "nested" instead of a second transaction. Failures come back
 * as StoreError values that carry the message, SQLite's extended code and the system error number,
 * gathered by lastError() and systemErrno(). close() resets the depth, so a reopened connection
 * starts outside any transaction.
 */
#include "SqliteDatabase.h"

#include "SqliteStatement.h"

#include <sqlite3.h>

SqliteDatabase::~SqliteDatabase()
{
    close();
}

std::optional<StoreError> SqliteDatabase::open(const QString& path)
{
    // Any earlier handle is closed first, so a second open() switches files instead of keeping two
    // connections; the path is recorded even when the open then fails.
    close();
    m_path = path;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails; then SQLite's own message is
        // used, otherwise only the result code is known.
        StoreError error =
            m_handle ? lastError(QStringLiteral("open")) : StoreError{QStringLiteral("Cannot open %1").arg(path), rc};
        close();
        return error;
    }
    // Extended codes give StoreError the detail isDiskFull() masks down to the primary code.
    sqlite3_extended_result_codes(m_handle, 1);
    // Another process may hold the write lock for a moment; wait rather than fail a writer's save.
    sqlite3_busy_timeout(m_handle, 5000);
    return std::nullopt;
}

void SqliteDatabase::close()
{
    if (m_handle) {
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
    }
    // A closed connection holds no transaction, so the nesting count starts again from zero.
    m_depth = 0;
}

std::optional<StoreError> SqliteDatabase::execute(const QString& sql)
{
    if (!m_handle)
        return StoreError{QStringLiteral("The store is not open."), SQLITE_MISUSE};
    char* message = nullptr;
    const int rc = sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return std::nullopt;
    // sqlite3_exec's own message is preferred, with the generic text for the code as a fallback;
    // the message is copied before it is freed.
    StoreError error{QString::fromUtf8(message ? message : sqlite3_errstr(rc)), rc, systemErrno()};
    sqlite3_free(message);
    return error;
}

std::optional<StoreError> SqliteDatabase::execute(const QString& sql, const QVariantList& bindings)
{
    SqliteStatement statement(*this, sql);
    if (!statement.isValid() || !statement.bind(bindings))
        return statement.error();
    while (statement.step()) {
    }
    return statement.error();
}

QVariant SqliteDatabase::scalar(const QString& sql, const QVariantList& bindings, StoreError* error) const
{
    SqliteStatement statement(*this, sql);
    QVariant result;
    // Only the first row's first column is read; no row or a failure gives a null QVariant, and
    // the error is written only when the caller passed somewhere to put it.
    if (statement.isValid() && statement.bind(bindings) && statement.step())
        result = statement.column(0);
    if (statement.error() && error)
        *error = *statement.error();
    return result;
}

std::optional<StoreError> SqliteDatabase::begin()
{
    // Inside a transaction already (a bulk import writing in batches), a save becomes a savepoint of it: its own
    // failure takes back only itself, and nothing is seen by others until the outer transaction commits.
    if (m_depth > 0) {
        // Every savepoint has the same name; SQLite releases or rolls back the most recent one of
        // that name, so nested savepoints unwind innermost first.
        if (auto error = execute(QStringLiteral("SAVEPOINT nested")))
            return error;
        ++m_depth;
        return std::nullopt;
    }
    // Take the write lock up front, so a save never fails half-way on a lock another process holds.
    if (auto error = execute(QStringLiteral("BEGIN IMMEDIATE")))
        return error;
    // For example, begin() gives depth 1 (BEGIN IMMEDIATE), begin() gives 2 (SAVEPOINT), commit()
    // gives 1 (RELEASE) and commit() gives 0 (COMMIT).
    m_depth = 1;
    return std::nullopt;
}

std::optional<StoreError> SqliteDatabase::commit()
{
    if (m_depth > 1) {
        if (auto error = execute(QStringLiteral("RELEASE nested")))
            return error;
        --m_depth;
        return std::nullopt;
    }
    if (auto error = execute(QStringLiteral("COMMIT")))
        return error;
    m_depth = 0;
    return std::nullopt;
}

void SqliteDatabase::rollback()
{
    if (m_depth > 1) {
        // ROLLBACK TO undoes the savepoint's changes but leaves it open; RELEASE then removes it.
        // Errors of either are not reported.
        execute(QStringLiteral("ROLLBACK TO nested"));
        execute(QStringLiteral("RELEASE nested"));
        --m_depth;
        return;
    }
    m_depth = 0;
    // ROLLBACK runs only while SQLite still reports an open transaction, since some errors make
    // SQLite end the transaction itself.
    if (m_handle && !sqlite3_get_autocommit(m_handle))
        execute(QStringLiteral("ROLLBACK"));
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return m_handle ? sqlite3_last_insert_rowid(m_handle) : 0;
}

qint64 SqliteDatabase::dataVersion() const
{
    return scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
}

StoreError SqliteDatabase::lastError(const QString& context) const
{
    if (!m_handle)
        return StoreError{context + QStringLiteral(": the store is not open."), SQLITE_MISUSE};
    return StoreError{context + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_handle)),
                      sqlite3_extended_errcode(m_handle), systemErrno()};
}

int SqliteDatabase::systemErrno() const
{
    int recorded = m_handle ? sqlite3_system_errno(m_handle) : 0;
    // When SQLite recorded no system error, the main file's last errno is asked for instead.
    if (recorded == 0 && m_handle)
        sqlite3_file_control(m_handle, "main", SQLITE_FCNTL_LAST_ERRNO, &recorded);
    return recorded;
}

QString SqliteDatabase::quotedName(const QString& name)
{
    QString escaped = name;
    // Each quote is doubled inside the quotes, so a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
