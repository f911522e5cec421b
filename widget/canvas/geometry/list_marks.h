// Which list the canvas previews and what of it is selected: the list of the selection, else
// the open draft's, else the list something is dragged onto; a list's row parts; a list's
// empty-state layer; and where a landing slot goes in a row. Rectangles in widget points.
#pragma once

#include "widget/canvas/geometry/canvas_layout.h"
#include "widget/canvas/geometry/row_badges.h"
#include "widget/render/bridge/draw_records.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class VisualEditorModel;

namespace canvas {

QRectF boxRect(const HTMLWidgetRenderer::ListFrame::Box& box);
QRectF partRect(const HTMLWidgetRenderer::ListFrame::Part& part);
QList<QRectF> rowRects(const HTMLWidgetRenderer::ListFrame& record);
// The rectangles of the parts drawn in row `row`, in the record's order.
QList<QRectF> rowPartRects(const HTMLWidgetRenderer::ListFrame& record, qint64 row);

// The layer is the stored empty-state layer of the list around it; a list storing none shows a
// fresh message whose id matches nothing.
bool isListEmptyState(const VisualEditorModel& editor, const QString& id);

struct ListPreviewFocus {
    QString listID;
    // The layer of the open list draft.
    std::optional<QString> draftID;
    // The list's drawn frame and its drawn record.
    QRectF frame;
    HTMLWidgetRenderer::ListFrame record;
    // Items side by side, so that one is a column.
    bool columns = false;
    // A selected layer of the list's rows: not the list itself, nor its empty-state layer.
    std::optional<QString> selectedPart;

    bool isDraft() const { return draftID && *draftID == listID; }
};
// None when no list is named or the named one has no drawn frame or record.
std::optional<ListPreviewFocus> listPreviewFocus(const VisualEditorModel& editor,
                                                 const std::optional<QString>& rowLanding);

struct NumberedBadge {
    // 1-based.
    int number = 0;
    RowBadge badge;
};
// One badge per drawn row that has a place for it; none while the list coach is at its first
// two steps.
QList<NumberedBadge> listRowBadges(const VisualEditorModel& editor, const ListPreviewFocus& focus,
                                   const CanvasLayout& layout);

// The 24-point slot in a row: beside its furthest part in rows (never past the row's edge less
// 2), under its lowest part in columns (likewise), centred without parts.
QRectF landingSlot(const QRectF& row, const QList<QRectF>& parts, bool columns);

}  // namespace canvas
