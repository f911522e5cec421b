// The list coach shown the first time a list opens, and the titles and symbols of the
// inspector's tabs worded for the selection.
#include "widget/editor/visual_editor_model.h"

#include "platform/defaults/defaults_store.h"
#include "widget/document/model/visual_list_source.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"

namespace {

const QString kCoachSeenKey = QStringLiteral("visualListCoachSeen");
// More tabs than this and "Background" may break at its soft hyphen.
constexpr qsizetype kTabsBeforeHyphen = 6;

}  // namespace

// Shows the list tab, selects the list, then goes one of two ways: with the seen flag stored it
// opens the inspector, otherwise it starts the coach at step 1 over an empty path. The flag is
// written by finishListCoach, not here, so a coach that was merely started does not count as seen.
void VisualEditorModel::openListCoach(const QString& listID) {
    if (inspectorTab() != InspectorTab::list)
        setInspectorTab(InspectorTab::list);
    select(Selection::layer(listID), false);
    const DefaultsStore defaults = applicationDefaults_ ? applicationDefaults_() : DefaultsStore::application();
    if (defaults.boolean(kCoachSeenKey).value_or(false)) {
        setPath({Route(Route::Case::inspector)});
        return;
    }
    setCoachStep(1);
    setPath({});
}

void VisualEditorModel::finishListCoach() {
    // The store is picked the same way as in openListCoach; if the two differed, the flag written
    // here would not be the one read there.
    DefaultsStore defaults = applicationDefaults_ ? applicationDefaults_() : DefaultsStore::application();
    defaults.setValue(kCoachSeenKey, true);
    setCoachStep(std::nullopt);
    if (inspectorTab() != InspectorTab::list)
        setInspectorTab(InspectorTab::list);
    // No selection counts as empty, and so does a list without rows; both end on an empty path. A
    // list with rows, or a selection outside a list, opens the inspector.
    bool empty = !selection().has_value();
    if (const std::optional<QString> listID = listLayerID(selection()))
        if (const auto list = document::layerWithID(*listID, document_.get().layers))
            empty = list->rows.isEmpty();
    setPath(empty ? QList<Route>{} : QList<Route>{Route(Route::Case::inspector)});
}

// The first matching check wins, so their order matters: for a layer in a group inside a list's
// row, the add tab names the group, because that check comes before the list's.
QString VisualEditorModel::tabTitle(InspectorTab tab, const std::optional<Selection>& selection) const {
    const QList<document::Layer>& layers = document_.get().layers;
    const std::optional<QString> groupID = containingGroupID(selection);
    if (tab == InspectorTab::addToRow && selection && selection->isLayer() && drawingLayer(selection->id) && !groupID)
        return QStringLiteral("Add");
    if (tab == InspectorTab::addToRow && groupID)
        if (const auto group = document::layerWithID(*groupID, layers); group && group->kind == document::LayerKind::group)
            return QStringLiteral("Add to group");
    if (tab == InspectorTab::arrangement && selection && selection->isLayer())
        if (const auto layer = document::layerWithID(selection->id, layers); layer && document::isListOrGroup(*layer))
            return QStringLiteral("Arrange");
    // Six tabs still get the plain title; the seventh brings in the soft hyphen, which makes this
    // string unequal to the plain one.
    if (tab == InspectorTab::background && selection && inspectorTabs(*selection).size() > kTabsBeforeHyphen)
        return QStringLiteral("Back\u00ADground");
    if (const std::optional<QString> listID = listLayerID(selection)) {
        if (tab == InspectorTab::addToRow)
            return QStringLiteral("Add to ") + listEntryWord(*listID);
        if (tab == InspectorTab::item) {
            const auto list = document::layerWithID(*listID, layers);
            // A list that is not found or has no settings is worded as an events list; tabSymbol
            // falls back the same way, so title and symbol agree.
            return thisItemTitle(list && list->list ? list->list->source : VisualListSource::events);
        }
    }
    return title(tab);
}

QString VisualEditorModel::tabSymbol(InspectorTab tab, const std::optional<Selection>& selection) const {
    if (tab == InspectorTab::item)
        if (const std::optional<QString> listID = listLayerID(selection)) {
            const auto list = document::layerWithID(*listID, document_.get().layers);
            return symbol(list && list->list ? list->list->source : VisualListSource::events);
        }
    return symbol(tab);
}
