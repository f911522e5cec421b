/*
 * Turns the value chosen for a widget setting into changes on the document. applySettingValue
 * reads the JSON value in the form its kind needs, then changes the targeted layers through
 * updateLayer; calendar and list ids can also land on the document itself, and a place goes to all
 * layers. The text and colour changes copy the old value before they overwrite it, because a look
 * follows only if it held that old value.
 */
#include "widget/document/looks/setting_changes.h"

#include "widget/document/coding/binding_coding.h"
#include "widget/document/model/binding.h"
#include "widget/document/model/calendar_spec.h"
#include "widget/document/model/json_value.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/list_spec.h"
#include "widget/document/model/look.h"
#include "widget/document/model/style.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_update.h"

#include <QChar>

namespace document {

namespace {

// The texts of an array's elements, those without one skipped; none when it is no array.
std::optional<QStringList> settingIDs(const std::optional<JSONValue>& value) {
    const std::optional<JSONValue::Array> elements = value ? value->arrayValue() : std::nullopt;
    if (!elements)
        return std::nullopt;
    QStringList ids;
    for (const JSONValue& element : *elements) {
        if (const std::optional<QString> text = element.scalarText())
            ids.append(*text);
    }
    return ids;
}

// None stands both for an absent value and for one without a scalar text; callers cannot tell the
// two apart.
std::optional<QString> settingText(const std::optional<JSONValue>& value) {
    return value ? value->scalarText() : std::nullopt;
}

// Spaces of any width and tabs go from both ends; line breaks stay.
QString settingWord(const std::optional<JSONValue>& value) {
    const QString text = settingText(value).value_or(QString());
    // The space category covers the no-break space as well, but a tab is a control character and
    // needs its own test.
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    // Testing start against end keeps a blank text in range: for two spaces both loops stop with
    // start and end at 2, and the word is empty.
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

std::optional<Place> settingPlace(const std::optional<JSONValue>& value) {
    if (!value)
        return std::nullopt;
    // A value that does not decode gives none, so applyPlace treats it like a cleared place.
    Result<Place> place = decodePlace(value->toJson());
    return place ? std::optional<Place>(*place) : std::nullopt;
}

// A binding scoped to a list item, or to a field outside weather and location, keeps the place it
// has.
void placeOnBinding(DataBinding& binding, const std::optional<Place>& place) {
    if (binding.usesWidgetPlace())
        binding.place = place;
}

void onCalendar(Layer& layer, const auto& edit) {
    if (layer.calendar)
        edit(*layer.calendar);
}

}  // namespace

void applyText(Layer& layer, const QString& text) {
    // Copied before the overwrite, since the looks are compared with the old text. When "Hi"
    // becomes "Bye", a look saying "Hi" follows and one saying "Yo" stays.
    const QString previous = layer.text;
    layer.text = text;
    forEachLookChange(layer, [&](LookChange& change) {
        if (change.text == previous)
            change.text = text;
    });
}

void applyColor(Layer& layer, const std::optional<SettingPart>& part, const Paint& paint) {
    if (part == SettingPart::background) {
        // This refers to the very field assigned below. The old fill is therefore copied out for
        // the looks, and frosted is read while the new Background is being built, before the
        // assignment replaces the old one.
        const std::optional<Background>& before = layer.style.background;
        const std::optional<Paint> previousFill = before ? before->fill : std::nullopt;
        layer.style.background = Background{paint, std::nullopt, before && before->frosted};
        forEachLookChange(layer, [&](LookChange& change) {
            if (change.style && change.style->background && change.style->background->fill == previousFill) {
                change.style->background->fill = paint;
                change.style->background->lightFill.reset();
            }
        });
    } else if (part == SettingPart::track) {
        const std::optional<Paint> previous = layer.track;
        layer.track = paint;
        forEachLookChange(layer, [&](LookChange& change) {
            // Two empty optionals compare equal, so without the test of previous a look that sets
            // no track would gain one when the layer had none. The style colour below has the same
            // guard.
            if (previous && change.track == previous)
                change.track = paint;
        });
    } else {
        const std::optional<Paint> previous = layer.style.color;
        layer.style.color = paint;
        layer.style.lightColor.reset();
        forEachLookChange(layer, [&](LookChange& change) {
            if (previous && change.style && change.style->color == previous) {
                change.style->color = paint;
                change.style->lightColor.reset();
            }
        });
    }
}

// No old value is compared here: the bindings that use the widget's place take the new one
// whatever they held, and none clears it.
void applyPlace(Layer& layer, const std::optional<Place>& place) {
    if (layer.binding)
        placeOnBinding(*layer.binding, place);
    forEachLookChange(layer, [&](LookChange& change) {
        if (change.binding)
            placeOnBinding(*change.binding, place);
    });
    // Conditions belong to the look, not to its change, so the walk above misses them; a look
    // would otherwise still be switched by the old place's data.
    for (Look& look : layer.looks) {
        for (Condition& condition : look.when)
            placeOnBinding(condition.binding, place);
    }
    if (layer.kind == LayerKind::list && layer.list &&
        (layer.list->source == VisualListSource::hours || layer.list->source == VisualListSource::weatherDays))
        layer.list->place = place;
    // Set even while the calendar shows no weather, so the place is already there if weather is
    // turned on later.
    onCalendar(layer, [&](CalendarSpec& calendar) { calendar.weatherPlace = place; });
}

void listSettingValue(Layer& layer, SettingKind kind, const QStringList& ids) {
    if (layer.kind == LayerKind::list && layer.list) {
        (kind == SettingKind::calendars ? layer.list->calendars : layer.list->lists) = ids;
        // A list layer stops here, so calendar settings it may also carry stay as they are.
        return;
    }
    onCalendar(layer, [&](CalendarSpec& calendar) { calendar.calendars = ids; });
}

void applySettingValue(VisualWidgetDocument& document, SettingKind kind, const QList<SettingTarget>& liveTargets,
                       const std::optional<JSONValue>& value) {
    // Each target's layer in turn; a target without a layer id changes nothing.
    const auto eachLayer = [&](const auto& change) {
        for (const SettingTarget& target : liveTargets) {
            if (target.layer)
                updateLayer(*target.layer, document.layers, [&](Layer& layer) { change(layer, target); });
        }
    };
    switch (kind) {
    case SettingKind::text:
        // A value without a scalar text leaves the layers alone, while an empty text is applied
        // like any other.
        if (const std::optional<QString> text = settingText(value))
            eachLayer([&](Layer& layer, const SettingTarget&) { applyText(layer, *text); });
        return;
    case SettingKind::color: {
        const std::optional<QString> text = settingText(value);
        // A missing value or a text such as "red" changes nothing; the colour has to begin with
        // "#".
        if (!text || !text->startsWith(u'#'))
            return;
        const Paint paint = Paint::solid(*text);
        eachLayer([&](Layer& layer, const SettingTarget& target) { applyColor(layer, target.part, paint); });
        return;
    }
    case SettingKind::day: {
        // A missing value is written as none, which makes the countdown use the next day to come.
        const std::optional<QString> day = settingText(value);
        eachLayer([&](Layer& layer, const SettingTarget&) {
            onCalendar(layer, [&](CalendarSpec& calendar) { calendar.countdownDay = day; });
        });
        return;
    }
    case SettingKind::calendars:
    case SettingKind::lists: {
        // A value that is no array counts as an empty list, which for a calendar layer means all
        // calendars.
        const QStringList ids = settingIDs(value).value_or(QStringList());
        // A widget target is met by the document's own lists and needs no layer id.
        for (const SettingTarget& target : liveTargets) {
            if (target.part == SettingPart::widget)
                (kind == SettingKind::calendars ? document.calendars : document.reminderLists) = ids;
        }
        eachLayer([&](Layer& layer, const SettingTarget& target) {
            // A widget target may carry a layer id as well; its ids have already gone to the
            // document, so that layer is passed over.
            if (target.part != SettingPart::widget)
                listSettingValue(layer, kind, ids);
        });
        return;
    }
    case SettingKind::days: {
        std::optional<QStringList> ids = settingIDs(value);
        // In the calendar an empty list means no special days and none means all of them, so an
        // emptied choice goes back to showing all.
        if (ids && ids->isEmpty())
            ids.reset();
        eachLayer([&](Layer& layer, const SettingTarget&) {
            onCalendar(layer, [&](CalendarSpec& calendar) { calendar.specialDayIDs = ids; });
        });
        return;
    }
    case SettingKind::word: {
        // Unlike a text setting, a missing value is still written, as an empty word.
        const QString word = settingWord(value);
        eachLayer([&](Layer& layer, const SettingTarget&) {
            onCalendar(layer, [&](CalendarSpec& calendar) { calendar.countdownWord = word; });
        });
        return;
    }
    case SettingKind::place: {
        // The targets only decide whether anything happens; the place then goes to all layers, not
        // just the targeted ones.
        if (liveTargets.isEmpty())
            return;
        const std::optional<Place> place = settingPlace(value);
        // The walk gives read-only layers, so each is looked up again by its id to be changed.
        for (const Layer& layer : allLayers(document))
            updateLayer(layer.id, document.layers, [&](Layer& found) { applyPlace(found, place); });
        return;
    }
    case SettingKind::web:
    case SettingKind::photo:
    case SettingKind::goal:
    case SettingKind::holiday:
    case SettingKind::choice:
    case SettingKind::photos:
        return;
    }
}

}  // namespace document
