// What the canvas asks about pages and taps: whether the document has containers or taps, the
// title line of the edited page and the frames it marks as tappable.
#include "widget/document/queries/tappable_layers.h"
#include "widget/document/tree/layer_container.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/editor/visual_editor_model.h"

#include <QSet>

bool VisualEditorModel::hasContainer() const {
    // The walk visits each layer to the end; once found is true, the or keeps it true.
    bool found = false;
    document::forEachLayer(document(), [&found](const document::Layer& layer) {
        found = found || layer.kind == document::LayerKind::container;
    });
    return found;
}

bool VisualEditorModel::hasTaps() const {
    bool found = false;
    document::forEachLayer(document(), [&found](const document::Layer& layer) {
        // A container counts as a tap even when no layer has a tap of its own, so this is true
        // whenever hasContainer is.
        found = found || layer.kind == document::LayerKind::container || layer.tap.has_value();
    });
    return found;
}

QString VisualEditorModel::editedPageTitle() const {
    const QString main = QStringLiteral("Main · the widget itself");
    if (!editingPage()) return main;
    // The title needs both the container that holds the page and the page itself. If either lookup
    // fails, the main title is the fallback.
    const std::optional<document::Layer> holder = document::containerOfLayer(document(), *editingPage());
    const std::optional<document::Layer> page = document::layerWithID(*editingPage(), document().layers);
    if (!holder || !page) return main;
    const QString title = QStringLiteral("Page “") + displayWord(*page);
    if (holder->whole) return title + QStringLiteral("” · takes over the whole widget");
    return title + QStringLiteral("” · shown in “") + displayWord(*holder) + QStringLiteral("”");
}

// Turns the last preview's layer frames into rectangles for the tappable layers. Without a
// preview, or without tappable layers, the list is empty.
QList<VisualEditorModel::TapFrame> VisualEditorModel::tapFrames() const {
    QList<TapFrame> frames;
    if (!preview()) return frames;
    QSet<QString> tapped;
    // Collecting the ids first makes each frame's check below a set lookup instead of a walk
    // through the layers.
    for (const document::Layer& layer : document::tappableLayers(document())) tapped.insert(layer.id);
    if (tapped.isEmpty()) return frames;
    for (const HTMLWidgetRenderer::LayerFrame& frame : preview()->layerFrames) {
        // A frame must pass three tests: its layer is tappable, lies on the edited page and can be
        // shown at present. isOnEditedPage also rejects pages and whole layers, so neither is
        // marked.
        if (!tapped.contains(frame.id) || !isOnEditedPage(frame.id) || !document::isLayerShowable(document(), frame.id))
            continue;
        frames.append({frame.id, QRectF(frame.x, frame.y, frame.width, frame.height)});
    }
    return frames;
}
