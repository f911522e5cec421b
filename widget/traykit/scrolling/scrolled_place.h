// Where a part stands against the visible region of the scroll views around it, as pure rules
// over rectangles in window coordinates.
#pragma once

#include <QList>
#include <QRectF>

#include <optional>

class QWidget;

namespace traykit {

// The visible region handed down by a tracked scroll view. A null rectangle (QRectF()) is the
// empty region that meets nothing; none means "not inside a tracked scroll view".
using ScrollViewport = std::optional<QRectF>;

enum class ScrolledPlace { inside, nearEdge, glimpse, away };

// What a tracker publishes: the null rectangle before its first measurement, its frame alone,
// or its frame clipped by the enclosing region (null when they do not meet).
QRectF trackedViewport(std::optional<QRectF> frame, ScrollViewport outer);

// How far in from the top and bottom a part must keep to be inside: min(¼ height, 44).
double viewportEdgeBand(const QRectF& viewport);

// The part's place: away without overlap; glimpse when less than half of the smaller of viewport
// and part (minus 0.5) shows, by height or by width; inside when it lies within the viewport
// shrunk by the edge band at the top and bottom (edges may touch); nearEdge otherwise.
ScrolledPlace scrolledPlace(const QRectF& viewport, const QRectF& frame);

// What a part does about its place: whether assistive technologies skip it and whether it takes
// clicks. No viewport counts as visible; a known viewport without a place yet hides the part.
struct ScrolledPresence {
    bool hiddenFromAccessibility = false;
    bool takesClicks = true;
    friend bool operator==(ScrolledPresence, ScrolledPresence) = default;
};
ScrolledPresence scrolledPresence(bool viewportKnown, std::optional<ScrolledPlace> measured);

// The bottom of each frame, in the frames' order (part ends of a content column).
QList<double> partEnds(const QList<QRectF>& frames);

// The widget's rectangle in its window's coordinates.
QRectF windowFrame(const QWidget* widget);

}  // namespace traykit
