// What answers a page's health requests: named series with their points, samples, comparison and
// groups, named workout lists, the profile and the rings of past days. Finished values only;
// their producers round them.
#pragma once

#include "WidgetDataHealth/model/health_ring.h"
#include "WidgetDataHealth/model/health_workout.h"
#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

struct HealthBuckets;
struct HealthMetric;
namespace healthstore {
struct CategorySample;
struct Statistics;
}  // namespace healthstore
struct Schema;
struct WidgetDataContext;
class WidgetCalendar;
// With no underlying type written, the enum is int, which makes it complete enough to pass by
// value below; its definition has to keep int or the two declarations clash.
enum class HealthGrouping;

// One bucket of a series. Timestamps are milliseconds since 1970.
struct HealthPoint {
    double start = 0;
    QString day;
    std::optional<double> value;
    // The extremes are those of the measurements inside the bucket, not of other points: readings
    // of 58, 61 and 73 in one hour give 58 and 73 beside an average of 64.
    std::optional<double> min;
    std::optional<double> max;
    // For a category metric `value` carries either this count or the minutes, so code that needs a
    // particular one takes it from its own field. Three sessions of 10 minutes give count 3 and
    // minutes 30.
    std::optional<qint64> count;
    std::optional<qint64> minutes;
    std::optional<QMap<QString, qint64>> values;
    // Look stages up with a default, since a stage that was not recorded has no entry: QMap::value
    // gives 0 for it, while operator[] on a non-const map would insert one.
    std::optional<QMap<QString, qint64>> stages;
    std::optional<double> bedtime;
    std::optional<double> wake;

    // Describes the record once, each entry tying a JSON name to its member by pointer. A new
    // member needs an entry here as well: the defaulted == picks it up by itself, this list does
    // not.
    static constexpr auto payload() {
        using R = HealthPoint;
        // Timestamps and measured values are both double and the day is plain text, so the kind
        // passed as third argument is what tells them apart.
        return payloadRecord(
            "HealthPoint", payloadField("start", &R::start, timestampKind, "Start of the bucket."),
            payloadField("day", &R::day, dayKind,
                         "The day the bucket starts on: label day, week, month and year points by it."),
            payloadField("value", &R::value,
                         "The bucket's value in the series' `unit`: the sum, the average, the count (or minutes) of "
                         "a category, the minutes asleep. Absent when there's no data in the bucket: draw a gap, not 0."),
            payloadField("min", &R::min, "`average` metrics: the lowest measurement in the bucket."),
            payloadField("max", &R::max, "`average` metrics: the highest measurement in the bucket."),
            payloadField("count", &R::count, "`category` metrics: how many events or sessions."),
            payloadField("minutes", &R::minutes, "`category` metrics: how long they lasted in all, minutes."),
            payloadField("values", &R::values,
                         "`category` metrics whose samples have values (period flow, symptom severity, test results): "
                         "how many of each, e.g. `{ \"light\": 2, \"heavy\": 1 }`."),
            payloadField("stages", &R::stages,
                         "`sleep`: minutes in each stage, from `core`, `deep`, `rem`, `awake`, `asleep` (asleep, stage "
                         "unknown) and `inBed`. Only the stages recorded."),
            payloadField("bedtime", &R::bedtime, timestampKind, "`sleep`, day buckets: when the night's sleep began."),
            payloadField("wake", &R::wake, timestampKind, "`sleep`, day buckets: when it ended."));
    }
    // The point of the grid bucket that holds the statistics' start (the only bucket for `all`):
    // the sum of a sum metric, else the average with the minimum and maximum, each times the
    // factor and rounded to the metric's decimals. None outside the grid or without the needed
    // quantity. The statistics' values are in the series' unit. Made with the readers in reading/.
    static std::optional<HealthPoint> fromStatistics(const healthstore::Statistics& statistics,
                                                     const HealthBuckets& buckets, const HealthMetric& metric,
                                                     double factor);

