/*
 * Decides by plain rectangle tests whether a layer or a proposed frame lies over a large image.
 * The size key selects the frame through `frameAt`, and that same frame is used for both the area
 * test and the overlap test. `sitsOnPicture` first rules out layers with a surface of their own,
 * then hands the layer's frame to `overlapsBigPicture`.
 */
#include "widget/document/queries/picture_colors.h"

#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/document/model/visual_widget_document.h"

namespace document {

namespace {

// The limit itself counts as big: 80 × 75 is 6000 and passes, while 100 × 59 is 5900 and does not.
constexpr double kBigPictureArea = 6000;

bool overlaps(const Placement& frame, double x, double y, double width, double height) {
    // Touching edges do not overlap: a frame from 0 to 50 and a rectangle starting at 50 fail on
    // 50 < 50.
    return x < frame.x + frame.width && x + width > frame.x && y < frame.y + frame.height &&
           y + height > frame.y;
}

}  // namespace

Placement frameAt(const Layer& layer, const QString& sizeKey) {
    return layer.placements.value(sizeKey, layer.placement);
}

bool isBigPicture(const Layer& layer, const QString& sizeKey) {
    if (layer.kind != LayerKind::image)
        return false;
    const Placement frame = frameAt(layer, sizeKey);
    return frame.width * frame.height >= kBigPictureArea;
}

bool overlapsBigPicture(const VisualWidgetDocument& document, const QString& sizeKey, double x, double y,
                        double width, double height) {
    for (const Layer& layer : document.layers) {
        if (!layer.hidden && isBigPicture(layer, sizeKey) &&
            overlaps(frameAt(layer, sizeKey), x, y, width, height))
            return true;
    }
    return false;
}

bool sitsOnPicture(const VisualWidgetDocument& document, const QString& layerID, const QString& sizeKey) {
    const std::optional<Layer> layer = layerWithID(layerID, document.layers);
    if (!layer)
        return false;
    // A layer that cannot be located sits in a list's empty state, that is inside a list.
    const std::optional<LayerLocation> location = locateLayer(document, layerID);
    if (!location)
        return false;
    // The layer joins its ancestors here, so its own background fill or list kind also ends the
    // search.
    QList<Layer> chain = location->path;
    chain.append(*layer);
    for (const Layer& link : chain) {
        if (link.kind == LayerKind::list || hasBackgroundFill(link))
            return false;
    }
    const Placement frame = frameAt(*layer, sizeKey);
    return overlapsBigPicture(document, sizeKey, frame.x, frame.y, frame.width, frame.height);
}

}  // namespace document
