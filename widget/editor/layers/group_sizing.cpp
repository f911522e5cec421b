// How a layer's width and height are decided (fit, fill, fixed), a group's or list's
// arrangement, and a group's fill, which gives a group that only fits its content room at once.
#include "widget/editor/visual_editor_model.h"

#include "platform/foundation/numbers.h"
#include "widget/document/looks/look_change_parts.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/editor/model/change_rules.h"

#include <algorithm>

namespace {

// The length a fitting group grows to, in percent of the page length, down to a half percent:
// 1.6 times as long or `extra` points longer, whichever is more, within the page less a margin
// of the group's own start held to 8…24 points; never shorter than it is.
double roomPercent(double start, double length, double pageLength, double extra) {
    // With start 50, length 200, page 300 and extra 80, grown is max(320, 280) = 320, the margin
    // is 24 and 226 points are available, so next is 226. That is 75.33 percent, stored as 75.
    const double grown = std::max(1.6 * length, length + extra);
    const double margin = std::clamp(start, 8.0, 24.0);
    const double available = pageLength - start - margin;
    // The outer max matters for a group already longer than the available room, or one starting so
    // far along that the room is negative: it keeps its length instead of shrinking.
    const double next = std::max(length, std::min(grown, available));
    return floorTo(next / std::max(pageLength, 1.0) * 100, 0.5);
}

// True while a size look of the layer is the look being edited.
bool editsSizeLook(const VisualEditorModel& model, const QString& id) {
    const editor::Selection selection = editor::Selection::layer(id);
    const std::optional<QString> look = model.lookBeingEdited(selection);
    return look && model.sizeLook(*look, selection);
}

}  // namespace

// Reads the flags in order of strength. An unknown layer counts as fitting.
VisualEditorModel::Sizing VisualEditorModel::sizingOf(const QString& id, bool horizontal) const {
    const std::optional<document::Layer> layer = shownLayer(id);
    if (!layer)
        return Sizing::fit;
    // Outside a group there is no fill: the fit flag alone decides between fit and fixed.
    if (!isInGroup(id))
        return (horizontal ? layer->fitWidth : layer->fitHeight) ? Sizing::fit : Sizing::fixed;
    if (horizontal) {
        if (layer->fillWidth)
            return Sizing::fill;
        // A calendar in a group counts as fixed even with no stored width. The test is for a width
        // being present, not for its value.
        return layer->kind == document::LayerKind::calendar || layer->width ? Sizing::fixed : Sizing::fit;
    }
    if (layer->fillHeight)
        return Sizing::fill;
    return layer->height ? Sizing::fixed : Sizing::fit;
}

// Inside a group the size lives on the layer as points or a fill flag. Outside, it is a fit flag
// plus either a percentage of the page in the placement or, while a size look is edited, points.
// The drawn length is read before the edit, so turning to fixed starts from what is on screen.
void VisualEditorModel::setSizing(Sizing sizing, const QString& id, bool horizontal) {
    const Selection selection = Selection::layer(id);
    const std::optional<QRectF> drawn = previewFrame(selection);
    const std::optional<double> drawnLength =
        drawn ? std::optional(horizontal ? drawn->width() : drawn->height()) : std::nullopt;
    document::LayerChange change;
    if (isInGroup(id)) {
        change = [sizing, horizontal, drawnLength](document::Layer& layer) {
            bool& fill = horizontal ? layer.fillWidth : layer.fillHeight;
            std::optional<double>& size = horizontal ? layer.width : layer.height;
            fill = sizing == Sizing::fill;
            // Fit and fill drop the stored size, or sizingOf would go on reading a fitting layer
            // as fixed. Fixed keeps a size that is already there; otherwise it takes the drawn
            // one, 83.6 becoming 84, or 60 wide and 30 high if nothing was drawn.
            if (sizing != Sizing::fixed)
                size.reset();
            else if (!size)
                size = drawnLength ? roundHalfAway(*drawnLength) : (horizontal ? 60.0 : 30.0);
        };
    } else {
        const QRectF page = pageRectOfLayer(id);
        const bool sizeLook = editsSizeLook(*this, id);
        std::optional<double> points;
        std::optional<double> percent;
        if (sizing != Sizing::fit && drawnLength) {
            // The percentage goes to the nearest half: 100 points on a page 329 wide is 30.4
            // percent, stored as 30.5.
            if (sizeLook)
                points = roundHalfAway(*drawnLength);
            else
                percent = roundHalfAway(*drawnLength / (horizontal ? page.width() : page.height()) * 100, 0.5);
        }
        // Fit needs no stored length, and a size look keeps its length on the layer, so both leave
        // the placement untouched.
        const bool storesPlacement = sizing != Sizing::fit && !sizeLook;
        change = [sizing, horizontal, points, percent, storesPlacement, sizeKey = rawValue(family_.get()),
                  mainKey = mainSizeKey()](document::Layer& layer) {
            (horizontal ? layer.fitWidth : layer.fitHeight) = sizing == Sizing::fit;
            if (points)
                (horizontal ? layer.width : layer.height) = points;
            if (!storesPlacement)
                return;
            // Starts from the placement in effect for this size, so the position and the other
            // side carry over when one side changes.
            document::Placement placement = editor::placementOnSize(layer, sizeKey);
            if (percent)
                (horizontal ? placement.width : placement.height) = *percent;
            editor::storePlacementOnSize(layer, sizeKey, mainKey, placement);
        };
    }
    editLayer(id, std::nullopt, change);
    noteEverySizeChange(selection, document::LookChangePart::size);
}

