// How the list and group marks are painted: dashes in screen points, the row badge's grey and
// the list landing card's ring for each appearance, the violet "Preview" badge, and badge numbers
// whose digits share one width.
#include "widget/canvas/marks/dashed_stroke.h"
#include "widget/canvas/marks/landing_marks.h"
#include "widget/canvas/marks/list_preview_marks.h"
#include "widget/canvas/marks/picked_marks.h"
#include "widget/traykit/style/text_styles.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace canvas;

namespace {

// A transparent picture at 4 pixels a point, painted by `paint` in points.
template <typename Paint>
QImage paintedAt4x(QSize points, Paint paint) {
    QImage image(points * 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(4, 4);
    paint(painter);
    painter.end();
    return image;
}

QColor at(const QImage& image, QPointF point) { return image.pixelColor((point * 4).toPoint()); }

}  // namespace

TEST(ListGroupPaint, DashesKeepTheirScreenLengthAtEveryWidth) {
    for (const double width : {1.0, 2.0}) {
        SCOPED_TRACE(width);
        const QImage image = paintedAt4x({200, 20}, [width](QPainter& painter) {
            strokeDashedInside(painter, QRectF(0, 0, 200, 20), 0, width, 5, 3, QBrush(Qt::red));
        });
        // Along the top edge, counted from the top-left corner: 5 on, 3 off.
        const double y = width / 2;
        for (const double x : {2.5, 10.5, 18.5, 42.5}) EXPECT_GT(at(image, {x, y}).alpha(), 200) << x;
        for (const double x : {6.5, 14.5, 22.5, 46.5}) EXPECT_LT(at(image, {x, y}).alpha(), 40) << x;
    }
}

TEST(ListGroupPaint, ListLandingCardHasOneRingPerAppearance) {
    const auto ring = [](bool dark) {
        const QImage image =
            paintedAt4x({100, 60}, [dark](QPainter& painter) { paintListLandingCard(painter, {0, 0, 100, 60}, dark); });
        return at(image, {0.75, 30});
    };
    const QColor dark = ring(true);
    const QColor light = ring(false);
    // White at 0.45 over the faint pink fill, or pink at 0.5.
    EXPECT_GT(dark.green(), 200);
    EXPECT_NEAR(dark.alphaF(), 0.45 + 0.07 * 0.55, 0.06);
    EXPECT_LT(light.green(), 120);
    EXPECT_GT(light.red(), 200);
    EXPECT_NEAR(light.alphaF(), 0.5 + 0.07 * 0.5, 0.06);
}

TEST(ListGroupPaint, RowBadgeGreyPerAppearanceAndVioletPreviewBadge) {
    const RowBadge badge{{10, 10}, 15};
    const auto back = [&badge](bool dark) {
        const QImage image =
            paintedAt4x({20, 20}, [&badge, dark](QPainter& painter) { paintRowBadge(painter, badge, 1, dark); });
        return at(image, {10, 4});
    };
    const QColor dark = back(true);
    EXPECT_NEAR(dark.alphaF(), 0.55, 0.03);
    EXPECT_NEAR(dark.redF(), 0.47, 0.03);
    const QColor light = back(false);
    EXPECT_NEAR(light.alphaF(), 0.38, 0.03);
    EXPECT_NEAR(light.redF(), 0x3C / 255.0, 0.03);
    EXPECT_NEAR(light.blueF(), 0x43 / 255.0, 0.03);

    const QRectF rect = previewBadgeRect({0, 20, 100, 60}, 1);
    EXPECT_EQ(rect.topLeft(), QPointF(48, 8));
    const QImage preview = paintedAt4x({120, 40}, [&rect](QPainter& painter) { paintPreviewBadge(painter, rect); });
    const QColor violet = at(preview, {rect.left() + 3, rect.center().y()});
    EXPECT_NEAR(violet.alphaF(), 0.9, 0.03);
    EXPECT_EQ(violet.red(), 0x7A);
    EXPECT_EQ(violet.blue(), 0xFF);
}

TEST(ListGroupPaint, BadgeDigitsShareOneWidthUnderAnUnevenFont) {
    const QFont before = QGuiApplication::font();
    // Quicksand, the installed rounded family, draws its digits at different widths.
    QGuiApplication::setFont(QFont(QStringLiteral("Quicksand")));
    const auto oneWidth = [](const QFont& font) {
        const QFontMetricsF metrics(font);
        for (const QChar digit : QStringLiteral("123456789"))
            if (metrics.horizontalAdvance(digit) != metrics.horizontalAdvance(QLatin1Char('0')))
                return false;
        return true;
    };
    EXPECT_FALSE(oneWidth(traykit::systemFont(10, QFont::ExtraBold)));
    EXPECT_TRUE(oneWidth(pickedBadgeFont()));
    for (const double diameter : {9.0, 15.0})
        EXPECT_TRUE(oneWidth(rowBadgeFont(diameter))) << diameter;
    QGuiApplication::setFont(before);
}
