/*
 * Checks the built-in earthquake service against fixed test addresses, so that no case needs the
 * network. The addresses go into the feed sample and the service definition, and small readers
 * pull features and properties out of the answers for comparison. The cases cover tidying a raw
 * answer, shifting the sample in time for "latest", filtering it for "biggest", and the stored
 * keys, defaults and styles. The helpers keep no state: each call to feed() builds the sample
 * again, so a case can compare a changed copy with an untouched one.
 */
#include "WidgetDataWeb/services/builtin/usgs.h"

#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/service.h"
#include "platform/symbols/symbol_table.h"

#include <gtest/gtest.h>

namespace usgs_test {

namespace {

namespace usgs = web::usgs;

// The parse result is dereferenced without a check, so the text has to be valid JSON. A typing
// mistake in a literal shows up here and not as a failed expectation.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

// The values are matched to fields by position, so a field added or moved in BuiltInAddresses
// shifts them. The third and fourth are the feed host and its documentation, as
// ServiceTakesItsHostsFromTheAddresses confirms. The feed host has a port so that a link which
// lost it would be noticed.
web::BuiltInAddresses local() {
    return {"https://rates.test/v2", "https://rates-docs.test", "https://quakes.test:8443", "https://quakes.test/docs",
            "", "https://f1db.test", "racing.test", ""};
}

JSONValue feed() { return usgs::feedSample(local()); }

// An answer that is no object, or whose "features" is missing or no array, gives an empty array. A
// wrong shape then fails on the size check instead of on a bad dereference.
JSONValue::Array features(const JSONValue& answer) {
    return answer.objectValue().value_or(JSONValue::Object{}).value("features").arrayValue().value_or(JSONValue::Array{});
}

// Unlike features(), this needs a feature that is an object with an object under "properties";
// both are dereferenced unchecked. Use it on rows whose shape is already known.
JSONValue property(const JSONValue& feature, const QString& key) {
    return feature.objectValue()->value("properties").objectValue()->value(key);
}

// An array, an object without features, features that are no array, and a bare string all come
// back equal to what went in.
TEST(Usgs, TidyPassesOtherShapesThrough) {
    for (const char* text : {R"([1, 2])", R"({"type": "x"})", R"({"features": {"a": 1}})", R"("text")"})
        EXPECT_EQ(usgs::tidy(json(text)), json(text)) << text;
    // The list is a real one here, but neither member can be tidied: the first has no properties
    // and the second is a number. Both must survive, in place.
    EXPECT_EQ(usgs::tidy(json(R"({"features": [{"id": "a"}, 3]})")), json(R"({"features": [{"id": "a"}, 3]})"));
}

TEST(Usgs, TidyFeatureCapitalisesAndSetsTheRegion) {
    // The region comes from the text after the comma, with short forms written out: "CA" gives
    // "California" and "MX" gives "Mexico", while "Chile" stays. Without a comma the whole
    // capitalised place is the region, and an empty place gets none. Capitalising can lengthen a
    // text, as "ß" becomes "SS". For tsunami, zero is false and other numbers are true, even 0.5,
    // but the text "1" is left as it is.
    const struct {
        const char* properties;
        const char* tidied;
    } cases[] = {
        {R"({"place": "10 km SSW of Somewhere, CA"})",
         R"({"place": "10 km SSW of Somewhere, CA", "region": "California"})"},
        {R"({"place": "off the coast, B.C."})", R"({"place": "Off the coast, B.C.", "region": "Baja California"})"},
        {R"({"place": "south of the islands"})", R"({"place": "South of the islands", "region": "South of the islands"})"},
        {R"({"place": "5 km N of Town, Chile"})", R"({"place": "5 km N of Town, Chile", "region": "Chile"})"},
        {R"({"place": ""})", R"({"place": ""})"},
        {R"({"place": "ßmall, MX"})", R"({"place": "SSmall, MX", "region": "Mexico"})"},
        {R"({"alert": "yellow", "type": "earthquake"})", R"({"alert": "Yellow", "type": "Earthquake"})"},
        {R"({"alert": null, "type": ""})", R"({"alert": null, "type": ""})"},
        {R"({"tsunami": 0})", R"({"tsunami": false})"},
        {R"({"tsunami": 1})", R"({"tsunami": true})"},
        {R"({"tsunami": 1.0})", R"({"tsunami": true})"},
        {R"({"tsunami": 0.5})", R"({"tsunami": true})"},
        {R"({"tsunami": "1"})", R"({"tsunami": "1"})"},
    };
    for (const auto& c : cases) {
        // The properties are wrapped in a feature with a "type" beside them, so the comparison
        // also shows that tidying leaves the outer keys alone.
        const JSONValue feature = JSONValue::object({{"type", "Feature"}, {"properties", json(c.properties)}});
        const JSONValue expected = JSONValue::object({{"type", "Feature"}, {"properties", json(c.tidied)}});
        EXPECT_EQ(usgs::tidyFeature(feature), expected) << c.properties;
    }
    // Properties that are missing, or an array instead of an object, leave the feature unchanged.
    EXPECT_EQ(usgs::tidyFeature(json(R"({"type": "Feature"})")), json(R"({"type": "Feature"})"));
    EXPECT_EQ(usgs::tidyFeature(json(R"({"properties": [1]})")), json(R"({"properties": [1]})"));
}

TEST(Usgs, FeedSampleIsTenQuakesNewestFirstWithLinksOnTheFeedHost) {
    const JSONValue::Array all = features(feed());
    ASSERT_EQ(all.size(), 10);
    // Starting from the largest value lets the first quake pass. The comparison is strict, so two
    // quakes with the same time would fail as well as two in the wrong order.
    qint64 last = std::numeric_limits<qint64>::max();
    int yellow = 0;
    for (const JSONValue& feature : all) {
        const qint64 time = *property(feature, "time").intValue();
        EXPECT_LT(time, last);
        last = time;
        // The sample holds the raw form, before tidying: tsunami is the number 0 and not false,
        // and the alert is "yellow" in lower case.
        EXPECT_EQ(property(feature, "tsunami"), JSONValue(0));
        EXPECT_TRUE(property(feature, "url").scalarText()->startsWith("https://quakes.test:8443/earthquakes/eventpage/"));
        yellow += property(feature, "alert") == JSONValue("yellow");
    }
    EXPECT_EQ(yellow, 1);
}

TEST(Usgs, SampleMovesTheNewestQuakeToFourMinutesAgo) {
    // The half second shows that milliseconds are kept: 1800000000.5 seconds is 1800000000500 ms,
    // and four minutes (240000 ms) earlier is 1799999760500.
    const Instant now = Instant::fromSecondsSince1970(1800000000.5);
    const auto latest = usgs::sample(feed(), "latest", {}, now);
    ASSERT_TRUE(latest);
    const JSONValue::Array moved = features(*latest);
    const JSONValue::Array original = features(feed());
    ASSERT_EQ(moved.size(), 10);
    EXPECT_EQ(property(moved[0], "time"), JSONValue(qint64(1800000000500) - 240000));
    // The spacing stays.
    EXPECT_EQ(*property(moved[0], "time").intValue() - *property(moved[9], "time").intValue(),
              *property(original[0], "time").intValue() - *property(original[9], "time").intValue());
    // Only the quakes move; the feed's own metadata stays as it was.
    EXPECT_EQ(latest->objectValue()->value("metadata"), feed().objectValue()->value("metadata"));

    // A moment no 64-bit time can follow leaves the times alone.
    const auto absurd = usgs::sample(feed(), "latest", {}, Instant::fromSecondsSince1970(1e300));
    // The answer is still given, with its features equal to the original ones, so an impossible
    // clock does not cost the sample.
    EXPECT_EQ(features(*absurd), original);

    // Without an array under "features" there is nothing to move, and the result is empty rather
    // than the input handed back.
    EXPECT_FALSE(usgs::sample(json("[]"), "latest", {}, now));
    EXPECT_FALSE(usgs::sample(json("{}"), "latest", {}, now));
    EXPECT_FALSE(usgs::sample(json(R"({"features": 1})"), "latest", {}, now));
}

TEST(Usgs, BiggestSampleFiltersSortsAndLimits) {
    // A minimum of 6 or 7.0 still leaves four quakes down to 4.5, although the strongest is 5.7,
    // so a high minimum never empties the sample. A minimum of 3.0 keeps the quake of exactly 3.0.
    // The text "6" is ignored as a minimum, yet "3" works as a limit. Limits of 0 and -4 become 1,
    // while the doubles 2.5 and 3.0 count as no limit.
    const struct {
        QMap<QString, JSONValue> values;
        qsizetype count;
        double smallest;
    } cases[] = {
        {{}, 10, 2.5},
        {{{"minmagnitude", 6}}, 4, 4.5},
        {{{"minmagnitude", 7.0}}, 4, 4.5},
        {{{"minmagnitude", 3.0}}, 7, 3.0},
        {{{"minmagnitude", "6"}}, 10, 2.5},
        {{{"limit", 0}}, 1, 5.7},
        {{{"limit", -4}}, 1, 5.7},
        {{{"limit", "3"}}, 3, 4.6},
        {{{"limit", 2.5}}, 10, 2.5},
        {{{"limit", 3.0}}, 10, 2.5},
    };
    for (const auto& c : cases) {
        const auto biggest = usgs::sample(feed(), "biggest", c.values, Instant::now());
        ASSERT_TRUE(biggest);
        const JSONValue::Array kept = features(*biggest);
        // This stops the test on a wrong count; the counts in the table are at least 1, so first()
        // and last() below have a row to read.
        ASSERT_EQ(kept.size(), c.count) << c.values.keys().join(",").toStdString();
        // The service's own comparison is used, so equal magnitudes may stand next to each other
        // in either order.
        EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(), usgs::byMagnitude));
        EXPECT_EQ(property(kept.first(), "mag").doubleValue(), 5.7);
        EXPECT_EQ(property(kept.last(), "mag").doubleValue(), c.smallest);
    }
    // Without a numeric magnitude a quake stays only while the minimum is 0 or less.
    const JSONValue odd = json(R"({"features": [{"properties": {"mag": "big", "time": 1}}, {"properties": {"mag": 1}}]})");
    EXPECT_EQ(features(*usgs::sample(odd, "biggest", {}, Instant::now())).size(), 2);
    EXPECT_EQ(features(*usgs::sample(odd, "biggest", {{"minmagnitude", 0.5}}, Instant::now())).size(), 1);
}

