/*
 * Supplies small layer edits, some applied directly to a layer and some routed by id through
 * `updateLayer`. The routed ones check for the matching settings inside the change, so the edit
 * never runs on an absent chart or calendar. `editCalendarChange` wraps an edit in another of the
 * same type, which can then be passed to `updateLayerForEditor`.
 */
#include "widget/document/tree/editor_layer_changes.h"

#include "widget/document/model/binding.h"
#include "widget/document/model/calendar_spec.h"
#include "widget/document/model/chart_spec.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/list_spec.h"
#include "widget/document/model/placement.h"
#include "widget/document/tree/layer_tree.h"

#include <utility>

namespace document {

bool updateLayerUsing(const QString& id, QList<Layer>& layers, const ChartEdit& edit) {
    return updateLayer(id, layers, [&edit](Layer& layer) {
        if (layer.chart)
            edit(*layer.chart);
    });
}

void setLayerPlace(Layer& layer, const std::optional<Place>& place) {
    if (layer.kind == LayerKind::list && layer.list)
        layer.list->place = place;
    else if (layer.calendar)
        layer.calendar->weatherPlace = place;
}

void pageRename(Layer& layer, const QString& name) { layer.name = name; }

void containerStart(Layer& layer, const QString& pageID) { layer.start = pageID; }

void clearChangeTap(Layer& layer) {
    if (layer.tap && layer.tap->kind == TapKind::change)
        layer.tap.reset();
}

void changeArrangement(Layer& layer, const ArrangementEdit& edit) {
    Arrangement arrangement = layer.arrangement ? *layer.arrangement : defaultArrangement(layer);
    // The edit works on a copy, and storing it makes a default arrangement explicit even if the
    // edit changed nothing.
    edit(arrangement);
    layer.arrangement = arrangement;
}

bool updateLayerForEditor(const QString& id, QList<Layer>& layers, const CalendarEdit& edit) {
    return updateLayer(id, layers, [&edit](Layer& layer) {
        if (layer.calendar)
            edit(*layer.calendar);
    });
}

CalendarEdit editCalendarChange(CalendarEdit edit) {
    // The closure owns the edit, so it can outlive this call. The check follows the edit because
    // the edit itself may switch Health off.
    return [edit = std::move(edit)](CalendarSpec& calendar) {
        edit(calendar);
        if ((calendar.note == CalendarNote::streak || calendar.note == CalendarNote::atGoal) &&
            !showsHealth(calendar))
            calendar.note = CalendarNote::none;
    };
}

void calendarMetricChange(CalendarSpec& calendar, const QString& metricKey) {
    calendar.healthMetric = metricKey;
    // A goal is a number for one metric, so it is not carried over to the new one.
    calendar.healthGoal.reset();
}

}  // namespace document
