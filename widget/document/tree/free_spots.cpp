/*
 * Finds room for new items and places pictures, working in points for areas and in percent for
 * placements. `findFreeSpot` marks occupied cells on a grid, enumerates free rectangles row by row
 * and lets `Judge` keep the best. `placementForPicture` uses a given target spot if the picture
 * fits without shrinking too far, and otherwise cascades from the last picture.
 * `nextCascadePosition` handles one axis of a cascade on its own.
 */
#include "widget/document/tree/free_spots.h"

#include "widget/document/model/drawn.h"

#include "platform/foundation/numbers.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace document {

namespace {

// Grids beyond this many cells are refused rather than allocated.
constexpr double maximumCells = 4'000'000;


// Ranks rectangles: one that holds the wanted size beats one that does not, and among those that
// hold it the larger area wins. Otherwise the usable part decides. For a wanted 50 × 40, a 60 × 20
// spot offers 1000 and a 30 × 50 spot offers 1200, so the second wins.
struct Judge {
    double wantedWidth;
    double wantedHeight;
    std::optional<QRectF> best;

    bool fits(const QRectF& rect) const { return rect.width() >= wantedWidth && rect.height() >= wantedHeight; }
    double usable(const QRectF& rect) const {
        return std::min(wantedWidth, rect.width()) * std::min(wantedHeight, rect.height());
    }
    static double area(const QRectF& rect) { return rect.width() * rect.height(); }

    // Equal candidates never replace the best: the earlier one wins ties.
    void consider(const QRectF& candidate) {
        if (!best) {
            best = candidate;
            return;
        }
        const bool candidateFits = fits(candidate);
        const bool bestFits = fits(*best);
        if (candidateFits != bestFits) {
            if (candidateFits) best = candidate;
            return;
        }
        if (candidateFits) {
            if (area(candidate) > area(*best)) best = candidate;
            return;
        }
        const double candidateUsable = usable(candidate);
        const double bestUsable = usable(*best);
        if (candidateUsable > bestUsable + 0.5)
            best = candidate;
        else if (std::abs(candidateUsable - bestUsable) <= 0.5 && area(candidate) > area(*best))
            best = candidate;
    }
};

double nearestHalf(double value) {
    return roundHalfAway(value, 0.5);
}

}  // namespace

