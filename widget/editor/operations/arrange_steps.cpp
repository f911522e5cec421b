// Moving a layer forward or backward among its siblings. In a side-by-side or stacked parent
// one step is one place; among freely placed siblings one step passes every sibling up to the
// first that visibly overlaps the layer as drawn, and the message names the sibling passed.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_tree.h"
#include "widget/document/tree/layer_update.h"
#include "widget/document/tree/subtree_operations.h"

#include <QHash>

namespace {

using Renderer = HTMLWidgetRenderer;

// Where the preview drew each layer and each part of a list's first row; the first rectangle
// of an id wins.
QHash<QString, QRectF> drawnRects(const std::optional<Renderer::Preview>& preview) {
    QHash<QString, QRectF> rects;
    if (!preview)
        return rects;
    for (const Renderer::LayerFrame& frame : preview->layerFrames)
        rects.insert(frame.id, QRectF(frame.x, frame.y, frame.width, frame.height));
    for (const Renderer::ListFrame& list : preview->listFrames)
        for (const Renderer::ListFrame::Part& part : list.parts)
            if (part.row == 0 && !rects.contains(part.id))
                rects.insert(part.id, QRectF(part.x, part.y, part.width, part.height));
    return rects;
}

}  // namespace

void VisualEditorModel::arrange(const QString& id, bool forward, bool toEnd) {
    const VisualWidgetDocument& document = document_.get();
    const std::optional<document::ParentAndIndex> place = document::parentIDAndIndex(document, id);
    if (!place)
        return;
    const std::optional<document::Layer> parent = document::parentLayer(document, id);
    bool inLine = false;
    if (parent && parent->kind != document::LayerKind::page)
        if (const std::optional<document::Arrangement> arrangement = arrangementOf(parent->id))
            // An arrangement without its own `arrange` lays out side by side.
            inLine = arrangement->arrange.value_or(document::Arrange::sideBySide) != document::Arrange::overlap;

    std::function<bool(const document::Layer&)> overlaps;
    QHash<QString, QRectF> rects;
    if (!inLine) {
        rects = drawnRects(preview_.get());
        if (rects.contains(id)) {
            const QRectF moving = rects.value(id);
            overlaps = [&rects, moving, &document](const document::Layer& sibling) {
                if (!rects.contains(sibling.id) || !document::isLayerShowable(document, sibling.id))
                    return false;
                const QRectF common = moving.intersected(rects.value(sibling.id));
                return common.width() > 0.5 && common.height() > 0.5;
            };
        }
    }

    const bool stored = edit(std::nullopt, [&](VisualWidgetDocument& changed) {
        const auto move = [&](QList<document::Layer>& siblings) {
            document::moveAmongSiblings(siblings, place->index, forward, toEnd, overlaps);
        };
        if (place->parent)
            document::updateLayerChildren(*place->parent, changed.layers, move);
        else
            move(changed.layers);
    });
    if (!stored || inLine)
        return;

    const VisualWidgetDocument& after = document_.get();
    const std::optional<document::ParentAndIndex> now = document::parentIDAndIndex(after, id);
    if (!now)
        return;
    const QList<document::Layer> siblings = document::childrenOfLayer(after, now->parent);
    std::optional<document::Layer> passed;
    for (qsizetype at = now->index + (forward ? -1 : 1); at >= 0 && at < siblings.size(); at += forward ? -1 : 1)
        if (!siblings.at(at).whole) {
            passed = siblings.at(at);
            break;
        }
    if (!passed)
        return;
    if (toEnd)
        showMessage(forward ? QStringLiteral("At the front") : QStringLiteral("At the back"));
    else
        showMessage((forward ? QStringLiteral("In front of “") : QStringLiteral("Behind “")) + displayWord(*passed) +
                    QStringLiteral("”"));
}
