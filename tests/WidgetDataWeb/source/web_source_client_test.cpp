// The web source over the real client, transport and picture store against the loopback HTTPS
// server, with the built-in services' addresses replaced by the server's and a temporary
// container's data cache and picture folder.
#include "WidgetDataWeb/source/web_source.h"

#include "WidgetDataKit/file_cache.h"
#include "WidgetDataWeb/answers/answer_rewrite.h"
#include "WidgetDataWeb/requests/transport.h"
#include "WidgetDataWeb/requests/web_client.h"
#include "WidgetDataWeb/requests/web_credentials.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/service_catalog.h"
#include "WidgetDataWeb/source/web_images.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/widget_calendar.h"
#include "tests/WidgetDataWeb/requests/memory_credential_store.h"
#include "tests/WidgetDataWeb/source/plain_service.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>

#include <chrono>
#include <limits>

namespace web_source_client_test {

namespace {

using namespace std::chrono_literals;
using web::WebAnswer;
using web::WebData;
using web::WebImageNeed;
using web::WebRequestQuery;
using web::WebSource;

// A small 40 by 30 JPEG for the picture routes. The tests check which picture files get stored,
// not their pixels, so one picture can serve two addresses.
QByteArray jpeg() { return jpegPicture(40, 30, Qt::darkGreen); }

// GoogleTest builds a new fixture for each test, so every test starts with its own container,
// server and credentials, and with nothing in the data cache. What one load leaves behind can be
// seen only by later loads of the same test.
class WebSourceOverNetwork : public ::testing::Test {
protected:
    // The server has to speak HTTPS from the start, because its address goes straight into the
    // catalogue and the transports below are set up for TLS.
    WebSourceOverNetwork()
        : server_(LoopbackServer::Scheme::https), credentials_(std::make_shared<MemoryCredentialStore>()) {
        // This is a static call, so the state it resets outlives a single fixture. Resetting it
        // here keeps a test from depending on which tests ran earlier in the same process.
        web::WebImages::resetPruneForTesting();
        // The paths added here become part of each route a test has to set: the rates endpoint is
        // asked for under /v2, hence "/v2/rates" below. The names under .invalid and .test belong
        // to reserved domains that don't resolve publicly, so a request that strayed to one of
        // them would fail instead of reaching a real host.
        catalog_ = web::ServiceCatalog::makeBuiltIn({.frankfurterAPI = server_.address() + "/v2",
                                                     .frankfurterDocumentation = server_.address(),
                                                     .usgsFeeds = server_.address(),
                                                     .usgsDocumentation = server_.address(),
                                                     .wikipediaAPI = server_.address() + "/{lang}/api/rest_v1",
                                                     .wikipediaSite = server_.address(),
                                                     .wikimediaMediaDomain = "media.invalid",
                                                     .productSite = "https://widgets.test",
                                                     .contactEmail = "hello@widgets.test",
                                                     .backend = server_.address(),
                                                     .trustmrrAPI = server_.address() + "/api/v1",
                                                     .trustmrrWebHost = "startups.test",
                                                     .trustmrrDocumentation = server_.address() + "/docs",
                                                     .trustmrrTerms = server_.address() + "/terms"});
        // Both extra services answer below the loopback address, at "/plain/items" and
        // "/endless/items". They join the built-in ones, so a single load can mix them.
        catalog_.services.append(plainService(WEB_FIXTURES, "plain", "Plain Feed", server_.address()));
        catalog_.services.append(plainService(WEB_FIXTURES, "endless", "Endless Feed", server_.address(), true));

        // Nothing handed out again, so a second load asks the server.
        web::WebClient::Configuration configuration;
        configuration.shareFor = 0;
        // The transport's limit is one byte above the client's, so a body of exactly the client's
        // maximum size still stays below it.
        auto transport = std::make_shared<web::URLSessionTransport>(10.0, configuration.maximumBytes + 1);
        // Without the server's own client configuration the TLS handshake with the loopback
        // certificate would fail, and every load would end as a transport error. The picture
        // transport is a separate object and needs the same call.
        transport->setTLSConfiguration(LoopbackServer::clientConfiguration());
        client_ = std::make_shared<web::WebClient>(std::move(transport), configuration, credentials_);

        auto pictures = std::make_shared<web::URLSessionTransport>(8.0, std::nullopt, 15.0);
        pictures->setTLSConfiguration(LoopbackServer::clientConfiguration());
        // The folder comes from SharedContainer and is dereferenced without a check, so container_
        // must already be in place. It is, because members are built before the constructor's body
        // runs.
        images_ = std::make_shared<const web::WebImages>(*SharedContainer::folder("WebImages"),
                                                        web::WebImageLimits::inApp(),
                                                        web::WebImages::networkFetch(pictures));
        // The tests look for cache files below this same path, so the folder name here and in
        // their checks has to stay the same.
        cache_ = std::make_shared<const FileCache>(container_.path("WidgetDataCache"));
    }

