// The needs record: union, queries, place-bound sources and the manifest's place list.
#include "widget/catalog/data_needs.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

#include <gtest/gtest.h>

namespace data_needs_test {

using document::Place;

// Separate calls with the same values must give equal places, because the tests look entries up
// with a freshly built key.
Place place(const char* name, double latitude, double longitude) {
    return Place{QString::fromUtf8(name), std::nullopt, latitude, longitude};
}

// The two records clash on purpose: both have a series "s", a ring day count and the same place.
// The union keeps the first series, the larger of 30 and 7, and for the place joins the two sets
// of sources instead of choosing one.
TEST(DataNeeds, UnionKeepsFirstEntriesAndTheLargerRingDays) {
    VisualDataNeeds first;
    first.sources = {QStringLiteral("health")};
    first.series.insert(QStringLiteral("s"), QJsonObject{{QStringLiteral("metric"), QStringLiteral("first")}});
    first.ringDays = 30;
    first.places.insert(place("Oslo", 59.9, 10.7), {QStringLiteral("weather")});
    VisualDataNeeds second;
    second.sources = {QStringLiteral("weather")};
    second.series.insert(QStringLiteral("s"), QJsonObject{{QStringLiteral("metric"), QStringLiteral("second")}});
    second.series.insert(QStringLiteral("t"), QJsonObject{});
    second.ringDays = 7;
    second.healthProfile = true;
    second.hourlyAt = {15};
    second.places.insert(place("Oslo", 59.9, 10.7), {QStringLiteral("location")});

    // The union changes its receiver, so it runs on a copy; the unmerged record is needed again at
    // the end.
    VisualDataNeeds merged = first;
    merged.formUnion(second);
    EXPECT_EQ(merged.sources, (QSet<QString>{QStringLiteral("health"), QStringLiteral("weather")}));
    EXPECT_EQ(merged.series.value(QStringLiteral("s")).value(QStringLiteral("metric")).toString(), QStringLiteral("first"));
    EXPECT_TRUE(merged.series.contains(QStringLiteral("t")));
    EXPECT_EQ(merged.ringDays, 30);
    EXPECT_TRUE(merged.healthProfile);
    EXPECT_EQ(merged.hourlyAt, QSet<int>{15});
    EXPECT_EQ(merged.places.value(place("Oslo", 59.9, 10.7)),
              (QSet<QString>{QStringLiteral("weather"), QStringLiteral("location")}));

    // A missing ring day count on either side must not win: an empty record takes over the 7, and
    // merging an empty record leaves the 30 alone.
    VisualDataNeeds none;
    none.formUnion(second);
    EXPECT_EQ(none.ringDays, 7);
    VisualDataNeeds withoutRing;
    first.formUnion(withoutRing);
    EXPECT_EQ(first.ringDays, 30);
}

TEST(DataNeeds, QueriesAreAnythingBeyondSources) {
    // Sources alone are the baseline that must not count as a query, so a true answer further down
    // can only come from the change made there.
    VisualDataNeeds needs;
    needs.sources = {QStringLiteral("health")};
    EXPECT_FALSE(needs.hasQueries());
    // The values are as empty as possible. An entry without content, hour 0 and a ring day count
    // of 0 all count, so the check has to ask whether something is present and not whether it is
    // nonzero. A new kind of query needs its own line here.
    const std::function<void(VisualDataNeeds&)> changes[] = {
        [](VisualDataNeeds& n) { n.series.insert(QStringLiteral("a"), {}); },
        [](VisualDataNeeds& n) { n.calendarLists.insert(QStringLiteral("a"), {}); },
        [](VisualDataNeeds& n) { n.reminderLists.insert(QStringLiteral("a"), {}); },
        [](VisualDataNeeds& n) { n.workoutLists.insert(QStringLiteral("a"), {}); },
        [](VisualDataNeeds& n) { n.calendarDays.insert(QStringLiteral("a"), {}); },
        [](VisualDataNeeds& n) { n.webRequests.insert(QStringLiteral("a"), {}); },
        [](VisualDataNeeds& n) { n.photoLists.insert(QStringLiteral("a"), {}); },
        [](VisualDataNeeds& n) { n.hourlyAt.insert(0); },
        [](VisualDataNeeds& n) { n.places.insert(Place{}, {}); },
        [](VisualDataNeeds& n) { n.ringDays = 0; },
        [](VisualDataNeeds& n) { n.healthProfile = true; },
    };
    for (const auto& change : changes) {
        // Starting from a fresh copy keeps one change from hiding that the next goes unnoticed.
        VisualDataNeeds changed = needs;
        change(changed);
        EXPECT_TRUE(changed.hasQueries());
    }
}

TEST(DataNeeds, AssignPlaceMovesOnlyNeededPlaceBoundSources) {
    const QSet<QString> placeBound{QStringLiteral("weather"), QStringLiteral("location")};
    VisualDataNeeds needs;
    needs.sources = {QStringLiteral("weather"), QStringLiteral("health")};
    VisualDataNeeds unchanged = needs;
    // Without a place nothing moves, and the weather source stays in the general set.
    unchanged.assignPlace(placeBound, std::nullopt);
    EXPECT_EQ(unchanged, needs);

    needs.assignPlace(placeBound, place("Oslo", 59.9, 10.7));
    EXPECT_EQ(needs.sources, QSet<QString>{QStringLiteral("health")});
    // Location is bound to a place too, but was never needed, so it must not appear beside
    // weather. Health is not bound and stays behind.
    EXPECT_EQ(needs.places.value(place("Oslo", 59.9, 10.7)), QSet<QString>{QStringLiteral("weather")});

    VisualDataNeeds healthOnly;
    healthOnly.sources = {QStringLiteral("health")};
    healthOnly.assignPlace(placeBound, place("Oslo", 59.9, 10.7));
    // When no source moves, not even an empty entry for the place may be added, since any entry
    // there counts as a query.
    EXPECT_TRUE(healthOnly.places.isEmpty());
}

TEST(DataNeeds, PlacesGroupByCoordinateKey) {
    VisualDataNeeds needs;
    // The first two places differ by only a few hundred-thousandths of a degree and share a key,
    // so they become one entry with their sources joined. Its name and coordinates both come from
    // "Oslo", not mixed from the two.
    needs.places.insert(place("Oslo centre", 59.91391, 10.75219), {QStringLiteral("weather")});
    needs.places.insert(place("Oslo", 59.91394, 10.75221), {QStringLiteral("location")});
    needs.places.insert(place("Bergen", 60.3913, 5.3221), {QStringLiteral("weather")});
    // Comparing the text also checks the order of places and of sources. Qt writes object keys in
    // sorted order, which is why latitude comes before name.
    const QByteArray json = QJsonDocument(needs.placesJSON()).toJson(QJsonDocument::Compact);
    // "At149914x185752" sorts before "At150391x185322".
    EXPECT_EQ(json, QByteArray(R"([{"latitude":59.91394,"longitude":10.75221,"name":"Oslo","sources":["location","weather"]},)"
                               R"({"latitude":60.3913,"longitude":5.3221,"name":"Bergen","sources":["weather"]}])"));
}

}  // namespace data_needs_test
