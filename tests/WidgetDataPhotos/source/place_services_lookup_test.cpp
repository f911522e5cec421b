// The photos source's place functions against the loopback HTTPS server: Photon's search (a found
// place, none, wrong types, a point off the globe, a busy service, an answer over the cap, a late
// reply, one search per folded place text) and Nominatim's towns (a town, "Unable to geocode",
// busy) asked at two decimals and at least a second apart.
#include "WidgetDataKit/memory_cache.h"
#include "WidgetDataPhotos/source/place_namer.h"
#include "WidgetDataPhotos/source/place_services_lookup.h"
#include "platform/location/place_services.h"
#include "tests/support/event_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"

#include <QSslConfiguration>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using Coordinate = PhotoQuery::Coordinate;

// A server the place functions trust: the services build their requests with the default
// configuration.
struct TrustedServer : LoopbackServer {
    // Installs the client configuration as the process-wide default, which outlasts this object. A
    // test must build its server before it makes a request, or that request goes out without the
    // configuration this server needs.
    TrustedServer() : LoopbackServer(Scheme::https) {
        QSslConfiguration::setDefaultConfiguration(LoopbackServer::clientConfiguration());
    }
};

// GeoJSON puts longitude first, so feature("44.80", "41.69") has to come back as Coordinate{41.69,
// 44.80}. The arguments are pasted in as raw JSON, which lets a case pass quoted text where a
// number belongs.
QByteArray feature(const QByteArray& lon, const QByteArray& lat) {
    return R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point","coordinates":[)" + lon +
           "," + lat + R"(]},"properties":{"name":"Tbilisi","country":"Georgia"}}]})";
}

TEST(PhotosPlaceServicesTest, SearchAnswers) {
    const struct {
        const char* what;
        LoopbackServer::Route route;
        // Without an error, an empty value here means a successful answer that holds no place.
        // Wrong types and a latitude of 95.5 both count as that, not as failures.
        std::optional<Coordinate> found;
        std::optional<QString> error;
    } cases[] = {
        {"a place", {200, feature("44.80", "41.69")}, Coordinate{41.69, 44.80}, std::nullopt},
        {"no place", {200, R"({"type":"FeatureCollection","features":[]})"}, std::nullopt, std::nullopt},
        {"wrong types", {200, feature(R"("44.80")", R"("41.69")")}, std::nullopt, std::nullopt},
        {"off the globe", {200, feature("44.80", "95.5")}, std::nullopt, std::nullopt},
        {"busy", {429, "{}"}, std::nullopt, PlaceServices::busy().message},
        {"unavailable", {503, "{}"}, std::nullopt, PlaceServices::busy().message},
        {"failing", {500, "{}"}, std::nullopt, PlaceServices::refused().message},
        {"over the cap", {200, {}, 2 * 1024 * 1024}, std::nullopt, PlaceServices::unreadable().message},
    };
    for (const auto& c : cases) {
        // A new server per case starts the request list empty, so the count of one below belongs
        // to this case alone.
        TrustedServer server;
        server.setRoute(QStringLiteral("/api/"), c.route);
        const PhotosSource::Locate locate = PhotosPlaceServices::searchAt(QUrl(server.address()));
        const auto answer = runTask(locate(QStringLiteral("Tbilisi"), QStringLiteral("de-DE"), {}));
        // Stops the test before either side of the result is read: an expected error must have no
        // value, and an expected answer must have one.
        ASSERT_EQ(answer.has_value(), !c.error) << c.what;
        if (c.error) {
            EXPECT_EQ(answer.error().message, *c.error) << c.what;
            // Failing cases end here, so the request count and the query are checked just for
            // answers that were read.
            continue;
        }
        // The answer wraps an optional, so this compares the optional itself: "no place" must
        // succeed and hold nothing.
        EXPECT_EQ(*answer, c.found) << c.what;
        ASSERT_EQ(server.requests().size(), 1) << c.what;
        // The recorded target is made into a full URL again so that QUrlQuery can pick out its
        // items.
        const QUrlQuery query(QUrl(server.url(server.requests().first().target)));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("limit")), QStringLiteral("1")) << c.what;
        // The locale went in as de-DE, and the service must be asked for the bare language, de.
        EXPECT_EQ(query.queryItemValue(QStringLiteral("lang")), QStringLiteral("de")) << c.what;
    }
}

