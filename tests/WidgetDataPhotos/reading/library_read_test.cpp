/*
 * These tests run whole reads of a real photo library and check the payload, the image requests
 * made and the files left in the renditions folder. The pictures come first: the fixture scans the
 * library when its reader is first asked for and keeps both for the rest of the test, so a second
 * read meets the same library and the files of the first. The ids of image requests gather in a
 * shared list, which a test clears between reads to see what the later one asked for. Time is
 * steered through the context, a replaced clock or changed file times.
 */
#include "tests/WidgetDataPhotos/reading/reading_fixture.h"

#include "platform/foundation/shared_container.h"

#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QPainter>

using namespace readingfixture;
using photofixture::at;

namespace {

class LibraryReadTest : public PhotoReadingTest {
protected:
    // A failed read is recorded as a test failure and gives an empty payload, so the test goes on.
    // A test that expects failure must therefore call the reader itself.
    PhotosData read(const WidgetDataContext& when = context(), CancellationToken token = {}) {
        Result<PhotosData> payload = runTask(reader().read(when, std::move(token)));
        EXPECT_TRUE(payload.has_value());
        return payload.value_or(PhotosData());
    }
    // Holds full pictures and thumbnails alike, so a picture with both counts twice. The order by
    // name lets two listings be compared whole.
    QStringList renditions() const {
        return QDir(photosFolder()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    }
    // A missing or unreadable file gives an invalid size, which equals none of the expected ones.
    static QSize pixelSize(const QString& url) { return QImageReader(QUrl(url).toLocalFile()).size(); }
    // Makes the folder itself, since it may run before a read has done so. The flush comes before
    // the time is set, because a write reaching the disk afterwards would make the file new again.
    void writeOld(const QString& name, qint64 seconds) {
        QDir().mkpath(photosFolder());
        QFile file(QDir(photosFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush();
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime));
    }
};

TEST_F(LibraryReadTest, DefaultListsWithRenditionsOfThePartSizes) {
    // Today is 10 May 2026: two pictures on this day in earlier years, one favourite, a
    // screenshot that no list shows.
    dated(QStringLiteral("Trips/wide.jpg"), "2026:05:09 08:00:00", {}, QSize(4032, 3024));
    // The rating of 5 is what puts this picture, alone of the six, among the favourites.
    dated(QStringLiteral("Trips/tall.jpg"), "2026:05:08 08:00:00", {{"Xmp.xmp.Rating", "5"}}, QSize(300, 5000));
    dated(QStringLiteral("Trips/small.jpg"), "2026:05:07 08:00:00", {}, QSize(800, 600));
    dated(QStringLiteral("2024.jpg"), "2024:05:10 09:00:00");
    dated(QStringLiteral("2020.jpg"), "2020:05:10 23:00:00");
    dated(QStringLiteral("Screenshots/s.jpg"), "2026:05:10 08:00:00");
    reader().configuration.limit = 3;
    const PhotosData payload = read();
    // Six pictures are written and the screenshot is left out, which gives 5. The limit of 3
    // shortens the lists but not this count.
    EXPECT_EQ(payload.count, 5);
    EXPECT_EQ(payload.access, QStringLiteral("full"));
    EXPECT_FALSE(payload.couldNotRead);
    // Newest first. The screenshot of 10 May is newer than all three and would lead the list if it
    // were let in.
    EXPECT_EQ(idsIn(*payload.recent), idsOf({QStringLiteral("Trips/wide.jpg"), QStringLiteral("Trips/tall.jpg"), QStringLiteral("Trips/small.jpg")}));
    // Only the size is checked, as the choice depends on the shuffle.
    EXPECT_EQ(payload.random->size(), 3);
    EXPECT_EQ(idsIn(*payload.favorites), idsOf({QStringLiteral("Trips/tall.jpg")}));
    // The day is matched in the context's UTC calendar, so 23:00 UTC still belongs to 10 May. The
    // later year comes first.
    EXPECT_EQ(idsIn(*payload.onThisDay), idsOf({QStringLiteral("2024.jpg"), QStringLiteral("2020.jpg")}));
    EXPECT_TRUE(payload.lists.isEmpty());

    const QString prefix = *SharedContainer::fileURLPrefix() + QStringLiteral("Photos/");
    struct Case {
        QString relative;
        // The short side goes down to 1080 or 360 and the long side is held to twice that. The
        // tall picture of 300 × 5000 is bound by its height: 300 × 2160 / 5000 = 129.6 gives 130,
        // and 300 × 720 / 5000 = 43.2 gives 43. The small one is under 1080 already and keeps its
        // size.
        QSize full, thumbnail;
    } cases[] = {
        {QStringLiteral("Trips/wide.jpg"), QSize(1440, 1080), QSize(480, 360)},
        {QStringLiteral("Trips/tall.jpg"), QSize(130, 2160), QSize(43, 720)},
        {QStringLiteral("Trips/small.jpg"), QSize(800, 600), QSize(480, 360)},
    };
    for (const Case& c : cases) {
        const Photo& photo = payload.recent->at(idsIn(*payload.recent).indexOf(idOf(c.relative)));
        EXPECT_TRUE(photo.url.startsWith(prefix)) << photo.url.toStdString();
        EXPECT_TRUE(photo.thumbnail.startsWith(prefix));
        EXPECT_TRUE(photo.thumbnail.endsWith(QStringLiteral("-360t.jpg")));
        EXPECT_EQ(pixelSize(photo.url), c.full) << c.relative.toStdString();
        EXPECT_EQ(pixelSize(photo.thumbnail), c.thumbnail) << c.relative.toStdString();
    }
    EXPECT_EQ(QFileInfo(photosFolder()).permissions() & QFileDevice::ReadOther, 0);
    // Qt reports the owner's rights a second time as those of the current user, so both pairs are
    // named. The exact comparison also rules out any right for group or others.
    EXPECT_EQ(QFileInfo(QUrl(payload.recent->first().url).toLocalFile()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

    // The contact sheet of the default lists' thumbnails, for a person to look at.
    const QList<QList<Photo>> rows = {*payload.recent, *payload.random, *payload.favorites, *payload.onThisDay};
    // Each cell is 250 pixels wide and high and holds a thumbnail fitted into 240, with 5 pixels
    // to its left and above. With the limit of 3 the fourth column stays white.
    QImage sheet(4 * 250, int(rows.size()) * 250, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (qsizetype row = 0; row < rows.size(); ++row)
        for (qsizetype column = 0; column < rows[row].size(); ++column) {
            const QImage thumbnail(QUrl(rows[row][column].thumbnail).toLocalFile());
            const QSize fitted = thumbnail.size().scaled(240, 240, Qt::KeepAspectRatio);
            painter.drawImage(QRect(QPoint(int(column) * 250 + 5, int(row) * 250 + 5), fitted), thumbnail);
        }
    painter.end();
    const QString sheetFolder = QStringLiteral(PHOTOS_PICTURES_DIR) + QStringLiteral("/reading");
    QDir().mkpath(sheetFolder);
    EXPECT_TRUE(sheet.save(sheetFolder + QStringLiteral("/default-lists.png")));
}

TEST_F(LibraryReadTest, ExistingRenditionsAreReusedWithoutARequestAndTouchedWhenOld) {
    dated(QStringLiteral("a.jpg"), "2026:05:09 08:00:00");
    dated(QStringLiteral("b.jpg"), "2026:05:08 08:00:00");
    const PhotosData first = read();
    // One request for each picture, though each gets two files: the thumbnail needs no request of
    // its own.
    EXPECT_EQ(requested.size(), 2);
    const QString url = first.recent->first().url;
    QFile file(QUrl(url).toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Two hours is past the one hour after which a reused file gets a new time.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-7200), QFileDevice::FileModificationTime));
    file.close();
    requested.clear();
    const PhotosData second = read();
    EXPECT_TRUE(requested.isEmpty());
    EXPECT_EQ(second.recent, first.recent);
    // The second read has set the time to about now; untouched, the file would still be 7200
    // seconds old.
    EXPECT_LT(QFileInfo(QUrl(url).toLocalFile()).lastModified().secsTo(QDateTime::currentDateTime()), 60);
}

// The first read makes files for the newest picture only. The second wants both pictures but has
// no time left, so the one without files drops out of the list instead of being requested.
TEST_F(LibraryReadTest, ASpentBudgetReusesFilesAndMakesNone) {
    dated(QStringLiteral("a.jpg"), "2026:05:09 08:00:00");
    dated(QStringLiteral("b.jpg"), "2026:05:08 08:00:00");
    reader().configuration.limit = 1;
    const PhotosData first = read();
    ASSERT_EQ(first.recent->size(), 1);
    const QStringList made = renditions();
    ASSERT_EQ(made.size(), 2);
    // Every look at the clock after the start finds the budget spent.
    int looks = 0;
    // The first look gives 0, the start of the read, and each later one gives 3600 seconds. The
    // counter is held by reference and must outlive the reads that use this clock.
    reader().now = [&looks] { return std::chrono::seconds(looks++ == 0 ? 0 : 3600); };
    reader().configuration.limit = 2;
    requested.clear();
    const PhotosData second = read();
    EXPECT_TRUE(requested.isEmpty());
    EXPECT_EQ(idsIn(*second.recent), idsIn(*first.recent));
    EXPECT_EQ(renditions(), made);
}

TEST_F(LibraryReadTest, PhotosAreMadeRoundRobinAndSharedPicturesOnce) {
    // The dates run from 1 to 3 April, so newest first the album reads a3, a2, a1.
    for (int day = 1; day <= 3; ++day) dated(QStringLiteral("A/a%1.jpg").arg(day), QStringLiteral("2026:04:0%1 08:00:00").arg(day).toLatin1().constData());
    dated(QStringLiteral("B/b1.jpg"), "2026:03:01 08:00:00");
    // The second list names b1 before a2 but comes out newest first, as a2, b1.
    reader().configuration.lists = {
        {QStringLiteral("first"), PhotoQuery{.album = QStringLiteral("A")}.checked()},
        {QStringLiteral("second"), PhotoQuery{.ids = idsOf({QStringLiteral("B/b1.jpg"), QStringLiteral("A/a2.jpg")})}.checked()},
    };
    const PhotosData payload = read();
    // Round one takes a3 and a2, the heads of the two lists. Round two finds a2 already made and
    // takes b1, and round three takes a1. Working list by list would have put a1 before b1.
    EXPECT_EQ(requested, idsOf({QStringLiteral("A/a3.jpg"), QStringLiteral("A/a2.jpg"), QStringLiteral("B/b1.jpg"),
                                QStringLiteral("A/a1.jpg")}));
    // Configured lists take the place of the default ones, which are then absent rather than
    // empty.
    EXPECT_FALSE(payload.recent.has_value());
    ASSERT_EQ(payload.lists.size(), 2);
    const PhotoList& first = payload.lists[QStringLiteral("first")];
    const PhotoList& second = payload.lists[QStringLiteral("second")];
    EXPECT_EQ(first.matched, 3);
    // The shared picture is the same in both lists, file addresses included.
    EXPECT_EQ(second.photos.first(), first.photos.at(1));
}

TEST_F(LibraryReadTest, TheCleanUpKeepsWhatThePayloadNames) {
    dated(QStringLiteral("a.jpg"), "2026:05:09 08:00:00");
    // Neither of these names belongs to a picture of the library, so age alone decides between
    // them: seven hours is stale, one hour is not.
    writeOld(QStringLiteral("gone-1-1080.jpg"), 7 * 3600);
    writeOld(QStringLiteral("recent-1-1080.jpg"), 3600);
    const PhotosData first = read();
    // The full picture and thumbnail of a.jpg, and the young stray file.
    EXPECT_EQ(renditions().size(), 3);
    EXPECT_FALSE(renditions().contains(QStringLiteral("gone-1-1080.jpg")));
    // Named files stay however old.
    for (const QString& name : renditions()) {
        QFile file(QDir(photosFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3), QFileDevice::FileModificationTime);
    }
    read();
    // All three files were three days old before this read. The two the payload names stay, and
    // the stray one, now stale, goes.
    EXPECT_EQ(renditions().size(), 2);
    EXPECT_TRUE(renditions().contains(QUrl(first.recent->first().url).fileName()));
}

TEST_F(LibraryReadTest, AnUnreadableIndexGivesAFlaggedPayloadAndNoCleanUp) {
    dated(QStringLiteral("a.jpg"), "2026:05:09 08:00:00");
    // The index cannot be made where a file stands in for its folder.
    photofixture::writeFile(QFileInfo(indexPath()).absolutePath(), "not a folder");
    // Set before the reader is first asked for, so the fixture takes this library instead of
    // scanning one of its own.
    library_ = makeLibrary();
    library_->setAccess(PhotoLibraryAccess::authorized);
    writeOld(QStringLiteral("old-1-1080.jpg"), 7 * 3600);
    const PhotosData payload = read();
    EXPECT_TRUE(payload.couldNotRead);
    EXPECT_EQ(payload.count, 0);
    // The list is present but empty, not absent.
    EXPECT_EQ(payload.recent, QList<Photo>());
    // The payload names no files here, so a clean-up would take each stale rendition, including
    // those a later read could reuse.
    EXPECT_TRUE(renditions().contains(QStringLiteral("old-1-1080.jpg")));
    // The flag is for the caller in the program and stays out of the JSON.
    EXPECT_FALSE(payload.toJson().contains(QStringLiteral("couldNotRead")));
}

TEST_F(LibraryReadTest, AnEmptyLibraryIsReadAndCleanedUp) {
    writeOld(QStringLiteral("old-1-1080.jpg"), 7 * 3600);
    const PhotosData payload = read(context(at("2026-05-10T10:37:12Z")));
    EXPECT_FALSE(payload.couldNotRead);
    EXPECT_EQ(payload.count, 0);
    // The shuffle time is the start of the hour: 10:37:12 becomes 10:00:00.
    EXPECT_EQ(payload.shuffledAt, at("2026-05-10T10:00:00Z").millisecondsSince1970());
    EXPECT_EQ(payload.recent, QList<Photo>());
    // An empty library that was read does clean up, unlike one whose index could not be read.
    EXPECT_TRUE(renditions().isEmpty());
}

TEST_F(LibraryReadTest, ACancelledReadFailsAndWritesNothing) {
    dated(QStringLiteral("a.jpg"), "2026:05:09 08:00:00");
    library();
    writeOld(QStringLiteral("old-1-1080.jpg"), 7 * 3600);
    CancellationToken token;
    // Cancels in the middle of the read, as the first picture is requested. The captured token is
    // a copy that shares its state with the one given to the read.
    reader().imageRequest = [this, token](QString id, QSize target, ContinuousClock::Duration timeout, CancellationToken cancel) {
        token.cancel();
        return library_->requestImage(std::move(id), target, timeout, std::move(cancel));
    };
    const Result<PhotosData> payload = runTask(reader().read(context(), token));
    ASSERT_FALSE(payload.has_value());
    EXPECT_EQ(payload.error().code, cancellationErrorCode());
    // The stale file is still there, so a cancelled read skips the clean-up as well as the
    // writing.
    EXPECT_EQ(renditions(), QStringList({QStringLiteral("old-1-1080.jpg")}));
}

TEST_F(LibraryReadTest, PhotosCarryTheirMetadataPlaceAndCountry) {
    // The position is in degrees and minutes: 41,42.0N is 41 + 42 / 60 = 41.7, the latitude
    // expected below.
    dated(QStringLiteral("a.jpg"), "2026:05:09 08:00:00",
          {{"Xmp.exif.GPSLatitude", "41,42.0N"}, {"Xmp.exif.GPSLongitude", "44,48.0E"}, {"Xmp.xmp.Rating", "3"},
           {"Xmp.dc.subject", "Dogs"}, {"Xmp.dc.description", "lang=x-default Old town"}});
    dated(QStringLiteral("b.jpg"), "2026:05:08 08:00:00", {{"Xmp.exif.GPSLatitude", "48,51.5N"}, {"Xmp.exif.GPSLongitude", "2,21.0E"}});
    // Names only places north of 45 degrees, so b gets a name and a, at 41.7, does not.
    reader().configuration.placeName = [](const PhotoQuery::Coordinate& at) -> std::optional<QString> {
        if (at.lat > 45) return QStringLiteral("Paris");
        return std::nullopt;
    };
    const PhotosData payload = read();
    ASSERT_EQ(payload.recent->size(), 2);
    const Photo& a = payload.recent->at(0);
    EXPECT_EQ(a.rating, 3);
    EXPECT_EQ(a.keywords, QStringList{QStringLiteral("Dogs")});
    EXPECT_EQ(a.caption, QStringLiteral("Old town"));
    // The country is found from the position even where the place has no name.
    EXPECT_EQ(a.country, QStringLiteral("GE"));
    EXPECT_EQ(a.place, std::nullopt);
    // The width of the picture itself, 40 by the fixture's default.
    EXPECT_EQ(a.width, 40);
    EXPECT_EQ(a.takenAt, at("2026-05-09T08:00:00Z").millisecondsSince1970());
    const Photo& b = payload.recent->at(1);
    EXPECT_EQ(b.place, QStringLiteral("Paris"));
    EXPECT_EQ(b.country, QStringLiteral("FR"));
    EXPECT_EQ(b.rating, std::nullopt);
    // Positions the callback could not name are handed back in the payload; b was named and is not
    // among them.
    ASSERT_EQ(payload.unnamed.size(), 1);
    EXPECT_NEAR(payload.unnamed.first().lat, 41.7, 1e-9);
    // The same pictures read again without extended metadata: rating, keywords and caption become
    // absent, not zero or empty.
    reader().configuration.readsExtendedMetadata = false;
    reader().configuration.placeName.reset();
    const Photo older = read().recent->at(0);
    EXPECT_EQ(older.rating, std::nullopt);
    EXPECT_EQ(older.keywords, std::nullopt);
    EXPECT_EQ(older.caption, std::nullopt);
}

}  // namespace
