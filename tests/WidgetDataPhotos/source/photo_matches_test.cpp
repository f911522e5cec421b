// The photos source over a real library: its load with the stored payload, and the editor's
// matches and facets (no access answers nothing and never prompts, the facets are the newest
// matching photos whatever the order asked, a query with problems or a window no date can fall
// in gathers nothing, and a place is looked up first).
#include "tests/WidgetDataPhotos/reading/reading_fixture.h"

#include "WidgetDataKit/memory_cache.h"
#include "WidgetDataPhotos/picking/photo_facets.h"
#include "WidgetDataPhotos/source/photos_source.h"
#include "tests/support/run_task.h"

using namespace readingfixture;

namespace photo_matches_test {

using Coordinate = PhotoQuery::Coordinate;

// XMP writes degrees and decimal minutes: 41 + 42.0/60 = 41.7 north and 44 + 48.0/60 = 44.8 east.
const Tags tbilisiTags = {{"Xmp.exif.GPSLatitude", "41,42.0N"}, {"Xmp.exif.GPSLongitude", "44,48.0E"}};

class PhotoMatchesTest : public PhotoReadingTest {
protected:
    // Three pictures whose dates set the newest-first order as rated, tbilisi, old. Just one has a
    // position and just one a rating, so the facet checks can tell a value from its absence.
    void SetUp() override {
        dated(QStringLiteral("old.jpg"), "2024:03:01 10:00:00", {}, QSize(30, 40));
        dated(QStringLiteral("Trip/tbilisi.jpg"), "2025:06:01 10:00:00", tbilisiTags);
        dated(QStringLiteral("Trip/rated.jpg"), "2026:01:15 10:00:00", {{"Xmp.xmp.Rating", "4"}});
    }
    PhotosSource source() {
        // The lookup writes down each text it is asked for and answers a fixed point about a
        // kilometre from the Tbilisi picture's 41.7, 44.8.
        PhotosSource::Locate locate = [located = located](QString text, QString, CancellationToken)
            -> QCoro::Task<Result<std::optional<Coordinate>>> {
            located->append(text);
            co_return std::optional(Coordinate{41.69, 44.80});
        };
        PhotosSource made(QStringLiteral("photos"), PhotoFiles::inContainer()->directory, cache, {}, {}, locate, {});
        // The reader below captures this raw pointer, so a source made here must not be loaded
        // after the fixture's library is replaced; call source() again instead.
        PhotoLibrary* read = &library();
        made.library = read;
        made.read = [read](WidgetDataContext context, PhotosSourceConfiguration configuration, PhotoFiles files,
                           CancellationToken token) {
            return PhotoKitReader::libraryReadOver(read, std::move(context), std::move(configuration), std::move(files),
                                                   std::move(token));
        };
        made.namesPlaces = false;
        return made;
    }
    // The cache and the lookup log are shared by the sources a test makes, so a payload stored
    // through one source is found by the next.
    std::shared_ptr<MemoryCache> cache = std::make_shared<MemoryCache>();
    std::shared_ptr<QStringList> located = std::make_shared<QStringList>();
};

TEST_F(PhotoMatchesTest, AnEmptiedLibraryIsAnsweredAndOnlyAnUnreadableOneGetsTheStoredPayload) {
    const PhotosSource photos = source();
    const Result<PhotosData> full = runTask(photos.load(context(), {}));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->count, 3);
    EXPECT_EQ(full->recent->size(), 3);

    // Every picture removed: the empty library is the answer, and it is stored.
    ASSERT_TRUE(QDir(pictures()).removeRecursively());
    // The folder is made again so that the library is readable but empty, a different case from
    // one that cannot be read.
    ASSERT_TRUE(QDir().mkpath(pictures()));
    scan(library());
    const Result<PhotosData> emptied = runTask(photos.load(context(photofixture::at("2026-05-10T13:00:00Z")), {}));
    ASSERT_TRUE(emptied);
    EXPECT_EQ(emptied->count, 0);
    EXPECT_TRUE(emptied->recent->isEmpty());
    // No asOf marks an answer read just now; a stored payload would carry a date.
    EXPECT_EQ(emptied->asOf, std::nullopt);
    EXPECT_EQ(cache->entry<PhotosData>(photos.cacheKey())->value.count, 0);

    // Pictures again, then a library that cannot be read: the last payload, with its date.
    dated(QStringLiteral("again.jpg"), "2026:01:01 10:00:00");
    scan(library());
    // This load at 14:00 replaces the empty payload with a count of 1. The fallback below must
    // return exactly this entry and its time.
    ASSERT_TRUE(runTask(photos.load(context(photofixture::at("2026-05-10T14:00:00Z")), {})));
    // The index cannot be made where a file stands in for its folder.
    library_.reset();
    ASSERT_TRUE(QDir(QFileInfo(indexPath()).absolutePath()).removeRecursively());
    photofixture::writeFile(QFileInfo(indexPath()).absolutePath(), "not a folder");
    library_ = makeLibrary();
    // Access is granted again on the new library, which leaves the index as the reason the read
    // fails.
    library_->setAccess(PhotoLibraryAccess::authorized);
    // A new source is needed because `photos` still points at the destroyed library. The load is
    // asked at 15:00, yet asOf must say 14:00, when the payload was stored.
    const Result<PhotosData> unread = runTask(source().load(context(photofixture::at("2026-05-10T15:00:00Z")), {}));
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->count, 1);
    EXPECT_EQ(unread->asOf, photofixture::at("2026-05-10T14:00:00Z").millisecondsSince1970());
}