TEST(PhotosPlaceServicesTest, TownsAreAskedAtTwoDecimals) {
    const struct {
        const char* what;
        LoopbackServer::Route route;
        // The town falls back to the state when the address names no town, as the "only a region"
        // case shows.
        std::optional<QString> town;
        std::optional<QString> error;
    } cases[] = {
        {"a town", {200, R"({"address":{"town":"Mtskheta","state":"Mtskheta-Mtianeti"}})"}, QStringLiteral("Mtskheta"),
         std::nullopt},
        {"only a region", {200, R"({"address":{"state":"Mtskheta-Mtianeti"}})"}, QStringLiteral("Mtskheta-Mtianeti"),
         std::nullopt},
        {"unable to geocode", {200, R"({"error":"Unable to geocode"})"}, std::nullopt, std::nullopt},
        {"busy", {429, "{}"}, std::nullopt, PlaceServices::busy().message},
    };
    for (const auto& c : cases) {
        TrustedServer server;
        server.setRoute(QStringLiteral("/reverse"), c.route);
        const PhotosSource::Name name = PhotosPlaceServices::reverseAt(QUrl(server.address()));
        // The point has five decimals on purpose: 41.84567 must reach the server as 41.85 and
        // 44.71838 as 44.72.
        const auto answer = runTask(name(Coordinate{41.84567, 44.71838}, QStringLiteral("en-US"), {}));
        ASSERT_EQ(answer.has_value(), !c.error) << c.what;
        if (c.error)
            EXPECT_EQ(answer.error().message, *c.error) << c.what;
        else
            EXPECT_EQ(*answer, c.town) << c.what;
        // Unlike the search test, this also runs for the busy case, so a 429 must not lead to a
        // second request within the call.
        ASSERT_EQ(server.requests().size(), 1) << c.what;
        const QUrlQuery query(QUrl(server.url(server.requests().first().target)));
        // Compared as a number, so trailing zeros in the query text make no difference.
        EXPECT_EQ(query.queryItemValue(QStringLiteral("lat")).toDouble(), 41.85) << c.what;
        EXPECT_EQ(query.queryItemValue(QStringLiteral("lon")).toDouble(), 44.72) << c.what;
    }
}

// The cache comes from the caller, so a test decides whether lookups can see earlier results. A
// new MemoryCache starts a source with nothing remembered.
PhotosSource sourceAsking(const QUrl& search, const QUrl& towns, std::shared_ptr<MemoryCache> cache) {
    return PhotosSource(QStringLiteral("photos"), std::nullopt, std::move(cache), {}, {},
                        PhotosPlaceServices::searchAt(search), PhotosPlaceServices::reverseAt(towns));
}

