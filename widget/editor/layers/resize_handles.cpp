// Resize handles: where they sit, how far a proposed size may go for a layer, a whole list, a
// list's row or a part in a row, and how a size reached with a handle is stored so that one
// call, and with the drag bracket one drag, leaves one undo entry.
#include "widget/editor/visual_editor_model.h"

#include "platform/foundation/numbers.h"
#include "widget/document/looks/look_change_parts.h"
#include "widget/document/model/list_spec.h"
#include "widget/document/tree/layer_lookup.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Selection = editor::Selection;
using Preview = HTMLWidgetRenderer::Preview;
using document::ListLayout;

// The page used for limits before anything is drawn.
constexpr QSizeF kUndrawnPage(338, 158);
// A compact list draws its rows at this share of their stored size.
constexpr double kCompactScale = 0.86;
// The tallest row a handle makes, in stored points.
constexpr double kTallestRow = 200;
constexpr double kShortestRow = 16;
const QString kHandleKey = QStringLiteral("handle");

double listScale(const document::ListSpec& list) { return list.compact ? kCompactScale : 1; }

// How many rows sit side by side: one when stacked, the drawn count side by side, two in a grid.
double listColumns(const document::ListSpec& list, const HTMLWidgetRenderer::ListFrame& frame) {
    switch (list.layout) {
    case ListLayout::stacked:
        return 1;
    case ListLayout::sideBySide:
        return double(std::max<qint64>(1, frame.shown));
    case ListLayout::grid:
        return 2;
    }
    return 1;
}

QRectF boxRect(const HTMLWidgetRenderer::ListFrame::Box& box) { return QRectF(box.x, box.y, box.width, box.height); }

bool isFinite(double width, double height) { return std::isfinite(width) && std::isfinite(height); }

// The drawing a drag began on, else the last preview.
const std::optional<Preview>& dragStartDrawing(const VisualEditorModel& model) {
    const std::optional<editor::HandleStart>& start = model.handleStart();
    return start && start->drawn ? start->drawn : model.preview();
}

// The page the limits reach to: always the current preview's, never the drag start's.
QSizeF pageSize(const VisualEditorModel& model) {
    return model.preview() ? model.preview()->points : kUndrawnPage;
}

bool isList(const std::optional<document::Layer>& layer) {
    return layer && layer->kind == document::LayerKind::list;
}

// A selected list in row mode: its first drawn row, its drawn frame and settings as shown.
struct RowTarget {
    QRectF row;
    QRectF list;
    double columns = 1;
    double scale = 1;
};

std::optional<RowTarget> rowTarget(const VisualEditorModel& model, const QString& id) {
    const std::optional<document::Layer> shown = model.shownLayer(id);
    if (!isList(shown) || !shown->list)
        return std::nullopt;
    const std::optional<HTMLWidgetRenderer::ListFrame> frame = model.handleListFrame(id);
    if (!frame || frame->rows.isEmpty())
        return std::nullopt;
    const std::optional<QRectF> list = model.previewFrame(Selection::layer(id), dragStartDrawing(model));
    if (!list)
        return std::nullopt;
    return RowTarget{boxRect(frame->rows.first()), *list, listColumns(*shown->list, *frame), listScale(*shown->list)};
}

// A part inside a list's rows: the first drawn row of that list, the part's drawn frame, and
// whether the row's height is bounded (a fixed row height or a side-by-side layout).
struct PartTarget {
    QRectF row;
    QRectF part;
    bool boundedHeight = false;
};

std::optional<PartTarget> partTarget(const VisualEditorModel& model, const QString& id) {
    const std::optional<document::Layer> holder = document::listLayerContaining(id, model.document().layers);
    if (!holder)
        return std::nullopt;
    const std::optional<document::Layer> shown = model.shownLayer(holder->id);
    if (!shown || !shown->list)
        return std::nullopt;
    const std::optional<HTMLWidgetRenderer::ListFrame> frame = model.handleListFrame(holder->id);
    if (!frame || frame->rows.isEmpty())
        return std::nullopt;
    const std::optional<QRectF> part = model.previewFrame(Selection::layer(id), dragStartDrawing(model));
    if (!part)
        return std::nullopt;
    const bool bounded = shown->list->rowHeight.has_value() || shown->list->layout == ListLayout::sideBySide;
    return PartTarget{boxRect(frame->rows.first()), *part, bounded};
}

