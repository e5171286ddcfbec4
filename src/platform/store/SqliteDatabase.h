#pragma once

#include "StoreError.h"

#include <QString>
#include <QVariantList>
#include <optional>

struct sqlite3;

// One SQLite connection, closed when this object ends.
class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens an existing file or creates a new one; never truncates or rewrites what is there.
    std::optional<StoreError> open(const QString& path);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    sqlite3* handle() const { return m_handle; }
    const QString& path() const { return m_path; }

    // Runs statements that take no values and return no rows.
    std::optional<StoreError> execute(const QString& sql);
    // Runs one statement with bound values, discarding rows.
    std::optional<StoreError> execute(const QString& sql, const QVariantList& bindings);
    // The first column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& bindings = {}, StoreError* error = nullptr) const;

    // Transactions nest: begin() inside one opens a savepoint, which commit() releases and rollback() takes back.
    std::optional<StoreError> begin();
    std::optional<StoreError> commit();
    void rollback();

    qint64 lastInsertRowId() const;
    // Changes whenever another connection commits to the same file.
    qint64 dataVersion() const;

    StoreError lastError(const QString& context) const;

    // A table or column name as an SQL identifier, so no name can end the quoting.
    static QString quotedName(const QString& name);

private:
    // The system's error number behind the last failed read or write: SQLite's own record of it, else what the main
    // file last met (SQLite keeps the first only for some of its paths).
    int systemErrno() const;

    sqlite3* m_handle = nullptr;
    QString m_path;
    // Transactions begun and not yet ended: 1 for a plain one, more for savepoints within it.
    int m_depth = 0;
};
