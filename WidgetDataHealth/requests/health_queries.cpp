/*
 * Turns JSON into queries for Health series and workout lists, writes them back, checks them and
 * hashes them, alone or gathered by name in the options. A manifest item goes through
 * fromManifest, which checks the schema and gives a query even on failure, with the sentences in
 * `parseProblems`; fromJson gives nothing instead. problems() must be asked before a query is
 * used: it returns those sentences alone, or else checks what the schema can't express. The
 * effective bucket and range fill in what the query left out, while the stored members stay as
 * read, so toJson writes only what was given.
 */
#include "WidgetDataHealth/requests/health_queries.h"

#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/model/health_workout.h"
#include "WidgetDataHealth/requests/health_hashing.h"
#include "WidgetDataKit/query_json.h"
#include "WidgetDataKit/schema.h"
#include "platform/foundation/text.h"

#include <QJsonArray>
#include <algorithm>

namespace {

// Shared by the optional reads below, so that a JSON null counts as a member left out in series,
// workout lists and options alike.
constexpr JsonNull nullIsAbsent = JsonNull::absent;

// The schema's choices come from the enum itself, so a case added to it shows up in the schema
// without a second list to keep in step.
template <typename Enum>
QStringList caseNames() {
    QStringList names;
    for (Enum value : allCases<Enum>()) names.append(rawValue(value));
    return names;
}

// Sorts a copy by code point, which gives the schema and the problem sentence the same fixed
// order, independent of the order of activityKeys and of the locale.
QStringList sortedActivityKeys() {
    QStringList keys = HealthWorkout::activityKeys();
    std::sort(keys.begin(), keys.end(), codePointLess);
    return keys;
}

// The schema's sentences, else the decoded value; a value that fits the schema can still fail to
// decode (a whole number beyond 64 bits), which gives one sentence rather than a query without
// problems.
template <typename Query, typename Fallback>
Query readManifestItem(const QJsonValue& value, const Fallback& fallback) {
    // The schema check has to come first: fromJson reports only that it failed, while the schema's
    // sentences tell the manifest's writer what to change.
    if (QStringList problems = entrySchemaProblems(value, Query::schema()); !problems.isEmpty())
        return fallback(std::move(problems));
    std::optional<Query> query = Query::fromJson(value.toObject());
    if (!query) return fallback(QStringList{QStringLiteral("not a valid query.")});
    return std::move(*query);
}

}  // namespace

// The bucket whose points can be sorted into the grouping's groups: a day's total can't be split
// by hour, so `hourOfDay` needs hours, while weekdays and days of the month both need days. The
// switch has no default, which lets a compiler warn about a new case; the last return covers a
// value outside the enum.
HealthBucket neededBucket(HealthGrouping grouping) {
    switch (grouping) {
    case HealthGrouping::hourOfDay: return HealthBucket::hour;
    case HealthGrouping::monthOfYear: return HealthBucket::month;
    case HealthGrouping::weekday:
    case HealthGrouping::dayOfMonth: return HealthBucket::day;
    }
    return HealthBucket::day;
}

// Series queries.

std::optional<HealthSeriesQuery> HealthSeriesQuery::fromJson(const QJsonObject& object) {
    // `metric` is the one member that must be present. Its name is not looked up here, so a query
    // for an unknown metric still decodes and is reported by problems().
    HealthSeriesQuery query;
    const QJsonValue metric = object.value(QStringLiteral("metric"));
    if (!metric.isString()) return std::nullopt;
    query.metric = metric.toString();
    // Stops at the first member that can't be read. What was filled in by then is dropped with the
    // local query.
    const bool read = readOptionalRaw(object, QStringLiteral("bucket"), query.bucket, nullIsAbsent) &&
                      readOptionalRaw(object, QStringLiteral("groupBy"), query.groupBy, nullIsAbsent) &&
                      readOptionalRaw(object, QStringLiteral("compare"), query.compare, nullIsAbsent) &&
                      readOptionalInteger(object, QStringLiteral("samples"), query.samples, nullIsAbsent) &&
                      readOptionalBool(object, QStringLiteral("fill"), query.fill, nullIsAbsent);
    if (!read) return std::nullopt;
    // The range has no object of its own: its members lie beside `metric` and `bucket`, so it
    // reads from the same object, just as toJson writes it.
    std::optional<HealthRange> dates = HealthRange::fromJson(object);
    if (!dates) return std::nullopt;
    query.dates = std::move(*dates);
    return query;
}

