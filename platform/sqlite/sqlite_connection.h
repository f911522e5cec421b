// A thin owner of one SQLite connection and its prepared statements, through SQLite's C
// interface, shared by the stores that keep an SQLite file. Failures are SQLite result codes;
// each store turns them into its own errors.
#pragma once

#include <QString>
#include <expected>

struct sqlite3;
struct sqlite3_stmt;

class SqliteConnection {
public:
    enum class Mode { readOnly, readWrite };
    static constexpr int busyTimeoutMilliseconds = 5000;

    // Opens an existing file (never creates one), with the busy timeout and foreign keys on; the
    // SQLite result code on failure.
    static std::expected<SqliteConnection, int> open(const QString& path, Mode mode);

    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return db_; }
    bool isOpen() const { return db_ != nullptr; }
    // Runs statements that answer no rows; the SQLite result code on failure.
    int execute(const char* sql) const;
    void close();

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
public:
    SqliteStatement(const SqliteConnection& connection, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // SQLITE_OK when the statement was prepared.
    int prepareCode() const { return prepareCode_; }
    void bind(int index, const QString& text);
    void bind(int index, double value);
    void bind(int index, qint64 value);
    void bindNull(int index);
    // The number of parameters the statement takes.
    int parameterCount() const;
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    void reset();

    double doubleAt(int column) const;
    qint64 integerAt(int column) const;
    QString textAt(int column) const;
    bool isNullAt(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
    int prepareCode_ = 0;
};

