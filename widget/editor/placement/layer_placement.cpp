// Room for a layer about to be added: its expected size, what of the last preview it must not
// cover, the largest free rectangle for it, the placement that results, the fallback search on
// placements alone, and where a new layer of a kind lands on the canvas.
#include "widget/editor/visual_editor_model.h"

#include "platform/foundation/numbers.h"
#include "platform/foundation/text.h"
#include "widget/document/model/calendar_spec.h"
#include "widget/document/queries/picture_colors.h"
#include "widget/document/tree/free_spots.h"
#include "widget/document/tree/layer_tree.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

using document::Layer;
using document::LayerKind;
using document::Placement;

// Drawn obstacles are grown by this many points on every side.
constexpr double obstacleMargin = 3;
// Grid step handed to findFreeSpot, in the same points as the obstacles and the page size.
constexpr double freeSpotCell = 4;

// A frame at 10, 10 of 20 by 20 becomes 7, 7 of 26 by 26, so a new layer keeps a small gap from
// what is drawn.
QRectF grown(const QRectF& rect) {
    return rect.adjusted(-obstacleMargin, -obstacleMargin, obstacleMargin, obstacleMargin);
}

// Rectangles that only touch do not overlap.
bool overlaps(const Placement& a, const Placement& b) {
    // Strict comparisons let edges meet: a placement ending at x 50 leaves one starting at x 50
    // free.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

double roundedHalf(double value) { return roundHalfAway(value, 0.5); }

}  // namespace

// Gives the size in points a layer is expected to take, before it has ever been drawn. layerRect
// uses it as the size to search for and as the upper limit of the result, except for the height of
// charts and lists.
std::optional<QSizeF> VisualEditorModel::estimatedSize(const Layer& layer, double areaWidth,
                                                       double areaHeight) const {
    switch (layer.kind) {
    case LayerKind::text: {
        const double size = layer.style.size.value_or(24);
        QString shown = layer.text;
        // A bound text is measured by its current value; until one is known, the stored text
        // stands in.
        if (layer.binding)
            if (const std::optional<QString> value = boundValue(*layer.binding))
                shown = *value;
        // Counting graphemes makes an emoji of several code points one character. The minimum of
        // three keeps an empty or very short text from getting a sliver.
        const double characters = double(std::max<qsizetype>(graphemeCount(shown), 3));
        const double symbolRoom = layer.symbol ? 1.3 * size : 0;
        // "Hello" at size 24 without a symbol gives 5 * 24 * 0.58 + 10 = 79.6 wide and 33.6 high;
        // a symbol adds 31.2 to the width.
        return QSizeF(characters * size * 0.58 + symbolRoom + 10, size * 1.4);
    }
    case LayerKind::icon:
        return QSizeF(30, 30);
    case LayerKind::shape:
        return QSizeF(64, 44);
    case LayerKind::line:
        return QSizeF(std::min(0.6 * areaWidth, 160.0), 8);
    case LayerKind::ring:
    case LayerKind::gauge:
        return QSizeF(56, 56);
    case LayerKind::progressBar:
        return QSizeF(std::min(0.6 * areaWidth, 160.0), 12);
    case LayerKind::list:
        return QSizeF(areaWidth - 20, 0.72 * areaHeight);
    case LayerKind::group:
        return QSizeF(std::min(0.55 * areaWidth, 170.0), std::min(0.42 * areaHeight, 64.0));
    case LayerKind::image:
        return QSizeF(0.5 * areaWidth, 0.5 * areaHeight);
    case LayerKind::calendar:
        return calendarPreferredSize(layer.calendar.value_or(document::CalendarSpec{}), areaWidth, areaHeight);
    case LayerKind::chart:
        // The height is 70 percent of the area but leaves 40 points over, and never drops below
        // 60: an area 200 high gives 140, one 120 high gives 80, one 80 high gives 60.
        return QSizeF(areaWidth - 24, std::max(std::min(0.7 * areaHeight, areaHeight - 40), 60.0));
    case LayerKind::container:
    case LayerKind::page:
        return QSizeF(areaWidth - 24, std::max(0.6 * areaHeight, 60.0));
    }
    return std::nullopt;
}

