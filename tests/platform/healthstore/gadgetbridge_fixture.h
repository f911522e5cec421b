// A companion-app database export made by the test in the app's table shapes: two devices,
// invalid heart rates, a 1970 row, a hostile table name, a table without the needed columns and
// a view.
#pragma once

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace healthstore {

// Writes a small SQLite file from SQL text, and holds the SQL of an export whose rows are timed
// from t0. The SQL repeats t0 as a literal, in seconds for activity rows and in milliseconds for
// resting heart rates, so a change here must be made there too.
inline constexpr qint64 t0 = 1772352000;  // 2026-03-01T08:00:00Z

inline void build(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from build alone; the calling test goes on.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* message = nullptr;
    // Runs the statements in order and stops at the first that fails, leaving the earlier ones in
    // place.
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(code, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// The doubled quote in the X_ table's name stands for one literal quote. OLD_ACTIVITY_SAMPLE lacks
// DEVICE_ID. The view repeats the band's rows, so reading it would count them twice.
inline const char* exportSql =
    "CREATE TABLE DEVICE (_id INTEGER PRIMARY KEY, NAME TEXT, MANUFACTURER TEXT, IDENTIFIER TEXT, ALIAS TEXT);"
    "INSERT INTO DEVICE VALUES (1, 'Band 8', 'Maker', 'AA:BB', 'Left wrist'), (2, 'Watch 2', 'Maker', 'CC:DD', '');"
    "CREATE TABLE MI_BAND_ACTIVITY_SAMPLE (TIMESTAMP INTEGER, DEVICE_ID INTEGER, USER_ID INTEGER, RAW_INTENSITY INTEGER,"
    " STEPS INTEGER, RAW_KIND INTEGER, HEART_RATE INTEGER, PRIMARY KEY (TIMESTAMP, DEVICE_ID));"
    "INSERT INTO MI_BAND_ACTIVITY_SAMPLE VALUES"
    " (1772352000, 1, 1, 10, 100, 1, 70), (1772352030, 1, 1, 10, 50, 1, 255), (1772352120, 1, 1, 0, 0, 1, -1),"
    " (1772352000, 2, 1, 10, 10, 1, 0), (1772352060, 2, 1, 10, 20, 1, 9), (86400, 1, 1, 10, 500, 1, 80);"
    "CREATE TABLE PEBBLE_HEART_RATE_RESTING_SAMPLE (TIMESTAMP INTEGER, DEVICE_ID INTEGER, HEART_RATE INTEGER);"
    "INSERT INTO PEBBLE_HEART_RATE_RESTING_SAMPLE VALUES (1772352000000, 2, 55), (1772438400000, 2, 0);"
    "CREATE TABLE \"X_ACTIVITY_SAMPLE\"\"; DROP TABLE DEVICE; --\" (TIMESTAMP, DEVICE_ID, STEPS, HEART_RATE);"
    "INSERT INTO \"X_ACTIVITY_SAMPLE\"\"; DROP TABLE DEVICE; --\" VALUES (1772352000, 1, 9999, 99);"
    "CREATE TABLE OLD_ACTIVITY_SAMPLE (TIMESTAMP INTEGER, STEPS INTEGER);"
    "INSERT INTO OLD_ACTIVITY_SAMPLE VALUES (1772352000, 7777);"
    "CREATE VIEW ZZ_ACTIVITY_SAMPLE AS SELECT * FROM MI_BAND_ACTIVITY_SAMPLE;";

}  // namespace healthstore
