/*
 * Collects copies of the layers with a tap in one walk of the tree, so changing the result leaves
 * the document untouched.
 */
#include "widget/document/queries/tappable_layers.h"

#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_descendants.h"

namespace document {

QList<Layer> tappableLayers(const VisualWidgetDocument& document) {
    QList<Layer> found;
    forEachLayer(document, [&found](const Layer& layer) {
        if (layer.tap) found.append(layer);
    });
    return found;
}

}  // namespace document