// Absent members are left out rather than written with their defaults, so they read back as
// absent. A `fill` of false is written, and stays distinct from one that was never given.
// `parseProblems` is not part of the JSON.
QJsonObject HealthSeriesQuery::toJson() const {
    QJsonObject object{{QStringLiteral("metric"), metric}};
    if (bucket) object.insert(QStringLiteral("bucket"), rawValue(*bucket));
    if (groupBy) object.insert(QStringLiteral("groupBy"), rawValue(*groupBy));
    if (compare) object.insert(QStringLiteral("compare"), rawValue(*compare));
    if (samples) object.insert(QStringLiteral("samples"), *samples);
    if (fill) object.insert(QStringLiteral("fill"), *fill);
    dates.writeJson(object);
    return object;
}

// Built once, on the first call. The limits on `samples` and on points appear here only as text
// for the reader, filled in from the constants; problems() enforces them.
const Schema& HealthSeriesQuery::schema() {
    static const Schema schema = [] {
        using F = Schema::Field;
        // A free string rather than a list of choices, so a misspelt metric passes the schema and
        // gets its suggestions from problems().
        QList<F> fields{F::required(QStringLiteral("metric"), Schema::string(),
                                    QStringLiteral("What to read: a key from the metric table below, e.g. "
                                                   "`stepCount`, `heartRate`, `bodyMass`, `sleepAnalysis`, "
                                                   "`dietaryCaffeine`."))};
        // Adds the range's fields at the same level as the others, matching the flat form that
        // fromJson reads.
        fields.append(HealthRange::schemaFields(defaultDays));
        fields.append(F::optional(
            QStringLiteral("bucket"), Schema::oneOf(caseNames<HealthBucket>()),
            QStringLiteral("How long each point covers: `hour`, `day` (the default; `hour` with `hours` and "
                           "`minutes`), `week`, `month`, `quarter`, `year`, or `all` for one point. The range starts "
                           "at the beginning of its first bucket (a week bucket starts on the week's first day). At "
                           "most ") +
                QString::number(maxPoints) + QStringLiteral(" points.")));
        // The buckets named in this text repeat neededBucket in words; change the two together.
        fields.append(F::optional(
            QStringLiteral("groupBy"), Schema::oneOf(caseNames<HealthGrouping>()),
            QStringLiteral("Also sum up the points by a pattern (`groups`): `weekday` (\"which day of the week do I "
                           "walk most\"), `hourOfDay` (\"when am I most active\"), `dayOfMonth`, or `monthOfYear` "
                           "(\"which month do I sleep best\"). Sets the bucket it needs (days; hours for "
                           "`hourOfDay`; months for `monthOfYear`). Use a long range (e.g. `days: 90`) so each group "
                           "has enough points.")));
        fields.append(F::optional(
            QStringLiteral("compare"), Schema::oneOf(caseNames<HealthComparisonKind>()),
            QStringLiteral("Also read the same metric over another range (`comparison`): `previous`, the range just "
                           "before, as long as this one (last month for this month, the 7 days before for `days: "
                           "7`); or `yearAgo`, the same range a year earlier. With `toDate`, both end at the same "
                           "point.")));
        fields.append(F::optional(
            QStringLiteral("samples"), Schema::integer(),
            QStringLiteral("Also list the newest this many individual measurements in the range, 0\u2013") +
                QString::number(maxSamples) +
                QStringLiteral(" (`samples`), newest first: the readings of a measured metric (\"my last heart-rate "
                               "readings\"). Default 0.")));
        fields.append(F::optional(
            QStringLiteral("fill"), Schema::boolean(),
            QStringLiteral("`true`: `points` has every bucket of the range, from its first, even before the first "
                           "data (one row per day for \"the last 7 days\", however many have data). Default "
                           "`false`: points start at the first bucket with data.")));
        return Schema::object(QStringLiteral("HealthSeriesQuery"), std::move(fields));
    }();
    return schema;
}

