// The built-in services fetched end to end: the web client over the network transport against the
// loopback HTTPS server, whose address stands in for both services' hosts, with answers in the
// services' documented form.
#include "WidgetDataWeb/requests/request_builder.h"
#include "WidgetDataWeb/requests/transport.h"
#include "WidgetDataWeb/requests/web_defaults.h"
#include "WidgetDataWeb/requests/web_client.h"
#include "WidgetDataWeb/requests/web_credentials.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/builtin/formula1.h"
#include "WidgetDataWeb/services/builtin/trustmrr.h"
#include "WidgetDataWeb/services/service_catalog.h"
#include "WidgetDataWeb/values/api_error.h"
#include "platform/foundation/widget_calendar.h"
#include "tests/WidgetDataWeb/requests/memory_credential_store.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QSslConfiguration>

namespace built_in_client_test {

namespace {

using Route = LoopbackServer::Route;

// A file that can't be opened gives an empty array, so tests that assert the answer isn't empty
// fail at that point and not later in a confusing comparison of rows.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(WEB_FIXTURES "/") + QString::fromUtf8(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parse result is dereferenced unchecked, so the text must be valid JSON; it is meant for
// literals written in the tests.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

// GoogleTest builds a new fixture for each test, so routes, recorded requests, saved keys and
// whatever the client remembers never pass from one test to the next. Within one test they do add
// up, which matters wherever two fetches share an address.
class BuiltInClient : public ::testing::Test {
protected:
    // The catalog's addresses are built from the running server's address, so the server has to
    // exist first. Each service keeps its own path prefix, such as /v2 or /api/v1, and the routes
    // in the tests must include it.
    BuiltInClient()
        : server_(LoopbackServer::Scheme::https),
          credentials_(std::make_shared<MemoryCredentialStore>()),
          catalog_(web::ServiceCatalog::makeBuiltIn({.frankfurterAPI = server_.address() + "/v2",
                                                     .frankfurterDocumentation = server_.address(),
                                                     .usgsFeeds = server_.address(),
                                                     .usgsDocumentation = server_.address(),
                                                     // No test can resolve a language host.
                                                     .wikipediaAPI = server_.address() + "/{lang}/api/rest_v1",
                                                     .wikipediaSite = server_.address(),
                                                     .wikimediaMediaDomain = "media.invalid",
                                                     .productSite = "https://widgets.test",
                                                     .contactEmail = "hello@widgets.test",
                                                     .backend = server_.address(),
                                                     .trustmrrAPI = server_.address() + "/api/v1",
                                                     .trustmrrWebHost = "startups.test",
                                                     .trustmrrDocumentation = server_.address() + "/docs",
                                                     .trustmrrTerms = server_.address() + "/terms#api-acceptable-use"})) {
        const web::WebClient::Configuration configuration;
        // The transport's byte limit is derived from the configuration the client also gets, one
        // above its maximumBytes, so changing that maximum moves both.
        auto transport = std::make_shared<web::URLSessionTransport>(10.0, configuration.maximumBytes + 1);
        // The TLS settings have to be applied before the next line, which moves the transport into
        // the client and leaves this pointer empty. They go with the https scheme the server was
        // started with.
        transport->setTLSConfiguration(LoopbackServer::clientConfiguration());
        client_ = std::make_unique<web::WebClient>(std::move(transport), configuration, credentials_);
    }

    // Uses the fixture's own catalog; a test that needs other addresses passes its catalog to
    // fetchFrom.
    Result<web::WebFetch> fetch(const char* serviceID, const char* endpointID, QMap<QString, JSONValue> values) {
        return fetchFrom(catalog_, serviceID, endpointID, std::move(values));
    }

    // Both ids must exist in the catalog, since the lookups are dereferenced without a check.
    // Running the task inside the same expression keeps anything the lookups return by value alive
    // until the fetch has finished.
    Result<web::WebFetch> fetchFrom(const web::ServiceCatalog& catalog, const char* serviceID, const char* endpointID,
                                    QMap<QString, JSONValue> values) {
        return runTask(client_->fetch(*catalog.service(serviceID), *catalog.endpoint(serviceID, endpointID),
                                      std::move(values), Instant::now(), WidgetCalendar::current()));
    }

