// The option checks of a photo list: each check's sentence, its bounds and the order of the checks.
#include "WidgetDataPhotos/query/photo_query.h"

#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>

namespace photo_query_checks_test {

namespace {

// The problems of one list written as JSON, read the way the manifest reader reads it.
QStringList problemsOf(const QByteArray& list) {
    // The list is wrapped in brackets because parse takes a JSON value, here the first element of
    // an array. Each row must therefore be one complete JSON object.
    return PhotoQuery::parse(QJsonDocument::fromJson("[" + list + "]").array().at(0)).problems;
}

}  // namespace

// Rows compare the complete list of problems, so an extra sentence fails as surely as a missing
// one. Numeric bounds are tried on the limit and just past it, for example year 1900 and 1899, or
// count 24 and 25.
TEST(PhotoQueryChecks, EachCheckWithItsSentenceAndBounds) {
    struct Case {
        QByteArray list;
        // In the order in which the checks run; empty for a valid list.
        QStringList problems;
    };
    const QString radius = QStringLiteral("`radiusKm` must be 0.05\u20132000.");
    const QString years = QStringLiteral("`years` must be ranges like `{ \"from\": 2019, \"to\": 2023 }`, `from` not after `to`.");
    const QString hours = QStringLiteral("`hours` must be from 0\u201323 to 1\u201324, not the same hour.");
    const QString countries = QStringLiteral("`countries` must be two-letter country codes like \"CN\".");
    const QString walkOrder = QStringLiteral("`walk` needs `order` `oldest` or `newest`.");
    const QString special = QStringLiteral("`specialDay` can't be combined with `onThisDay`, `aroundToday`, `yearsAgo`, "
                                           "`year`, `month`, `day`, `from` or `to`.");
    const QString combined = QStringLiteral(
        "`aroundToday` and `yearsAgo` can't be combined with `onThisDay`, `year`, `month` or `day`.");
    // A false onThisDay or mostRecent counts as not given and conflicts with nothing. One option
    // can break two rules: day 40 alone is out of range and also lacks its month. Days must be
    // real here, so 2023-02-30 is refused although dayDate would roll it over into March. Blank
    // text counts as empty for album, keyword, caption and place, but a specialDay of one space is
    // accepted. Hours may run over midnight, and `to` starts at 1, so 0 to 0 breaks the rule while
    // 0 to 24 is the whole day.
    const Case cases[] = {
        {R"({})", {}},
        {R"({"album":"A","smartAlbum":"favorites"})", {"use either `album` or `smartAlbum`, not both."}},
        {R"({"album":"   "})", {"`album` is empty."}},
        {R"({"album":"  Trip  "})", {}},
        {R"({"album":"\u0301 \n"})", {"`album` is empty."}},  // a lone accent folds away
        {R"({"keyword":"\t","caption":"","place":"\u3000"})",
         {"`keyword` is empty.", "`caption` is empty.", "`place` is empty."}},
        {R"({"from":"2023-02-30"})", {"`from` isn't a real day: 2023-02-30."}},
        {R"({"from":"2024-02-29","to":"2024-02-29"})", {}},
        {R"({"from":"2024-03-11","to":"2024-03-01"})", {"`from` is after `to`."}},
        {R"({"from":"2024-02-30","to":"2024-02-31"})",
         {"`from` isn't a real day: 2024-02-30.", "`to` isn't a real day: 2024-02-31."}},
        {R"({"lastDays":0})", {"`lastDays` must be at least 1."}},
        {R"({"lastDays":1})", {}},
        {R"({"year":1899})", {"`year` must be a year like 2024."}},
        {R"({"year":2201})", {"`year` must be a year like 2024."}},
        {R"({"year":1900})", {}},
        {R"({"year":2200})", {}},
        {R"({"month":0})", {"`month` must be 1\u201312."}},
        {R"({"month":12,"day":31})", {}},
        {R"({"day":40})", {"`day` must be 1\u201331.", "`day` needs `month`."}},
        {R"({"mostRecent":true})", {"`mostRecent` needs `month`."}},
        {R"({"mostRecent":true,"month":2,"year":2024})", {"use either `mostRecent` or `year`, not both."}},
        {R"({"mostRecent":false,"year":2024})", {}},
        {R"({"onThisDay":true,"day":3,"month":1})", {"`onThisDay` can't be combined with `year`, `month` or `day`."}},
        {R"({"onThisDay":false,"year":2024})", {}},
        {R"({"minRating":0})", {"`minRating` must be 1\u20135."}},
        {R"({"minRating":5})", {}},
        {R"({"near":{"lat":90,"lon":-180},"place":"Tbilisi"})", {"use either `near` or `place`, not both."}},
        {R"({"near":{"lat":90.5,"lon":0}})", {"`near` must have `lat` \u221290 to 90 and `lon` \u2212180 to 180."}},
        {R"({"radiusKm":1})", {"`radiusKm` needs `near` or `place`."}},
        {R"({"place":"x","radiusKm":0.04})", {radius}},
        {R"({"place":"x","radiusKm":2000})", {}},
        {R"({"place":"x","radiusKm":0.05})", {}},
        {R"({"count":0})", {"`count` must be 1\u201324."}},
        {R"({"count":25})", {"`count` must be 1\u201324."}},
        {R"({"count":24})", {}},
        {R"({"ids":["a"],"smartAlbum":"raw"})", {"use either `ids` or `album`/`smartAlbum`, not both."}},
        {R"({"years":[{"from":2019,"to":2023},{"from":2024,"to":2023},{"from":1800,"to":1900}]})", {years}},
        {R"({"years":[{"from":1900,"to":2200}]})", {}},
        {R"({"months":[]})", {"`months` must be months 1\u201312."}},
        {R"({"months":[6,13]})", {"`months` must be months 1\u201312."}},
        {R"({"weekdays":[]})", {"`weekdays` must be days 0 (Sunday) to 6 (Saturday)."}},
        {R"({"weekdays":[0,6]})", {}},
        {R"({"weekdays":[7]})", {"`weekdays` must be days 0 (Sunday) to 6 (Saturday)."}},
        {R"({"seasons":[]})", {"`seasons` is empty."}},
        {R"({"hours":{"from":22,"to":6}})", {}},
        {R"({"hours":{"from":5,"to":5}})", {hours}},
        {R"({"hours":{"from":24,"to":1}})", {hours}},
        {R"({"hours":{"from":0,"to":0}})", {hours}},
        {R"({"hours":{"from":0,"to":24}})", {}},
        {R"({"aroundToday":46})", {"`aroundToday` must be 1\u201345 days."}},
        {R"({"aroundToday":45})", {}},
        {R"({"yearsAgo":0})", {"`yearsAgo` must be 1\u2013100."}},
        {R"({"yearsAgo":100,"onThisDay":true})", {combined}},
        {R"({"aroundToday":0,"yearsAgo":101,"month":1})",
         {"`aroundToday` must be 1\u201345 days.", "`yearsAgo` must be 1\u2013100.", combined,
          "use either `aroundToday` or `yearsAgo`, not both."}},
        {R"({"countries":[]})", {countries}},
        {R"({"countries":["GE","cn","USA"]})", {countries}},
        {R"({"countries":["GE","CN"]})", {}},
        {R"({"awayFrom":{"lat":0,"lon":180.5}})", {"`awayFrom` must have `lat` \u221290 to 90 and `lon` \u2212180 to 180."}},
        {R"({"walk":{"every":"day","by":1}})", {walkOrder}},
        {R"({"walk":{"every":"day","by":1},"order":"random"})", {walkOrder}},
        {R"({"walk":{"every":"day","by":24},"order":"oldest"})", {}},
        {R"({"walk":{"every":"day","by":25},"order":"newest"})", {"`walk.by` must be 1\u201324."}},
        {R"({"specialDay":""})", {"`specialDay` is empty."}},
        {R"({"specialDay":" "})", {}},
        {R"({"specialDay":"d","onThisDay":false})", {}},
        {R"({"specialDay":"d","month":3})", {special}},
        {R"({"awayKm":10})", {"`awayKm` needs `awayFrom`."}},
        {R"({"awayFrom":{"lat":0,"lon":0},"awayKm":2001})", {"`awayKm` must be 0.05\u20132000."}},
    };
    for (const Case& c : cases) EXPECT_EQ(problemsOf(c.list), c.problems) << c.list.constData();
}

// The limit is on the length of each list, duplicates included: 500 copies of the same id are
// allowed, and one more entry is too many although only two different ids are present.
TEST(PhotoQueryChecks, LongListsOfIds) {
    PhotoQuery query;
    query.ids = QStringList(500, QStringLiteral("x"));
    query.exclude = QStringList(500, QStringLiteral("x"));
    EXPECT_TRUE(PhotoQuery::findProblems(query).isEmpty());
    // Both lists were given a value above, which dereferencing the optional requires.
    query.ids->append(QStringLiteral("y"));
    query.exclude->append(QStringLiteral("y"));
    EXPECT_EQ(PhotoQuery::findProblems(query), (QStringList{"`ids` can have at most 500 photos.",
                                                            "`exclude` can have at most 500 photos."}));
}

// Any comparison with NaN is false, so a check that asks whether a value is below the lower or
// above the upper limit would let NaN through. The checks must ask whether it lies inside the
// range. The query is filled in directly because JSON has no NaN.
TEST(PhotoQueryChecks, NaNCoordinatesAndDistancesFail) {
    const double nan = std::nan("");
    PhotoQuery query;
    query.near = PhotoQuery::Coordinate{nan, 0};
    query.radiusKm = nan;
    // NaN is the longitude here and the latitude in `near` above, so each half of a coordinate is
    // covered.
    query.awayFrom = PhotoQuery::Coordinate{0, nan};
    query.awayKm = nan;
    EXPECT_EQ(PhotoQuery::findProblems(query),
              (QStringList{"`near` must have `lat` \u221290 to 90 and `lon` \u2212180 to 180.",
                           "`radiusKm` must be 0.05\u20132000.",
                           "`awayFrom` must have `lat` \u221290 to 90 and `lon` \u2212180 to 180.",
                           "`awayKm` must be 0.05\u20132000."}));
}

// Sentences appear in the order of the checks, not in the order of the mistakes' weight. A new
// check therefore needs both a bad value here and its sentence at the matching place below.
TEST(PhotoQueryChecks, EveryCheckInItsOrder) {
    // One query that fails all 26 checks (the first sentence of each).
    PhotoQuery query;
    // Blank but present, so it clashes with smartAlbum and is reported as empty as well.
    query.album = QStringLiteral(" ");
    query.smartAlbum = PhotoSmartAlbum::selfies;
    // Month 13 isn't a real day for the checks, though dayDate would read it as January 2025.
    query.from = QStringLiteral("2024-13-01");
    query.to = QStringLiteral("x");
    query.lastDays = 0;
    query.year = 1;
    // Out of range, yet still counted as given: it takes part in the conflicts with onThisDay,
    // aroundToday and specialDay.
    query.month = 13;
    query.onThisDay = true;
    query.minRating = 6;
    query.near = PhotoQuery::Coordinate{100, 0};
    // Because `near` is set, the sentence about a missing place stays away and the one about the
    // range is given. The same goes for awayKm and awayFrom further down.
    query.radiusKm = 0;
    query.count = 0;
    // An empty list of ids still counts as given and clashes with the album.
    query.ids = QStringList{};
    query.exclude = QStringList(501, QStringLiteral("x"));
    query.years = QList<PhotoQuery::YearRange>{{2020, 2019}};
    query.months = QList<qint64>{};
    query.weekdays = QList<qint64>{};
    query.seasons = QList<PhotoQuery::Season>{};
    query.hours = PhotoQuery::HourRange{3, 3};
    // Gives two sentences, one for the range of 1 to 45 and one for its combination with
    // onThisDay, year and month.
    query.aroundToday = 50;
    query.countries = QStringList{};
    query.awayFrom = PhotoQuery::Coordinate{0, 200};
    // The step of 1 is in range, so the only complaint is that the query has no order.
    query.walk = PhotoQuery::Walk{PhotoQuery::Walk::Every::hour, 1};
    // The optional holds a value, an empty text, so specialDay is reported as empty and also as
    // combined with the date options above.
    query.specialDay = QString();
    query.awayKm = 0;
    const QStringList expected = {
        "use either `album` or `smartAlbum`, not both.",
        "`album` is empty.",
        "`from` isn't a real day: 2024-13-01.",
        "`to` isn't a real day: x.",
        "`lastDays` must be at least 1.",
        "`year` must be a year like 2024.",
        "`month` must be 1\u201312.",
        "`onThisDay` can't be combined with `year`, `month` or `day`.",
        "`minRating` must be 1\u20135.",
        "`near` must have `lat` \u221290 to 90 and `lon` \u2212180 to 180.",
        "`radiusKm` must be 0.05\u20132000.",
        "`count` must be 1\u201324.",
        "use either `ids` or `album`/`smartAlbum`, not both.",
        "`exclude` can have at most 500 photos.",
        "`years` must be ranges like `{ \"from\": 2019, \"to\": 2023 }`, `from` not after `to`.",
        "`months` must be months 1\u201312.",
        "`weekdays` must be days 0 (Sunday) to 6 (Saturday).",
        "`seasons` is empty.",
        "`hours` must be from 0\u201323 to 1\u201324, not the same hour.",
        "`aroundToday` must be 1\u201345 days.",
        "`aroundToday` and `yearsAgo` can't be combined with `onThisDay`, `year`, `month` or `day`.",
        "`countries` must be two-letter country codes like \"CN\".",
        "`awayFrom` must have `lat` \u221290 to 90 and `lon` \u2212180 to 180.",
        "`walk` needs `order` `oldest` or `newest`.",
        "`specialDay` is empty.",
        "`specialDay` can't be combined with `onThisDay`, `aroundToday`, `yearsAgo`, `year`, `month`, `day`, "
        "`from` or `to`.",
        "`awayKm` must be 0.05\u20132000.",
    };
    // Compared as one list, so a changed order fails even when all the sentences are there.
    EXPECT_EQ(PhotoQuery::findProblems(query), expected);
    // A query with problems holds all its options.
    EXPECT_EQ(query.checked().album, query.album);
}

}  // namespace photo_query_checks_test
