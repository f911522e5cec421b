/*
 * Compares fastPNGData with Qt's own PNG writer: the same picture is encoded both ways, both files
 * are decoded by Qt, and size, format, colour space and pixels must agree. The files' bytes are
 * not compared, so compression and row filters may differ. The pictures come from small builders
 * that cover opaque, clear, premultiplied and straight alpha, tiny and large sizes, and a tagged
 * colour space.
 */
#include "widget/renderstore/png_writer.h"

#include "widget/renderstore/platform_images.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <functional>

namespace png_writer_test {

// Makes the reference file. The check is an EXPECT because the ASSERT macros can only be used in
// functions that return void.
QByteArray qtPNG(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The seed fixes the pixels, so a failure can be repeated. A whole 32-bit word is written per
// pixel, so the format must have 32 bits; a narrower one would be written past the end of its
// rows. The grayscale case therefore converts afterwards.
QImage noise(QSize size, QImage::Format format, quint32 seed) {
    QImage image(size, format);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate();
    }
    return image;
}

QImage opaqueCard() {
    QImage image = Platform::solidColorImage(false, {344, 164}, 2);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rectangle is given in pixels, but the painter counts in points at scale 2. The fill of
    // 688 × 328 points reaches beyond the 344 × 164 point card and is clipped, so no pixel stays
    // clear even though the format has alpha.
    painter.fillRect(image.rect(), QColor(0xF4, 0xF1, 0xEA));
    painter.setBrush(QColor(0xFF, 0x9F, 0x0A));
    painter.drawRoundedRect(QRectF(16, 16, 300, 120), 20, 20);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(40, 80), QStringLiteral("09:41"));
    return image;
}

// A translucent disc on a clear ground: premultiplied pixels with every alpha at its edge.
QImage premultipliedEdges() {
    // 60.5 points at scale 2 give an odd side of 121 pixels.
    QImage image = Platform::solidColorImage(true, {60.5, 60.5}, 2);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 40, 90, 180));
    painter.drawEllipse(QRectF(8.3, 8.7, 100, 100));
    return image;
}

QImage premultipliedNoise() {
    // Every byte random, each colour then clamped to its alpha, as premultiplied pixels are.
    QImage image = noise({97, 31}, QImage::Format_ARGB32_Premultiplied, 7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            line[x] = qRgba(std::min(qRed(line[x]), alpha), std::min(qGreen(line[x]), alpha),
                            std::min(qBlue(line[x]), alpha), alpha);
        }
    }
    return image;
}

QImage transparent() {
    QImage image = Platform::solidColorImage(true, {20, 10}, 1);
    image.fill(Qt::transparent);
    return image;
}

// A pixel for the premultiplied format must already keep its colours at or below its alpha, as
// 0x80402010 does: 0x40, 0x20 and 0x10 against 0x80.
QImage single(QImage::Format format, QRgb pixel) {
    QImage image(1, 1, format);
    image.setPixel(0, 0, pixel);
    return image;
}

// Setting the colour space only relabels the picture; the pixel values stay as they are.
// convertToColorSpace would change them.
QImage withColorSpace(QImage image, const QColorSpace& space) {
    image.setColorSpace(space);
    return image;
}

TEST(FastPNG, DecodesToTheSamePixelsAsQtsWriter) {
    const struct {
        const char* name;
        std::function<QImage()> make;
    } cases[] = {
        {"opaque card", opaqueCard},
        {"opaque noise", [] { return noise({53, 17}, QImage::Format_RGB32, 1); }},
        {"transparent", transparent},
        {"premultiplied edges", premultipliedEdges},
        {"premultiplied noise", premultipliedNoise},
        {"straight alpha noise", [] { return noise({33, 9}, QImage::Format_ARGB32, 3); }},
        {"RGBA8888 noise", [] { return noise({19, 5}, QImage::Format_RGBA8888, 4); }},
        {"1 x 1 opaque", [] { return single(QImage::Format_RGB32, 0xFF336699); }},
        {"1 x 1 half clear", [] { return single(QImage::Format_ARGB32_Premultiplied, 0x80402010); }},
        {"2048-pixel side", [] { return noise({2048, 24}, QImage::Format_ARGB32_Premultiplied, 5).convertToFormat(QImage::Format_RGB32); }},
        {"2048 x 2048 card", [] { return opaqueCard().scaled(2048, 2048); }},
        {"Display P3", [] { return withColorSpace(premultipliedEdges(), QColorSpace::DisplayP3); }},
        {"grayscale (Qt's writer)", [] { return noise({16, 16}, QImage::Format_RGB32, 6).convertToFormat(QImage::Format_Grayscale8); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = c.make();
        const std::optional<QByteArray> fast = fastPNGData(picture);
        ASSERT_TRUE(fast.has_value());
        EXPECT_TRUE(fast->startsWith("\x89PNG\r\n\x1a\n"));
        // The reference is Qt's decoded file, not the picture itself. PNG stores straight alpha,
        // so premultiplied colours are rounded on the way out, and the test asks that both writers
        // round alike.
        const QImage before = QImage::fromData(qtPNG(picture), "png");
        const QImage after = QImage::fromData(*fast, "png");
        ASSERT_FALSE(after.isNull());
        EXPECT_EQ(after.size(), picture.size());
        EXPECT_EQ(after.format(), before.format());
        EXPECT_EQ(after.colorSpace(), before.colorSpace());
        // Counting first gives one failure per picture; an expectation per pixel could report 2048
        // × 2048 = 4,194,304 of them.
        int differing = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                differing += after.pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(FastPNG, NullImageGivesNone) { EXPECT_FALSE(fastPNGData(QImage()).has_value()); }

}  // namespace png_writer_test