    // Targets hold path and query in the order the server recorded them. Requests that may overlap
    // have no fixed order, so the tests that send one request per item sort this list before
    // comparing.
    QStringList targets() const {
        QStringList sent;
        for (const LoopbackServer::Request& request : server_.requests()) sent.append(request.target);
        return sent;
    }

    // Members are initialised in this order, whatever the constructor's list says: the server must
    // come before the catalog that reads its address. The credentials are shared with the client,
    // so a key saved here during a test is found by a later fetch.
    LoopbackServer server_;
    web::WebCredentials credentials_;
    web::ServiceCatalog catalog_;
    std::unique_ptr<web::WebClient> client_;
};

TEST_F(BuiltInClient, RatesFollowTheRequestsQuotesWithNamesSymbolsAndFlags) {
    // The answer lists EUR, GBP, XAU while the request asks for XAU, EUR, GBP, so rows passed
    // through in the service's order would fail the comparison below.
    server_.setRoute("/v2/rates", {.body = R"([
        {"date": "2026-10-16", "base": "USD", "quote": "EUR", "rate": 0.86},
        {"date": "2026-10-16", "base": "USD", "quote": "GBP", "rate": 0.75},
        {"date": "2026-10-16", "base": "USD", "quote": "XAU", "rate": 0.00024}])"});
    const Result<web::WebFetch> fetched =
        fetch("frankfurter", "rates", {{"base", "USD"}, {"quotes", JSONValue::array({"XAU", "EUR", "GBP"})}});
    ASSERT_TRUE(fetched) << fetched.error().message.toStdString();
    // Codes go out in lower case and joined into one parameter, with the comma escaped as %2C.
    EXPECT_EQ(targets(), QStringList{"/v2/rates?base=usd&quotes=xau%2Ceur%2Cgbp"});
    // Gold has no flag.
    const auto row = [](const char* quote, const char* name, const char* symbol, const char* flag, double rate) {
        JSONValue::Object made{{"date", "2026-10-16"}, {"base", "USD"}, {"quote", quote}, {"rate", rate},
                               {"quoteName", name}, {"quoteSymbol", symbol}, {"baseName", "United States Dollar"},
                               {"baseSymbol", "$"}, {"baseFlag", "🇺🇸"}};
        // A missing flag means the key is absent, not that it holds null. Comparing whole objects
        // tells the two apart, so passing nullptr leaves the key out.
        if (flag) made.insert("quoteFlag", flag);
        return JSONValue(made);
    };
    EXPECT_EQ(fetched->value, JSONValue::array({row("XAU", "Gold (Troy Ounce)", "oz t", nullptr, 0.00024),
                                                row("EUR", "Euro", "€", "🇪🇺", 0.86),
                                                row("GBP", "British Pound", "£", "🇬🇧", 0.75)}))
        << fetched->value.displayText().toStdString();
}

TEST_F(BuiltInClient, PairsAskOnceAPair) {
    // The route paths use the lower-case codes that are sent, while the bodies carry upper-case
    // ones as the service answers: "usd/eur" becomes base USD and quote EUR.
    for (const char* pair : {"usd/eur", "eur/gbp", "gbp/jpy"}) {
        const QStringList codes = QString::fromUtf8(pair).toUpper().split('/');
        server_.setRoute(QStringLiteral("/v2/rate/") + pair,
                         {.body = QStringLiteral(R"({"date":"2026-10-16","base":"%1","quote":"%2","rate":1.5})")
                                      .arg(codes[0], codes[1])
                                      .toUtf8()});
    }
    const auto pair = [](const char* from, const char* to) { return JSONValue::object({{"from", from}, {"to", to}}); };
    const Result<web::WebFetch> fetched = fetch(
        "frankfurter", "pairs", {{"pairs", JSONValue::array({pair("USD", "EUR"), pair("EUR", "GBP"), pair("GBP", "JPY")})}});
    ASSERT_TRUE(fetched) << fetched.error().message.toStdString();
    QStringList sent = targets();
    // Three requests are expected, but not in a given order, so the list is sorted and the
    // expected one is written in sorted order.
    sent.sort();
    EXPECT_EQ(sent, (QStringList{"/v2/rate/eur/gbp", "/v2/rate/gbp/jpy", "/v2/rate/usd/eur"}));
    const std::optional<JSONValue::Array> rows = fetched->value.arrayValue();
    // Stops the test before at(1) and at(2) can read past the end of a short answer.
    ASSERT_TRUE(rows && rows->size() == 3) << fetched->value.displayText().toStdString();
    // Rows follow the order of the pairs asked for, not of arrival: row 1 is EUR to GBP, so its
    // base is the Euro, and row 2 is GBP to JPY, so its quote symbol is the yen's.
    EXPECT_EQ(rows->at(1).objectValue()->value("baseName"), JSONValue("Euro"));
    EXPECT_EQ(rows->at(2).objectValue()->value("quoteSymbol"), JSONValue("¥"));
    // Rows can arrive along with an error for some of them; with all three pairs answered there
    // must be none.
    EXPECT_FALSE(fetched->partialError);
}

TEST_F(BuiltInClient, AnUnknownCurrencyIsExplained) {
    // The raw message "invalid currency: XYZ" goes through the service's explanations, which carry
    // the code over into the sentence. The status and the service's name stay in the error beside
    // it.
    server_.setRoute("/v2/rate/usd/xyz", {.status = 404, .body = R"({"message":"invalid currency: XYZ"})"});
    const Result<web::WebFetch> fetched = fetch("frankfurter", "rate", {{"from", "USD"}, {"to", "XYZ"}});
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error(),
              web::APIError::service(404, QStringLiteral("Frankfurter doesn't know “XYZ”"), "Frankfurter").toError());
}

TEST_F(BuiltInClient, QuakesBecomeRowsOfTheirFields) {
    const QByteArray answer = fixture("usgs_query.geojson");
    ASSERT_FALSE(answer.isEmpty());
    // One answer serves both endpoints, so the two must turn the same features into identical rows
    // even though their addresses and parameters differ.
    server_.setRoute("/earthquakes/feed/v1.0/summary/2.5_day.geojson", {.body = answer});
    server_.setRoute("/fdsnws/event/1/query", {.body = answer});
    // Region is worked out from the place: "Tonga" is taken as it stands after the comma, while
    // "CA" in the second quake becomes "California".
    const JSONValue strong = json(R"({"mag": 6.1, "place": "41 km SE of Karuvale, Tonga", "region": "Tonga",
        "time": 1792140000000, "depth": 33.5, "felt": 12, "alert": "Green", "tsunami": true, "sig": 579, "mmi": 4.8,
        "kind": "Earthquake", "title": "M 6.1 - 41 km SE of Karuvale, Tonga", "magType": "mww", "status": "reviewed",
        "latitude": -20.81, "longitude": -174.32, "updated": 1792143600000,
        "link": "https://feeds.test/earthquakes/eventpage/ts9001"})");
    // This quake has no felt, alert or mmi key. Values the feed doesn't give must be left out of
    // the row, because a null in their place would make the objects differ.
    const JSONValue quiet = json(R"({"mag": 4.6, "place": "8 km N of Pinewell, CA", "region": "California",
        "time": 1792130000000, "depth": 7.25, "tsunami": false, "sig": 326, "kind": "Quarry blast",
        "title": "M 4.6 - 8 km N of Pinewell, CA", "magType": "ml", "status": "automatic",
        "latitude": 35.72, "longitude": -117.61, "updated": 1792131000000,
        "link": "https://feeds.test/earthquakes/eventpage/ts9002"})");
    const struct {
        const char* endpoint;
        QMap<QString, JSONValue> values;
        QString target;
    } cases[] = {
        {"latest", {{"level", "2.5"}, {"period", "day"}}, "/earthquakes/feed/v1.0/summary/2.5_day.geojson"},
        {"biggest", {{"starttime", "2026-09-16"}, {"minmagnitude", 4.5}, {"limit", 10}},
         "/fdsnws/event/1/query?eventtype=earthquake&format=geojson&orderby=magnitude&starttime=2026-09-16"
         "&minmagnitude=4.5&limit=10"},
    };
    for (const auto& c : cases) {
        const Result<web::WebFetch> fetched = fetch("usgs", c.endpoint, c.values);
        ASSERT_TRUE(fetched) << c.endpoint << ": " << fetched.error().message.toStdString();
        // The server keeps requests from earlier turns of the loop, so the newest is the one to
        // compare. The second target also pins the order of the query: the fixed parameters first,
        // then the chosen values.
        EXPECT_EQ(targets().last(), c.target);
        EXPECT_EQ(fetched->value, JSONValue::array({strong, quiet})) << fetched->value.displayText().toStdString();
    }
}


