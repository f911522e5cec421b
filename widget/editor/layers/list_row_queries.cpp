// The small answers about lists: the list of a selection, whether it stands for the whole list,
// the titles of a selected list and its row template, the row parts that read a key, the drawn
// copy under a canvas point and the note when one is clicked, and whether one layer lies inside
// another.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/queries/document_queries.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/render/bridge/draw_records.h"

#include <QRectF>

namespace {

// The layer with the id when it is a list.
std::optional<document::Layer> listLayer(const QString& id, const QList<document::Layer>& layers) {
    std::optional<document::Layer> layer = document::layerWithID(id, layers);
    if (!layer || layer->kind != document::LayerKind::list)
        return std::nullopt;
    return layer;
}

// An id that is not in the document has no descendants, so the answer is false and not an error.
bool hasDescendant(const QString& id, const QString& descendant, const QList<document::Layer>& layers) {
    const std::optional<document::Layer> layer = document::layerWithID(id, layers);
    return layer && document::containsLayer(*layer, descendant);
}

}  // namespace

// A selected list answers with its own id even when it lies inside another list; the search for a
// list around it comes second.
std::optional<QString> VisualEditorModel::listLayerID(const std::optional<Selection>& selection) const {
    if (!selection || !selection->isLayer())
        return std::nullopt;
    const QList<document::Layer>& layers = document_.get().layers;
    if (listLayer(selection->id, layers))
        return selection->id;
    if (const std::optional<document::Layer> list = document::listLayerContaining(selection->id, layers))
        return list->id;
    return std::nullopt;
}

// The flag alone is not enough: it counts only while the selection is a list, so it has no effect
// on other layers.
bool VisualEditorModel::isWholeList(const std::optional<Selection>& selection) const {
    return selection && selection->isLayer() && wholeList_.get() &&
           listLayer(selection->id, document_.get().layers).has_value();
}

// A selected list normally stands for its row template, which gives "Your row" or "Your column".
// Only as a whole list does it go by its own name. Other selections have no title here.
std::optional<QString> VisualEditorModel::rowLayerTitle(const std::optional<Selection>& selection) const {
    if (!selection || !selection->isLayer())
        return std::nullopt;
    const std::optional<document::Layer> list = listLayer(selection->id, document_.get().layers);
    if (!list)
        return std::nullopt;
    if (isWholeList(selection))
        return displayWord(*list);
    return entryTitle(list->id);
}

// An id that finds no layer gets the plain title, without the mark for an empty template.
QString VisualEditorModel::rowTemplateTitle(const QString& listID) const {
    const std::optional<document::Layer> list = document::layerWithID(listID, document_.get().layers);
    if (list && list->rows.isEmpty())
        return entryTitle(listID) + QStringLiteral(" · empty");
    return entryTitle(listID);
}

QString VisualEditorModel::entryTitle(const QString& listID) const {
    return listEntryWord(listID) == QStringLiteral("column") ? QStringLiteral("Your column")
                                                             : QStringLiteral("Your row");
}

// The layers inside the list are tested, not the list itself, so a key that only the list reads
// yields an empty result.
QList<document::Layer> VisualEditorModel::layersReadingKey(const QString& key, const QString& listID) const {
    const std::optional<document::Layer> list = document::layerWithID(listID, document_.get().layers);
    if (!list)
        return {};
    QList<document::Layer> below;
    document::appendDescendants(*list, below);
    QList<document::Layer> reading;
    for (const document::Layer& layer : below)
        if (document::readKeys(layer).contains(key))
            reading.append(layer);
    return reading;
}

// Row 0 is the template that the user edits, so only rows from index 1 on count as copies. The
// answer comes from the last preview; with none drawn there is no copy to hit.
std::optional<VisualEditorModel::CopiedRow> VisualEditorModel::copiedRowAt(QPointF point) const {
    const std::optional<Preview>& drawn = preview_.get();
    if (!drawn)
        return std::nullopt;
    for (const HTMLWidgetRenderer::ListFrame& frame : drawn->listFrames) {
        for (qsizetype index = 0; index < frame.rows.size(); ++index) {
            const HTMLWidgetRenderer::ListFrame::Box& box = frame.rows[index];
            // Each box reaches 2 points further on every side, so a row from 10 to 50 also takes a
            // point at 8.5. Where two widened rows overlap, the earlier one wins.
            if (!QRectF(box.x, box.y, box.width, box.height).adjusted(-2, -2, 2, 2).contains(point))
                continue;
            // This leaves only the rows of this frame. The search goes on with the next list,
            // whose copy may lie under the same point.
            if (index == 0)
                break;
            return CopiedRow{frame.id, index};
        }
    }
    return std::nullopt;
}

// The order of the two ids does not matter, as both directions are tried.
bool VisualEditorModel::isNestedPair(const QString& first, const QString& second) const {
    const QList<document::Layer>& layers = document_.get().layers;
    return hasDescendant(second, first, layers) || hasDescendant(first, second, layers);
}

void VisualEditorModel::noteListCopy(const QString& listID) {
    const std::optional<Pulse>& last = pulse_.get();
    // The id goes up by one each time, so a second click on the same list still makes a pulse that
    // differs from the last.
    setPulse(Pulse{last ? last->id + 1 : 1, listID});
    const std::optional<HTMLWidgetRenderer::ListFrame> frame = previewListFrame(listID);
    // A copy implies at least two rows, so 2 is the lowest number named: 5 shown rows give "all
    // 5", while 1 row or no frame gives "all 2".
    const qint64 rows = frame && frame->shown >= 3 ? frame->shown : 2;
    showMessage(QStringLiteral("This is a copy. Change your %1 and all %2 follow.").arg(listEntryWord(listID)).arg(rows));
}
