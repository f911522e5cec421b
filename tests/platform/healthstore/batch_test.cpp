// The seed fixture format, read strictly.
#include "platform/healthstore/model/batch.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace healthstore {
namespace {

TEST(HealthBatch, ReadsSamplesInCanonicalUnitsAndPreferredUnits) {
    const Result<Batch> batch = Batch::fromJson(R"({
      "quantitySamples": [
        {"type": "HKQuantityTypeIdentifierDistanceWalkingRunning", "start": "2026-03-01T08:00:00+01:00",
         "end": "2026-03-01T08:30:00+01:00", "value": 1, "unit": "mi", "source": "Watch"},
        {"type": "HKQuantityTypeIdentifierOxygenSaturation", "start": "2026-03-01T07:00:00Z",
         "end": "2026-03-01T07:00:00Z", "value": 0.975, "unit": "%", "source": "Ring"}
      ],
      "categorySamples": [
        {"type": "HKCategoryTypeIdentifierSleepAnalysis", "start": "2026-02-28T23:00:00+01:00",
         "end": "2026-03-01T06:30:00.5+01:00", "value": 3, "source": "Watch"}
      ],
      "preferredUnits": {"HKQuantityTypeIdentifierBodyMass": "lb"}
    })");
    ASSERT_TRUE(batch.has_value()) << batch.error().message.toStdString();
    ASSERT_EQ(batch->quantitySamples.size(), 2);
    const QuantitySample& distance = batch->quantitySamples.at(0);
    EXPECT_EQ(distance.start.secondsSince1970, QDateTime::fromString("2026-03-01T07:00:00Z", Qt::ISODate).toSecsSinceEpoch());
    EXPECT_DOUBLE_EQ(distance.value, 1.609344);
    EXPECT_EQ(distance.sourceName, QStringLiteral("Watch"));
    EXPECT_DOUBLE_EQ(batch->quantitySamples.at(1).value, 0.975);
    ASSERT_EQ(batch->categorySamples.size(), 1);
    EXPECT_EQ(batch->categorySamples.at(0).value, 3);
    EXPECT_DOUBLE_EQ(batch->categorySamples.at(0).end.secondsSince1970 - batch->categorySamples.at(0).start.secondsSince1970,
                     7.5 * 3600 + 0.5);
    EXPECT_EQ(batch->preferredUnits.value(QStringLiteral("HKQuantityTypeIdentifierBodyMass")), QStringLiteral("lb"));
}

TEST(HealthBatch, RefusesWithTheKeyPath) {
    const QString step = QStringLiteral(R"({"type": "HKQuantityTypeIdentifierStepCount", "start": "2026-03-01T08:00:00Z",
                                          "end": "2026-03-01T08:01:00Z", "value": 5, "unit": "count", "source": "Phone"})");
    const struct {
        QString json;
        const char* message;
    } cases[] = {
        {QStringLiteral(R"({"quantitySamples": [%1, %2]})").arg(step, QString(step).replace("HKQuantityTypeIdentifierStepCount", "steps")),
         "quantitySamples[1].type: unknown type"},
        {QStringLiteral(R"({"quantitySamples": [{"type": "HKQuantityTypeIdentifierStepCount"}]})"),
         "quantitySamples[0].start: missing"},
        {QStringLiteral(R"({"quantitySamples": [%1]})").arg(QString(step).replace("\"count\"", "\"kg\"")),
         "quantitySamples[0].unit: The unit “kg” doesn't fit HKQuantityTypeIdentifierStepCount."},
        {QStringLiteral(R"({"quantitySamples": [%1]})").arg(QString(step).replace("08:00:00Z", "08:00:00")),
         "quantitySamples[0].start: not an ISO 8601 time with an offset"},
        {QStringLiteral(R"({"quantitySamples": [%1]})").arg(QString(step).replace("08:01:00Z", "07:59:00Z")),
         "quantitySamples[0].end: before the start"},
        {QStringLiteral(R"({"quantitySamples": [%1]})").arg(QString(step).replace("\"source\"", "\"device\"")),
         "quantitySamples[0].device: unknown key"},
        {QStringLiteral(R"({"quantitySamples": [%1]})").arg(QString(step).replace("5,", "\"5\",")),
         "quantitySamples[0].value: not a finite number"},
        {QStringLiteral(R"({"categorySamples": [{"type": "HKCategoryTypeIdentifierSleepAnalysis", "start": "2026-03-01T08:00:00Z",
                           "end": "2026-03-01T09:00:00Z", "value": 1.5, "source": "Watch"}]})"),
         "categorySamples[0].value: not a whole number"},
        {QStringLiteral(R"({"categorySamples": [{"type": "HKQuantityTypeIdentifierStepCount", "start": "2026-03-01T08:00:00Z",
                           "end": "2026-03-01T09:00:00Z", "value": 1, "source": "Watch"}]})"),
         "categorySamples[0].type: unknown type"},
        {QStringLiteral(R"({"preferredUnits": {"HKQuantityTypeIdentifierBodyMass": "km"}})"),
         "preferredUnits.HKQuantityTypeIdentifierBodyMass: The unit “km” doesn't fit HKQuantityTypeIdentifierBodyMass."},
        {QStringLiteral(R"({"workouts": []})"), "workouts: unknown key"},
    };
    for (const auto& each : cases) {
        const Result<Batch> batch = Batch::fromJson(each.json.toUtf8());
        ASSERT_FALSE(batch.has_value()) << each.message;
        EXPECT_EQ(batch.error().message, QString::fromUtf8(each.message));
    }
}

}  // namespace
}  // namespace healthstore