    // This function and the two below are defined by the record's macro line in
    // health_results.cpp; a record declared without such a line compiles but fails to link once
    // one of them is used.
    QJsonObject toJson() const;
    static Result<HealthPoint> fromJson(const QJsonValue& value);
    static const Schema& schema();
    // Compares the doubles exactly, so two points agree only when their numbers were rounded the
    // same way; a NaN in a field makes a point unequal even to its own copy.
    friend bool operator==(const HealthPoint&, const HealthPoint&) = default;
};

// One measurement.
struct HealthSample {
    double start = 0;
    double end = 0;
    // Holds a reading for a quantity metric but a length for a category: a sample from 22:00 to
    // 22:45 has 45 here and its value's name in `text`. A category sample that ends when it starts
    // has no value, not 0.
    std::optional<double> value;
    std::optional<QString> text;
    std::optional<QString> source;

    static constexpr auto payload() {
        using R = HealthSample;
        return payloadRecord(
            "HealthSample", payloadField("start", &R::start, timestampKind, "When it was measured, or began."),
            payloadField("end", &R::end, timestampKind,
                         "When it ended (the same as `start` for a single measurement)."),
            payloadField("value", &R::value,
                         "The measurement in the series' `unit`; for a category, its length in minutes."),
            payloadField("text", &R::text,
                         "Categories with values: the value's name, e.g. \"heavy\", \"mild\", \"deep\"."),
            payloadField("source", &R::source, "The app or device that recorded it."));
    }
    // One category sample: its length in whole minutes (none when not positive) and the name of
    // its value. Made with the readers in reading/; `fromCategory` is another name for it.
    static HealthSample fromCategorySample(const healthstore::CategorySample& sample, const QMap<qint64, QString>& names);
    static HealthSample fromCategory(const healthstore::CategorySample& sample, const QMap<qint64, QString>& names) {
        return fromCategorySample(sample, names);
    }

    QJsonObject toJson() const;
    static Result<HealthSample> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthSample&, const HealthSample&) = default;
};

// The same metric over the other range.
struct HealthComparison {
    QString kind;  // "previous" or "yearAgo"
    QString label;
    // A per-day figure needs this beside `total`, since the two ranges can differ in length:
    // 248,000 steps in a 31-day month and 240,000 in a 30-day one are both 8,000 a day.
    qint64 days = 0;
    std::optional<double> from;
    std::optional<double> to;
    // The list need not be as long as the series' own: May has 31 day buckets and June 30, so code
    // that pairs by position has to stop at the shorter one.
    QList<HealthPoint> points;
    std::optional<double> total;
    std::optional<double> average;
    std::optional<double> min;
    std::optional<double> max;

    static constexpr auto payload() {
        using R = HealthComparison;
        return payloadRecord(
            "HealthComparison",
            payloadField("kind", &R::kind, oneOfWords("previous|yearAgo"), "`previous` or `yearAgo`, as asked."),
            payloadField("label", &R::label,
                         "What the other range is called, e.g. \"December 2025\": \"vs December 2025\"."),
            payloadField("days", &R::days, "Days it covers (up to the same point as the series with `toDate`)."),
            payloadField("from", &R::from, timestampKind, "Start of its first bucket."),
            payloadField("to", &R::to, timestampKind, "Its end (exclusive)."),
            payloadField("points", &R::points,
                         "Its points, as the series' own. To overlay the two, pair them by position: the first "
                         "bucket of each, the second\u2026"),
            payloadField("total", &R::total, "As the series' `total`."),
            payloadField("average", &R::average, "As the series' `average`."),
            payloadField("min", &R::min, "As the series' `min`."),
            payloadField("max", &R::max, "As the series' `max`."));
    }
    QJsonObject toJson() const;
    static Result<HealthComparison> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthComparison&, const HealthComparison&) = default;
};

