/*
 * Works out the selection's rectangle by asking several sources in order: a list's first row, the
 * running drag, the settled frame, then the preview. The outcome passes through isDrawable, so
 * callers get nothing when a source yields a rectangle that fails it. During a resize the size
 * comes from resizeDragSize, so the outline follows the model's size rules and not the raw pointer
 * movement.
 */
#include "widget/canvas/geometry/selection_frame.h"

#include "widget/canvas/geometry/canvas_layout.h"
#include "widget/canvas/geometry/move_geometry.h"
#include "widget/editor/visual_editor_model.h"

namespace canvas {

namespace {

using Selection = VisualEditorModel::Selection;

// Answers only when the selection is the list layer itself: a whole-list selection, or one whose
// list has another id, gets nothing. A list without rows uses its preview frame if it is marked
// empty.
std::optional<QRectF> listRowFrame(const VisualEditorModel& editor, const Selection& selection) {
    if (!selection.isLayer() || editor.isWholeList(selection)) return std::nullopt;
    const std::optional<QString> list = editor.listLayerID(selection);
    if (!list || *list != selection.id) return std::nullopt;
    const std::optional<HTMLWidgetRenderer::ListFrame> frame = editor.previewListFrame(selection.id);
    if (!frame) return std::nullopt;
    if (!frame->rows.isEmpty()) {
        const auto& row = frame->rows.first();
        return QRectF(row.x, row.y, row.width, row.height);
    }
    if (frame->empty) return editor.previewFrame(selection);
    return std::nullopt;
}

std::optional<QRectF> frameIn(const VisualEditorModel& editor, const std::optional<Drag>& drag,
                              const std::optional<Settled>& settled) {
    const std::optional<Selection>& selection = editor.selection();
    if (!selection) return std::nullopt;
    // The row is asked for only without a settled frame and without a drag of a single layer,
    // because it would otherwise hide the moving or settled rectangle handled below.
    if ((!drag || drag->list) && !settled) {
        if (std::optional<QRectF> row = listRowFrame(editor, *selection)) return row;
    }
    // A drag of another selection, or in a mode other than move and resize, falls through to the
    // settled frame or the preview.
    if (drag && !drag->list && drag->selection == selection) {
        if (drag->mode == Mode::move) return drag->start.translated(drag->translation);
        if (drag->mode == Mode::resize) return QRectF(drag->start.topLeft(), resizeDragSize(editor, *drag));
    }
    if (settled && settled->selection == *selection) return settled->frame;
    return editor.previewFrame(*selection);
}

}  // namespace

std::optional<QRectF> selectionFrame(const VisualEditorModel& editor, const std::optional<Drag>& drag,
                                     const std::optional<Settled>& settled) {
    std::optional<QRectF> frame = frameIn(editor, drag, settled);
    if (frame && !isDrawable(*frame)) return std::nullopt;
    return frame;
}

QSizeF resizeDragSize(const VisualEditorModel& editor, const Drag& drag) {
    const QSizeF raw = rawResizeSize(drag.start, drag.translation);
    // Without a selection there is no layer whose size rules could be applied.
    if (!drag.selection) return raw;
    if (drag.selection->isLayer() && drag.list) return editor.sizeFromDrawnFrame(drag.selection->id, raw.width(), raw.height());
    return editor.sizeForHandleDrag(*drag.selection, raw.width(), raw.height());
}

}  // namespace canvas