TEST_F(BuiltInClient, OneFeaturedFeedAnswersEachOfItsSections) {
    const QByteArray feed = fixture("wikipedia_featured.json");
    ASSERT_FALSE(feed.isEmpty());
    // The day 2026-03-07 is split into path parts with its zeros kept, and the language comes
    // first through the {lang} placeholder in the catalog's address.
    server_.setRoute("/en/api/rest_v1/feed/featured/2026/03/07", {.body = feed});
    const QMap<QString, JSONValue> day{{"lang", "en"}, {"day", "2026-03-07"}};

    const Result<web::WebFetch> article = fetch("wikipedia", "featuredArticle", day);
    ASSERT_TRUE(article) << article.error().message.toStdString();
    EXPECT_EQ(article->value, json(R"({"title": "Tessel Mill", "about": "Watermill on the river Tessel",
        "extract": "Tessel Mill is a watermill of 1788.",
        "picture": "https://upload.media.invalid/wikipedia/commons/thumb/1/1a/Tessel_Mill.jpg/330px-Tessel_Mill.jpg?1",
        "link": "https://en.wiki.test/wiki/Tessel_Mill"})"))
        << article->value.displayText().toStdString();

    const Result<web::WebFetch> news = fetch("wikipedia", "news", day);
    ASSERT_TRUE(news) << news.error().message.toStdString();
    EXPECT_EQ(news->value, json(R"([{"headline": "The mill turns again & grinds.", "title": "Tessel Mill",
        "about": "Watermill on the river Tessel", "link": "https://en.wiki.test/wiki/Tessel_Mill"}])"))
        << news->value.displayText().toStdString();

    const Result<web::WebFetch> read = fetch("wikipedia", "mostRead", day);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    // Place is counted from 1 over the rows that are returned, while rank keeps the feed's own
    // numbers: ranks 6 and 9 become places 1 and 2. The first article has no picture, so its row
    // has no such key.
    EXPECT_EQ(read->value, json(R"([
        {"title": "Tessel Mill", "views": 5000, "rank": 6, "place": 1, "view_history": [{"date": "2026-03-06Z", "views": 5000}]},
        {"title": "Grey Tooth", "views": 4200, "rank": 9, "place": 2, "view_history": [{"date": "2026-03-06Z", "views": 4200}],
         "picture": "https://upload.media.invalid/wikipedia/commons/thumb/2/2b/Grey_Tooth.jpg/330px-Grey_Tooth.jpg?1"}])"))
        << read->value.displayText().toStdString();
    // The client may answer the three from one transfer.
    ASSERT_FALSE(targets().isEmpty());
    // Passes for one transfer as well as for three, as long as no other address is asked for.
    for (const QString& target : targets()) EXPECT_EQ(target, "/en/api/rest_v1/feed/featured/2026/03/07");

    // Both user agents, the version filled in.
    const QByteArray agent = "WidgetZindle/" + web::applicationVersionText().toUtf8() +
                             " (https://widgets.test; hello@widgets.test)";
    // The site and the contact in the agent come from productSite and contactEmail in the
    // fixture's catalog, so a change there has to be repeated in the expected text.
    for (const LoopbackServer::Request& request : server_.requests()) {
        EXPECT_EQ(request.headers.value("user-agent"), agent);
        EXPECT_EQ(request.headers.value("api-user-agent"), agent);
    }
}