// The scale of the list whose rows hold the layer; 1 outside a list or without its settings.
double holdingListScale(const VisualEditorModel& model, const QString& id) {
    const std::optional<document::Layer> holder = document::listLayerContaining(id, model.document().layers);
    if (!holder)
        return 1;
    const std::optional<document::Layer> shown = model.shownLayer(holder->id);
    return shown && shown->list ? listScale(*shown->list) : 1;
}

// The size look deciding the selection on the edited size changes its size.
bool sizeLookDecidesSize(const VisualEditorModel& model, const Selection& selection) {
    const std::optional<document::SizeLook> deciding = model.decidingSizeLook(selection);
    return deciding && document::touchesPart(deciding->change, document::LookChangePart::size, false);
}

// Leaves only the first of the entries pushed after `mark`, so the call is one undo step.
void keepFirstEntrySince(VisualEditorModel& model, qsizetype mark) {
    if (model.undoStack().size() > mark + 1)
        model.setUndoStack(model.undoStack().first(mark + 1));
}

}  // namespace

std::optional<QRectF> VisualEditorModel::handleFrame(const Selection& selection) const {
    if (selection.isLayer() && !isWholeList(selection) &&
        isList(document::layerWithID(selection.id, document_.get().layers))) {
        const std::optional<HTMLWidgetRenderer::ListFrame> frame = previewListFrame(selection.id);
        if (frame && !frame->rows.isEmpty())
            return boxRect(frame->rows.first());
    }
    return previewFrame(selection);
}

std::optional<HTMLWidgetRenderer::ListFrame> VisualEditorModel::handleListFrame(const QString& layerID) const {
    const std::optional<Preview>& drawn = dragStartDrawing(*this);
    if (!drawn)
        return std::nullopt;
    const auto found = std::ranges::find(drawn->listFrames, layerID, &HTMLWidgetRenderer::ListFrame::id);
    if (found == drawn->listFrames.end())
        return std::nullopt;
    return *found;
}

QSizeF VisualEditorModel::sizeFromDrawnFrame(const QString& layerID, double width, double height) const {
    const std::optional<QRectF> frame = previewFrame(Selection::layer(layerID), dragStartDrawing(*this));
    if (!frame || !isFinite(width, height))
        return QSizeF(width, height);
    const QSizeF page = pageSize(*this);
    return QSizeF(std::min(std::max(frame->width(), page.width() - frame->left()), std::max(width, 32.0)),
                  std::min(std::max(frame->height(), page.height() - frame->top()), std::max(height, 16.0)));
}

QSizeF VisualEditorModel::sizeForHandleDrag(const Selection& selection, double width, double height) const {
    if (!selection.isLayer() || !isFinite(width, height))
        return QSizeF(width, height);
    if (isWholeList(selection))
        return sizeFromDrawnFrame(selection.id, width, height);
    if (const std::optional<RowTarget> target = rowTarget(*this, selection.id)) {
        const double widest =
            target->row.width() + std::max(0.0, pageSize(*this).width() - target->list.right()) / target->columns;
        const double tallest = std::min(kTallestRow * target->scale, target->list.height());
        const double shortest = kShortestRow * target->scale;
        return QSizeF(std::min(std::max(target->row.width(), widest), std::max(width, kShortestRow)),
                      std::min(std::max(target->row.height(), tallest), std::max(height, shortest)));
    }
    if (const std::optional<PartTarget> target = partTarget(*this, selection.id)) {
        const double limitedWidth =
            std::min(width, std::max(target->part.width(), target->row.right() - target->part.left()));
        const double limitedHeight =
            target->boundedHeight
                ? std::min(height, std::max(target->part.height(), target->row.bottom() - target->part.top()))
                : height;
        return QSizeF(limitedWidth, limitedHeight);
    }
    return QSizeF(width, height);
}