    // Each call makes a new source, but all of them share the fixture's client, cache and picture
    // store. That is how a second source can serve what an earlier one stored.
    WebSource source(QMap<QString, WebRequestQuery> requests, WebSource::Duration timeout = 10s) const {
        return WebSource("web", std::move(requests), catalog_, client_, cache_, timeout, images_);
    }

    // Runs one load to its end. A request that fails is still part of a successful load, as an
    // answer whose ok is false; only a failure of the whole load trips the expectation here. The
    // empty WebData returned then lets the test go on and report its own checks.
    WebData load(const WebSource& made, Instant now = Instant::now()) const {
        const Result<WebData> loaded = runTask(made.load(WidgetDataContext(now, WidgetCalendar::current(), "en-US")));
        EXPECT_TRUE(loaded);
        return loaded ? *loaded : WebData();
    }

    // The values are fixed, so two calls give requests with the same identity. The stale test
    // relies on this to find the answer of its first load again.
    static WebRequestQuery rates(std::optional<QList<WebImageNeed>> images = std::nullopt) {
        return WebRequestQuery("frankfurter", "rates", {{"base", "USD"}, {"quotes", JSONValue::array({"EUR"})}},
                               std::move(images));
    }

    // Sent as "/plain/items?q=all". The picture needs are not part of the identity, which lets
    // requests with different needs share one fetch.
    static WebRequestQuery plain(std::optional<QList<WebImageNeed>> images = std::nullopt) {
        return WebRequestQuery("plain", "items", {{"q", "all"}}, std::move(images));
    }

