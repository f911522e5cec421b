// Series and workout-list queries and the health options: reading manifest items, the JSON
// form, the checks with their sentences, the effective values and the failure series.
#include "WidgetDataHealth/requests/health_queries.h"

#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/requests/health_series_failure.h"
#include "WidgetDataKit/schema.h"
#include "platform/foundation/json_writer.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace health_queries_test {

// The surrounding array lets a case pass a bare value such as `"stepCount"` or `5`, which
// QJsonDocument would refuse as a whole document.
QJsonValue json(const char* text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]", &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.array().first();
}

QByteArray compact(const QJsonObject& object) { return *JsonWriter::compact(QJsonValue(object)); }

// `fromManifest` hands back a query for bad input too, with the reasons in `parseProblems`.
// `fromJson`, used further down, returns an empty optional instead. A test that needs a clean
// query has to check `parseProblems` itself.
HealthSeriesQuery series(const char* text) { return HealthSeriesQuery::fromManifest(json(text)); }
HealthWorkoutQuery workouts(const char* text) { return HealthWorkoutQuery::fromManifest(json(text)); }

// A query is either read whole or falls back. The fallback keeps the metric if it is text,
// otherwise an empty one, and drops the rest, even parts that were readable: `{"days": 7}` lacks
// its metric, so its days are lost as well.
TEST(HealthQueries, ReadingOneSeriesItem) {
    const struct {
        const char* value;
        const char* metric;
        // True where `parseProblems` must be filled and the other fields must stand at their
        // defaults; `written` is then null and isn't looked at.
        bool fallback;
        const char* written;  // of a query read without trouble
    } cases[] = {
        {R"({"metric": "stepCount", "days": 30, "bucket": "week"})", "stepCount", false,
         R"({"bucket":"week","days":30,"metric":"stepCount"})"},
        {R"({"metric": "stepCount", "weekStart": "Monday"})", "stepCount", true, nullptr},
        {R"({"days": 7})", "", true, nullptr},
        {R"("stepCount")", "", true, nullptr},
        {R"({"metric": "heartRate", "colour": "red"})", "heartRate", true, nullptr},
        {R"({"metric": 5})", "", true, nullptr},
        {R"({"metric": "heartRate", "samples": 5, "compare": "yearAgo", "groupBy": "weekday", "fill": true})",
         "heartRate", false, R"({"compare":"yearAgo","fill":true,"groupBy":"weekday","metric":"heartRate","samples":5})"},
    };
    for (const auto& c : cases) {
        const HealthSeriesQuery query = series(c.value);
        EXPECT_EQ(query.metric, QString::fromLatin1(c.metric)) << c.value;
        EXPECT_EQ(!query.parseProblems.isEmpty(), c.fallback) << c.value;
        if (c.fallback) {
            // A default range writes no keys, so this also shows that the valid `days` of the row
            // without a metric was not kept.
            EXPECT_EQ(query.dates, HealthRange{}) << c.value;
            EXPECT_FALSE(query.bucket || query.groupBy || query.compare || query.samples || query.fill) << c.value;
            // For a fallback `problems()` gives the parse problems and adds no checks. Otherwise
            // the rows with an empty metric would also complain about an unknown metric.
            EXPECT_EQ(query.problems(), query.parseProblems) << c.value;
        } else {
            // The text is compared byte for byte, which checks that keys are sorted and that
            // fields not given are left out.
            EXPECT_EQ(compact(query.toJson()), QByteArray(c.written)) << c.value;
        }
    }
    // A wrong value gives one sentence that starts with its key, so the manifest's writer can find
    // the place. An unknown key is named in its sentence too.
    EXPECT_EQ(series(R"({"metric": "stepCount", "weekStart": "Monday"})").parseProblems.size(), 1);
    EXPECT_TRUE(series(R"({"metric": "stepCount", "weekStart": "Monday"})").parseProblems.first().startsWith(u"weekStart"));
    EXPECT_TRUE(series(R"({"metric": "heartRate", "colour": "red"})").parseProblems.first().contains(u"colour"));
}

