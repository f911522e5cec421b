// Recording an edit made while a look is shown: the layer (or base-page element edit) keeps its
// own values and the look keeps exactly what differs from them, with the keys the edit emptied
// listed in `cleared`.
//
// Two comparison rules: a value the layer always has records the after value when it differs;
// an optional value records the after value when present and different, and lists its cleared
// key when present before and absent after. Equality is exact (no tolerance; NaN is always
// recorded).
#pragma once

#include "widget/document/model/base_page.h"
#include "widget/document/model/calendar_spec.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/look.h"
#include "widget/document/model/placement.h"
#include "widget/document/model/style.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace document {

// `VisualWidgetDocument.LookChange.between`: the change that turns `before` (the base values of
// the look keys) into `after`.
LookChange between(const Layer& before, const Layer& after, bool includeLayout);

// `VisualWidgetDocument.LookChange.betweenElements` (also called betweenElementEdits).
LookChange betweenElements(const ElementEdit& before, const ElementEdit& after, bool includeLayout);

// `VisualWidgetDocument.LookChange.styleBetween`: the recorded style (none when it sets nothing;
// opacity and rotation never recorded) and the "style." keys emptied.
std::pair<std::optional<Style>, QStringList> styleBetween(const Style& before, const Style& after);

// `VisualWidgetDocument.LookChange.calendarBetween`: countdown style, units and count are never
// recorded; the change is none when it sets nothing.
std::pair<std::optional<CalendarChange>, QStringList> calendarBetween(const CalendarSpec& before,
                                                                      const CalendarSpec& after,
                                                                      bool includeLayout);

// `VisualWidgetDocument.LookChange.arrangementBetween`.
std::pair<std::optional<Arrangement>, QStringList> arrangementBetween(const Arrangement& before,
                                                                      const Arrangement& after);

using LayerEdit = std::function<void(Layer&)>;
using ElementEditEdit = std::function<void(ElementEdit&)>;

// `VisualWidgetDocument.Layer.editInLook`: with the id of one of the layer's looks (searched
// first; layout keys only on drawing objects) or size looks (layout keys always), the edit runs on
// the layer as that look shows it and the difference becomes the look's change; otherwise the
// edit runs on the layer itself. What a look cannot carry stays on the layer.
void editInLook(Layer& layer, const std::optional<QString>& lookID, const LayerEdit& edit);

// `VisualWidgetDocument.ElementEdit.editInLook`: the same for a base-page element edit; layout
// keys take part only under a size look.
void editInLook(ElementEdit& element, const std::optional<QString>& lookID, const ElementEditEdit& edit);

}  // namespace document
