// A companion-app database export built here in the app's table shapes: two devices, invalid
// heart rates, a 1970 row, a hostile table name, a table without the needed columns.
#include "platform/healthstore/import/gadgetbridge_export.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace healthstore {
namespace {

constexpr qint64 t0 = 1772352000;  // 2026-03-01T08:00:00Z

void build(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(code, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

const char* exportSql =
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

TEST(HealthGadgetbridgeExport, ReadsStepsHeartRatesAndRestingRatesPerDevice) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Gadgetbridge.db"));
    build(path, exportSql);
    const Result<GadgetbridgeRows> rows = readGadgetbridgeExport(path, Instant{double(t0)});
    ASSERT_TRUE(rows.has_value()) << rows.error().message.toStdString();
    EXPECT_EQ(rows->stepReadings, 4);
    EXPECT_EQ(rows->heartRateReadings, 1);
    EXPECT_EQ(rows->restingHeartRateReadings, 1);
    QList<QString> steps;
    for (const QuantitySample& sample : rows->batch.quantitySamples)
        if (sample.type == u"HKQuantityTypeIdentifierStepCount")
            steps.append(QStringLiteral("%1 %2+%3 %4")
                             .arg(sample.sourceName)
                             .arg(qint64(sample.start.secondsSince1970) - t0)
                             .arg(sample.end.secondsSince1970 - sample.start.secondsSince1970)
                             .arg(sample.value));
    // The next row 30 s later ends the first; the alias when set, else the name.
    EXPECT_EQ(steps, (QList<QString>{QStringLiteral("Left wrist 0+30 100"), QStringLiteral("Left wrist 30+60 50"),
                                     QStringLiteral("Watch 2 0+60 10"), QStringLiteral("Watch 2 60+60 20")}));
    // The 1970 row and the hostile, column-less and view tables give nothing.
    EXPECT_EQ(rows->newest.value(QStringLiteral("MI_BAND_ACTIVITY_SAMPLE/1")), double(t0 + 120));
}

TEST(HealthGadgetbridgeExport, ReadsFromWhereItWasToldPerTableAndDevice) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Gadgetbridge.db"));
    build(path, exportSql);
    const Result<GadgetbridgeRows> rows =
        readGadgetbridgeExport(path, Instant{double(t0)}, {{QStringLiteral("MI_BAND_ACTIVITY_SAMPLE/1"), double(t0 + 1)}});
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->stepReadings, 3);
    EXPECT_EQ(rows->heartRateReadings, 0);
}

TEST(HealthGadgetbridgeExport, RefusesOtherDatabasesAndDamagedFiles) {
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.db"));
    build(other, "CREATE TABLE notes (text TEXT);");
    ASSERT_FALSE(readGadgetbridgeExport(other, Instant{double(t0)}).has_value());
    EXPECT_EQ(readGadgetbridgeExport(other, Instant{double(t0)}).error().message, QString::fromLatin1(notThisExport));
    const QString damaged = dir.filePath(QStringLiteral("damaged.db"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4000, 'x'));
    file.close();
    const Result<GadgetbridgeRows> rows = readGadgetbridgeExport(damaged, Instant{double(t0)});
    ASSERT_FALSE(rows.has_value());
    EXPECT_EQ(rows.error().message, QStringLiteral("The file isn't a readable database export."));
}

}  // namespace
}  // namespace healthstore
