// The fixed changes the inspector trays hand to the update by id, one function each, and the one
// table from a tray control's identifier to its change. A change into list, calendar or chart
// settings leaves a layer without them as it was (the update still reports it found).
#pragma once

#include "widget/document/tree/layer_update.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>
#include <string_view>

namespace document {

void clearLayerColorWeb(Layer& layer);
void clearLayerColorFrom(Layer& layer);
void layerGlowRemoval(Layer& layer);
void layerOutlineRemoval(Layer& layer);
// Offset and own size go, the fill flags turn off; the fit flags stay.
void resetLayerInGroup(Layer& layer);
void layerHiddenToggle(Layer& layer);
void setListLimitSeven(Layer& layer);
// `compact` on; a set row height becomes min(h, max(h − 12, 24)), so rows under 24 never grow.
void compactListRows(Layer& layer);
// The list tray's "Smaller rows" is the same change.
inline void makeListRowsSmaller(Layer& layer) { compactListRows(layer); }
void makeLayerCircle(Layer& layer);
void clearLayerBinding(Layer& layer);
// The style's size goes (the text size "Automatic").
void layerAutoTextSize(Layer& layer);

// The binding goes, and a tap that shows the next photo with it.
void photoSetStop(Layer& layer);
// The colour follows neither a list item nor a web answer.
void textColorItem(Layer& layer);
// The symbol follows no list item; a layer left without a symbol gets "star.fill", regular.
void iconItem(Layer& layer);
// Switching the row count to "At most": a limit of 3 to 6 becomes 7, any other stays.
void listMaxOther(Layer& layer);
void calendarCountdownDayNext(Layer& layer);
void daysWeekOff(Layer& layer);
void daysEventColorCalendars(Layer& layer);
void daysHealthGoalOwn(Layer& layer);
void daysHealthColorAutomatic(Layer& layer);
void daysSpecialAll(Layer& layer);
// `pinSpecialDays` on the calendar with the ids of the special days stored now.
void daysSpecialSome(Layer& layer, const QStringList& storedDayIDs);
void chartGoalOff(Layer& layer);
// Own numbers get one more series, starting from the single name "Value" when there are none.
void chartOwnAddSeries(Layer& layer);
void chartOwnRemoveSeries(Layer& layer);

// What a tray change may need besides the layer.
struct TrayChangeInput {
    // The ids of the special days the application has loaded, in their stored order.
    QStringList specialDayIDs;
};

struct TrayControlChange {
    std::string_view identifier;
    void (*change)(Layer& layer, const TrayChangeInput& input);
};

// Every tray control with a fixed layer change, by its identifier.
std::span<const TrayControlChange> trayControlChanges();

// The change of the control with the identifier; none for an identifier the table lacks.
std::optional<LayerChange> trayControlChange(QStringView identifier, const TrayChangeInput& input = {});

}  // namespace document