// The points summed up by one calendar pattern entry (a weekday, an hour of the day, ...).
struct HealthGroup {
    // The key is not a list index: three of the four patterns start at 1, `hourOfDay` at 0. Sunday
    // stays 7 whichever day the week starts on. The default 0 is also a real hour, so it cannot
    // mark an unset group.
    qint64 key = 0;
    QString label;
    // Two Mondays with 9,000 and 9,800 steps give value 9,400, total 18,800, min 9,000, max 9,800
    // and count 2. A third Monday without data changes none of these, because points without a
    // value are left out rather than counted as 0.
    std::optional<double> value;
    std::optional<double> total;
    // Taken over the points' `value`, not their `min`: hours averaging 62 and 66 with lows of 50
    // and 48 give 62 here, while the series' own `min` for an average metric is 48.
    std::optional<double> min;
    std::optional<double> max;
    qint64 count = 0;

    static constexpr auto payload() {
        using R = HealthGroup;
        return payloadRecord(
            "HealthGroup",
            payloadField("key", &R::key,
                         "Which one: `weekday` 1 (Monday) to 7 (Sunday); `hourOfDay` 0\u201323; `dayOfMonth` "
                         "1\u201331; `monthOfYear` 1\u201312."),
            payloadField("label", &R::label,
                         "Its short name in the user's language: \"Mon\", \"9 AM\", \"15\", \"Jan\"."),
            payloadField("value", &R::value,
                         "Average of its points' values (\"on an average Monday, 9,400 steps\"). Absent without data."),
            payloadField("total", &R::total, "`sum`, `category` and `sleep`: its points' values added up."),
            payloadField("min", &R::min, "Its lowest point value."),
            payloadField("max", &R::max, "Its highest point value."),
            payloadField("count", &R::count, "How many points with data it averages (how many Mondays)."));
    }
    // The short name of one group in the context's locale ("Mon", "9\u202FAM", "15", "Jan"); made
    // with the series in series/.
    static QString labelFor(qint64 key, HealthGrouping grouping, const WidgetCalendar& calendar,
                            const WidgetDataContext& context);

    QJsonObject toJson() const;
    static Result<HealthGroup> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthGroup&, const HealthGroup&) = default;
};

// One named series.
struct HealthSeries {
    // Only `metric`, `bucket` and `points` are not optional. A series that could not be read can
    // therefore leave the other fields absent and still say what was asked and, in `problem`, why
    // it has no points.
    QString metric;
    std::optional<QString> title;
    std::optional<QString> unit;
    // The words are the names of HealthMetric::Kind, so a new kind there also needs a word in the
    // list in payload().
    std::optional<QString> kind;
    QString bucket;
    std::optional<QString> label;
    std::optional<double> from;
    std::optional<double> to;
    // Empty points are kept between and after those with data, but without `fill` the list starts
    // at the first bucket that has data. An index is therefore not an offset from `from`; use each
    // point's `start`.
    QList<HealthPoint> points;
    std::optional<double> total;
    // Divides by the points that have a value, not by `days`: 120,000 steps on 12 of 15 days give
    // an average of 10,000, while `total` / `days` gives 8,000.
    std::optional<double> average;
    std::optional<double> min;
    std::optional<double> max;
    // May be older than `from`, so it can lie outside `min` and `max` and must not be taken for
    // the last of `points`.
    std::optional<HealthSample> latest;
    std::optional<QList<HealthSample>> samples;
    std::optional<qint64> days;
    // Held by value, so HealthComparison has to be complete before this struct, as does
    // HealthSample for `latest`; that limits how the types in this header can be reordered. A
    // series from make() gets this field and `groups` only afterwards, from the code that called
    // it.
    std::optional<HealthComparison> comparison;
    std::optional<QList<HealthGroup>> groups;
    // Its presence is the sign of failure: an empty `points` alone can also mean that there is no
    // data or no permission.
    std::optional<QString> problem;

