/*
 * Checks the picture helpers: sizing and drawing bitmaps, decoding image data, encoding PNG and
 * JPEG, and splitting colours into components. Sizes go in as points with a scale and are checked
 * as pixels, or the other way round for decoded data. Inputs that cannot be used, such as null
 * images, invalid colours or refused formats, must come back as an absent value.
 */
#include "widget/renderstore/platform_images.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

namespace platform_images_test {

namespace {

// The buffer writes straight into bytes, so the array holds the finished file once the writer
// returns. The format name picks the codec, which lets the tests feed imageFromData both PNG and
// JPEG.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

}  // namespace

TEST(PlatformImages, BitmapPixelsArePointsTimesScaleRoundedHalfAwayAtLeastOne) {
    // At scale 1, 10.5 rounds up to 11 while 10.49 rounds down to 10; 100.25 × 2 = 200.5 gives
    // 201. Zero and negative sides, such as -5 × 2 = -10, are raised to one pixel.
    const struct {
        QSizeF points;
        double scale;
        QSize pixels;
    } cases[] = {{{0, 0}, 3, {1, 1}},      {{10.5, 10.49}, 1, {11, 10}}, {{164, 164}, 3, {492, 492}},
                 {{100.25, 1}, 2, {201, 2}}, {{-5, 2}, 2, {1, 4}}};
    for (const auto& c : cases) {
        const QImage bitmap = Platform::solidColorImage(false, c.points, c.scale);
        EXPECT_EQ(bitmap.size(), c.pixels) << c.points.width() << "x" << c.points.height();
    }
    const QImage bitmap = Platform::solidColorImage(false, {16, 16}, 2);
    EXPECT_EQ(bitmap.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(bitmap.colorSpace(), QColorSpace(QColorSpace::SRgb));
    EXPECT_EQ(bitmap.devicePixelRatio(), 2.0);
    // The grey square covers the top-left 8 × 8 points, 16 × 16 pixels at scale 2.
    EXPECT_EQ(qAlpha(bitmap.pixel(15, 15)), 255);
    EXPECT_EQ(qGray(bitmap.pixel(15, 15)), 140);
    // Pixel (15, 15) is the last one inside the square and (16, 16) the first beyond its corner,
    // so the two together fix the edge exactly.
    EXPECT_EQ(qAlpha(bitmap.pixel(16, 16)), 0);
}

TEST(PlatformImages, OpaqueBitmapsHaveNoAlpha) {
    QImage halfTransparent(4, 4, QImage::Format_ARGB32);
    halfTransparent.fill(QColor(255, 0, 0, 128));
    const QImage opaque = Platform::drawIntoBitmap(true, halfTransparent, {4, 4}, 1);
    EXPECT_EQ(opaque.format(), QImage::Format_RGB32);
    EXPECT_FALSE(opaque.hasAlphaChannel());
    EXPECT_EQ(qAlpha(opaque.pixel(1, 1)), 255);
    // Without an alpha channel the half-clear red has to be blended with the ground. 255 × 128 /
    // 255 = 128 means that the ground adds no red; one step of rounding is allowed.
    EXPECT_NEAR(qRed(opaque.pixel(1, 1)), 128, 1);
    // The bitmap itself is 10 × 10 points, or 20 × 20 pixels, so pixel (8, 8) lies inside it but
    // outside the drawn picture.
    const QImage drawn = Platform::rasterizeImage(false, halfTransparent, {10, 10}, 2, {3.2, 3.2});
    // Drawn at 4 × 4 points (3.2 rounded up), that is 8 × 8 pixels.
    EXPECT_GT(qAlpha(drawn.pixel(7, 7)), 0);
    EXPECT_EQ(qAlpha(drawn.pixel(8, 8)), 0);
}

TEST(PlatformImages, ImageFromDataReadsAllowedFormatsAtAScale) {
    QImage picture(600, 300, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const auto image = Platform::imageFromData(encoded(picture, "png"), 3);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->deviceIndependentSize(), QSizeF(200, 100));
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    // Scales of zero and below must not reach the division as they are. One pixel measuring 100
    // points corresponds to a scale of 0.01, since 1 / 0.01 = 100.
    EXPECT_EQ(Platform::imageFromData(encoded(pixel, "jpeg"), 0)->deviceIndependentSize(), QSizeF(100, 100));
    EXPECT_EQ(Platform::imageFromData(encoded(pixel, "png"), -2)->deviceIndependentSize(), QSizeF(100, 100));

    // The SVG is well formed, yet it must be refused just like empty or meaningless bytes.
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";
    for (const QByteArray& refused : {QByteArray(), QByteArray("not a picture"), svg})
        EXPECT_FALSE(Platform::imageFromData(refused, 1).has_value()) << refused.constData();
}

TEST(PlatformImages, EncodersAnswerNoneForNullImages) {
    EXPECT_FALSE(Platform::pngData(QImage()).has_value());
    EXPECT_FALSE(Platform::jpegData(QImage(), 0.9).has_value());
    // JPEG cannot store alpha, but a fully clear picture must still encode. FF D8 is the marker
    // that opens a JPEG file.
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const auto jpeg = Platform::jpegData(picture, 0.9);
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));
    EXPECT_TRUE(Platform::pngData(picture)->startsWith("\x89PNG"));
}