TEST(PhotosPlaceServicesTest, OneSearchPerFoldedPlaceTextAndALateReplyIsAFailure) {
    TrustedServer server;
    server.setRoute(QStringLiteral("/api/"), {200, feature("44.80", "41.69")});
    const PhotosSource source = sourceAsking(QUrl(server.address()), QUrl(server.address()), std::make_shared<MemoryCache>());
    const WidgetDataContext context(Instant::now(), WidgetCalendar(), QStringLiteral("en-US"));
    // The three spellings differ in case and in one accent. They fold to the same text, so the
    // second and third must be answered from what the first one stored.
    for (const char* text : {"Tbilisi", "TBILISI", "Tb\u00EDlisi"}) {
        PhotoQuery query;
        query.place = QString::fromUtf8(text);
        const PhotoQuery found = runTask(source.lookUpPlace(query, context));
        EXPECT_EQ(found.near, (Coordinate{41.69, 44.80})) << text;
        EXPECT_TRUE(found.problems.isEmpty()) << text;
    }
    // Counted after the loop: three lookups, one request.
    EXPECT_EQ(server.requests().size(), 1);

    TrustedServer late;
    // The same good answer as above, but held back by 4000 ms, which is longer than the lookup
    // waits. The failure therefore comes from the delay and not from the content.
    late.setRoute(QStringLiteral("/api/"), {200, feature("44.80", "41.69"), -1, 4000});
    // Needs its own cache: with the first one, the place already found for "Tbilisi" would answer
    // and the slow server would not be asked.
    const PhotosSource slow = sourceAsking(QUrl(late.address()), QUrl(late.address()), std::make_shared<MemoryCache>());
    PhotoQuery query;
    query.place = QStringLiteral("Tbilisi");
    const PhotoQuery answered = runTask(slow.lookUpPlace(query, context));
    EXPECT_EQ(answered.near, std::nullopt);
    ASSERT_EQ(answered.problems.size(), 1);
    // The start and the end of the message are checked apart, which leaves the reason inside the
    // parentheses free to change.
    EXPECT_TRUE(answered.problems.first().startsWith(QStringLiteral("couldn't look up \u201CTbilisi\u201D (")))
        << answered.problems.first().toStdString();
    EXPECT_TRUE(answered.problems.first().endsWith(QStringLiteral("). It's tried again in a couple of minutes.")));
}

TEST(PhotosPlaceServicesTest, TheNamerAsksNominatimAtTwoDecimalsASecondApart) {
    TrustedServer server;
    server.setRoute(QStringLiteral("/reverse"), {200, R"({"address":{"town":"Mtskheta"}})"});
    auto cache = std::make_shared<MemoryCache>();
    PlaceNamer namer;
    const PhotosSource::Name name = PhotosPlaceServices::reverseAt(QUrl(server.address()));
    // The namer works on after this call returns, so the test has to wait for the requests. Its
    // callback receives just a point and a token, and the lambda adds the locale.
    namer.nameTowns({Coordinate{41.84567, 44.71838}, Coordinate{41.5, 44.5}, Coordinate{-33.868, 151.2093}}, cache,
                    [name](Coordinate point, CancellationToken token) {
                        return name(point, QStringLiteral("en-US"), std::move(token));
                    });
    // Three requests a second apart need at least two seconds, so the wait limit must be longer
    // than that.
    ASSERT_TRUE(QTest::qWaitFor([&server] { return server.requests().size() == 3; }, kEventWaitMs));
    const QList<LoopbackServer::Request> requests = server.requests();
    // The points are expected in the order they were given. Rounding also holds south of the
    // equator: -33.868 becomes -33.87.
    const Coordinate expected[] = {{41.85, 44.72}, {41.5, 44.5}, {-33.87, 151.21}};
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QUrlQuery query(QUrl(server.url(requests[i].target)));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("lat")).toDouble(), expected[i].lat) << i;
        EXPECT_EQ(query.queryItemValue(QStringLiteral("lon")).toDouble(), expected[i].lon) << i;
        // The first request has no earlier one to be measured against.
        if (i > 0) {
            EXPECT_GE(requests[i].received - requests[i - 1].received, std::chrono::seconds(1)) << i;
        }
    }
    // The third request is seen before its reply has been handled, so the cache needs a wait of
    // its own. The name is looked up by the unrounded point, though the service was asked at two
    // decimals.
    ASSERT_TRUE(QTest::qWaitFor([&] { return PhotosSource::cachedTownName(cache, -33.868, 151.2093).has_value(); },
                                kEventWaitMs));
    // Stops the namer while the cache and the server are still alive.
    namer.stop();
}

}  // namespace