    // In schema order: `days` stands between `label` and `from`.
    static constexpr auto payload() {
        using R = HealthSeries;
        return payloadRecord(
            "HealthSeries",
            payloadField("metric", &R::metric, "The metric's key (an alias the page used is resolved to it)."),
            payloadField("title", &R::title, "The metric's name, e.g. \"Resting Heart Rate\"."),
            payloadField("unit", &R::unit,
                         "Unit of every value, e.g. \"steps\", \"km\", \"bpm\", \"\u00B0C\", \"%\", \"min\". It "
                         "follows the user's region and the health store's preferred units, so read it rather than "
                         "assume one. Empty for unitless values (BMI)."),
            payloadField("kind", &R::kind, oneOfWords("sum|average|category|sleep"),
                         "How `value` is made, from the metric table: `sum` adds up the bucket (steps); `average` "
                         "averages the measurements in it, with `min` and `max` (heart rate); `category` counts "
                         "events or sessions (`count`, `minutes`); `sleep` is minutes asleep per night."),
            payloadField("bucket", &R::bucket, oneOfWords("hour|day|week|month|quarter|year|all"),
                         "What each point covers."),
            payloadField("label", &R::label,
                         "What the range is called, in the user's language: \"Q2 2026\", \"June 2026\", \"2025\", "
                         "\"Q3 2025 \u2013 Q2 2026\" for a `period`; the dates otherwise (\"Jan 9 \u2013 15, 2026\"). "
                         "Use it in the title (\"Steps, Q2 2026\")."),
            payloadField("days", &R::days,
                         "How many days the range covers up to now: 15 for this month on the 15th, 31 for last "
                         "December. Divide `total` by it for a per-day average that counts days without data."),
            payloadField("from", &R::from, timestampKind, "Start of the first bucket of the range."),
            payloadField("to", &R::to, timestampKind,
                         "End of the range (exclusive): the end of its last day, at most the end of today."),
            payloadField("points", &R::points,
                         "One per bucket, oldest first, from the first bucket with data (with `fill`, the range's "
                         "first bucket) through the bucket holding `to` (so today's is last). Buckets without data "
                         "are points without a `value`. Empty if there's no data (or no permission) and no `fill`."),
            payloadField("total", &R::total, "`sum`, `category` and `sleep`: all points' values added up."),
            payloadField("average", &R::average,
                         "Average of the points that have a value: the average day for day buckets (\"8,240 steps a "
                         "day\"), the average of the daily averages for an `average` metric."),
            payloadField("min", &R::min,
                         "Lowest value: the lowest single measurement for an `average` metric, the lowest point "
                         "otherwise."),
            payloadField("max", &R::max, "Highest value, the same way."),
            payloadField("latest", &R::latest,
                         "The newest measurement ever, even from before the range (e.g. the last weight logged)."),
            payloadField("samples", &R::samples,
                         "Only when the query asks for `samples`: the newest individual measurements in the range, "
                         "newest first."),
            payloadField("comparison", &R::comparison,
                         "Only when the query asks to `compare`: the same metric over the other range."),
            payloadField("groups", &R::groups,
                         "Only when the query asks to `groupBy`: the points summed up by the pattern, every group in "
                         "order (Monday to Sunday, 0 to 23 h\u2026), including those without data."),
            payloadField("problem", &R::problem,
                         "Why the series couldn't be read as asked (unknown metric, bad range). It then has no "
                         "points."));
    }
    // The series of a range's grid from the points read, in any order: the points over the grid
    // (empty points for buckets without data, leading ones only with `fill`) and the summary
    // numbers. `label`, `days`, `comparison`, `groups` and `problem` stay absent. Assembled in
    // series/.
    static HealthSeries make(const HealthMetric& metric, const QString& unit, const HealthBuckets& buckets,
                             const QList<HealthPoint>& points, std::optional<HealthSample> latest,
                             std::optional<QList<HealthSample>> samples, bool fill);
    // Every group of the grouping in order, from the points that have a value; the context's
    // calendar carries the range's week start.
    static QList<HealthGroup> makeGroups(const QList<HealthPoint>& points, HealthGrouping grouping,
                                         const HealthMetric& metric, const WidgetDataContext& context);

    QJsonObject toJson() const;
    static Result<HealthSeries> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthSeries&, const HealthSeries&) = default;
};

