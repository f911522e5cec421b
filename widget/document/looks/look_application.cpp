/*
 * Lays a look's change over a layer or an element edit, and merges look values back the other way.
 * The forward path copies the base, overwrites the fields the change sets, then empties the fields
 * its cleared list names; style, arrangement and calendar each have a step of that shape. The
 * reverse path, copyStructure with keepingStructure, assigns look values outright, empty ones
 * included. The forward functions return new values, while copyStructure writes into the layer it
 * is given.
 */
#include "widget/document/looks/look_application.h"

#include "widget/document/looks/chart_look_keys.h"

namespace document {

namespace {

// Overload for fields that may be empty. An unset value means the change says nothing about the
// field: a base size of 12 under a change with no size stays 12. Emptying a field therefore needs
// a key in the cleared list.
template <typename T>
void take(std::optional<T>& field, const std::optional<T>& value) {
    if (value)
        field = value;
}

// Overload for fields that always hold a value, hence the unwrapping before the assignment.
template <typename T>
void take(T& field, const std::optional<T>& value) {
    if (value)
        field = *value;
}

bool hasKeyWithPrefix(const QStringList& keys, const char* prefix) {
    for (const QString& key : keys) {
        if (key.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// The rest of each key that begins with the prefix, in order.
QStringList namesAfter(const QStringList& keys, const char* prefix) {
    // With the prefix "style.", six characters long, "style.effects.shadow" yields
    // "effects.shadow" and "binding" is skipped.
    const QLatin1String start(prefix);
    QStringList names;
    for (const QString& key : keys) {
        if (key.startsWith(start))
            names << key.mid(start.size());
    }
    return names;
}

}  // namespace

// Sets first and clears second, so a key that is both set and cleared ends up empty. A change that
// sets weight and clears "style.color" gives the new weight, no colour and the base's other
// fields.
Style applying(const Style& base, const std::optional<Style>& change, const QStringList& cleared) {
    Style result = base;
    if (change) {
        take(result.color, change->color);
        take(result.lightColor, change->lightColor);
        take(result.weight, change->weight);
        take(result.size, change->size);
        take(result.alignment, change->alignment);
        take(result.background, change->background);
        take(result.cornerRadius, change->cornerRadius);
        take(result.padding, change->padding);
        take(result.effects.shadow, change->effects.shadow);
        take(result.effects.glow, change->effects.glow);
        take(result.effects.outline, change->effects.outline);
        // A change that sets either font field leaves only one of them filled. If it sets both,
        // the Google font wins, because its block runs second and resets the font just taken.
        if (change->font) {
            result.font = change->font;
            result.googleFont.reset();
        }
        if (change->googleFont) {
            result.googleFont = change->googleFont;
            result.font.reset();
        }
    }
    // Runs even when the change carries no style, since cleared belongs to the whole change. Names
    // without a branch are skipped silently.
    for (const QString& name : namesAfter(cleared, "style.")) {
        if (name == QLatin1String("color")) result.color.reset();
        else if (name == QLatin1String("lightColor")) result.lightColor.reset();
        else if (name == QLatin1String("font")) result.font.reset();
        else if (name == QLatin1String("googleFont")) result.googleFont.reset();
        else if (name == QLatin1String("weight")) result.weight.reset();
        else if (name == QLatin1String("size")) result.size.reset();
        else if (name == QLatin1String("alignment")) result.alignment.reset();
        else if (name == QLatin1String("effects.shadow")) result.effects.shadow.reset();
        else if (name == QLatin1String("effects.glow")) result.effects.glow.reset();
        else if (name == QLatin1String("effects.outline")) result.effects.outline.reset();
        else if (name == QLatin1String("background")) result.background.reset();
        else if (name == QLatin1String("cornerRadius")) result.cornerRadius.reset();
        else if (name == QLatin1String("padding")) result.padding.reset();
    }
    return result;
}

// Same order as for a style: take, then clear. Each field taken here can also be emptied. The base
// may be a blank Arrangement, which is what applyChange passes when there is none yet.
Arrangement applying(const Arrangement& base, const std::optional<Arrangement>& change,
                     const QStringList& cleared) {
    Arrangement result = base;
    if (change) {
        take(result.arrange, change->arrange);
        take(result.spacing, change->spacing);
        take(result.fill, change->fill);
        take(result.lineUp, change->lineUp);
        take(result.dots, change->dots);
    }
    for (const QString& name : namesAfter(cleared, "arrangement.")) {
        if (name == QLatin1String("arrange")) result.arrange.reset();
        else if (name == QLatin1String("spacing")) result.spacing.reset();
        else if (name == QLatin1String("fill")) result.fill.reset();
        else if (name == QLatin1String("lineUp")) result.lineUp.reset();
        else if (name == QLatin1String("dots")) result.dots.reset();
    }
    return result;
}

// Only the colours with a branch in the second loop can be emptied; the other fields can be
// replaced but not unset. That loop ignores includeLayout.
CalendarSpec applying(const CalendarSpec& base, const std::optional<CalendarChange>& change,
                      const QStringList& cleared, bool includeLayout) {
    CalendarSpec result = base;
    if (change) {
        const CalendarChange& d = *change;
        take(result.title, d.title);
        take(result.dayNames, d.dayNames);
        take(result.dayNamesLine, d.dayNamesLine);
        take(result.otherDays, d.otherDays);
        take(result.dayNamesColor, d.dayNamesColor);
        take(result.titleColor, d.titleColor);
        take(result.saturdayColor, d.saturdayColor);
        take(result.sundayColor, d.sundayColor);
        take(result.monthLine, d.monthLine);
        take(result.monthLineColor, d.monthLineColor);
        take(result.monthLineWidth, d.monthLineWidth);
        take(result.mark, d.mark);
        take(result.markColor, d.markColor);
        take(result.todayColor, d.todayColor);
        take(result.weekHighlight, d.weekHighlight);
        take(result.weekColor, d.weekColor);
        take(result.under, d.under);
        take(result.behind, d.behind);
        take(result.pastDays, d.pastDays);
        take(result.note, d.note);
        take(result.eventColor, d.eventColor);
        take(result.countdownBar, d.countdownBar);
        take(result.healthColor, d.healthColor);
        take(result.healthLegend, d.healthLegend);
        if (includeLayout) {
            take(result.show, d.show);
            take(result.offset, d.offset);
            take(result.weekStart, d.weekStart);
            take(result.weekNumbers, d.weekNumbers);
            take(result.yearStyle, d.yearStyle);
            take(result.beside, d.beside);
        }
    }
    for (const QString& name : namesAfter(cleared, "calendar.")) {
        if (name == QLatin1String("dayNamesColor")) result.dayNamesColor.reset();
        else if (name == QLatin1String("titleColor")) result.titleColor.reset();
        else if (name == QLatin1String("saturdayColor")) result.saturdayColor.reset();
        else if (name == QLatin1String("sundayColor")) result.sundayColor.reset();
        else if (name == QLatin1String("monthLineColor")) result.monthLineColor.reset();
        else if (name == QLatin1String("todayColor")) result.todayColor.reset();
        else if (name == QLatin1String("weekColor")) result.weekColor.reset();
        else if (name == QLatin1String("eventColor")) result.eventColor.reset();
        else if (name == QLatin1String("healthColor")) result.healthColor.reset();
    }
    return result;
}

// Starts from a full copy, so a field not named below passes through unchanged. The result is
// itself a layer, so changes can be stacked by passing it in again, the later one winning where
// both set a key.
Layer applyChange(const Layer& layer, const LookChange& change, bool includeLayout) {
    Layer result = layer;
    const QStringList cleared = change.cleared.value_or(QStringList());

    take(result.text, change.text);
    take(result.binding, change.binding);
    take(result.symbol, change.symbol);
    take(result.hidden, change.hidden);
    take(result.value, change.value);
    take(result.track, change.track);
    take(result.thickness, change.thickness);
    take(result.shape, change.shape);
    take(result.colorFrom, change.colorFrom);
    take(result.symbolFrom, change.symbolFrom);
    take(result.photo, change.photo);
    take(result.photoLink, change.photoLink);
    take(result.photoFit, change.photoFit);
    take(result.focusX, change.focusX);
    take(result.focusY, change.focusY);
    take(result.zoom, change.zoom);
    take(result.darken, change.darken);
    take(result.blur, change.blur);
    take(result.mono, change.mono);

    // Has to follow the block above, or a value set by the change would come back after being
    // cleared. A key without a branch here, such as "shape", has no effect, and dotted keys are
    // left to the nested steps below.
    for (const QString& key : cleared) {
        if (key == QLatin1String("binding")) result.binding.reset();
        else if (key == QLatin1String("symbol")) result.symbol.reset();
        else if (key == QLatin1String("track")) result.track.reset();
        else if (key == QLatin1String("thickness")) result.thickness.reset();
        else if (key == QLatin1String("colorFrom")) result.colorFrom.reset();
        else if (key == QLatin1String("symbolFrom")) result.symbolFrom.reset();
        else if (key == QLatin1String("photo")) result.photo.reset();
        else if (key == QLatin1String("photoLink")) result.photoLink.reset();
        else if (key == QLatin1String("focusX")) result.focusX.reset();
        else if (key == QLatin1String("focusY")) result.focusY.reset();
        else if (key == QLatin1String("zoom")) result.zoom.reset();
        else if (key == QLatin1String("darken")) result.darken.reset();
        else if (key == QLatin1String("blur")) result.blur.reset();
    }

    // Needs no check first: with neither a style nor "style." keys in the change, it returns the
    // layer's own style.
    result.style = applying(layer.style, change.style, cleared);

    // A look can alter a calendar but not give one to a layer that lacks it. The prefix test is
    // needed because a change may only clear colours, and change.calendar is then empty. The chart
    // below follows the same rule.
    if (layer.calendar && (change.calendar || hasKeyWithPrefix(cleared, "calendar.")))
        result.calendar = applying(*layer.calendar, change.calendar, cleared, includeLayout);

    if (layer.chart && (change.chart || hasKeyWithPrefix(cleared, "chart.")))
        result.chart = applyingLook(*layer.chart, change.chart, cleared, includeLayout);

    // Leaving this block out also ignores the layout keys in cleared: "width" there then has no
    // effect.
    if (includeLayout) {
        take(result.width, change.width);
        take(result.height, change.height);
        take(result.fillWidth, change.fillWidth);
        take(result.fillHeight, change.fillHeight);
        take(result.fitWidth, change.fitWidth);
        take(result.fitHeight, change.fitHeight);
        take(result.offset, change.offset);
        for (const QString& key : cleared) {
            if (key == QLatin1String("width")) result.width.reset();
            else if (key == QLatin1String("height")) result.height.reset();
            else if (key == QLatin1String("offset")) result.offset.reset();
        }
        // A layer without an arrangement starts from a blank one. Once the change touches it, the
        // result holds an arrangement even if all its fields are empty; otherwise the layer's own
        // state stays, including none.
        if (change.arrangement || hasKeyWithPrefix(cleared, "arrangement."))
            result.arrangement = applying(layer.arrangement.value_or(Arrangement{}), change.arrangement, cleared);
        const bool clearsRowHeight = cleared.contains(QStringLiteral("list.rowHeight"));
        // result.list can be dereferenced because it is a copy of layer.list, which is checked
        // here. Clearing the row height comes last, so it beats a row height set by the same
        // change.
        if (layer.list && (change.list || clearsRowHeight)) {
            if (change.list) {
                take(result.list->limit, change.list->limit);
                take(result.list->layout, change.list->layout);
                take(result.list->rowHeight, change.list->rowHeight);
            }
            if (clearsRowHeight)
                result.list->rowHeight.reset();
        }
    }
    return result;
}

// An element edit takes fewer keys than a layer: a track, photo, calendar, chart or list in the
// change is passed over without effect.
ElementEdit applyChange(const ElementEdit& edit, const LookChange& change, bool includeLayout) {
    ElementEdit result = edit;
    const QStringList cleared = change.cleared.value_or(QStringList());

    take(result.text, change.text);
    take(result.binding, change.binding);
    take(result.symbol, change.symbol);
    take(result.hidden, change.hidden);
    // Unlike the layer version, this loop also acts on "text".
    for (const QString& key : cleared) {
        if (key == QLatin1String("text")) result.text.reset();
        else if (key == QLatin1String("binding")) result.binding.reset();
        else if (key == QLatin1String("symbol")) result.symbol.reset();
    }

    result.style = applying(edit.style, change.style, cleared);

    if (includeLayout) {
        take(result.width, change.width);
        take(result.height, change.height);
        take(result.offset, change.offset);
        for (const QString& key : cleared) {
            if (key == QLatin1String("width")) result.width.reset();
            else if (key == QLatin1String("height")) result.height.reset();
            else if (key == QLatin1String("offset")) result.offset.reset();
        }
        if (change.arrangement || hasKeyWithPrefix(cleared, "arrangement.")) {
            const Arrangement arrangement =
                applying(edit.arrangement.value_or(Arrangement{}), change.arrangement, cleared);
            // Unlike a layer, an element edit drops an arrangement left with nothing set.
            if (arrangement == Arrangement{})
                result.arrangement.reset();
            else
                result.arrangement = arrangement;
        }
    }
    return result;
}

// Starts from the looked settings and puts the layer's own values back. A field in neither list
// comes from looked, so a new CalendarSpec field that looks cannot carry must join the first list,
// and a new layout key the second.
CalendarSpec keepingStructure(const CalendarSpec& own, const CalendarSpec& looked, bool includeLayout) {
    CalendarSpec result = looked;
    // What no look carries stays the layer's own: an edit of it made while a look is shown
    // lands on the layer.
    result.calendars = own.calendars;
    result.includeAllDay = own.includeAllDay;
    result.countdownDay = own.countdownDay;
    result.countdownSource = own.countdownSource;
    result.countdownWord = own.countdownWord;
    result.countdownReadyMade = own.countdownReadyMade;
    result.countdownTitle = own.countdownTitle;
    result.specialDayIDs = own.specialDayIDs;
    result.healthMetric = own.healthMetric;
    result.healthGoal = own.healthGoal;
    result.weatherPlace = own.weatherPlace;
    result.style = own.style;
    result.countdownStyle = own.countdownStyle;
    result.countdownUnits = own.countdownUnits;
    result.countdownCount = own.countdownCount;
    if (!includeLayout) {
        result.show = own.show;
        result.offset = own.offset;
        result.weekStart = own.weekStart;
        result.weekNumbers = own.weekNumbers;
        result.yearStyle = own.yearStyle;
        result.beside = own.beside;
    }
    return result;
}

// Assigns instead of using take, so an empty field in from empties the layer's too: a thickness of
// 4 becomes none if from has none. A key that applyChange handles but this function omits would
// keep the layer's old value.
void copyStructure(Layer& layer, const Layer& from, bool includeLayout) {
    if (includeLayout) {
        layer.width = from.width;
        layer.height = from.height;
        layer.fillWidth = from.fillWidth;
        layer.fillHeight = from.fillHeight;
        layer.fitWidth = from.fitWidth;
        layer.fitHeight = from.fitHeight;
        layer.offset = from.offset;
        // Replaced whole, not merged field by field, so from without an arrangement removes the
        // layer's.
        layer.arrangement = from.arrangement;
        if (layer.list && from.list) {
            layer.list->limit = from.list->limit;
            layer.list->layout = from.list->layout;
            layer.list->rowHeight = from.list->rowHeight;
        }
    }
    layer.text = from.text;
    layer.binding = from.binding;
    layer.symbol = from.symbol;
    layer.hidden = from.hidden;
    layer.value = from.value;
    layer.track = from.track;
    layer.thickness = from.thickness;
    layer.shape = from.shape;
    layer.colorFrom = from.colorFrom;
    layer.symbolFrom = from.symbolFrom;
    layer.photo = from.photo;
    layer.photoLink = from.photoLink;
    layer.photoFit = from.photoFit;
    layer.focusX = from.focusX;
    layer.focusY = from.focusY;
    layer.zoom = from.zoom;
    layer.darken = from.darken;
    layer.blur = from.blur;
    layer.mono = from.mono;

    // Read before the style is overwritten; afterwards the layer would already hold the values of
    // from.
    const std::optional<double> opacity = layer.style.opacity;
    const std::optional<double> rotation = layer.style.rotation;
    layer.style = from.style;
    layer.style.opacity = opacity;
    layer.style.rotation = rotation;

    // A calendar on one side only changes nothing: the layer neither gains nor loses one. The
    // layer's calendar goes in as own, which keeps what looks cannot carry.
    if (layer.calendar && from.calendar)
        layer.calendar = keepingStructure(*layer.calendar, *from.calendar, includeLayout);
    if (layer.chart && from.chart)
        layer.chart = takingLookKeys(*layer.chart, *from.chart, includeLayout);
}

// Copies the changes out one per tap look, so the entry at index i belongs to layer.tapLooks[i].
QList<LookChange> tapLookChanges(const Layer& layer) {
    QList<LookChange> changes;
    changes.reserve(layer.tapLooks.size());
    for (const TapLook& tapLook : layer.tapLooks)
        changes.append(tapLook.change);
    return changes;
}

// Suits an optional field that take reads later, where none means the base is left alone.
std::optional<Paint> changedPaint(const Paint& before, const Paint& after) {
    if (after == before)
        return std::nullopt;
    return after;
}

}  // namespace document
