// The store's database file: made 0600 before SQLite opens it (SQLite gives new files 0644 less
// the umask, and its -wal and -shm files the database file's mode), in WAL mode, with a schema
// version in the meta table and forward-only migrations in one transaction. A file that is not
// this store's database is renamed aside with its -wal and -shm, never deleted.
#pragma once

#include "platform/foundation/result.h"
#include "platform/healthstore/database/sqlite_connection.h"

#include <QString>

namespace healthstore {

inline constexpr int storeSchemaVersion = 3;

struct StoreFile {
    enum class State {
        ready,        // the writer connection is open on a current schema
        newer,        // a database of a newer schema version: left untouched
        unavailable,  // the folder cannot be made or written, or the file cannot be opened
    };
    State state = State::unavailable;
    SqliteConnection writer;
    // The unreadable file's new name when one was set aside.
    QString setAside;

    // Makes the folder (0700) and the file (0600) when missing, sets an unreadable file aside,
    // and migrates the schema.
    static StoreFile prepare(const QString& path);
};

}  // namespace healthstore
