/*
 * Checks that a picture becomes PNG bytes unless raw pixels are asked for and its colour space has
 * a name, and that a skipped or null picture gives no result. The background encoders are driven
 * to their end with runTask, while pictureBytes is called directly.
 */
#include "widget/renderstore/picture_encoding.h"

#include "tests/support/run_task.h"
#include "widget/renderstore/platform_images.h"

#include <QColorSpace>
#include <gtest/gtest.h>

namespace picture_encoding_test {

TEST(PictureEncoding, PngByDefaultRawPixelsWhenAskedAndPossible) {
    const QImage drawn = Platform::solidColorImage(false, {10, 5}, 2);
    const auto png = runTask(encodePictureInBackground(drawn, false));
    ASSERT_TRUE(png.has_value());
    EXPECT_FALSE(png->pixels.has_value());
    EXPECT_EQ(Platform::imageFromData(png->bytes, 1)->size(), QSize(20, 10));

    // The layout follows from 10 × 5 points at scale 2: 20 × 10 pixels, 20 × 4 = 80 bytes per row
    // and 80 × 10 = 800 bytes altogether.
    const auto raw = pictureBytes(drawn, true);
    ASSERT_TRUE(raw && raw->pixels);
    EXPECT_EQ(*raw->pixels, (PixelLayout{20, 10, 80, 8, 32, 8194, QColorSpace(QColorSpace::SRgb).description()}));
    EXPECT_EQ(raw->bytes.size(), 800);

    // Without a named colour space raw pixels fall back to PNG.
    QImage unnamed(4, 4, QImage::Format_RGB32);
    unnamed.fill(Qt::red);
    const auto fallback = pictureBytes(unnamed, true);
    ASSERT_TRUE(fallback.has_value());
    EXPECT_FALSE(fallback->pixels.has_value());
    EXPECT_TRUE(fallback->bytes.startsWith("\x89PNG"));
}

TEST(PictureEncoding, SkippedOrUnencodableGivesAbsent) {
    EXPECT_FALSE(runTask(encodePictureUnlessSkipped(true, Platform::solidColorImage(false, {4, 4}, 1), false)).has_value());
    EXPECT_TRUE(runTask(encodePictureUnlessSkipped(false, Platform::solidColorImage(false, {4, 4}, 1), false)).has_value());
    EXPECT_FALSE(runTask(encodePictureInBackground(QImage(), false)).has_value());
}

}  // namespace picture_encoding_test
