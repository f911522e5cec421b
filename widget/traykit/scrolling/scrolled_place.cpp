/*
 * Turns rectangles into decisions without keeping any state. A frame clipped by the outer region
 * becomes the viewport, a part's frame against that viewport becomes a place, and the place
 * decides whether the part is exposed to assistive technologies and takes clicks.
 */
#include "widget/traykit/scrolling/scrolled_place.h"

#include <QWidget>

#include <algorithm>

namespace traykit {

QRectF trackedViewport(std::optional<QRectF> frame, ScrollViewport outer) {
    if (!frame) return {};
    if (!outer) return *frame;
    const QRectF both = frame->intersected(*outer);
    return both.isEmpty() ? QRectF() : both;
}

// A viewport 120 high gives 30; one 400 high would give 100 and is capped at 44.
double viewportEdgeBand(const QRectF& viewport) { return std::min(viewport.height() / 4, 44.0); }

ScrolledPlace scrolledPlace(const QRectF& viewport, const QRectF& frame) {
    // QRectF::intersected gives a null rectangle when nothing meets; touching edges give an empty one.
    const QRectF shown = viewport.intersected(frame);
    if (shown.isNull() || shown.width() <= 0 || shown.height() <= 0) return ScrolledPlace::away;
    // For a part 100 high in a viewport 300 high the limit is 49.5: 49 showing is a glimpse, 50 is
    // not.
    if (shown.height() < std::min(viewport.height(), frame.height()) / 2 - 0.5 ||
        shown.width() < std::min(viewport.width(), frame.width()) / 2 - 0.5)
        return ScrolledPlace::glimpse;
    const double band = viewportEdgeBand(viewport);
    // Only top and bottom shrink: a viewport from 0 to 300 leaves 44 to 256, so a part taller than
    // 212 is never inside.
    const QRectF safe = viewport.adjusted(0, band, 0, -band);
    const bool within = frame.left() >= safe.left() && frame.right() <= safe.right() && frame.top() >= safe.top() &&
                        frame.bottom() <= safe.bottom();
    return within ? ScrolledPlace::inside : ScrolledPlace::nearEdge;
}

ScrolledPresence scrolledPresence(bool viewportKnown, std::optional<ScrolledPlace> measured) {
    if (!viewportKnown) return {};
    if (!measured) return {true, false};
    switch (*measured) {
    case ScrolledPlace::inside:
    case ScrolledPlace::nearEdge: return {};
    // A glimpsed part is skipped by assistive technologies but can still be clicked.
    case ScrolledPlace::glimpse: return {true, true};
    case ScrolledPlace::away: return {true, false};
    }
    return {};
}

QList<double> partEnds(const QList<QRectF>& frames) {
    QList<double> ends;
    ends.reserve(frames.size());
    for (const QRectF& frame : frames) ends.append(frame.bottom());
    return ends;
}

QRectF windowFrame(const QWidget* widget) {
    return QRectF(QPointF(widget->mapTo(widget->window(), QPoint(0, 0))), QSizeF(widget->size()));
}

}  // namespace traykit
