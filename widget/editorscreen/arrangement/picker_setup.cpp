// Captions, purpose and item section of the pickers.
#include "widget/editorscreen/arrangement/picker_setup.h"

#include "widget/document/queries/document_queries.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/model/screen_seams.h"
#include "widget/editor/visual_editor_model.h"

#include <QPointer>

#include <algorithm>

namespace editorscreen {

using editor::DataTarget;
using editor::Selection;
using editor::SymbolTarget;

namespace {

// The lead brings its own trailing space and the name goes in unchanged: "for " with Clock gives
// for “Clock”.
QString quotedName(const QString& lead, const QString& name) {
    return lead + QStringLiteral("“") + name + QStringLiteral("”");
}

// The layer's name, else its kind's title, else the stand-in for a layer that is gone.
QString layerWord(const VisualEditorModel& editor, const QString& id, const QString& missing) {
    const std::optional<document::Layer> layer = document::layerWithID(id, editor.document().layers);
    return layer ? VisualEditorModel::displayWord(*layer) : missing;
}

// The layer an existing-layer target is about.
std::optional<QString> boundLayer(const DataTarget& target) {
    // The two new-layer kinds have no layer to name yet, so they give none, and `itemSection` then
    // stops at its first check.
    switch (target.kind) {
    case DataTarget::Case::text:
    case DataTarget::Case::condition:
        return target.selection.layerID();
    case DataTarget::Case::progress:
        return target.layer;
    case DataTarget::Case::newText:
    case DataTarget::Case::newGauge:
        break;
    }
    return std::nullopt;
}

}  // namespace

// The switch settles the targets that need no list check. `text` and `progress` leave it together
// because both may sit in a list and then share the same ending.
QString dataTargetCaption(const VisualEditorModel& editor, const DataTarget& target) {
    switch (target.kind) {
    case DataTarget::Case::condition: {
        // The look is searched with the target's own selection, and a look that is gone is
        // captioned with the word Look.
        const std::optional<document::Look> look = editor.look(target.look, target.selection);
        return quotedName(QStringLiteral("for the look "), look ? look->name : QStringLiteral("Look"));
    }
    case DataTarget::Case::newText:
        return QStringLiteral("for a new text");
    case DataTarget::Case::newGauge:
        return QStringLiteral("for a new gauge");
    case DataTarget::Case::text:
    case DataTarget::Case::progress:
        break;
    }
    const bool isText = target.kind == DataTarget::Case::text;
    // This has to come before `id` is read: below, the selection's `id` is used as a layer id,
    // which holds only when the selection is a layer.
    if (isText && !target.selection.isLayer())
        return quotedName(QStringLiteral("for "), editor.selectionName(target.selection));
    const QString id = isText ? target.selection.id : target.layer;
    const QString missing = isText ? QStringLiteral("Text") : QStringLiteral("Ring");
    // Inside a list both kinds get the list's entry word as an ending. A ring named Steps in a
    // list whose word is row gives for “Steps” in your row.
    if (document::listLayerContaining(id, editor.document().layers))
        return quotedName(QStringLiteral("for "), layerWord(editor, id, missing)) + QStringLiteral(" in your ") +
               editor.listEntryWord(id);
    if (isText)
        return quotedName(QStringLiteral("for "), editor.selectionName(target.selection));
    return quotedName(QStringLiteral("for "), layerWord(editor, id, missing));
}

// An icon is found by its layer id and a leading symbol by its selection, so each kind reads a
// different field of the target.
QString symbolTargetCaption(const VisualEditorModel& editor, const SymbolTarget& target) {
    switch (target.kind) {
    case SymbolTarget::Case::icon:
        return quotedName(QStringLiteral("for "), layerWord(editor, target.layer, QStringLiteral("Icon")));
    case SymbolTarget::Case::leading:
        return quotedName(QStringLiteral("before "), editor.selectionName(target.selection));
    case SymbolTarget::Case::newIcon:
        break;
    }
    return QStringLiteral("for a new icon");
}

VisualDataPickerPurpose dataPickerPurpose(const DataTarget& target) {
    switch (target.kind) {
    case DataTarget::Case::condition:
        return VisualDataPickerPurpose::condition;
    case DataTarget::Case::progress:
    case DataTarget::Case::newGauge:
        return VisualDataPickerPurpose::progress;
    case DataTarget::Case::text:
    case DataTarget::Case::newText:
        break;
    }
    return VisualDataPickerPurpose::text;
}

// Each early return means the picker gets no item section: the target has no layer yet, the layer
// is in no list, the list has no settings, or the layer is the list's first empty-state layer.
std::optional<VisualItemSection> itemSection(VisualEditorModel& editor, const DataTarget& target) {
    const std::optional<QString> id = boundLayer(target);
    if (!id)
        return std::nullopt;
    const QList<document::Layer>& layers = editor.document().layers;
    const std::optional<document::Layer> list = document::listLayerContaining(*id, layers);
    if (!list || !list->list)
        return std::nullopt;
    // `spec` refers into the local `list`, so it is valid only inside this function. What the
    // section keeps has to be copied out of it.
    const document::ListSpec& spec = *list->list;
    // The emptiness test guards `first()`, which must not be called on an empty list. Only the
    // first stored layer is compared, by id.
    if (!spec.emptyStorage.isEmpty() && spec.emptyStorage.first().id == *id)
        return std::nullopt;

    VisualItemSection section;
    section.source = spec.source;
    section.word = editor.listEntryWord(*id);
    // A list without an entry in `listInfo` leaves `info` at its default.
    if (const auto info = editor.listInfo().constFind(list->id); info != editor.listInfo().cend())
        section.info = *info;
    const std::optional<HTMLWidgetRenderer::ListFrame> frame = editor.previewListFrame(list->id);
    // At least one entry is counted: no preview frame gives 0 and becomes 1, a frame showing 0
    // also becomes 1, and a frame showing 4 stays 4.
    section.shown = std::max<qint64>(frame ? frame->shown : 0, 1);
    if (target.kind == DataTarget::Case::condition) {
        // A condition's current field comes from the look change being edited, not from the layer.
        // It is marked only when the binding has item scope; with another scope, or no binding,
        // `current` stays at its default.
        const std::optional<document::DataBinding> binding = editor.editedLookChange(target);
        if (binding && binding->scope == document::Scope::item)
            section.current = {binding->field};
    } else if (const std::optional<document::Layer> layer = document::layerWithID(*id, layers)) {
        section.current = document::readKeys(*layer);
    }
    section.metric = spec.metric;
    section.purpose = dataPickerPurpose(target);
    // The fields a web list's answer offers come with the web requests model; until then none.
    if (spec.source == VisualListSource::web)
        section.only = QSet<QString>{};
    // The closure holds its own copy of the target and a guarded pointer to the model, so it may
    // outlive this call. The applier is fetched at the moment of the pick, so one installed after
    // the section was made is still used. With no model or no applier, a pick does nothing.
    section.pick = [model = QPointer<VisualEditorModel>(&editor), target](const VisualItemField& field) {
        if (model && editor::itemPickApplier())
            editor::itemPickApplier()(*model, field, target);
    };
    return section;
}

}  // namespace editorscreen
