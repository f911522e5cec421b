// Counting photo queries over five fixed items (Europe/Berlin, today 30 March 2026): every option
// that narrows a count and every one that does not.
#include "WidgetDataPhotos/picking/photo_facets.h"

#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataPhotos/query/photo_query.h"
#include "tests/WidgetDataPhotos/picking/berlin_time.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace photo_facets_test {

namespace {

using Item = PhotoFacets::Item;
using Season = PhotoQuery::Season;
using O = PhotoQuery::Orientation;

using berlin_time::contextIn;
using berlin_time::at;

// a: Berlin, a Monday in July; b: Sydney, on this day two years ago (a Saturday); c: no place, a
// Saturday night in 2019; d: no date, near Berlin; e: at sea on a leap day.
const QList<Item> items{
    Item{"a", at(2025, 7, 14, 12), 52.52, 13.405, "DE", true, 4000, 3000, false, 5},
    Item{"b", at(2024, 3, 30, 8), -33.87, 151.21, "AU", false, 3000, 4000, true, 2},
    Item{"c", at(2019, 1, 5, 23, 30), std::nullopt, std::nullopt, std::nullopt, false, 1000, 1000, false, std::nullopt},
    Item{"d", std::nullopt, 52.6, 13.5, "DE", true, 1000, 1021, false, 1},
    Item{"e", at(2020, 2, 29, 15), 0, -30, std::nullopt, false, 1020, 1000, false, std::nullopt},
};

// The exact position of item a. Item d is about 11 km away, so it falls within the default radius
// of 15 km and outside one of 5 km.
const PhotoQuery::Coordinate berlinCentre{52.52, 13.405};

}  // namespace

