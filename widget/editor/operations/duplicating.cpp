// Duplicating a layer: a copy with fresh ids and a copy name right after its source. Inside a
// group, list or container the parent's arrangement places it; on a page or at the top level
// it is stepped 12 points right and 10 down on every size that has a placement.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/free_spots.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/document/tree/layer_update.h"
#include "widget/document/tree/tree_edits.h"
#include "widget/editor/model/change_rules.h"

#include <algorithm>

namespace {

// The placement stepped on a canvas of that many points, keeping an 8-point margin; the
// extent is what the margin keeps inside (the drawn size when known).
document::Placement stepped(document::Placement placement, QSizeF canvas, QSizeF extent) {
    // At least 1 point, so that an empty canvas does not lead to a division by zero below.
    const double width = std::max(canvas.width(), 1.0);
    const double height = std::max(canvas.height(), 1.0);
    // Placements are percentages of the canvas, so the steps in points are converted first: on a
    // canvas 300 points wide, 12 points are 4 percent and the margin of 8 points is about 2.7
    // percent.
    placement.x = document::nextCascadePosition(placement.x, 12 / width * 100, extent.width(), 8 / width * 100);
    placement.y = document::nextCascadePosition(placement.y, 10 / height * 100, extent.height(), 8 / height * 100);
    return placement;
}

QSizeF extentOf(const document::Placement& placement) { return {placement.width, placement.height}; }

}  // namespace

void VisualEditorModel::duplicateLayer(const QString& id) {
    const VisualWidgetDocument& document = document_.get();
    const std::optional<document::ParentAndIndex> place = document::parentIDAndIndex(document, id);
    if (!place)
        return;
    const std::optional<document::Layer> parent =
        place->parent ? document::layerWithID(*place->parent, document.layers) : std::nullopt;
    // A parent id that finds no layer must stop the copy here, or it would be treated as lying at
    // the top level.
    if (place->parent && !parent)
        return;
    const std::optional<document::Layer> source = document::layerWithID(id, document.layers);
    if (!source)
        return;
    // A page counts as not nested, since layers on it are placed freely and the copy needs a step
    // to be seen beside its source.
    const bool nested = parent && parent->kind != document::LayerKind::page;

    document::Layer copy = document::withFreshIDs(*source);
    copy.name = document::copyName(document, displayWord(*source));

    if (!nested) {
        const QString edited = rawValue(family_.get());
        const QString main = mainSizeKey();
        // The step on the edited size is measured against the page the layer lies on, which need
        // not be the whole canvas.
        const QRectF page = pageRectOfLayer(id);
        const QSizeF area(std::max(page.width(), 1.0), std::max(page.height(), 1.0));
        const document::Placement shown = editor::placementOnSize(copy, edited);
        QSizeF extent = extentOf(shown);
        // The preview's frame is in points and becomes a percentage of the page: 90 points drawn
        // on a 300-point page give 30. Without a frame the stored size stands in.
        if (const std::optional<QRectF> frame = previewFrame(Selection::layer(id)))
            extent = QSizeF(frame->width() / area.width() * 100, frame->height() / area.height() * 100);
        const document::Placement next = stepped(shown, area, extent);

        // The other sizes are stepped on their own canvases with their stored extents, as the
        // drawn size is known only for the edited one. That one is skipped here because its new
        // placement is stored below.
        for (auto it = copy.placements.begin(); it != copy.placements.end(); ++it)
            if (it.key() != edited)
                it.value() = stepped(it.value(), canvasSize(it.key()), extentOf(it.value()));
        // The main size's placement is stepped here only while another size is being edited;
        // otherwise the call below deals with it.
        if (edited != main)
            copy.placement = stepped(copy.placement, canvasSize(main), extentOf(copy.placement));
        // Takes the stepped position but the stored width and height: the drawn extent only guides
        // the step and must not resize the copy.
        editor::storePlacementOnSize(copy, edited, main, {next.x, next.y, shown.width, shown.height});
    }

    // Asked with the finished copy and before the edit, so a refusal leaves the document and the
    // selection as they were.
    if (!document::canPlaceLayer(document, copy, place->parent))
        return;
    // A source at index 2 puts its copy at 3, within the same list of siblings.
    const qsizetype at = place->index + 1;
    const bool stored = edit(std::nullopt, [&](VisualWidgetDocument& changed) {
        const auto insert = [&](QList<document::Layer>& siblings) {
            document::insertLayerAt(siblings, copy, at, false);
        };
        if (place->parent)
            document::updateLayerChildren(*place->parent, changed.layers, insert);
        else
            insert(changed.layers);
    });
    if (!stored)
        return;

    // Waits for the store, since the copy's id is not in the document before it.
    select(Selection::layer(copy.id), true);
    if (!nested) {
        showMessage(QStringLiteral("Added “") + displayWord(copy) + QStringLiteral("”, a copy"));
        return;
    }
    // Looks in the document as it is after the edit, which holds the copy. A copy in a group or
    // container outside any list gets no message.
    if (const std::optional<document::Layer> list = document::listLayerContaining(copy.id, document_.get().layers)) {
        const std::optional<HTMLWidgetRenderer::ListFrame> frame = previewListFrame(list->id);
        const qint64 shownRows = frame ? std::max<qint64>(frame->shown, 0) : 0;
        showMessage(QStringLiteral("Duplicated: all ") + QString::number(shownRows) + QLatin1Char(' ') +
                    listEntryWord(list->id) + QStringLiteral("s have it"));
    }
}
