// The selection as the inspector and the canvas show it: the layer under the recorded tap look
// or the look being edited, its style, its name, where it drew, and a data source's failure in
// the last live data page result.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/looks/tap_look_editing.h"
#include "widget/document/tree/layer_lookup.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Takes whatever has x, y, width and height, so layer frames, list parts and page elements share
// it.
QRectF frameOf(const auto& drawn) {
    return QRectF(drawn.x, drawn.y, drawn.width, drawn.height);
}

// Text goes by its own label and the other kinds by a fixed word. The return after the switch
// covers a value outside the listed kinds.
QString elementKindTitle(HTMLWidgetRenderer::EditableElement::Kind kind, const QString& label) {
    using Kind = HTMLWidgetRenderer::EditableElement::Kind;
    switch (kind) {
    case Kind::text:
        return label;
    case Kind::image:
        return QStringLiteral("Image");
    case Kind::shape:
        return QStringLiteral("Shape");
    case Kind::group:
        return QStringLiteral("Group");
    case Kind::icon:
        return QStringLiteral("Icon");
    }
    return label;
}

}  // namespace

// A recorded tap trigger takes precedence: while one exists for the layer, the look being edited
// is not applied. If no tap look editing is available, the layer comes back as stored.
std::optional<document::Layer> VisualEditorModel::shownLayer(const QString& id) const {
    const std::optional<document::Layer> layer = document::layerWithID(id, document_.get().layers);
    if (!layer)
        return std::nullopt;
    if (const std::optional<document::TapTrigger> trigger = recordedTrigger(id)) {
        if (const document::TapLookEditing* editing = document::tapLookEditing())
            return editing->applyingTapLook(*layer, trigger);
        return layer;
    }
    return layerWithLook(*layer, lookBeingEdited(Selection::layer(id)));
}

// A missing layer and the background both give a default style, so callers cannot tell them apart
// from a layer with nothing set.
document::Style VisualEditorModel::shownStyle(const Selection& selection) const {
    switch (selection.kind) {
    case Selection::Case::layer:
        if (const std::optional<document::Layer> layer = shownLayer(selection.id))
            return layer->style;
        return {};
    case Selection::Case::element:
        return elementEditWithLook(elementEdit(selection.id), lookBeingEdited(selection)).style;
    case Selection::Case::background:
        break;
    }
    return {};
}

// Names come from the stored layer, not from `shownLayer`, so a look does not alter them. An
// element goes by the name given in its edit, then by its kind in the preview, and what cannot be
// found is called "Layer".
QString VisualEditorModel::selectionName(const Selection& selection) const {
    switch (selection.kind) {
    case Selection::Case::background:
        return QStringLiteral("Widget background");
    case Selection::Case::layer:
        if (const std::optional<document::Layer> layer = document::layerWithID(selection.id, document_.get().layers))
            return layerTitle(*layer);
        break;
    case Selection::Case::element:
        if (const std::optional<QString>& name = elementEdit(selection.id).name)
            return *name;
        if (const std::optional<HTMLWidgetRenderer::EditableElement> element = previewElement(selection.id))
            return elementKindTitle(element->kind, element->label);
        break;
    }
    return QStringLiteral("Layer");
}

// For a layer, a preview handed in takes the place of the model's own. Elements are found through
// `previewElement`, and the background has no frame here.
std::optional<QRectF> VisualEditorModel::previewFrame(const Selection& selection,
                                                      const std::optional<Preview>& preview) const {
    switch (selection.kind) {
    case Selection::Case::layer: {
        const std::optional<Preview>& drawn = preview ? preview : preview_.get();
        if (!drawn)
            return std::nullopt;
        // Plain layer frames are searched before the lists, so a layer with a frame of its own
        // never reaches the list search.
        for (const HTMLWidgetRenderer::LayerFrame& frame : drawn->layerFrames) {
            if (frame.id == selection.id)
                return frameOf(frame);
        }
        for (const HTMLWidgetRenderer::ListFrame& list : drawn->listFrames) {
            for (const HTMLWidgetRenderer::ListFrame::Part& part : list.parts) {
                // The same id can be drawn once per row; the first row stands for it. A part drawn
                // in rows 0, 1 and 2 gives the frame from row 0.
                if (part.id == selection.id && part.row == 0)
                    return frameOf(part);
            }
            if (list.empty && list.empty->id == selection.id)
                return frameOf(*list.empty);
        }
        return std::nullopt;
    }
    case Selection::Case::element:
        if (const std::optional<HTMLWidgetRenderer::EditableElement> element = previewElement(selection.id))
            return frameOf(*element);
        return std::nullopt;
    case Selection::Case::background:
        break;
    }
    return std::nullopt;
}

// Reports failures only: no result means either that the source is fine or that nothing usable is
// cached, so it must not be read as success.
std::optional<VisualEditorModel::SourceStatus> VisualEditorModel::cachedDataJSON(const QString& sourceKey) const {
    if (sampleData_.get())
        return std::nullopt;
    const std::optional<DataCache>& cache = dataCache_.get();
    // A cache under any other key ending is treated like no cache at all.
    if (!cache || !cache->key.endsWith(QLatin1String("|false")))
        return std::nullopt;
    // Invalid JSON parses to a null document, so the object test also covers text that cannot be
    // read.
    const QJsonDocument parsed = QJsonDocument::fromJson(cache->json.toUtf8());
    if (!parsed.isObject())
        return std::nullopt;
    // A key that is absent gives an undefined value, which fails the object test as well.
    const QJsonValue member = parsed.object().value(sourceKey);
    if (!member.isObject())
        return std::nullopt;
    const QJsonValue status = member.toObject().value(QLatin1String("status"));
    // With {"a": {"status": "failed", "error": "timeout"}}, key "a" gives "failed" and "timeout";
    // with status "ok" it gives none. A status that is not a string is ignored.
    if (!status.isString() || status.toString() == QLatin1String("ok"))
        return std::nullopt;
    const QJsonValue error = member.toObject().value(QLatin1String("error"));
    return SourceStatus{status.toString(), error.isString() ? std::optional(error.toString()) : std::nullopt};
}