TEST_F(PhotoMatchesTest, WithoutAccessNothingIsAnsweredAndNobodyIsAsked) {
    int prompts = 0;
    // The prompt would say yes, so any code that asks is caught both by the counter and by the
    // access state checked at the end.
    library().setAccessPrompt([&prompts]() -> QCoro::Task<std::optional<bool>> {
        ++prompts;
        co_return true;
    });
    ASSERT_TRUE(library().setAccess(PhotoLibraryAccess::denied));
    const PhotosSource photos = source();
    EXPECT_EQ(runTask(photos.matches(PhotoQuery().checked(), QStringLiteral("editor"), 9, context())),
              PhotosSource::Matches());
    // No access gives no facets at all, unlike a query that matches nothing, which gives an empty
    // PhotoFacets.
    EXPECT_EQ(runTask(photos.facets(PhotoQuery().checked(), context())), std::nullopt);
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(library().access(), PhotoLibraryAccess::denied);
}

TEST_F(PhotoMatchesTest, FacetsAreTheNewestMatchingPhotosWhateverTheOrder) {
    const PhotosSource photos = source();
    const std::optional<PhotoFacets> newest = runTask(photos.facets(PhotoQuery().checked(), context()));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->matched, 3);
    ASSERT_EQ(newest->items.size(), 3);
    const PhotoFacets::Item& rated = newest->items[0];
    EXPECT_EQ(rated.id, idOf(QStringLiteral("Trip/rated.jpg")));
    EXPECT_EQ(rated.taken, photofixture::at("2026-01-15T10:00:00Z"));
    EXPECT_EQ(rated.rating, 4);
    EXPECT_EQ(rated.latitude, std::nullopt);
    EXPECT_EQ(rated.country, std::nullopt);
    const PhotoFacets::Item& placed = newest->items[1];
    ASSERT_TRUE(placed.latitude && placed.longitude);
    // The minutes are divided by 60, so the coordinates are compared with a tolerance instead of
    // exactly.
    EXPECT_NEAR(*placed.latitude, 41.7, 1e-9);
    EXPECT_NEAR(*placed.longitude, 44.8, 1e-9);
    EXPECT_EQ(placed.country, QStringLiteral("GE"));
    EXPECT_EQ(placed.rating, std::nullopt);
    EXPECT_EQ(newest->items[2].width, 30);
    EXPECT_EQ(newest->items[2].height, 40);

    // One query asks for the oldest first with a daily walk, the other for a single random photo.
    // Both must give facets equal to the default query's, so order, walk and count have no effect
    // here.
    for (const QJsonObject& options : {QJsonObject{{"order", "oldest"}, {"walk", QJsonObject{{"every", "day"}, {"by", 1}}}},
                                      QJsonObject{{"order", "random"}, {"count", 1}}}) {
        const PhotoQuery query = PhotoQuery::parse(options);
        ASSERT_TRUE(query.problems.isEmpty()) << query.problems.join(u' ').toStdString();
        EXPECT_EQ(runTask(photos.facets(query, context())), newest);
    }
}

TEST_F(PhotoMatchesTest, ProblemsAndImpossibleWindowsGatherNothing) {
    const PhotosSource photos = source();
    // Month 13 is refused while parsing and carries a sentence. February 30 has valid parts and no
    // problem, but no date falls in it, so it has to come back empty without one.
    struct Case {
        QJsonObject options;
        std::optional<QString> problem;
    } cases[] = {
        {{{"month", 13}}, QStringLiteral("`month` must be 1\u201312.")},
        {{{"month", 2}, {"day", 30}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const PhotoQuery query = PhotoQuery::parse(c.options);
        // Access is there, so the answer is an empty PhotoFacets and not nullopt.
        EXPECT_EQ(runTask(photos.facets(query, context())), std::optional(PhotoFacets()));
        const PhotosSource::Matches matches = runTask(photos.matches(query, QStringLiteral("editor"), 9, context()));
        EXPECT_EQ(matches, (PhotosSource::Matches{{}, 0, c.problem}));
        // The items come from a query without filters and hold all three photos, so the zero comes
        // from the query and not from an empty list.
        EXPECT_EQ(PhotoFacets::matchCount(query, context(), runTask(photos.facets(PhotoQuery(), context()))->items), 0);
    }
}

TEST_F(PhotoMatchesTest, MatchesPickTheCountAfterThePlaceIsLookedUp) {
    const PhotosSource photos = source();
    // Two ids are asked for while three photos match: the ids are cut to the newest two, but the
    // total stays 3.
    const PhotosSource::Matches newest =
        runTask(photos.matches(PhotoQuery().checked(), QStringLiteral("editor"), 2, context()));
    EXPECT_EQ(newest, (PhotosSource::Matches{idsOf({QStringLiteral("Trip/rated.jpg"), QStringLiteral("Trip/tbilisi.jpg")}),
                                             3, std::nullopt}));

    PhotoQuery there;
    there.place = QStringLiteral("Tbilisi");
    // The query holds just a name, so it can match after the lookup has given it a point. The
    // other two pictures carry no position and drop out, although nine were allowed.
    const PhotosSource::Matches near = runTask(photos.matches(there.checked(), QStringLiteral("editor"), 9, context()));
    EXPECT_EQ(near.ids, idsOf({QStringLiteral("Trip/tbilisi.jpg")}));
    EXPECT_EQ(*located, QStringList{QStringLiteral("Tbilisi")});
    // Facets resolve the same place through the shared cache, which is why the lookup log must
    // still hold one entry afterwards.
    const std::optional<PhotoFacets> facets = runTask(photos.facets(there.checked(), context()));
    ASSERT_TRUE(facets);
    EXPECT_EQ(facets->items.size(), 1);
    // The second lookup is the cached one.
    EXPECT_EQ(located->size(), 1);
}

}  // namespace photo_matches_test
