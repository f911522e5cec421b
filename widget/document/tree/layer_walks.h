// The one walk that changes every layer of a layer tree in place, its fixed-body members, and
// the keeping of the whole-widget flag on at most one top-level container.
#pragma once

#include "widget/document/model/layer.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct VisualWidgetDocument;

namespace document {

// Each layer, then its rows, then its children, then the empty-state layer of its list (alone,
// nothing inside it). Afterwards every list stores exactly that one empty-state layer: a list
// that stored none gains the default message, further stored layers are dropped.
void forEachLayerInPlace(QList<Layer>& layers, const std::function<void(Layer&)>& body);

// Every layer the walk visits stops naming the old picture key in its own `photo` and in its
// looks' changes: they name the new key, or nothing without one.
void replacePhotoKeyInLayers(QList<Layer>& layers, const QString& oldKey, const std::optional<QString>& newKey);

// `whole` off on every layer the walk visits.
void clearWholeInLayers(QList<Layer>& layers);
inline void clearWholeMarks(QList<Layer>& layers) { clearWholeInLayers(layers); }

// The first top-level container carrying `whole` keeps it; every other top-level layer loses
// it, and so does every layer inside a top-level layer's children.
QList<Layer> normalizeWholeFlags(QList<Layer> layers);
inline QList<Layer> keepOneWholeLayer(QList<Layer> layers) { return normalizeWholeFlags(std::move(layers)); }

// The first of the layer itself and its ancestors, innermost first, that sits at the top level
// or directly inside a page; none when there is none or the id is absent.
std::optional<Layer> topLayerInPage(const VisualWidgetDocument& document, const QString& id);
inline std::optional<Layer> topAncestorInPage(const QString& id, const VisualWidgetDocument& document) {
    return topLayerInPage(document, id);
}

}  // namespace document
