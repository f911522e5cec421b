/*
 * Turns the manifest block of a page into a manifest value in two passes over the same JSON text.
 * A strict pass reads sources and variants, and its failure discards the whole manifest. A
 * tolerant pass then fills the per-source queries, redraw minutes and places, where an unusable
 * minute or place is dropped and the rest survives. Section readers fetched at run time parse the
 * query sections and report their problems beside the queries. The hash functions at the end go
 * with the defaulted equality of the same types.
 */
#include "widget/pages/widget_manifest.h"

#include "platform/foundation/json_values.h"
#include "platform/foundation/peer_ids.h"
#include "widget/document/coding/lenient.h"
#include "widget/document/model/binding.h"
#include "widget/pages/manifest_locator.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <set>

namespace {

using document::coding::StrictObject;

constexpr qsizetype manifestHourlyLimit = 4;
constexpr qsizetype manifestPlaceLimit = 8;

// Element reader for the "variants" list in decode. An element that is not an object, or that
// lacks either text, is an error here and fails the whole decode, unlike a badly formed id, which
// decode merely drops.
Result<WidgetPage::Manifest::Variant> readManifestVariant(const QJsonValue& value) {
    if (!value.isObject()) return failure(document::coding::typeMismatch());
    const QJsonObject object = value.toObject();
    StrictObject reader(object);
    WidgetPage::Manifest::Variant variant;
    variant.id = reader.requiredText(u"id");
    variant.title = reader.requiredText(u"title");
    // One check covers both reads above, so the variant must not be used before it.
    if (reader.failed()) return failure(reader.error());
    return variant;
}

// Whole numbers from 0 to 59, without duplicates, ascending, the first four.
QList<int> readHourlyAt(const QJsonValue& timeline) {
    // Looking the key up before the type test is harmless: toObject() on a non-object gives an
    // empty object and value() then gives an undefined value.
    const QJsonValue minutes = timeline.toObject().value(u"hourlyAt");
    if (!timeline.isObject() || !minutes.isArray()) return {};
    // The set both sorts and removes duplicates, so the cut below keeps the smallest minutes, not
    // the first written. [75, 30, 5, 30, 45, 0, 15] loses 75, becomes 0, 5, 15, 30, 45 and ends as
    // 0, 5, 15, 30.
    std::set<int> kept;
    for (const QJsonValue& element : minutes.toArray()) {
        const std::optional<qint64> minute = jsonInteger(element);
        if (minute && *minute >= 0 && *minute <= 59) kept.insert(int(*minute));
    }
    QList<int> hourlyAt(kept.begin(), kept.end());
    // first() requires a count no larger than the list, hence the min for lists shorter than the
    // limit.
    return hourlyAt.first(std::min(hourlyAt.size(), manifestHourlyLimit));
}

// Reads one fixed place, or none when it is unusable; the caller skips it and goes on with the
// next. Both coordinates must be JSON numbers, so "52.5" as text is refused.
std::optional<WidgetPage::Manifest::Place> readManifestPlace(const QJsonValue& element) {
    if (!element.isObject()) return std::nullopt;
    const QJsonObject object = element.toObject();
    const QJsonValue latitude = object.value(u"latitude");
    const QJsonValue longitude = object.value(u"longitude");
    if (!latitude.isDouble() || !longitude.isDouble()) return std::nullopt;
    WidgetPage::Manifest::Place place;
    place.latitude = latitude.toDouble();
    place.longitude = longitude.toDouble();
    // The bounds themselves are allowed. Testing for "not inside" instead of "outside" also
    // refuses a NaN, for which every comparison is false.
    if (!(place.latitude >= -90 && place.latitude <= 90 && place.longitude >= -180 && place.longitude <= 180))
        return std::nullopt;
    // "weather" applies when the sources are absent, not an array, or hold any non-text element:
    // ["location", 3] still means weather. An all-text array replaces it, even an empty one, which
    // leaves no source and drops the place below.
    QStringList sources{QStringLiteral("weather")};
    const QJsonValue written = object.value(u"sources");
    if (written.isArray()) {
        const QJsonArray array = written.toArray();
        if (std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isString(); })) {
            sources.clear();
            for (const QJsonValue& v : array) sources.append(v.toString());
        }
    }
    for (const QString& source : sources) {
        // Unknown names are ignored, so ["location", "x"] keeps location, while ["x"] alone gives
        // no place.
        if (source == u"weather" || source == u"location") place.sources.insert(source);
    }
    if (place.sources.isEmpty()) return std::nullopt;
    // The name is optional; a missing or non-text one becomes an empty string.
    place.name = object.value(u"name").toString();
    return place;
}