TEST_F(BuiltInClient, AnEmptyMostReadListAsksForTheDayBefore) {
    // The day asked for answers with status 200 and an empty list, so it is the emptiness, not an
    // error, that makes the client step back from 03/07 to 03/06.
    server_.setRoute("/de/api/rest_v1/feed/featured/2026/03/07",
                     {.body = R"({"mostread": {"date": "2026-03-06Z", "articles": []}})"});
    server_.setRoute("/de/api/rest_v1/feed/featured/2026/03/06", {.body = fixture("wikipedia_featured.json")});
    const Result<web::WebFetch> read = fetch("wikipedia", "mostRead", {{"lang", "de"}, {"day", "2026-03-07"}});
    ASSERT_TRUE(read) << read.error().message.toStdString();
    // The order is compared unsorted on purpose: the second request depends on the first answer,
    // so the two can't overlap. The language must carry over to the second one.
    EXPECT_EQ(targets(), (QStringList{"/de/api/rest_v1/feed/featured/2026/03/07", "/de/api/rest_v1/feed/featured/2026/03/06"}));
    const std::optional<JSONValue::Array> rows = read->value.arrayValue();
    ASSERT_TRUE(rows && rows->size() == 2) << read->value.displayText().toStdString();
    EXPECT_EQ(rows->at(1).objectValue()->value("title"), JSONValue("Grey Tooth"));
}