// Despite its name it returns obstacles: the rectangles, in canvas points, that the layer must not
// cover on that page. No preview gives nullopt, which differs from an empty list, where the whole
// page is free.
std::optional<QList<QRectF>> VisualEditorModel::placementsForSizes(const Layer& layer,
                                                                   const std::optional<QString>& excluded,
                                                                   const std::optional<QString>& pageID) const {
    const std::optional<Preview>& drawn = preview_.get();
    if (!drawn)
        return std::nullopt;
    const QRectF page = pageRect(pageID);
    const QString sizeKey = rawValue(family_.get());
    QList<Layer> candidates = document::childrenOfLayer(document_.get(), pageID);
    // Whole layers are dropped first, so neither their frames nor their stored placements can
    // block the page.
    candidates.removeIf([](const Layer& candidate) { return candidate.whole; });
    const auto visibleCandidate = [&candidates](const QString& id) -> const Layer* {
        for (const Layer& candidate : candidates)
            if (candidate.id == id && !candidate.hidden)
                return &candidate;
        return nullptr;
    };

    QList<QRectF> obstacles;
    // Elements of the base page block only while no separate page is edited.
    if (!pageID)
        for (const HTMLWidgetRenderer::EditableElement& element : drawn->elements)
            if (!element.hidden && element.kind != HTMLWidgetRenderer::EditableElement::Kind::group)
                obstacles.append(grown(QRectF(element.x, element.y, element.width, element.height)));

    QSet<QString> framed;
    for (const HTMLWidgetRenderer::LayerFrame& frame : drawn->layerFrames) {
        // Each frame is noted before the checks that may skip it, so the second loop below does
        // not add a drawn layer again from its stored placement.
        framed.insert(frame.id);
        // The excluded layer is the one being placed again; it must not block its own spot.
        if (excluded && frame.id == *excluded)
            continue;
        const Layer* candidate = visibleCandidate(frame.id);
        if (!candidate || document::isBigPicture(*candidate, sizeKey))
            continue;
        QRectF rect(frame.x, frame.y, frame.width, frame.height);
        // A frame can be larger than what it draws. For a text in the way, or when a list is being
        // placed, only the drawn part blocks; an empty intersection keeps the full frame.
        if (frame.content && (layer.kind == LayerKind::list || candidate->kind == LayerKind::text)) {
            const QRectF inner =
                rect.intersected(QRectF(frame.content->x, frame.content->y, frame.content->width, frame.content->height));
            if (!inner.isEmpty())
                rect = inner;
        }
        obstacles.append(grown(rect));
    }

    // Layers the last preview has no frame for still take up room, worked out from their stored
    // placement.
    for (const Layer& candidate : candidates) {
        if (candidate.hidden || framed.contains(candidate.id) || document::isBigPicture(candidate, sizeKey) ||
            (excluded && candidate.id == *excluded))
            continue;
        // The placement is in percent of the page: x 50 on a page that starts at 20 and is 300
        // wide lands at 20 + 150 = 170 points.
        const Placement at = document::frameAt(candidate, sizeKey);
        obstacles.append(grown(QRectF(page.x() + at.x / 100 * page.width(), page.y() + at.y / 100 * page.height(),
                                      at.width / 100 * page.width(), at.height / 100 * page.height())));
    }
    return obstacles;
}

// Searches for the free rectangle for a layer of the given size and returns it in canvas points.
// It moves nothing; the result may be larger than asked for, and layerRect trims it.
std::optional<QRectF> VisualEditorModel::movedPlacement(const Layer& layer, const std::optional<QString>& excluded,
                                                        double width, double height) const {
    if (!preview_.get())
        return std::nullopt;
    const std::optional<QString>& pageID = editingPage_.get();
    std::optional<QList<QRectF>> obstacles = placementsForSizes(layer, excluded, pageID);
    if (!obstacles)
        return std::nullopt;
    const QRectF page = pageRect(pageID);
    // findFreeSpot is told only the page's width and height, so obstacles are shifted to the
    // page's own origin and the result is shifted back afterwards.
    for (QRectF& obstacle : *obstacles)
        obstacle.translate(-page.topLeft());
    std::optional<QRectF> found =
        document::findFreeSpot(*obstacles, page.width(), page.height(), width, height, freeSpotCell);
    if (found)
        found->translate(page.topLeft());
    return found;
}

// Fits the layer into the free rectangle and converts it to a placement in percent of the canvas.
// Nullopt means no preview, no estimate, no room or a calendar that does not fit; landingRect then
// falls back to freeSpot.
std::optional<Placement> VisualEditorModel::layerRect(const Layer& layer, const std::optional<QString>& excluded) const {
    const std::optional<Preview>& drawn = preview_.get();
    if (!drawn)
        return std::nullopt;
    const bool onPage = editingPage_.get().has_value();
    const QRectF page = pageRect(editingPage_.get());
    const std::optional<QSizeF> estimate = estimatedSize(layer, page.width(), page.height());
    if (!estimate)
        return std::nullopt;
    std::optional<QRectF> spot = movedPlacement(layer, excluded, estimate->width(), estimate->height());
    if (!spot)
        return std::nullopt;
    // setTop moves the upper edge and leaves the lower one, so a spot at 20 with height 80 becomes
    // one at 25 with height 75.
    if (layer.kind == LayerKind::calendar && spot->top() > 12 && spot->height() > 60)
        spot->setTop(spot->top() + 5);

    // The layer takes no more than its estimate and is centred in whatever the spot has left over.
    const double width = std::min(spot->width(), estimate->width());
    double height = std::min(spot->height(), estimate->height());
    const double x = spot->center().x() - width / 2;
    double y = spot->center().y() - height / 2;
    if (layer.calendar) {
        // A calendar's top edge is worked out from its spec instead of centring; no answer means
        // the spot is unsuitable.
        const std::optional<double> overlay = calendarOverlayY(*layer.calendar, height, *spot);
        if (!overlay)
            return std::nullopt;
        y = *overlay;
    }
    // Charts and lists fill the spot downwards instead of using the estimated height. With a main
    // page ending at 155 and a spot from 40 to 155, top is 40 + 8 = 48, bottom is 155 - 12 = 143,
    // and the height is 95.
    if (layer.kind == LayerKind::chart || layer.kind == LayerKind::list) {
        const double top = spot->top() + std::min(0.1 * spot->height(), 8.0);
        const double bottom = std::min(page.bottom() + (onPage ? -4.0 : -12.0), spot->bottom());
        const double room = bottom - top;
        // With less than 24 points of room, the centred position and estimated height from above
        // stay.
        if (room >= 24) {
            y = top;
            height = room;
            // Side by side lists need only a strip: on a page 400 high that is 136 points, on a
            // low page 96, and in both cases no more than the room.
            if (layer.list && layer.list->layout == document::ListLayout::sideBySide)
                height = std::min(std::max(0.34 * page.height(), 96.0), room);
        }
    }
    const QSizeF canvas = drawn->points;
    return Placement{roundedHalf(x / canvas.width() * 100), roundedHalf(y / canvas.height() * 100),
                     roundedHalf(width / canvas.width() * 100), roundedHalf(height / canvas.height() * 100)};
}