// At most eight places, one per source suffix, in the order written.
QList<WidgetPage::Manifest::Place> readManifestPlaces(const QJsonValue& weather) {
    const QJsonValue written = weather.toObject().value(u"places");
    if (!weather.isObject() || !written.isArray()) return {};
    QList<WidgetPage::Manifest::Place> places;
    QSet<QString> suffixes;
    for (const QJsonValue& element : written.toArray()) {
        std::optional<WidgetPage::Manifest::Place> place = readManifestPlace(element);
        if (!place || places.size() >= manifestPlaceLimit) continue;
        // The suffix, not the name, identifies a place. By the header's formula latitudes 52.5201
        // and 52.5204 both give 142520, so with equal longitudes the second place is dropped, even
        // if it lists other sources. Refused and duplicate places do not count towards the limit.
        const QString suffix = place->sourceSuffix();
        if (suffixes.contains(suffix)) continue;
        suffixes.insert(suffix);
        places.append(std::move(*place));
    }
    return places;
}

// Hands each per-source value to its reader; a section without one stays empty.
void readManifestSections(const QJsonObject& object, WidgetPage::Manifest& manifest) {
    const ManifestSectionReaders readers = manifestSectionReaders();
    const QJsonValue calendar = object.value(u"calendar");
    // A reader may be unset, in which case its fields keep their empty defaults. A set reader is
    // called even when the page lacks the section, and then receives an undefined value.
    if (readers.calendarLists) {
        ManifestQueries lists = readers.calendarLists(calendar);
        manifest.calendarLists = std::move(lists.queries);
        manifest.calendarProblems += lists.problems;
    }
    if (readers.calendarDays) {
        ManifestQueries days = readers.calendarDays(calendar);
        manifest.calendarDays = std::move(days.queries);
        // Appends, since both calendar readers share this list; assigning here would lose the list
        // problems. The later sections have one reader each and can assign.
        manifest.calendarProblems += days.problems;
    }
    if (readers.reminderLists) {
        ManifestQueries lists = readers.reminderLists(object.value(u"reminders"));
        manifest.reminderLists = std::move(lists.queries);
        manifest.reminderProblems = std::move(lists.problems);
    }
    if (readers.photoLists) {
        ManifestQueries lists = readers.photoLists(object.value(u"photos"));
        manifest.photoLists = std::move(lists.queries);
        manifest.photoProblems = std::move(lists.problems);
    }
    if (readers.healthOptions) {
        ManifestHealth health = readers.healthOptions(object.value(u"health"));
        manifest.healthOptions = std::move(health.options);
        manifest.healthProblems = std::move(health.problems);
    }
    if (readers.webRequests) {
        ManifestQueries requests = readers.webRequests(object.value(u"web"));
        manifest.webRequests = std::move(requests.queries);
        manifest.webProblems = std::move(requests.problems);
    }
}

// QMap iterates in key order, so equal maps feed the seed the same sequence however they were
// filled. An empty map returns the seed unchanged.
size_t hashManifestQueries(const QMap<QString, QJsonObject>& queries, size_t seed) {
    for (auto it = queries.begin(); it != queries.end(); ++it) seed = qHashMulti(seed, it.key(), it.value());
    return seed;
}

}  // namespace

const QStringList& WidgetPages::hubSourceKeys() {
    static const QStringList keys{
        QStringLiteral("calendar"), QStringLiteral("reminders"), QStringLiteral("weather"),
        QStringLiteral("location"), QStringLiteral("health"),    QStringLiteral("photos"),
        QStringLiteral("device"),   QStringLiteral("specialDays"), QStringLiteral("web"),
    };
    return keys;
}

QString WidgetPage::Manifest::Place::sourceSuffix() const { return document::placeKey(latitude, longitude); }

