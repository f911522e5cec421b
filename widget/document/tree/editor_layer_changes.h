// The layer changes the editor's own operations hand to the update by id: chart setting trials,
// places, page names and start pages, the tap a recording leaves unused, arrangements, and
// calendar edits with their clean-up.
#pragma once

#include "widget/document/tree/layer_update.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace document {

struct Arrangement;
struct CalendarSpec;
struct ChartSpec;
struct Place;

using ChartEdit = std::function<void(ChartSpec&)>;
using CalendarEdit = std::function<void(CalendarSpec&)>;
using ArrangementEdit = std::function<void(Arrangement&)>;

// `updateLayer` whose change runs the chart edit on the found layer's chart settings; a layer
// without them stays as it was and still counts as found.
bool updateLayerUsing(const QString& id, QList<Layer>& layers, const ChartEdit& edit);

// A list layer with list settings takes the place as the list's `place`; any other layer with
// calendar settings as the calendar's `weatherPlace`; none clears it. Other layers stay.
void setLayerPlace(Layer& layer, const std::optional<Place>& place);

// A page's new name (the caller trims it and refuses what may not be renamed).
void pageRename(Layer& layer, const QString& name);
// The page a container starts with.
void containerStart(Layer& layer, const QString& pageID);
// A recording that ended with no change drops the layer's tap of kind change.
void clearChangeTap(Layer& layer);

// The edit gets the layer's arrangement, or `defaultArrangement` when it has none, and what it
// leaves becomes the layer's arrangement.
void changeArrangement(Layer& layer, const ArrangementEdit& edit);

// `updateLayer` whose change runs the calendar edit on the found layer's calendar settings; a
// layer without them stays as it was.
bool updateLayerForEditor(const QString& id, QList<Layer>& layers, const CalendarEdit& edit);
// The calendar tray's edit followed by its clean-up: a streak or at-goal note becomes none when
// the calendar no longer shows Health.
CalendarEdit editCalendarChange(CalendarEdit edit);
// A Health metric picked for the days: the metric, and no goal of its own.
void calendarMetricChange(CalendarSpec& calendar, const QString& metricKey);

}  // namespace document