// Items without the value asked for drop out: d has no date and fails the date options, and c has
// no place and is neither near nor away from Berlin. Item e lies at latitude 0 and still counts as
// located, so zero must not be taken for a missing coordinate.
TEST(PhotoFacets, OptionsThatNarrowTheCount) {
    const struct {
        const char* name;
        // An unset option leaves the count alone, but an empty list of countries or years matches
        // nothing. An explicit favorite also overrides the favourites album: false with that album
        // gives the three other items.
        PhotoQuery query;
        // Seasons follow the locale's region, not the place of the photo. In de-DE summer takes a
        // in July; in en-AU it takes c in January and e in February, while b, taken in Sydney on
        // 30 March, is in neither.
        const char* locale;
        // The orientation counts pin a tolerance of 2 percent: e at 1020 by 1000 is still square,
        // while d at 1000 by 1021 is already portrait. Weekday 6 is Saturday and finds b, c and e;
        // the hours 22 to 6 run across midnight and find c at 23:30.
        qint64 count;
    } cases[] = {
        {"located", PhotoQuery{.located = true}, "de-DE", 4},
        {"not located", PhotoQuery{.located = false}, "de-DE", 1},
        {"countries", PhotoQuery{.countries = QStringList{"DE"}}, "de-DE", 2},
        {"no countries", PhotoQuery{.countries = QStringList{}}, "de-DE", 0},
        {"near, 15 km", PhotoQuery{.near = berlinCentre}, "de-DE", 2},
        {"near, 5 km", PhotoQuery{.near = berlinCentre, .radiusKm = 5}, "de-DE", 1},
        {"away from", PhotoQuery{.awayFrom = berlinCentre}, "de-DE", 2},
        {"favourites", PhotoQuery{.favorite = true}, "de-DE", 2},
        {"not favourites", PhotoQuery{.favorite = false}, "de-DE", 3},
        {"the favourites album", PhotoQuery{.smartAlbum = PhotoQuery::SmartAlbum::favorites}, "de-DE", 2},
        {"the favourites album, not favourites",
         PhotoQuery{.smartAlbum = PhotoQuery::SmartAlbum::favorites, .favorite = false}, "de-DE", 3},
        {"portrait", PhotoQuery{.orientation = O::portrait}, "de-DE", 2},
        {"landscape", PhotoQuery{.orientation = O::landscape}, "de-DE", 1},
        {"square", PhotoQuery{.orientation = O::square}, "de-DE", 2},
        {"edited", PhotoQuery{.edited = true}, "de-DE", 1},
        {"rated 2 or more", PhotoQuery{.minRating = 2}, "de-DE", 2},
        {"rated at all", PhotoQuery{.minRating = 1}, "de-DE", 3},
        {"years 2019 to 2020", PhotoQuery{.years = QList<PhotoQuery::YearRange>{{2019, 2020}}}, "de-DE", 2},
        {"no years", PhotoQuery{.years = QList<PhotoQuery::YearRange>{}}, "de-DE", 0},
        {"July", PhotoQuery{.months = QList<qint64>{7}}, "de-DE", 1},
        {"summer in Germany", PhotoQuery{.seasons = QList<Season>{Season::summer}}, "de-DE", 1},
        {"summer in Australia", PhotoQuery{.seasons = QList<Season>{Season::summer}}, "en-AU", 2},
        {"Saturdays", PhotoQuery{.weekdays = QList<qint64>{6}}, "de-DE", 3},
        {"at night", PhotoQuery{.hours = PhotoQuery::HourRange{22, 6}}, "de-DE", 1},
        {"the year 2019", PhotoQuery{.year = 2019}, "de-DE", 1},
        {"February in any year back to the oldest item", PhotoQuery{.month = 2}, "de-DE", 1},
        {"on this day", PhotoQuery{.onThisDay = true}, "de-DE", 1},
        {"from 2024", PhotoQuery{.from = "2024-01-01"}, "de-DE", 2},
        {"the last 1000 days", PhotoQuery{.lastDays = 1000}, "de-DE", 2},
        {"two years ago", PhotoQuery{.yearsAgo = 2}, "de-DE", 1},
        {"around today", PhotoQuery{.aroundToday = 3}, "de-DE", 1},
        {"30 February never is", PhotoQuery{.favorite = false, .month = 2, .day = 30}, "de-DE", 0},
        {"two options together", PhotoQuery{.favorite = true, .countries = QStringList{"DE"}, .located = true}, "de-DE", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhotoFacets::matchCount(c.query, contextIn(c.locale), items), c.count) << c.name;
}

TEST(PhotoFacets, OptionsThatDoNotNarrowTheCount) {
    // An Item holds no album, keyword, caption or place name, so those options have nothing to
    // test. The ids, exclusions and a count of 1 are ignored too, although items have ids. A day
    // without a month does not narrow either; if it did, day 5 would leave only c.
    const PhotoQuery cases[] = {
        PhotoQuery{},
        PhotoQuery{.album = "Holidays"},
        PhotoQuery{.smartAlbum = PhotoQuery::SmartAlbum::selfies},
        PhotoQuery{.day = 5},
        PhotoQuery{.mostRecent = true},
        PhotoQuery{.keyword = "beach"},
        PhotoQuery{.caption = "sunset"},
        PhotoQuery{.place = "Berlin"},
        PhotoQuery{.order = PhotoQuery::Order::random},
        PhotoQuery{.count = 1},
        PhotoQuery{.ids = QStringList{"a"}},
        PhotoQuery{.exclude = QStringList{"a", "b"}},
        PhotoQuery{.specialDay = "birthday"},
        PhotoQuery{.shuffle = PhotoQuery::Shuffle::day},
        PhotoQuery{.walk = PhotoQuery::Walk{.every = PhotoQuery::Walk::Every::day, .by = 2}},
    };
    for (const PhotoQuery& query : cases)
        EXPECT_EQ(PhotoFacets::matchCount(query, contextIn("de-DE"), items), 5)
            << QJsonDocument(query.toJson()).toJson(QJsonDocument::Compact).constData();
}

TEST(PhotoFacets, AQueryWithProblemsCountsNothing) {
    const PhotoQuery query = PhotoQuery::parse(QJsonValue(QJsonObject{{"month", 13}}));
    // Without a recorded problem the zero below would prove nothing, as a month of 13 could simply
    // match no date. The bad option must empty the count, not be skipped and give 5.
    ASSERT_FALSE(query.problems.isEmpty());
    EXPECT_EQ(PhotoFacets::matchCount(query, contextIn("de-DE"), items), 0);
    EXPECT_EQ(PhotoFacets::matchCount(PhotoQuery{.favorite = true}, contextIn("de-DE"), {}), 0);
}

TEST(PhotoFacets, TheItemTestPassesEachItemAlone) {
    // The test is built once from the query and then asked about one item at a time. The limit is
    // inclusive, so b with 2 passes; d with 1 fails, as do the unrated c and e.
    const PhotoFacets::ItemTest test = PhotoFacets::itemTest(PhotoQuery{.minRating = 2}, contextIn("de-DE"), items);
    QStringList passed;
    for (const Item& item : items)
        if (test(item)) passed.append(item.id);
    EXPECT_EQ(passed, (QStringList{"a", "b"}));
}

TEST(PhotoFacets, IdCountCountsOnlyTheItemsInTheSet) {
    // The result is the size of the overlap, not of the set: z and f belong to no item, so a set
    // of six ids still counts 5.
    const struct {
        QSet<QString> ids;
        qint64 count;
    } cases[] = {
        {{"a", "z"}, 1},
        {{}, 0},
        {{"a", "b", "c", "d", "e", "f"}, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(PhotoFacets::idCount(c.ids, items), c.count);
}

}  // namespace photo_facets_test