TEST(Usgs, ServiceTakesItsHostsFromTheAddresses) {
    const web::Service service = usgs::service(local());
    EXPECT_EQ(service.baseURL, "https://quakes.test:8443");
    EXPECT_EQ(service.documentationURL, "https://quakes.test/docs");
    EXPECT_EQ(service.endpoints[0].sample, feed());
    const web::Service built = usgs::service();
    EXPECT_EQ(built.baseURL, web::BuiltInAddresses::build().usgsFeeds);
    // Both calls must return a reference to the same object, so the default service is built once
    // and shared.
    EXPECT_EQ(&usgs::service(), &usgs::service());
}

// A stored value's text, with "i" after an integer and "d" after a double.
QString stored(const JSONValue& value) {
    // A value without a scalar text, such as the empty one used for a missing default, becomes an
    // empty string. The suffix separates numbers that look alike: the integer 10 gives "10i", the
    // double 4.5 gives "4.5d", and the text "2.5" stays bare.
    const QString text = value.scalarText().value_or(QString());
    switch (value.kind()) {
    case JSONValue::Case::integer: return text + "i";
    case JSONValue::Case::double_: return text + "d";
    default: return text;
    }
}

TEST(Usgs, StoredKeysInTheirOrderWithWholeAndFractionalNumbers) {
    const web::Service service = usgs::service(local());
    EXPECT_EQ(service.id, "usgs");
    const struct {
        const char* endpoint;
        const char* path;
        QStringList parameters;
        QStringList defaults;
        QStringList presets;
        const char* empty;
    } cases[] = {
        {"latest", "/earthquakes/feed/v1.0/summary/{level}_{period}.geojson", {"level", "period"}, {"2.5", "day"},
         {"all", "1.0", "2.5", "4.5", "significant", "hour", "day", "week", "month"},
         "No earthquakes that strong lately"},
        {"biggest", "/fdsnws/event/1/query", {"starttime", "minmagnitude", "limit"}, {"30 days ago", "4.5d", "10i"},
         {"yesterday", "7 days ago", "30 days ago", "1 year ago", "2.5d", "4.5d", "6i", "7i"},
         "No earthquakes that strong in that time"},
    };
    ASSERT_EQ(service.endpoints.size(), 2);
    // The table is read by index, so its rows have to follow the order of the service's endpoints.
    for (qsizetype i = 0; i < 2; ++i) {
        const web::Endpoint& endpoint = service.endpoints[i];
        EXPECT_EQ(endpoint.id, cases[i].endpoint);
        EXPECT_EQ(endpoint.path, cases[i].path);
        QStringList keys, defaults, presets;
        for (const web::Parameter& parameter : endpoint.allParameters()) {
            keys.append(parameter.key);
            defaults.append(stored(parameter.defaultValue.value_or(JSONValue())));
            // Presets of all the endpoint's parameters go into one list, parameter after
            // parameter, so the expected list has no gaps between them.
            for (const web::ParameterPreset& preset : parameter.presets) presets.append(stored(preset.value));
        }
        EXPECT_EQ(keys, cases[i].parameters) << cases[i].endpoint;
        EXPECT_EQ(defaults, cases[i].defaults) << cases[i].endpoint;
        EXPECT_EQ(presets, cases[i].presets) << cases[i].endpoint;
        EXPECT_EQ(endpoint.answer.empty, cases[i].empty);
        EXPECT_EQ(endpoint.answer.limit, 500);
        QStringList fields;
        for (const web::AnswerField& field : endpoint.answer.fields) fields.append(field.key);
        EXPECT_EQ(fields, (QStringList{"mag", "place", "region", "time", "depth", "felt", "alert", "tsunami", "sig",
                                       "mmi", "kind", "title", "magType", "status", "latitude", "longitude",
                                       "updated", "link"}));
        QList<web::AnswerRewrite::Kind> rewrites;
        for (const web::AnswerRewrite& rewrite : endpoint.answer.rewrites) rewrites.append(rewrite.kind);
        // The order matters as well as the kinds. The drop removes "properties" and "geometry", so
        // it has to stay behind the steps that read from them.
        EXPECT_EQ(rewrites, (QList<web::AnswerRewrite::Kind>{web::AnswerRewrite::Kind::custom,
                                                              web::AnswerRewrite::Kind::copy,
                                                              web::AnswerRewrite::Kind::drop}));
        EXPECT_EQ(endpoint.answer.rewrites.last().fields, (QStringList{"properties", "geometry", "type", "id"}));
    }
    const web::Parameter limit = *service.endpoints[1].parameter("limit");
    EXPECT_EQ(std::pair(limit.minimum, limit.maximum), std::pair(std::optional(1.0), std::optional(50.0)));
    EXPECT_EQ(service.endpoints[1].queryConstants,
              (QMap<QString, QString>{{"format", "geojson"}, {"orderby", "magnitude"}, {"eventtype", "earthquake"}}));

    const struct {
        const char* id;
        QStringList values;
    } styles[] = {
        {"latest", {}},
        {"biggestToday", {"limit=1i", "minmagnitude=2.5d", "starttime=yesterday"}},
        {"biggestChart", {"limit=6i", "minmagnitude=4.5d", "starttime=7 days ago"}},
    };
    ASSERT_EQ(service.styles.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(service.styles[i].id, styles[i].id);
        QStringList values;
        // The keys come out sorted and not in parameter order, which is why the expected lists
        // begin with limit and end with starttime.
        for (const auto& [key, value] : service.styles[i].values.asKeyValueRange()) values.append(key + "=" + stored(value));
        EXPECT_EQ(values, styles[i].values) << styles[i].id;
    }
}

// A symbol name missing from the table would leave the service or an endpoint without its icon, so
// a new endpoint has to use a name the table has.
TEST(Usgs, EverySymbolIsInTheSymbolTable) {
    const web::Service service = usgs::service(local());
    EXPECT_TRUE(symbols::has(service.symbol)) << service.symbol.toStdString();
    for (const web::Endpoint& endpoint : service.endpoints)
        EXPECT_TRUE(symbols::has(endpoint.symbol)) << endpoint.symbol.toStdString();
}

}  // namespace

}  // namespace usgs_test
