/*
 * Builds the earthquake service around GeoJSON feeds: two endpoints share one answer shape and one
 * compiled sample feed. A live answer goes through three rewrites in order: tidy cleans the texts
 * and derives a region, a copy step lifts nested values to flat keys, and a drop step removes the
 * nested originals. Starting styles then refer to those flat keys. For previews, the sample hook
 * moves the compiled quakes close to the present and, for the biggest ones, applies the same kind
 * of filter, sorting and limit that the live query asks for.
 */
#include "WidgetDataWeb/services/builtin/usgs.h"

#include "WidgetDataWeb/answers/answer_rewrite.h"
#include "WidgetDataWeb/answers/answer_shape.h"
#include "WidgetDataWeb/answers/endpoint.h"
#include "WidgetDataWeb/answers/response_mapping.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/builtin/compiled_answer.h"
#include "WidgetDataWeb/services/builtin/service_building.h"
#include "WidgetDataWeb/services/service.h"
#include "platform/foundation/text.h"

#include <algorithm>
#include <cmath>

namespace web::usgs {

namespace {

using Kind = AnswerFieldKind;
using builtin::field;
using builtin::presets;
using builtin::style;

// Keeps a field and its source path side by side, so answer() can derive both the field list and
// the copy rewrite from one table and neither can miss an entry.
struct RowField {
    AnswerField field;
    QString path;  // where the row's value is copied from
};

// GeoJSON orders coordinates as longitude, latitude, depth, which is why latitude reads index 1
// and longitude index 0. The region path is filled by tidyFeature and is not part of the feed, and
// kind reads the type inside properties, not the feature's own type.
const QList<RowField>& rowFields() {
    static const QList<RowField> fields{
        {field("mag", "Magnitude", Kind::number, {}, "M ", 1), "properties.mag"},
        {field("place", "Where", Kind::text), "properties.place"},
        {field("region", "Region", Kind::text), "properties.region"},
        {field("time", "When", Kind::time, {}, {}, {}, true), "properties.time"},
        {field("depth", "Depth", Kind::number, "km", {}, 0), "geometry.coordinates[2]"},
        {field("felt", "Felt reports", Kind::number, "reports", {}, 0), "properties.felt"},
        {field("alert", "Alert level", Kind::text), "properties.alert"},
        {field("tsunami", "Tsunami flag", Kind::bool_), "properties.tsunami"},
        {field("sig", "Significance", Kind::number, {}, {}, 0), "properties.sig"},
        {field("mmi", "Shaking", Kind::number, {}, "MMI ", 1), "properties.mmi"},
        {field("kind", "Kind", Kind::text), "properties.type"},
        {field("title", "Title", Kind::text), "properties.title"},
        {field("magType", "Magnitude type", Kind::text), "properties.magType"},
        {field("status", "Status", Kind::text), "properties.status"},
        {field("latitude", "Latitude", Kind::number, "°", {}, 2), "geometry.coordinates[1]"},
        {field("longitude", "Longitude", Kind::number, "°", {}, 2), "geometry.coordinates[0]"},
        {field("updated", "Last revised", Kind::time, {}, {}, {}, true), "properties.updated"},
        {field("link", "Event page", Kind::link), "properties.url"},
    };
    return fields;
}

// Only the message for an empty result differs between endpoints, so the rest is built once and
// copied before that text is set.
AnswerShape answer(QString empty) {
    static const AnswerShape shared = [] {
        AnswerShape shape;
        shape.rows = QStringLiteral("features");
        shape.many = QStringLiteral("earthquakes");
        shape.one = QStringLiteral("earthquake");
        shape.title = QStringLiteral("place");
        shape.number = QStringLiteral("mag");
        shape.date = QStringLiteral("time");
        shape.limit = 500;
        QMap<QString, QString> copies;
        // One pass fills both sides: the key "depth", for example, becomes a field and also a copy
        // from geometry.coordinates[2].
        for (const RowField& row : rowFields()) {
            copies.insert(row.field.key, row.path);
            shape.fields.append(row.field);
        }
        // The order matters. Tidy writes properties.region before the copy reads it, and the drop
        // comes last because it removes the properties and geometry that the copy reads from.
        shape.rewrites = {AnswerRewrite::custom(QStringLiteral("tidy")), AnswerRewrite::copy(std::move(copies)),
                          AnswerRewrite::drop({"properties", "geometry", "type", "id"})};
        return shape;
    }();
    AnswerShape shape = shared;
    shape.empty = std::move(empty);
    return shape;
}

// Adds the shared shape to a plain GET endpoint. Parameters and sample are left to the caller.
Endpoint endpoint(QString id, QString name, QString summary, QString symbol, QString path, QString empty) {
    Endpoint made = builtin::getEndpoint(std::move(id), std::move(name), std::move(summary), std::move(symbol),
                                         std::move(path));
    made.answer = answer(std::move(empty));
    return made;
}

// Both endpoints carry the same sample feed; the hook in service() adapts it according to the
// endpoint id.
QList<Endpoint> endpoints(const JSONValue& sample) {
    // Level and period fill the two placeholders in the path, so the fallbacks 2.5 and day ask for
    // 2.5_day.geojson. The preset values are therefore parts of a file name, not numbers to
    // compare.
    Endpoint latest = endpoint("latest", "Latest earthquakes", "As they happen, newest first", "waveform.path.ecg",
                               "/earthquakes/feed/v1.0/summary/{level}_{period}.geojson",
                               "No earthquakes that strong lately");
    latest.parameters = {
        builtin::parameter("level", "Strength", ParameterLocation::path, ParameterType::string(), true, "2.5",
                           presets({{"all", "All"}, {"1.0", "1+"}, {"2.5", "2.5+"}, {"4.5", "4.5+"},
                                    {"significant", "Significant"}}),
                           "The smallest magnitude shown, or only the significant ones."),
        builtin::parameter("period", "From the last", ParameterLocation::path, ParameterType::string(), true, "day",
                           presets({{"hour", "Hour"}, {"day", "Day"}, {"week", "Week"}, {"month", "Month"}}),
                           "How far back."),
    };
    latest.sample = sample;

    Endpoint biggest = endpoint("biggest", "Biggest earthquakes", "The strongest of recent days, biggest first",
                                "chart.bar.fill", "/fdsnws/event/1/query", "No earthquakes that strong in that time");
    // Sent with each request and not offered as choices. GeoJSON keeps the answer in the form the
    // shared shape reads, the order puts the strongest first so that the limit keeps those, and
    // the event type leaves out quarry blasts and the like.
    biggest.queryConstants = {{"format", "geojson"}, {"orderby", "magnitude"}, {"eventtype", "earthquake"}};
    Parameter limit = builtin::parameter("limit", "How many", ParameterLocation::query, ParameterType::integer(),
                                         true, 10, {}, "How many quakes, biggest first.");
    limit.minimum = 1;
    limit.maximum = 50;
    biggest.parameters = {
        builtin::parameter("starttime", "Since", ParameterLocation::query, ParameterType::date(), true, "30 days ago",
                           presets({{"yesterday", "Yesterday"}, {"7 days ago", "7 days"}, {"30 days ago", "30 days"},
                                    {"1 year ago", "1 year"}}),
                           "The first day searched, worked out on every fetch."),
        builtin::parameter("minmagnitude", "At least", ParameterLocation::query, ParameterType::number(), true, 4.5,
                           presets({{2.5, "M 2.5"}, {4.5, "M 4.5"}, {6, "M 6"}, {7, "M 7"}}),
                           "The smallest magnitude counted."),
        limit,
    };
    biggest.sample = sample;
    return {latest, biggest};
}

// Each style names an endpoint id and the parameter values to start with, whose keys have to match
// that endpoint's parameters. Field names are the flat keys from rowFields().
const QList<StartingStyle>& styles() {
    static const QList<StartingStyle> made = [] {
        StartingStyle latest =
            style("latest", "Latest earthquakes", "Strength, where and when", StartingStyle::Kind::list, "latest", {});
        latest.lead = QStringLiteral("mag");
        // The region is the tail of the place text, so a line shows "California" where place would
        // show the distance and town as well.
        latest.titleField = QStringLiteral("region");
        latest.detail = QStringLiteral("time");
        latest.rows = 4;
        latest.rowStyle = QStringLiteral("line");
        // A limit of 1 is enough for a single value, since the query returns the biggest first.
        // The threshold is lowered to 2.5 so that a quiet day still has a quake to show.
        StartingStyle today = style("biggestToday", "Biggest today", "The strongest since yesterday",
                                    StartingStyle::Kind::value, "biggest",
                                    {{"starttime", "yesterday"}, {"minmagnitude", 2.5}, {"limit", 1}});
        today.detail = QStringLiteral("region");
        today.number = QStringLiteral("mag");
        today.heading = QStringLiteral("Biggest since yesterday");
        today.updated = true;
        StartingStyle chart = style("biggestChart", "Strongest this week", "Their magnitudes as bars",
                                    StartingStyle::Kind::chart, "biggest",
                                    {{"starttime", "7 days ago"}, {"minmagnitude", 4.5}, {"limit", 6}});
        chart.titleField = QStringLiteral("region");
        chart.number = QStringLiteral("mag");
        chart.heading = QStringLiteral("Strongest this week");
        // Equals the limit of 6 in the values above, so each fetched quake gets a bar.
        chart.rows = 6;
        return QList<StartingStyle>{latest, today, chart};
    }();
    return made;
}

// The text with its first grapheme upper-cased by the full mapping.
QString capitalised(const QString& text) {
    // The rest starts after the original first grapheme, not after its upper-case form, because
    // the mapping can change the length: "ß" becomes "SS".
    const QString first = graphemePrefix(text, 1);
    return first.toUpper() + text.mid(first.size());
}

// Writes back a present, non-empty scalar capitalised; the text written, if any.
std::optional<QString> capitaliseMember(JSONValue::Object& properties, const QString& key) {
    const auto member = properties.constFind(key);
    if (member == properties.cend()) return std::nullopt;
    const std::optional<QString> text = member->scalarText();
    if (!text || text->isEmpty()) return std::nullopt;
    QString written = capitalised(*text);
    // The text was copied out before this insert, which may detach the map and invalidate the
    // iterator found above.
    properties.insert(key, written);
    return written;
}

// Accepts JSON numbers and nothing else: a text such as "4.5" or a boolean gives no value. This is
// also what lets tidyFeature leave a tsunami flag alone once it is a boolean.
std::optional<double> numberOf(const JSONValue& value) {
    if (value.kind() != JSONValue::Case::integer && value.kind() != JSONValue::Case::double_) return std::nullopt;
    return value.doubleValue();
}

// Returns a reference to avoid a copy; a missing key refers to a static null, so it never points
// at a temporary. The result is valid only while the object lives and is not changed.
const JSONValue& member(const JSONValue::Object& object, const QString& key) {
    static const JSONValue none;
    const auto found = object.constFind(key);
    return found == object.cend() ? none : *found;
}

// A feature that is no object, lacks properties or holds something other than a number under the
// key gives no value, so callers treat these cases alike.
std::optional<double> propertyNumber(const JSONValue& feature, const QString& key) {
    const std::optional<JSONValue::Object> object = feature.objectValue();
    if (!object) return std::nullopt;
    const std::optional<JSONValue::Object> properties = member(*object, QStringLiteral("properties")).objectValue();
    if (!properties) return std::nullopt;
    return numberOf(member(*properties, key));
}

// The feature with "properties.time" set to `time` (it has a properties object).
JSONValue withTime(const JSONValue& feature, qint64 time) {
    // Dereferences without checking, so the feature has to hold a properties object. The sample
    // function meets this by calling it just for features whose time was read through
    // propertyNumber.
    JSONValue::Object object = *feature.objectValue();
    JSONValue::Object properties = *object.value(QStringLiteral("properties")).objectValue();
    properties.insert(QStringLiteral("time"), time);
    object.insert(QStringLiteral("properties"), JSONValue(std::move(properties)));
    return JSONValue(std::move(object));
}

}  // namespace

// Keys are matched exactly, including case and dots, against the text after the last comma and
// space in a place. A tail that is not listed is used as the region unchanged.
const QMap<QString, QString>& regionNames() {
    static const QMap<QString, QString> names{
        {"CA", "California"}, {"MX", "Mexico"}, {"B.C.", "Baja California"}};
    return names;
}

// The resource bytes are read once, but the answer is made on each call, because the feed address
// put into it depends on the addresses given.
JSONValue feedSample(const BuiltInAddresses& addresses) {
    static const QByteArray text = compiledText(QStringLiteral(":/web/samples/usgs_feed.json"));
    return compiledAnswer(text, {{QStringLiteral("usgsFeeds"), addresses.usgsFeeds}});
}

// Rewrites each feature and keeps the other members of the feed. An answer that is no object or
// has no features array is returned as it came.
JSONValue tidy(const JSONValue& answer) {
    std::optional<JSONValue::Object> object = answer.objectValue();
    if (!object) return answer;
    std::optional<JSONValue::Array> features = member(*object, QStringLiteral("features")).arrayValue();
    if (!features) return answer;
    for (JSONValue& feature : *features) feature = tidyFeature(feature);
    object->insert(QStringLiteral("features"), JSONValue(std::move(*features)));
    return JSONValue(std::move(*object));
}

// Changes only the properties; geometry passes through. A place "10 km N of Ridgecrest, CA" is
// kept whole and gives the region "California". One without a comma, "south of the Fiji Islands",
// becomes "South of the Fiji Islands" for both.
JSONValue tidyFeature(const JSONValue& feature) {
    std::optional<JSONValue::Object> object = feature.objectValue();
    if (!object) return feature;
    std::optional<JSONValue::Object> properties = member(*object, QStringLiteral("properties")).objectValue();
    if (!properties) return feature;
    if (const std::optional<QString> place = capitaliseMember(*properties, QStringLiteral("place"))) {
        // Splitting always yields at least one part, so taking the last one needs no check. The
        // split works on the capitalised text, which is why a place without a comma gives a
        // capitalised region.
        const QString last = place->split(QStringLiteral(", ")).constLast();
        properties->insert(QStringLiteral("region"), regionNames().value(last, last));
    }
    capitaliseMember(*properties, QStringLiteral("alert"));
    capitaliseMember(*properties, QStringLiteral("type"));
    const QString tsunami = QStringLiteral("tsunami");
    // The feed sends 0 or 1, while the field is declared as a boolean. A missing or null flag is
    // left as it is and does not turn into false.
    if (const std::optional<double> number = numberOf(member(*properties, tsunami)))
        properties->insert(tsunami, *number != 0);
    object->insert(QStringLiteral("properties"), JSONValue(std::move(*properties)));
    return JSONValue(std::move(*object));
}

// Strictly greater, so equal magnitudes compare false both ways, as the sort requires. A quake
// without a magnitude counts as 0.
bool byMagnitude(const JSONValue& a, const JSONValue& b) {
    const QString mag = QStringLiteral("mag");
    return propertyNumber(a, mag).value_or(0) > propertyNumber(b, mag).value_or(0);
}

// Makes the compiled feed look current: all times move by one common shift, so the gaps between
// quakes stay real. Gives nothing if the feed is empty or has no features array.
std::optional<JSONValue> sample(const JSONValue& feed, const QString& endpointID,
                                const QMap<QString, JSONValue>& values, Instant now) {
    std::optional<JSONValue::Object> object = feed.objectValue();
    if (!object || object->isEmpty()) return std::nullopt;
    const std::optional<JSONValue::Array> features = member(*object, QStringLiteral("features")).arrayValue();
    if (!features) return std::nullopt;

    const QString time = QStringLiteral("time");
    double latest = 0;
    // Lets the first time found replace the initial 0. Without it, a feed whose times all lie
    // before 1970, and so are negative, would report 0 as its newest.
    bool timed = false;
    for (const JSONValue& feature : *features) {
        if (const std::optional<double> at = propertyNumber(feature, time)) {
            latest = timed ? std::max(latest, *at) : *at;
            timed = true;
        }
    }
    // In milliseconds, placing the newest quake 240000 ms, or four minutes, before now. With now
    // at 1000000000 and the newest at 900000000, the shift is 99760000 and the newest lands on
    // 999760000; a quake one hour older stays one hour older.
    const double shift = now.secondsSince1970 * 1000.0 - 240000.0 - latest;
    JSONValue::Array moved;
    moved.reserve(features->size());
    for (const JSONValue& feature : *features) {
        const std::optional<double> at = propertyNumber(feature, time);
        // The 0 stands in for a missing time and is never written, since the append below also
        // tests at. The range is checked on the double because converting one outside 64 bits is
        // undefined.
        const double shifted = at ? std::trunc(*at + shift) : 0;
        // A time beyond 64 bits (only an absurd `now` makes one) stays as it was.
        const bool fits = shifted >= -0x1p63 && shifted < 0x1p63;
        moved.append(at && fits ? withTime(feature, qint64(shifted)) : feature);
    }

    // Only this endpoint filters, sorts and cuts the sample; the latest one gets the whole shifted
    // feed whatever its level and period.
    if (endpointID == QLatin1String("biggest")) {
        const double minimum = numberOf(values.value(QStringLiteral("minmagnitude"))).value_or(0);
        // Caps the threshold at 4.5 so that a high choice does not empty the preview: a minimum of
        // 7 still keeps quakes from 4.5 up, while 2.5 is used as given.
        const double threshold = std::min(minimum, 4.5);
        JSONValue::Array kept;
        for (const JSONValue& feature : std::as_const(moved)) {
            const std::optional<double> magnitude = propertyNumber(feature, QStringLiteral("mag"));
            // A quake without a magnitude is kept just when no positive minimum was asked for.
            if (magnitude ? *magnitude >= threshold : minimum <= 0) kept.append(feature);
        }
        // Has to come before the cut below, which keeps the front of the list. Being stable, it
        // leaves quakes of equal magnitude in feed order.
        std::stable_sort(kept.begin(), kept.end(), byMagnitude);
        // An integer or a text of digits; a double limit keeps all.
        const JSONValue limitValue = values.value(QStringLiteral("limit"));
        const std::optional<qint64> limit =
            limitValue.kind() == JSONValue::Case::double_ ? std::nullopt : limitValue.intValue();
        // Clamps to at least 1 and at most the number kept, since first() must not be asked for
        // more than there is. With 12 quakes, a limit of 0 gives 1 and a limit of 50 gives 12; an
        // empty list stays empty.
        if (limit)
            kept = kept.first(std::min<qint64>(std::max<qint64>(*limit, 1), kept.size()));
        moved = std::move(kept);
    }
    object->insert(QStringLiteral("features"), JSONValue(std::move(moved)));
    return JSONValue(std::move(*object));
}

// Makes the sample feed once and gives it to both the endpoints and the hook, so the stored
// samples and the shifted ones come from the same quakes.
Service service(const BuiltInAddresses& addresses) {
    const JSONValue feed = feedSample(addresses);
    Service made;
    made.id = QStringLiteral("usgs");
    made.name = QStringLiteral("USGS");
    made.title = QStringLiteral("Earthquakes");
    made.summary = QStringLiteral(
        "Earthquakes around the world as they happen, and the biggest of recent days, from the U.S. Geological "
        "Survey.");
    made.tint = QStringLiteral("#FF9F0A");
    made.symbol = QStringLiteral("waveform.path.ecg");
    made.documentationURL = addresses.usgsDocumentation;
    made.baseURL = addresses.usgsFeeds;
    made.auth = ServiceAuth::none();
    made.credit = QStringLiteral("Data: USGS");
    made.terms = QStringLiteral(
        "Public domain (U.S. Geological Survey), no key, no quotas. The feeds are updated every minute.");
    made.endpoints = endpoints(feed);
    made.words.styles = QStringLiteral("Earthquakes by USGS · real quakes");
    made.words.real = QStringLiteral("with real earthquakes");
    made.words.examples = QStringLiteral("Latest earthquakes, the biggest of recent days");
    made.words.chart = QStringLiteral("Each earthquake's magnitude side by side, named by where it was.");
    made.words.noPie =
        QStringLiteral("A pie needs parts of a whole, which magnitudes aren't, so these draw as bars or lines.");
    made.styles = styles();
    // Holds its own copy of the feed, as the hook is called long after this function has returned.
    // The current time is passed on so that each call shifts the quakes afresh.
    made.hooks.sample = [feed](const QString& endpointID, const QMap<QString, JSONValue>& values, Instant now) {
        return sample(feed, endpointID, values, now);
    };
    // The key has to equal the name of the custom rewrite in answer(), or that rewrite would not
    // find this function.
    made.hooks.transforms.insert(QStringLiteral("tidy"), tidy);
    return made;
}

// Built on first use and shared from then on; the overload above makes a new service for the
// addresses it is given.
const Service& service() {
    static const Service shared = service(BuiltInAddresses::build());
    return shared;
}

}  // namespace web::usgs