// Finds a place from placements alone, without drawn frames. It always returns one, so it serves
// as the last resort when layerRect gives nothing.
Placement VisualEditorModel::freeSpot(const Placement& wanted) const {
    const std::optional<Preview>& drawn = preview_.get();
    // On a separate page there is no search: the layer is centred on the page. The size check also
    // keeps the divisions below from dividing by zero.
    if (editingPage_.get() && drawn && drawn->points.width() > 0 && drawn->points.height() > 0) {
        const QRectF page = pageRect(editingPage_.get());
        const QSizeF canvas = drawn->points;
        // Wanted 60 percent of a canvas 400 wide is 240 points; on a page 200 wide that is cut to
        // 180, which goes back as 45 percent of the canvas.
        const double width = std::min(0.9 * page.width(), wanted.width / 100 * canvas.width());
        const double height = std::min(0.9 * page.height(), wanted.height / 100 * canvas.height());
        const QPointF middle = page.center();
        return Placement{(middle.x() - width / 2) / canvas.width() * 100,
                         (middle.y() - height / 2) / canvas.height() * 100, width / canvas.width() * 100,
                         height / canvas.height() * 100};
    }

    const QString sizeKey = rawValue(family_.get());
    const QList<Layer>& layers = document_.get().layers;
    QList<Placement> obstacles;
    // Hidden layers, whole layers and big pictures do not block, the same rule placementsForSizes
    // follows.
    for (const Layer& layer : layers)
        if (!layer.hidden && !layer.whole && !document::isBigPicture(layer, sizeKey))
            obstacles.append(document::frameAt(layer, sizeKey));
    const auto isFree = [&obstacles](const Placement& placement) {
        return std::none_of(obstacles.cbegin(), obstacles.cend(),
                            [&placement](const Placement& obstacle) { return overlaps(placement, obstacle); });
    };
    if (isFree(wanted))
        return wanted;

    // Rows from the top, left to right; the nearest corner wins, the earlier one on a tie.
    std::optional<Placement> best;
    double bestDistance = 0;
    // Leaves 4 percent free at the far edge: a height of 30 gives 66, so rows run from 4 to 64.
    // The lower limit of 4 keeps one row to try even for a very tall layer.
    const double lastY = std::max(96 - wanted.height, 4.0);
    const double lastX = std::max(96 - wanted.width, 4.0);
    for (int row = 1; 4.0 * row <= lastY; ++row) {
        for (int column = 1; 4.0 * column <= lastX; ++column) {
            const Placement candidate{4.0 * column, 4.0 * row, wanted.width, wanted.height};
            if (!isFree(candidate))
                continue;
            const double distance = std::hypot(candidate.x - wanted.x, candidate.y - wanted.y);
            if (!best || distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
    }
    if (best)
        return *best;
    // With nothing free, layers overlap but are staggered by their number: 7 layers give 7 % 6 =
    // 1, a shift of 5 percent. The limits keep the right and lower edges within 100.
    const double step = 5.0 * double(layers.size() % 6);
    return Placement{std::min(wanted.x + step, 100 - wanted.width), std::min(wanted.y + step, 100 - wanted.height),
                     wanted.width, wanted.height};
}

// Shows where a new layer of the kind would go by running the placement on a freshly made one,
// then turns percentages back into canvas points.
std::optional<QRectF> VisualEditorModel::landingRect(LayerKind kind) const {
    const std::optional<Preview>& drawn = preview_.get();
    if (!drawn)
        return std::nullopt;
    const Layer layer = document::makeLayer(kind);
    const Placement placed = layerRect(layer, std::nullopt).value_or(freeSpot(layer.placement));
    const QSizeF canvas = drawn->points;
    return QRectF(placed.x / 100 * canvas.width(), placed.y / 100 * canvas.height(),
                  placed.width / 100 * canvas.width(), placed.height / 100 * canvas.height());
}
