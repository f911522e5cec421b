// Bindings of layers and page elements, the places weather and location data are for, and
// the data picker's choices: where each lands (a look, a recorded tap, a new layer), the data
// limits on the way, and the names of list-row texts after their pick.
#include "widget/editor/visual_editor_model.h"

#include "widget/catalog/field_title_source.h"
#include "widget/document/looks/look_aware_change.h"
#include "widget/document/looks/look_recording.h"
#include "widget/document/queries/document_queries.h"
#include "widget/document/tree/editor_layer_changes.h"
#include "widget/document/tree/layer_update.h"
#include "widget/editor/model/change_rules.h"
#include "widget/editor/operations/operation_seams.h"

#include <QMetaObject>

#include <algorithm>

namespace {

// Stands in as the words of a text layer that ends up with neither a binding nor words of its own.
const QString kYourText = QStringLiteral("Your text");

}  // namespace

// Makes the change on a copy of the whole document, tests the copy against the data limits and
// only then swaps it in as one edit. False means that nothing was stored: the selection is the
// background, the layer was not found, the limits refuse the copy, or the edit itself reports
// false.
bool VisualEditorModel::setBinding(const std::optional<document::DataBinding>& binding, const Selection& selection,
                                   const std::optional<QString>& key) {
    VisualWidgetDocument copy = document_.get();
    const std::optional<QString> look = lookBeingEdited(selection);
    switch (selection.kind) {
    case Selection::Case::element: {
        // value() gives a default ElementEdit when the element has no entry yet, so a first
        // binding and a later one take the same path.
        document::ElementEdit element = copy.overrides.value(selection.id);
        document::editInLook(element, look, [&binding](document::ElementEdit& edit) { edit.binding = binding; });
        // An edit equal to the default one says nothing, so its entry is dropped. Clearing the
        // binding of an element that had no other change therefore leaves no entry behind.
        if (element == document::ElementEdit{})
            copy.overrides.remove(selection.id);
        else
            copy.overrides.insert(selection.id, std::move(element));
        break;
    }
    case Selection::Case::layer: {
        const document::LayerChange change = document::lookAwareChange(look, recordedTrigger(selection.id),
                                                                       editor::layerBindingChange(binding));
        // Leaving here is harmless to the document, since only the copy was passed in.
        if (!document::updateLayer(selection.id, copy.layers, change))
            return false;
        break;
    }
    case Selection::Case::background:
        return false;
    }
    // Runs before the edit and on the complete copy, because the limits concern what the document
    // needs as a whole, not this binding alone.
    if (!allowsDataNeeds(copy))
        return false;
    // The swap replaces the whole document with a copy taken at the top, so nothing between the
    // two may store to document_, or that store would be lost.
    return edit(key, editor::documentSwapChange(copy));
}

