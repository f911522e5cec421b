/*
 * Checks how a catalog finds services and endpoints, completes answer shapes and survives a trip
 * through JSON, first on small hand-made catalogs and then on the built-in one. A catalog made
 * with braces keeps its endpoints as given, while ServiceCatalog::init fills in fields, title,
 * number and date from sample rows. The built-in tests ask each listed service for its sample
 * again, run it through the shape's row steps and compare the resulting keys with the completed
 * fields. Hooks are functions, so they stay out of both JSON and equality.
 */
#include "WidgetDataWeb/services/service_catalog.h"

#include "WidgetDataWeb/services/built_in_addresses.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>


namespace service_catalog_test {

namespace {

using web::AnswerField;
using web::Endpoint;
using web::Service;
using web::ServiceCatalog;

// The parse result is dereferenced unchecked, so the text must be valid JSON.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

Service named(QString id, QString name) {
    Service service;
    service.id = std::move(id);
    service.name = std::move(name);
    return service;
}

// Passing {} gives a null sample, which leaves the endpoint without sample rows of its own.
Endpoint endpoint(QString id, JSONValue sample) {
    Endpoint made;
    made.id = std::move(id);
    made.sample = std::move(sample);
    return made;
}

// Keeps the order of the fields, so comparing with a list checks order as well as content.
QStringList keys(const QList<AnswerField>& fields) {
    QStringList found;
    for (const AnswerField& field : fields) found.append(field.key);
    return found;
}

// A duplicate id is not an error: with two services called f1, the lookup gives the one listed
// first.
TEST(ServiceCatalog, LookupsCompareExactlyAndTakeTheFirst) {
    const ServiceCatalog catalog{1, {named("f1", "first"), named("f1", "second"), named("usgs", "quakes")}};
    EXPECT_FALSE(catalog.service("F1"));
    ASSERT_TRUE(catalog.service("f1"));
    EXPECT_EQ(catalog.service("f1")->name, "first");
    EXPECT_EQ(catalog.service("usgs")->name, "quakes");
}

// A wrong service id and a wrong endpoint id give the same code and text, so a caller can't tell
// from them which of the two was not found.
TEST(ServiceCatalog, EndpointFailsAsUnknownServiceWhicheverIdIsMissing) {
    Service service = named("rates", "Rates");
    service.endpoints = {endpoint("latest", {}), endpoint("latest", json("[1]"))};
    const ServiceCatalog catalog{1, {service}};
    const auto found = catalog.endpoint("rates", "latest");
    ASSERT_TRUE(found);
    // The first "latest" has a null sample and the second holds [1], so null shows that the first
    // was taken.
    EXPECT_TRUE(found->sample.isNull());

    // The first pair is spelled out to give the braced list its element type. The cases are a
    // wrong endpoint, a wrong service and both, the first two wrong by letter case alone.
    for (const auto& [serviceID, endpointID] : {std::pair{"rates", "Latest"}, {"Rates", "latest"}, {"none", "none"}}) {
        const auto missing = catalog.endpoint(serviceID, endpointID);
        ASSERT_FALSE(missing) << serviceID << " " << endpointID;
        EXPECT_EQ(missing.error().code, "web.unknownService");
        EXPECT_EQ(missing.error().description(), "This data isn't available in this version");
    }
}

// Each endpoint takes another route to its fields: its own sample, a limit of no rows, the sample
// hook, the response schema, and a rewrite that adds a key. None of them sets a title, number or
// date, so what the checks find there was filled in by init.
TEST(ServiceCatalog, InitCompletesEveryShapeFromItsSampleRows) {
    Service service = named("s", "S");
    Endpoint rows = endpoint("rows", json(R"([{"name": "Ada", "score": 3, "day": "2026-10-16"}, {"name": "Bo"}])"));
    Endpoint none = rows;
    none.id = "none";
    // With no rows let through there are no keys to infer from, so the fields stay empty although
    // the sample has rows.
    none.answer.limit = 0;
    Endpoint hooked = endpoint("hooked", {});
    Endpoint schema = endpoint("schema", {});
    // The hook gives nothing for this id and the sample is null, so the field has to come from the
    // schema.
    schema.responseSchema = {web::ResponseField{"label", web::ResponseField::Kind::string, {}, {}}};
    Endpoint numbered = rows;
    numbered.id = "numbered";
    numbered.answer.rewrites = {web::AnswerRewrite::position("rank")};
    numbered.answer.limit = 1;
    service.endpoints = {rows, none, hooked, schema, numbered};
    // The hook captures this by reference, so it must live for as long as the hook may be called.
    Instant asked;
    service.hooks.sample = [&asked](const QString& id, const QMap<QString, JSONValue>& values,
                                    Instant now) -> std::optional<JSONValue> {
        EXPECT_TRUE(values.isEmpty());
        asked = now;
        if (id != "hooked") return std::nullopt;
        return json(R"([{"city": "Lyon"}])");
    };
    const Instant now = Instant::fromSecondsSince1970(1792152000);
    const ServiceCatalog catalog = ServiceCatalog::init(7, {service, named("empty", "E")}, now);

    EXPECT_EQ(asked, now);
    EXPECT_EQ(catalog.version, 7);
    ASSERT_EQ(catalog.services.size(), 2);
    const QList<Endpoint>& done = catalog.services[0].endpoints;
    // The fields join the keys of both rows in alphabetical order: the second row has just a name,
    // yet day and score are there from the first.
    EXPECT_EQ(keys(done[0].answer.fields), (QStringList{"day", "name", "score"}));
    EXPECT_EQ(done[0].answer.title, "name");
    EXPECT_EQ(done[0].answer.number, "score");
    EXPECT_EQ(done[0].answer.date, "day");
    EXPECT_TRUE(done[1].answer.fields.isEmpty());
    EXPECT_EQ(keys(done[2].answer.fields), QStringList{"city"});
    EXPECT_EQ(keys(done[3].answer.fields), QStringList{"label"});
    EXPECT_TRUE(keys(done[4].answer.fields).contains("rank"));
    EXPECT_TRUE(catalog.services[1].endpoints.isEmpty());
    // The samples themselves stay as they were.
    EXPECT_EQ(done[0].sample, rows.sample);
}

// The shapes are written in their completed form, so the catalog read back equals the completed
// one without its samples being run again.
TEST(ServiceCatalog, JsonKeepsShapesAsWrittenAndEqualityIgnoresHooks) {
    QFile file(QStringLiteral(WEB_FIXTURES "/rate_service.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto service = Service::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    ASSERT_TRUE(service);
    // Set so that the check on the catalog read back has a hook to find gone.
    service->hooks.flag = [](const QString&) { return std::optional<QString>("x"); };
    const ServiceCatalog catalog = ServiceCatalog::init(1, {*service});

    const QJsonObject written = catalog.toJson();
    EXPECT_EQ(written.keys(), (QStringList{"services", "version"}));
    const auto read = ServiceCatalog::fromJson(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, catalog);
    EXPECT_FALSE(read->services[0].hooks.flag);
    EXPECT_EQ(read->services[0].endpoints, catalog.services[0].endpoints);

    // Reading completes nothing: a catalog never completed reads back with its bare shapes.
    const ServiceCatalog bare{1, {*service}};
    // Completion must have changed something in this fixture, or the next check could not tell a
    // bare catalog from a completed one.
    ASSERT_NE(bare, catalog);
    EXPECT_EQ(*ServiceCatalog::fromJson(bare.toJson()), bare);
    // Both members are required; even an empty service list fails without a version.
    EXPECT_FALSE(ServiceCatalog::fromJson(QJsonObject{{"version", 1}}));
    EXPECT_FALSE(ServiceCatalog::fromJson(QJsonObject{{"services", QJsonArray{}}}));
}

}  // namespace

}  // namespace service_catalog_test

namespace service_catalog_test {

namespace {

// A row that is not an object gives no keys, so a loop over the result passes it by.
QStringList keysOf(const JSONValue& row) { return row.objectValue().value_or(JSONValue::Object{}).keys(); }

// The first half looks at the shared catalog, the second at one built from test addresses. The
// order of the ids is part of the expectation, so adding or moving a service means changing the
// list too.
TEST(BuiltInCatalog, HoldsTheServicesInOrderAndNamesOnlyTheirFields) {
    const ServiceCatalog& catalog = ServiceCatalog::builtIn();
    // Compared by address: both calls must give the same object, not an equal copy.
    EXPECT_EQ(&catalog, &ServiceCatalog::builtIn());
    EXPECT_EQ(catalog.version, 1);
    QStringList ids;
    for (const Service& service : catalog.services) ids.append(service.id);
    EXPECT_EQ(ids, (QStringList{"trustmrr", "f1", "frankfurter", "wikipedia", "usgs"}));
    EXPECT_FALSE(catalog.service("USGS"));
    EXPECT_EQ(catalog.service("usgs")->baseURL, web::BuiltInAddresses::build().usgsFeeds);

    const web::BuiltInAddresses local{.frankfurterAPI = "https://a.test/v2",
                                      .frankfurterDocumentation = "https://b.test",
                                      .usgsFeeds = "https://c.test",
                                      .usgsDocumentation = "https://d.test",
                                      .wikipediaAPI = "https://{lang}.e.test/api/rest_v1",
                                      .wikipediaSite = "https://f.test",
                                      .wikimediaMediaDomain = "g.test",
                                      .f1dbRepository = "https://h.test",
                                      .formula1Site = "i.test",
                                      .trustmrrAPI = "https://j.test/api/v1",
                                      .trustmrrWebHost = "k.test",
                                      .trustmrrDocumentation = "https://k.test/docs",
                                      .trustmrrTerms = "https://k.test/terms#api-acceptable-use"};
    // One fixed instant, 2026-10-16 12:00 UTC, both builds the catalog and asks for the samples
    // again below, so the two work from the same moment whatever the clock says.
    const Instant now = Instant::fromSecondsSince1970(1792152000);
    const ServiceCatalog made = ServiceCatalog::makeBuiltIn(local, now);
    // Each row gives the members that title, number and date should point at and the count of
    // fields; nullopt means the role stays unset. The table lists 27 of the 33 endpoints, and a
    // new endpoint is not checked here until it gets a row.
    const struct {
        const char* service;
        const char* endpoint;
        const char* title;
        std::optional<QString> number;
        std::optional<QString> date;  // filled in where the service leaves it unset
        qsizetype fields;
    } cases[] = {
        // The 29 named fields and those inferred from the samples' other members; "compare"
        // without chosen startups samples none.
        {"trustmrr", "startups", "name", "revenue30d", "foundedDate", 46},
        {"trustmrr", "startup", "name", "revenue30d", "foundedDate", 54},
        {"trustmrr", "compare", "name", "revenue30d", std::nullopt, 29},
        {"f1", "next", "short", "round", "nextSessionStart", 38},
        {"f1", "weekend", "session", "round", "start", 9},
        {"f1", "drivers", "name", "points", "born", 31},
        {"f1", "teams", "name", "points", std::nullopt, 28},
        {"f1", "lastRace", "driver", "points", std::nullopt, 26},
        {"f1", "calendar", "short", "round", "raceStart", 34},
        {"f1", "winners", "short", "round", "raceStart", 34},
        {"frankfurter", "rates", "quote", "rate", "date", 10},
        {"frankfurter", "pairs", "quote", "rate", "date", 10},
        {"frankfurter", "rate", "quote", "rate", "date", 10},
        {"frankfurter", "history", "date", "rate", "date", 10},
        {"frankfurter", "currencies", "iso_code", std::nullopt, "start_date", 7},
        {"wikipedia", "featuredArticle", "title", std::nullopt, std::nullopt, 5},
        {"wikipedia", "pictureOfTheDay", "caption", "width", std::nullopt, 9},
        {"wikipedia", "news", "headline", std::nullopt, std::nullopt, 5},
        {"wikipedia", "onThisDay", "text", "year", std::nullopt, 6},
        {"wikipedia", "mostRead", "title", "views", std::nullopt, 9},
        {"wikipedia", "didYouKnow", "text", std::nullopt, std::nullopt, 1},
        {"wikipedia", "births", "text", "year", std::nullopt, 6},
        {"wikipedia", "deaths", "text", "year", std::nullopt, 6},
        {"wikipedia", "holidays", "text", std::nullopt, std::nullopt, 5},
        {"wikipedia", "languages", "local", std::nullopt, std::nullopt, 3},
        {"usgs", "latest", "place", "mag", "time", 18},
        {"usgs", "biggest", "place", "mag", "time", 18},
    };
    for (const auto& c : cases) {
        const auto endpoint = made.endpoint(c.service, c.endpoint);
        ASSERT_TRUE(endpoint) << c.endpoint;
        const web::AnswerShape& shape = endpoint->answer;
        EXPECT_EQ(shape.fields.size(), c.fields) << c.endpoint << ": " << keys(shape.fields).join(",").toStdString();
        EXPECT_EQ(shape.title, c.title) << c.endpoint;
        EXPECT_EQ(shape.number, c.number) << c.endpoint;
        EXPECT_EQ(shape.date, c.date) << c.endpoint;
        // Every key of the sample rows is a field the service names.
        const Service service = *made.service(c.service);
        // Extraction comes before finishing, so the keys compared are those of the finished rows
        // and not of the raw sample.
        const JSONValue sample = service.sampleAnswer(*endpoint, {}, now);
        for (const JSONValue& row : shape.finishRows(shape.extractRows(sample, service.hooks)))
            for (const QString& key : keysOf(row)) {
                // Startups hold members no field is inferred from: always null, or objects.
                const JSONValue value = row.objectValue()->value(key);
                // This exception is for trustmrr alone. Texts, numbers, booleans and arrays there
                // still need a field, and in the other services even a null member does.
                if (QLatin1String(c.service) == "trustmrr" && (value.isNull() || value.objectValue())) continue;
                EXPECT_TRUE(shape.field(key)) << c.endpoint << " " << key.toStdString();
            }
    }
}

TEST(BuiltInCatalog, EndpointCountsAndCompiledInAnswers) {
    const ServiceCatalog& catalog = ServiceCatalog::builtIn();
    QStringList counts;
    qsizetype total = 0;
    for (const Service& service : catalog.services) {
        counts.append(service.id + " " + QString::number(service.endpoints.size()));
        total += service.endpoints.size();
    }
    // 3 + 13 + 5 + 10 + 2 makes the 33 below, so adding an endpoint means changing both
    // expectations.
    EXPECT_EQ(counts, (QStringList{"trustmrr 3", "f1 13", "frankfurter 5", "wikipedia 10", "usgs 2"}));
    EXPECT_EQ(total, 33);
    EXPECT_EQ(ServiceCatalog::builtIn(), ServiceCatalog::builtIn());
    EXPECT_FALSE(catalog.service("F1"));
    EXPECT_EQ(catalog.service("usgs")->title, "Earthquakes");

    // The expected values come straight from the bundled hooks, so the table checks that the
    // lookup reaches them. Nullopt covers an endpoint with no bundled answer as well as an id that
    // finds nothing, including one wrong by case.
    const Service rates = *catalog.service("frankfurter");
    const struct {
        const char* service;
        const char* endpoint;
        std::optional<JSONValue> expected;
    } cases[] = {
        {"frankfurter", "currencies", (*rates.hooks.bundled)("currencies")},
        {"wikipedia", "languages", (*catalog.service("wikipedia")->hooks.bundled)("languages")},
        {"usgs", "latest", std::nullopt},
        {"trustmrr", "startups", std::nullopt},
        {"frankfurter", "nothing", std::nullopt},
        {"nowhere", "currencies", std::nullopt},
        {"Frankfurter", "currencies", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(web::WebLookup::builtInAnswer(catalog, c.service, c.endpoint), c.expected) << c.service << " " << c.endpoint;
    // The currency list itself: rows with their codes.
    const std::optional<JSONValue> currencies = web::WebLookup::builtInAnswer(catalog, "frankfurter", "currencies");
    // The table would also pass if hook and lookup both gave nothing, so these checks settle that
    // there really are rows.
    ASSERT_TRUE(currencies && currencies->arrayValue());
    EXPECT_GT(currencies->arrayValue()->size(), 100);
}

}  // namespace

}  // namespace service_catalog_test
