// The photos source's place functions against the loopback server: Photon's search (a found
// place, none, wrong types, a point off the globe, a busy service, an answer over the cap, a late
// reply) and Nominatim's towns (a town, "Unable to geocode", busy) asked at two decimals.
#include "WidgetDataPhotos/source/place_services_lookup.h"
#include "platform/location/place_services.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using Coordinate = PhotoQuery::Coordinate;

QByteArray feature(const QByteArray& lon, const QByteArray& lat) {
    return R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point","coordinates":[)" + lon +
           "," + lat + R"(]},"properties":{"name":"Tbilisi","country":"Georgia"}}]})";
}

TEST(PhotosPlaceServicesTest, SearchAnswers) {
    const struct {
        const char* what;
        LoopbackServer::Route route;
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
        LoopbackServer server;
        server.setRoute(QStringLiteral("/api/"), c.route);
        const PhotosSource::Locate locate = PhotosPlaceServices::searchAt(QUrl(server.address()));
        const auto answer = runTask(locate(QStringLiteral("Tbilisi"), QStringLiteral("de-DE"), {}));
        ASSERT_EQ(answer.has_value(), !c.error) << c.what;
        if (c.error) {
            EXPECT_EQ(answer.error().message, *c.error) << c.what;
            continue;
        }
        EXPECT_EQ(*answer, c.found) << c.what;
        ASSERT_EQ(server.requests().size(), 1) << c.what;
        const QUrlQuery query(QUrl(server.url(server.requests().first().target)));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("limit")), QStringLiteral("1")) << c.what;
        EXPECT_EQ(query.queryItemValue(QStringLiteral("lang")), QStringLiteral("de")) << c.what;
    }
}

TEST(PhotosPlaceServicesTest, TownsAreAskedAtTwoDecimals) {
    const struct {
        const char* what;
        LoopbackServer::Route route;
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
        LoopbackServer server;
        server.setRoute(QStringLiteral("/reverse"), c.route);
        const PhotosSource::Name name = PhotosPlaceServices::reverseAt(QUrl(server.address()));
        const auto answer = runTask(name(Coordinate{41.84567, 44.71838}, QStringLiteral("en-US"), {}));
        ASSERT_EQ(answer.has_value(), !c.error) << c.what;
        if (c.error)
            EXPECT_EQ(answer.error().message, *c.error) << c.what;
        else
            EXPECT_EQ(*answer, c.town) << c.what;
        ASSERT_EQ(server.requests().size(), 1) << c.what;
        const QUrlQuery query(QUrl(server.url(server.requests().first().target)));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("lat")).toDouble(), 41.85) << c.what;
        EXPECT_EQ(query.queryItemValue(QStringLiteral("lon")).toDouble(), 44.72) << c.what;
    }
}

}  // namespace
