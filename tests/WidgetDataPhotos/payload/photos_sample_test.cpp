// The sample payload: its values around the context's now, its SVG pictures byte for byte, its
// fit to the payload schema, and the nine pictures drawn to PNG files under the build folder.
#include "WidgetDataPhotos/payload/photos_sample.h"

#include "WidgetDataKit/schema.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/color_text.h"
#include "platform/foundation/widget_calendar.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimeZone>
#include <QUrl>
#include <gtest/gtest.h>

namespace photos_sample_test {

namespace {

const QTimeZone berlinZone(QByteArrayLiteral("Europe/Berlin"));

Instant at(int year, int month, int day, int hour, int minute) {
    return Instant::fromSecondsSince1970(
        double(QDateTime(QDate(year, month, day), QTime(hour, minute), berlinZone).toSecsSinceEpoch()));
}

// 15:40 on Monday 30 March 2026, the day after the clocks went forward.
WidgetDataContext context() {
    return WidgetDataContext(at(2026, 3, 30, 15, 40), WidgetCalendar(QCalendar(), berlinZone, 2), QStringLiteral("de-DE"));
}

// Photos carry milliseconds and an Instant carries seconds. Nothing is rounded here; the instants
// passed in are whole seconds, so the product is an exact whole number.
double ms(Instant instant) { return instant.secondsSince1970 * 1000; }

// Keeps order and repeats, so a comparison pins the order of a list and count() on the result sees
// duplicates.
QStringList ids(const QList<Photo>& photos) {
    QStringList names;
    for (const Photo& photo : photos) names.append(photo.id);
    return names;
}

}  // namespace

TEST(PhotosSample, ValuesAroundTheContextsNow) {
    const PhotosData data = samplePhotosData(context());
    EXPECT_EQ(data.count, 4812);
    EXPECT_EQ(data.access, QStringLiteral("full"));
    // The clock reads 15:40 and the shuffle time is expected at 15:00, the start of that hour.
    EXPECT_EQ(data.shuffledAt, ms(at(2026, 3, 30, 15, 0)));
    EXPECT_FALSE(data.asOf);
    EXPECT_TRUE(data.unnamed.isEmpty());
    EXPECT_EQ(ids(*data.recent), (QStringList{"sample-sunset", "sample-coffee", "sample-beach", "sample-forest"}));
    EXPECT_EQ(ids(*data.random), (QStringList{"sample-mountains", "sample-city", "sample-flowers", "sample-snow"}));
    EXPECT_EQ(ids(*data.favorites), (QStringList{"sample-city", "sample-beach", "sample-lake"}));
    EXPECT_EQ(ids(*data.onThisDay), (QStringList{"sample-lake", "sample-flowers", "sample-mountains"}));
    // This stops the test on failure, since the lines below index into the trip's photos and would
    // have nothing to read without that key.
    ASSERT_EQ(data.lists.keys(), QStringList{"trip"});
    const PhotoList& trip = data.lists.value("trip");
    EXPECT_EQ(ids(trip.photos), (QStringList{"sample-mountains", "sample-city", "sample-lake"}));
    // matched is far larger than the three photos listed, so it must not be derived from the
    // length of the list.
    EXPECT_EQ(trip.matched, 64);
    EXPECT_FALSE(trip.problem);
    EXPECT_FALSE(trip.start);

    // Each date is the start of its day plus the time as plain seconds: on 29 March 2026 and
    // 30 March 2025, the days the clocks went forward, the wall clock reads an hour later.
    const auto day = [](int year, int month, int dayOfMonth, int hour, int minute) {
        // at() fixes midnight and the rest is elapsed time. For 29 March 2026, 19:42 adds 70,920
        // seconds to 00:00 at UTC+1 and lands on 20:42 at UTC+2; passing 19:42 to at() would
        // expect an instant one hour too early.
        return at(year, month, dayOfMonth, 0, 0).addingSeconds(hour * 3600.0 + minute * 60.0);
    };
    struct Dated {
        const Photo& photo;
        Instant takenAt;
        bool favorite;
    };
    // A row pins one position in one list, because a theme recurs with other dates: the lake has
    // three, and is a favourite in two of them. The favourites list has a row for its third photo
    // only; its first two, city and beach, are dated through the random and recent lists.
    const Dated dated[] = {
        {data.recent->at(0), day(2026, 3, 30, 12, 58), false},
        {data.recent->at(1), day(2026, 3, 30, 9, 14), false},
        {data.recent->at(2), day(2026, 3, 29, 19, 42), true},
        {data.recent->at(3), day(2026, 3, 28, 16, 5), false},
        {data.random->at(0), day(2025, 2, 11, 11, 20), false},
        {data.random->at(1), day(2026, 1, 2, 18, 3), true},
        {data.random->at(2), day(2022, 8, 18, 8, 45), false},
        {data.random->at(3), day(2026, 3, 1, 15, 30), false},
        {data.favorites->at(2), day(2024, 3, 30, 10, 12), true},
        {data.onThisDay->at(0), day(2025, 3, 30, 10, 0), true},
        {data.onThisDay->at(1), day(2023, 3, 30, 14, 0), false},
        {data.onThisDay->at(2), day(2020, 3, 30, 17, 0), false},
        {trip.photos.at(0), day(2025, 11, 22, 11, 20), false},
        {trip.photos.at(1), day(2025, 11, 21, 18, 3), true},
        {trip.photos.at(2), day(2025, 11, 19, 10, 12), false},
    };
    for (const Dated& d : dated) {
        SCOPED_TRACE(d.photo.id.toStdString());
        EXPECT_EQ(d.photo.takenAt, ms(d.takenAt));
        EXPECT_EQ(d.photo.favorite, d.favorite);
        // The rating follows the favourite flag: 5 for a favourite, and absent rather than 0 for
        // the rest.
        EXPECT_EQ(d.photo.rating, d.favorite ? std::optional<qint64>(5) : std::nullopt);
    }
    // No clock change falls on 30 March 2026, so wall clock and elapsed time agree: 12:58 is
    // 46,680 seconds after midnight, and day() and at() give the same instant.
    EXPECT_EQ(at(2026, 3, 30, 12, 58).secondsSince1970 - ms(at(2026, 3, 30, 0, 0)) / 1000, 12 * 3600 + 58 * 60);
    EXPECT_EQ(trip.photos.at(0).caption, QStringLiteral("Old town from Narikala"));
    const QList<Photo> all = data.allPhotos();
    for (const Photo& photo : all) {
        EXPECT_FALSE(photo.keywords || photo.place || photo.country);
    }
    // With the caption already expected on the first trip photo, a count of one means that no
    // other photo has one.
    EXPECT_EQ(std::count_if(all.cbegin(), all.cend(), [](const Photo& photo) { return photo.caption.has_value(); }), 1);
    // The same theme gives the same picture everywhere: the city photo is in three lists.
    EXPECT_EQ(data.random->at(1).url, trip.photos.at(1).url);
    EXPECT_EQ(ids(all).count("sample-city"), 3);
}

TEST(PhotosSample, TimestampsRoundHalfAwayFromZero) {
    const SampleTheme& theme = SampleTheme::named("snow");
    // 0.0625 is a power of two, so 62.5 ms is an exact tie with no floating-point error. Rounding
    // to even would give 62, and rounding half up would turn -62.5 into -62.
    EXPECT_EQ(samplePhoto(theme, Instant::fromSecondsSince1970(0.0625), false).takenAt, 63);
    EXPECT_EQ(samplePhoto(theme, Instant::fromSecondsSince1970(-0.0625), false).takenAt, -63);
}

TEST(PhotosSample, PicturesByteForByte) {
    EXPECT_EQ(sampleSVG(SampleTheme::named("sunset")),
              QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 400 300'><defs><linearGradient "
                             "id='s' x2='0' y2='1'><stop offset='0' stop-color='#2B1B4A'/><stop offset='1' "
                             "stop-color='#F28C5A'/></linearGradient></defs><rect width='400' height='300' "
                             "fill='url(#s)'/><circle cx='266' cy='112' r='33' fill='#FFD27A'/><path d='M0 204 Q100 "
                             "167 200 204 T400 186 V300 H0Z' fill='#3A2438'/></svg>"));
    // Coffee covers the two choices that sunset does not: portrait, which swaps the view box to
    // 300 by 400, and no sun, which leaves the circle out altogether.
    EXPECT_EQ(sampleSVG(SampleTheme::named("coffee")),
              QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 300 400'><defs><linearGradient "
                             "id='s' x2='0' y2='1'><stop offset='0' stop-color='#6B4A36'/><stop offset='1' "
                             "stop-color='#C89B72'/></linearGradient></defs><rect width='300' height='400' "
                             "fill='url(#s)'/><path d='M0 272 Q75 222 150 272 T300 247 V400 H0Z' "
                             "fill='#3B2A20'/></svg>"));
    EXPECT_TRUE(sampleSVG(SampleTheme::named("lake")).contains("<circle cx='266' cy='112' r='33' fill='#FFE3A3'/>"));
    // Spaces, angle brackets and # are escaped, while quotes, slashes, colons and equals signs
    // stay. An unescaped # would begin a URL fragment and cut the picture off at its first colour.
    EXPECT_EQ(samplePicture(SampleTheme::named("coffee")),
              QStringLiteral("data:image/svg+xml,%3Csvg%20xmlns='http://www.w3.org/2000/svg'%20viewBox='0%200%20300%20400'"
                             "%3E%3Cdefs%3E%3ClinearGradient%20id='s'%20x2='0'%20y2='1'%3E%3Cstop%20offset='0'%20"
                             "stop-color='%236B4A36'/%3E%3Cstop%20offset='1'%20stop-color='%23C89B72'/%3E%3C/"
                             "linearGradient%3E%3C/defs%3E%3Crect%20width='300'%20height='400'%20fill='url(%23s)'/%3E"
                             "%3Cpath%20d='M0%20272%20Q75%20222%20150%20272%20T300%20247%20V400%20H0Z'%20"
                             "fill='%233B2A20'/%3E%3C/svg%3E"));
    for (const SampleTheme& theme : SampleTheme::all()) {
        SCOPED_TRACE(theme.name.toStdString());
        const Photo photo = samplePhoto(theme, Instant{}, false);
        EXPECT_EQ(photo.id, "sample-" + theme.name);
        EXPECT_EQ(photo.url, photo.thumbnail);
        EXPECT_EQ(photo.width, theme.portrait ? 3024 : 4032);
        EXPECT_EQ(photo.height, theme.portrait ? 4032 : 3024);
        EXPECT_EQ(sampleSVG(theme).contains("<circle"), theme.sun.has_value());
    }
    QStringList portraits;
    for (const SampleTheme& theme : SampleTheme::all())
        if (theme.portrait) portraits.append(theme.name);
    EXPECT_EQ(portraits, (QStringList{"coffee", "forest", "flowers"}));
}

