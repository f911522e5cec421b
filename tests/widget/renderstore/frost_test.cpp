/*
 * Checks the frosted copies of a wallpaper by measuring their pixels, since a blur has no single
 * exact result. Small helpers turn an image into one number for colour, roughness or brightness,
 * and the tests compare these between sharp and frosted pieces. The last test saves a made-up
 * screenshot as the wallpaper, reads back the pieces cut from it and lays them out as pictures to
 * be looked at.
 */
#include "widget/renderstore/frost.h"

#include "tests/widget/renderstore/wallpaper_fixture.h"
#include "widget/renderstore/home_screen_grid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>

#include <cmath>

namespace frost_test {

namespace {

// The result runs from 0 for pure grey to 1. The image must not be empty, because the sum is
// divided by its number of pixels.
double meanSaturation(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += QColor(image.pixel(x, y)).hsvSaturationF();
    return sum / (double(image.width()) * image.height());
}

// Mean absolute difference between horizontal neighbours: what a blur removes.
double roughness(const QImage& image) {
    // A row of n pixels has n - 1 neighbouring pairs, hence the divisor; the image must be at
    // least two pixels wide.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1; x < image.width(); ++x) sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y)));
    return sum / (double(image.width() - 1) * image.height());
}

double columnBrightness(const QImage& image, int x) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) sum += qGray(image.pixel(x, y));
    return sum / image.height();
}

// The folder lies beside the test program and is not removed, so the pictures can be opened after
// the run.
QString picturesFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/wallpaper-pictures");
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

TEST(Frost, RegionOfTheWorkedSmallSpot) {
    // Small spot "00" of a 1206 × 2622 screenshot at scale 3: 164 × 164 pixels whose bottom-left
    // origin form is (29, 620) in an 874-pixel-high frosted image.
    const QRect region = Frost::frostedRegion(QRectF(87, 270, 492, 492), 3);
    // The frame is divided by the scale: 87 / 3 = 29, 270 / 3 = 90 and 492 / 3 = 164.
    EXPECT_EQ(region, QRect(29, 90, 164, 164));
    EXPECT_EQ(874 - region.top() - region.height(), 620);
    // A spot smaller than a point still gets one pixel: the origin 1 / 3 becomes 0 and the side 2
    // / 3 becomes 1.
    EXPECT_EQ(Frost::frostedRegion(QRectF(1, 1, 2, 2), 3), QRect(0, 0, 1, 1));
    EXPECT_TRUE(Frost::cropExtended(QImage(4, 4, QImage::Format_RGB32), QRect(0, 0, 0, 3)).isNull());
}

// A blur that mixed in black or nothing from beyond the border would darken the corners, so the
// corner must equal the middle exactly. An empty image or a scale of 0 gives a null image.
TEST(Frost, EdgesRepeatOutwardSoAFlatImageStaysFlat) {
    QImage flat(300, 200, QImage::Format_RGB32);
    flat.fill(QColor(200, 120, 60));
    // At scale 2 the 300 × 200 pixels become 150 × 100.
    const QImage frosted = Frost::frostedImage(flat, 2, 1);
    ASSERT_EQ(frosted.size(), QSize(150, 100));
    // A grey-free colour gets more saturated, and the corners are as bright as the middle.
    const QColor corner(frosted.pixel(0, 0));
    const QColor middle(frosted.pixel(75, 50));
    EXPECT_EQ(corner, middle);
    EXPECT_GT(middle.hsvSaturationF(), QColor(200, 120, 60).hsvSaturationF());
    EXPECT_TRUE(Frost::frostedImage(QImage(), 2, 1).isNull());
    EXPECT_TRUE(Frost::frostedImage(flat, 0, 1).isNull());
}

TEST_F(WallpaperTest, ContactSheetOfSharpAndFrostedPieces) {
    const QImage screenshot = madeUpScreenshot({1206, 2622});
    // Saving cuts the pieces that the rest of the test reads, so it has to come first.
    ASSERT_TRUE(SeeThroughWallpaper::save(pngBytes(screenshot), QStringLiteral("light")).has_value());
    const HomeScreenGrid grid = HomeScreenGrid::current();
    const QString folder = picturesFolder();

    // One spot, sharp (scaled to points) against frosted.
    const QImage sharp(wallpaper(QStringLiteral("piece-light-medium-10.png")));
    // Row 1 and column 0 name the same spot as the 10 in the sharp piece's file name.
    const QImage frosted = *SeeThroughWallpaper::piece(QStringLiteral("light"), HTMLWidgetSize::medium, 1, 0);
    // Roughness compares neighbouring pixels and so depends on resolution; both pieces must have
    // the same size before they are measured.
    const QImage sharpPoints = sharp.scaled(frosted.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    sharp.save(folder + QStringLiteral("/medium-10-sharp.png"));
    frosted.save(folder + QStringLiteral("/medium-10-frost.png"));
    EXPECT_LT(roughness(frosted), roughness(sharpPoints) / 3) << "blurred";
    EXPECT_GT(meanSaturation(frosted), meanSaturation(sharpPoints) * 1.15) << "more saturated";

    // The whole frosted image: edge columns are not darker than their neighbours inside.
    const QImage whole = Frost::frostedImage(screenshot, grid.scale, grid.drawn);
    whole.save(folder + QStringLiteral("/frosted-whole.png"));
    // The edge column is compared with the one eight pixels further in, on either side. The
    // allowance of 6 grey levels leaves room for the picture's own changes of brightness.
    EXPECT_GT(columnBrightness(whole, 0), columnBrightness(whole, 8) - 6);
    EXPECT_GT(columnBrightness(whole, whole.width() - 1), columnBrightness(whole, whole.width() - 9) - 6);

    // Contact sheet: every piece, sharp beside frosted, one row per size.
    QImage sheet(1400, 1500, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the sheet is filled before anything is drawn on it.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setFont(QFont(QStringLiteral("sans-serif"), 10));
    int y = 10;
    for (const HTMLWidgetSize size : grid.offeredSizes()) {
        int x = 10;
        int rowHeight = 0;
        for (const HomeScreenSpot& spot : grid.spots(size)) {
            const QString stem = QStringLiteral("piece-light-%1-%2").arg(rawValue(size), spot.id());
            // Pieces are fitted into a 164-pixel square with their shape kept: a medium one of
            // 1032 × 492 becomes 164 × 78.
            const QImage piece = QImage(wallpaper(stem + QStringLiteral(".png"))).scaled(
                QSize(164, 164), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            const QImage frost = QImage(wallpaper(stem + QStringLiteral("-frost.jpg"))).scaled(
                QSize(164, 164), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // Moves to a new line when the pair would pass the right edge. Small pairs start at
            // 10, 358, 706 and 1054, where the last ends before 1400; a fifth would start at 1402
            // and wraps.
            if (x + piece.width() + frost.width() > sheet.width()) {
                x = 10;
                y += rowHeight + 24;
                rowHeight = 0;
            }
            painter.setPen(Qt::black);
            // Dropping the 12 characters of "piece-light-" leaves a label such as medium-10.
            painter.drawText(x, y + 12, stem.mid(12));
            painter.drawImage(x, y + 16, piece);
            painter.drawImage(x + piece.width() + 4, y + 16, frost);
            x += piece.width() + frost.width() + 20;
            // The 16 pixels are the label's strip above the picture.
            rowHeight = std::max(rowHeight, piece.height() + 16);
        }
        y += rowHeight + 24;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/contact-sheet.png")));
}

}  // namespace frost_test
