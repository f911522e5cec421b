/*
 * Checks the steps from a render manifest to the picture on screen: choosing the entry for a
 * moment, choosing its look for an appearance, loading the file or raw pixels, and laying a
 * frosted piece under a see-through picture. The ShownPicture functions are called directly with
 * small hand-made values, so no window or host is involved. Only the loading test needs files, and
 * it gets them from a temporary container.
 */
#include "widgethost/shown_picture.h"

#include "tests/support/temporary_container.h"
#include "widget/renderstore/picture_encoding.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace shown_picture_test {

TEST(ShownPicture, PicksTheEntryWhoseDateIsCurrentAndTheNextDate) {
    RenderManifest manifest;
    // The dates are out of order on purpose: index 0 holds 300, index 1 holds 100 and index 2
    // holds 200. The expected values are positions in this stored order, not in date order.
    for (const double date : {300.0, 100.0, 200.0}) {
        RenderEntry entry;
        entry.date = Instant::fromSecondsSince1970(date);
        manifest.entries.append(entry);
    }
    // At 50, before all dates, the earliest entry (index 1) is already current and its own date
    // comes next. At 100 an entry whose date equals now counts as current, and next is strictly
    // later, so 200. From 300 on, index 0 stays current and no date follows.
    const struct {
        double now;
        qsizetype current;
        std::optional<double> next;
    } cases[] = {{50, 1, 100}, {100, 1, 200}, {150, 1, 200}, {250, 2, 300}, {300, 0, std::nullopt}, {900, 0, std::nullopt}};
    for (const auto& c : cases) {
        const Instant now = Instant::fromSecondsSince1970(c.now);
        EXPECT_EQ(ShownPicture::currentEntry(manifest, now), c.current) << c.now;
        const auto next = ShownPicture::nextEntryDate(manifest, now);
        EXPECT_EQ(next ? std::optional<double>(next->secondsSince1970) : std::nullopt, c.next) << c.now;
    }
    EXPECT_FALSE(ShownPicture::currentEntry(RenderManifest{}, Instant::now()).has_value());
}

TEST(ShownPicture, TheLookOfTheAppearance) {
    RenderEntry entry;
    entry.imageFile = QStringLiteral("light.png");
    entry.appearance = QStringLiteral("light");
    // Without a second look the entry's only picture serves every appearance, even one it was not
    // drawn for.
    EXPECT_EQ(ShownPicture::lookFor(entry, QStringLiteral("dark")).imageFile, QStringLiteral("light.png"));
    // The second look carries no appearance name here; it is chosen because "dark" differs from
    // the entry's own "light". Its frost file comes along with it.
    entry.other = RenderLook{QStringLiteral("dark.png"), {}, QStringLiteral("dark-frost.png"), std::nullopt};
    EXPECT_EQ(ShownPicture::lookFor(entry, QStringLiteral("light")).imageFile, QStringLiteral("light.png"));
    const auto dark = ShownPicture::lookFor(entry, QStringLiteral("dark"));
    EXPECT_EQ(dark.imageFile, QStringLiteral("dark.png"));
    EXPECT_EQ(dark.frostFile, QStringLiteral("dark-frost.png"));
}

TEST(ShownPicture, RawPixelsRoundTripAndBadLayoutsAreRefused) {
    QImage image(7, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(10, 20, 30, 255));
    // One fully transparent pixel among opaque ones shows that alpha survives the round trip too.
    image.setPixelColor(2, 1, QColor(0, 0, 0, 0));
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    const auto encoded = pictureBytes(image, true);
    ASSERT_TRUE(encoded && encoded->pixels);
    const auto decoded = ShownPicture::imageFromPixels(encoded->bytes, *encoded->pixels);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, image);

    // Starts from the valid layout and changes a single field, so each refusal can be put down to
    // that field.
    const auto layoutWith = [&](const std::function<void(PixelLayout&)>& change) {
        PixelLayout layout = *encoded->pixels;
        change(layout);
        return layout;
    };
    // The picture is 7 by 3 pixels at 4 bytes each, so a row needs 28 bytes. A height of 4 asks
    // for a row more than was encoded, and 4 bytes per row hold just one pixel. Such layouts must
    // be refused before pixels are read, or the read would run past the data.
    const PixelLayout bad[] = {layoutWith([](PixelLayout& l) { l.bitmapInfo = 1; }),
                               layoutWith([](PixelLayout& l) { l.bitsPerPixel = 24; }),
                               layoutWith([](PixelLayout& l) { l.height = 4; }),
                               layoutWith([](PixelLayout& l) { l.bytesPerRow = 4; }),
                               layoutWith([](PixelLayout& l) { l.width = -7; })};
    for (const PixelLayout& layout : bad) EXPECT_FALSE(ShownPicture::imageFromPixels(encoded->bytes, layout).has_value());
}

TEST(ShownPicture, PicturesOnlyFromTheirPagesRenderFolder) {
    const TemporaryContainer container;
    QDir().mkpath(container.path(QStringLiteral("Renders/p1")));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(container.path(QStringLiteral("Renders/p1/a.png"))));
    // This is a readable picture in the wrong place, so its refusal comes from the path and not
    // from decoding.
    ASSERT_TRUE(image.save(container.path(QStringLiteral("outside.png"))));
    QFile notPicture(container.path(QStringLiteral("Renders/p1/b.png")));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture");
    // Closing writes the buffered bytes out before loadPicture opens the file.
    notPicture.close();

    EXPECT_TRUE(ShownPicture::loadPicture(QStringLiteral("p1"), QStringLiteral("Renders/p1/a.png"), std::nullopt));
    // The first path begins with the right folder but climbs out to the existing outside.png, so
    // comparing the beginning of the text would not be enough. "b.png" lies in the right folder
    // and fails only because it holds no picture.
    for (const char* path : {"Renders/p1/../../outside.png", "outside.png", "Renders/p2/a.png", "Renders/p1/b.png",
                             "Renders/p1/missing.png"})
        EXPECT_FALSE(ShownPicture::loadPicture(QStringLiteral("p1"), QLatin1String(path), std::nullopt)) << path;
    // With ".." as the page, the path does lie in "that page's folder" and names an existing
    // picture, so the page id itself has to be refused.
    EXPECT_FALSE(ShownPicture::loadPicture(QStringLiteral(".."), QStringLiteral("Renders/../outside.png"), std::nullopt));
}

TEST(ShownPicture, SeeThroughKeepsTheFrostedPieceOnlyUnderTheMask) {
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    picture.setPixelColor(9, 9, QColor(0, 0, 255));
    QImage mask(10, 10, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    // The mask is opaque for x from 0 to 4 in the top row only.
    for (int x = 0; x < 5; ++x) mask.setPixelColor(x, 0, Qt::white);
    QImage piece(5, 5, QImage::Format_RGB32);
    piece.fill(QColor(0, 200, 0));

    const QImage composed = ShownPicture::composeSeeThrough(picture, mask, piece);
    ASSERT_EQ(composed.size(), picture.size());
    // (2, 0) lies under the mask and takes the piece's green. (7, 0) and (2, 5) lie outside it and
    // stay transparent, while the picture's own blue at (9, 9) is kept although the mask does not
    // cover it.
    EXPECT_EQ(composed.pixelColor(2, 0), QColor(0, 200, 0));
    EXPECT_EQ(composed.pixelColor(7, 0).alpha(), 0);
    EXPECT_EQ(composed.pixelColor(2, 5).alpha(), 0);
    EXPECT_EQ(composed.pixelColor(9, 9), QColor(0, 0, 255));
}

}  // namespace shown_picture_test