// The readers take `null` as absent; the schema check of a manifest item does not.
TEST(HealthQueries, ReadersTakeNullAsAbsent) {
    // This goes through `fromJson`, not `fromManifest`, because only the direct reader treats null
    // this way. The three null keys must be missing again when the query is written.
    const std::optional<HealthSeriesQuery> read = HealthSeriesQuery::fromJson(
        json(R"({"metric": "heartRate", "compare": "previous", "days": null, "bucket": null, "samples": null})")
            .toObject());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(compact(read->toJson()), QByteArray(R"({"compare":"previous","metric":"heartRate"})"));
    const std::optional<HealthWorkoutQuery> workout =
        HealthWorkoutQuery::fromJson(json(R"({"activities": null, "limit": null, "routes": null})").toObject());
    ASSERT_TRUE(workout.has_value());
    EXPECT_EQ(workout->toJson(), QJsonObject());
    // The metric is required, so a null that counts as absent makes the whole reading fail.
    EXPECT_FALSE(HealthSeriesQuery::fromJson(json(R"({"metric": null})").toObject()).has_value());
}

// A value that fits the schema but does not decode is the fallback with one sentence, never
// a query without problems.
TEST(HealthQueries, ValuesThatPassTheSchemaButDoNotDecode) {
    // 1e300 is a whole number to the schema but far beyond what a 64-bit integer holds, so
    // decoding `days` fails after the schema has passed. The metric survives, as with other
    // fallbacks.
    const QStringList invalid{QStringLiteral("not a valid query.")};
    const HealthSeriesQuery s = series(R"({"metric": "stepCount", "days": 1e300})");
    EXPECT_EQ(s.metric, QStringLiteral("stepCount"));
    EXPECT_EQ(s.parseProblems, invalid);
    const HealthWorkoutQuery w = workouts(R"({"days": 1e300})");
    EXPECT_EQ(w.parseProblems, invalid);
    // The range and limit checks don't run on a fallback, so the one sentence is not followed by
    // others.
    EXPECT_EQ(w.problems(), invalid);
}

// Covers a full item, an unknown activity and an empty item. An empty object is a valid workout
// query, unlike a series item, which needs its metric.
TEST(HealthQueries, ReadingOneWorkoutListItem) {
    const HealthWorkoutQuery read =
        workouts(R"({"activities": ["running", "cycling"], "limit": 5, "routes": true, "period": "month"})");
    EXPECT_TRUE(read.parseProblems.isEmpty());
    EXPECT_EQ(read.activities, QStringList({QStringLiteral("running"), QStringLiteral("cycling")}));
    EXPECT_EQ(read.dates.period, HealthPeriod::month);
    // The range has no object of its own: `period` is written beside the query's other keys. The
    // activities keep the order in which they were given.
    EXPECT_EQ(compact(read.toJson()),
              QByteArray(R"({"activities":["running","cycling"],"limit":5,"period":"month","routes":true})"));

    // From a manifest, an unknown activity is already stopped while reading, as a parse problem.
    // The sentence that lists the known names is reached by queries built in code.
    const HealthWorkoutQuery unknown = workouts(R"({"activities": ["running", "jogging"]})");
    ASSERT_EQ(unknown.parseProblems.size(), 1);
    EXPECT_TRUE(unknown.parseProblems.first().startsWith(u"activities"));

    const HealthWorkoutQuery empty = workouts("{}");
    EXPECT_TRUE(empty.problems().isEmpty());
    // The defaults come from the effective values, while the stored fields stay absent, as the
    // last check of this test shows. Thirty default days in day buckets make 30 points.
    EXPECT_EQ(empty.effectiveLimit(), 20);
    EXPECT_EQ(empty.effectiveRange().defaultDays, 30);
    EXPECT_EQ(empty.effectiveRange().pointCount(), 30);
    EXPECT_FALSE(empty.activities || empty.routes || empty.limit);
}