TEST(PhotosSample, FitsThePayloadSchemaAsJSON) {
    // Writing to text and parsing it again makes the schema judge the JSON as a reader would
    // receive it, not the object in memory.
    const QByteArray text = QJsonDocument(samplePhotosData(context()).toJson()).toJson(QJsonDocument::Compact);
    const QJsonValue value = QJsonDocument::fromJson(text).object();
    EXPECT_EQ(PhotosData::schema().validate(value), QStringList{});
    EXPECT_FALSE(value.toObject().contains("unnamed"));
}

TEST(PhotosSample, DrawsTheNinePictures) {
    const QDir folder(QStringLiteral(PHOTOS_PICTURES_DIR "/sample-pictures"));
    ASSERT_TRUE(folder.mkpath("."));
    for (const SampleTheme& theme : SampleTheme::all()) {
        SCOPED_TRACE(theme.name.toStdString());
        const QString url = samplePicture(theme);
        // Undoes samplePicture(): the prefix is dropped by its length and the escapes are decoded.
        // Latin-1 loses nothing, as percent-encoded text is ASCII.
        const QByteArray svg = QByteArray::fromPercentEncoding(url.mid(QStringLiteral("data:image/svg+xml,").size()).toLatin1());
        QSvgRenderer renderer(svg);
        ASSERT_TRUE(renderer.isValid());
        // The SVG states no width or height, so the default size comes from its view box. A new
        // QImage holds undefined pixels, hence the fill before painting.
        QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        EXPECT_EQ(image.size(), theme.portrait ? QSize(300, 400) : QSize(400, 300));
        // The sky's top row is the top colour, the bottom row the ground.
        EXPECT_EQ(hexFromColor(image.pixelColor(2, 0)), theme.top);
        // The ground path runs down to the bottom edge of the view box, so the last row is fully
        // covered and can be compared exactly, without blending from antialiasing.
        EXPECT_EQ(hexFromColor(image.pixelColor(image.width() / 2, image.height() - 1)), theme.ground);
        EXPECT_TRUE(image.save(folder.filePath(theme.name + ".png")));
    }
}

}  // namespace photos_sample_test
