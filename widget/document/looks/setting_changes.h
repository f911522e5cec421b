// What a widget setting's chosen value does to the layers it targets: the hand-over from the
// optional JSON value per kind, and the change of one layer, keeping looks that repeated the old
// value in step with the new one.
#pragma once

#include "widget/document/model/setting.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class JSONValue;
struct VisualWidgetDocument;

namespace document {

struct Layer;
struct Paint;
struct Place;

// The layer's text, and every look, size look and tap look text that showed the old one.
void applyText(Layer& layer, const QString& text);
// The colour the target's part names: the background fill (keeping `frosted`), the track, or
// else the style colour with its light colour removed; looks that set the old value follow.
void applyColor(Layer& layer, const std::optional<SettingPart>& part, const Paint& paint);
// The place of the layer's weather and location data: its own unscoped binding, those of its
// look changes and look conditions, a weather list's place and the calendar's weather place.
void applyPlace(Layer& layer, const std::optional<Place>& place);
// A list layer with list settings takes the ids as its calendars (kind calendars) or lists (any
// other kind); else a layer with calendar settings as the calendar's calendars.
void listSettingValue(Layer& layer, SettingKind kind, const QStringList& ids);

// Applies the value of a text, colour, day, calendars, lists, days, word or place setting to
// the live targets the caller worked out, in order; the other kinds change nothing here. A
// target without a layer id changes nothing; a wrong-shaped value does what its kind says.
void applySettingValue(VisualWidgetDocument& document, SettingKind kind, const QList<SettingTarget>& liveTargets,
                       const std::optional<JSONValue>& value);

}  // namespace document
