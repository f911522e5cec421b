// The selection's outline as the canvas draws it: around the widget (the background) or around
// a layer or page element, with its corner radius, tag, tag placement and accessibility texts.
#pragma once

#include "widget/canvas/geometry/canvas_layout.h"
#include "widget/canvas/marks/selection_outline.h"

#include <QRectF>
#include <QString>

#include <optional>

class VisualEditorModel;

namespace canvas {

struct SelectionOverlay {
    bool background = false;
    // In picture coordinates.
    QRectF outlineRect;
    SelectionOutline outline;
    QString label;
    QString hint;
    // Corner dots and the resize knob go with a layer or element, never with the background.
    bool handles() const { return !background; }
};

// None while layers are picked, without a selection, or for a layer or element without a frame.
std::optional<SelectionOverlay> selectionOverlay(const VisualEditorModel& editor, const std::optional<QRectF>& frame,
                                                 const CanvasLayout& layout);

}  // namespace canvas
