/*
 * Answers read-only questions about a document, its layers and countdown styles. Layer queries
 * flatten the tree into a list and filter or scan that, so callers receive copies and editing them
 * leaves the document alone.
 */
#include "widget/document/queries/document_queries.h"

#include "platform/foundation/text.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_flattening.h"
#include "widget/document/model/visual_widget_document.h"

#include <algorithm>

namespace document {

namespace {

bool isListLayer(const Layer& layer) {
    // Both parts are needed: a list layer without a spec is left out, and so is a spec held by
    // another kind.
    return layer.kind == LayerKind::list && layer.list.has_value();
}

}  // namespace

QList<Layer> listLayers(const VisualWidgetDocument& document) {
    QList<Layer> lists = allLayers(document);
    lists.removeIf([](const Layer& layer) { return !isListLayer(layer); });
    return lists;
}

QList<Layer> allListLayers(const VisualWidgetDocument& document) {
    QList<Layer> lists;
    // Starts from document.layers alone, while listLayers filters what allLayers gathers.
    flattenLayers(document.layers, lists);
    lists.removeIf([](const Layer& layer) { return !isListLayer(layer); });
    return lists;
}

bool isProgress(LayerKind kind) {
    return kind == LayerKind::ring || kind == LayerKind::progressBar || kind == LayerKind::gauge;
}

std::optional<WebRequest> findWebRequest(const VisualWidgetDocument& document, const QString& id) {
    // With duplicate ids the first request wins.
    for (const WebRequest& request : document.webRequests)
        if (request.id == id)
            return request;
    return std::nullopt;
}

// Keys are gathered from references without checking document.photos, so one may name a picture
// that isn't embedded.
QSet<QString> usedPhotoKeys(const VisualWidgetDocument& document) {
    QSet<QString> keys;
    for (const Layer& layer : allLayers(document)) {
        if (layer.photo)
            keys.insert(*layer.photo);
        for (const LookChange& change : allChanges(layer)) {
            if (change.photo)
                keys.insert(*change.photo);
        }
    }
    return keys;
}

QStringList readKeys(const Layer& layer) {
    QStringList keys;
    // A binding of any other scope adds no key.
    if (layer.binding && layer.binding->scope == Scope::item)
        keys << layer.binding->field;
    if (layer.colorFrom)
        keys << *layer.colorFrom;
    if (layer.symbolFrom)
        keys << *layer.symbolFrom;
    // The order is binding, color, symbol, and a field used twice appears twice.
    return keys;
}

bool showsSeveral(CountdownStyle style) {
    switch (style) {
    case CountdownStyle::rings:
    case CountdownStyle::list:
    case CountdownStyle::timeline:
    case CountdownStyle::birthdays:
    case CountdownStyle::repeating:
        return true;
    default:
        return false;
    }
}

bool showsHeading(CountdownStyle style) {
    // Rings show several but get no heading, so list gives true, while rings and single-countdown
    // styles give false.
    return style != CountdownStyle::rings && showsSeveral(style);
}

}  // namespace document