TEST(PlatformImages, ColourComponentsInDoubles) {
    // Hue is a fraction of the full circle: green at 120 degrees is 1/3 and magenta at 300 is 5/6.
    // Grey has no hue, which QColor reports as -1, and must come out as 0.
    const struct {
        QColor color;
        Platform::RGBA rgba;
        Platform::HSBA hsba;
    } cases[] = {
        {QColor(255, 0, 0), {1, 0, 0, 1}, {0, 1, 1, 1}},
        {QColor(0, 255, 0, 0), {0, 1, 0, 0}, {1.0 / 3, 1, 1, 0}},
        {QColor(0, 0, 255), {0, 0, 1, 1}, {2.0 / 3, 1, 1, 1}},
        {QColor(255, 0, 255), {1, 0, 1, 1}, {5.0 / 6, 1, 1, 1}},
        {QColor(51, 51, 51), {0.2, 0.2, 0.2, 1}, {0, 0, 0.2, 1}},
        {QColor::fromHsv(200, 255, 255), {0, 170 / 255.0, 1, 1}, {200 / 360.0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        const auto rgba = Platform::rgbaComponents(c.color);
        const auto hsba = Platform::hsbaComponents(c.color);
        ASSERT_TRUE(rgba && hsba);
        EXPECT_NEAR(rgba->red, c.rgba.red, 1e-12);
        EXPECT_NEAR(rgba->green, c.rgba.green, 1e-12);
        EXPECT_NEAR(rgba->blue, c.rgba.blue, 1e-12);
        EXPECT_NEAR(rgba->alpha, c.rgba.alpha, 1e-12);
        EXPECT_NEAR(hsba->hue, c.hsba.hue, 1e-3);
        EXPECT_NEAR(hsba->saturation, c.hsba.saturation, 1e-12);
        EXPECT_NEAR(hsba->brightness, c.hsba.brightness, 1e-12);
        EXPECT_NEAR(hsba->alpha, c.hsba.alpha, 1e-12);
    }
    EXPECT_FALSE(Platform::rgbaComponents(QColor()).has_value());
    EXPECT_FALSE(Platform::hsbaComponents(QColor()).has_value());
}

// end is called both after begin and on a Work that was never begun, so it has to cope with
// either.
TEST(PlatformImages, WorkHoldsNoToken) {
    Platform::Work work = Platform::Work::begin(QStringLiteral("Render HTML widget"));
    EXPECT_FALSE(work.activity.has_value());
    work.end();
    Platform::Work never;
    never.end();
    EXPECT_FALSE(never.activity.has_value());
}

}  // namespace platform_images_test