// The point estimate multiplies out to the longest case: 900 days × 24 = 21600 hours, and 5 years
// × 366 × 24 = 43920 hours. Both pass the limits on the range itself and fail only at 20000
// points, as do 30000 day buckets. Several problems come in a fixed order: range, metric, samples.
TEST(HealthQueries, SeriesChecks) {
    // `steps` passes as another name for a metric, `step` gets suggestions, and `stepz` is only
    // pointed to the table. A grouping conflicts only with a bucket that was given explicitly, so
    // `weekday` without a bucket is fine.
    const struct {
        const char* value;
        QStringList problems;
    } cases[] = {
        {R"({"metric": "stepCount"})", {}},
        {R"({"metric": "steps", "days": 5})", {}},
        {R"({"metric": "stepz"})", {QString::fromUtf8("no metric called “stepz”. See the metric table.")}},
        {R"({"metric": "step"})", {QString::fromUtf8("no metric called “step”. Did you mean `stepCount`, `walkingStepLength`?")}},
        {R"({"metric": "stepCount", "samples": 501})", {QString::fromUtf8("`samples` must be 0–500.")}},
        {R"({"metric": "stepCount", "samples": -1})", {QString::fromUtf8("`samples` must be 0–500.")}},
        {R"({"metric": "stepCount", "samples": 0})", {}},
        {R"({"metric": "stepCount", "samples": 500})", {}},
        {R"({"metric": "stepCount", "groupBy": "weekday", "bucket": "week"})",
         {QStringLiteral("`groupBy: \"weekday\"` groups day buckets: leave out `bucket` or make it `\"day\"`.")}},
        {R"({"metric": "stepCount", "groupBy": "hourOfDay", "bucket": "day"})",
         {QStringLiteral("`groupBy: \"hourOfDay\"` groups hour buckets: leave out `bucket` or make it `\"hour\"`.")}},
        {R"({"metric": "stepCount", "groupBy": "weekday"})", {}},
        {R"({"metric": "stepCount", "days": 900, "bucket": "hour"})",
         {QStringLiteral("that's about 21600 hours; at most 20000 points. Use a longer `bucket`.")}},
        {R"({"metric": "stepCount", "period": "year", "count": 5, "bucket": "hour"})",
         {QStringLiteral("that's about 43920 hours; at most 20000 points. Use a longer `bucket`.")}},
        {R"({"metric": "stepCount", "days": 30000})",
         {QStringLiteral("that's about 30000 days; at most 20000 points. Use a longer `bucket`.")}},
        // Other problems hide the point count.
        {R"({"metric": "stepz", "days": 900, "bucket": "hour"})",
         {QString::fromUtf8("no metric called “stepz”. See the metric table.")}},
        {R"({"metric": "stepCount", "days": 0, "hours": 3, "samples": 600})",
         {QString::fromUtf8("use only one of `days`, `hours`, `minutes`, `period` and `from`/`to`."),
          QString::fromUtf8("`days` must be 1–40000."), QString::fromUtf8("`samples` must be 0–500.")}},
    };
    for (const auto& c : cases) {
        const HealthSeriesQuery query = series(c.value);
        // The values must pass the schema, because `problems()` of a fallback would return the
        // parse problems and the checks meant here would not run.
        ASSERT_TRUE(query.parseProblems.isEmpty()) << c.value << query.parseProblems.join(u'|').toStdString();
        EXPECT_EQ(query.problems(), c.problems) << c.value;
    }
}

// The fields are set directly, since `fromManifest` would turn an unknown activity into a parse
// problem before this check. Unknown names are listed as given, repeats included, and case counts:
// `Running` is unknown. Range problems come first, then activities, then the limit.
TEST(HealthQueries, WorkoutListChecksForQueriesMadeInCode) {
    // The whole list of known activities is part of the sentence, in alphabetical order. Adding or
    // renaming an activity means changing this text too.
    const QString use = QStringLiteral(
        ". Use: basketball, climbing, cooldown, core, crossTraining, cycling, dance, elliptical, hiit, hiking, other, "
        "pilates, rowing, running, skiing, snowboarding, soccer, stairs, strength, swimming, tennis, walking, yoga.");
    const struct {
        // An empty optional leaves the field of the query absent, so such a row tests only the
        // fields it names.
        std::optional<QStringList> activities;
        std::optional<qint64> limit;
        std::optional<qint64> days;
        QStringList problems;
    } cases[] = {
        {QStringList{QStringLiteral("running"), QStringLiteral("jogging")}, {}, {},
         {QStringLiteral("unknown activities: jogging") + use}},
        {QStringList{QStringLiteral("zumba"), QStringLiteral("Running"), QStringLiteral("zumba")}, {}, {},
         {QStringLiteral("unknown activities: zumba, Running, zumba") + use}},
        {{}, 0, {}, {QString::fromUtf8("`limit` must be 1–200.")}},
        {{}, 201, {}, {QString::fromUtf8("`limit` must be 1–200.")}},
        {{}, 1, {}, {}},
        {{}, 200, {}, {}},
        {QStringList{QStringLiteral("x")}, 0, 0,
         {QString::fromUtf8("`days` must be 1–40000."), QStringLiteral("unknown activities: x") + use,
          QString::fromUtf8("`limit` must be 1–200.")}},
    };
    for (const auto& c : cases) {
        HealthWorkoutQuery query;
        query.activities = c.activities;
        query.limit = c.limit;
        query.dates.days = c.days;
        EXPECT_EQ(query.problems(), c.problems);
    }
}

