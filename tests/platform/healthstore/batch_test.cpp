// The seed fixture format, read strictly.
#include "platform/foundation/uuid.h"
#include "platform/healthstore/model/batch.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace healthstore {
namespace {

// Values are converted to each type's canonical unit on reading, so code behind the parser never
// sees the unit from the file. One mile becomes 1.609344 km, and a saturation of 0.975 with unit %
// stays a fraction.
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
    // 08:00 at +01:00 is 07:00 UTC. The offset is applied while parsing, and only the instant is
    // kept.
    EXPECT_EQ(distance.start.secondsSince1970, QDateTime::fromString("2026-03-01T07:00:00Z", Qt::ISODate).toSecsSinceEpoch());
    EXPECT_DOUBLE_EQ(distance.value, 1.609344);
    EXPECT_EQ(distance.sourceName, QStringLiteral("Watch"));
    EXPECT_DOUBLE_EQ(batch->quantitySamples.at(1).value, 0.975);
    ASSERT_EQ(batch->categorySamples.size(), 1);
    EXPECT_EQ(batch->categorySamples.at(0).value, 3);
    // From 23:00 to 06:30:00.5 is 7.5 hours plus half a second, across midnight and a month end,
    // so fractions of a second must survive parsing.
    EXPECT_DOUBLE_EQ(batch->categorySamples.at(0).end.secondsSince1970 - batch->categorySamples.at(0).start.secondsSince1970,
                     7.5 * 3600 + 0.5);
    // A preferred unit is kept as text under its type identifier. It doesn't change the unit in
    // which samples are stored.
    EXPECT_EQ(batch->preferredUnits.value(QStringLiteral("HKQuantityTypeIdentifierBodyMass")), QStringLiteral("lb"));
}

