/*
 * Turns an edit made while a look is showing into the change which that look has to carry. An edit
 * call finds the look by id, applies its change to a copy, runs the caller's edit on that copy,
 * puts the base values back into a second copy and compares the two. The comparison rests on small
 * helpers that fill a change record and append emptied keys to a list; style, calendar and
 * arrangement have functions of their own that return both parts. Base values have to be restored
 * before comparing, and the caller's object is replaced last.
 */
#include "widget/document/looks/look_recording.h"

#include "widget/document/looks/chart_look_keys.h"
#include "widget/document/looks/look_application.h"
#include "widget/document/model/value_compare.h"

namespace document {

namespace {

// A value the layer always has: the after value when it differs.
template <typename T>
void comparePlain(const T& before, const T& after, std::optional<T>& recorded) {
    if (!valueEquals(before, after))
        recorded = after;
}

// An optional value: recorded when present after and different; its cleared key listed when
// present before and absent after.
template <typename T>
void compareOptional(const std::optional<T>& before, const std::optional<T>& after, std::optional<T>& recorded,
                     QStringList& cleared, const char* clearedKey) {
    // An absent after value leaves recorded empty, so the key is the one trace of it; without the
    // key, an emptied value would look just like an unchanged one. Before 12 and after absent
    // lists the key, while both absent does nothing.
    if (!after) {
        if (before)
            cleared << QLatin1String(clearedKey);
        return;
    }
    // The test for an absent before comes first because an empty optional may not be read. Absent
    // to 12 records 12; 12 to 12 records nothing.
    if (!before || !valueEquals(*before, *after))
        recorded = after;
}

// Both absent or both present and equal: nothing; otherwise the field-by-field comparison, with
// an absent side as an arrangement with nothing set.
void compareArrangements(const std::optional<Arrangement>& before, const std::optional<Arrangement>& after,
                         std::optional<Arrangement>& recorded, QStringList& cleared) {
    if (!before && !after)
        return;
    if (before && after && *before == *after)
        return;
    // Dropping an arrangement that had just its spacing set gives no recorded arrangement but
    // lists "arrangement.spacing". Going from absent to an arrangement with nothing set leaves no
    // trace in either place.
    auto [arrangement, keys] = arrangementBetween(before.value_or(Arrangement{}), after.value_or(Arrangement{}));
    recorded = arrangement;
    cleared << keys;
}

// Walks from the front, so the first of several equal ids wins. An empty list or an unknown id
// gives -1, which findLook tests for.
template <typename Looks>
qsizetype indexOfID(const Looks& looks, const QString& id) {
    for (qsizetype index = 0; index < looks.size(); ++index) {
        if (looks.at(index).id == id)
            return index;
    }
    return -1;
}

// Which list holds the look being edited, where, and whether layout keys take part.
struct FoundLook {
    // Selects the list that storeChange writes to, and switches layout keys on in both editInLook
    // functions.
    bool isSizeLook = false;
    // The position at the time of the search. The caller's edit runs later and may change the
    // list, so storeChange checks the position again.
    qsizetype index = -1;
    // A copy of the look's change as it was before the edit.
    LookChange change;
};

// Ordinary looks are searched before size looks, so an id present in both lists resolves to the
// ordinary one. No match gives an empty result, which makes editInLook run the edit on the object
// itself.
template <typename Target>
std::optional<FoundLook> findLook(const Target& target, const QString& id) {
    if (const qsizetype index = indexOfID(target.looks, id); index >= 0)
        return FoundLook{false, index, target.looks.at(index).change};
    if (const qsizetype index = indexOfID(target.sizeLooks, id); index >= 0)
        return FoundLook{true, index, target.sizeLooks.at(index).change};
    return std::nullopt;
}

// Stores the change into the same look, when the edit left a look with that id at that index.
template <typename Target>
void storeChange(Target& target, const FoundLook& found, const QString& id, const LookChange& change) {
    // The size is tested before at() so that a list shortened by the edit is not read past its
    // end. If another look has moved into that place, the change is dropped instead of landing on
    // the wrong look. The stored change is replaced whole, not merged, so a key that no longer
    // differs disappears from it.
    if (found.isSizeLook) {
        if (found.index < target.sizeLooks.size() && target.sizeLooks.at(found.index).id == id)
            target.sizeLooks[found.index].change = change;
    } else {
        if (found.index < target.looks.size() && target.looks.at(found.index).id == id)
            target.looks[found.index].change = change;
    }
}

}  // namespace

// Compares field by field, giving each field the dotted key that stands for it in the cleared
// list. The two halves of the result are independent: removing just the color returns no style
// together with "style.color", while a size going from 12 to 14 returns a style holding 14 and an
// empty list. An optional field added to Style needs its own line here, or edits to it under a
// look go unrecorded.
std::pair<std::optional<Style>, QStringList> styleBetween(const Style& before, const Style& after) {
    Style recorded;
    QStringList cleared;
    compareOptional(before.color, after.color, recorded.color, cleared, "style.color");
    compareOptional(before.lightColor, after.lightColor, recorded.lightColor, cleared, "style.lightColor");
    compareOptional(before.font, after.font, recorded.font, cleared, "style.font");
    compareOptional(before.googleFont, after.googleFont, recorded.googleFont, cleared, "style.googleFont");
    compareOptional(before.weight, after.weight, recorded.weight, cleared, "style.weight");
    compareOptional(before.size, after.size, recorded.size, cleared, "style.size");
    compareOptional(before.alignment, after.alignment, recorded.alignment, cleared, "style.alignment");
    // The effects are compared singly, so a changed glow does not make the look carry the shadow
    // and outline too.
    compareOptional(before.effects.shadow, after.effects.shadow, recorded.effects.shadow, cleared,
                    "style.effects.shadow");
    compareOptional(before.effects.glow, after.effects.glow, recorded.effects.glow, cleared, "style.effects.glow");
    compareOptional(before.effects.outline, after.effects.outline, recorded.effects.outline, cleared,
                    "style.effects.outline");
    compareOptional(before.background, after.background, recorded.background, cleared, "style.background");
    compareOptional(before.cornerRadius, after.cornerRadius, recorded.cornerRadius, cleared, "style.cornerRadius");
    compareOptional(before.padding, after.padding, recorded.padding, cleared, "style.padding");
    // The cleared keys are returned in both cases, because a style can lose fields without gaining
    // a new value.
    if (recorded == Style{})
        return {std::nullopt, cleared};
    return {recorded, cleared};
}

// Plain values can be recorded but not cleared; the optional colors can be either. With
// includeLayout off, a difference in the first group is passed over without a trace, so those
// values have to stay on the layer.
std::pair<std::optional<CalendarChange>, QStringList> calendarBetween(const CalendarSpec& before,
                                                                      const CalendarSpec& after,
                                                                      bool includeLayout) {
    CalendarChange d;
    QStringList cleared;
    if (includeLayout) {
        comparePlain(before.show, after.show, d.show);
        comparePlain(before.offset, after.offset, d.offset);
        comparePlain(before.weekStart, after.weekStart, d.weekStart);
        comparePlain(before.weekNumbers, after.weekNumbers, d.weekNumbers);
        comparePlain(before.yearStyle, after.yearStyle, d.yearStyle);
        comparePlain(before.beside, after.beside, d.beside);
    }
    comparePlain(before.title, after.title, d.title);
    comparePlain(before.dayNames, after.dayNames, d.dayNames);
    comparePlain(before.dayNamesLine, after.dayNamesLine, d.dayNamesLine);
    comparePlain(before.otherDays, after.otherDays, d.otherDays);
    comparePlain(before.monthLine, after.monthLine, d.monthLine);
    comparePlain(before.monthLineWidth, after.monthLineWidth, d.monthLineWidth);
    comparePlain(before.mark, after.mark, d.mark);
    comparePlain(before.markColor, after.markColor, d.markColor);
    comparePlain(before.weekHighlight, after.weekHighlight, d.weekHighlight);
    comparePlain(before.under, after.under, d.under);
    comparePlain(before.behind, after.behind, d.behind);
    comparePlain(before.pastDays, after.pastDays, d.pastDays);
    comparePlain(before.note, after.note, d.note);
    comparePlain(before.countdownBar, after.countdownBar, d.countdownBar);
    comparePlain(before.healthLegend, after.healthLegend, d.healthLegend);
    compareOptional(before.dayNamesColor, after.dayNamesColor, d.dayNamesColor, cleared, "calendar.dayNamesColor");
    compareOptional(before.titleColor, after.titleColor, d.titleColor, cleared, "calendar.titleColor");
    compareOptional(before.saturdayColor, after.saturdayColor, d.saturdayColor, cleared, "calendar.saturdayColor");
    compareOptional(before.sundayColor, after.sundayColor, d.sundayColor, cleared, "calendar.sundayColor");
    compareOptional(before.monthLineColor, after.monthLineColor, d.monthLineColor, cleared,
                    "calendar.monthLineColor");
    compareOptional(before.todayColor, after.todayColor, d.todayColor, cleared, "calendar.todayColor");
    compareOptional(before.weekColor, after.weekColor, d.weekColor, cleared, "calendar.weekColor");
    compareOptional(before.eventColor, after.eventColor, d.eventColor, cleared, "calendar.eventColor");
    compareOptional(before.healthColor, after.healthColor, d.healthColor, cleared, "calendar.healthColor");
    // This looks at the set values alone: an edit that merely removes todayColor returns no change
    // plus the key "calendar.todayColor".
    if (d.isEmpty())
        return {std::nullopt, cleared};
    return {d, cleared};
}

// Works on two arrangements that both exist; compareArrangements fills in an absent side
// beforehand. If spacing goes from 8 to 10 and the rest is equal, the result holds the spacing 10
// and nothing else.
std::pair<std::optional<Arrangement>, QStringList> arrangementBetween(const Arrangement& before,
                                                                      const Arrangement& after) {
    Arrangement recorded;
    QStringList cleared;
    compareOptional(before.arrange, after.arrange, recorded.arrange, cleared, "arrangement.arrange");
    compareOptional(before.spacing, after.spacing, recorded.spacing, cleared, "arrangement.spacing");
    compareOptional(before.fill, after.fill, recorded.fill, cleared, "arrangement.fill");
    compareOptional(before.lineUp, after.lineUp, recorded.lineUp, cleared, "arrangement.lineUp");
    compareOptional(before.dots, after.dots, recorded.dots, cleared, "arrangement.dots");
    if (recorded == Arrangement{})
        return {std::nullopt, cleared};
    return {recorded, cleared};
}

// Gathers the whole difference in one pass, with the nested parts handed to their own comparisons.
// All of them feed one cleared list, whose order follows the order of the calls. A field that is
// not compared here leaves no mark in the change, so editInLook has to keep it on the layer.
LookChange between(const Layer& before, const Layer& after, bool includeLayout) {
    LookChange change;
    QStringList cleared;
    comparePlain(before.text, after.text, change.text);
    compareOptional(before.binding, after.binding, change.binding, cleared, "binding");
    compareOptional(before.symbol, after.symbol, change.symbol, cleared, "symbol");
    comparePlain(before.hidden, after.hidden, change.hidden);
    comparePlain(before.value, after.value, change.value);
    compareOptional(before.track, after.track, change.track, cleared, "track");
    compareOptional(before.thickness, after.thickness, change.thickness, cleared, "thickness");
    comparePlain(before.shape, after.shape, change.shape);
    compareOptional(before.colorFrom, after.colorFrom, change.colorFrom, cleared, "colorFrom");
    compareOptional(before.symbolFrom, after.symbolFrom, change.symbolFrom, cleared, "symbolFrom");
    compareOptional(before.photo, after.photo, change.photo, cleared, "photo");
    compareOptional(before.photoLink, after.photoLink, change.photoLink, cleared, "photoLink");
    comparePlain(before.photoFit, after.photoFit, change.photoFit);
    compareOptional(before.focusX, after.focusX, change.focusX, cleared, "focusX");
    compareOptional(before.focusY, after.focusY, change.focusY, cleared, "focusY");
    compareOptional(before.zoom, after.zoom, change.zoom, cleared, "zoom");
    compareOptional(before.darken, after.darken, change.darken, cleared, "darken");
    compareOptional(before.blur, after.blur, change.blur, cleared, "blur");
    comparePlain(before.mono, after.mono, change.mono);

    // The returned keys already start with "style.", so they can join the layer's own keys without
    // being mistaken for them.
    auto [style, styleCleared] = styleBetween(before.style, after.style);
    change.style = style;
    cleared << styleCleared;

    // Compared when both sides have a calendar. Adding or removing a calendar as a whole is not
    // expressed in the change, and the same holds for the chart and the list below.
    if (before.calendar && after.calendar) {
        auto [calendar, calendarCleared] = calendarBetween(*before.calendar, *after.calendar, includeLayout);
        change.calendar = calendar;
        cleared << calendarCleared;
    }
    if (before.chart && after.chart) {
        auto [chart, chartCleared] = lookChange(*before.chart, *after.chart, includeLayout);
        change.chart = chart;
        cleared << chartCleared;
    }

    // With the flag off, a difference in size, offset, arrangement or list is neither recorded nor
    // listed as cleared.
    if (includeLayout) {
        compareOptional(before.width, after.width, change.width, cleared, "width");
        compareOptional(before.height, after.height, change.height, cleared, "height");
        comparePlain(before.fillWidth, after.fillWidth, change.fillWidth);
        comparePlain(before.fillHeight, after.fillHeight, change.fillHeight);
        comparePlain(before.fitWidth, after.fitWidth, change.fitWidth);
        comparePlain(before.fitHeight, after.fitHeight, change.fitHeight);
        compareOptional(before.offset, after.offset, change.offset, cleared, "offset");
        compareArrangements(before.arrangement, after.arrangement, change.arrangement, cleared);
        if (before.list && after.list) {
            ListChange list;
            comparePlain(before.list->limit, after.list->limit, list.limit);
            comparePlain(before.list->layout, after.list->layout, list.layout);
            compareOptional(before.list->rowHeight, after.list->rowHeight, list.rowHeight, cleared, "list.rowHeight");
            // A removed row height is already in the cleared list by now, so the list change may
            // still be empty and is then left out.
            if (!(list == ListChange{}))
                change.list = list;
        }
    }
    if (!cleared.isEmpty())
        change.cleared = cleared;
    return change;
}

// The counterpart of between for element edits. Text is optional here, unlike on a layer, so
// removing it lists the key "text" instead of recording an empty string.
LookChange betweenElements(const ElementEdit& before, const ElementEdit& after, bool includeLayout) {
    LookChange change;
    QStringList cleared;
    compareOptional(before.text, after.text, change.text, cleared, "text");
    compareOptional(before.binding, after.binding, change.binding, cleared, "binding");
    compareOptional(before.symbol, after.symbol, change.symbol, cleared, "symbol");
    comparePlain(before.hidden, after.hidden, change.hidden);
    auto [style, styleCleared] = styleBetween(before.style, after.style);
    change.style = style;
    cleared << styleCleared;
    if (includeLayout) {
        compareOptional(before.width, after.width, change.width, cleared, "width");
        compareOptional(before.height, after.height, change.height, cleared, "height");
        compareOptional(before.offset, after.offset, change.offset, cleared, "offset");
        compareArrangements(before.arrangement, after.arrangement, change.arrangement, cleared);
    }
    if (!cleared.isEmpty())
        change.cleared = cleared;
    return change;
}

void editInLook(Layer& layer, const std::optional<QString>& lookID, const LayerEdit& edit) {
    const std::optional<FoundLook> found = lookID ? findLook(layer, *lookID) : std::nullopt;
    // No id and an id that matches no look end the same way: the edit works directly on the layer
    // and nothing is compared.
    if (!found) {
        edit(layer);
        return;
    }
    // Read once, before the edit runs, so that applying, restoring and comparing agree even if the
    // edit changes drawingObject. If the comparison skipped layout keys that had been put back,
    // those edits would be lost.
    const bool includeLayout = found->isSizeLook || layer.drawingObject;
    Layer edited = applyChange(layer, found->change, includeLayout);
    edit(edited);
    // The result starts from the edited copy, so it has everything the edit did, including what a
    // look cannot hold. The comparison below takes it as the before side, which is why
    // copyStructure has to come first.
    Layer result = edited;
    copyStructure(result, layer, includeLayout);
    storeChange(result, *found, *lookID, between(result, edited, includeLayout));
    layer = result;
}

// Suppose the element's text is "A" and the look's change sets "B". The edit sees "B" and writes
// "C"; the element gets "A" back and the look records "C". Had the edit written "A", nothing would
// differ and the text would drop out of the look's change. The element is assigned on the last
// line, so an edit that throws under a look leaves it as it was.
void editInLook(ElementEdit& element, const std::optional<QString>& lookID, const ElementEditEdit& edit) {
    const std::optional<FoundLook> found = lookID ? findLook(element, *lookID) : std::nullopt;
    if (!found) {
        edit(element);
        return;
    }
    const bool includeLayout = found->isSizeLook;
    ElementEdit edited = applyChange(element, found->change, includeLayout);
    edit(edited);
    ElementEdit result = edited;
    // These are values a look can carry, so the element gets its own back while the edited copy
    // keeps the new ones. A value compared in betweenElements but not restored here would be equal
    // on both sides, and the edit would change the element itself.
    result.text = element.text;
    result.binding = element.binding;
    result.symbol = element.symbol;
    result.hidden = element.hidden;
    result.style = element.style;
    // styleBetween does not compare these two, so the look cannot hold them. Taking them from the
    // edited copy lets a new opacity reach the element; with the restored style alone it would be
    // lost.
    result.style.opacity = edited.style.opacity;
    result.style.rotation = edited.style.rotation;
    // Under an ordinary look this is skipped, so a width edited from 100 to 120 becomes the
    // element's own. Under a size look the element returns to 100 and the look records 120.
    if (includeLayout) {
        result.offset = element.offset;
        result.width = element.width;
        result.height = element.height;
        result.arrangement = element.arrangement;
    }
    storeChange(result, *found, *lookID, betweenElements(result, edited, includeLayout));
    element = result;
}

}  // namespace document
