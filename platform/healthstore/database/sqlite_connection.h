// The store's SQLite connection and statements: the shared ones (platform/sqlite), opened with
// their failures as the store's errors.
#pragma once

#include "platform/foundation/result.h"
#include "platform/healthstore/model/health_errors.h"
#include "platform/sqlite/sqlite_connection.h"

namespace healthstore {
using ::SqliteConnection;
using ::SqliteStatement;

inline Result<SqliteConnection> openConnection(const QString& path, SqliteConnection::Mode mode) {
    auto connection = SqliteConnection::open(path, mode);
    if (!connection) return failure(errors::fromSqlite(connection.error()));
    return std::move(*connection);
}
}  // namespace healthstore
