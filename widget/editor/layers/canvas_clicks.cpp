// Canvas clicks: repeated clicks at one spot walk through what is stacked there, a selected
// list toggles between its row parts and the whole list, a drawn copy of a row says it is one,
// and an empty row opens adding to it. The same rules, without the list cases, say what a
// click would select.
#include "widget/editor/layers/try_tap_seam.h"
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_lookup.h"
#include "widget/render/bridge/draw_records.h"

#include <QLineF>

namespace editor {
namespace {

// A function-local static is built on the first call, so the hook exists however early the
// installer runs. installTryTap writes it and tryTapAt reads it; it starts empty, and an empty one
// makes tryTapAt do nothing.
TryTap& installedTryTap() {
    static TryTap tap;
    return tap;
}

// Clicks closer than this to the last one are repeats.
constexpr double kRepeatRadius = 14;

}  // namespace

void installTryTap(TryTap tap) { installedTryTap() = std::move(tap); }

}  // namespace editor

void VisualEditorModel::tryTapAt(QPointF point) {
    if (const editor::TryTap& tap = editor::installedTryTap())
        tap(*this, point);
}

// The distance is measured from the last stored click and must be strictly under 14. A click 10
// right and 9 down is about 13.5 away and repeats; 10 and 10 is about 14.1 and does not. With no
// stored click nothing is a repeat.
bool VisualEditorModel::isRepeatTap(QPointF point) const {
    const std::optional<LastTap>& last = lastTap_.get();
    return last && QLineF(last->point, point).length() < editor::kRepeatRadius;
}

// True only when the selection is the list layer itself; a layer inside its rows does not count.
// An id no longer in the document gives false.
bool VisualEditorModel::isSelectedList(const std::optional<Selection>& selection) const {
    if (!selection || !selection->isLayer())
        return false;
    const std::optional<document::Layer> layer = document::layerWithID(selection->id, document_.get().layers);
    return layer && layer->kind == document::LayerKind::list;
}

void VisualEditorModel::tapAt(QPointF point) {
    // The modes are asked in this order, and each returns before the hit test, so a click taken by
    // one of them is not used here to change the selection or the last click.
    if (coachStep_.get())
        return;
    if (trying_.get()) {
        tryTapAt(point);
        return;
    }
    if (!picking_.get().isEmpty()) {
        pickAt(point);
        return;
    }
    const QList<Selection> hits = hitsAt(point);
    // Forgetting the last click here means the next click nearby starts from the topmost hit
    // again.
    if (hits.isEmpty()) {
        select(std::nullopt, true);
        setLastTap(std::nullopt);
        return;
    }
    const Selection& first = hits.first();
    const bool repeat = isRepeatTap(point);
    // Taken by value, because the calls below change the selection while current is still read.
    const std::optional<Selection> current = selection_.get();

    // A click on a selected list keeps it, as its row parts; the last click stays as it was.
    if (!repeat && isSelectedList(current) && hits.contains(*current)) {
        // Saved first, since selectInList clears the last click when it ends.
        const std::optional<LastTap> kept = lastTap_.get();
        selectInList(current->id, false);
        const std::optional<CopiedRow> copy = copiedRowAt(point);
        if (copy && copy->list == current->id)
            noteListCopy(current->id);
        setLastTap(kept);
        return;
    }

    if (first.isLayer()) {
        const std::optional<CopiedRow> copy = copiedRowAt(point);
        // This comes before the repeat check, so clicking again on a copied row of the topmost
        // list stays with that list and does not walk on. The last click is set after
        // selectInList, which would clear it.
        if (copy && copy->list == first.id) {
            selectInList(first.id, false);
            setLastTap(LastTap{point, first});
            noteListCopy(first.id);
            return;
        }
        const std::optional<document::Layer> layer = document::layerWithID(first.id, document_.get().layers);
        const std::optional<HTMLWidgetRenderer::ListFrame> frame = previewListFrame(first.id);
        // The list has no row parts in the document, yet the preview drew a row for it; that drawn
        // row is the place to click.
        if (layer && layer->kind == document::LayerKind::list && layer->rows.isEmpty() && frame &&
            !frame->rows.isEmpty()) {
            const HTMLWidgetRenderer::ListFrame::Box& row = frame->rows.first();
            // Two points of slack on each side: a row at x 10 and 100 wide takes clicks from x 8
            // to 112.
            if (QRectF(row.x, row.y, row.width, row.height).adjusted(-2, -2, 2, 2).contains(point)) {
                setLastTap(LastTap{point, first});
                setInspectorTab(InspectorTab::addToRow);
                select(first, true);
                return;
            }
        }
    }

    Selection chosen = first;
    if (repeat && current && hits.contains(*current)) {
        if (isSelectedList(current)) {
            // A selected list gets a stop of its own before the walk moves on. With a list above a
            // box, a repeat turns row parts into the whole list, and the next one goes on to the
            // box. When the list is the only hit, repeats switch between the two states.
            if (!wholeList_.get() || hits.size() == 1) {
                selectInList(current->id, !wholeList_.get());
                setLastTap(LastTap{point, *current});
                return;
            }
        }
        // The remainder wraps the walk: with three hits, index 2 is followed by (2 + 1) % 3 = 0,
        // the topmost again.
        chosen = hits[(hits.indexOf(*current) + 1) % hits.size()];
    }
    setLastTap(LastTap{point, chosen});
    select(chosen, true);
}

// Changes nothing, so it can be asked without disturbing the selection or the last click. It has
// no answer during a coach step, while picking or while trying, when tapAt does not select by
// these rules either.
std::optional<VisualEditorModel::Selection> VisualEditorModel::tapTargetAt(QPointF point) const {
    if (coachStep_.get() || !picking_.get().isEmpty() || trying_.get())
        return std::nullopt;
    const QList<Selection> hits = hitsAt(point);
    if (hits.isEmpty())
        return std::nullopt;
    const bool repeat = isRepeatTap(point);
    const std::optional<Selection>& current = selection_.get();
    const bool among = current && hits.contains(*current);
    if (among && isSelectedList(current)) {
        const bool keeps = repeat ? !wholeList_.get() || hits.size() == 1 : wholeList_.get();
        if (keeps)
            return current;
    }
    if (repeat && among)
        return hits[(hits.indexOf(*current) + 1) % hits.size()];
    return hits.first();
}

void VisualEditorModel::selectInList(const QString& listID, bool whole) {
    const std::optional<document::Layer> list = document::layerWithID(listID, document_.get().layers);
    if (!list || list->kind != document::LayerKind::list)
        return;
    const bool wasList = isSelectedList(selection_.get());
    select(Selection::layer(listID), true);
    if (whole && !wasList) {
        rowTab_ = inspectorTab_.get();
        setInspectorTab(InspectorTab::position);
    } else if (!whole && wasList && inspectorTab_.get() == InspectorTab::position) {
        setInspectorTab(rowTab_.value_or(InspectorTab::list));
    }
    setWholeList(whole);
    setLastTap(std::nullopt);
}
