/*
 * Turns the bytes of a GPX or TCX file into a batch of workouts, samples and routes, or into a
 * failure of one sentence. Both readers pull elements through XmlWalk, gather points into segments
 * and build workouts after the walk has ended without a fault. summarise() reduces the segments to
 * times, distance, climb, heart rates and a route, and addTrack() writes the last three into the
 * batch. GPX takes duration and distance from the points, TCX from its laps. The add functions
 * copy a workout's start, end and source into samples, so these must be set first.
 */
#include "platform/healthstore/import/workout_files.h"

#include "platform/foundation/numbers.h"
#include "platform/foundation/uuid.h"
#include "platform/healthstore/model/object_type.h"
#include "platform/healthstore/model/unit.h"

#include <QDateTime>
#include <QGeoCoordinate>
#include <QHash>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <cmath>

namespace healthstore {
namespace {

const QString heartRateType = QStringLiteral("HKQuantityTypeIdentifierHeartRate");
const QString energyType = QStringLiteral("HKQuantityTypeIdentifierActiveEnergyBurned");
const QString notWorkoutFile = QStringLiteral("The file isn't a GPX or TCX file.");

constexpr double elevationHysteresis = 3.0;  // metres
// Both bounds are allowed. A reading outside them is dropped, while its point still counts for
// time, distance and climb.
constexpr double lowestHeartRate = 20;
constexpr double highestHeartRate = 250;

// The namespace is compared because a file is free to choose its own prefix for it.
bool isTrackPointExtension(QStringView namespaceUri) {
    return namespaceUri == u"http://www.garmin.com/xmlschemas/TrackPointExtension/v1" ||
           namespaceUri == u"http://www.garmin.com/xmlschemas/TrackPointExtension/v2";
}

std::optional<double> numberIn(QStringView text) { return readCNumber(text.trimmed()); }

// ISO 8601; a time without a zone is UTC.
std::optional<Instant> timeIn(const QString& text) {
    QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    // setTimeZone() keeps the clock reading and changes the zone alone, so 07:00 without a zone
    // becomes 07:00 UTC on any computer. A time with "Z" or an offset isn't local time and passes
    // unchanged.
    if (time.timeSpec() == Qt::LocalTime) time.setTimeZone(QTimeZone::utc());
    return Instant::fromDateTime(time);
}

// The value in the canonical unit of `type`.
double canonical(double value, const char* unit, const QString& type) {
    // The lookups are dereferenced without a test: `type` must be a known quantity type and `unit`
    // must convert to its canonical unit.
    const Unit target = *Unit::fromString(quantityTypeInfo(type)->canonicalUnit);
    return *Unit::fromString(QString::fromLatin1(unit))->convert(value, target);
}

// An absent value means that the file gave none or that it couldn't be read. Altitude is held
// apart from the position, so a point without a place still counts for the climb.
struct TrackPoint {
    std::optional<QGeoCoordinate> position;  // latitude and longitude only, both in range
    std::optional<double> altitude;
    std::optional<Instant> time;
    std::optional<double> heartRate;
};
using Segment = QList<TrackPoint>;

// What the points of one track give, whatever the file kind.
struct TrackSummary {
    std::optional<Instant> first;
    std::optional<Instant> last;
    int timedPoints = 0;
    double duration = 0;  // the sum of the segments' spans
    double distance = 0;  // metres between successive positions of a segment
    bool hasPosition = false;
    // Absent when no point has an altitude; 0 when there are altitudes but no climb that counts.
    std::optional<double> elevationGain;
    QList<std::pair<Instant, double>> heartRates;
    QList<RouteLocation> route;
};

// The last time and the reference altitude run on through all segments, while the previous
// position and the segment's own times start anew with each. So a gap between segments adds
// neither distance nor duration, but a climb across it is counted.
TrackSummary summarise(const QList<Segment>& segments) {
    TrackSummary summary;
    std::optional<double> reference;
    double gain = 0;
    for (const Segment& segment : segments) {
        std::optional<Instant> segmentFirst;
        std::optional<Instant> segmentLast;
        std::optional<QGeoCoordinate> previous;
        for (const TrackPoint& point : segment) {
            // A point whose time goes backwards counts for neither durations nor heart rates.
            const bool forward = point.time && (!summary.last || *point.time >= *summary.last);
            // Equal times count as forward. After 10:05 a point at 10:03 is passed over and the
            // last time stays 10:05, so later points are measured against 10:05 too.
            if (forward) {
                if (!summary.first) summary.first = point.time;
                summary.last = point.time;
                ++summary.timedPoints;
                if (!segmentFirst) segmentFirst = point.time;
                segmentLast = point.time;
                if (point.heartRate && *point.heartRate >= lowestHeartRate && *point.heartRate <= highestHeartRate)
                    summary.heartRates.append({*point.time, *point.heartRate});
            }
            // The reference moves only by steps of at least 3 m, so small wobbles add nothing.
            // Altitudes 100, 102, 103, 101, 99, 102 give 6 m: 103 adds 3, 99 lowers the reference
            // without adding, and 102 adds 3 again.
            if (point.altitude) {
                if (!reference) {
                    reference = point.altitude;
                } else if (*point.altitude - *reference >= elevationHysteresis) {
                    gain += *point.altitude - *reference;
                    reference = point.altitude;
                } else if (*reference - *point.altitude >= elevationHysteresis) {
                    reference = point.altitude;
                }
            }
            // A position counts even when the point's time is missing or goes backwards; the route
            // then keeps the point with the time it has.
            if (point.position) {
                summary.hasPosition = true;
                if (previous) summary.distance += previous->distanceTo(*point.position);
                previous = point.position;
                summary.route.append(RouteLocation{point.position->latitude(), point.position->longitude(), point.altitude,
                                                   point.time});
            }
        }
        // Segments from 10:00 to 10:20 and from 10:30 to 10:50 give 40 minutes, although first and
        // last lie 50 minutes apart. segmentLast is set whenever segmentFirst is.
        if (segmentFirst) summary.duration += segmentLast->secondsSince(*segmentFirst);
    }
    if (reference) summary.elevationGain = gain;
    return summary;
}

// The parts of a workout both kinds fill from a track summary: heart-rate samples and average
// (unless given), elevation gain and the route.
void addTrack(Batch& batch, Workout& workout, const TrackSummary& track, std::optional<double> averageHeartRate) {
    double heartRateSum = 0;
    for (const auto& [time, value] : track.heartRates) {
        batch.quantitySamples.append(QuantitySample{heartRateType, time, time, value, workout.sourceName});
        heartRateSum += value;
    }
    // A given average wins; otherwise it is the plain mean of the samples: 120, 130 and 140 give
    // 130. With neither, no heart-rate statistic is made.
    if (!averageHeartRate && !track.heartRates.isEmpty()) averageHeartRate = heartRateSum / double(track.heartRates.size());
    if (averageHeartRate) workout.statistics[heartRateType].average = *averageHeartRate;
    if (track.elevationGain)
        workout.metadata.insert(QStringLiteral("HKMetadataKeyElevationAscended"), MetadataQuantity{*track.elevationGain, QStringLiteral("m")});
    // A single position makes no line, so no route is written for it. The route refers to its
    // workout by uuid, which must be set by now.
    if (track.route.size() >= 2) {
        WorkoutRoute route;
        route.sample = RouteSample{freshUUIDString(), workout.uuid, workout.start, workout.end};
        route.locations = track.route;
        batch.routes.append(route);
    }
}

// A sum written as the workout's statistic and as one sample over the workout.
void addSum(Batch& batch, Workout& workout, const QString& type, double canonicalValue) {
    // The statistic and the sample carry the same value, already in the canonical unit of `type`.
    workout.statistics[type].sum = canonicalValue;
    batch.quantitySamples.append(QuantitySample{type, workout.start, workout.end, canonicalValue, workout.sourceName});
}

void addDistance(Batch& batch, Workout& workout, double metres) {
    // An activity without a distance type, such as 35 or 31, gets no distance at all.
    if (const std::optional<QString> type = distanceTypeOf(workout.activityType))
        addSum(batch, workout, *type, canonical(metres, "m", *type));
}

// Position from texts, when both are finite numbers in range.
std::optional<QGeoCoordinate> positionIn(QStringView latitudeText, QStringView longitudeText, bool& refused) {
    const std::optional<double> latitude = numberIn(latitudeText);
    const std::optional<double> longitude = numberIn(longitudeText);
    // The finite test is needed beside the range test: comparing NaN with 90 is false, so NaN
    // would pass as in range. `refused` lets the caller tell a bad position from a point that has
    // none.
    if (!latitude || !longitude || !std::isfinite(*latitude) || !std::isfinite(*longitude) || std::fabs(*latitude) > 90 ||
        std::fabs(*longitude) > 180) {
        refused = true;
        return std::nullopt;
    }
    refused = false;
    return QGeoCoordinate(*latitude, *longitude);
}

// Infinity and NaN are treated like unreadable text, since one of them would spoil each sum it
// entered.
std::optional<double> finiteIn(QStringView text) {
    const std::optional<double> value = numberIn(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Reads the document's tokens; refuses a DOCTYPE; a malformed document fails with its line.
class XmlWalk {
public:
    XmlWalk(const QByteArray& bytes, QString kind) : xml_(bytes), kind_(std::move(kind)) {}

    // Next start or end element (or the end); false at the end of the document or on a fault.
    bool next() {
        // path_ holds the names of the open elements: a start adds its name, an end moves it to
        // ended_. Other tokens, such as loose text and comments, are passed over. A fault also
        // makes atEnd() true, so after false the caller must ask fault().
        while (!xml_.atEnd()) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            // Stopping here means that no entity declared in a DOCTYPE is ever expanded.
            if (token == QXmlStreamReader::DTD) {
                refused_ = true;
                return false;
            }
            if (token == QXmlStreamReader::StartElement) {
                path_.append(xml_.name().toString());
                return true;
            }
            if (token == QXmlStreamReader::EndElement) {
                ended_ = path_.takeLast();
                return true;
            }
        }
        return false;
    }
    bool isStart() const { return xml_.isStartElement(); }
    bool isEnd() const { return xml_.isEndElement(); }
    // The local name of the element just started or ended.
    QString name() const { return isStart() ? path_.last() : ended_; }
    // The local name of the element `up` levels above the current one (0: its parent).
    QString parent(qsizetype up = 0) const {
        // At a start the element itself is last in path_, at an end it is already gone. For
        // "trkseg" in gpx/trk the size is 3 at the start and 2 at the end, and both give index 1,
        // "trk".
        const qsizetype index = path_.size() - (isStart() ? 2 : 1) - up;
        return index >= 0 ? path_.at(index) : QString();
    }
    QStringView namespaceUri() const { return xml_.namespaceUri(); }
    QString attribute(const char* name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }
    // The text of a simple element just started; leaves it ended.
    QString text() {
        // The reader runs on past the end tag, so next() won't report that end; the name is taken
        // off path_ here to keep it in step. Call it once, and only at a start.
        const QString text = xml_.readElementText(QXmlStreamReader::SkipChildElements);
        ended_ = path_.takeLast();
        return text;
    }
    // After the walk: the failure, if any.
    std::optional<Error> fault() const {
        if (refused_) return Error(notWorkoutFile);
        // A document cut off before its root closes is an error too, so a half-written file fails
        // instead of giving part of a workout.
        if (xml_.hasError())
            return Error(QStringLiteral("The file isn't readable as %1 (line %2).").arg(kind_).arg(xml_.lineNumber()));
        return std::nullopt;
    }

private:
    QXmlStreamReader xml_;
    QString kind_;
    QStringList path_;
    QString ended_;
    bool refused_ = false;
};

}  // namespace

std::optional<ActivityWord> activityForWord(const QString& word) {
    static const QHash<QString, ActivityWord> table = [] {
        QHash<QString, ActivityWord> words;
        // The names must be stored as the lookup folds them, in lower case without hyphens,
        // underscores or spaces; any other key would not be found. The second value is the
        // swimming location, given for swimming words alone.
        const auto add = [&](std::initializer_list<const char*> names, ActivityWord activity) {
            for (const char* name : names) words.insert(QString::fromLatin1(name), activity);
        };
        add({"run", "running", "trailrunning", "treadmillrunning"}, {37, {}});
        add({"walk", "walking"}, {52, {}});
        add({"hike", "hiking"}, {24, {}});
        add({"ride", "cycling", "biking", "roadbiking", "mountainbiking", "virtualride"}, {13, {}});
        add({"swim", "swimming", "openwaterswimming"}, {46, 2});
        add({"poolswimming", "lapswimming"}, {46, 1});
        add({"rowing"}, {35, {}});
        add({"kayaking", "canoeing", "paddling"}, {31, {}});
        add({"alpineskiing", "downhillskiing"}, {61, {}});
        add({"nordicskiing", "crosscountryskiing"}, {60, {}});
        add({"snowboarding"}, {67, {}});
        return words;
    }();
    // "Trail_Running", "trail-running" and "Trail Running" all become "trailrunning".
    QString folded = word.toLower();
    folded.remove(QLatin1Char('-')).remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    const auto found = table.constFind(folded);
    if (found == table.constEnd()) return std::nullopt;
    return *found;
}

std::optional<QString> distanceTypeOf(qint64 activityType) {
    switch (activityType) {
    case 37:
    case 52:
    case 24:
        return QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning");
    case 13:
        return QStringLiteral("HKQuantityTypeIdentifierDistanceCycling");
    case 46:
        return QStringLiteral("HKQuantityTypeIdentifierDistanceSwimming");
    case 60:
    case 61:
    case 67:
        return QStringLiteral("HKQuantityTypeIdentifierDistanceDownhillSnowSports");
    default:
        return std::nullopt;
    }
}

QString importedName(const QString& text, const QString& fallback) {
    const QString trimmed = text.trimmed();
    // Blank text counts as no name. A long one is cut to 100 UTF-16 units after trimming.
    return trimmed.isEmpty() ? fallback : trimmed.left(100);
}

Result<Batch> readGpx(const QByteArray& bytes, qint64 defaultActivity) {
    struct Track {
        QString type;
        QList<Segment> segments;
    };
    XmlWalk walk(bytes, QStringLiteral("GPX"));
    QString source;
    QList<Track> tracks;
    // The point being read, set between the start and end of a "trkpt" with a valid position.
    // While it is empty, the branches for a point's children are skipped.
    std::optional<TrackPoint> point;
    bool rootSeen = false;
    while (walk.next()) {
        const QString name = walk.name();
        // The first element the walk gives is the root, so a file of another kind fails at once.
        // Its attributes can be read only while it is the current token.
        if (!rootSeen) {
            if (name != u"gpx") return failure(notWorkoutFile);
            rootSeen = true;
            source = importedName(walk.attribute("creator"), QStringLiteral("GPX file"));
            continue;
        }
        if (walk.isStart()) {
            if (name == u"trk" && walk.parent() == u"gpx") {
                tracks.append(Track{});
            } else if (name == u"type" && walk.parent() == u"trk") {
                // A link in GPX also holds a "type", so the parent decides that this one names the
                // track's activity.
                tracks.last().type = walk.text();
            } else if (name == u"trkseg" && walk.parent() == u"trk") {
                tracks.last().segments.append(Segment{});
            } else if (name == u"trkpt" && walk.parent() == u"trkseg") {
                bool refused = false;
                point = TrackPoint{positionIn(walk.attribute("lat"), walk.attribute("lon"), refused), {}, {}, {}};
                // A point without a valid place is left out whole, with its time, altitude and
                // heart rate.
                if (refused) point.reset();
            } else if (point && name == u"ele" && walk.parent() == u"trkpt") {
                point->altitude = finiteIn(walk.text());
            } else if (point && name == u"time" && walk.parent() == u"trkpt") {
                point->time = timeIn(walk.text());
            } else if (point && name == u"hr" && isTrackPointExtension(walk.namespaceUri())) {
                // The heart rate lies deeper, inside the point's extensions, so it is known by its
                // namespace and not by its parent.
                point->heartRate = finiteIn(walk.text());
            }
        } else if (name == u"trkpt" && walk.parent() == u"trkseg") {
            // The point is stored at its end tag, when its child elements have been read.
            if (point) tracks.last().segments.last().append(*point);
            point.reset();
        }
    }
    // A fault anywhere discards the tracks gathered so far, before anything is built from them.
    if (const std::optional<Error> fault = walk.fault()) return failure(*fault);
    if (!rootSeen) return failure(notWorkoutFile);

    Batch batch;
    for (const Track& track : tracks) {
        const TrackSummary summary = summarise(track.segments);
        // One timed point spans no time, so such a track is passed over; the file's other tracks
        // are still written.
        if (summary.timedPoints < 2) continue;
        const std::optional<ActivityWord> word = activityForWord(track.type.trimmed());
        Workout workout;
        workout.uuid = freshUUIDString();
        workout.activityType = word ? word->activityType : defaultActivity;
        workout.start = *summary.first;
        workout.end = *summary.last;
        // Less than end minus start when the track has pauses between segments.
        workout.duration = summary.duration;
        workout.sourceName = source;
        const QString type = track.type.toLower();
        // Judged by the raw text and not by the table: "virtualride" is activity 13 and indoor,
        // while "Indoor Cycling" isn't in the table, so it takes the default activity and is still
        // marked indoor.
        const bool indoor = type.contains(u"treadmill") || type.contains(u"indoor") || type.contains(u"virtual");
        workout.metadata.insert(QStringLiteral("HKMetadataKeyIndoorWorkout"), indoor ? 1.0 : 0.0);
        if (word && word->swimmingLocation)
            workout.metadata.insert(QStringLiteral("HKMetadataKeySwimmingLocationType"), double(*word->swimmingLocation));
        addDistance(batch, workout, summary.distance);
        addTrack(batch, workout, summary, std::nullopt);
        batch.workouts.append(workout);
    }
    if (batch.workouts.isEmpty()) return failure(QStringLiteral("The file holds no timed track."));
    return batch;
}

Result<Batch> readTcx(const QByteArray& bytes, qint64 defaultActivity) {
    struct Lap {
        std::optional<Instant> start;
        double seconds = 0;
        double metres = 0;
        double calories = 0;
        std::optional<double> averageHeartRate;
    };
    struct Activity {
        QString sport;
        std::optional<Instant> id;
        QString creator;
        QList<Lap> laps;
        // The tracks of all laps in one list, each a segment of its own.
        QList<Segment> tracks;
    };
    XmlWalk walk(bytes, QStringLiteral("TCX"));
    QList<Activity> activities;
    std::optional<TrackPoint> point;
    // Latitude and longitude come in separate elements, so their texts are kept until the point
    // ends and are then judged together. Both are cleared at each new point, or a point without a
    // position would inherit the one before.
    QString latitude;
    QString longitude;
    bool rootSeen = false;
    while (walk.next()) {
        const QString name = walk.name();
        if (!rootSeen) {
            if (name != u"TrainingCenterDatabase") return failure(notWorkoutFile);
            rootSeen = true;
            continue;
        }
        const bool inActivity = !activities.isEmpty();
        if (walk.isStart()) {
            const QString parent = walk.parent();
            if (name == u"Activity" && parent == u"Activities") {
                activities.append(Activity{walk.attribute("Sport"), {}, {}, {}, {}});
            } else if (!inActivity) {
                // Skips what comes before the first activity, so that the branches below can use
                // activities.last().
                continue;
            } else if (name == u"Id" && parent == u"Activity") {
                activities.last().id = timeIn(walk.text());
            } else if (name == u"Name" && parent == u"Creator" && walk.parent(1) == u"Activity") {
                activities.last().creator = walk.text();
            } else if (name == u"Lap" && parent == u"Activity") {
                activities.last().laps.append(Lap{timeIn(walk.attribute("StartTime")), 0, 0, 0, {}});
            } else if (name == u"Track" && parent == u"Lap") {
                activities.last().tracks.append(Segment{});
            } else if (parent == u"Lap" && !activities.last().laps.isEmpty()) {
                // This branch takes every other child of a lap, so "Track" has to be tested before
                // it. "AverageHeartRateBpm" passes through here unused; its "Value" child is
                // caught by the next branch.
                Lap& lap = activities.last().laps.last();
                // An unreadable or infinite number counts as 0 and so adds nothing to the
                // workout's totals.
                if (name == u"TotalTimeSeconds") lap.seconds = finiteIn(walk.text()).value_or(0);
                else if (name == u"DistanceMeters") lap.metres = finiteIn(walk.text()).value_or(0);
                else if (name == u"Calories") lap.calories = finiteIn(walk.text()).value_or(0);
            } else if (name == u"Value" && parent == u"AverageHeartRateBpm" && walk.parent(1) == u"Lap") {
                activities.last().laps.last().averageHeartRate = finiteIn(walk.text());
            } else if (name == u"Trackpoint" && parent == u"Track") {
                point = TrackPoint{};
                latitude.clear();
                longitude.clear();
            } else if (point && parent == u"Trackpoint") {
                if (name == u"Time") point->time = timeIn(walk.text());
                else if (name == u"AltitudeMeters") point->altitude = finiteIn(walk.text());
            } else if (point && parent == u"Position") {
                if (name == u"LatitudeDegrees") latitude = walk.text();
                else if (name == u"LongitudeDegrees") longitude = walk.text();
            } else if (point && name == u"Value" && parent == u"HeartRateBpm") {
                point->heartRate = finiteIn(walk.text());
            }
        } else if (point && name == u"Trackpoint") {
            bool refused = false;
            // A point with neither text is kept without a place, so a workout recorded indoors
            // still gives times and heart rates.
            const bool positioned = !latitude.isEmpty() || !longitude.isEmpty();
            if (positioned) point->position = positionIn(latitude, longitude, refused);
            // A point with a position that is no place is left out whole.
            if (!refused && !activities.last().tracks.isEmpty()) activities.last().tracks.last().append(*point);
            point.reset();
        }
    }
    if (const std::optional<Error> fault = walk.fault()) return failure(*fault);
    if (!rootSeen) return failure(notWorkoutFile);

    Batch batch;
    for (const Activity& activity : activities) {
        // The id is the activity's start time; an activity without a readable one is left out, and
        // the others are kept.
        if (!activity.id) continue;
        const TrackSummary summary = summarise(activity.tracks);
        Workout workout;
        workout.uuid = freshUUIDString();
        // The sport must match exactly: any other text, "running" in lower case included, takes
        // the default activity.
        workout.activityType = activity.sport == u"Running" ? Workout::running
                               : activity.sport == u"Biking" ? 13
                                                             : defaultActivity;
        workout.start = *activity.id;
        workout.sourceName = importedName(activity.creator, QStringLiteral("TCX file"));
        double metres = 0;
        double calories = 0;
        double weighted = 0;
        double weight = 0;
        for (const Lap& lap : activity.laps) {
            workout.duration += lap.seconds;
            metres += lap.metres;
            calories += lap.calories;
            if (lap.averageHeartRate) {
                // Each lap's average is weighted by its seconds: 600 s at 120 and 300 s at 150
                // give (72000 + 45000) / 900 = 130, where a plain mean would give 135. A lap of 0
                // s has no say.
                weighted += *lap.averageHeartRate * lap.seconds;
                weight += lap.seconds;
            }
        }
        // The later of the last point and the last lap's end wins: a last point at 10:29:50 and a
        // lap from 10:20 lasting 600 s give 10:30.
        Instant end = summary.last.value_or(workout.start);
        if (!activity.laps.isEmpty() && activity.laps.last().start)
            end = std::max(end, activity.laps.last().start->addingSeconds(activity.laps.last().seconds));
        // Keeps the end from falling before the start when the id is later than the points and
        // laps.
        workout.end = std::max(end, workout.start);
        // A run or ride without a single position is taken as indoor. Other sports get no such
        // entry, as a missing position says less about them.
        if (activity.sport == u"Running" || activity.sport == u"Biking")
            workout.metadata.insert(QStringLiteral("HKMetadataKeyIndoorWorkout"), summary.hasPosition ? 0.0 : 1.0);
        // A total of 0 may just mean that the laps gave none, so it is left out instead of written
        // as a measured zero.
        if (metres > 0) addDistance(batch, workout, metres);
        if (calories > 0) addSum(batch, workout, energyType, canonical(calories, "kcal", energyType));
        // Without weighted laps no average is given, and addTrack() takes the mean of the points'
        // readings instead.
        addTrack(batch, workout, summary, weight > 0 ? std::optional<double>(weighted / weight) : std::nullopt);
        batch.workouts.append(workout);
    }
    if (batch.workouts.isEmpty()) return failure(QStringLiteral("The file holds no activity."));
    return batch;
}

}  // namespace healthstore
