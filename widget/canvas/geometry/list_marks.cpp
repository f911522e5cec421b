/*
 * Works out which list the canvas is concerned with and turns that list's drawn record into
 * rectangles, row badges and landing slots. listPreviewFocus picks the list and bundles its frame,
 * record and direction, and listRowBadges then works from that bundle. The small rectangle helpers
 * serve the badges here and the name tag placement alike. Nothing is kept between calls, so a
 * focus describes the preview as it was when it was made.
 */
#include "widget/canvas/geometry/list_marks.h"

#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"

#include <algorithm>

namespace canvas {

QRectF boxRect(const HTMLWidgetRenderer::ListFrame::Box& box) { return {box.x, box.y, box.width, box.height}; }

QRectF partRect(const HTMLWidgetRenderer::ListFrame::Part& part) {
    return {part.x, part.y, part.width, part.height};
}

QList<QRectF> rowRects(const HTMLWidgetRenderer::ListFrame& record) {
    QList<QRectF> rows;
    rows.reserve(record.rows.size());
    for (const auto& box : record.rows) rows.append(boxRect(box));
    return rows;
}

// `row` is a zero-based index into the record's rows; a row without parts gives an empty list,
// which callers must accept.
QList<QRectF> rowPartRects(const HTMLWidgetRenderer::ListFrame& record, qint64 row) {
    QList<QRectF> parts;
    for (const auto& part : record.parts)
        if (part.row == row) parts.append(partRect(part));
    return parts;
}

bool isListEmptyState(const VisualEditorModel& editor, const QString& id) {
    const std::optional<document::Layer> list = document::listLayerContaining(id, editor.document().layers);
    // The checks run in this order because each guards the next: a list around the layer, its list
    // data, then at least one stored layer. Only the first stored layer is compared.
    if (!list || !list->list || list->list->emptyStorage.isEmpty()) return false;
    return list->list->emptyStorage.first().id == id;
}

std::optional<ListPreviewFocus> listPreviewFocus(const VisualEditorModel& editor,
                                                 const std::optional<QString>& rowLanding) {
    const std::optional<QString> draft = editor.listDraft() ? std::optional(editor.listDraft()->id) : std::nullopt;
    const std::optional<QString> ofSelection = editor.listLayerID(editor.selection());
    // The selection wins over the draft and the draft over the landing row, so a drag over another
    // list does not take the focus from a selected one.
    const std::optional<QString> list = ofSelection ? ofSelection : draft ? draft : rowLanding;
    if (!list) return std::nullopt;
    const std::optional<QRectF> frame = editor.previewFrame(VisualEditorModel::Selection::layer(*list));
    std::optional<HTMLWidgetRenderer::ListFrame> record = editor.previewListFrame(*list);
    if (!frame || !record) return std::nullopt;
    // The record is moved out here, so later code must read `focus.record` and not `record`.
    ListPreviewFocus focus{*list, draft, *frame, std::move(*record), editor.listEntryWord(*list) == u"column", {}};
    // Only a layer of this list's rows is ringed; a layer elsewhere names no part here.
    const std::optional<VisualEditorModel::Selection>& selection = editor.selection();
    // `ofSelection == *list` fails when the focus came from the draft or the landing row, which
    // keeps a selection outside the list from being marked.
    if (selection && selection->isLayer() && ofSelection == *list && selection->id != *list &&
        !isListEmptyState(editor, selection->id))
        focus.selectedPart = selection->id;
    return focus;
}

QList<NumberedBadge> listRowBadges(const VisualEditorModel& editor, const ListPreviewFocus& focus,
                                   const CanvasLayout& layout) {
    const std::optional<qint64> coach = editor.coachStep();
    if (coach && (*coach == 0 || *coach == 1)) return {};
    const PictureRooms rooms = roomsOf(layout);
    QList<NumberedBadge> badges;
    for (qsizetype i = 0; i < focus.record.rows.size(); ++i) {
        // The number comes from the row's index and not from the badges made so far, so if the
        // second of three rows has no place, the others still show 1 and 3.
        if (const auto badge = rowBadgePlacement(rowPartRects(focus.record, i), focus.columns,
                                                 boxRect(focus.record.rows[i]), layout.points, layout.scale, rooms))
            badges.append({int(i) + 1, *badge});
    }
    return badges;
}

// In a row 150 wide, a furthest part ending at 60 puts the 58-wide slot at 66. One ending at 140
// would ask for 146, so the slot stops at 150 - 60 = 90 and ends at 148, over the part if need be.
QRectF landingSlot(const QRectF& row, const QList<QRectF>& parts, bool columns) {
    constexpr double height = 24;
    const double width = columns ? 30 : 58;
    const double x = row.center().x() - width / 2;
    const double y = row.center().y() - height / 2;
    if (parts.isEmpty()) return {x, y, width, height};
    if (columns) {
        // Starting from the first part instead of zero keeps the result right for parts at
        // negative coordinates.
        double lowest = parts.first().bottom();
        for (const QRectF& part : parts) lowest = std::max(lowest, part.bottom());
        return {x, std::min(row.bottom() - 26, lowest + 4), width, height};
    }
    double furthest = parts.first().right();
    for (const QRectF& part : parts) furthest = std::max(furthest, part.right());
    return {std::min(row.right() - 60, furthest + 6), y, width, height};
}

}  // namespace canvas