// A refusal names the exact place as a key path with list indexes, then a colon and the reason.
// The comparison is on the whole message, so rewording one in the parser breaks the matching case
// here.
TEST(HealthBatch, RefusesWithTheKeyPath) {
    // The cases derive from this sample by replacing one piece of text. Each wraps it in
    // QString(step) first, because replace() changes the string it is called on.
    const QString step = QStringLiteral(R"({"type": "HKQuantityTypeIdentifierStepCount", "start": "2026-03-01T08:00:00Z",
                                          "end": "2026-03-01T08:01:00Z", "value": 5, "unit": "count", "source": "Phone"})");
    const QString workout = QStringLiteral(R"({"uuid": "0E8A3C5B-6F71-4A2D-9B4E-1C2D3E4F5A6B", "activityType": 37,
        "start": "2026-03-01T08:00:00Z", "end": "2026-03-01T08:10:00Z", "duration": 600, "source": "Watch",
        "metadata": {"HKMetadataKeyIndoorWorkout": {"number": 1}},
        "statistics": {"HKQuantityTypeIdentifierActiveEnergyBurned": {"sum": 80, "unit": "kcal"}},
        "routes": [{"start": "2026-03-01T08:00:00Z", "end": "2026-03-01T08:10:00Z",
                    "locations": [{"latitude": 52.5, "longitude": 13.4}]}]})");
    // The unchanged workout must be accepted first. Otherwise a refusal below could come from the
    // base text and not from the one change the case makes.
    ASSERT_TRUE(Batch::fromJson(QStringLiteral(R"({"workouts": [%1]})").arg(workout).toUtf8()).has_value());
    // The first case expects index 1, which shows that the unchanged step sample at index 0 was
    // accepted. Where two things are wrong, the table also fixes which is reported: renaming
    // "source" to "device" leaves the source missing, yet the unknown key is named. A latitude of
    // 91 is reported at the location itself, because the rule covers latitude and longitude
    // together.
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
        {QStringLiteral(R"({"heartbeatSeries": []})"), "heartbeatSeries: unknown key"},
        {QStringLiteral(R"({"workouts": [%1]})").arg(QString(workout).replace("\"duration\": 600,", "")),
         "workouts[0].duration: missing"},
        {QStringLiteral(R"({"workouts": [%1]})").arg(QString(workout).replace("\"number\": 1", "\"flag\": true")),
         "workouts[0].metadata.HKMetadataKeyIndoorWorkout.flag: unknown key"},
        {QStringLiteral(R"({"workouts": [%1]})").arg(QString(workout).replace("\"number\": 1", "\"quantity\": 3")),
         "workouts[0].metadata.HKMetadataKeyIndoorWorkout.unit: missing"},
        {QStringLiteral(R"({"workouts": [%1]})").arg(QString(workout).replace("\"unit\": \"kcal\"", "\"unit\": \"km\"")),
         "workouts[0].statistics.HKQuantityTypeIdentifierActiveEnergyBurned.unit: The unit “km” doesn't fit "
         "HKQuantityTypeIdentifierActiveEnergyBurned."},
        {QStringLiteral(R"({"workouts": [%1]})").arg(QString(workout).replace("\"latitude\": 52.5", "\"latitude\": 91")),
         "workouts[0].routes[0].locations[0]: A route location needs a latitude within ±90° and a longitude within ±180°."},
        {QStringLiteral(R"({"workouts": [%1]})").arg(QString(workout).replace("\"activityType\": 37", "\"activityType\": 3.5")),
         "workouts[0].activityType: not a whole number"},
        {QStringLiteral(R"({"workouts": [%1]})").arg(QString(workout).replace("\"uuid\": \"", "\"uuid\": \"x")),
         "workouts[0].uuid: not a UUID"},
        {QStringLiteral(R"({"activitySummaries": [{"day": "2026-02-30", "moveMode": 1}]})"),
         "activitySummaries[0].day: not a day \"yyyy-MM-dd\""},
        {QStringLiteral(R"({"activitySummaries": [{"day": "2026-02-03", "moveMode": 1, "standHour": 3}]})"),
         "activitySummaries[0].standHour: unknown key"},
        {QStringLiteral(R"({"characteristics": {"bloodGroup": 2}})"), "characteristics.bloodGroup: unknown key"},
        {QStringLiteral(R"({"characteristics": {"dateOfBirth": "14.03.1988"}})"),
         "characteristics.dateOfBirth: not a day \"yyyy-MM-dd\""},
    };
    for (const auto& each : cases) {
        const Result<Batch> batch = Batch::fromJson(each.json.toUtf8());
        // A fatal check, because reading error() below needs a failed result.
        ASSERT_FALSE(batch.has_value()) << each.message;
        // Some messages contain curly quotes and degree signs, so the expected text has to be
        // decoded as UTF-8.
        EXPECT_EQ(batch.error().message, QString::fromUtf8(each.message));
    }
}

