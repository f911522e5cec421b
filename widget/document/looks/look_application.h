// Applying a look's change to a layer or a base-page element edit, key by key, and the reverse
// step used while recording: putting another layer's look values into a layer.
//
// `includeLayout` says whether the layout keys take part (size, fill and fit flags, offset,
// arrangement, the list's limit, layout and row height; a calendar's show, offset, weekStart,
// weekNumbers, yearStyle and beside; the chart's layout keys): true for size looks and tap
// looks, a layer's `drawingObject` for its data looks, false for an element edit's data looks.
#pragma once

#include "widget/document/model/base_page.h"
#include "widget/document/model/calendar_spec.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/look.h"
#include "widget/document/model/placement.h"
#include "widget/document/model/style.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace document {

// `VisualWidgetDocument.Layer.applyChange`: the layer as it shows under the change. Never
// touches children or rows.
Layer applyChange(const Layer& layer, const LookChange& change, bool includeLayout);

// `VisualWidgetDocument.ElementEdit.applyChange`.
ElementEdit applyChange(const ElementEdit& edit, const LookChange& change, bool includeLayout);

// `VisualWidgetDocument.Style.applying`: the set fields of the change's style replace the base's
// (a font drops the Google font and the other way round), then "style." keys in `cleared` empty
// fields. Opacity and rotation always stay the base's.
Style applying(const Style& base, const std::optional<Style>& change, const QStringList& cleared);

// `VisualWidgetDocument.Arrangement.applying`.
Arrangement applying(const Arrangement& base, const std::optional<Arrangement>& change,
                     const QStringList& cleared);

// `VisualWidgetDocument.CalendarSpec.applying`: the look keys of the change (the layout ones only
// with `includeLayout`), then the "calendar." colours in `cleared`. The countdown style, units
// and count are never applied.
CalendarSpec applying(const CalendarSpec& base, const std::optional<CalendarChange>& change,
                      const QStringList& cleared, bool includeLayout);

// `VisualWidgetDocument.Layer.copyStructure`: the layer takes the other layer's value of every
// look key (its own style opacity and rotation stay) and keeps everything else.
void copyStructure(Layer& layer, const Layer& from, bool includeLayout);

// `VisualWidgetDocument.CalendarSpec.keepingStructure`: the looked settings' look keys over the
// layer's own settings; everything no look can carry stays the layer's own.
CalendarSpec keepingStructure(const CalendarSpec& own, const CalendarSpec& looked, bool includeLayout);

// `VisualWidgetDocument.Layer.tapLookChanges`: the change of each tap look, in order.
QList<LookChange> tapLookChanges(const Layer& layer);

// None when the paints are equal, else the after paint.
std::optional<Paint> changedPaint(const Paint& before, const Paint& after);

}  // namespace document