// Does nothing for a layer that is neither a list nor a group.
void VisualEditorModel::editArrangement(const QString& id, const std::optional<QString>& key,
                                        const std::function<void(document::Arrangement&)>& change) {
    const std::optional<document::Layer> layer = document::layerWithID(id, document_.get().layers);
    if (!layer || !document::isListOrGroup(*layer))
        return;
    editLayer(id, key, [&change](document::Layer& edited) {
        // A layer without an arrangement of its own starts from the default, so the change gets a
        // full one to alter, and the result is stored as the layer's own.
        document::Arrangement arrangement = edited.arrangement.value_or(document::defaultArrangement(edited));
        change(arrangement);
        edited.arrangement = arrangement;
    });
    noteEverySizeChange(Selection::layer(id), document::LookChangePart::arrangement);
}

// Sharing out space needs space to spare, and a group that fits its content has none. So besides
// storing the fill, this may make a group longer along the direction it arranges in.
void VisualEditorModel::setGroupFill(document::Fill fill, const QString& id) {
    const VisualWidgetDocument& stored = document_.get();
    if (!document::layerWithID(id, stored.layers))
        return;
    const std::optional<document::Arrangement> inEffect = arrangementOf(id);
    if (!inEffect)
        return;
    // Every arrangement except stacked is given its room in width.
    const bool horizontal = inEffect->arrange != document::Arrange::stacked;
    const QRectF page = pageRectOfLayer(id);
    std::optional<QRectF> drawn = previewFrame(Selection::layer(id));
    // Made relative to the page's corner, because placements are percentages of the page: a frame
    // at x 420 on a page starting at 400 becomes 20.
    if (drawn)
        drawn->translate(-page.topLeft());
    const bool topLevel = document::isTopLevelInPage(stored, id);
    const bool sizeLook = editsSizeLook(*this, id);

    bool givenRoom = false;
    // The lambda writes givenRoom by reference and it is read right after, so this relies on
    // editLayer running the change before it returns.
    editLayer(id, QStringLiteral("fill"), [&](document::Layer& layer) {
        document::Arrangement arrangement = layer.arrangement.value_or(document::defaultArrangement(layer));
        arrangement.fill = fill;
        layer.arrangement = arrangement;
        // Packing at the start needs no spare room, lists are not resized here, and without a
        // drawn frame there is no length to grow from.
        if (fill == document::Fill::start || layer.kind != document::LayerKind::group || !drawn)
            return;
        if (!topLevel) {
            bool& fills = horizontal ? layer.fillWidth : layer.fillHeight;
            const bool sized = (horizontal ? layer.width : layer.height).has_value();
            // A nested group gets its room by filling its parent, but a size already chosen for it
            // is respected.
            if (!fills && !sized) {
                fills = true;
                givenRoom = true;
            }
            return;
        }
        bool& fits = horizontal ? layer.fitWidth : layer.fitHeight;
        // A top-level group that no longer fits has a length of its own and keeps it.
        if (!fits)
            return;
        const double pageLength = horizontal ? page.width() : page.height();
        // The least growth is 80 points in width and 40 in height.
        const double percent = horizontal ? roomPercent(drawn->x(), drawn->width(), pageLength, 80)
                                          : roomPercent(drawn->y(), drawn->height(), pageLength, 40);
        // A size look takes points: 60 percent of a 300 point page is stored as 180.
        if (sizeLook) {
            (horizontal ? layer.width : layer.height) = roundHalfAway(pageLength * percent / 100);
        } else {
            const QString sizeKey = rawValue(family_.get());
            document::Placement placement = editor::placementOnSize(layer, sizeKey);
            // The drawn corner is stored along with the new length, so the group grows from where
            // it is seen. At x 20 on a page 329 wide that is 6.08 percent.
            placement.x = roundHalfAway(drawn->x() / page.width() * 100, 0.01);
            placement.y = roundHalfAway(drawn->y() / page.height() * 100, 0.01);
            (horizontal ? placement.width : placement.height) = percent;
            editor::storePlacementOnSize(layer, sizeKey, mainSizeKey(), placement);
        }
        // While this flag is on, sizingOf still reports the group as fitting, whatever length is
        // stored.
        fits = false;
        givenRoom = true;
    });
    if (givenRoom)
        showMessage(QStringLiteral("The group now has room to share. Drag its corner to change how much."));
    else
        noteEverySizeChange(Selection::layer(id), document::LookChangePart::arrangement);
}
