#pragma once

#include <QString>

// A failure of the object store, carried as a value to the caller that can act on it.
struct StoreError {
    QString message;
    int sqliteCode = 0;
    // The system's error number behind a failed read or write, 0 when SQLite kept none.
    int systemErrno = 0;

    // Said when the disk had no room for a write; %1 is the system's words for it, when it gave any.
    static inline const QString DiskFullReason = QStringLiteral("The disk that holds it is full.");
    static inline const QString DiskFullCauseReason = QStringLiteral("The disk that holds it is full (%1).");

    QString description() const { return message; }
    // What went wrong in words a reader outside the program can follow: SQLite's text for the code, without the
    // step that met it; that the disk is full when a write found no room; the message itself for a failure SQLite
    // did not report.
    QString reason() const;
    // Whether a write failed for want of room: SQLite's full-disk code, or an I/O error the system put down to
    // the disk or the file size.
    bool isDiskFull() const;
};
