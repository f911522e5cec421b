/*
 * Converts both ways between percent placements and point rectangles. What was drawn comes first:
 * `frameOfLayer` works from a stored placement only when there is no drawn frame with an area.
 * When a layer changes parent, `carryPlacements` turns its drawn rectangle into a placement
 * through `placementForDrawnRect`, while `fitToDrawn` pins sizes in points and leaves placements
 * alone. Drawn rectangles are read through `rectIn`, so one that is not finite is treated as
 * missing.
 */
#include "widget/document/tree/layer_frames.h"

#include "widget/document/tree/layer_tree.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_update.h"

#include "platform/foundation/numbers.h"

#include <algorithm>
#include <cmath>

namespace document {

namespace {


// A rectangle of the drawn widget; one that is not made of numbers counts as not drawn.
std::optional<QRectF> rectIn(const QHash<QString, QRectF>& rects, const QString& id) {
    const auto found = rects.constFind(id);
    if (found == rects.cend() || !isFiniteRect(*found)) return std::nullopt;
    return *found;
}

double widgetWidth(const Drawn& drawn) {
    return finiteOrZero(drawn.widget.width());
}

double widgetHeight(const Drawn& drawn) {
    return finiteOrZero(drawn.widget.height());
}

double twoDecimals(double value) {
    return roundHalfAway(value, 0.01);
}

double half(double value) {
    return roundHalfAway(value, 0.5);
}

bool hasArea(const QRectF& rect) {
    return rect.width() > 0 && rect.height() > 0;
}

}  // namespace

bool isFinitePlacement(const Placement& placement) {
    return std::isfinite(placement.x) && std::isfinite(placement.y) && std::isfinite(placement.width) &&
           std::isfinite(placement.height);
}

std::optional<QRectF> frameOfLayer(const QString& id, const Drawn& drawn, const VisualWidgetDocument& document) {
    if (const std::optional<QRectF> frame = rectIn(drawn.frames, id); frame && hasArea(*frame)) return frame;
    const std::optional<Layer> layer = layerWithID(id, document.layers);
    if (!layer) return std::nullopt;
    const std::optional<ParentAndIndex> place = parentIDAndIndex(document, id);
    if (!place) return std::nullopt;

    QRectF parent(0, 0, widgetWidth(drawn), widgetHeight(drawn));
    if (place->parent) {
        const std::optional<Layer> holder = layerWithID(*place->parent, document.layers);
        if (!holder || !layer->drawingObject || !holder->arrangement ||
            holder->arrangement->arrange != Arrange::overlap)
            return std::nullopt;
        // The holder's frame may itself be worked out this way, so the recursion climbs until it
        // meets a drawn frame or the top level, or gives up.
        const std::optional<QRectF> holderFrame = frameOfLayer(holder->id, drawn, document);
        if (!holderFrame) return std::nullopt;
        parent = *holderFrame;
    }

    // A size without its own entry uses the general placement. In a parent 300 points wide
    // starting at 0, x 10, an offset of 5 and width 50 give a left edge of 35 and a width of 150;
    // a fixed width replaces the 150.
    const Placement p = layer->placements.value(drawn.family, layer->placement);
    const Point offset = layer->offset.value_or(Point{});
    const QRectF frame(parent.left() + parent.width() * p.x / 100 + offset.x,
                       parent.top() + parent.height() * p.y / 100 + offset.y,
                       layer->width.value_or(parent.width() * p.width / 100),
                       layer->height.value_or(parent.height() * p.height / 100));
    if (!isFiniteRect(frame)) return std::nullopt;
    return frame;
}

std::optional<QRectF> drawnRect(const QString& id, const Drawn& drawn) {
    if (const std::optional<QRectF> content = rectIn(drawn.contents, id)) return content;
    return rectIn(drawn.frames, id);
}

// Inverse of the position sum in `frameOfLayer`: left 60 in a parent starting at 10 and 200 wide,
// with an offset of 10, gives x = (60 − 10 − 10) / 200 × 100 = 20.
Placement placementInFrame(const QRectF& rect, const QRectF& parent, const std::optional<Point>& offset) {
    const Point shift = offset.value_or(Point{});
    return Placement{(rect.left() - parent.left() - shift.x) / parent.width() * 100,
                     (rect.top() - parent.top() - shift.y) / parent.height() * 100,
                     rect.width() / parent.width() * 100, rect.height() / parent.height() * 100};
}

Placement placementForDrawnRect(const Layer& layer, const QRectF& rect, double parentWidth, double parentHeight) {
    QRectF r = isFiniteRect(rect) ? rect : QRectF();
    if (layer.kind == LayerKind::text) {
        // The 4 extra points go on the side away from the alignment, so leading text keeps its
        // left edge, centred text its middle and trailing text its right edge.
        double left = 0;
        if (layer.style.alignment == TextAlignment::center) left = 2;
        if (layer.style.alignment == TextAlignment::trailing) left = 4;
        r = QRectF(r.left() - left, r.top() - 1, r.width() + 4, r.height() + 2);
    }
    const double w = finiteOrZero(parentWidth);
    const double h = finiteOrZero(parentHeight);
    Placement placement{0, 0, 0, 0};
    if (w > 0) {
        placement.x = twoDecimals(r.left() / w * 100);
        placement.width = twoDecimals(std::max(2.0, r.width()) / w * 100);
    }
    if (h > 0) {
        placement.y = twoDecimals(r.top() / h * 100);
        placement.height = twoDecimals(std::max(2.0, r.height()) / h * 100);
    }
    // Overflowing values place nothing rather than a broken frame.
    return isFinitePlacement(placement) ? placement : Placement{0, 0, 0, 0};
}

Layer carryPlacements(const Layer& layer, const Drawn& drawn, const std::optional<Layer>& reference) {
    const double w = widgetWidth(drawn);
    const double h = widgetHeight(drawn);
    const QRectF r = rectIn(drawn.frames, layer.id).value_or(QRectF());
    const Placement base = placementForDrawnRect(layer, r, w, h);

    Layer carried = layer;
    carried.placements.clear();
    // Without a usable group frame this one placement serves every size, as the old table has been
    // cleared.
    carried.placement = base;

    const std::optional<QRectF> groupFrame = reference ? rectIn(drawn.frames, reference->id) : std::nullopt;
    if (groupFrame && hasArea(*groupFrame)) {
        const QRectF& f = *groupFrame;
        const double fw = w > 0 ? twoDecimals(f.width() / w * 100) : 0;
        const double fh = h > 0 ? twoDecimals(f.height() / h * 100) : 0;
        // A group too small to show in percent gives no proportions to carry.
        if (fw > 0 && fh > 0) {
            // Position and size are taken as shares of the group. With the group from 100 to 300
            // in a 400-point widget and a non-text layer from 150 to 200, dx is 0.25, fw 50, the
            // layer's width 12.5 and kx 0.25; where the group has x 10 and width 80, the layer
            // gets x 30 and width 20.
            const double dx = (r.left() - f.left()) / f.width();
            const double dy = (r.top() - f.top()) / f.height();
            const double kx = base.width / fw;
            const double ky = base.height / fh;
            const auto transform = [&](const Placement& q) {
                return Placement{twoDecimals(q.x + dx * q.width), twoDecimals(q.y + dy * q.height),
                                 twoDecimals(kx * q.width), twoDecimals(ky * q.height)};
            };
            for (auto it = reference->placements.cbegin(); it != reference->placements.cend(); ++it) {
                // The drawn size has its measured placement already, and the main size lives in
                // `placement` rather than in the table.
                if (it.key() == drawn.family || it.key() == drawn.main) continue;
                if (const Placement moved = transform(*it); isFinitePlacement(moved))
                    carried.placements.insert(it.key(), moved);
            }
            // When the drawn size is not the main one, the measured placement belongs to that size
            // alone, so `placement` is derived from the group's.
            if (drawn.family != drawn.main) {
                carried.placements.insert(drawn.family, base);
                if (const Placement moved = transform(reference->placement); isFinitePlacement(moved))
                    carried.placement = moved;
            }
        }
    }

    // The drawn position already includes the offset, and a fixed size would override the
    // percentages, so keeping either would move or resize the layer again.
    carried.offset.reset();
    carried.width.reset();
    carried.height.reset();
    carried.fillWidth = false;
    carried.fillHeight = false;
    return carried;
}

Layer fitToDrawn(const Layer& layer, const std::optional<Drawn>& drawn) {
    Layer fitted = layer;
    fitted.offset.reset();
    fitted.width.reset();
    fitted.height.reset();
    fitted.fillWidth = false;
    fitted.fillHeight = false;
    fitted.fitWidth = false;
    fitted.fitHeight = false;
    if (!drawn) return fitted;

    const auto pinBoth = [&](const std::optional<QRectF>& r) {
        if (!r) return;
        fitted.width = half(r->width());
        fitted.height = half(r->height());
    };
    switch (layer.kind) {
    case LayerKind::text: {
        const auto found = drawn->fontSizes.constFind(layer.id);
        // Only text drawn clearly smaller than its style gets a new size: against 17, the value
        // used when none is set, 14.3 becomes 14.5 while 16.8 changes nothing.
        if (found != drawn->fontSizes.cend() && std::isfinite(*found) &&
            *found < layer.style.size.value_or(17) - 0.25)
            fitted.style.size = half(*found);
        break;
    }
    case LayerKind::icon:
    case LayerKind::shape:
    case LayerKind::ring:
    case LayerKind::progressBar:
    case LayerKind::gauge:
    case LayerKind::image:
        pinBoth(drawnRect(layer.id, *drawn));
        break;
    case LayerKind::line:
        if (const std::optional<QRectF> r = drawnRect(layer.id, *drawn)) fitted.width = half(r->width());
        break;
    case LayerKind::list:
    case LayerKind::calendar:
    case LayerKind::chart:
        pinBoth(rectIn(drawn->frames, layer.id));
        break;
    case LayerKind::group:
        // Reads the flags from the original layer, because the copy's were cleared above; a group
        // that fits its contents both ways stays unpinned.
        if (!(layer.fitWidth && layer.fitHeight)) pinBoth(rectIn(drawn->frames, layer.id));
        break;
    case LayerKind::container:
    case LayerKind::page:
        break;
    }
    return fitted;
}

QMap<QString, Placement> bottomAnchoredPlacements(const QString& size, const QMap<QString, QSizeF>& sizes,
                                                  const Placement& placement, double margin) {
    QMap<QString, Placement> table;
    const auto found = sizes.constFind(size);
    if (found == sizes.cend()) return table;
    const double height = found->height();
    if (!(height > 0) || !std::isfinite(height)) return table;
    const double bottom = (placement.y + placement.height) / 100 * height;
    // Written so that a bottom that is not a number also fails the test and gives an empty table.
    if (!(std::abs(bottom - (height - margin)) <= 2)) return table;
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        if (it.key() == size) continue;
        const double t = it->height();
        if (!(t > 0) || !std::isfinite(t)) continue;
        // With margin 20, y 10 and height 80 on a 200-point size, the bottom is at 180 and counts
        // as anchored; a 400-point size then gets 95 − 10 = 85. Rounding down keeps the bottom
        // from passing the margin.
        const double h = floorTo((t - margin) / t * 100 - placement.y, 0.5);
        // Heights under 10 percent and changes below half a percent get no entry.
        if (std::isfinite(h) && h >= 10 && std::abs(h - placement.height) >= 0.5)
            table.insert(it.key(), Placement{placement.x, placement.y, placement.width, h});
    }
    return table;
}

}  // namespace document
