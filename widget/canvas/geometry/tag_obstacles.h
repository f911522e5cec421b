// What a name tag on the canvas keeps clear of: the drawn layers and page elements it should
// not cover, the handle points it must not sit on, and the overlap test of a fixed row tag.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

class VisualEditorModel;

namespace canvas {

// Shown page elements that are no group, then the frames of shown layers that are no group
// and not left out (cut to their content box when it lies in the frame), × s.
QList<QRectF> tagObstacles(const VisualEditorModel& editor, const QSet<QString>& leftOut, double scale);
// The whole-list handle point, when there is one, then the corners of the selection's outline:
// top-left, top-right, bottom-left, bottom-right. Empty without a selection frame.
QList<QPointF> handlePoints(const std::optional<QRectF>& selectionFrame, const std::optional<QPointF>& listHandle,
                            double scale);
// Whether a tag with the title above the rectangle (widget points) would cover drawn content:
// the obstacles in widget points, with only the list left out and groups counted.
bool rowTagCollides(const VisualEditorModel& editor, const QString& title, const std::optional<QString>& listID,
                    const QRectF& rect, double scale);

}  // namespace canvas
