/*
 * Finds a spot for a row's number badge by trying places in a fixed order and taking the first
 * that fits. Rows side by side try the margin below the picture, then above it, then the strip
 * inside the row under its parts, then the one over them. Stacked rows try one side margin, then
 * the strip after their parts. Rows and parts come in widget points and are scaled here, while
 * rooms, gaps and diameters are already canvas points.
 */
#include "widget/canvas/geometry/row_badges.h"

#include <algorithm>

namespace canvas {

namespace {

constexpr double kLeast = 9;
constexpr double kOutside = 15;
constexpr double kInside = 11;

// A margin's badge size, when the margin takes one.
std::optional<double> marginSize(double room) {
    // The 4 points are a gap of 2 on either side of the badge: a room of 13 gives 9, a room of 12
    // gives none, and from 19 on the size stays 15.
    const double size = std::min(room - 4, kOutside);
    if (size >= kLeast) return size;
    return std::nullopt;
}

std::optional<RowBadge> sideBySide(const QList<QRectF>& parts, const QRectF& row, QSizeF widget, double s,
                                   const PictureRooms& rooms) {
    const double x = row.center().x() * s;
    if (const auto size = marginSize(rooms.below)) return RowBadge{{x, widget.height() * s + 2 + *size / 2}, *size};
    if (const auto size = marginSize(rooms.above)) return RowBadge{{x, -2 - *size / 2}, *size};
    const double across = std::min(row.width() * s - 4, kOutside);
    if (across < kLeast) return std::nullopt;
    // Without parts the whole row counts as free, so the search starts from the row's own top.
    double lowest = row.top();
    if (!parts.isEmpty()) {
        lowest = parts.first().bottom();
        for (const QRectF& part : parts) lowest = std::max(lowest, part.bottom());
    }
    const double below = (row.bottom() - lowest) * s - 4;
    if (below >= kLeast) {
        // With scale 2, row bottom 50 and lowest part ending at 40, 16 points are free. A wide
        // enough row then gets d = 11, centred at 100 - 2 - 5.5 = 92.5.
        const double d = std::min({kInside, across, below});
        return RowBadge{{x, row.bottom() * s - 2 - d / 2}, d};
    }
    double highest = row.bottom();
    if (!parts.isEmpty()) {
        highest = parts.first().top();
        for (const QRectF& part : parts) highest = std::min(highest, part.top());
    }
    const double above = (highest - row.top()) * s - 4;
    if (above < kLeast) return std::nullopt;
    const double d = std::min({kInside, across, above});
    return RowBadge{{x, row.top() * s + 2 + d / 2}, d};
}

std::optional<RowBadge> stacked(const QList<QRectF>& parts, const QRectF& row, QSizeF widget, double s,
                                const PictureRooms& rooms) {
    const double y = row.center().y() * s;
    // A row keeps to the margin of its own half of the widget.
    if (row.left() < widget.width() / 2) {
        if (const auto size = marginSize(rooms.left)) return RowBadge{{-2 - *size / 2, y}, *size};
    } else if (const auto size = marginSize(rooms.right)) {
        return RowBadge{{widget.width() * s + 2 + *size / 2, y}, *size};
    }
    // A row in the left half whose margin is too narrow arrives here without having tried the
    // right margin.
    double rightmost = row.left();
    if (!parts.isEmpty()) {
        rightmost = parts.first().right();
        for (const QRectF& part : parts) rightmost = std::max(rightmost, part.right());
    }
    const double room = (row.right() - rightmost) * s - 4;
    if (room < kLeast) return std::nullopt;
    const double tall = row.height() * s - 4;
    if (tall < kLeast) return std::nullopt;
    const double d = std::min({kInside, std::min(room, kOutside), tall});
    return RowBadge{{row.right() * s - 2 - d / 2, y}, d};
}

}  // namespace

std::optional<RowBadge> rowBadgePlacement(const QList<QRectF>& parts, bool horizontal, const QRectF& row,
                                          QSizeF widget, double scale, const PictureRooms& rooms) {
    return horizontal ? sideBySide(parts, row, widget, scale, rooms) : stacked(parts, row, widget, scale, rooms);
}

}  // namespace canvas
