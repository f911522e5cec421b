/*
 * Checks a single service: reading and writing its JSON, equality, lookups by id, and where a
 * sample answer comes from. Several tests start from one JSON fixture that is read from disk on
 * each call, so each can edit its own copy without affecting the others. Service::fromJson either
 * gives a service or an error with a key path and a message, and the failure cases check that the
 * path leads to the exact member at fault.
 */
#include "WidgetDataWeb/services/service.h"

#include "platform/foundation/json_writer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace service_test {

namespace {

using web::Endpoint;
using web::Service;

JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }
// Text that does not parse gives an empty object here, not a failure, so a typo in a test's JSON
// shows up only in later checks.
QJsonObject object(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Uses EXPECT because the fatal ASSERT macros return without a value and so can't stand in a
// function that returns one.
QJsonObject fixture() {
    QFile file(QStringLiteral(WEB_FIXTURES "/rate_service.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

Service fixtureService() {
    const auto read = Service::fromJson(fixture());
    // The streamed message is evaluated just when the check fails, so error() is not called on a
    // successful read.
    EXPECT_TRUE(read) << read.error().keyPath.toStdString();
    return read.value_or(Service{});
}

Endpoint named(QString id, QString name, bool offered) {
    Endpoint endpoint;
    endpoint.id = std::move(id);
    endpoint.name = std::move(name);
    endpoint.offered = offered;
    return endpoint;
}

TEST(Service, JsonRoundTrip) {
    const Service service = fixtureService();
    EXPECT_EQ(service.documentationURL, std::optional<QString>("https://example.com/docs/api?lang=en"));
    EXPECT_EQ(service.auth, web::ServiceAuth::apiKeyHeader("Authorization", "Bearer "));
    EXPECT_EQ(service.endpoints.size(), 3);
    EXPECT_EQ(service.words.noPie, std::optional<QString>("Rates are not parts of a whole."));
    // Writing must give back the whole fixture, so a member that is read but not written, or the
    // other way round, fails here.
    EXPECT_EQ(service.toJson(), fixture());

    // Through the bytes the one writer makes, with its sorted keys.
    const auto bytes = JsonWriter::write(service.toJson());
    ASSERT_TRUE(bytes);
    const auto reread = JSONValue::fromData(*bytes);
    ASSERT_TRUE(reread);
    EXPECT_EQ(Service::fromJson(reread->toJson()), service);
    EXPECT_TRUE(bytes->startsWith(R"({"auth":)"));

    // An unset address is left out of the JSON instead of being written as null, and its absence
    // reads back as unset.
    Service bare = service;
    bare.documentationURL = std::nullopt;
    EXPECT_FALSE(bare.toJson().contains("documentationURL"));
    EXPECT_EQ(Service::fromJson(bare.toJson()), bare);
}

// Each case spoils one thing in an otherwise valid fixture, so the failure can be put down to that
// edit. Paths join member names and array indexes with dots, as in endpoints.0.sample for the
// first endpoint.
TEST(Service, DecodingFailures) {
    struct Case {
        const char* name;
        std::function<void(QJsonObject&)> edit;
        const char* keyPath;
    } cases[] = {
        {"relative documentation address", [](QJsonObject& o) { o.insert("documentationURL", "docs/api"); },
         "documentationURL"},
        {"documentation address no URL", [](QJsonObject& o) { o.insert("documentationURL", "http://exa mple.com"); },
         "documentationURL"},
        {"documentation address a number", [](QJsonObject& o) { o.insert("documentationURL", 3); }, "documentationURL"},
        {"no terms", [](QJsonObject& o) { o.remove("terms"); }, "terms"},
        {"header not a text", [](QJsonObject& o) { o.insert("defaultHeaders", object(R"({"a":true})")); },
         "defaultHeaders.a"},
        {"two auth cases",
         [](QJsonObject& o) { o.insert("auth", object(R"({"none":{},"apiKeyQuery":{"name":"key"}})")); }, ""},
        {"endpoint sample missing",
         [](QJsonObject& o) {
             // Qt's JSON accessors return copies, so the changed object has to go back into the
             // array and the array back into the service; otherwise the edit would be lost.
             QJsonArray endpoints = o.value("endpoints").toArray();
             QJsonObject first = endpoints.at(0).toObject();
             first.remove("sample");
             endpoints[0] = first;
             o.insert("endpoints", endpoints);
         },
         "endpoints.0.sample"},
        {"style kind unknown",
         [](QJsonObject& o) {
             QJsonArray styles = o.value("styles").toArray();
             QJsonObject first = styles.at(0).toObject();
             first.insert("kind", "map");
             styles[0] = first;
             o.insert("styles", styles);
         },
         "styles.0.kind"},
        {"words not an object", [](QJsonObject& o) { o.insert("words", "none"); }, "words"},
    };
    for (const Case& test : cases) {
        QJsonObject edited = fixture();
        test.edit(edited);
        const auto result = Service::fromJson(edited);
        ASSERT_FALSE(result) << test.name;
        // An empty path in the table means that just the failure is checked; the two auth cases
        // have their message checked below.
        if (test.keyPath[0]) {
            EXPECT_EQ(result.error().keyPath, QString(test.keyPath)) << test.name;
        }
    }
    QJsonObject twoCases = fixture();
    twoCases.insert("auth", object(R"({"none":{},"apiKeyQuery":{"name":"key"}})"));
    EXPECT_EQ(Service::fromJson(twoCases).error().message, "Invalid number of keys found, expected one.");
    // An explicit null counts as unset, while the number 3 in the table above is an error.
    QJsonObject nullAddress = fixture();
    nullAddress.insert("documentationURL", QJsonValue::Null);
    EXPECT_EQ(Service::fromJson(nullAddress)->documentationURL, std::nullopt);
}

TEST(Service, EqualityIgnoresHooks) {
    const Service service = fixtureService();
    Service hooked = service;
    hooked.hooks.flag = [](const QString&) { return std::optional<QString>("x"); };
    hooked.hooks.transforms.insert("t", [](const JSONValue& v) { return v; });
    EXPECT_EQ(hooked, service);
    // Edits a copy, so each comparison below differs from the original in one member and shows
    // that equality looks at it.
    const auto changed = [&](std::function<void(Service&)> edit) {
        Service copy = service;
        edit(copy);
        return copy;
    };
    EXPECT_NE(changed([](Service& s) { s.documentationURL = std::nullopt; }), service);
    EXPECT_NE(changed([](Service& s) { s.defaultHeaders.clear(); }), service);
    EXPECT_NE(changed([](Service& s) { s.endpoints.removeLast(); }), service);
    EXPECT_NE(changed([](Service& s) { s.words.search = std::nullopt; }), service);
    EXPECT_NE(changed([](Service& s) { s.styles.clear(); }), service);
    EXPECT_NE(changed([](Service& s) { s.auth = web::ServiceAuth::none(); }), service);
    // A service read from JSON has no hooks.
    const web::ServiceHooks& read = service.hooks;
    EXPECT_FALSE(read.sample || read.bundled || read.flag || read.imageURL || !read.transforms.isEmpty());
}

TEST(Service, Lookups) {
    Service service;
    service.endpoints = {named("rates", "Latest", true), named("hidden", "Hidden", false), named("rates", "Second", true),
                         named("map", "Map", true), named("search", "Search", true)};
    EXPECT_EQ(service.endpoint("rates")->name, "Latest");
    EXPECT_EQ(service.endpoint("Rates"), std::nullopt);
    QStringList offered;
    for (const Endpoint& endpoint : service.offeredEndpoints()) offered.append(endpoint.name);
    // Offered endpoints keep their order, and a repeated id does not drop the later one.
    EXPECT_EQ(offered, (QStringList{"Latest", "Second", "Map", "Search"}));
    // The text is built from the first three offered names, with those after the first in lower
    // case: Hidden is passed over, Second becomes second, and Search comes fourth and is left out.
    EXPECT_EQ(service.examplesText(), "Latest, second, map");
    // A text that is set wins even when empty; only an unset one is built from the endpoints.
    service.words.examples = "";
    EXPECT_EQ(service.examplesText(), "");
    service.words.examples = std::nullopt;
    service.endpoints = {named("x", "Hidden", false)};
    EXPECT_EQ(service.examplesText(), "");

    const Service rates = fixtureService();
    EXPECT_EQ(rates.style("latest")->title, "Latest");
    EXPECT_EQ(rates.style("LATEST"), std::nullopt);
}

// Walks through the sources of a sample in order: the hook if it gives a value, then the
// endpoint's own sample, then one made from the response schema. With none of them the answer is
// an empty object, in an array unless the shape is single.
TEST(Service, SampleAnswer) {
    Service service = fixtureService();
    const Instant date = Instant::fromSecondsSince1970(1.7e9);
    const Endpoint rates = *service.endpoint("rates");
    EXPECT_EQ(service.sampleAnswer(rates, {}, date), rates.sample);

    Endpoint empty = rates;
    empty.sample = JSONValue();
    empty.responseSchema = {};
    EXPECT_EQ(service.sampleAnswer(empty, {}, date), json("[{}]"));
    empty.answer.single = true;
    EXPECT_EQ(service.sampleAnswer(empty, {}, date), json("{}"));
    // The string field's sample is made from its key, startDate becoming "Start date", and the
    // array field gets an empty array. The shape is still single, so the object stands without an
    // array around it.
    empty.responseSchema = {{"startDate", web::ResponseField::Kind::string, "", {}},
                            {"tags", web::ResponseField::Kind::array, "", {}}};
    EXPECT_EQ(service.sampleAnswer(empty, {}, date), json(R"({"startDate":"Start date","tags":[]})"));

    QString asked;
    service.hooks.sample = [&](const QString& id, const QMap<QString, JSONValue>& values,
                               Instant when) -> std::optional<JSONValue> {
        // Records the id, the values and the instant in one text, so a single comparison shows
        // that all three reach the hook.
        asked = id + ":" + values.value("base").displayText() + ":" + QString::number(qint64(when.secondsSince1970));
        if (id == "rates") return json(R"({"hooked":true})");
        return std::nullopt;
    };
    EXPECT_EQ(service.sampleAnswer(rates, {{"base", JSONValue("USD")}}, date), json(R"({"hooked":true})"));
    EXPECT_EQ(asked, "rates:USD:1700000000");
    const Endpoint pair = *service.endpoint("pair");
    EXPECT_EQ(service.sampleAnswer(pair, {}, date), json("{}"));  // none from the hook, a null sample, single
}

}  // namespace

}  // namespace service_test
