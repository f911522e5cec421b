/*
 * Works out from the current drag which hint to show and where, then paints it from that result
 * alone. `dropHint` reads the editor and the drag; `paintDropHint` needs only the returned record,
 * so the same rectangle can also place a widget.
 */
#include "widget/canvas/marks/drop_hint.h"

#include "widget/canvas/geometry/list_marks.h"
#include "widget/canvas/geometry/mark_frames.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"

namespace canvas {

std::optional<DropHint> dropHint(const VisualEditorModel& editor, const std::optional<Drag>& drag, double scale) {
    if (!drag || drag->mode != Mode::move || !drag->drop) return std::nullopt;
    const VisualEditorModel::Drop& drop = *drag->drop;
    if (drop.kind == VisualEditorModel::Drop::Case::out) {
        // The translation is in widget points like the start frame, so both are scaled, while the
        // 20 points upward are not: a corner moved to (15, 40) at scale 2 puts the pill at (30,
        // 60).
        const QPointF at = (drag->start.topLeft() + drag->translation) * scale - QPointF(0, 20);
        return DropHint{false, QRectF(at, plainPillSize(kDropOutText)), {}};
    }
    // A list is outlined around its first drawn row, a group around its drawn frame.
    const std::optional<document::Layer> layer = document::layerWithID(drop.target, editor.document().layers);
    std::optional<QRectF> target;
    if (layer && layer->kind == document::LayerKind::list) {
        // A list without drawn rows gets no hint; it does not fall back to its own frame.
        if (const auto list = editor.previewListFrame(drop.target); list && !list->rows.isEmpty())
            target = boxRect(list->rows.first());
    } else {
        target = editor.previewFrame(VisualEditorModel::Selection::layer(drop.target));
    }
    if (!target) return std::nullopt;
    SelectionOutline outline;
    outline.cornerRadius = 11;
    outline.tag = kDropIntoText;
    // Near the top there is no room above the outline: a target at 5 points and scale 2 lies at
    // 10, under 14, so its tag goes below.
    outline.tagBelow = target->top() * scale < 14;
    return DropHint{true, scaledOutset(*target, scale, 5), outline};
}

void paintDropHint(QPainter& painter, const DropHint& hint) {
    if (hint.into) paintSelectionOutline(painter, hint.outline, hint.rect);
    else paintPlainPill(painter, hint.rect, kDropOutText);
}

}  // namespace canvas