TEST_F(BuiltInClient, AMissingDayIsExplained) {
    // Births are addressed by month and day alone, so the year of 2026-03-07 doesn't appear in the
    // path. The service's "Not found." must give way to a sentence about the day.
    server_.setRoute("/fr/api/rest_v1/feed/onthisday/births/03/07", {.status = 404, .body = R"({"detail":"Not found."})"});
    const Result<web::WebFetch> fetched = fetch("wikipedia", "births", {{"lang", "fr"}, {"day", "2026-03-07"}});
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error(),
              web::APIError::service(404, QStringLiteral("Wikipedia has nothing for that day"), "Wikipedia").toError());
}

// Turns a built-in sample into a response body, so the test sends the same shape the service
// offers as its sample and needs no separate fixture file.
QByteArray sampleText(const JSONValue& sample) { return sample.compactText().toUtf8(); }

// A row without a code adds "-" so that positions still match the rows, and a value that isn't an
// array gives an empty list. Each row must be an object, since that lookup isn't checked.
QStringList codes(const JSONValue& rows) {
    QStringList made;
    for (const JSONValue& row : rows.arrayValue().value_or(JSONValue::Array{}))
        made.append(row.objectValue()->value("code").scalarText().value_or("-"));
    return made;
}

TEST_F(BuiltInClient, FormulaOneNextRaceIsOneRowAndItsWeekendFive) {
    // One route serves both endpoints: "next" must give a single object and "weekend" an array of
    // five rows drawn from the same document.
    server_.setRoute("/f1/2026/next.json", {.body = sampleText(web::formula1::samples().nextRace)});
    const Result<web::WebFetch> next = fetch("f1", "next", {});
    ASSERT_TRUE(next) << next.error().message.toStdString();
    ASSERT_TRUE(next->value.objectValue()) << next->value.displayText().toStdString();
    EXPECT_EQ(next->value.objectValue()->value("nextSessionShort"), JSONValue("FP1"));
    EXPECT_EQ(next->value.objectValue()->value("state"), JSONValue("Next"));
    const Result<web::WebFetch> weekend = fetch("f1", "weekend", {});
    ASSERT_TRUE(weekend) << weekend.error().message.toStdString();
    EXPECT_EQ(weekend->value.arrayValue().value_or(JSONValue::Array{}).size(), 5);
    // Both read the one document; the client may answer the second from the first.
    EXPECT_FALSE(targets().isEmpty());
    for (const QString& target : targets()) EXPECT_EQ(target, "/f1/2026/next.json");
}

