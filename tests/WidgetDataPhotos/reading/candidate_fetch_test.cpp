/*
 * Runs photo queries through the reader and checks which pictures come back, in what order and
 * with which problem. The tests on the fixture first place dated pictures under folder paths,
 * where folder names act as album titles and embedded tags supply rating, keywords, caption and
 * position. They then make a checked query, since the problems a list reports are already stored
 * in it, and pass it to readList at a fixed instant. The other tests need no library and call
 * noAlbumMessage and mergeCandidates directly, the latter with fetch results made in memory.
 */
#include "tests/WidgetDataPhotos/reading/reading_fixture.h"

#include "WidgetDataPhotos/query/photo_query.h"

using namespace readingfixture;
using photofixture::at;

namespace {

// Degrees and minutes: 41 + 42/60 is 41.7 north and 44 + 48/60 is 44.8 east, exactly the
// coordinate that the place tests search around.
const Tags tbilisi = {{"Xmp.exif.GPSLatitude", "41,42.0N"}, {"Xmp.exif.GPSLongitude", "44,48.0E"}};

class CandidateFetchTest : public PhotoReadingTest {
protected:
    // A failed read is recorded with EXPECT, because ASSERT can't be used in a function that
    // returns a value. The test then goes on with an empty result.
    PhotoKitReader::ListResult list(const PhotoQuery& query, const QString& name = QStringLiteral("trip")) {
        // The instant is fixed, so options that count back from today give the same pictures
        // whenever the tests run.
        const Result<PhotoKitReader::ListResult> result =
            reader().readList(query, name, context(), at("2026-05-10T12:00:00Z"));
        EXPECT_TRUE(result.has_value());
        return result.value_or(PhotoKitReader::ListResult());
    }
    // Options must pass through checked() to get their problems; readList would otherwise see
    // none. The designated initializers at the calls have to follow the order of PhotoQuery's
    // members.
    static PhotoQuery query(PhotoQuery options) { return options.checked(); }
};

TEST_F(CandidateFetchTest, AlbumTitlesFoldAndAnExactMatchHidesPartialOnes) {
    dated(QStringLiteral("Trip /a.jpg"), "2024:01:01 10:00:00");
    dated(QStringLiteral("TR\u00CDP/b.jpg"), "2024:01:02 10:00:00");
    dated(QStringLiteral("Trip to Rome/c.jpg"), "2024:01:03 10:00:00");
    dated(QStringLiteral("Rome 2019/d.jpg"), "2024:01:04 10:00:00");
    struct Case {
        QString wanted;
        QStringList titles;
    } cases[] = {
        // Library order: folder paths in code-point order.
        {QStringLiteral("trip"), {QStringLiteral("TR\u00CDP"), QStringLiteral("Trip ")}},
        {QStringLiteral("Rome"), {QStringLiteral("Rome 2019"), QStringLiteral("Trip to Rome")}},
        {QStringLiteral("Lisbon"), {}},
    };
    for (const Case& c : cases) {
        const Result<PhotoKitReader::AlbumsFound> found = reader().albumsTitled(c.wanted);
        ASSERT_TRUE(found.has_value());
        QStringList titles;
        for (const PhotoAlbum& album : found->albums) titles.append(album.title);
        EXPECT_EQ(titles, c.titles) << c.wanted.toStdString();
        // All four titles are returned whatever was asked for, even when nothing matched.
        // noAlbumMessage takes such a list to tell the user which albums exist.
        EXPECT_EQ(found->titles.size(), 4);
    }
}

TEST(NoAlbumMessageTest, ListsDistinctTitlesInTheStandardOrder) {
    QStringList many;
    // Each title is added twice and in falling order, so the message has to remove duplicates as
    // well as sort.
    for (int i = 45; i >= 1; --i) many << QStringLiteral("Album %1").arg(i) << QStringLiteral("Album %1").arg(i);
    // The rows show the order: case doesn't matter, so "beach" comes before "Dogs", and digits
    // count as numbers, so "Day 9" comes before "Day 10". Without any titles the sentence ends
    // differently.
    struct Case {
        QStringList titles;
        QString sentence;
    } cases[] = {
        {{QStringLiteral("Trip"), QStringLiteral("beach"), QStringLiteral("Dogs"), QStringLiteral("Trip")},
         QStringLiteral("No album is called \u201CTripp\u201D. The albums are: beach, Dogs, Trip.")},
        {{QStringLiteral("Day 10"), QStringLiteral("Day 9")},
         QStringLiteral("No album is called \u201CTripp\u201D. The albums are: Day 9, Day 10.")},
        {{}, QStringLiteral("No album is called \u201CTripp\u201D, and the app can't see any albums.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhotoKitReader::noAlbumMessage(QStringLiteral("Tripp"), c.titles, 30, QStringLiteral("en-US")), c.sentence);
    // Of 45 distinct titles 30 are named and 15 counted. Counting before removing duplicates would
    // say 60 more.
    const QString long_ = PhotoKitReader::noAlbumMessage(QStringLiteral("X"), many, 30, QStringLiteral("en-US"));
    EXPECT_TRUE(long_.startsWith(QStringLiteral("No album is called \u201CX\u201D. The albums are: Album 1, Album 2, ")));
    EXPECT_TRUE(long_.endsWith(QStringLiteral("Album 29, Album 30, and 15 more."))) << long_.toStdString();
}

TEST_F(CandidateFetchTest, ProblemsAndTitlesThatFindNothing) {
    dated(QStringLiteral("Beach/a.jpg"), "2024:01:01 10:00:00");
    dated(QStringLiteral("Screenshots/s.jpg"), "2024:01:02 10:00:00");
    // Wrong in two ways: the number of days is negative and the album doesn't exist. The query's
    // own problem is reported and the missing album isn't mentioned.
    PhotoQuery broken = query({.album = QStringLiteral("Nowhere"), .lastDays = -3});
    ASSERT_FALSE(broken.problems.isEmpty());
    EXPECT_EQ(list(broken).problem, broken.problems.first());
    EXPECT_EQ(list(broken).matched, 0);

    // With valid options the same title gets as far as the album search, and the problem then
    // lists the folders that exist.
    const PhotoKitReader::ListResult missing = list(query({.album = QStringLiteral("Nowhere")}));
    EXPECT_EQ(missing.problem, QStringLiteral("No album is called \u201CNowhere\u201D. The albums are: Beach, Screenshots."));
    EXPECT_TRUE(missing.assets.isEmpty());
}

TEST_F(CandidateFetchTest, AnAlbumTitleOfASmartAlbumRunsAsThatSmartAlbum) {
    dated(QStringLiteral("Beach/a.jpg"), "2024:01:01 10:00:00");
    dated(QStringLiteral("Desk/Screenshot 1.jpg"), "2024:01:02 10:00:00");
    dated(QStringLiteral("Desk/Screenshot 2.jpg"), "2024:01:03 10:00:00");
    // There is no folder of this name here. The title is matched to the smart album, again without
    // regard to case and outer spaces, and the pictures belong to it by their file names.
    const PhotoKitReader::ListResult byTitle = list(query({.album = QStringLiteral(" SCREENSHOTS ")}));
    // Compares the complete results, so the count and the problem must agree as well as the
    // pictures.
    EXPECT_EQ(byTitle, list(query({.smartAlbum = PhotoSmartAlbum::screenshots})));
    EXPECT_EQ(idsIn(byTitle.assets), idsOf({QStringLiteral("Desk/Screenshot 2.jpg"), QStringLiteral("Desk/Screenshot 1.jpg")}));
    EXPECT_EQ(byTitle.problem, std::nullopt);
}

TEST_F(CandidateFetchTest, EmptyListsWithoutAProblem) {
    dated(QStringLiteral("a.jpg"), "2024:01:01 10:00:00");
    // Neither query is wrong, so neither gets a problem: this library has no spatial picture, and
    // 29 February 2021 is a day that never was.
    const PhotoQuery cases[] = {
        query({.smartAlbum = PhotoSmartAlbum::spatial}),
        query({.year = 2021, .month = 2, .day = 29}),
    };
    for (const PhotoQuery& q : cases) {
        const PhotoKitReader::ListResult result = list(q);
        EXPECT_TRUE(result.assets.isEmpty());
        EXPECT_EQ(result.matched, 0);
        EXPECT_EQ(result.problem, std::nullopt);
    }
}

TEST_F(CandidateFetchTest, TheMetadataGateTakesTheOldSystemBranchOnlyWhenSwitchedOff) {
    // The language prefix in the second picture's description marks the default text and isn't
    // part of the caption.
    dated(QStringLiteral("a.jpg"), "2024:01:01 10:00:00", {{"Xmp.dc.subject", "Dogs"}, {"Xmp.xmp.Rating", "4"}});
    dated(QStringLiteral("b.jpg"), "2024:01:02 10:00:00", {{"Xmp.dc.description", "lang=x-default Lake at dawn"}});
    // A keyword must match as a whole, apart from case and outer spaces: "DOGS" finds "Dogs" but
    // "Dog" does not. A caption only has to contain the text.
    struct Case {
        PhotoQuery query;
        QStringList ids;
    } cases[] = {
        {query({.keyword = QStringLiteral("  DOGS ")}), idsOf({QStringLiteral("a.jpg")})},
        {query({.keyword = QStringLiteral("Dog")}), {}},
        {query({.caption = QStringLiteral("DAWN")}), idsOf({QStringLiteral("b.jpg")})},
        {query({.minRating = 4}), idsOf({QStringLiteral("a.jpg")})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idsIn(list(c.query).assets), c.ids);
        // `matched` is compared too, since it could count pictures that the list doesn't show.
        EXPECT_EQ(list(c.query).matched, c.ids.size());
    }
    // Stays off for the rest of the test. The same queries that found pictures above now give only
    // the problem, even the one for "Dog", which had an empty list without a problem before.
    reader().configuration.readsExtendedMetadata = false;
    for (const Case& c : cases)
        EXPECT_EQ(list(c.query).problem, QStringLiteral("`minRating`, `keyword` and `caption` need iOS 27."));
    // The switch affects only the three options named in the problem; orientation still works and
    // finds both pictures.
    EXPECT_EQ(list(query({.orientation = PhotoQuery::Orientation::landscape})).matched, 2);
}

TEST_F(CandidateFetchTest, FavouritesSourcesTestsAndDirections) {
    // Five stars or the keyword "favorite" each make a picture a favourite, which is why a.jpg and
    // c.jpg both count.
    dated(QStringLiteral("a.jpg"), "2024:01:01 10:00:00", {{"Xmp.xmp.Rating", "5"}});
    dated(QStringLiteral("b.jpg"), "2024:01:02 10:00:00");
    dated(QStringLiteral("c.jpg"), "2024:01:03 10:00:00", {{"Xmp.dc.subject", "favorite"}});
    // Also has five stars, yet no list of favourites below contains it: screenshots are left out
    // unless a query asks for them, here by id.
    dated(QStringLiteral("Screenshots/s.jpg"), "2024:01:04 10:00:00", {{"Xmp.xmp.Rating", "5"}});
    // Without an order the newest picture comes first. Contradictory options, such as the
    // favourites album with `favorite` false, give an empty list, and an excluded id is dropped
    // even when `ids` names it. Spreading 9 places over 3 pictures returns all three.
    struct Case {
        PhotoQuery query;
        QStringList ids;
    } cases[] = {
        {query({.favorite = true}), idsOf({QStringLiteral("c.jpg"), QStringLiteral("a.jpg")})},
        {query({.favorite = false}), idsOf({QStringLiteral("b.jpg")})},
        {query({.smartAlbum = PhotoSmartAlbum::favorites, .favorite = false}), {}},
        {query({.favorite = true, .order = PhotoQuery::Order::oldest}), idsOf({QStringLiteral("a.jpg"), QStringLiteral("c.jpg")})},
        {query({.order = PhotoQuery::Order::oldest}), idsOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")})},
        {query({.order = PhotoQuery::Order::spread, .count = 9}), idsOf({QStringLiteral("c.jpg"), QStringLiteral("b.jpg"), QStringLiteral("a.jpg")})},
        // Ids take no screenshot exclusion.
        {query({.ids = idsOf({QStringLiteral("Screenshots/s.jpg"), QStringLiteral("b.jpg")})}),
         idsOf({QStringLiteral("Screenshots/s.jpg"), QStringLiteral("b.jpg")})},
        {query({.ids = idsOf({QStringLiteral("a.jpg")}), .exclude = idsOf({QStringLiteral("a.jpg")})}), {}},
    };
    // The number printed on failure is how many options the query sets, a hint at the row.
    for (const Case& c : cases) EXPECT_EQ(idsIn(list(c.query).assets), c.ids) << c.query.toJson().size();
}

TEST_F(CandidateFetchTest, PlacesAndCountriesUseThePictureSPosition) {
    dated(QStringLiteral("a.jpg"), "2024:01:01 10:00:00", tbilisi);
    // Has no position. It is found by neither country nor distance, and it doesn't count as away
    // from a place either; only `located` set to false returns it.
    dated(QStringLiteral("b.jpg"), "2024:01:02 10:00:00");
    // The pictures carry no country, only coordinates, so GE must be worked out from the position.
    // The search around the same coordinate uses the default radius of 15 km.
    struct Case {
        PhotoQuery query;
        QStringList ids;
    } cases[] = {
        {query({.countries = QStringList{QStringLiteral("GE")}}), idsOf({QStringLiteral("a.jpg")})},
        {query({.countries = QStringList{QStringLiteral("FR")}}), {}},
        {query({.near = PhotoQuery::Coordinate{41.7, 44.8}}), idsOf({QStringLiteral("a.jpg")})},
        {query({.awayFrom = PhotoQuery::Coordinate{41.7, 44.8}}), {}},
        {query({.located = false}), idsOf({QStringLiteral("b.jpg")})},
    };
    for (const Case& c : cases) EXPECT_EQ(idsIn(list(c.query).assets), c.ids);
}

TEST_F(CandidateFetchTest, SeveralAlbumsListASharedPictureOnceInDateOrder) {
    dated(QStringLiteral("Beach 2020/x.jpg"), "2020:01:01 10:00:00");
    // The inner folder is an album too, and its title also contains "beach". This picture can be
    // reached through both albums but must be listed once.
    dated(QStringLiteral("Beach 2020/Beach best/y.jpg"), "2022:01:01 10:00:00");
    dated(QStringLiteral("Beach 2020/z.jpg"), "2021:01:01 10:00:00");
    dated(QStringLiteral("Other/w.jpg"), "2023:01:01 10:00:00");
    // No title equals "beach", so all albums containing it are read together. The dates 2022, 2021
    // and 2020 order the pictures across the albums.
    const PhotoKitReader::ListResult result = list(query({.album = QStringLiteral("beach")}));
    EXPECT_EQ(idsIn(result.assets),
              idsOf({QStringLiteral("Beach 2020/Beach best/y.jpg"), QStringLiteral("Beach 2020/z.jpg"), QStringLiteral("Beach 2020/x.jpg")}));
    // Would be 4 if the shared picture were counted once for each album.
    EXPECT_EQ(result.matched, 3);
}

TEST_F(CandidateFetchTest, MonthsWithoutYearReachBackToTheOldestPicture) {
    // Taken before 1970, so its time is negative. A search for June in every year must reach back
    // that far and not stop at zero.
    dated(QStringLiteral("old.jpg"), "1950:06:10 10:00:00");
    dated(QStringLiteral("new.jpg"), "2025:06:10 10:00:00");
    dated(QStringLiteral("july.jpg"), "2025:07:10 10:00:00");
    EXPECT_EQ(idsIn(list(query({.month = 6})).assets), idsOf({QStringLiteral("new.jpg"), QStringLiteral("old.jpg")}));
}

// Fetch results built in memory: the scan cap and the merging do not need pictures on disk.
PhotoFetchResult madeResult(int count, int firstDay, const QString& prefix) {
    QStringList ids;
    QList<Instant> dates;
    // Ids are the prefix and a running number, with dates one day apart and rising. madeResult(3,
    // 10, "p") gives p0 on day 10, p1 on day 11 and p2 on day 12.
    for (int i = 0; i < count; ++i) {
        ids.append(prefix + QString::number(i));
        dates.append(Instant::fromSecondsSince1970(double(firstDay + i) * 86400));
    }
    // Records are made only for the ids asked for and carry nothing but the id. Sorting therefore
    // has to use the dates handed over here. The lambda captures nothing, so it can outlive this
    // function.
    return PhotoFetchResult(count, ids, dates, [](const QStringList& wanted) {
        QHash<QString, PhotoAsset> records;
        for (const QString& id : wanted) records.insert(id, PhotoAsset{.id = id});
        return records;
    });
}

TEST(MergeCandidatesTest, ExaminesAtMostTwentyThousandPictures) {
    const PhotoKitReader::AssetTest everything = [](const PhotoAsset&) { return true; };
    // The limit holds for a single long result and, in the next check, for two results together:
    // 30000 different pictures also end at 20000, there without a test.
    EXPECT_EQ(PhotoKitReader::mergeCandidates({madeResult(50000, 0, QStringLiteral("a"))}, everything, false).count(), 20000);
    EXPECT_EQ(PhotoKitReader::mergeCandidates({madeResult(15000, 0, QStringLiteral("a")), madeResult(15000, 0, QStringLiteral("b"))},
                                              std::nullopt, false)
                  .count(),
              20000);
    // Looks at the last digit of the id, so half of the 1000 pictures pass. That is far below the
    // limit, so the count is simply the number accepted.
    const PhotoKitReader::AssetTest odd = [](const PhotoAsset& asset) { return asset.id.back().digitValue() % 2 == 1; };
    EXPECT_EQ(PhotoKitReader::mergeCandidates({madeResult(1000, 0, QStringLiteral("a"))}, odd, false).count(), 500);
}

TEST(MergeCandidatesTest, SeveralResultsAreDeduplicatedAndSortedStably) {
    // b shares its first two ids with a, on other dates; the first result's copy is kept.
    PhotoFetchResult a = madeResult(3, 10, QStringLiteral("p"));
    // Repeats p0, p1 and p2 on days 0 to 2 and adds p3 on day 3.
    PhotoFetchResult b = madeResult(4, 0, QStringLiteral("p"));
    // With the first result's dates, p2, p1 and p0 lie on days 12, 11 and 10, ahead of p3 on day
    // 3. Had the later copies been kept, p3 would come first.
    const PhotoKitReader::Candidates merged = PhotoKitReader::mergeCandidates({a, b}, std::nullopt, false);
    ASSERT_EQ(merged.count(), 4);
    QStringList ids;
    for (qint64 i = 0; i < merged.count(); ++i) ids.append(merged.asset(i)->id);
    EXPECT_EQ(ids, QStringList({QStringLiteral("p2"), QStringLiteral("p1"), QStringLiteral("p0"), QStringLiteral("p3")}));
    // The last argument set to true puts the oldest first, so p0 from day 0 leads.
    const PhotoKitReader::Candidates single = PhotoKitReader::mergeCandidates({b}, std::nullopt, true);
    EXPECT_EQ(single.asset(0)->id, QStringLiteral("p0"));
}

}  // namespace