// Keeps the metric where it can be read, so a failed query still tells which metric it was for;
// the other members stay at their defaults. For example, `stepCount` with a `bucket` of 5 fails
// the schema, and the result has the metric and the sentences but no bucket. A value that is no
// object leaves the metric empty.
HealthSeriesQuery HealthSeriesQuery::fallback(const QJsonValue& value, QStringList problems) {
    HealthSeriesQuery query;
    const QJsonValue metric = value.toObject().value(QStringLiteral("metric"));
    if (value.isObject() && metric.isString()) query.metric = metric.toString();
    query.parseProblems = std::move(problems);
    return query;
}

// The lambda holds `value` by reference, which is enough because readManifestItem calls it before
// returning.
HealthSeriesQuery HealthSeriesQuery::fromManifest(const QJsonValue& value) {
    return readManifestItem<HealthSeriesQuery>(
        value, [&value](QStringList problems) { return fallback(value, std::move(problems)); });
}

// Looked up anew on each call and empty for an unknown name, so a caller that skipped problems()
// has to test the result.
std::optional<HealthMetric> HealthSeriesQuery::catalogMetric() const { return HealthMetric::named(metric); }

// The order decides: a given bucket wins, then the one the grouping needs, then the range's own
// unit. With no bucket, `groupBy: "monthOfYear"` gives months even for a range in hours; with
// neither, a range in hours or minutes gives hours and any other gives days. A given bucket that
// clashes with the grouping is still returned here, and problems() reports it.
HealthBucket HealthSeriesQuery::effectiveBucket() const {
    if (bucket) return *bucket;
    if (groupBy) return neededBucket(*groupBy);
    return dates.hours || dates.minutes ? HealthBucket::hour : HealthBucket::day;
}

// A copy of the range with the bucket settled. Use it rather than `dates` for checks and counts,
// since the number of points depends on the bucket.
HealthRange HealthSeriesQuery::effectiveRange() const {
    HealthRange range = dates;
    range.bucket = effectiveBucket();
    return range;
}

// Parse problems are returned alone: after a failed parse the members hold defaults, and checking
// them would add misleading sentences, such as one about a metric with an empty name.
QStringList HealthSeriesQuery::problems() const {
    if (!parseProblems.isEmpty()) return parseProblems;
    const HealthRange range = effectiveRange();
    QStringList problems = range.problems();
    // Each suggestion is put in backquotes. If the only one is `stepCount`, the sentence ends with
    // "Did you mean `stepCount`?"; without any, it points to the metric table.
    if (!catalogMetric()) {
        const QStringList suggestions = HealthMetric::suggestions(metric);
        QStringList quoted;
        for (const QString& key : suggestions) quoted.append(QLatin1Char('`') + key + QLatin1Char('`'));
        problems.append(QStringLiteral("no metric called \u201C") + metric + QStringLiteral("\u201D.") +
                        (quoted.isEmpty() ? QStringLiteral(" See the metric table.")
                                          : QStringLiteral(" Did you mean ") + quoted.join(QStringLiteral(", ")) +
                                                QLatin1Char('?')));
    }
    // 0 is allowed and asks for no measurements, the same as the default the schema describes.
    if (samples && (*samples < 0 || *samples > maxSamples))
        problems.append(QStringLiteral("`samples` must be 0\u2013") + QString::number(maxSamples) + QLatin1Char('.'));
    // Only a given bucket can clash, since effectiveBucket otherwise takes the needed one.
    // `groupBy: "weekday"` with `bucket: "month"` is reported with `day` as the bucket to use,
    // while `bucket: "day"` passes as redundant but right.
    if (groupBy && bucket && *bucket != neededBucket(*groupBy)) {
        const QString needed = rawValue(neededBucket(*groupBy));
        problems.append(QStringLiteral("`groupBy: \"") + rawValue(*groupBy) + QStringLiteral("\"` groups ") + needed +
                        QStringLiteral(" buckets: leave out `bucket` or make it `\"") + needed +
                        QStringLiteral("\"`."));
    }
    // Counts points only once all the other checks have passed, because a range with problems of
    // its own gives no count worth reporting. The bucket drives the number: 90 days are about 90
    // points by day but about 2160 by hour, hence the advice to use a longer one.
    if (problems.isEmpty()) {
        const qint64 points = range.pointCount();
        if (points > maxPoints)
            problems.append(QStringLiteral("that's about ") + QString::number(points) + QLatin1Char(' ') +
                            rawValue(range.bucket) + QStringLiteral("s; at most ") + QString::number(maxPoints) +
                            QStringLiteral(" points. Use a longer `bucket`."));
    }
    return problems;
}

