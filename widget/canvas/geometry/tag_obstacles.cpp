/*
 * Collects the rectangles and points that name tags are tested against. tagObstacles and
 * rowTagCollides share one collector but differ in units: the first scales the rectangles up to
 * canvas points, the second keeps widget points and divides the tag's own measures by the scale.
 * Without a preview the collector returns nothing, so no row tag collides.
 */
#include "widget/canvas/geometry/tag_obstacles.h"

#include "widget/canvas/geometry/outline_geometry.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"

namespace canvas {

namespace {

// leftOut and skipGroups act on layer frames alone; page elements of the group kind are dropped
// either way.
QList<QRectF> obstacles(const VisualEditorModel& editor, const QSet<QString>& leftOut, bool skipGroups) {
    QList<QRectF> found;
    const auto& preview = editor.preview();
    if (!preview) return found;
    for (const HTMLWidgetRenderer::EditableElement& element : preview->elements) {
        if (element.hidden || element.kind == HTMLWidgetRenderer::EditableElement::Kind::group) continue;
        found.append(QRectF(element.x, element.y, element.width, element.height));
    }
    for (const HTMLWidgetRenderer::LayerFrame& frame : preview->layerFrames) {
        if (leftOut.contains(frame.id)) continue;
        const std::optional<document::Layer> layer = document::layerWithID(frame.id, editor.document().layers);
        // A frame whose id matches no layer in the document is skipped like a hidden one.
        if (!layer || layer->hidden) continue;
        if (skipGroups && layer->kind == document::LayerKind::group) continue;
        QRectF rect(frame.x, frame.y, frame.width, frame.height);
        if (frame.content) {
            const QRectF content(frame.content->x, frame.content->y, frame.content->width, frame.content->height);
            const QRectF cut = rect.intersected(content);
            // A content box that misses the frame leaves an empty cut, and the whole frame then
            // stays the obstacle. A frame spanning 0 to 100 with content from 10 to 60 is narrowed
            // to the latter.
            if (!cut.isNull() && !cut.isEmpty()) rect = cut;
        }
        found.append(rect);
    }
    return found;
}

}  // namespace

QList<QRectF> tagObstacles(const VisualEditorModel& editor, const QSet<QString>& leftOut, double scale) {
    QList<QRectF> found = obstacles(editor, leftOut, true);
    for (QRectF& rect : found)
        rect = QRectF(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale);
    return found;
}

QList<QPointF> handlePoints(const std::optional<QRectF>& selectionFrame, const std::optional<QPointF>& listHandle,
                            double scale) {
    if (!selectionFrame) return {};
    const QRectF outline = ringRect(*selectionFrame, scale);
    QList<QPointF> points;
    if (listHandle) points.append(*listHandle);
    points << outline.topLeft() << outline.topRight() << outline.bottomLeft() << outline.bottomRight();
    return points;
}

bool rowTagCollides(const VisualEditorModel& editor, const QString& title, const std::optional<QString>& listID,
                    const QRectF& rect, double scale) {
    const QSet<QString> leftOut = listID ? QSet<QString>{*listID} : QSet<QString>{};
    // The scale must not be zero. At scale 2 a title estimated at 53 points gives a tag 34.5 wide
    // and 4.5 high, starting 4 to the right of the rectangle's left edge. It ends on the
    // rectangle's top edge, so what counts is content reaching above that edge.
    const QRectF tag(rect.x() + 8 / scale, rect.y() - 9 / scale, (estimatedTagWidth(title) + 16) / scale, 9 / scale);
    for (const QRectF& obstacle : obstacles(editor, leftOut, false))
        if (obstacle.intersects(tag)) return true;
    return false;
}

}  // namespace canvas