TEST_F(BuiltInClient, FormulaOnePickedDriversKeepTheirOrder) {
    const JSONValue drivers = web::formula1::samples().drivers;
    server_.setRoute("/f1/2026/drivers.json", {.body = sampleText(drivers)});
    const QStringList all = codes(drivers);
    // The picks are out of the feed's order, and the second has a leading space and lower-case
    // letters. It still has to match, so codes are compared after trimming and without regard to
    // case.
    const Result<web::WebFetch> picked =
        fetch("f1", "someDrivers", {{"drivers", JSONValue::array({all[2], " " + all[0].toLower(), all[1]})}});
    ASSERT_TRUE(picked) << picked.error().message.toStdString();
    EXPECT_EQ(codes(picked->value), (QStringList{all[2], all[0], all[1]}));
    // The second picked row is the first of the full list, and its gap is still 0 although another
    // driver now stands above it. Picking rows must not make the gaps relative to the picked ones.
    const JSONValue::Object second = picked->value.arrayValue()->at(1).objectValue().value();
    EXPECT_EQ(second.value("behind"), JSONValue(0));
}

TEST_F(BuiltInClient, FormulaOneResultOfARoundAndTheFeedsErrors) {
    // The round number is padded to two digits in the path: 3 asks for round-03.json, and 20
    // further down stays round-20.json.
    server_.setRoute("/f1/2026/results/round-03.json", {.body = sampleText(web::formula1::samples().lastRace)});
    const Result<web::WebFetch> third = fetch("f1", "result", {{"round", 3}});
    ASSERT_TRUE(third) << third.error().message.toStdString();
    EXPECT_EQ(targets(), QStringList{"/f1/2026/results/round-03.json"});
    EXPECT_EQ(third->value.arrayValue().value_or(JSONValue::Array{}).size(), 22);

    // Errors carry the service's display name, so it is read from the catalog and not repeated
    // here as text.
    const QString name = catalog_.service("f1")->name;
    server_.setRoute("/f1/2026/results/round-20.json", {.status = 404, .body = R"({"error":"not_found"})"});
    const Result<web::WebFetch> missing = fetch("f1", "result", {{"round", 20}});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), web::APIError::service(404, "Formula 1 has nothing there yet", name).toError());
    // The codes "not_found" and "season_over" are meant for programs; both must come out as
    // sentences. No earlier fetch in this test has read next.json, so no remembered answer can
    // hide the 410.
    server_.setRoute("/f1/2026/next.json", {.status = 410, .body = R"({"message":"season_over"})"});
    const Result<web::WebFetch> over = fetch("f1", "next", {});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), web::APIError::service(410, "The season is over", name).toError());
}

TEST_F(BuiltInClient, FormulaOneWithoutABackendSendsNothingButStillHasSamples) {
    // An empty backend leaves the Formula 1 endpoints without a host. The fields that aren't named
    // here keep their defaults, which is enough because no other service is fetched from this
    // catalog.
    const web::ServiceCatalog offline = web::ServiceCatalog::makeBuiltIn({.frankfurterAPI = server_.address() + "/v2",
                                                                          .usgsFeeds = server_.address(),
                                                                          .backend = {}});
    const web::Service service = *offline.service("f1");
    for (const web::Endpoint& endpoint : service.endpoints) {
        // Fills in each endpoint's own defaults, so the fetch below fails for want of an address
        // and not for want of a parameter.
        const QMap<QString, JSONValue> values = web::WebDefaults::resolveLookupTokens(endpoint, &service, QLocale::c());
        const Result<web::WebFetch> fetched = fetchFrom(offline, "f1", endpoint.id.toUtf8().constData(), values);
        ASSERT_FALSE(fetched) << endpoint.id.toStdString();
        EXPECT_EQ(fetched.error(), web::APIError::invalidURL().toError()) << endpoint.id.toStdString();
        EXPECT_EQ(fetched.error().message, "This request can't be sent");
        // The sample is passed through the same answerValue step, with the service's hooks, that
        // shapes an answer. A sample that step can't read would give null.
        const JSONValue sample = service.sampleAnswer(endpoint, values, Instant::now());
        EXPECT_FALSE(endpoint.answerValue(sample, service.hooks, values).isNull()) << endpoint.id.toStdString();
        // Without parameters there is no default to look at. For the rest, the first parameter
        // must have been given a value even though nothing could be fetched.
        if (endpoint.parameters.isEmpty()) continue;
        EXPECT_FALSE(values.value(endpoint.parameters.first().key).isNull()) << endpoint.id.toStdString();
    }
    // Checked after the loop, so a single request from any of the endpoints fails the test.
    EXPECT_TRUE(server_.requests().isEmpty());
}

