// Drawing a GPS track into the 100 by 100 box: projection, simplification, thinning, scaling,
// the points that cannot be projected, and a look at a drawn loop.
#include "WidgetDataHealth/model/health_route.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <cmath>
#include <gtest/gtest.h>

namespace health_route_test {

using Points = QList<HealthRoute::Location>;

// A zigzag whose every point the simplification keeps.
Points zigzag(int count) {
    Points points;
    for (int i = 0; i < count; ++i) points.append({(i % 2) * 0.1, i * 0.01});
    return points;
}

// The sample track of the health source's sample payload: a loop of 81 points.
Points sampleLoop() {
    Points points;
    for (int j = 0; j <= 80; ++j) {
        const double t = (j / 80.0) * 2 * M_PI;
        points.append({41.7085 + 0.0062 * std::sin(t) + 0.0014 * std::sin(3 * t),
                       44.768 + 0.0095 * std::cos(t) + 0.0021 * std::cos(2 * t)});
    }
    return points;
}

TEST(HealthRoute, NoExtentGivesNoRoute) {
    const double nan = std::nan("");
    const Points cases[] = {
        {},
        {{41.7, 44.7}},
        {{41.7, 44.7}, {41.7, 44.7}, {41.7, 44.7}},
        // Points that cannot be projected are dropped first.
        {{41.7, 44.7}, {nan, 44.8}},
        {{41.7, 44.7}, {90, 44.8}, {-90, 44.9}, {41.8, 181}, {41.8, -INFINITY}, {INFINITY, 44.7}},
    };
    for (const Points& points : cases) EXPECT_FALSE(HealthRoute::make(points, 150).has_value()) << points.size();
}

TEST(HealthRoute, StraightTracksFillTheBoxNorthUp) {
    const struct {
        Points points;
        const char* path;
        double width;
        double height;
    } cases[] = {
        {{{10, 20}, {10, 21}}, "M6 50L94 50", 88, 0},
        {{{10, 21}, {10, 20}}, "M94 50L6 50", 88, 0},
        {{{10, 20}, {11, 20}}, "M50 94L50 6", 0, 88},
        // Collinear points keep only the ends.
        {{{10, 20}, {10, 20.25}, {10, 20.5}, {10, 21}}, "M6 50L94 50", 88, 0},
        // A bad point among good ones is left out; the rest draws as before.
        {{{10, 20}, {std::nan(""), 20.5}, {95, 20.5}, {10, 180.5}, {10, 21}}, "M6 50L94 50", 88, 0},
    };
    for (const auto& c : cases) {
        const std::optional<HealthRoute> route = HealthRoute::make(c.points, 150);
        ASSERT_TRUE(route.has_value()) << c.path;
        EXPECT_EQ(route->path, QLatin1String(c.path));
        EXPECT_EQ(route->width, c.width);
        EXPECT_EQ(route->height, c.height);
        EXPECT_EQ(route->coordinates.size(), 2);
    }
    const HealthRoute east = *HealthRoute::make({{10, 20}, {10, 21}}, 150);
    EXPECT_EQ(east.start, QList<double>({6, 50}));
    EXPECT_EQ(east.end, QList<double>({94, 50}));
    EXPECT_EQ(east.coordinates, QList<QList<double>>({{10, 20}, {10, 21}}));
}

TEST(HealthRoute, SimplifyKeepsTheFirstOfEqualMaxima) {
    const QList<QPointF> points{{0, 0}, {1, 1}, {2, 1}, {3, 0}};
    EXPECT_EQ(HealthRoute::simplify({0, 1, 2, 3}, points, 0.9), QList<qsizetype>({0, 1, 3}));
    EXPECT_EQ(HealthRoute::simplify({0, 1, 2, 3}, points, 1), QList<qsizetype>({0, 3}));
    EXPECT_EQ(HealthRoute::simplify({2, 3}, points, 0), QList<qsizetype>({2, 3}));
    // A closed track (zero chord) splits at the point farthest from its start.
    const QList<QPointF> loop{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    EXPECT_EQ(HealthRoute::simplify({0, 1, 2, 3, 4}, loop, 0.1), QList<qsizetype>({0, 1, 2, 3, 4}));
    EXPECT_EQ(HealthRoute::simplify({0, 1, 2, 3, 4}, loop, 1.2), QList<qsizetype>({0, 2, 4}));
}

TEST(HealthRoute, ThinsEvenlyToTheLimit) {
    const struct {
        int points;
        int limit;
        qsizetype drawn;
    } cases[] = {{400, 150, 150}, {100, 150, 100}, {4, 3, 3}, {5, 1, 2}, {5, 0, 2}, {5, -4, 2}};
    for (const auto& c : cases) {
        const Points track = zigzag(c.points);
        const HealthRoute route = *HealthRoute::make(track, c.limit);
        EXPECT_EQ(route.coordinates.size(), c.drawn) << c.points << " " << c.limit;
        EXPECT_EQ(route.path.count(QLatin1Char('L')), c.drawn - 1);
        EXPECT_EQ(route.coordinates.first(), QList<double>({0, 0}));
        EXPECT_EQ(route.coordinates.last(),
                  QList<double>({track.last().first, std::round(track.last().second * 100000) / 100000}));
    }
    // Four kept, three drawn: positions 0, round(1.5) = 2 and 3.
    EXPECT_EQ(HealthRoute::make(zigzag(4), 3)->coordinates, QList<QList<double>>({{0, 0}, {0, 0.02}, {0.1, 0.03}}));
}

TEST(HealthRoute, RoundsCoordinatesAndBoxValues) {
    const HealthRoute route = *HealthRoute::make({{41.708512, 44.7654321}, {41.7212345, 44.7898765}}, 150);
    EXPECT_EQ(route.coordinates.first(), QList<double>({41.70851, 44.76543}));
    EXPECT_EQ(route.coordinates.last(), QList<double>({41.72123, 44.78988}));

    const HealthRoute loop = *HealthRoute::make(sampleLoop(), 150);
    const QRegularExpression command(QStringLiteral("^(?:[ML]\\d+(?:\\.\\d)? \\d+(?:\\.\\d)?)+$"));
    EXPECT_TRUE(command.match(loop.path).hasMatch()) << qPrintable(loop.path);
    EXPECT_EQ(std::max(loop.width, loop.height), 88);
    for (const double value : loop.start + loop.end) {
        EXPECT_GE(value, 6);
        EXPECT_LE(value, 94);
        EXPECT_EQ(value, std::round(value * 10) / 10);
    }
}

// Draws the sample loop as a page would and leaves the picture in the build folder.
TEST(HealthRoute, DrawsTheSampleLoopIntoAnSvg) {
    const HealthRoute route = *HealthRoute::make(sampleLoop(), 40);
    EXPECT_LE(route.coordinates.size(), 40);
    EXPECT_EQ(route.start, route.end);
    const QString svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\" width=\"400\" height=\"400\">"
                       "<rect width=\"100\" height=\"100\" fill=\"#1C1C1E\"/>"
                       "<path d=\"%1\" fill=\"none\" stroke=\"#30D158\" stroke-width=\"2\" stroke-linejoin=\"round\"/>"
                       "</svg>")
            .arg(route.path);
    QSvgRenderer renderer(svg.toUtf8());
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 100, 100));
    QImage picture(400, 400, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    // The track's green crosses the middle row twice, on either side of the loop's centre.
    int greenRuns = 0;
    bool inGreen = false;
    for (int x = 0; x < picture.width(); ++x) {
        const QColor pixel = picture.pixelColor(x, 200);
        const bool green = pixel.green() > 150 && pixel.red() < 120;
        if (green && !inGreen) ++greenRuns;
        inGreen = green;
    }
    EXPECT_EQ(greenRuns, 2);
    const QString path = QStringLiteral(HEALTH_PICTURES_DIR "/health_route_sample.png");
    EXPECT_TRUE(picture.save(path));
}

}  // namespace health_route_test
