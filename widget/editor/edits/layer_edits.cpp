// Edits of one layer or one base-page element by id: where the change lands (the open draft's
// layer, the tap look being recorded, the look being edited, or the layer or override itself)
// and the coalescing key made unique to the layer or element.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/looks/look_aware_change.h"
#include "widget/document/looks/look_recording.h"
#include "widget/editor/model/change_rules.h"

namespace {

// The caller's short key made unique to the layer or element: id + ":" + key.
std::optional<QString> transactionKey(const QString& id, const std::optional<QString>& key) {
    if (!key)
        return std::nullopt;
    // For example, id "a1" with key "text" gives "a1:text". The transaction folds repeats of a key
    // ending in ":text" whatever time has passed, other keys only within its window. No key stays
    // no key, so such a change gets an undo entry of its own.
    return id + QLatin1Char(':') + *key;
}

}  // namespace

std::optional<document::TapTrigger> VisualEditorModel::recordedTrigger(const QString& layerID) const {
    const std::optional<Recording>& recording = recording_.get();
    if (!recording)
        return std::nullopt;
    // Changes to the open draft's layer are not recorded as a tap look, even while a recording
    // runs.
    if (listDraft_.get() && listDraft_.get()->id == layerID)
        return std::nullopt;
    return recording->trigger;
}

bool VisualEditorModel::editLayer(const QString& id, const std::optional<QString>& key,
                                  const document::LayerChange& change) {
    if (listDraft_.get() && listDraft_.get()->id == id) {
        // The draft path reports nothing back, so a moved revision is what tells that the change
        // was stored. The key is unused here because draft changes make no undo entries.
        const qint64 before = revision_.get();
        editListDraftLayer(change);
        return revision_.get() != before;
    }
    // The landing place is settled from the look and recording in force now, before the
    // transaction starts.
    const document::LayerChange landed =
        document::lookAwareChange(lookBeingEdited(Selection::layer(id)), recordedTrigger(id), change);
    // Capturing by reference is sound because edit() runs the change before it returns.
    return edit(transactionKey(id, key),
                [&](VisualWidgetDocument& document) { document::updateLayer(id, document.layers, landed); });
}

bool VisualEditorModel::editLayerStyle(const QString& id, const std::optional<QString>& key,
                                       const StyleChange& change) {
    return editLayer(id, key, editor::layerStyleChange(change));
}

bool VisualEditorModel::editList(const QString& id, const std::optional<QString>& key,
                                 const ListSpecChange& change) {
    // A layer without a list is left as it was. The same holds below for a layer without a
    // calendar or a chart.
    return editLayer(id, key, [&change](document::Layer& layer) {
        if (layer.list)
            change(*layer.list);
    });
}

// A false result can also mean that the changed copy failed the calendar mark check, in which case
// the document stays as it was.
bool VisualEditorModel::editCalendarSpec(const QString& id, const std::optional<QString>& key,
                                         const CalendarSpecChange& change) {
    return editLayer(id, key, [&change](document::Layer& layer) {
        if (layer.calendar)
            change(*layer.calendar);
    });
}

bool VisualEditorModel::editChartSpec(const QString& id, const std::optional<QString>& key,
                                      const ChartSpecChange& change) {
    return editLayer(id, key, [&change](document::Layer& layer) {
        if (layer.chart)
            change(*layer.chart);
    });
}

bool VisualEditorModel::editElement(const QString& id, const std::optional<QString>& key,
                                    const ElementChange& change) {
    const std::optional<QString> look = lookBeingEdited(Selection::element(id));
    return edit(transactionKey(id, key), [&](VisualWidgetDocument& document) {
        // An element without an override starts from a default one, so the first edit needs no
        // separate path.
        document::ElementEdit element = document.overrides.value(id);
        document::editInLook(element, look, change);
        // An override back at its defaults is removed rather than kept, so the document compares
        // equal to one where the element was never edited.
        if (element == document::ElementEdit{})
            document.overrides.remove(id);
        else
            document.overrides.insert(id, std::move(element));
    });
}
