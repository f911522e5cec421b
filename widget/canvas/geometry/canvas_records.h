// The canvas's two private records: the drag under way on the picture and a finished move or
// resize whose result the preview does not show yet. Rectangles are in widget points.
#pragma once

#include "widget/editor/visual_editor_model.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace canvas {

enum class Mode { move, resize, pan };

struct Drag {
    Mode mode = Mode::move;
    // What is moved or resized; none for a pan.
    std::optional<VisualEditorModel::Selection> selection;
    QRectF start;
    // The offset so far, after middle snapping.
    QPointF translation;
    bool snapX = false;
    bool snapY = false;
    // The picture of the moved thing, cut from the preview at the start.
    std::optional<QImage> piece;
    // The canvas pan when a pan began, in canvas points.
    QPointF panStart;
    std::optional<VisualEditorModel::Drop> drop;
    bool selectWhenDone = false;
    // A drag of the whole-list handle, and what it carries.
    bool list = false;
    QPointF nudge;
};

struct Settled {
    VisualEditorModel::Selection selection;
    QRectF frame;
    std::optional<QImage> piece;
    QRectF original;
    qint64 revision = 0;
};

}  // namespace canvas
