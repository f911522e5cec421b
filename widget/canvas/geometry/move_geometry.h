// The numbers of moving by drag: the start distance, the grab margin around the selection, the
// middle snap and the key by which group drops are compared.
#pragma once

#include "widget/editor/visual_editor_model.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace canvas {

// Canvas points a press must travel before a drag starts.
inline constexpr double kDragStartDistance = 4.0;
// Widget points around the selection's drawn frame that still grab it.
inline constexpr double kGrabMargin = 10.0;

bool reachesDragStart(QPointF translation);
QRectF grabArea(const QRectF& frame);

// 5 canvas points in widget points, never more than 10 widget points.
double snapDistance(double scale);

struct MiddleSnap {
    QPointF translation;
    bool x = false;
    bool y = false;
};
// The translation with each axis pulled onto the widget's centre line when the moved
// rectangle's centre lies strictly within the snap distance of it (both tested unsnapped).
MiddleSnap snapToMiddle(const QRectF& start, QPointF translation, QSizeF points, double scale);

// `into` is keyed by its target, `out` by "out"; the index does not count.
std::optional<QString> dropKey(const std::optional<VisualEditorModel::Drop>& drop);
// A drop offered where there was none, or for another target.
bool dropTicks(const std::optional<VisualEditorModel::Drop>& before, const std::optional<VisualEditorModel::Drop>& now);

// The size a resize drag stands for before the model's size rules: at least 6 × 6.
QSizeF rawResizeSize(const QRectF& start, QPointF translation);

}  // namespace canvas
