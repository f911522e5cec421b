// Reading a manifest's "health" value, merging the options of several pages, their stable keys
// and the coded form a page's copy of the source receives.
#include "WidgetDataHealth/requests/health_queries.h"

#include "WidgetDataKit/named_queries.h"
#include "WidgetDataKit/query_json.h"
#include "WidgetDataKit/schema.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/json_values.h"

#include <QJsonArray>
#include <algorithm>

namespace {

// Both sections carry both prefixes, because one whole-options check, run with the series section
// alone, covers the two keys.
const QStringList droppedPrefixes{QStringLiteral("$.series."), QStringLiteral("$.workoutLists.")};

// Builds the part the two sections share, so that they differ only in key and name limit.
// `checksWholeOptions` is off because HealthOptions::read runs that check itself, once, before it
// reads either key.
NamedQuerySection healthSection(const QString& key, qint64 mostNames) {
    return NamedQuerySection{.sourceKey = QStringLiteral("health"),
                             .optionKey = key,
                             .optionsSchema = &HealthOptions::schema(),
                             .mostNames = int(mostNames),
                             .checksWholeOptions = false,
                             .nameNoun = QStringLiteral("name"),
                             .limitNoun = QString(),
                             .droppedPrefixes = droppedPrefixes};
}

// Built on the first call and kept until the program ends, so the reference may be held. The
// static's initialisation is thread-safe.
const NamedQuerySection& seriesSection() {
    static const NamedQuerySection section = healthSection(QStringLiteral("series"), HealthOptions::maxSeries);
    return section;
}

const NamedQuerySection& workoutListsSection() {
    static const NamedQuerySection section =
        healthSection(QStringLiteral("workoutLists"), HealthOptions::maxWorkoutLists);
    return section;
}

// Pairs each query's JSON with its parse problems. toJson leaves those problems out, so a plain
// copy would lose the reason a query could not be read.
template <typename Query>
QMap<QString, QJsonObject> codedQueries(const QMap<QString, Query>& queries) {
    QMap<QString, QJsonObject> coded;
    for (auto entry = queries.constBegin(); entry != queries.constEnd(); ++entry)
        coded.insert(entry.key(), codedNamedQuery(entry->toJson(), entry->parseProblems));
    return coded;
}

QJsonObject jsonObject(const QMap<QString, QJsonObject>& entries) {
    QJsonObject object;
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry)
        object.insert(entry.key(), entry.value());
    return object;
}

// The decoder handed to decodeCodedQueries for one entry: empty when the value is no object or the
// strict fromJson rejects it.
template <typename Query>
std::optional<Query> decodedQuery(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    return Query::fromJson(value.toObject());
}

// Copies whole queries, parse problems included, under prefixed names. The prefix keeps pages
// apart: `steps` on the first two pages becomes `p0_steps` and `p1_steps` instead of one
// overwriting the other.
template <typename Query>
void insertRenamed(QMap<QString, Query>& into, const QMap<QString, Query>& from, const QString& prefix) {
    for (auto entry = from.constBegin(); entry != from.constEnd(); ++entry) into.insert(prefix + entry.key(), *entry);
}

}  // namespace

// Appends to `problems` and keeps what the caller gathered before. The explicit move matters,
// since returning a member of a local object would otherwise copy the map.
QMap<QString, HealthSeriesQuery> HealthOptions::readSeries(const QJsonValue& health, QStringList& problems) {
    NamedQueries<HealthSeriesQuery> read =
        readNamedQueries<HealthSeriesQuery>(health, seriesSection(), HealthSeriesQuery::fromManifest);
    problems.append(read.problems);
    return std::move(read.queries);
}

QMap<QString, HealthWorkoutQuery> HealthOptions::readWorkoutLists(const QJsonValue& health, QStringList& problems) {
    NamedQueries<HealthWorkoutQuery> read =
        readNamedQueries<HealthWorkoutQuery>(health, workoutListsSection(), HealthWorkoutQuery::fromManifest);
    problems.append(read.problems);
    return std::move(read.queries);
}

