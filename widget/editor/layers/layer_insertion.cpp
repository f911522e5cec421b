// Adding a brand-new layer at the top level and selecting it; inserting a new layer into a group
// or a list's rows inside an edit; and the words and counts that sentences about lists use.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/model/list_layout.h"
#include "widget/document/queries/picture_colors.h"
#include "widget/document/tree/containers.h"
#include "widget/document/tree/grouping.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/document/tree/tree_edits.h"

// Makes a layer ready in full before it touches the document, then adds it in one edit and moves
// the selection to it. insertLayer serves the top level, while insertNewLayer is meant to run
// inside an edit that the caller has opened, as addLayer and addGroup do. The list helpers read
// two sources: listEntryWord asks the document for the layout, and shownRowCount asks the last
// preview, through previewListFrame, how many entries were drawn.
std::optional<QString> VisualEditorModel::insertLayer(document::LayerKind kind, bool showInspector,
                                                      const document::LayerChange& factory) {
    const VisualWidgetDocument& before = document_.get();
    document::Layer layer = kind == document::LayerKind::container ? document::makeContainer(before)
                                                                    : document::makeLayer(kind);
    // The name is set before the factory runs, so a factory may still replace it.
    if (kind == document::LayerKind::group)
        layer.name = document::nextGroupName(before);
    if (factory)
        factory(layer);

    // The place is worked out after the factory, which may have changed the size. The colour check
    // below needs this final rectangle.
    layer.placement = layerRect(layer, std::nullopt).value_or(freeSpot(layer.placement));
    const document::Placement& at = layer.placement;
    if (document::overlapsBigPicture(before, rawValue(family_.get()), at.x, at.y, at.width, at.height))
        document::applyDefaultColor(layer);

    if (!edit(std::nullopt, [&layer](VisualWidgetDocument& document) { document.layers.append(layer); }))
        return std::nullopt;

    const QList<InspectorTab> tabs = tabsForKind(layer);
    setInspectorTab(tabs.isEmpty() ? InspectorTab::content : tabs.first());
    select(Selection::layer(layer.id), showInspector);
    return layer.id;
}

// The id may be the list's own or that of a layer inside it; with no list at all the answer is
// "row". entryTitle compares the result with the word "column", so the two must change together.
QString VisualEditorModel::listEntryWord(const QString& id) const {
    const QList<document::Layer>& layers = document_.get().layers;
    std::optional<document::Layer> list = document::layerWithID(id, layers);
    if (!list || list->kind != document::LayerKind::list)
        list = document::listLayerContaining(id, layers);
    const bool columns = list && list->list && list->list->layout == document::ListLayout::sideBySide;
    return columns ? QStringLiteral("column") : QStringLiteral("row");
}

std::optional<HTMLWidgetRenderer::ListFrame> VisualEditorModel::previewListFrame(const QString& listID) const {
    const std::optional<Preview>& drawn = preview_.get();
    if (!drawn)
        return std::nullopt;
    for (const HTMLWidgetRenderer::ListFrame& frame : drawn->listFrames)
        if (frame.id == listID)
            return frame;
    return std::nullopt;
}

// Sentences need a count of at least 1, so a list that has not been drawn, or that shows 0
// entries, counts as 1.
qint64 VisualEditorModel::shownRowCount(const QString& listID) const {
    const std::optional<HTMLWidgetRenderer::ListFrame> frame = previewListFrame(listID);
    return frame && frame->shown >= 1 ? frame->shown : 1;
}

void VisualEditorModel::insertNewLayer(VisualWidgetDocument& document, const QString& into,
                                       const std::optional<QString>& after, const document::Layer& layer,
                                       bool rowsAsGroups) {
    // Rows are turned into groups before the insertion, otherwise the conversion would also meet
    // the new layer. A target that is not a list is left as it is.
    if (rowsAsGroups) {
        const std::optional<document::Layer> target = document::layerWithID(into, document.layers);
        if (target && target->kind == document::LayerKind::list)
            document::listRowsAsGroups(document, into);
    }
    // The anchor takes precedence over the target. When there is no anchor, or the insertion after
    // it reports failure, the layer goes to the end of the target's children.
    if (after && document::insertLayerAfter(document, layer, *after))
        return;
    document::updateLayerChildren(into, document.layers,
                                  [&layer](QList<document::Layer>& children) { children.append(layer); });
}