// Workout-list queries.

std::optional<HealthWorkoutQuery> HealthWorkoutQuery::fromJson(const QJsonObject& object) {
    // No member of its own is required here. Activity names and the limit are taken as they come,
    // and problems() checks them.
    HealthWorkoutQuery query;
    const bool read = readOptionalTexts(object, QStringLiteral("activities"), query.activities, nullIsAbsent) &&
                      readOptionalInteger(object, QStringLiteral("limit"), query.limit, nullIsAbsent) &&
                      readOptionalBool(object, QStringLiteral("routes"), query.routes, nullIsAbsent);
    if (!read) return std::nullopt;
    std::optional<HealthRange> dates = HealthRange::fromJson(object);
    if (!dates) return std::nullopt;
    query.dates = std::move(*dates);
    // HealthRange::fromJson is not told which query it reads for, so the workout lists' own
    // default length is set afterwards.
    query.dates.defaultDays = defaultDays;
    return query;
}

// An empty `activities` list is written as an empty array and so stays distinct from an absent
// one, which means all kinds.
QJsonObject HealthWorkoutQuery::toJson() const {
    QJsonObject object;
    if (activities) object.insert(QStringLiteral("activities"), QJsonArray::fromStringList(*activities));
    if (limit) object.insert(QStringLiteral("limit"), *limit);
    if (routes) object.insert(QStringLiteral("routes"), *routes);
    dates.writeJson(object);
    return object;
}

// Here the activities are a fixed list of choices, so an unknown one in a manifest already fails
// the schema. The bounds of `limit` are only described, and problems() checks them.
const Schema& HealthWorkoutQuery::schema() {
    static const Schema schema = [] {
        using F = Schema::Field;
        QList<F> fields{F::optional(QStringLiteral("activities"), Schema::array(Schema::oneOf(sortedActivityKeys())),
                                    QStringLiteral("Only these kinds of workout. Default: all."))};
        fields.append(HealthRange::schemaFields(defaultDays));
        fields.append(F::optional(QStringLiteral("limit"), Schema::integer(),
                                  QStringLiteral("Most workouts listed, newest first, 1\u2013") +
                                      QString::number(maxLimit) +
                                      QStringLiteral(". Default ") + QString::number(defaultLimit) +
                                      QStringLiteral(". The totals count every workout in the range.")));
        fields.append(F::optional(QStringLiteral("routes"), Schema::boolean(),
                                  QStringLiteral("`true`: the newest ") + QString::number(maxRoutes) +
                                      QStringLiteral(" come with their GPS `route`. Routes are large and precise "
                                                     "locations; ask only when you draw them.")));
        return Schema::object(QStringLiteral("HealthWorkoutQuery"), std::move(fields));
    }();
    return schema;
}

