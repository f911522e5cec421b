// The hint shown while a moved layer would go into or out of a group if let go: the "Let go to
// take it out" pill at the moved layer's corner, or an outline 5 points outside the target (a
// list's first row, else the group's drawn frame) with "Let go to put it inside".
#pragma once

#include "widget/canvas/geometry/canvas_records.h"
#include "widget/canvas/marks/selection_outline.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class VisualEditorModel;

namespace canvas {

inline const QString kDropOutText = QStringLiteral("Let go to take it out");
inline const QString kDropIntoText = QStringLiteral("Let go to put it inside");

struct DropHint {
    bool into = false;
    // `out`: the pill; `into`: the outline's frame (canvas points, picture coordinates).
    QRectF rect;
    SelectionOutline outline;
};

// Only while a move carries a drop; none for an `into` target that has no drawn rectangle.
std::optional<DropHint> dropHint(const VisualEditorModel& editor, const std::optional<Drag>& drag, double scale);
void paintDropHint(QPainter& painter, const DropHint& hint);

}  // namespace canvas
