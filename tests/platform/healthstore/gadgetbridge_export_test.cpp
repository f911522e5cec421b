// A companion-app database export built here in the app's table shapes: two devices, invalid
// heart rates, a 1970 row, a hostile table name, a table without the needed columns.
#include "platform/healthstore/import/gadgetbridge_export.h"

#include "gadgetbridge_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace healthstore {
namespace {

// Builds an export file from the SQL in the fixture header, reads it with readGadgetbridgeExport
// and checks the counts, samples and newest times that come back. The first two tests use the same
// rows, once read in full and once from a given time for a single table and device. The last one
// checks the error texts for a database of another kind and for a damaged file. Each test writes
// into a temporary folder of its own, so none sees another's file.
TEST(HealthGadgetbridgeExport, ReadsStepsHeartRatesAndRestingRatesPerDevice) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Gadgetbridge.db"));
    build(path, exportSql);
    const Result<GadgetbridgeRows> rows = readGadgetbridgeExport(path, Instant{double(t0)});
    ASSERT_TRUE(rows.has_value()) << rows.error().message.toStdString();
    // Of the five step rows with a present-day time, the one at t0 + 120 has 0 steps and isn't
    // counted, which leaves 100, 50, 10 and 20.
    EXPECT_EQ(rows->stepReadings, 4);
    // Only the 70 counts; 255, -1, 0 and 9 are dropped.
    EXPECT_EQ(rows->heartRateReadings, 1);
    EXPECT_EQ(rows->restingHeartRateReadings, 1);
    QList<QString> steps;
    for (const QList<QuantitySample>& samples : rows->samples)
        for (const QuantitySample& sample : samples)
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
    // The start time applies to device 1 alone: its row at t0 is skipped, taking 100 steps and the
    // one valid heart rate with it. Device 2 keeps both rows, hence 1 + 2 = 3.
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
    // The explicit length of 16 keeps the NUL that ends SQLite's header text, so the file starts
    // like a database and only what follows is unreadable.
    file.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4000, 'x'));
    file.close();
    const Result<GadgetbridgeRows> rows = readGadgetbridgeExport(damaged, Instant{double(t0)});
    ASSERT_FALSE(rows.has_value());
    EXPECT_EQ(rows.error().message, QStringLiteral("The file isn't a readable database export."));
}

}  // namespace
}  // namespace healthstore