// Keeps only the sentences: unlike a series, a workout list has no required member that would tell
// what it was for.
HealthWorkoutQuery HealthWorkoutQuery::fallback(QStringList problems) {
    HealthWorkoutQuery query;
    query.parseProblems = std::move(problems);
    return query;
}

HealthWorkoutQuery HealthWorkoutQuery::fromManifest(const QJsonValue& value) {
    return readManifestItem<HealthWorkoutQuery>(
        value, [](QStringList problems) { return fallback(std::move(problems)); });
}

// Workout lists have no bucket option, so the range is fixed to days. The default length is set
// again because a query made without fromJson, such as the fallback, has not received it there.
HealthRange HealthWorkoutQuery::effectiveRange() const {
    HealthRange range = dates;
    range.bucket = HealthBucket::day;
    range.defaultDays = defaultDays;
    return range;
}

// As with series, parse problems stand alone, because the members beside them are only defaults.
QStringList HealthWorkoutQuery::problems() const {
    if (!parseProblems.isEmpty()) return parseProblems;
    QStringList problems = effectiveRange().problems();
    // Needed although the schema lists the activities: a query decoded by fromJson directly has
    // not been through the schema. Unknown names are gathered first, so several of them give one
    // sentence with a single list of the valid keys.
    QStringList unknown;
    for (const QString& activity : activities.value_or(QStringList{}))
        if (!HealthWorkout::activities().contains(activity)) unknown.append(activity);
    if (!unknown.isEmpty())
        problems.append(QStringLiteral("unknown activities: ") + unknown.join(QStringLiteral(", ")) +
                        QStringLiteral(". Use: ") + sortedActivityKeys().join(QStringLiteral(", ")) +
                        QLatin1Char('.'));
    // Unlike `samples`, 0 is refused here; an absent limit passes.
    if (limit && (*limit < 1 || *limit > maxLimit))
        problems.append(QStringLiteral("`limit` must be 1\u2013") + QString::number(maxLimit) + QLatin1Char('.'));
    return problems;
}

// Options.

namespace {

// All or nothing: a missing key, an entry that is no object or a query that doesn't decode fails
// the whole map. Entries read before the failure stay in `into`, so the caller must discard it on
// false, as HealthOptions::fromJson does.
template <typename Query>
bool readQueries(const QJsonObject& object, const QString& key, QMap<QString, Query>& into) {
    const QJsonValue member = object.value(key);
    if (!member.isObject()) return false;
    const QJsonObject entries = member.toObject();
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
        if (!entry.value().isObject()) return false;
        std::optional<Query> query = Query::fromJson(entry.value().toObject());
        if (!query) return false;
        into.insert(entry.key(), std::move(*query));
    }
    return true;
}

// An empty map gives an empty object rather than nothing, which readQueries relies on, since it
// refuses a missing key.
template <typename Query>
QJsonObject writeQueries(const QMap<QString, Query>& queries) {
    QJsonObject object;
    for (auto entry = queries.constBegin(); entry != queries.constEnd(); ++entry)
        object.insert(entry.key(), entry.value().toJson());
    return object;
}

// QMap runs in key order, so equal maps give the same hash however they were filled. An empty map
// returns the seed unchanged.
template <typename Query>
size_t hashQueries(const QMap<QString, Query>& queries, size_t seed) {
    for (auto entry = queries.constBegin(); entry != queries.constEnd(); ++entry)
        seed = qHashMulti(seed, entry.key(), entry.value());
    return seed;
}

}  // namespace

// The strict counterpart of toJson, not a reader of manifests: both maps and a boolean `profile`
// must be there, and only `ringDays` may be missing. A manifest, where each of these is optional,
// goes through read() instead.
std::optional<HealthOptions> HealthOptions::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    HealthOptions options;
    const QJsonValue profile = object.value(QStringLiteral("profile"));
    if (!profile.isBool()) return std::nullopt;
    options.profile = profile.toBool();
    const bool read = readQueries(object, QStringLiteral("series"), options.series) &&
                      readQueries(object, QStringLiteral("workoutLists"), options.workoutLists) &&
                      readOptionalInteger(object, QStringLiteral("ringDays"), options.ringDays, nullIsAbsent);
    if (!read) return std::nullopt;
    return options;
}

