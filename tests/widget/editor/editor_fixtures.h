// Shared pieces of the editor model tests: a render loop that counts its starts, and layers
// made for one test each.
#pragma once

#include "widget/document/model/layer.h"
#include "widget/editor/visual_editor_model.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

// Installs a loop that counts its starts and ends at once, so the model's running flag shows
// whether a loop is under way; the previous loop (none) comes back afterwards.
class CountedRenderLoop {
public:
    CountedRenderLoop() {
        VisualEditorModel::setRenderLoop([starts = starts_](QWeakPointer<VisualEditorModel>) -> QCoro::Task<void> {
            ++*starts;
            co_return;
        });
    }
    ~CountedRenderLoop() { VisualEditorModel::setRenderLoop({}); }
    CountedRenderLoop(const CountedRenderLoop&) = delete;
    CountedRenderLoop& operator=(const CountedRenderLoop&) = delete;

    int starts() const { return *starts_; }

private:
    std::shared_ptr<int> starts_ = std::make_shared<int>(0);
};

inline document::Layer layerOf(document::LayerKind kind, const QString& id) {
    document::Layer layer = document::makeLayer(kind);
    layer.id = id;
    return layer;
}

inline document::Layer placed(document::LayerKind kind, const QString& id, document::Placement placement) {
    document::Layer layer = layerOf(kind, id);
    layer.placement = placement;
    return layer;
}

// A list holding the layers as its rows, any other kind as its children.
inline document::Layer holding(document::LayerKind kind, const QString& id, QList<document::Layer> kids) {
    document::Layer layer = layerOf(kind, id);
    if (kind == document::LayerKind::list)
        layer.rows = std::move(kids);
    else
        layer.children = std::move(kids);
    return layer;
}

// The layers' ids in order.
inline QStringList layerIDs(const QList<document::Layer>& layers) {
    QStringList ids;
    for (const document::Layer& layer : layers)
        ids << layer.id;
    return ids;
}

inline VisualWidgetDocument documentWith(QList<document::Layer> layers) {
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    document.layers = std::move(layers);
    return document;
}
