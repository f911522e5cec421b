// Names of the selection, the symbol a symbol-picker target shows, the widget background's
// paint for the appearance previewed, and pictures staged as data URLs until the edit that
// uses them.
#include "widget/editor/visual_editor_model.h"

#include "platform/foundation/hashes.h"
#include "widget/document/queries/embedded_pictures.h"
#include "widget/editor/operations/selection_changes.h"

namespace {

// Stages the bytes under their key unless the document holds that key already.
QString stagePicture(QMap<QString, QString>& staged, const QMap<QString, QString>& photos, const QByteArray& bytes,
                     const char* prefix) {
    // The key comes from the bytes alone, so staging the same picture twice ends in one entry
    // under one key.
    const QString key = shortHash(bytes);
    if (!photos.contains(key))
        staged.insert(key, QLatin1String(prefix) + QString::fromLatin1(bytes.toBase64()));
    // The key is returned whether or not anything was staged; the data URL itself stays in the
    // map.
    return key;
}

}  // namespace

// What changes is the name of the layer or element, not the text a layer draws. Any other kind of
// selection is left alone.
void VisualEditorModel::setText(const Selection& selection, const QString& text) {
    const QString trimmed = text.trimmed();
    if (selection.kind == Selection::Case::layer)
        editLayer(selection.id, std::nullopt, editor::layerNameChange(trimmed));
    else if (selection.kind == Selection::Case::element)
        editElement(selection.id, std::nullopt, editor::elementNameChange(trimmed));
}

std::optional<document::Symbol> VisualEditorModel::currentSymbol(const SymbolTarget& target) const {
    std::optional<QString> layerID;
    if (target.kind == SymbolTarget::Case::icon)
        layerID = target.layer;
    else if (target.kind == SymbolTarget::Case::leading && target.selection.isLayer())
        layerID = target.selection.id;
    // An icon target names its layer directly and a leading target reaches one through its
    // selection. Both end here, and a layer that is not found gives no symbol.
    if (layerID) {
        const std::optional<document::Layer> layer = shownLayer(*layerID);
        return layer ? layer->symbol : std::nullopt;
    }
    // An element's symbol is read with the look being edited laid over its edit, so the picker
    // shows that look's symbol.
    if (target.kind == SymbolTarget::Case::leading && target.selection.kind == Selection::Case::element)
        return elementEditWithLook(elementEdit(target.selection.id), lookBeingEdited(target.selection)).symbol;
    return std::nullopt;
}

void VisualEditorModel::setBackgroundPaint(document::Background& background,
                                           const std::optional<document::Paint>& paint) const {
    // The light fill is written only where one exists already; otherwise the light appearance
    // edits the shared fill. Passing no paint in light therefore removes the light fill, and the
    // next call writes the shared fill.
    if (appearance_.get() == QLatin1String("light") && background.lightFill)
        background.lightFill = paint;
    else
        background.fill = paint;
}

QString VisualEditorModel::imageDataURL(const QByteArray& bytes, bool png) {
    return stagePicture(stagedPhotos_, document_.get().photos, bytes,
                        png ? document::kPNGDataURLPrefix : document::kJPEGDataURLPrefix);
}

QString VisualEditorModel::svgDataURL(const QString& svg) {
    return stagePicture(stagedPhotos_, document_.get().photos, svg.toUtf8(), document::kSVGDataURLPrefix);
}

bool VisualEditorModel::showsDrawing(const document::Layer& layer) const {
    if (!layer.photo)
        return false;
    // Looks only at photos the document holds, so a key that is merely staged gives false.
    const auto found = document_.get().photos.constFind(*layer.photo);
    return found != document_.get().photos.cend() && found->startsWith(QLatin1String(document::kSVGDataURLPrefix));
}
