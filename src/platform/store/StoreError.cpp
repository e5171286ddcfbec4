#include "StoreError.h"

#include <cerrno>
#include <cstring>
#include <sqlite3.h>

bool StoreError::isDiskFull() const
{
    const int primary = sqliteCode & 0xff;
    if (primary == SQLITE_FULL)
        return true;
    // SQLite reports a write the disk refused as a plain I/O error ("disk I/O error") on most of its paths.
    return primary == SQLITE_IOERR && (systemErrno == ENOSPC || systemErrno == EDQUOT || systemErrno == EFBIG);
}

QString StoreError::reason() const
{
    if (isDiskFull())
        return systemErrno == 0 ? DiskFullReason
                                : DiskFullCauseReason.arg(QString::fromLocal8Bit(std::strerror(systemErrno)));
    // SQLite's words for its code are the same whichever of our steps met it.
    return sqliteCode != 0 ? QString::fromUtf8(sqlite3_errstr(sqliteCode)) : message;
}