void VisualEditorModel::dragHandle(const Selection& selection, bool keyed, double width, double height) {
    if (!isFinite(width, height))
        return;
    if (isWholeList(selection)) {
        applyHandleSize(selection.id, keyed, width, height);
        return;
    }
    if (keyed && sizeLookDecidesSize(*this, selection))
        return;
    const std::optional<QString> key = keyed ? std::optional(kHandleKey) : std::nullopt;
    if (!selection.isLayer()) {
        setLayerSize(selection, width, height, key);
        return;
    }

    const QString& id = selection.id;
    if (const std::optional<RowTarget> target = rowTarget(*this, id)) {
        const qsizetype mark = undoStack_.get().size();
        if (std::abs(width - target->row.width()) >= 0.5 || (handleStart_ && handleStart_->widthMoved)) {
            setLayerSize(selection, target->list.width() + (width - target->row.width()) * target->columns,
                         std::nullopt, key);
            if (handleStart_)
                handleStart_->widthMoved = true;
        }
        std::optional<std::optional<double>> rowHeight;
        if (std::abs(height - target->row.height()) >= 0.5)
            rowHeight = roundHalfAway(height / target->scale);
        else if (handleStart_ && handleStart_->heightMoved)
            rowHeight = handleStart_->rowHeight;
        if (rowHeight) {
            editList(id, key, [value = *rowHeight](document::ListSpec& list) { list.rowHeight = value; });
            noteEverySizeChange(selection, document::LookChangePart::list);
            if (handleStart_)
                handleStart_->heightMoved = true;
        }
        keepFirstEntrySince(*this, mark);
        return;
    }

    const double scale = holdingListScale(*this, id);
    setLayerSize(selection, width / scale, height / scale, key);
}

void VisualEditorModel::applyHandleSize(const QString& layerID, bool keyed, double width, double height) {
    if (!isFinite(width, height))
        return;
    if (!isList(document::layerWithID(layerID, document_.get().layers)))
        return;
    const Selection selection = Selection::layer(layerID);
    const bool decides = sizeLookDecidesSize(*this, selection);
    if (keyed && decides)
        return;
    const std::optional<QString> key = keyed ? std::optional(kHandleKey) : std::nullopt;
    const qsizetype mark = undoStack_.get().size();
    setLayerSize(selection, width, height, key);

    const std::optional<document::Layer> shown = shownLayer(layerID);
    const std::optional<HTMLWidgetRenderer::ListFrame> frame = handleListFrame(layerID);
    if (!decides && shown && shown->list && shown->list->layout == ListLayout::grid && shown->list->rowHeight &&
        frame && frame->shown > 0) {
        // A grid has two columns, so its drawn rows are half the shown entries, rounded up.
        const qint64 rows = (frame->shown + 1) / 2;
        const double value =
            std::floor((height - shown->list->spacing * double(rows - 1)) / double(rows) / listScale(*shown->list));
        const double rowHeight = std::min(kTallestRow, std::max(kShortestRow, value));
        editList(layerID, key, [rowHeight](document::ListSpec& list) { list.rowHeight = rowHeight; });
        noteEverySizeChange(selection, document::LookChangePart::list);
    }
    keepFirstEntrySince(*this, mark);
}

QString VisualEditorModel::resizeHandleLabel(const Selection& selection) const {
    if (selection.isLayer() && isList(document::layerWithID(selection.id, document_.get().layers))) {
        if (isWholeList(selection))
            return QStringLiteral("Resize the whole list");
        return QStringLiteral("Resize your ") + listEntryWord(selection.id);
    }
    return QStringLiteral("Resize");
}