// A startup row as the startup-revenue API writes it.
QByteArray startupJSON(const char* slug, const char* name, double last30Days) {
    // The first arg call fills %1 and %2 together and leaves %3 for the number. A whole amount
    // such as 1200 is written without a fraction, which is what the later check on the value's
    // kind relies on.
    return QStringLiteral(R"({"name": "%1", "slug": "%2", "revenue": {"last30Days": %3, "mrr": 100, "total": 5000},
        "askingPrice": null, "onSale": false})")
        .arg(QString::fromUtf8(name), QString::fromUtf8(slug))
        .arg(last30Days)
        .toUtf8();
}

TEST_F(BuiltInClient, StartupsFromTheirDefaultsCarryTheKeyAndFlatNumbers) {
    // The key is saved under the service's id, and before the fetch, because the client looks it
    // up while sending. It returns below as "Bearer k".
    ASSERT_TRUE(runTask(credentials_.save("k", "trustmrr")));
    server_.setRoute("/api/v1/startups", {.body = "{\"data\": [" + startupJSON("tidy-books", "Tidy Books", 1200) + ", " +
                                                  startupJSON("x/../../y", "Odd Slug", 900.5) +
                                                  "], \"meta\": {\"total\": 2, \"page\": 1, \"limit\": 5, \"hasMore\": false}}"});
    const web::Endpoint endpoint = *catalog_.endpoint("trustmrr", "startups");
    const web::Service service = *catalog_.service("trustmrr");
    // The endpoint's defaults alone must produce the full query: sorted by revenue, five to a
    // page, page 1. Changing a default in the catalog changes the expected target.
    const QMap<QString, JSONValue> values = web::WebDefaults::resolveLookupTokens(endpoint, &service, QLocale::c());
    const Result<web::WebFetch> fetched = fetch("trustmrr", "startups", values);
    ASSERT_TRUE(fetched) << fetched.error().message.toStdString();
    EXPECT_EQ(targets(), QStringList{"/api/v1/startups?sort=revenue-desc&limit=5&page=1"});
    EXPECT_EQ(server_.requests().first().headers.value("authorization"), "Bearer k");
    const std::optional<JSONValue::Array> rows = fetched->value.arrayValue();
    ASSERT_TRUE(rows && rows->size() == 2) << fetched->value.compactText().toStdString();
    const JSONValue::Object first = *rows->at(0).objectValue();
    EXPECT_EQ(first.value("revenue30d"), JSONValue(1200.0));
    // The body has 1200 without a fraction, yet the value must be a double, so that the column has
    // one kind whether a row holds 1200 or 900.5.
    EXPECT_EQ(first.value("revenue30d").kind(), JSONValue::Case::double_);
    EXPECT_EQ(first.value("mrr"), JSONValue(100.0));
    // The nested revenue object is flattened: last30Days becomes revenue30d, mrr moves up under
    // its own name, and the object itself must not remain in the row.
    EXPECT_FALSE(first.contains("revenue"));
    EXPECT_EQ(first.value("trustmrrURL"), JSONValue("https://startups.test/startup/tidy-books"));
    // A slug that would reshape the page link names no page.
    const JSONValue::Object odd = *rows->at(1).objectValue();
    // An odd slug costs the row its page link and nothing else; the numbers are still there.
    EXPECT_EQ(odd.value("revenue30d"), JSONValue(900.5));
    EXPECT_FALSE(odd.contains("trustmrrURL"));
    EXPECT_FALSE(odd.contains("revenue"));
}