// The bucket is chosen in steps: an explicit `bucket` wins, then the one `groupBy` needs, then
// hour for a range in hours or minutes, and day otherwise. So `monthOfYear` with `hours` gives
// month. `quarter` with `weekday` stays quarter, although the check refuses that pair.
TEST(HealthQueries, EffectiveBuckets) {
    const struct {
        const char* value;
        HealthBucket bucket;
    } cases[] = {
        {R"({"metric": "stepCount"})", HealthBucket::day},
        {R"({"metric": "stepCount", "hours": 6})", HealthBucket::hour},
        {R"({"metric": "stepCount", "minutes": 60})", HealthBucket::hour},
        {R"({"metric": "stepCount", "groupBy": "monthOfYear", "hours": 6})", HealthBucket::month},
        {R"({"metric": "stepCount", "groupBy": "dayOfMonth"})", HealthBucket::day},
        {R"({"metric": "stepCount", "groupBy": "hourOfDay"})", HealthBucket::hour},
        {R"({"metric": "stepCount", "bucket": "quarter", "groupBy": "weekday"})", HealthBucket::quarter},
    };
    for (const auto& c : cases) {
        const HealthSeriesQuery query = series(c.value);
        EXPECT_EQ(query.effectiveBucket(), c.bucket) << c.value;
        // The effective range must carry the same bucket, because the point estimate reads it from
        // the range. The default of 7 days is the one for series; workout lists use 30.
        EXPECT_EQ(query.effectiveRange().bucket, c.bucket) << c.value;
        EXPECT_EQ(query.effectiveRange().defaultDays, 7) << c.value;
    }
}

// Builds the series that stands in for a query that can't be answered. The bucket is the effective
// one, so `minutes` gives hour and `monthOfYear` gives month, while the range and the grouping
// themselves don't appear. A known metric is written under its main name, `STEPS` as `stepCount`;
// an unknown one stays as it was.
TEST(HealthQueries, FailureSeriesCarriesOnlyMetricBucketPointsAndProblem) {
    const struct {
        const char* value;
        // These sentences are handed in and joined with a single space, `a` and `b` to `a b`; the
        // query's own `problems()` are not used. An empty list still writes the `problem` key,
        // with empty text.
        QStringList problems;
        const char* written;
    } cases[] = {
        {R"({"metric": "stepz", "hours": 3})", {QStringLiteral("a"), QStringLiteral("b")},
         R"({"bucket":"hour","metric":"stepz","points":[],"problem":"a b"})"},
        {R"({"metric": "STEPS"})", {}, R"({"bucket":"day","metric":"stepCount","points":[],"problem":""})"},
        {R"({"metric": "stepz", "minutes": 5})", {QStringLiteral("x")},
         R"({"bucket":"hour","metric":"stepz","points":[],"problem":"x"})"},
        {R"({"metric": "stepz", "groupBy": "monthOfYear"})", {QStringLiteral("x")},
         R"({"bucket":"month","metric":"stepz","points":[],"problem":"x"})"},
        {R"({"metric": "stepz", "groupBy": "weekday", "hours": 2})", {QStringLiteral("x")},
         R"({"bucket":"day","metric":"stepz","points":[],"problem":"x"})"},
        {R"({"metric": "stepz", "groupBy": "hourOfDay", "bucket": "quarter"})", {QStringLiteral("x")},
         R"({"bucket":"quarter","metric":"stepz","points":[],"problem":"x"})"},
    };
    for (const auto& c : cases) {
        const HealthSeries failure = healthSeriesFailure(series(c.value), c.problems);
        EXPECT_EQ(compact(failure.toJson()), QByteArray(c.written)) << c.value;
    }
}

