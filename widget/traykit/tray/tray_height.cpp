/*
 * Computes heights and swipe requests from plain numbers, keeping no state; fixed estimates stand
 * in for sizes not yet measured.
 */
#include "widget/traykit/tray/tray_height.h"

#include <algorithm>
#include <cmath>

namespace traykit {

namespace {

constexpr double headerGaps = 42;  // 12 between header and content, 14 above, 16 below
constexpr double unmeasuredHeader = 100;
constexpr double leastContentRoom = 120;
constexpr double unmeasuredContent = 260;
constexpr double cutReach = 48;
constexpr double swipeReach = 24;

}  // namespace

double trayContentRoom(double room, std::optional<double> headerHeight) {
    const double taken = headerHeight ? *headerHeight + headerGaps : unmeasuredHeader;
    return std::max(room - taken, leastContentRoom);
}

double trayScrollHeight(std::optional<double> contentHeight, double contentRoom, const QList<double>& partEnds) {
    const double natural = contentHeight.value_or(unmeasuredContent);
    const double limit = contentRoom;
    // A hair too much is not worth a cut at a part: 314.6 in a room of 314 gives 314.
    if (!(natural > limit + 1)) return std::min(limit, natural);
    std::optional<double> best;
    for (double end : partEnds)
        if (end <= limit && (!best || end > *best)) best = end;
    // In a room of 314, an end at 290 is used; one at 250 is 64 short, so the area stays 314 and
    // cuts through a part.
    if (best && limit - *best <= cutReach) return *best;
    return limit;
}

std::optional<bool> traySwipeRequest(double dx, double dy, bool full) {
    // Equal distances count as sideways. Upward movement is negative.
    if (!(std::abs(dy) > std::abs(dx))) return std::nullopt;
    if (dy < -swipeReach && !full) return true;
    if (full && dy > swipeReach) return false;
    return std::nullopt;
}

}  // namespace traykit