std::optional<QRectF> findFreeSpot(const QList<QRectF>& occupied, double areaWidth, double areaHeight,
                                   double wantedWidth, double wantedHeight, double cell) {
    // The negated comparison also refuses a cell size that is not a number.
    if (!(cell > 0) || !std::isfinite(cell) || !std::isfinite(areaWidth) || !std::isfinite(areaHeight))
        return std::nullopt;
    const double columnCount = std::trunc(areaWidth / cell);
    const double rowCount = std::trunc(areaHeight / cell);
    // The border below takes two cells on each side, so five is the least that leaves a free one.
    // The limits are checked in doubles, before the conversion to int could overflow.
    if (columnCount < 5 || rowCount < 5 || columnCount * rowCount > maximumCells) return std::nullopt;
    const int columns = int(columnCount);
    const int rows = int(rowCount);

    QList<bool> taken(qsizetype(rows) * columns, false);
    const auto at = [&](int row, int column) -> bool& { return taken[qsizetype(row) * columns + column]; };

    for (const QRectF& rect : occupied) {
        if (!isFiniteRect(rect)) continue;
        // In doubles first, so that far-away rectangles never overflow an int.
        const double firstColumn = std::max(0.0, std::floor(rect.left() / cell));
        // Subtracting 1 after rounding up leaves the next cell free when an edge falls on a grid
        // line. With cell 4, a rectangle from 6 to 12 takes columns 1 and 2, not 3.
        const double lastColumn = std::min(double(columns - 1), std::ceil(rect.right() / cell) - 1);
        const double firstRow = std::max(0.0, std::floor(rect.top() / cell));
        const double lastRow = std::min(double(rows - 1), std::ceil(rect.bottom() / cell) - 1);
        if (lastColumn < firstColumn || lastRow < firstRow) continue;
        for (int row = int(firstRow); row <= int(lastRow); ++row)
            for (int column = int(firstColumn); column <= int(lastColumn); ++column) at(row, column) = true;
    }
    for (int column = 0; column < columns; ++column)
        for (int row : {0, 1, rows - 2, rows - 1}) at(row, column) = true;
    for (int row = 0; row < rows; ++row)
        for (int column : {0, 1, columns - 2, columns - 1}) at(row, column) = true;

    Judge judge{wantedWidth, wantedHeight, std::nullopt};
    QList<int> heights(columns, 0);
    QList<int> stack;
    stack.reserve(columns);
    for (int row = 0; row < rows; ++row) {
        // Each height counts the free cells in a column that end at this row, so a taken cell
        // resets it to 0.
        for (int column = 0; column < columns; ++column) heights[column] = at(row, column) ? 0 : heights[column] + 1;
        stack.clear();
        // The stack holds columns of rising height. A lower column closes the taller ones, and the
        // extra step at `columns`, with height 0, closes the rest. Heights 2, 3, 1 yield
        // rectangles of width × height 1 × 3, 2 × 2 and 3 × 1.
        for (int m = 0; m <= columns; ++m) {
            const int current = m < columns ? heights[m] : 0;
            while (!stack.isEmpty() && heights[stack.last()] >= current) {
                const int top = stack.takeLast();
                const int h = heights[top];
                const int left = stack.isEmpty() ? 0 : stack.last() + 1;
                const int span = m - left;
                if (h > 0 && span > 0)
                    judge.consider(QRectF(left * cell, (row + 1 - h) * cell, span * cell, h * cell));
            }
            if (m < columns) stack.append(m);
        }
    }
    // The best spot may be smaller than wanted, but one under 16 × 10 points counts as no spot.
    if (!judge.best || judge.best->width() < 16 || judge.best->height() < 10) return std::nullopt;
    return judge.best;
}

