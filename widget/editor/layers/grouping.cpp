// Putting the picked layers into one new group in their place, padded by 4 points when it sits
// on a page, as one undo entry; and the notices when the group cannot be made.
#include "widget/editor/visual_editor_model.h"

#include "platform/foundation/uuid.h"
#include "widget/document/tree/grouping.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/document/tree/layer_update.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the new group on a copy of the document and hands that copy to a single edit, so a
// refusal on the way leaves the document as it was. groupPicked drives the work: the ids must
// share a parent and a drawn snapshot must exist before the group is made and, where it sits on a
// page, padded through padGroup. groupRefusal runs once grouping has failed and chooses which of
// the two notices fits.
const QString kNotDrawn =
    QStringLiteral("The selected layers haven’t finished drawing. Try grouping them again in a moment.");
const QString kTooDeep = QStringLiteral("These groups are nested too deeply. Move them into a group further out.");
// Nesting a group may not reach this many levels.
constexpr int kDeepestNesting = 33;

double hundredths(double value) { return std::round(value * 100) / 100; }

// Points become percent of the container before the shift: 4 points on a container 338 wide are
// 1.18 percent, so x goes from 10 to 8.82. Both sides of the container are divisors and must not
// be zero.
void moveBy(document::Placement& placement, double padding, QSizeF container) {
    placement.x = hundredths(placement.x - padding / container.width() * 100);
    placement.y = hundredths(placement.y - padding / container.height() * 100);
}

}  // namespace

// Moving the origin up and left by the padding offsets the inset that the padding gives the
// children. The base placement is measured on the edited size only while that is the main size; a
// placement stored for the edited size is measured on the edited size in either case.
void VisualEditorModel::padGroup(document::Layer& layer, double padding, QSizeF edited, QSizeF main) const {
    layer.style.padding = padding;
    moveBy(layer.placement, padding, isOnMainSize() ? edited : main);
    const auto entry = layer.placements.find(rawValue(family_.get()));
    if (entry != layer.placements.end())
        moveBy(*entry, padding, edited);
}

QString VisualEditorModel::groupRefusal(const QStringList& ids) const {
    const VisualWidgetDocument& document = document_.get();
    const QStringList kept = outermostOf(ids);
    // With 3 layers above the picks and a deepest pick of 29, the sum is 1 + 3 + 29 = 33 and the
    // notice is about nesting; with 28 it is the drawing notice. Reading the path of the first
    // pick is enough because groupPicked has already checked that they share a parent.
    int base = 1;
    if (!kept.isEmpty())
        if (const std::optional<document::LayerLocation> location = document::locateLayer(document, kept.first()))
            base += int(location->path.size());
    int deepest = 0;
    for (const QString& id : kept)
        if (const std::optional<document::Layer> layer = document::layerWithID(id, document.layers))
            deepest = std::max(deepest, document::layerDepth(*layer));
    return base + deepest >= kDeepestNesting ? kTooDeep : kNotDrawn;
}

std::optional<QString> VisualEditorModel::groupPicked(const QStringList& ids) {
    if (!pickedShareGroup(ids))
        return std::nullopt;
    const std::optional<document::Drawn> drawn = drawnSnapshot();
    if (!drawn) {
        setNotice(kNotDrawn);
        return std::nullopt;
    }
    VisualWidgetDocument grouped = document_.get();
    const std::optional<QString> id = document::groupLayers(grouped, ids, freshUUIDString(), drawn);
    if (!id) {
        setNotice(groupRefusal(ids));
        return std::nullopt;
    }
    const std::optional<document::Layer> group = document::layerWithID(*id, grouped.layers);
    if (group && !group->drawingObject && document::isTopLevelInPage(grouped, *id)) {
        const std::optional<document::Layer> parent = document::parentLayer(grouped, *id);
        const QRectF holder = pageRect(parent ? std::optional(parent->id) : std::nullopt);
        if (holder.width() > 0 && holder.height() > 0) {
            // Inside a page, the base placement is a share of that page, so the page stands in for
            // the main canvas as well.
            const QSizeF main = parent && parent->kind == document::LayerKind::page ? holder.size()
                                                                                    : canvasSize(mainSizeKey());
            document::updateLayer(*id, grouped.layers, [this, &holder, &main](document::Layer& layer) {
                padGroup(layer, 4, holder.size(), main);
            });
        }
    }
    if (!edit(std::nullopt, [&grouped](VisualWidgetDocument& document) { document = grouped; }))
        return std::nullopt;

    if (inspectorTab_.get() != InspectorTab::arrangement)
        setInspectorTab(InspectorTab::arrangement);
    select(Selection::layer(*id), false);
    const std::optional<document::Layer> stored = document::layerWithID(*id, document_.get().layers);
    // The ids can name a layer together with one inside it, so the children of the stored group
    // are counted and the ids serve only as a fallback.
    const qsizetype count = stored ? stored->children.size() : ids.size();
    showMessage(QStringLiteral("Grouped %1: now arrange them")
                    .arg(count == 1 ? QStringLiteral("1 thing") : QStringLiteral("%1 things").arg(count)));
    return id;
}
