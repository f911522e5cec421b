// A calendar fitted to the widget: its placement on the size being edited and, on the main page
// of a layered widget, its own placement in the free room of every other desktop size; and its
// month title switched off when the small size draws text above it.
#include "widget/editor/visual_editor_model.h"

#include "platform/foundation/numbers.h"
#include "widget/document/model/calendar_spec.h"
#include "widget/document/queries/picture_colors.h"
#include "widget/document/tree/free_spots.h"
#include "widget/document/tree/layer_descendants.h"

#include <QSet>

#include <algorithm>

namespace {

using document::Layer;
using document::Placement;

// Obstacles are grown by this many points on every side; free room is searched in cells this large.
constexpr double obstacleMargin = 3;
constexpr double freeSpotCell = 4;

// The layer's placement on the size in points of a canvas that large.
QRectF pointsOn(const Placement& at, const QSizeF& canvas) {
    return QRectF(at.x / 100 * canvas.width(), at.y / 100 * canvas.height(), at.width / 100 * canvas.width(),
                  at.height / 100 * canvas.height());
}

double percentHalf(double points, double extent) { return roundHalfAway(points / extent * 100, 0.5); }

}  // namespace

void VisualEditorModel::fitCalendarToSize(Layer& layer) const {
    const QString edited = rawValue(family_.get());
    const Placement onEdited = layerRect(layer, layer.id).value_or(document::makeLayer(layer.kind).placement);
    layer.placements.clear();
    layer.placement = onEdited;

    const VisualWidgetDocument& current = document_.get();
    if (editingPage_.get() || current.base || !layer.calendar)
        return;
    const document::CalendarSpec& spec = *layer.calendar;

    for (const HTMLWidgetSize size : desktopSizes()) {
        const QString key = rawValue(size);
        if (key == edited)
            continue;
        const QSizeF canvas = canvasSize(key);
        if (!(canvas.width() > 0 && canvas.height() > 0))
            continue;
        QList<QRectF> obstacles;
        for (const Layer& other : current.layers)
            if (!other.hidden && !other.whole && other.id != layer.id && !document::isBigPicture(other, key))
                obstacles.append(pointsOn(document::frameAt(other, key), canvas)
                                     .adjusted(-obstacleMargin, -obstacleMargin, obstacleMargin, obstacleMargin));
        const std::optional<QSizeF> wanted = calendarPreferredSize(spec, canvas.width(), canvas.height());
        if (!wanted)
            continue;
        std::optional<QRectF> spot = document::findFreeSpot(obstacles, canvas.width(), canvas.height(),
                                                            wanted->width(), wanted->height(), freeSpotCell);
        if (!spot)
            continue;
        if (spot->top() > 12 && spot->height() > 60)
            spot->setTop(spot->top() + 5);
        const double width = std::min(spot->width(), wanted->width());
        const double height = std::min(spot->height(), wanted->height());
        const std::optional<double> y = calendarOverlayY(spec, height, *spot);
        if (!y)
            continue;
        const double x = spot->center().x() - width / 2;
        layer.placements.insert(key, Placement{percentHalf(x, canvas.width()), percentHalf(*y, canvas.height()),
                                               percentHalf(width, canvas.width()),
                                               percentHalf(height, canvas.height())});
    }

    // Off the main size, the main size's fit is the base placement and the edited size keeps its own.
    const QString main = mainSizeKey();
    if (edited == main || !layer.placements.contains(main))
        return;
    layer.placement = layer.placements.take(main);
    layer.placements.insert(edited, onEdited);
}

void VisualEditorModel::calendarCrowding(Layer& layer) const {
    const std::optional<Preview>& drawn = preview_.get();
    if (editingPage_.get() || family_.get() != HTMLWidgetSize::small || !drawn)
        return;
    if (layer.calendar && layer.calendar->title == document::CalendarTitle::none)
        return;

    QList<QRectF> texts;
    for (const HTMLWidgetRenderer::EditableElement& element : drawn->elements)
        if (!element.hidden && element.kind == HTMLWidgetRenderer::EditableElement::Kind::text)
            texts.append(QRectF(element.x, element.y, element.width, element.height));
    QSet<QString> visibleTexts;
    document::forEachLayer(document_.get(), [&visibleTexts](const Layer& each) {
        if (each.kind == document::LayerKind::text && !each.hidden)
            visibleTexts.insert(each.id);
    });
    for (const HTMLWidgetRenderer::LayerFrame& frame : drawn->layerFrames) {
        if (!visibleTexts.contains(frame.id))
            continue;
        QRectF rect(frame.x, frame.y, frame.width, frame.height);
        if (frame.content) {
            const QRectF inner =
                rect.intersected(QRectF(frame.content->x, frame.content->y, frame.content->width, frame.content->height));
            if (!inner.isNull() && !inner.isEmpty())
                rect = inner;
        }
        texts.append(rect);
    }

    const double top = drawn->points.height() * document::frameAt(layer, rawValue(HTMLWidgetSize::small)).y / 100;
    const bool crowded = std::any_of(texts.cbegin(), texts.cend(), [top](const QRectF& text) {
        return text.height() > 1 && text.center().y() < top;
    });
    if (crowded && layer.calendar)
        layer.calendar->title = document::CalendarTitle::none;
}
