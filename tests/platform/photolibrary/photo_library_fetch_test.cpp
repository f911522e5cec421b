/*
 * Builds a small picture folder, lets a photo library scan it into an index, and checks what
 * fetches, album lists and single records give back. The eight files are written before any
 * library scans, so tests differ only in the options they pass. Expected ids are computed from
 * file paths with the same function the library's ids are compared against, never written out by
 * hand. The last test skips the scan and spoils the index path instead, to reach the error result.
 */
#include "tests/platform/photolibrary/photo_fixture.h"

#include <QFile>
#include <QFileInfo>

using namespace photofixture;

namespace {

class PhotoLibraryFetchTest : public PhotoLibraryTest {
protected:
    // Eight pictures with known dates: a (2020), b (2021) and c (2022) in Trips/Rome, d in Trips with
    // the same date as b, a screenshot, a favourite, a panorama and an animated GIF.
    void SetUp() override {
        dated(QStringLiteral("Trips/Rome/a.jpg"), "2020:01:01 12:00:00");
        dated(QStringLiteral("Trips/Rome/b.jpg"), "2021:06:01 12:00:00");
        dated(QStringLiteral("Trips/Rome/c.jpg"), "2022:03:03 12:00:00");
        dated(QStringLiteral("Trips/d.jpg"), "2021:06:01 12:00:00");
        dated(QStringLiteral("Screenshots/s.jpg"), "2023:01:01 00:00:00");
        // The second writeTags call must keep the date written by the first, because a later test
        // expects this picture to have both its 2019 date and the favourite flag.
        writeTags(dated(QStringLiteral("Best/fav.jpg"), "2019:05:05 05:05:05"), {{"Xmp.xmp.Rating", "5"}});
        writeTags(dated(QStringLiteral("Wide/pano.jpg"), "2018:05:05 05:05:05"), {{"Xmp.GPano.ProjectionType", "equirectangular"}});
        // The GIF gets no date tag, so it must stay outside the date windows tested below, which
        // end in 2023 at the latest.
        writeFile(picture(QStringLiteral("Moving/anim.gif")), animatedGif);
    }
    // The explicit +00:00 offset pins the instant. Without it the date would be read as local time
    // and the expected UTC values would depend on the machine's time zone.
    QString dated(const QString& relative, const char* date) {
        const QString path = writePicture(picture(relative));
        writeTags(path, {{"Exif.Photo.DateTimeOriginal", date}, {"Exif.Photo.OffsetTimeOriginal", "+00:00"}});
        return path;
    }
    // The file must already exist: canonicalFilePath gives an empty string for a missing path, so
    // two missing files would share one id.
    QString idOf(const char* relative) const {
        return photoLibraryId(QFileInfo(picture(QString::fromLatin1(relative))).canonicalFilePath());
    }
    // Keeps the order of the arguments, which matters because callers compare the result with
    // ordered fetch results.
    QStringList idsOf(std::initializer_list<const char*> relatives) const {
        QStringList ids;
        for (const char* relative : relatives) ids.append(idOf(relative));
        return ids;
    }
};

TEST_F(PhotoLibraryFetchTest, OrdersByCreationDateWithTiesById) {
    auto library = scannedLibrary();
    PhotoFetchOptions options;
    // Finding the album by a PhotoAlbum built from the folder's canonical path and name also
    // checks how album ids and titles are made. The Trips album includes pictures of its subfolder
    // Rome, hence four expected ids.
    options.source = PhotoFetchOptions::Album{library->albums().value().at(
        library->albums().value().indexOf(PhotoAlbum{photoLibraryId(QFileInfo(picture(QStringLiteral("Trips"))).canonicalFilePath()), QStringLiteral("Trips")}))
                                                  .id};
    options.ascending = true;
    // b and d share one date, so their ids decide. Ids depend on where the folder lies, so the
    // expected order is sorted here, not fixed.
    QStringList tie = idsOf({"Trips/Rome/b.jpg", "Trips/d.jpg"});
    tie.sort();
    const PhotoFetchResult ascending = fetch(*library, options);
    EXPECT_EQ(ascending.ids(), QStringList({idOf("Trips/Rome/a.jpg")}) + tie + QStringList({idOf("Trips/Rome/c.jpg")}));
    EXPECT_EQ(ascending.creationDate(0), at("2020-01-01T12:00:00Z"));
    options.ascending = false;
    // Only the dates turn round: the tied pair stays in ascending id order in both directions.
    EXPECT_EQ(fetch(*library, options).ids(), QStringList({idOf("Trips/Rome/c.jpg")}) + tie + QStringList({idOf("Trips/Rome/a.jpg")}));
}

TEST_F(PhotoLibraryFetchTest, CountsWithDateWindowsIdsScreenshotsAndLimits) {
    auto library = scannedLibrary();
    struct Case {
        const char* name;
        PhotoFetchOptions options;
        qint64 count;
    };
    const Instant y2021 = at("2021-01-01T00:00:00Z");
    const Instant y2022 = at("2022-01-01T00:00:00Z");
    // Windows in separate inner lists must all hold: "2021 or later" alone fits five pictures and
    // "before 2023" six, but both together leave b, c and d. An end is exclusive, so a, taken
    // exactly at 12:00, drops out and only the 2018 and 2019 pictures count. Unknown ids add
    // nothing, and quote characters in an id are plain text.
    const Case cases[] = {
        {"whole library", {}, 8},
        {"screenshots left out", {.excludesScreenshots = true}, 7},
        {"2021", {.dateWindows = {{{PhotoDateWindow{y2021, y2022}}}}}, 2},
        {"2021 or later, before 2023",
         {.dateWindows = {{{PhotoDateWindow{y2021, std::nullopt}}, {PhotoDateWindow{std::nullopt, at("2023-01-01T00:00:00Z")}}}}},
         3},
        {"end excluded", {.dateWindows = {{{PhotoDateWindow{std::nullopt, at("2020-01-01T12:00:00Z")}}}}, .excludesScreenshots = true}, 2},
        {"no window can match", {.dateWindows = {{{}}}}, 0},
        {"ids, one unknown",
         {.source = PhotoFetchOptions::Ids{{idOf("Trips/d.jpg"), QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("' OR 1=1 --")}}},
         1},
        {"limit", {.limit = 3}, 3},
    };
    for (const Case& test : cases) EXPECT_EQ(fetch(*library, test.options).count(), test.count) << test.name;
}

TEST_F(PhotoLibraryFetchTest, AlbumsAreFoldersBelowTheRootsInCodePointOrder) {
    auto library = scannedLibrary();
    const Result<QList<PhotoAlbum>> albums = library->albums();
    ASSERT_TRUE(albums.has_value());
    QStringList titles;
    for (const PhotoAlbum& album : *albums) titles.append(album.title);
    // The order follows the folder path, not the title: Rome comes after Trips because its path is
    // Trips/Rome, though by title it would precede Screenshots. The root folder itself is no
    // album.
    EXPECT_EQ(titles, QStringList({"Best", "Moving", "Screenshots", "Trips", "Rome", "Wide"}));
    const auto rome = std::find_if(albums->begin(), albums->end(), [](const PhotoAlbum& album) { return album.title == QLatin1String("Rome"); });
    EXPECT_EQ(fetch(*library, {.source = PhotoFetchOptions::Album{rome->id}}).count(), 3);
    EXPECT_EQ(fetch(*library, {.source = PhotoFetchOptions::Album{QStringLiteral("unknown")}}).count(), 0);
}

TEST_F(PhotoLibraryFetchTest, SmartAlbumsFollowTheirRules) {
    Instant now = Instant::now();
    // The clock reads now by reference, so changing the variable later moves the library's time
    // without a new scan. now is declared first and so outlives the library.
    auto library = makeLibrary([&] { return now; });
    library->setAccess(PhotoLibraryAccess::authorized);
    scan(*library);
    auto smart = [&](PhotoSmartAlbum kind) { return fetch(*library, {.source = PhotoFetchOptions::SmartAlbum{kind}}).ids(); };
    EXPECT_EQ(smart(PhotoSmartAlbum::favorites), idsOf({"Best/fav.jpg"}));
    EXPECT_EQ(smart(PhotoSmartAlbum::screenshots), idsOf({"Screenshots/s.jpg"}));
    EXPECT_EQ(smart(PhotoSmartAlbum::panoramas), idsOf({"Wide/pano.jpg"}));
    EXPECT_EQ(smart(PhotoSmartAlbum::animated), idsOf({"Moving/anim.gif"}));
    // All eight count although most carry dates years old, so the rule cannot be using the date a
    // picture was taken.
    EXPECT_EQ(smart(PhotoSmartAlbum::recentlyAdded).size(), 8);
    EXPECT_TRUE(smart(PhotoSmartAlbum::selfies).isEmpty());
    // 31 days are 2,678,400 seconds, enough to put every picture outside the recent period.
    now = now.addingSeconds(31 * 86400.0);
    EXPECT_TRUE(smart(PhotoSmartAlbum::recentlyAdded).isEmpty());

    QStringList titles;
    for (const PhotoSmartAlbumEntry& entry : PhotoLibrary::smartAlbums()) titles.append(entry.title);
    // Selfies can be fetched as a kind but are not in this list.
    EXPECT_EQ(titles, QStringList({"Favorites", "Recently Added", "Panoramas", "Animated", "Screenshots"}));
}

TEST_F(PhotoLibraryFetchTest, RecordsAreReadLazilyAndKeepTheirFields) {
    auto library = scannedLibrary();
    const PhotoFetchResult result = fetch(*library, {.source = PhotoFetchOptions::Ids{idsOf({"Best/fav.jpg"})}});
    ASSERT_EQ(result.count(), 1);
    const std::optional<PhotoAsset> asset = result.asset(0);
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->id, idOf("Best/fav.jpg"));
    EXPECT_EQ(asset->creationDate, at("2019-05-05T05:05:05Z"));
    EXPECT_EQ(asset->pixelWidth, 40);
    EXPECT_EQ(asset->pixelHeight, 30);
    EXPECT_TRUE(asset->favorite);
    EXPECT_FALSE(asset->screenshot);
    // With one result, index 1 is just past the end and gives no value, not a failure.
    EXPECT_EQ(result.asset(1), std::nullopt);
}

TEST_F(PhotoLibraryFetchTest, AnIndexThatCannotBeReadIsAnError) {
    QDir().mkpath(indexPath());  // a folder where the file should be
    // The inner folder keeps the outer one from being empty, so a plain remove call cannot clear
    // the way for a new index file.
    QDir().mkpath(indexPath() + QStringLiteral("/inside"));
    auto library = makeLibrary();
    library->setAccess(PhotoLibraryAccess::authorized);
    // Access is granted first, so that the failure comes from the index. The library is called
    // directly because the test needs the error itself.
    const Result<PhotoFetchResult> result = library->fetch({});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, QStringLiteral("photoIndexUnreadable"));
}

}  // namespace
