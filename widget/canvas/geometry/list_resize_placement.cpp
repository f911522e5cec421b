/*
 * Places the handle that resizes a whole list while something inside it is selected, and keeps it
 * apart from the selection's own knob. listResizePlacement first rules out the states without a
 * handle, then takes the list's rectangle from the preview or from the running drag, and asks
 * listHandleNudge for the push. handlePoints adds the resulting handle to the selection's points
 * for the code that places tags.
 */
#include "widget/canvas/geometry/list_resize_placement.h"

#include "widget/canvas/geometry/outline_geometry.h"
#include "widget/canvas/geometry/selection_frame.h"
#include "widget/canvas/geometry/tag_obstacles.h"
#include "widget/editor/visual_editor_model.h"

#include <cmath>

namespace canvas {

// With the corner at (200, 100) and the knob at (190, 90), both gaps are 10 and both pushes 10 +
// 39 = 49. An outline 200 wide has room, so the handle moves left to 151, exactly 39 from the
// knob.
QPointF listHandleNudge(const QRectF& outline, QPointF knob) {
    const QPointF handle = outline.bottomRight();
    if (!(std::abs(handle.x() - knob.x()) < kListHandleClearance &&
          std::abs(handle.y() - knob.y()) < kListHandleClearance))
        return {};
    const QPointF push(handle.x() - knob.x() + kListHandleClearance, handle.y() - knob.y() + kListHandleClearance);
    // The width test keeps the handle at least 16 from the outline's left edge. A longer push left
    // than up also falls through to the upward one.
    if (outline.width() - 16 >= push.x() && push.x() <= push.y()) return {-push.x(), 0};
    if (outline.height() - 16 >= push.y()) return {0, -push.y()};
    return {knob.x() + kListHandleClearance - handle.x(), 0};
}

std::optional<ListResizePlacement> listResizePlacement(const VisualEditorModel& editor, const std::optional<Drag>& drag,
                                                       const std::optional<Settled>& settled, double scale) {
    if (!editor.picking().isEmpty() || settled) return std::nullopt;
    const std::optional<VisualEditorModel::Selection>& selection = editor.selection();
    if (!selection || editor.isWholeList(selection)) return std::nullopt;
    const std::optional<QString> list = editor.listLayerID(selection);
    if (!list) return std::nullopt;
    if (editor.listDraft() && editor.listDraft()->id == *list) return std::nullopt;
    const std::optional<HTMLWidgetRenderer::ListFrame> frame = editor.previewListFrame(*list);
    if (!frame) return std::nullopt;
    if (selection->isLayer() && selection->id == *list && frame->rows.isEmpty()) return std::nullopt;
    const bool ownDrag = drag && drag->mode == Mode::resize && drag->list;
    std::optional<QRectF> rect;
    // Any drag other than the list's own resize leaves `rect` empty and so ends in no placement.
    if (!drag) rect = editor.previewFrame(VisualEditorModel::Selection::layer(*list));
    else if (ownDrag) rect = QRectF(drag->start.topLeft(), resizeDragSize(editor, *drag));
    if (!rect) return std::nullopt;
    const QRectF outline(rect->x() * scale - 3, rect->y() * scale - 3, rect->width() * scale + 6,
                         rect->height() * scale + 6);
    QPointF nudge;
    // The push from the drag is reused because one recomputed from the live size could switch
    // direction and make the handle jump under the pointer.
    if (ownDrag) nudge = drag->nudge;
    else if (const std::optional<QRectF> selected = selectionFrame(editor, drag, settled))
        nudge = listHandleNudge(outline, ringRect(*selected, scale).bottomRight());
    return ListResizePlacement{*list, outline, outline.bottomRight() + nudge, nudge};
}

QList<QPointF> handlePoints(const VisualEditorModel& editor, const std::optional<Drag>& drag,
                            const std::optional<Settled>& settled, double scale) {
    const std::optional<ListResizePlacement> list = listResizePlacement(editor, drag, settled, scale);
    return handlePoints(selectionFrame(editor, drag, settled), list ? std::optional(list->handle) : std::nullopt,
                        scale);
}

}  // namespace canvas