// Routes are nested inside their workout in the JSON but come out as a separate list in the batch,
// tied back by the workout's UUID.
TEST(HealthBatch, ReadsWorkoutsRoutesSummariesAndCharacteristics) {
    const Result<Batch> batch = Batch::fromJson(R"({
      "workouts": [{"activityType": 3000, "start": "2026-03-01T08:00:00+01:00", "end": "2026-03-01T09:00:00+01:00",
                    "duration": 3000, "source": "Phone",
                    "metadata": {"count": {"number": 2.5}, "name": {"text": "Gym"}, "climb": {"quantity": 30, "unit": "ft"}},
                    "statistics": {"HKQuantityTypeIdentifierDistanceWalkingRunning": {"sum": 1, "unit": "mi"},
                                   "HKQuantityTypeIdentifierHeartRate": {"average": 2, "unit": "count/s"}},
                    "routes": [{"uuid": "0e8a3c5b-6f71-4a2d-9b4e-1c2d3e4f5a6b", "start": "2026-03-01T08:00:00+01:00",
                                "end": "2026-03-01T09:00:00+01:00",
                                "locations": [{"latitude": -33.9, "longitude": 151.2, "altitude": -2.5,
                                               "time": "2026-03-01T08:01:00+01:00"}, {"latitude": -33.8, "longitude": 151.1}]}]}],
      "activitySummaries": [{"day": "2026-03-01", "moveMode": 2, "moveTime": 40, "moveTimeGoal": 30}],
      "characteristics": {"dateOfBirth": "1990-02-28", "bloodType": 9, "wheelchairUse": 0}
    })");
    ASSERT_TRUE(batch.has_value()) << batch.error().message.toStdString();
    ASSERT_EQ(batch->workouts.size(), 1);
    const Workout& workout = batch->workouts.at(0);
    // The workout in the JSON has no UUID, and leaving it out is allowed. A malformed one is
    // refused.
    EXPECT_TRUE(isUUIDString(workout.uuid));  // made fresh
    EXPECT_EQ(workout.uuid, workout.uuid.toUpper());
    EXPECT_EQ(workout.activityType, 3000);
    // The duration is taken as written and not derived from the times: start and end are 3600
    // seconds apart here.
    EXPECT_EQ(workout.duration, 3000);
    // The key inside each metadata object selects the kind of value: "number", "text", or
    // "quantity" together with "unit".
    EXPECT_EQ(workout.metadata.value(QStringLiteral("count")), MetadataValue(2.5));
    EXPECT_EQ(workout.metadata.value(QStringLiteral("name")), MetadataValue(QStringLiteral("Gym")));
    // A metadata quantity keeps its own unit, 30 ft, and isn't converted, unlike the statistics
    // below.
    EXPECT_EQ(workout.metadata.value(QStringLiteral("climb")), MetadataValue(MetadataQuantity{30, QStringLiteral("ft")}));
    // Statistics are kept in the type's canonical unit.
    EXPECT_DOUBLE_EQ(*workout.statistics.value(QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning")).sum, 1.609344);
    // Only a sum was given, so the average stays empty and isn't computed or set to zero.
    EXPECT_EQ(workout.statistics.value(QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning")).average, std::nullopt);
    // 2 count/s becomes 120 because the canonical unit for heart rate is per minute: 2 × 60.
    EXPECT_DOUBLE_EQ(*workout.statistics.value(QStringLiteral("HKQuantityTypeIdentifierHeartRate")).average, 120);
    ASSERT_EQ(batch->routes.size(), 1);
    const WorkoutRoute& route = batch->routes.at(0);
    // The file has this UUID in lower case. It is stored in upper case, the same form as fresh
    // ones, so plain string comparison works between them.
    EXPECT_EQ(route.sample.uuid, QStringLiteral("0E8A3C5B-6F71-4A2D-9B4E-1C2D3E4F5A6B"));
    // The link must hold for a generated UUID too, so the workout's identifier has to be settled
    // before its routes are built.
    EXPECT_EQ(route.sample.workoutUUID, workout.uuid);
    ASSERT_EQ(route.locations.size(), 2);
    EXPECT_EQ(route.locations.at(0).altitude, -2.5);
    // 08:01 is one minute after the route's start at 08:00, both at +01:00, hence 60 seconds.
    EXPECT_EQ(route.locations.at(0).time, std::optional<Instant>(Instant{route.sample.start.secondsSince1970 + 60}));
    // The second location gives neither altitude nor time. Both stay empty, since an altitude of 0
    // would be a real height.
    EXPECT_EQ(route.locations.at(1), (RouteLocation{-33.8, 151.1, std::nullopt, std::nullopt}));
    ASSERT_EQ(batch->activitySummaries.size(), 1);
    // The three given quantities land in their fields, and every field the JSON leaves out is
    // nullopt.
    EXPECT_EQ(batch->activitySummaries.at(0),
              (ActivitySummary{{2026, 3, 1}, 2, 40, 30, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(batch->characteristics.dateOfBirth, (DayComponents{1990, 2, 28}));
    // Codes are stored under the type identifiers, not the short JSON keys. A code of 0 is kept as
    // an entry, a characteristic left out has none, and the date of birth is held apart from this
    // map.
    EXPECT_EQ(batch->characteristics.codes,
              (QMap<QString, qint64>{{QLatin1String(characteristic::bloodType), 9}, {QLatin1String(characteristic::wheelchairUse), 0}}));
}

}  // namespace
}  // namespace healthstore