TEST_F(BuiltInClient, StartupsWithoutAKeySendNothing) {
    // The route exists so that a request sent without a key would succeed. The error therefore has
    // to come from the client, before anything reaches the server.
    server_.setRoute("/api/v1/startups", {.body = R"({"data": []})"});
    const Result<web::WebFetch> fetched = fetch("trustmrr", "startups", {{"sort", "revenue-desc"}, {"limit", 5}});
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error().message, "TrustMRR needs an API key. Connect it in Web API settings");
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(BuiltInClient, CompareAsksOnceAStartup) {
    ASSERT_TRUE(runTask(credentials_.save("k", "trustmrr")));
    const web::Endpoint endpoint = *catalog_.endpoint("trustmrr", "compare");
    const web::Service service = *catalog_.service("trustmrr");
    const QMap<QString, JSONValue> values = web::WebDefaults::resolveLookupTokens(endpoint, &service, QLocale::c());
    QStringList expected;
    // Routes and expected targets are both built from the endpoint's default startups, so the
    // slugs aren't repeated here. Those defaults must be objects with a slug, as the lookups are
    // dereferenced unchecked.
    for (const JSONValue& element : *values.value("startups").arrayValue()) {
        const QString slug = *element.objectValue()->value("slug").scalarText();
        expected.append("/api/v1/startups/" + slug);
        server_.setRoute(expected.last(), {.body = "{\"data\": " + startupJSON(slug.toUtf8().constData(), "Name", 10) + "}"});
    }
    // Without this check a change in the number of defaults would surface only as a confusing
    // mismatch in the row count at the end.
    ASSERT_EQ(expected.size(), 3);
    const Result<web::WebFetch> fetched = fetch("trustmrr", "compare", values);
    ASSERT_TRUE(fetched) << fetched.error().message.toStdString();
    QStringList sent = targets();
    sent.sort();
    expected.sort();
    EXPECT_EQ(sent, expected);
    // Each of the separate requests needs the key, not just the first.
    for (const LoopbackServer::Request& request : server_.requests())
        EXPECT_EQ(request.headers.value("authorization"), "Bearer k");
    ASSERT_TRUE(fetched->value.arrayValue());
    EXPECT_EQ(fetched->value.arrayValue()->size(), 3);
}

TEST_F(BuiltInClient, StartupServiceErrorsAndKeysThatCannotBeSent) {
    ASSERT_TRUE(runTask(credentials_.save("k", "trustmrr")));
    server_.setRoute("/api/v1/startups/demo", {.status = 401, .body = R"({"error":{"message":"Invalid API key"}})"});
    // "Demo" is sent as "demo", so the route is registered in lower case. The service's own
    // message, nested under error.message, reaches the caller unchanged because it is already a
    // sentence.
    const Result<web::WebFetch> refused = fetch("trustmrr", "startup", {{"slug", "Demo"}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Invalid API key");
    EXPECT_EQ(targets(), QStringList{"/api/v1/startups/demo"});

    // A key holding a line break never becomes a header.
    const web::Service service = *catalog_.service("trustmrr");
    // The builder is called directly, with the key as its last argument, so that the refusal is
    // seen where the request is made. The text after the line break would read as a second header
    // if it were let through.
    const auto request = web::RequestBuilder().request(service, *catalog_.endpoint("trustmrr", "startup"),
                                                       {{"slug", "demo"}}, Instant::now(), WidgetCalendar::current(),
                                                       QStringLiteral("k\r\nX-Other: 1"));
    EXPECT_FALSE(request);
}

}  // namespace

}  // namespace built_in_client_test
