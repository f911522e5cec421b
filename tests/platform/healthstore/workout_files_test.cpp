// GPX and TCX workout files read into batches.
#include "platform/healthstore/import/workout_files.h"
#include "platform/healthstore/model/unit.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

namespace healthstore {
namespace {

const QString heartRate = QStringLiteral("HKQuantityTypeIdentifierHeartRate");
const QString walkingRunning = QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning");

QByteArray fixture(const char* name) {
    // HEALTHSTORE_FIXTURES has to be defined as a string literal, because it is joined to the
    // slash at compile time.
    QFile file(QStringLiteral(HEALTHSTORE_FIXTURES "/") + QLatin1String(name));
    // A file that doesn't open is reported by name. The bytes are then empty, and the reader's own
    // failure follows in the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The text needs its Z: Qt reads an ISO time without a zone as local time, and the expected
// instants would then move with the machine.
double at(const char* iso) { return double(QDateTime::fromString(QLatin1String(iso), Qt::ISODate).toSecsSinceEpoch()); }

// Keeps the order of the batch, so a test can compare the values with the sequence of the points
// in the file.
QList<double> valuesOf(const Batch& batch, const QString& type) {
    QList<double> values;
    for (const QuantitySample& sample : batch.quantitySamples)
        if (sample.type == type) values.append(sample.value);
    return values;
}

TEST(HealthWorkoutFiles, ReadsAGpxTrackWithSegmentsExtensionsAndBadPoints) {
    const Result<Batch> batch = readGpx(fixture("run.gpx"), Workout::other);
    ASSERT_TRUE(batch.has_value()) << batch.error().message.toStdString();
    ASSERT_EQ(batch->workouts.size(), 1);
    const Workout& run = batch->workouts.at(0);
    // The activity found in the file wins over the default passed to the reader, which is other
    // here.
    EXPECT_EQ(run.activityType, Workout::running);
    EXPECT_EQ(run.sourceName, QStringLiteral("Handmade Watch"));
    EXPECT_EQ(run.start.secondsSince1970, at("2026-03-01T07:00:00Z"));
    EXPECT_EQ(run.end.secondsSince1970, at("2026-03-01T07:01:30Z"));
    // 20 s and 30 s: the pause between segments and the backward point count for nothing.
    EXPECT_DOUBLE_EQ(run.duration, 50);
    // Four steps of 0.0001° of latitude; the NaN point is not one of them.
    const std::optional<double> metres = run.sum(walkingRunning, *Unit::fromString(QStringLiteral("m")));
    ASSERT_TRUE(metres.has_value());
    // A degree of latitude is about 111.3 km, so 0.0001° is about 11.13 m and the four steps make
    // some 44.5 m.
    EXPECT_NEAR(*metres, 4 * 11.13, 0.2);
    // The distance is written as one sample for the whole track, not one for each segment or pair
    // of points.
    EXPECT_EQ(valuesOf(*batch, walkingRunning).size(), 1);
    // 255 is out of range, 200 belongs to the point going backwards.
    EXPECT_EQ(valuesOf(*batch, heartRate), (QList<double>{120, 130, 140, 150}));
    // (120 + 130 + 140 + 150) / 4 = 135, taken from the same four values that were kept as
    // samples.
    EXPECT_DOUBLE_EQ(run.statistics.value(heartRate).average.value_or(0), 135);
    // 30 → 34 adds 4, 34 → 33 is within the hysteresis, 34 → 37 adds 3; the NaN point's 90 is gone.
    EXPECT_EQ(metadataQuantity(run.metadata, QStringLiteral("HKMetadataKeyElevationAscended"), *Unit::fromString(QStringLiteral("m"))),
              7.0);
    // Outdoors is written as an explicit 0, which is not the same as a missing key.
    EXPECT_EQ(metadataNumber(run.metadata, QStringLiteral("HKMetadataKeyIndoorWorkout")), 0.0);
    ASSERT_EQ(batch->routes.size(), 1);
    // The route points to its workout by UUID, so the reader has to give the workout its UUID
    // before or together with the route.
    EXPECT_EQ(batch->routes.at(0).sample.workoutUUID, run.uuid);
    // A segment has one point more than it has steps, so four steps in two segments make six
    // locations.
    ASSERT_EQ(batch->routes.at(0).locations.size(), 6);
    EXPECT_DOUBLE_EQ(batch->routes.at(0).locations.at(4).latitude, 52.0011);
    for (const RouteLocation& location : batch->routes.at(0).locations) EXPECT_TRUE(checkLocation(location).has_value());
}

TEST(HealthWorkoutFiles, ReadsGpx10TimesWithoutAZoneAsUtcAndTheDefaultActivity) {
    // The 24 is the default activity, and it shows up in the result because the track brings no
    // activity of its own.
    const Result<Batch> batch = readGpx(fixture("walk10.gpx"), 24);
    ASSERT_TRUE(batch.has_value()) << batch.error().message.toStdString();
    // The second track has one timed point only.
    ASSERT_EQ(batch->workouts.size(), 1);
    const Workout& walk = batch->workouts.at(0);
    EXPECT_EQ(walk.activityType, 24);
    // This name stands in when the file doesn't say what recorded it.
    EXPECT_EQ(walk.sourceName, QStringLiteral("GPX file"));
    // Read as local time, the start would differ from this by the offset of the machine running
    // the test.
    EXPECT_EQ(walk.start.secondsSince1970, at("2026-03-03T10:00:00Z"));
    EXPECT_DOUBLE_EQ(walk.duration, 7 * 60);
}

TEST(HealthWorkoutFiles, FoldsActivityWords) {
    struct Case {
        const char* word;
        qint64 activity;
        // Set for the swimming words alone: 1 for lap swimming, 2 for open water. The other words
        // say nothing about a swimming place and leave it unset.
        std::optional<qint64> location;
    };
    // Case, underscores, hyphens and spaces make no difference, and several words may lead to the
    // same activity: the virtual ride and mountain biking both give 13.
    for (const Case& c : {Case{"Treadmill_Running", 37, {}}, Case{"virtual-ride", 13, {}}, Case{"MOUNTAIN BIKING", 13, {}},
                          Case{"open water swimming", 46, 2}, Case{"Lap_Swimming", 46, 1}, Case{"cross-country skiing", 60, {}},
                          Case{"Canoeing", 31, {}}}) {
        const std::optional<ActivityWord> word = activityForWord(QLatin1String(c.word));
        ASSERT_TRUE(word.has_value()) << c.word;
        EXPECT_EQ(word->activityType, c.activity) << c.word;
        EXPECT_EQ(word->swimmingLocation, c.location) << c.word;
    }
    // A word that isn't known gives none instead of some default activity, so a caller can tell
    // the two apart.
    EXPECT_FALSE(activityForWord(QStringLiteral("yoga")).has_value());
}

TEST(HealthWorkoutFiles, MarksIndoorAndSwimmingFromTheTypeWord) {
    // Builds the same two-point track around any type word, so a difference between the results
    // can come from the word alone. The points lie 0.001° of longitude apart near the equator,
    // about 111 m, and ten minutes apart in time.
    const auto gpx = [](const char* type) {
        return QByteArray(R"(<gpx xmlns="http://www.topografix.com/GPX/1/1"><trk><type>)") + type +
               R"(</type><trkseg><trkpt lat="1" lon="1"><time>2026-03-01T07:00:00Z</time></trkpt>
                  <trkpt lat="1" lon="1.001"><time>2026-03-01T07:10:00Z</time></trkpt></trkseg></trk></gpx>)";
    };
    const Result<Batch> treadmill = readGpx(gpx("treadmill running"), Workout::other);
    ASSERT_TRUE(treadmill.has_value());
    // The track has positions, yet the word treadmill makes it indoor, so the word outweighs the
    // positions.
    EXPECT_EQ(metadataNumber(treadmill->workouts.at(0).metadata, QStringLiteral("HKMetadataKeyIndoorWorkout")), 1.0);
    const Result<Batch> pool = readGpx(gpx("pool swimming"), Workout::other);
    ASSERT_TRUE(pool.has_value());
    // The same 1 that lap swimming gives in the test of the words, stored as a number in the
    // metadata.
    EXPECT_EQ(metadataNumber(pool->workouts.at(0).metadata, QStringLiteral("HKMetadataKeySwimmingLocationType")), 1.0);
    EXPECT_EQ(valuesOf(*pool, QStringLiteral("HKQuantityTypeIdentifierDistanceSwimming")).size(), 1);
    const Result<Batch> rowing = readGpx(gpx("rowing"), Workout::other);
    ASSERT_TRUE(rowing.has_value());
    // The rowing track covers the same 111 m, but no distance is recorded for this activity, and
    // without heart rates the statistics stay empty.
    EXPECT_TRUE(rowing->workouts.at(0).statistics.isEmpty());
}

TEST(HealthWorkoutFiles, ReadsTcxLapsWithAndWithoutPositions) {
    const Result<Batch> batch = readTcx(fixture("ride.tcx"), Workout::other);
    ASSERT_TRUE(batch.has_value()) << batch.error().message.toStdString();
    ASSERT_EQ(batch->workouts.size(), 1);
    const Workout& ride = batch->workouts.at(0);
    EXPECT_EQ(ride.activityType, 13);
    EXPECT_EQ(ride.sourceName, QStringLiteral("Bike Computer"));
    EXPECT_EQ(ride.start.secondsSince1970, at("2026-03-02T09:00:00Z"));
    // The last lap's start plus its time is later than the last trackpoint.
    EXPECT_EQ(ride.end.secondsSince1970, at("2026-03-02T09:15:00Z"));
    // The laps fill the whole span from 09:00 to 09:15, so here the duration and the span agree.
    EXPECT_DOUBLE_EQ(ride.duration, 900);
    EXPECT_EQ(ride.sum(QStringLiteral("HKQuantityTypeIdentifierDistanceCycling"), *Unit::fromString(QStringLiteral("m"))), 6000.0);
    EXPECT_EQ(ride.sum(QStringLiteral("HKQuantityTypeIdentifierActiveEnergyBurned"), *Unit::fromString(QStringLiteral("kcal"))),
              150.0);
    EXPECT_DOUBLE_EQ(ride.statistics.value(heartRate).average.value_or(0), 130);  // weighted by lap time
    // The plain mean of these three is about 126.7, so the average of 130 above can't have come
    // from the trackpoints.
    EXPECT_EQ(valuesOf(*batch, heartRate), (QList<double>{110, 130, 140}));
    EXPECT_EQ(metadataNumber(ride.metadata, QStringLiteral("HKMetadataKeyIndoorWorkout")), 0.0);
    ASSERT_EQ(batch->routes.size(), 1);
    // There are three heart rates but two locations: a trackpoint without a position still gives
    // its heart rate and is left out of the route.
    EXPECT_EQ(batch->routes.at(0).locations.size(), 2);
}

TEST(HealthWorkoutFiles, TcxWithoutPositionsIsIndoorAndOtherTakesTheDefault) {
    const QByteArray tcx = R"(<TrainingCenterDatabase xmlns="http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2"><Activities>
        <Activity Sport="Running"><Id>2026-03-04T18:00:00Z</Id><Lap StartTime="2026-03-04T18:00:00Z">
          <TotalTimeSeconds>1200</TotalTimeSeconds><Track>
            <Trackpoint><Time>2026-03-04T18:00:00Z</Time><HeartRateBpm><Value>100</Value></HeartRateBpm></Trackpoint>
            <Trackpoint><Time>2026-03-04T18:10:00Z</Time><HeartRateBpm><Value>140</Value></HeartRateBpm></Trackpoint>
          </Track></Lap></Activity>
        <Activity Sport="Other"><Id>2026-03-05T18:00:00Z</Id></Activity>
      </Activities></TrainingCenterDatabase>)";
    // The default 20 is meant for the activity whose Sport is Other. Running is named in the file
    // and doesn't need it.
    const Result<Batch> batch = readTcx(tcx, 20);
    ASSERT_TRUE(batch.has_value()) << batch.error().message.toStdString();
    // The second activity has an Id and no lap at all, and it still becomes a workout.
    ASSERT_EQ(batch->workouts.size(), 2);
    const Workout& treadmill = batch->workouts.at(0);
    // Trackpoints without a single position are taken as a sign of an indoor workout.
    EXPECT_EQ(metadataNumber(treadmill.metadata, QStringLiteral("HKMetadataKeyIndoorWorkout")), 1.0);
    EXPECT_EQ(treadmill.sourceName, QStringLiteral("TCX file"));
    // The lap carries no average of its own, so it is worked out from the points: (100 + 140) / 2
    // = 120.
    EXPECT_DOUBLE_EQ(treadmill.statistics.value(heartRate).average.value_or(0), 120);  // the trackpoints' mean
    EXPECT_TRUE(batch->routes.isEmpty());
    EXPECT_EQ(batch->workouts.at(1).activityType, 20);
    // With no trackpoints there is nothing to judge by, so the key is left out rather than set to
    // 0 or 1.
    EXPECT_FALSE(batch->workouts.at(1).metadata.contains(QStringLiteral("HKMetadataKeyIndoorWorkout")));
}

TEST(HealthWorkoutFiles, RefusesWithOneSentence) {
    struct Case {
        bool tcx;
        QByteArray bytes;
        const char* sentence;
    };
    // Well-formed and with the right root, but it declares its own entity. It gets the same
    // sentence as a file of another format, not the one for unreadable XML.
    const QByteArray entity = R"(<?xml version="1.0"?>
<!DOCTYPE gpx [<!ENTITY boom "boom">]>
<gpx xmlns="http://www.topografix.com/GPX/1/1"><trk><name>&boom;</name></trk></gpx>)";
    for (const Case& c : {
             Case{false, entity, "The file isn't a GPX or TCX file."},
             Case{false, "<gpx>\n<trk>\n<trkseg></trk></gpx>", "The file isn't readable as GPX (line 3)."},
             Case{true, "<TrainingCenterDatabase>\n<Activities>", "The file isn't readable as TCX (line 2)."},
             Case{false, "<kml/>", "The file isn't a GPX or TCX file."},
             Case{false, R"(<gpx><rte><rtept lat="1" lon="1"><time>2026-03-01T07:00:00Z</time></rtept></rte></gpx>)",
                  "The file holds no timed track."},
             Case{true, "<TrainingCenterDatabase><Activities/></TrainingCenterDatabase>", "The file holds no activity."},
         }) {
        const Result<Batch> batch = c.tcx ? readTcx(c.bytes, Workout::other) : readGpx(c.bytes, Workout::other);
        ASSERT_FALSE(batch.has_value()) << c.sentence;
        // The whole sentence is compared, so changing its wording in the reader means changing it
        // here.
        EXPECT_EQ(batch.error().message, QString::fromUtf8(c.sentence));
    }
}

TEST(HealthWorkoutFiles, CutsNamesToAHundredCharacters) {
    // Spaces around the name go first and the cut comes after, so the two leading ones don't use
    // up any of the hundred.
    EXPECT_EQ(importedName(QStringLiteral("  ") + QString(150, QLatin1Char('x')), QStringLiteral("GPX file")).size(), 100);
    // A name of nothing but white space counts as missing and gives way to the fallback.
    EXPECT_EQ(importedName(QStringLiteral(" \n "), QStringLiteral("GPX file")), QStringLiteral("GPX file"));
}

}  // namespace
}  // namespace healthstore