Placement placementForPicture(const std::optional<QRectF>& target, const QList<Placement>& existing, double aspect,
                              double widgetWidth, double widgetHeight) {
    if (!std::isfinite(aspect) || !(aspect > 0)) aspect = 4.0 / 3.0;
    widgetWidth = finiteOrZero(widgetWidth);
    widgetHeight = finiteOrZero(widgetHeight);

    // The picture starts at half the widget's width and is capped at 60% of its height, keeping
    // its aspect. In a 300 × 150 widget a square picture goes from 150 × 150 to 90 × 90.
    double baseWidth = widgetWidth * 0.5;
    double baseHeight = baseWidth / aspect;
    if (baseHeight > widgetHeight * 0.6) {
        baseHeight = widgetHeight * 0.6;
        baseWidth = baseHeight * aspect;
    }
    // At least 1, so that a widget of zero size does not cause a division by zero.
    const double across = std::max(widgetWidth, 1.0);
    const double down = std::max(widgetHeight, 1.0);

    if (target && isFiniteRect(*target) && baseWidth > 0 && baseHeight > 0) {
        // The scale never enlarges. A 90 × 90 picture in a 60 × 80 target shrinks by two thirds to
        // 60 × 60 and is centred there; a 45 × 80 target would need 0.5, so it is passed over.
        const double s = std::min({1.0, target->width() / baseWidth, target->height() / baseHeight});
        if (s >= 0.6) {
            const double x = target->center().x() - s * baseWidth / 2;
            const double y = target->center().y() - s * baseHeight / 2;
            return Placement{nearestHalf(x / across * 100), nearestHalf(y / down * 100), nearestHalf(s * baseWidth / across * 100),
                             nearestHalf(s * baseHeight / down * 100)};
        }
    }

    const double widthPercent = nearestHalf(baseWidth / across * 100);
    const double heightPercent = nearestHalf(baseHeight / down * 100);
    const double centredX = (100 - widthPercent) / 2;
    const double centredY = (100 - heightPercent) / 2;
    const Placement centred{nearestHalf(centredX), nearestHalf(centredY), widthPercent, heightPercent};
    if (existing.isEmpty()) return centred;

    struct Axis {
        double lo;
        double hi;
        double step;
        double start;
    };
    // Points become percent of this axis. For a length of 200 the margin is 4, and a size of 50
    // may start between 4 and 46. A picture too large for the margins uses its centred position as
    // the lower bound, and `hi` never falls below `lo`.
    const auto axis = [](double centre, double size, double stepPoints, double length, double start) {
        const double margin = 8 / length * 100;
        const double lo = centre >= 0 && centre < margin ? centre : margin;
        const double hi = std::max(100 - margin - size, lo);
        return Axis{lo, hi, stepPoints / length * 100, start};
    };
    const Placement& last = existing.last();
    // A previous picture that is not a number cascades from the centre instead.
    const Axis x = axis(centredX, widthPercent, 12, across, std::isfinite(last.x) ? last.x : centredX);
    const Axis y = axis(centredY, heightPercent, 10, down, std::isfinite(last.y) ? last.y : centredY);

    const auto clamped = [](const Axis& a, double raw) { return raw <= a.lo ? a.lo : std::min(raw, a.hi); };
    const auto wrapped = [&](const Axis& a, double raw) {
        const double range = a.hi - a.lo;
        // A range near zero is clamped instead, since `fmod` by zero gives no number.
        if (range < 1) return clamped(a, raw);
        double rest = std::fmod(raw - a.lo, range);
        // `fmod` keeps the sign of its first argument, so a start below `lo` needs one range
        // added.
        if (rest < 0) rest += range;
        return a.lo + rest;
    };
    const auto collides = [&](double px, double py) {
        return std::any_of(existing.cbegin(), existing.cend(), [&](const Placement& p) {
            // Only positions are compared, and both must be within 1 percent; pictures may still
            // overlap.
            return std::abs(p.x - px) < 1 && std::abs(p.y - py) < 1;
        });
    };

    Placement answer = centred;
    // The first pass stops at the far edges, where later steps pile up on one spot; the second
    // wraps around. With bounds 4 and 46, a raw 52 becomes 46 in the first pass and 10 in the
    // second. If all 24 tries collide, the last one is returned.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i <= 12; ++i) {
            const double rawX = x.start + i * x.step;
            const double rawY = y.start + i * y.step;
            const double px = nearestHalf(pass == 0 ? clamped(x, rawX) : wrapped(x, rawX));
            const double py = nearestHalf(pass == 0 ? clamped(y, rawY) : wrapped(y, rawY));
            answer = Placement{px, py, widthPercent, heightPercent};
            if (!collides(px, py)) return answer;
        }
    }
    return answer;
}

double nextCascadePosition(double position, double step, double size, double margin) {
    if (!std::isfinite(position) || !std::isfinite(step) || !std::isfinite(size) || !std::isfinite(margin)) return 0;
    double next = position + step;
    // When the step would cross the far margin, it goes backwards. With step 5, size 50 and margin
    // 4, position 40 moves to 45, but 45 moves back to 40.
    if (100 - margin < position + step + size) next = position - step;
    const double centre = (100 - size) / 2;
    double value;
    // An item wider than the widget has no room to cascade: size 120 with margin 4 gives `hi` =
    // -24 and position 0.
    if (centre < 0 && margin > 0) {
        const double hi = 100 - margin - size;
        value = hi >= 0 && next > 0 ? std::min(hi, next) : 0;
    } else {
        const double lo = centre >= 0 ? std::min(margin, centre) : margin;
        // `std::clamp` requires bounds in order. Size 96 with margin 4 gives a centre of 2, and
        // both bounds become 2.
        const double hi = std::max(100 - margin - size, lo);
        value = std::clamp(next, lo, hi);
    }
    return roundHalfAway(value, 0.01);
}

}  // namespace document