// An undefined value means the manifest asks for nothing, which gives default options without
// problems. A null is not undefined and does reach the check. A value that is no object stops
// after that check, as it has no members to read.
HealthOptions::Reading HealthOptions::read(const QJsonValue& value) {
    Reading reading;
    if (value.isUndefined()) return reading;
    // One whole-options check serves both keys.
    reading.problems = wholeOptionsProblems(value, seriesSection());
    if (!value.isObject()) return reading;
    const QJsonObject object = value.toObject();

    reading.options.profile = object.value(QStringLiteral("profile")).isBool() &&
                              object.value(QStringLiteral("profile")).toBool();
    // A number outside the range adds a sentence and leaves `ringDays` absent, so 0 is neither
    // kept nor clamped to 1. A value that is no integer is passed over here without a sentence.
    if (const std::optional<qint64> ringDays = jsonInteger(object.value(QStringLiteral("ringDays")))) {
        if (*ringDays >= 1 && *ringDays <= maxRingDays)
            reading.options.ringDays = ringDays;
        else
            reading.problems.append(QStringLiteral("health.ringDays must be 1\u2013") + QString::number(maxRingDays) +
                                    QLatin1Char('.'));
    }
    // Both readers take the whole health value, not the member, because the section's option key
    // picks out their part.
    reading.options.series = readSeries(value, reading.problems);
    reading.options.workoutLists = readWorkoutLists(value, reading.problems);
    return reading;
}

// The position in the list gives the prefix, so whoever looks up a page's queries in the result
// must use the same order of pages. An empty list gives default options.
HealthOptions HealthOptions::merging(const QList<HealthOptions>& list) {
    HealthOptions merged;
    for (qsizetype index = 0; index < list.size(); ++index) {
        const HealthOptions& options = list.at(index);
        const QString prefix = QLatin1Char('p') + QString::number(index) + QLatin1Char('_');
        insertRenamed(merged.series, options.series, prefix);
        insertRenamed(merged.workoutLists, options.workoutLists, prefix);
        merged.profile = merged.profile || options.profile;
        // The page's own value stands in while nothing is merged yet. Pages with none, 7 and 30
        // give absent, then 7, then 30; a page without the option changes nothing.
        if (options.ringDays) merged.ringDays = std::max(merged.ringDays.value_or(*options.ringDays), *options.ringDays);
    }
    return merged;
}

// Rests on toJson alone: a new member affects the key only once toJson writes it.
QString HealthOptions::fingerprint() const { return stableJSONKey(toJson()); }

// An array keeps order and boundaries, so `ab`, `c` and `a`, `bc` are written as different JSON,
// which joined text would not ensure.
QString healthFingerprint(const QStringList& texts) { return stableJSONKey(QJsonArray::fromStringList(texts)); }

QMap<QString, QJsonObject> HealthOptions::codedSeries(const QMap<QString, HealthSeriesQuery>& series) {
    return codedQueries(series);
}

QMap<QString, QJsonObject> HealthOptions::codedWorkoutLists(const QMap<QString, HealthWorkoutQuery>& lists) {
    return codedQueries(lists);
}

// Starts from the plain JSON and replaces its two query maps with their coded form; `profile` and
// `ringDays` stay as toJson wrote them.
QJsonObject HealthOptions::coded() const {
    QJsonObject object = toJson();
    object.insert(QStringLiteral("series"), jsonObject(codedSeries(series)));
    object.insert(QStringLiteral("workoutLists"), jsonObject(codedWorkoutLists(workoutLists)));
    return object;
}

// More lenient than fromJson: a missing map reads as empty, a missing `profile` as false, and the
// result of reading `ringDays` is ignored, so none of these rejects the options as a whole.
HealthOptions HealthOptions::fromCoded(const QJsonObject& coded) {
    HealthOptions options;
    options.series = decodeCodedQueries<HealthSeriesQuery>(coded.value(QStringLiteral("series")).toObject(),
                                                           decodedQuery<HealthSeriesQuery>);
    options.workoutLists = decodeCodedQueries<HealthWorkoutQuery>(
        coded.value(QStringLiteral("workoutLists")).toObject(), decodedQuery<HealthWorkoutQuery>);
    options.profile = coded.value(QStringLiteral("profile")).toBool();
    readOptionalInteger(coded, QStringLiteral("ringDays"), options.ringDays, JsonNull::absent);
    return options;
}