    // The order of these members matters. The container is built first and destroyed last, so the
    // server, client, picture store and cache below it are gone before the folders they use.
    TemporaryContainer container_;
    LoopbackServer server_;
    web::WebCredentials credentials_;
    web::ServiceCatalog catalog_;
    std::shared_ptr<web::WebClient> client_;
    std::shared_ptr<const web::WebImages> images_;
    std::shared_ptr<const WidgetDataCache> cache_;
};

// Two names ask for the same data but for pictures of different rows. They must cost one fetch,
// and each name must get the pictures of both.
TEST_F(WebSourceOverNetwork, NamesOfOneRequestShareOneFetchAndThePicturesOfBothNeeds) {
    const QString first = server_.url("/a.jpg");
    const QString second = server_.url("/b.jpg");
    server_.setRoute("/plain/items", {.body = QStringLiteral(R"([{"title": "A", "pic": "%1"}, {"title": "B", "pic": "%2"}])")
                                                  .arg(first, second)
                                                  .toUtf8()});
    server_.setRoute("/a.jpg", {.body = jpeg()});
    server_.setRoute("/b.jpg", {.body = jpeg()});
    // Row 0 at 100 pixels here and row 1 at 300 below. The store rounds sizes up before it names a
    // file, so the checks at the end look for 120 and 330.
    const WebImageNeed needA("pic", 0, std::nullopt, std::nullopt, 100);
    const WebImageNeed needB("pic", 1, std::nullopt, std::nullopt, 300);

    const WebData data = load(source({{"one", plain(QList{needA})}, {"two", plain(QList{needB})}}));

    // The count is kept by path and query together, so the query has to be written just as the
    // client sends it.
    EXPECT_EQ(server_.requestCount("/plain/items?q=all"), 1);
    ASSERT_EQ(data.requests.size(), 2);
    // The data is const, so looking up a name can't insert it. A missing name would give a default
    // answer, which is why the size is checked first.
    const WebAnswer& answer = data.requests["one"];
    EXPECT_EQ(data.requests["two"], answer);
    EXPECT_TRUE(answer.ok);
    ASSERT_TRUE(answer.images);
    // Each name asked for one row only, yet the answer lists both pictures. The keys come sorted,
    // and the two addresses differ only in "a" and "b".
    EXPECT_EQ(answer.images->keys(), (QStringList{first, second}));
    // Built without any needs, this request still leads to the stored file, so the cache key
    // depends on the request alone and not on its pictures.
    const QString identity = *plain().fingerprint();
    EXPECT_TRUE(QFile::exists(container_.path("WidgetDataCache/" + FileCache::fileName(WebSource::cacheKey(identity)))));
    EXPECT_TRUE(QFile::exists(container_.path("WebImages/" + web::WebImages::stem(first, 120) + ".jpg")));
    EXPECT_TRUE(QFile::exists(container_.path("WebImages/" + web::WebImages::stem(second, 330) + ".jpg")));
}

// The first load has to succeed, since its stored answer is the only thing the second load can
// serve.
TEST_F(WebSourceOverNetwork, AStoppedServerServesTheLastGoodAnswerAsStale) {
    server_.setRoute("/v2/rates", {.body = R"([{"date": "2026-10-16", "base": "USD", "quote": "EUR", "rate": 0.86}])"});
    // The quarter second shows that the time is kept in milliseconds: 1'790'000'000.25 seconds
    // become 1'790'000'000'250.
    const Instant earlier = Instant::fromSecondsSince1970(1'790'000'000.25);
    const WebData fresh = load(source({{"r", rates()}}), earlier);
    ASSERT_TRUE(fresh.requests["r"].ok);
    server_.stop();

    // An hour later by the context's clock. The answer must still carry the time of the first
    // load, so a reader can tell how old the value is.
    const WebData later = load(source({{"r", rates()}}), earlier.addingSeconds(3600));
    const WebAnswer& answer = later.requests["r"];
    // A stale answer is still a failed one: ok stays false and the error is set, while the value
    // and shape come from the earlier load.
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.stale);
    EXPECT_EQ(answer.updated, std::optional<qint64>(1'790'000'000'250));
    EXPECT_EQ(answer.value, fresh.requests["r"].value);
    EXPECT_EQ(answer.error, std::optional<QString>("You're offline"));
    EXPECT_EQ(answer.shape, fresh.requests["r"].shape);
}

TEST_F(WebSourceOverNetwork, ASlowServiceIsNamedInTheTimeOutSentence) {
    // A held route takes the request but doesn't answer it. The source's 300 ms run out long
    // before the transport's 10 seconds, so it is the source's own limit that ends the load.
    server_.setRoute("/v2/rates", {.held = true});
    const WebData data = load(source({{"r", rates()}}, 300ms));
    // Released only after the load has ended, or the service would answer in time. Left held, the
    // request would still be waiting when the server is torn down.
    server_.releaseHeld();
    const WebAnswer& answer = data.requests["r"];
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, std::optional<QString>("Frankfurter didn't answer in time"));
    // Nothing was loaded before in this container, so there is no earlier value to fall back on.
    EXPECT_FALSE(answer.value);
}

// The service exists but has no endpoint of this name. Comparing the whole JSON also proves that
// the answer carries no other key, such as a value or a time.
TEST_F(WebSourceOverNetwork, AnUnknownEndpointIsAnsweredWithoutAFetch) {
    const WebData data = load(source({{"x", WebRequestQuery("frankfurter", "nothing", {}, std::nullopt)}}));
    EXPECT_EQ(QJsonValue(data.requests["x"].toJson()),
              QJsonValue(QJsonObject{{"ok", false}, {"error", "This data isn't available in this version"}}));
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(WebSourceOverNetwork, ARequestJSONCannotHoldIsNeverSentOrStored) {
    WebRequestQuery broken = plain();
    // JSON has no way to write NaN, so the request has no identity, and without one there is no
    // cache key either.
    broken.values.insert("q", std::numeric_limits<double>::quiet_NaN());
    const WebData data = load(source({{"bad", broken}}));
    const WebAnswer& answer = data.requests["bad"];
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, std::optional<QString>("This request can't be sent"));
    // The service and endpoint are known even though the request can't be written, so the page
    // still gets the shape with the service's name.
    ASSERT_TRUE(answer.shape);
    EXPECT_EQ(answer.shape->service, "Plain Feed");
    EXPECT_TRUE(server_.requests().isEmpty());
    // The cache folder may be missing or may exist and be empty; only a file inside it counts as a
    // failure.
    EXPECT_FALSE(QDir(container_.path("WidgetDataCache")).exists() &&
                 !QDir(container_.path("WidgetDataCache")).isEmpty());
}

TEST_F(WebSourceOverNetwork, AnAnswerJSONCannotHoldFailsOnlyItsRequest) {
    // The body itself is valid JSON, so the failure comes from what the endless service makes of
    // it and not from parsing.
    server_.setRoute("/endless/items", {.body = R"([{"x": 1}])"});
    server_.setRoute("/plain/items", {.body = R"([{"x": 2}])"});
    const WebData data = load(source({{"bad", WebRequestQuery("endless", "items", {}, std::nullopt)}, {"good", plain()}}));
    EXPECT_FALSE(data.requests["bad"].ok);
    EXPECT_EQ(data.requests["bad"].error, std::optional<QString>("Endless Feed's answer couldn't be read"));
    EXPECT_FALSE(data.requests["bad"].value);
    EXPECT_TRUE(data.requests["good"].ok);
    // The unusable answer must not be stored, or a later load could hand it out as the last good
    // one.
    EXPECT_FALSE(cache_->data(WebSource::cacheKey(*WebRequestQuery("endless", "items", {}, std::nullopt).fingerprint())));
    // One bad answer must not spoil the payload: the whole of it can still be written as JSON.
    EXPECT_FALSE(data.toJson().isEmpty());
}

TEST_F(WebSourceOverNetwork, AStaleAnswerKeepsLongIntegersAsWritten) {
    // This number is far above 2^53, the limit up to which a double holds every whole number.
    // Passed through a double it would come back as 1234567890123456768.
    server_.setRoute("/plain/items", {.body = R"([{"id": 1234567890123456789, "name": "x"}])"});
    ASSERT_TRUE(load(source({{"p", plain()}})).requests["p"].ok);
    server_.stop();
    const WebAnswer answer = load(source({{"p", plain()}})).requests["p"];
    // Being stale proves that the value was written to the cache and read back, so both directions
    // have to keep the integer.
    ASSERT_TRUE(answer.stale);
    EXPECT_EQ(answer.value, JSONValue::array({JSONValue::object({{"id", qint64(1234567890123456789)}, {"name", "x"}})}));
}

// This test uses the real catalogue and a network client instead of the fixture, so nothing here
// leads to the loopback server.
TEST(WebSourceUnreachable, AFormula1RequestIsNotSentButItsMadeUpAnswerHasRows) {
    TemporaryContainer container;
    // If this build did have an address for the service, the load below could go out to the
    // network. The assertion ends the test before that.
    ASSERT_TRUE(web::BuiltInAddresses::build().unreachableServices().contains("f1"));
    const WebRequestQuery drivers("f1", "drivers", {}, std::nullopt);
    const WebSource source = WebSource("web", {{"d", drivers}}, web::ServiceCatalog::builtIn(),
                                       std::shared_ptr<web::WebClient>(web::WebClient::overNetwork()), nullptr, 10s,
                                       std::make_shared<const web::WebImages>(std::nullopt, web::WebImageLimits::inApp()));
    const WidgetDataContext context(Instant::now(), WidgetCalendar::current(), "en-US");
    const Result<WebData> loaded = runTask(source.load(context));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->requests["d"].error, std::optional<QString>("This request can't be sent"));
    // Samples come from the catalogue and need no address, so a service that can't be reached can
    // still be previewed.
    const WebAnswer made = source.samples(context).requests["d"];
    EXPECT_TRUE(made.ok);
    EXPECT_TRUE(made.sample);
    ASSERT_TRUE(made.value);
    // A value that isn't an array counts as an empty one here, so the check fails cleanly and
    // doesn't read an empty optional.
    EXPECT_FALSE(made.value->arrayValue().value_or(JSONValue::Array()).isEmpty());
}

}  // namespace

}  // namespace web_source_client_test