// Reads the binding the target has at present, taking the look being edited into account for page
// elements. No value can mean either that the target is gone or that it has no binding;
// currentPlace and setPlace treat both alike.
std::optional<document::DataBinding> VisualEditorModel::editedLookChange(const DataTarget& target) const {
    switch (target.kind) {
    case DataTarget::Case::text:
        if (target.selection.kind == Selection::Case::layer) {
            const std::optional<document::Layer> layer = shownLayer(target.selection.id);
            return layer ? layer->binding : std::nullopt;
        }
        if (target.selection.kind == Selection::Case::element)
            return elementEditWithLook(elementEdit(target.selection.id), lookBeingEdited(target.selection)).binding;
        return std::nullopt;
    case DataTarget::Case::progress: {
        const std::optional<document::Layer> layer = shownLayer(target.layer);
        return layer ? layer->binding : std::nullopt;
    }
    case DataTarget::Case::condition: {
        const std::optional<document::Look> found = look(target.look, target.selection);
        // The index comes from the target and may no longer fit the look: with two conditions, 0
        // and 1 are accepted while 2 and -1 give no binding.
        if (!found || target.index < 0 || target.index >= found->when.size())
            return std::nullopt;
        return found->when.at(target.index).binding;
    }
    case DataTarget::Case::newText:
    case DataTarget::Case::newGauge:
        // The layer does not exist until the pick is applied, so there is no binding to read, and
        // setPlace stops early for these targets.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<document::Place> VisualEditorModel::currentPlace(const PlaceTarget& target) const {
    if (target.kind == PlaceTarget::Case::data) {
        const std::optional<document::DataBinding> binding = editedLookChange(target.data);
        return binding ? binding->place : std::nullopt;
    }
    const std::optional<document::Layer> layer = shownLayer(target.layer);
    if (!layer)
        return std::nullopt;
    // A list keeps its place in its source settings; for every other kind the place is read from
    // the calendar part, and a layer without one has none.
    if (layer->kind == document::LayerKind::list)
        return layer->list ? layer->list->place : std::nullopt;
    return layer->calendar ? layer->calendar->weatherPlace : std::nullopt;
}

void VisualEditorModel::setPlace(const std::optional<document::Place>& place, const PlaceTarget& target) {
    bool stored = false;
    if (target.kind == PlaceTarget::Case::data) {
        const DataTarget& data = target.data;
        std::optional<document::DataBinding> binding = editedLookChange(data);
        // A binding that does not use the widget's place is left alone, and choosing the same
        // place again returns before any edit or message.
        if (!binding || !binding->usesWidgetPlace() || binding->place == place)
            return;
        // Changes the place in a local copy of the binding and writes the whole binding back
        // through the setter for its kind, so the other values in it are kept.
        binding->place = place;
        if (data.kind == DataTarget::Case::text)
            stored = setBinding(binding, data.selection, std::nullopt);
        else if (data.kind == DataTarget::Case::progress)
            stored = setBinding(binding, Selection::layer(data.layer), std::nullopt);
        else if (data.kind == DataTarget::Case::condition)
            stored = setConditionBinding(*binding, data.look, data.index, data.selection);
    } else if (listDraft_.get() && listDraft_.get()->id == target.layer) {
        // The draft's setter is called without a result here, so a changed revision is what tells
        // that it stored something.
        const qint64 before = revision_.get();
        setListDraftPlace(place);
        stored = revision_.get() != before;
    } else {
        stored = editLayer(target.layer, QStringLiteral("place"),
                           [&place](document::Layer& layer) { document::setLayerPlace(layer, place); });
    }
    // Said only when something was stored: a refused or unchanged place says nothing.
    if (stored)
        showMessage(QStringLiteral("Weather for ") +
                    (place ? place->name : QStringLiteral("wherever this computer is")));
}

// A pick that is refused or does nothing only breaks out of the switch, so the queued path change
// at the end runs for every pick.
void VisualEditorModel::applyDataPick(const std::optional<document::DataBinding>& binding, const DataTarget& target) {
    switch (target.kind) {
    case DataTarget::Case::progress:
        setBinding(binding, Selection::layer(target.layer), std::nullopt);
        break;
    case DataTarget::Case::condition:
        // A condition is not cleared from here: a pick without a binding leaves it as it was.
        if (binding)
            setConditionBinding(*binding, target.look, target.index, target.selection);
        break;
    case DataTarget::Case::text: {
        const Selection& selection = target.selection;
        const bool inRow = selection.isLayer() && enclosingList(selection).has_value();
        // The name follows the binding only for a layer in a list's row, and only once the binding
        // is stored, so a refused pick does not rename the layer.
        if (!setBinding(binding, selection, std::nullopt) || !inRow)
            break;
        // Falls back to Text both when the binding was removed and when no title can be found for
        // it.
        const QString name = (binding ? pickTitle(*binding) : std::nullopt).value_or(QStringLiteral("Text"));
        const bool unbound = !binding;
        editLayer(selection.id, QStringLiteral("name"), [name, unbound](document::Layer& layer) {
            layer.name = name;
            // Words the layer already has are kept; the placeholder goes in only when it would
            // otherwise be empty.
            if (unbound && layer.text.isEmpty())
                layer.text = kYourText;
        });
        break;
    }
    case DataTarget::Case::newText:
    case DataTarget::Case::newGauge: {
        const document::LayerKind kind =
            target.kind == DataTarget::Case::newText ? document::LayerKind::text : document::LayerKind::gauge;
        // The trial layer serves only to test the data limits on a copy of the document and is
        // then thrown away; insertLayer makes the real one, whose binding is set in the callback.
        document::Layer trial = document::makeLayer(kind);
        trial.binding = binding;
        VisualWidgetDocument copy = document_.get();
        copy.layers.append(trial);
        if (!allowsDataNeeds(copy))
            break;
        insertLayer(kind, false, [binding, kind](document::Layer& layer) {
            layer.binding = binding;
            // A bound text starts without words of its own and an unbound one with the
            // placeholder; a gauge's text is not touched.
            if (kind == document::LayerKind::text)
                layer.text = binding ? QString() : kYourText;
        });
        break;
    }
    }
    // The picker closes and the selection's inspector shows once this turn is over.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The selection is read when the queued call runs, not when it is queued, so a layer
            // selected in the meantime gets its inspector.
            if (selection_.get())
                setPath({Route::Case::inspector});
            else
                setPath({});
        },
        Qt::QueuedConnection);
}

// Web bindings are named by the installed describer from the request they point to, other bindings
// by the catalog's title for their field.
std::optional<QString> VisualEditorModel::pickTitle(const document::DataBinding& binding) const {
    if (binding.web) {
        const std::optional<document::WebRequest> request = document::findWebRequest(document_.get(), binding.web->request);
        const editor::WebFieldDescriber& describe = editor::webFieldDescriber();
        // Without the request or an installed describer there is no title, and applyDataPick then
        // names the layer Text.
        if (!request || !describe)
            return std::nullopt;
        return describe(*request, *binding.web);
    }
    return catalog::fieldTitles()->title(binding.field);
}

bool VisualEditorModel::setConditionBinding(const document::DataBinding& binding, const QString& lookID, qint64 index,
                                            const Selection& selection) {
    const editor::ConditionBindingSetter& setter = editor::conditionBindingSetter();
    // The installed setter is tested before it is called; until there is one, the result is false
    // and nothing changes.
    return setter && setter(*this, binding, lookID, index, selection);
}