// Writes both maps and `profile` even when empty or false, because fromJson refuses an object
// without them.
QJsonObject HealthOptions::toJson() const {
    QJsonObject object{{QStringLiteral("series"), writeQueries(series)},
                       {QStringLiteral("workoutLists"), writeQueries(workoutLists)},
                       {QStringLiteral("profile"), profile}};
    if (ringDays) object.insert(QStringLiteral("ringDays"), *ringDays);
    return object;
}

const Schema& HealthOptions::schema() {
    static const Schema schema = [] {
        using F = Schema::Field;
        // The dictionaries describe only the queries inside them. How many names are allowed is
        // just text here; the limit itself is passed on with the sections that read the manifest.
        return Schema::object(
            QStringLiteral("HealthOptions"),
            {F::optional(QStringLiteral("series"), Schema::dictionary(HealthSeriesQuery::schema()),
                         QStringLiteral("Series of any Health metric, by a name you choose (letters, digits and "
                                        "`_`, starting with a letter), up to ") +
                             QString::number(maxSeries) +
                             QStringLiteral(". Each arrives as `W.data.health.series[name]`.")),
             F::optional(QStringLiteral("workoutLists"), Schema::dictionary(HealthWorkoutQuery::schema()),
                         QStringLiteral("Lists of workouts, by a name you choose, up to ") +
                             QString::number(maxWorkoutLists) +
                             QStringLiteral(". Each arrives as `W.data.health.workoutLists[name]`.")),
             F::optional(QStringLiteral("profile"), Schema::boolean(),
                         QStringLiteral("`true`: also read the user's date of birth, sex, blood type, skin type and "
                                        "wheelchair use (`W.data.health.profile`).")),
             F::optional(QStringLiteral("ringDays"), Schema::integer(),
                         QStringLiteral("Also read the Activity rings of each of the last this many days, today "
                                        "included, 1\u2013") +
                             QString::number(maxRingDays) + QStringLiteral(" (`W.data.health.ringHistory`).")),
            });
    }();
    return schema;
}

// Hashing.

size_t qHash(const HealthSeriesQuery& query, size_t seed) {
    using health_hashing::hashOptional;
    // Each step's result seeds the next, so the order of members counts. Equal queries must hash
    // alike, so hash only members that equality compares as well.
    seed = qHashMulti(seed, query.metric, query.dates);
    seed = hashOptional(query.bucket, seed);
    seed = hashOptional(query.groupBy, seed);
    seed = hashOptional(query.compare, seed);
    seed = hashOptional(query.samples, seed);
    seed = hashOptional(query.fill, seed);
    // Includes the parse problems, so two failed queries with the same members but different
    // sentences hash apart, although their JSON is the same.
    return qHashMulti(seed, query.parseProblems);
}

size_t qHash(const HealthWorkoutQuery& query, size_t seed) {
    using health_hashing::hashOptional;
    // Follows the same scheme as the series hash, with `activities` hashed as an optional so that
    // an empty list and an absent one differ.
    seed = hashOptional(query.activities, seed);
    seed = qHashMulti(seed, query.dates);
    seed = hashOptional(query.limit, seed);
    seed = hashOptional(query.routes, seed);
    return qHashMulti(seed, query.parseProblems);
}

size_t qHash(const HealthOptions& options, size_t seed) {
    seed = hashQueries(options.series, seed);
    // The sizes mark where each map ends, which the maps' own hashes don't show, as an empty one
    // leaves the seed alone. Two series and no lists are folded in as the two entries, then 2,
    // then 0 and `profile`.
    seed = hashQueries(options.workoutLists, qHashMulti(seed, options.series.size()));
    seed = qHashMulti(seed, options.workoutLists.size(), options.profile);
    return health_hashing::hashOptional(options.ringDays, seed);
}
