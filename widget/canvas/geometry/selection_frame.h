// The selection's current rectangle in widget points: a list's first row, the dragged or
// settled rectangle, else its drawn frame in the last preview; and the size a resize drag
// stands for.
#pragma once

#include "widget/canvas/geometry/canvas_records.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

class VisualEditorModel;

namespace canvas {

std::optional<QRectF> selectionFrame(const VisualEditorModel& editor, const std::optional<Drag>& drag,
                                     const std::optional<Settled>& settled);

// The start size plus the translation, each at least 6, through the model's size rules.
QSizeF resizeDragSize(const VisualEditorModel& editor, const Drag& drag);

}  // namespace canvas
