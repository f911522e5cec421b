/*
 * Opens SQLite connections and runs prepared statements, handing back result codes instead of
 * throwing. Ownership of a connection moves with its object; a statement finalizes its own handle.
 * Callers prepare, bind, step, read columns while step gives SQLITE_ROW, and reset before reuse.
 */
#include "platform/sqlite/sqlite_connection.h"

#include <QFile>
#include <sqlite3.h>
#include <utility>

std::expected<SqliteConnection, int> SqliteConnection::open(const QString& path, Mode mode) {
    sqlite3* db = nullptr;
    // NOMUTEX means two threads must not use one connection at the same time.
    const int flags = (mode == Mode::readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    // Wrapped before the check because SQLite usually supplies a handle even when opening fails,
    // and it must still be closed.
    SqliteConnection connection(db);
    if (code != SQLITE_OK) return std::unexpected(code);
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, busyTimeoutMilliseconds);
    if (const int keys = connection.execute("PRAGMA foreign_keys = ON"); keys != SQLITE_OK)
        return std::unexpected(keys);
    return connection;
}

SqliteConnection::~SqliteConnection() { close(); }

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

int SqliteConnection::execute(const char* sql) const { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

void SqliteConnection::close() {
    // Clearing db_ makes a second close harmless. close_v2 defers the real close until remaining
    // statements are finalized.
    if (db_) sqlite3_close_v2(std::exchange(db_, nullptr));
}

SqliteStatement::SqliteStatement(const SqliteConnection& connection, const char* sql) {
    prepareCode_ = sqlite3_prepare_v2(connection.handle(), sql, -1, &statement_, nullptr);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::bind(int index, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, since bytes is gone after this call.
    sqlite3_bind_text(statement_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, double value) { sqlite3_bind_double(statement_, index, value); }
void SqliteStatement::bind(int index, qint64 value) { sqlite3_bind_int64(statement_, index, value); }
void SqliteStatement::bindNull(int index) { sqlite3_bind_null(statement_, index); }
int SqliteStatement::parameterCount() const { return sqlite3_bind_parameter_count(statement_); }

// After a failed prepare there is no statement, so the prepare error comes back here.
int SqliteStatement::step() { return statement_ ? sqlite3_step(statement_) : prepareCode_; }

void SqliteStatement::reset() {
    sqlite3_reset(statement_);
    // sqlite3_reset alone keeps the old bindings; this sets them to NULL.
    sqlite3_clear_bindings(statement_);
}

double SqliteStatement::doubleAt(int column) const { return sqlite3_column_double(statement_, column); }
qint64 SqliteStatement::integerAt(int column) const { return sqlite3_column_int64(statement_, column); }
bool SqliteStatement::isNullAt(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

QString SqliteStatement::textAt(int column) const {
    // Fetched before the byte count, which then refers to the UTF-8 form. SQL NULL gives a null
    // QString.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement_, column));
}