WidgetPage::Manifest WidgetPage::Manifest::make(QStringList sources, QList<Variant> variants) {
    Manifest manifest;
    manifest.sources = std::move(sources);
    manifest.variants = std::move(variants);
    return manifest;
}

WidgetPage::Manifest WidgetPage::Manifest::defaultManifest() { return make(WidgetPages::hubSourceKeys(), {}); }

Result<WidgetPage::Manifest> WidgetPage::Manifest::decode(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failure(document::coding::dataCorrupted({}, QStringLiteral("The given data was not valid JSON.")));
    if (!parsed.isObject()) return failure(document::coding::typeMismatch());
    const QJsonObject object = parsed.object();
    StrictObject reader(object);
    // A manifest without "sources" gets the full hub list below, whereas a malformed one fails at
    // the check after both reads.
    const std::optional<QStringList> sources = reader.optionalList<QString>(u"sources", document::coding::readText);
    std::optional<QList<Variant>> variants = reader.optionalList<Variant>(u"variants", readManifestVariant);
    if (reader.failed()) return failure(reader.error());

    Manifest manifest = make(sources.value_or(WidgetPages::hubSourceKeys()), {});
    for (Variant& variant : variants.value_or(QList<Variant>{})) {
        // An unusable id costs only its own variant. Duplicate ids are not filtered here, and the
        // written order is kept.
        if (!variant.id.isEmpty() && isValidVariantID(variant.id)) manifest.variants.append(std::move(variant));
    }
    return manifest;
}

// The strict decode must come first: it supplies the manifest that the later steps fill in, and
// its error is reduced to "no manifest" for the caller.
std::optional<WidgetPage::Manifest> WidgetPage::Manifest::read(QStringView page) {
    const std::optional<ManifestLocation> location = findWidgetManifest(page);
    if (!location) return std::nullopt;
    const QByteArray json = location->json(page).toUtf8();
    Result<Manifest> decoded = decode(json);
    if (!decoded) return std::nullopt;
    Manifest manifest = std::move(*decoded);

    // The sections are read from a second, generic parse of the same text.
    const QJsonDocument generic = QJsonDocument::fromJson(json);
    const QJsonObject object = generic.isObject() ? generic.object() : QJsonObject();
    readManifestSections(object, manifest);
    manifest.hourlyAt = readHourlyAt(object.value(u"timeline"));
    manifest.places = readManifestPlaces(object.value(u"weather"));
    return manifest;
}

size_t qHash(const WidgetPage::Manifest::Variant& variant, size_t seed) {
    return qHashMulti(seed, variant.id, variant.title);
}

size_t qHash(const WidgetPage::Manifest::Place& place, size_t seed) {
    return qHashMulti(seed, place.name, place.latitude, place.longitude, place.sources);
}

// Must stay in step with the defaulted equality: equal manifests have to hash equally, so only
// fields that equality compares may go in. The order of the steps is part of the result.
size_t qHash(const WidgetPage::Manifest& manifest, size_t seed) {
    seed = qHashMulti(seed, manifest.sources, manifest.variants);
    seed = hashManifestQueries(manifest.calendarLists, seed);
    seed = hashManifestQueries(manifest.calendarDays, seed);
    seed = qHashMulti(seed, manifest.calendarProblems);
    seed = hashManifestQueries(manifest.reminderLists, seed);
    seed = qHashMulti(seed, manifest.reminderProblems);
    seed = hashManifestQueries(manifest.photoLists, seed);
    seed = qHashMulti(seed, manifest.photoProblems);
    seed = hashManifestQueries(manifest.healthOptions.series, seed);
    seed = hashManifestQueries(manifest.healthOptions.workoutLists, seed);
    // Hashing has_value() beside the value keeps unset ring days distinct from a written 0, which
    // value_or(0) alone would merge.
    seed = qHashMulti(seed, manifest.healthOptions.profile, manifest.healthOptions.ringDays.has_value(),
                      manifest.healthOptions.ringDays.value_or(0), manifest.healthProblems, manifest.hourlyAt);
    seed = hashManifestQueries(manifest.webRequests, seed);
    seed = qHashMulti(seed, manifest.webProblems, manifest.places);
    return seed;
}
