// Size looks as seen from the size being edited: the canvas size of a size key, the main size,
// which size look decides a selection, a layer's own placement on the size, and the notes
// posted after a change made on every size or on one size only.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/looks/look_change_parts.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/renderstore/display_size.h"

#include <chrono>

namespace {

// Notes for one selection and size closer together than this are posted once.
constexpr std::chrono::seconds kEverySizeQuiet{4};
// The canvas of a key that names no size.
constexpr QSizeF kOtherKeyCanvas{338, 158};

}  // namespace

QSizeF VisualEditorModel::canvasSize(const QString& sizeKey) const {
    if (sizeKey == rawValue(family_.get()) && preview_.get())
        return preview_.get()->points;
    const std::optional<HTMLWidgetSize> size = fromRawValue<HTMLWidgetSize>(sizeKey);
    return size ? displaySize(*size) : kOtherKeyCanvas;
}

QString VisualEditorModel::mainSizeKey() const {
    return document_.get().mainSize.value_or(rawValue(HTMLWidgetSize::medium));
}

bool VisualEditorModel::isOnMainSize() const { return rawValue(family_.get()) == mainSizeKey(); }

std::optional<document::SizeLook> VisualEditorModel::decidingSizeLook(const Selection& selection) const {
    return sizeLookCovering(rawValue(family_.get()), selection);
}

std::optional<document::SizeLook> VisualEditorModel::sizeLookCovering(const QString& sizeKey,
                                                                       const Selection& selection) const {
    switch (selection.kind) {
    case Selection::Case::layer:
        if (const std::optional<document::Layer> layer = document::layerWithID(selection.id, document_.get().layers))
            return document::sizeLook(*layer, sizeKey);
        return std::nullopt;
    case Selection::Case::element:
        return document::sizeLook(elementEdit(selection.id).sizeLooks, sizeKey);
    case Selection::Case::background:
        break;
    }
    return std::nullopt;
}

bool VisualEditorModel::hasSizePlacement(const QString& id) const {
    if (isOnMainSize() || !document::isTopLevelInPage(document_.get(), id) || recordedTrigger(id))
        return false;
    const std::optional<document::Layer> layer = document::layerWithID(id, document_.get().layers);
    return layer && layer->placements.contains(rawValue(family_.get()));
}

void VisualEditorModel::noteEverySizeChange(const Selection& selection, document::LookChangePart aspect) {
    if (lookBeingEdited(selection) || isOnMainSize())
        return;
    const QString key = editor::selectionText(selection) + u'|' + rawValue(family_.get());
    const Instant now = clock_.now();
    const bool quiet = everySizeNoted_ && everySizeNoted_->key == key && now - everySizeNoted_->time < kEverySizeQuiet;
    everySizeNoted_ = EverySizeNoted{key, now};
    if (quiet)
        return;
    const std::optional<document::SizeLook> deciding = decidingSizeLook(selection);
    if (deciding && document::touchesPart(deciding->change, aspect, false)) {
        showMessage(QStringLiteral("Changed on every size but ") + sizeName(family_.get()) +
                    QStringLiteral(": its size look decides there. Open it to change it here."));
    } else {
        showMessage(QStringLiteral("Changed on every size. Open a size look to change only this size."));
    }
}

void VisualEditorModel::noteMovedOnSize() {
    showMessage(QStringLiteral("Moved on ") + sizeName(family_.get()) +
                QStringLiteral(" only. Match main size puts it back."));
}
