// A phone-shaped device (1206 × 2622 pixels at scale 3), a temporary container, a counter of
// timeline reloads, and made-up Home Screen screenshots.
#pragma once

#include "platform/appearance/system_appearance.h"
#include "tests/support/temporary_container.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/see_through_wallpaper.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <gtest/gtest.h>

// Soft, moderately saturated bands and discs, as a wallpaper has.
inline QImage madeUpScreenshot(QSize size) {
    // The image starts with undefined pixels, so the background has to cover it before anything
    // else is drawn. Nothing here is random: the same size gives the same picture, which lets
    // tests compare pixels.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, size.width(), size.height());
    background.setColorAt(0, QColor::fromHsvF(0.58f, 0.45f, 0.85f));
    background.setColorAt(0.5, QColor::fromHsvF(0.83f, 0.4f, 0.7f));
    background.setColorAt(1, QColor::fromHsvF(0.08f, 0.5f, 0.9f));
    painter.fillRect(image.rect(), background);
    painter.setPen(Qt::NoPen);
    for (int index = 0; index < 14; ++index) {
        // The remainders scatter the discs yet keep every centre inside. On 1206 × 2622, index 4
        // gives 1588 % 1206 = 382 and 2932 % 2622 = 310.
        const QPointF centre((index * 397) % size.width(), (index * 733) % size.height());
        QRadialGradient disc(centre, size.width() / 4.0);
        // Keeps the fraction, since a hue must lie between 0 and 1: index 8 gives 1.04 and so
        // 0.04.
        disc.setColorAt(0, QColor::fromHsvF(float((index * 0.13) - int(index * 0.13)), 0.5f, 0.9f));
        disc.setColorAt(1, Qt::transparent);
        painter.setBrush(disc);
        painter.drawEllipse(centre, size.width() / 4.0, size.width() / 4.0);
    }
    // Fine stripes for the blur to remove.
    painter.setPen(QPen(QColor(255, 255, 255, 90), 3));
    for (int y = 0; y < size.height(); y += 12) painter.drawLine(0, y, size.width(), y + 40);
    return image;
}

// PNG loses nothing, so a piece cut from these bytes can be compared with the image pixel for
// pixel.
inline QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

class WallpaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        SystemAppearance::setOverrideForTesting(QStringLiteral("light"));
        // 402 × 3 = 1206 and 874 × 3 = 2622, the size of screenshot that save accepts here.
        DeviceMetricsTesting::useScreen({402, 874}, 3);
        // The callback holds this fixture's address, so TearDown must clear it before the fixture
        // is destroyed.
        SeeThroughWallpaper::setTimelineReloader([this](const QString& kind) {
            EXPECT_EQ(kind, QStringLiteral("HTMLSnapshotWidget"));
            ++reloads;
        });
    }
    void TearDown() override {
        SeeThroughWallpaper::setTimelineReloader({});
        DeviceMetricsTesting::reset();
        SystemAppearance::setOverrideForTesting(std::nullopt);
    }

    QString wallpaper(const QString& name) const { return container.path(QStringLiteral("Wallpaper/") + name); }

    TemporaryContainer container;
    // Starts at zero for each test, as GoogleTest builds a new fixture every time.
    int reloads = 0;
};
