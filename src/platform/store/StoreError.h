#pragma once

#include <QString>

// A failure of the object store, carried as a value to the caller that can act on it.
struct StoreError {
    QString message;
    int sqliteCode = 0;

    QString description() const { return message; }
    // What went wrong in words a reader outside the program can follow: SQLite's text for the code, without the
    // step that met it; the message itself for a failure SQLite did not report.
    QString reason() const;
};
