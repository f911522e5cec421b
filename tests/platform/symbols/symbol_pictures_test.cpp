// Pictures: black on the glyph, transparent elsewhere; heavier weights cover more; layers and
// sizes as asked.
#include "platform/symbols/symbol_pictures.h"

#include <QColor>

#include <gtest/gtest.h>

#include <limits>

namespace symbol_pictures_test {

using namespace symbols;

namespace {

// Adds up the alpha of the device pixels and divides by 255, so the result counts fully opaque
// pixels: two at alpha 255 and one at 51 give 2.2. Soft edge pixels count in part. A null image
// gives 0, so a check for zero coverage needs a size check beside it.
double coverage(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum / 255;
}

}  // namespace

TEST(SymbolPictures, BlackOnTheGlyphTransparentElsewhere) {
    const QImage image = render(u"heart.fill", u"semibold", 0, 48, 2, Qt::black);
    // 48 units at scale 2 make 96 pixels a side. The fixed coordinates read below need this size,
    // hence the assertion.
    ASSERT_EQ(image.size(), QSize(96, 96));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image.pixel(48, 48), qRgba(0, 0, 0, 255));  // inside the heart
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(48, 94)), 0);  // below the heart's point
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The OR of the three channels is 0 only when each is 0, so soft edge pixels must be
            // black too and differ in alpha alone.
            ASSERT_EQ(qRed(pixel) | qGreen(pixel) | qBlue(pixel), 0) << x << "," << y;
        }
}

TEST(SymbolPictures, HeavierWeightsCoverMore) {
    const double thin = coverage(render(u"heart", u"thin", 0, 48, 2, Qt::black));
    const double regular = coverage(render(u"heart", u"regular", 0, 48, 2, Qt::black));
    const double bold = coverage(render(u"heart", u"bold", 0, 48, 2, Qt::black));
    const double fill = coverage(render(u"heart.fill", u"thin", 0, 48, 2, Qt::black));
    EXPECT_LT(thin, regular);
    EXPECT_LT(regular, bold);
    EXPECT_LT(bold, fill);
    // An unknown weight draws as bold. Exact equality works because both sums add the same whole
    // alpha values.
    EXPECT_EQ(coverage(render(u"heart", u"nonsense", 0, 48, 2, Qt::black)), bold);
}

TEST(SymbolPictures, LayersSplitTheDuotoneForm) {
    const QImage outline = render(u"cloud.sun.fill", u"regular", 1, 32, 2, Qt::black);
    const QImage back = render(u"cloud.sun.fill", u"regular", 2, 32, 2, Qt::black);
    const QImage third = render(u"cloud.sun.fill", u"regular", 3, 32, 2, Qt::black);
    EXPECT_GT(coverage(outline), 0);
    EXPECT_GT(coverage(back), 0);
    // The back shape is drawn opaque.
    int opaque = 0;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x)
            opaque += qAlpha(back.pixel(x, y)) == 255;
    EXPECT_GT(opaque, 100);
    // A layer the symbol lacks gives a transparent picture of full size, not a null one. Coverage
    // alone couldn't tell the two apart.
    EXPECT_EQ(third.size(), QSize(64, 64));
    EXPECT_EQ(coverage(third), 0);
}

TEST(SymbolPictures, ColourScaleAndRefusals) {
    const QImage red = render(u"star.fill", u"bold", 0, 20, 1.5, QColor(255, 0, 0));
    ASSERT_EQ(red.size(), QSize(30, 30));
    EXPECT_EQ(red.devicePixelRatio(), 1.5);
    EXPECT_EQ(red.pixel(15, 15), qRgba(255, 0, 0, 255));
    // 10.2 at scale 2 is 20.4 pixels, which is rounded up to 21.
    EXPECT_EQ(render(u"star.fill", u"bold", 0, 10.2, 2, Qt::black).size(), QSize(21, 21));

    const double refused[] = {0, -4, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 1e6};
    for (double size : refused)
        EXPECT_TRUE(render(u"star.fill", u"bold", 0, size, 2, Qt::black).isNull()) << size;
    // Layers run from 0 to 3. A number outside that range gives a null image, unlike layer 3
    // above, which is merely blank.
    EXPECT_TRUE(render(u"star.fill", u"bold", 4, 20, 2, Qt::black).isNull());
    EXPECT_TRUE(render(u"star.fill", u"bold", -1, 20, 2, Qt::black).isNull());
    EXPECT_TRUE(render(u"no.such.symbol", u"bold", 0, 20, 2, Qt::black).isNull());
}

}  // namespace symbol_pictures_test
