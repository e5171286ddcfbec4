#include "StoreError.h"

#include <sqlite3.h>

QString StoreError::reason() const
{
    // SQLite's words for its code are the same whichever of our steps met it.
    return sqliteCode != 0 ? QString::fromUtf8(sqlite3_errstr(sqliteCode)) : message;
}
