/*
 * Small edits to a single layer, and a table that finds some of them by the identifier of a tray
 * control. Each edit changes the layer it is given in place, and edits to list, calendar or chart
 * settings do nothing on a layer without those settings. Looking up an identifier wraps the
 * matching edit and its input into a LayerChange, which does nothing until it is called with a
 * layer.
 */
#include "widget/document/tree/layer_changes.h"

#include "widget/document/model/calendar_spec.h"
#include "widget/document/model/chart_spec.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/list_spec.h"

#include <algorithm>
#include <array>

namespace document {

namespace {

// Never creates settings: a change meant for a calendar leaves a layer without one as it was.
template <typename Spec, typename Edit>
void editSettings(std::optional<Spec>& settings, Edit&& edit) {
    if (settings)
        edit(*settings);
}

// Gives an edit that needs no input the signature the table expects. The edit is a template
// argument, so each instance is a plain function without captures and can stand in a constexpr
// table.
template <void (*Change)(Layer&)>
void withoutInput(Layer& layer, const TrayChangeInput&) {
    Change(layer);
}

// The special days are the one edit in the table that reads its input.
void pinnedDays(Layer& layer, const TrayChangeInput& input) { daysSpecialSome(layer, input.specialDayIDs); }

// Identifiers must be unique, because the lookup stops at the first match. An edit missing here
// can still be called directly but is not reachable by identifier.
constexpr std::array kTrayControls = {
    TrayControlChange{"photo.set.stop", withoutInput<photoSetStop>},
    TrayControlChange{"photo.web.stop", withoutInput<clearLayerBinding>},
    TrayControlChange{"text.size.automatic", withoutInput<layerAutoTextSize>},
    TrayControlChange{"text.color.item", withoutInput<textColorItem>},
    TrayControlChange{"shape.color", withoutInput<clearLayerColorWeb>},
    TrayControlChange{"shape.color.item", withoutInput<clearLayerColorFrom>},
    TrayControlChange{"icon.item", withoutInput<iconItem>},
    TrayControlChange{"effects.glow.none", withoutInput<layerGlowRemoval>},
    TrayControlChange{"effects.outline.none", withoutInput<layerOutlineRemoval>},
    TrayControlChange{"position.reset", withoutInput<resetLayerInGroup>},
    TrayControlChange{"hide", withoutInput<layerHiddenToggle>},
    TrayControlChange{"list.max.other", withoutInput<listMaxOther>},
    TrayControlChange{"list.fix.smaller", withoutInput<compactListRows>},
    TrayControlChange{"photo.corners.circle", withoutInput<makeLayerCircle>},
    TrayControlChange{"calendar.countdown.day.next", withoutInput<calendarCountdownDayNext>},
    TrayControlChange{"days.week.off", withoutInput<daysWeekOff>},
    TrayControlChange{"days.eventColor.calendars", withoutInput<daysEventColorCalendars>},
    TrayControlChange{"days.health.goal.own", withoutInput<daysHealthGoalOwn>},
    TrayControlChange{"days.health.color.automatic", withoutInput<daysHealthColorAutomatic>},
    TrayControlChange{"days.special.all", withoutInput<daysSpecialAll>},
    TrayControlChange{"days.special.some", pinnedDays},
    TrayControlChange{"chart.goal.off", withoutInput<chartGoalOff>},
    TrayControlChange{"chartOwn.addSeries", withoutInput<chartOwnAddSeries>},
    TrayControlChange{"chartOwn.removeSeries", withoutInput<chartOwnRemoveSeries>},
};

// A chart without its own numbers first gets a set with the single name "Value", so adding or
// removing a series has something to work on. This happens for a removal too.
void editOwnNumbers(Layer& layer, void (*edit)(ChartOwn&)) {
    editSettings(layer.chart, [edit](ChartSpec& chart) {
        if (!chart.own)
            chart.own = ChartOwn{{QStringLiteral("Value")}, {}};
        edit(*chart.own);
    });
}

}  // namespace

void clearLayerColorWeb(Layer& layer) { layer.colorWeb.reset(); }

void clearLayerColorFrom(Layer& layer) { layer.colorFrom.reset(); }

void layerGlowRemoval(Layer& layer) { layer.style.effects.glow.reset(); }

void layerOutlineRemoval(Layer& layer) { layer.style.effects.outline.reset(); }

// Clears what positions and sizes the layer inside its parent; the placement and the fit flags
// stay.
void resetLayerInGroup(Layer& layer) {
    layer.offset.reset();
    layer.width.reset();
    layer.height.reset();
    layer.fillWidth = false;
    layer.fillHeight = false;
}

void layerHiddenToggle(Layer& layer) { layer.hidden = !layer.hidden; }

void setListLimitSeven(Layer& layer) {
    editSettings(layer.list, [](ListSpec& list) { list.limit = 7; });
}

void compactListRows(Layer& layer) {
    editSettings(layer.list, [](ListSpec& list) {
        list.compact = true;
        // Takes 12 off the row height but does not go below 24, and never raises a height that is
        // already smaller: 40 becomes 28, 30 becomes 24, 20 stays 20. Applying it again lowers a
        // height above 24 further.
        if (list.rowHeight)
            list.rowHeight = std::min(*list.rowHeight, std::max(*list.rowHeight - 12, 24.0));
    });
}

void makeLayerCircle(Layer& layer) { layer.shape = ShapeKind::circle; }

void clearLayerBinding(Layer& layer) { layer.binding.reset(); }

void layerAutoTextSize(Layer& layer) { layer.style.size.reset(); }

void photoSetStop(Layer& layer) {
    layer.binding.reset();
    // A tap of another kind does not depend on the photo set and is kept.
    if (layer.tap && layer.tap->kind == TapKind::photo)
        layer.tap.reset();
}

// Both colour sources have to go; clearing one would leave the other in charge of the colour.
void textColorItem(Layer& layer) {
    layer.colorFrom.reset();
    layer.colorWeb.reset();
}

void iconItem(Layer& layer) {
    layer.symbolFrom.reset();
    // An icon whose symbol came from the item may have none of its own, so a star stands in. An
    // existing symbol is kept.
    if (!layer.symbol)
        layer.symbol = Symbol{QStringLiteral("star.fill"), FontWeight::regular};
}

void listMaxOther(Layer& layer) {
    // Moves a limit of 3 to 6 up to 7, just outside that range. A limit already outside it, such
    // as 10, is left alone.
    if (layer.list && layer.list->limit >= 3 && layer.list->limit <= 6)
        setListLimitSeven(layer);
}

void calendarCountdownDayNext(Layer& layer) {
    editSettings(layer.calendar, [](CalendarSpec& calendar) { calendar.countdownDay.reset(); });
}

void daysWeekOff(Layer& layer) {
    editSettings(layer.calendar, [](CalendarSpec& calendar) { calendar.weekHighlight = false; });
}

void daysEventColorCalendars(Layer& layer) {
    editSettings(layer.calendar, [](CalendarSpec& calendar) { calendar.eventColor.reset(); });
}

void daysHealthGoalOwn(Layer& layer) {
    editSettings(layer.calendar, [](CalendarSpec& calendar) { calendar.healthGoal.reset(); });
}

void daysHealthColorAutomatic(Layer& layer) {
    editSettings(layer.calendar, [](CalendarSpec& calendar) { calendar.healthColor.reset(); });
}

void daysSpecialAll(Layer& layer) {
    // Removes the list of ids altogether rather than emptying it, so that no choice of days is
    // stored.
    editSettings(layer.calendar, [](CalendarSpec& calendar) { calendar.specialDayIDs.reset(); });
}

void daysSpecialSome(Layer& layer, const QStringList& storedDayIDs) {
    // Capturing the ids by reference is fine here, because editSettings runs the edit before it
    // returns.
    editSettings(layer.calendar, [&storedDayIDs](CalendarSpec& calendar) { pinSpecialDays(calendar, storedDayIDs); });
}

void chartGoalOff(Layer& layer) {
    editSettings(layer.chart, [](ChartSpec& chart) { chart.goal.reset(); });
}

void chartOwnAddSeries(Layer& layer) { editOwnNumbers(layer, addSeries); }

void chartOwnRemoveSeries(Layer& layer) { editOwnNumbers(layer, removeSeries); }

// The span points into a constant table that lasts as long as the program, so callers may keep it.
std::span<const TrayControlChange> trayControlChanges() { return kTrayControls; }

// The comparison is exact and case-sensitive, and an unknown identifier gives none. The returned
// change holds its own copy of the input, so it can be stored and applied after the caller's input
// is gone.
std::optional<LayerChange> trayControlChange(QStringView identifier, const TrayChangeInput& input) {
    for (const TrayControlChange& control : kTrayControls) {
        if (identifier == QLatin1String(control.identifier.data(), qsizetype(control.identifier.size())))
            return LayerChange([change = control.change, input](Layer& layer) { change(layer, input); });
    }
    return std::nullopt;
}

}  // namespace document
