/*
 * Turns a GPS track into SVG path data by projecting each location onto a plane, dropping points
 * that barely bend the line, thinning the rest to a limit and scaling it into the box. The
 * recorded locations and their projections sit in two lists with matching positions, so the
 * indices that simplify returns are valid in both. The path is drawn from the projections, while
 * the coordinates come from the locations as recorded.
 */
#include "WidgetDataHealth/model/health_route.h"

#include "WidgetDataKit/payload_coding.h"
#include "platform/foundation/numbers.h"

#include <algorithm>
#include <cmath>

PAYLOAD_RECORD_CODING(HealthRoute)

namespace {

constexpr double pi = 3.141592653589793;
constexpr double quarterPi = 0.7853981633974483;

bool projectable(const HealthRoute::Location& location) {
    const auto [latitude, longitude] = location;
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) < 90 &&
           std::fabs(longitude) <= 180;
}

// Mercator northing in degree units, negated so that north is up.
QPointF project(const HealthRoute::Location& location) {
    // The equator gives 0 and 60 degrees north about -75.5, so northern points get the smaller y,
    // which SVG draws higher up.
    const double y = -180 * std::log(std::tan(location.first * pi / 360 + quarterPi)) / pi;
    return {location.second, y};
}

}  // namespace

QList<qsizetype> HealthRoute::simplify(const QList<qsizetype>& indices, const QList<QPointF>& projected,
                                       double tolerance) {
    if (indices.size() < 3) return indices;
    // Ranges of list positions still to split, worked through without recursion; a range's
    // ends are kept, and so is every split point.
    QList<bool> keep(indices.size(), false);
    keep.first() = keep.last() = true;
    QList<std::pair<qsizetype, qsizetype>> ranges{{0, indices.size() - 1}};
    while (!ranges.isEmpty()) {
        const auto [first, last] = ranges.takeLast();
        if (last - first < 2) continue;
        const QPointF a = projected.at(indices.at(first));
        const QPointF b = projected.at(indices.at(last));
        const double chord = std::hypot(b.x() - a.x(), b.y() - a.y());
        double largest = 0;
        qsizetype split = first;
        for (qsizetype position = first + 1; position < last; ++position) {
            const QPointF p = projected.at(indices.at(position));
            // A track that returns to its starting point has a chord of length 0, which cannot be
            // a divisor, so the plain distance to that point is used instead.
            const double distance =
                chord != 0 ? std::fabs((b.y() - a.y()) * p.x() - (b.x() - a.x()) * p.y() + b.x() * a.y() - b.y() * a.x()) /
                                 chord
                           : std::hypot(p.x() - a.x(), p.y() - a.y());
            if (distance > largest) {
                largest = distance;
                split = position;
            }
        }
        // With a tolerance of 0 or more, passing this test means split has moved strictly inside
        // the range, so both halves are shorter and the loop ends.
        if (largest > tolerance) {
            keep[split] = true;
            ranges.append({split, last});
            ranges.append({first, split});
        }
    }
    QList<qsizetype> kept;
    for (qsizetype position = 0; position < indices.size(); ++position)
        if (keep.at(position)) kept.append(indices.at(position));
    return kept;
}

std::optional<HealthRoute> HealthRoute::make(const QList<Location>& points, int limit) {
    // The thinning step divides by limit - 1, so a limit of 1 would divide by zero.
    limit = std::max(limit, 2);
    QList<Location> recorded;
    QList<QPointF> projected;
    for (const Location& point : points) {
        if (!projectable(point)) continue;
        const QPointF position = project(point);
        if (!std::isfinite(position.y())) continue;
        recorded.append(point);
        projected.append(position);
    }
    if (projected.isEmpty()) return std::nullopt;

    double minX = projected.first().x(), maxX = minX, minY = projected.first().y(), maxY = minY;
    for (const QPointF& p : projected) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const double dx = maxX - minX;
    const double dy = maxY - minY;
    const double span = dx <= dy ? dy : dx;
    // One place, even if recorded many times, has a span of 0 and gives no scale.
    if (!(span > 0)) return std::nullopt;

    QList<qsizetype> all(projected.size());
    for (qsizetype index = 0; index < all.size(); ++index) all[index] = index;
    // The tolerance follows the size of the track: 0.004 of the span is 0.352 units in the
    // finished box, whatever distance was covered.
    QList<qsizetype> kept = simplify(all, projected, 0.004 * span);
    if (kept.size() > limit) {
        // Picks are spread evenly and both ends stay: 6 points with a limit of 4 give a step of
        // 1.67 and positions 0, 2, 3 and 5. The step is above 1 here, so no position repeats.
        const double step = double(kept.size() - 1) / double(limit - 1);
        QList<qsizetype> thinned;
        for (int i = 0; i < limit; ++i) thinned.append(kept.at(qsizetype(roundHalfAway(i * step))));
        kept = std::move(thinned);
    }

    // The longer side becomes 88 units, which leaves a margin of 6 at both ends; a side half as
    // long takes 44 and gets an offset of 28.
    const double scale = 88 / span;
    const double offsetX = (100 - dx * scale) * 0.5;
    const double offsetY = (100 - dy * scale) * 0.5;
    HealthRoute route;
    for (const qsizetype index : kept) {
        const QPointF p = projected.at(index);
        const double x = roundHalfAway((p.x() - minX) * scale + offsetX, 0.1);
        const double y = roundHalfAway((p.y() - minY) * scale + offsetY, 0.1);
        route.path += (route.path.isEmpty() ? QStringLiteral("M") : QStringLiteral("L")) + jsNumberText(x) +
                      QLatin1Char(' ') + jsNumberText(y);
        if (route.start.isEmpty()) route.start = {x, y};
        route.end = {x, y};
        const auto [latitude, longitude] = recorded.at(index);
        route.coordinates.append({roundHalfAway(latitude, 0.00001), roundHalfAway(longitude, 0.00001)});
    }
    route.width = roundHalfAway(dx * scale, 0.1);
    route.height = roundHalfAway(dy * scale, 0.1);
    return route;
}