// The user's characteristics; each absent when the store does not give it.
struct HealthProfile {
    std::optional<QString> dateOfBirth;
    // Holds for the day it was worked out: someone born on 15 June 2000 is 25 on 14 June 2026 and
    // 26 the day after, so a stored profile goes stale.
    std::optional<qint64> age;
    std::optional<QString> biologicalSex;
    std::optional<QString> bloodType;
    std::optional<QString> skinType;
    // There are three states: absent is unknown, false is a stated no. Testing the optional itself
    // succeeds for both true and false, so read the value inside.
    std::optional<bool> wheelchairUse;
    std::optional<QString> moveMode;

    static constexpr auto payload() {
        using R = HealthProfile;
        return payloadRecord(
            "HealthProfile", payloadField("dateOfBirth", &R::dateOfBirth, dayKind, "Date of birth."),
            payloadField("age", &R::age, "Age today, in years."),
            payloadField("biologicalSex", &R::biologicalSex, oneOfWords("female|male|other"),
                         "Sex, as set in the health store."),
            payloadField("bloodType", &R::bloodType, oneOfWords("A+|A-|B+|B-|AB+|AB-|O+|O-"), "Blood type."),
            payloadField("skinType", &R::skinType, oneOfWords("I|II|III|IV|V|VI"), "Fitzpatrick skin type."),
            payloadField("wheelchairUse", &R::wheelchairUse,
                         "Uses a wheelchair (Activity then counts pushes, not steps)."),
            payloadField("moveMode", &R::moveMode, oneOfWords("activeEnergy|moveTime"),
                         "What the Move ring counts: calories, or minutes (Move Time, for children)."));
    }
    QJsonObject toJson() const;
    static Result<HealthProfile> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthProfile&, const HealthProfile&) = default;
};

// The rings of one past day.
struct HealthRingDay {
    QString day;
    // The rings are not optional, so a day that lacks one has no way to say so and has to be left
    // out by whoever builds the list. HealthRings::make likewise gives all three rings or none.
    HealthRing move;
    HealthRing exercise;
    HealthRing stand;

    static constexpr auto payload() {
        using R = HealthRingDay;
        // `exercise` and `stand` have no entries of their own here: the helper, given the record
        // type, adds both, so the two members have to keep the names it uses.
        return payloadRecord("HealthRingDay", payloadField("day", &R::day, dayKind, "The day."),
                             payloadField("move", &R::move, "Move ring."), healthExerciseAndStandRings<R>());
    }
    QJsonObject toJson() const;
    static Result<HealthRingDay> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthRingDay&, const HealthRingDay&) = default;
};

// One named workout list.
struct HealthWorkoutList {
    // With 12 workouts in the range and a limit of 5, this holds 5 while `count` is 12 and
    // `minutes` covers all 12. An average length is therefore `minutes` / `count`, not `minutes`
    // over the size of this list, and `count` can be 0.
    QList<HealthWorkout> workouts;
    qint64 count = 0;
    qint64 minutes = 0;
    // Has meaning only together with the payload's `distanceUnit`, which is not part of this
    // record, so two lists can compare equal although one is in kilometres and the other in miles.
    std::optional<double> distance;
    std::optional<qint64> activeEnergy;
    std::optional<QString> label;
    // Check it before the totals: a list that could not be read and a range without workouts can
    // both show no entries, 0 workouts and 0 minutes.
    std::optional<QString> problem;

    static constexpr auto payload() {
        using R = HealthWorkoutList;
        return payloadRecord(
            "HealthWorkoutList",
            payloadField("workouts", &R::workouts,
                         "The newest workouts in the range, newest first, at most the query's `limit`."),
            payloadField("count", &R::count, "How many workouts there are in the whole range (not only those listed)."),
            payloadField("minutes", &R::minutes, "Their total duration, minutes."),
            payloadField("distance", &R::distance, "Their total distance in the payload's `distanceUnit`, two decimals."),
            payloadField("activeEnergy", &R::activeEnergy, "Their total active energy, kcal."),
            payloadField("label", &R::label, "Only for a `period` query: what the period is called, e.g. \"Q2 2026\"."),
            payloadField("problem", &R::problem, "Why the list couldn't be read as asked."));
    }
    QJsonObject toJson() const;
    static Result<HealthWorkoutList> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthWorkoutList&, const HealthWorkoutList&) = default;
};