// This form is strict, unlike `HealthOptions::read`, which keeps what it can: a single bad item
// makes `fromJson` return nothing. `series`, `workoutLists` and `profile` are required, and only
// `ringDays` may be missing.
TEST(HealthOptions, JsonFormReadsRequiredKeysAndWritesPresentOnes) {
    const std::optional<HealthOptions> empty =
        HealthOptions::fromJson(json(R"({"series": {}, "workoutLists": {}, "profile": false})"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_FALSE(empty->ringDays.has_value());
    EXPECT_EQ(compact(empty->toJson()), QByteArray(R"({"profile":false,"series":{},"workoutLists":{}})"));

    // The keys are already in sorted order and nothing optional is empty, so reading and writing
    // must give back exactly these bytes.
    const char* full = R"({"profile":true,"ringDays":7,"series":{"steps":{"days":3,"metric":"stepCount"}},)"
                       R"("workoutLists":{"runs":{"activities":["running"],"limit":3}}})";
    const std::optional<HealthOptions> read = HealthOptions::fromJson(json(full));
    ASSERT_TRUE(read.has_value());
    // The 30 default days of a workout list aren't part of the JSON, so the reader has to put them
    // back.
    EXPECT_EQ(read->workoutLists.value(QStringLiteral("runs")).dates.defaultDays, 30);
    EXPECT_EQ(compact(read->toJson()), QByteArray(full));
    EXPECT_EQ(HealthOptions::fromJson(QJsonValue(read->toJson())), read);

    // Each text has one fault: a missing required key, a null profile, a series without its metric
    // or not an object, a limit given as text, ring days that aren't whole, or an array in place
    // of the object.
    const char* failing[] = {
        R"({"workoutLists": {}, "profile": false})",
        R"({"series": {}, "profile": false})",
        R"({"series": {}, "workoutLists": {}})",
        R"({"series": {}, "workoutLists": {}, "profile": null})",
        R"({"series": {"a": {"days": 3}}, "workoutLists": {}, "profile": false})",
        R"({"series": {"a": 5}, "workoutLists": {}, "profile": false})",
        R"({"series": {}, "workoutLists": {"w": {"limit": "5"}}, "profile": false})",
        R"({"series": {}, "workoutLists": {}, "profile": false, "ringDays": 2.5})",
        R"([])",
    };
    for (const char* text : failing) EXPECT_FALSE(HealthOptions::fromJson(json(text)).has_value()) << text;
}

// Two queries that differ only in their parse problems are different here, although
// `fingerprint()` gives options holding them the same key. Don't use one in place of the other.
TEST(HealthOptions, EqualityAndHashIncludeParseProblems) {
    HealthSeriesQuery a = series(R"({"metric": "stepCount"})");
    HealthSeriesQuery b = a;
    EXPECT_EQ(qHash(a), qHash(b));
    b.parseProblems = {QStringLiteral("x")};
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));

    HealthOptions first;
    first.series.insert(QStringLiteral("b"), a);
    first.series.insert(QStringLiteral("a"), b);
    // The items go in the other way round. A QMap is ordered by key, so the order of insertion
    // must affect neither equality nor hash.
    HealthOptions second;
    second.series.insert(QStringLiteral("a"), b);
    second.series.insert(QStringLiteral("b"), a);
    EXPECT_EQ(first, second);
    EXPECT_EQ(qHash(first), qHash(second));
    // Inserting under an existing key replaces its value. Now only the parse problems of item `a`
    // differ, and that is enough to make the options unequal.
    second.series.insert(QStringLiteral("a"), a);
    EXPECT_NE(first, second);
}

}  // namespace health_queries_test
