/*
 * Sorts the contents of a look's change into parts and can remove one part at a time. touchesPart
 * and clearPart mirror each other: both deal with the change's own fields, its style and its
 * cleared keys, and their switches must name the same fields and keys. If they drift apart, a part
 * could still count as touched after being cleared. parts runs the test over the whole enum, and
 * allBindings gathers the bindings of a layer and its looks.
 */
#include "widget/document/looks/look_change_parts.h"

#include "widget/document/looks/look_bindings.h"

#include <QStringList>

#include <initializer_list>

namespace document {

namespace {

// Returns a reference, so the empty fallback is static to outlive the call. Otherwise the
// reference points into change and is valid only while change.cleared is left alone.
const QStringList& clearedOf(const LookChange& change) {
    static const QStringList none;
    return change.cleared ? *change.cleared : none;
}

// Matches whole keys, so "style" would not find "style.color".
bool clearedHasAny(const LookChange& change, std::initializer_list<const char*> keys) {
    const QStringList& cleared = clearedOf(change);
    for (const char* key : keys) {
        if (cleared.contains(QLatin1String(key)))
            return true;
    }
    return false;
}

// Serves the parts whose keys are not listed here: anything starting with "chart." counts, with no
// set of names to maintain.
bool clearedHasPrefix(const LookChange& change, const char* prefix) {
    for (const QString& key : clearedOf(change)) {
        if (key.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// removeAll drops repeated entries too, and a key that is not in the list does no harm.
void removeKeys(QStringList& cleared, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        cleared.removeAll(QLatin1String(key));
}

void removePrefix(QStringList& cleared, const char* prefix) {
    cleared.removeIf([prefix](const QString& key) { return key.startsWith(QLatin1String(prefix)); });
}

}  // namespace

// A missing style is read as a blank one, so the cases can test its fields directly. A cleared key
// counts as much as a set value: a change that only has "style.size" in cleared touches textStyle.
bool touchesPart(const LookChange& change, LookChangePart part, bool progressLayer) {
    const Style style = change.style.value_or(Style{});
    switch (part) {
    // The binding is claimed by exactly one part: content when progressLayer is false, progress
    // when it is true. A change with nothing but a binding therefore touches one part, not two.
    case LookChangePart::content:
        return change.text || clearedHasAny(change, {"text"}) ||
               (!progressLayer && (change.binding || clearedHasAny(change, {"binding"})));
    case LookChangePart::icon:
        return change.symbol || change.symbolFrom || clearedHasAny(change, {"symbol", "symbolFrom"});
    case LookChangePart::color:
        return style.color || style.lightColor || change.colorFrom ||
               clearedHasAny(change, {"style.color", "style.lightColor", "colorFrom"});
    case LookChangePart::textStyle:
        return style.font || style.googleFont || style.weight || style.size || style.alignment ||
               clearedHasAny(change,
                             {"style.font", "style.googleFont", "style.weight", "style.size", "style.alignment"});
    case LookChangePart::effects:
        // Compared as a whole with a blank Effects instead of testing each effect in turn.
        return !(style.effects == Effects{}) ||
               clearedHasAny(change, {"style.effects.shadow", "style.effects.glow", "style.effects.outline"});
    case LookChangePart::background:
        return style.background || style.cornerRadius || style.padding ||
               clearedHasAny(change, {"style.background", "style.cornerRadius", "style.padding"});
    case LookChangePart::progress:
        return change.value || change.track || change.thickness || clearedHasAny(change, {"track", "thickness"}) ||
               (progressLayer && (change.binding || clearedHasAny(change, {"binding"})));
    case LookChangePart::shape:
        return change.shape.has_value();
    case LookChangePart::photo:
        return change.photo || change.photoLink || change.photoFit || change.focusX || change.focusY ||
               change.zoom || change.darken || change.blur || change.mono ||
               clearedHasAny(change, {"photo", "photoLink", "focusX", "focusY", "zoom", "darken", "blur"});
    case LookChangePart::calendar:
        return change.calendar || clearedHasPrefix(change, "calendar.");
    case LookChangePart::chart:
        return change.chart || clearedHasPrefix(change, "chart.");
    case LookChangePart::size:
        return change.width || change.height || change.fillWidth || change.fillHeight || change.fitWidth ||
               change.fitHeight || clearedHasAny(change, {"width", "height"});
    case LookChangePart::position:
        return change.offset || clearedHasAny(change, {"offset"});
    case LookChangePart::arrangement:
        return change.arrangement || clearedHasPrefix(change, "arrangement.");
    case LookChangePart::list:
        return change.list || clearedHasAny(change, {"list.rowHeight"});
    // Asks whether hidden is set, not what it is set to, so a false counts as well.
    case LookChangePart::hidden:
        return change.hidden.has_value();
    }
    return false;
}

QList<LookChangePart> parts(const LookChange& change, bool progressLayer) {
    QList<LookChangePart> touched;
    for (LookChangePart part : allCases<LookChangePart>()) {
        if (touchesPart(change, part, progressLayer))
            touched.append(part);
    }
    return touched;
}

// Works on copies of style and cleared and writes them back at the end, whichever part is chosen.
// progressLayer must be the value given to touchesPart, or the binding is left behind or removed
// with the wrong part.
void clearPart(LookChange& change, LookChangePart part, bool progressLayer) {
    Style style = change.style.value_or(Style{});
    QStringList cleared = clearedOf(change);
    switch (part) {
    case LookChangePart::content:
        change.text.reset();
        removeKeys(cleared, {"text"});
        // On a progress layer the binding belongs to the progress part and has to survive clearing
        // content.
        if (!progressLayer) {
            change.binding.reset();
            removeKeys(cleared, {"binding"});
        }
        break;
    case LookChangePart::icon:
        change.symbol.reset();
        change.symbolFrom.reset();
        removeKeys(cleared, {"symbol", "symbolFrom"});
        break;
    case LookChangePart::color:
        style.color.reset();
        style.lightColor.reset();
        change.colorFrom.reset();
        removeKeys(cleared, {"style.color", "style.lightColor", "colorFrom"});
        break;
    case LookChangePart::textStyle:
        style.font.reset();
        style.googleFont.reset();
        style.weight.reset();
        style.size.reset();
        style.alignment.reset();
        removeKeys(cleared, {"style.font", "style.googleFont", "style.weight", "style.size", "style.alignment"});
        break;
    case LookChangePart::effects:
        // Swaps in a blank Effects and leaves the other style fields to their own parts.
        style.effects = Effects{};
        removeKeys(cleared, {"style.effects.shadow", "style.effects.glow", "style.effects.outline"});
        break;
    case LookChangePart::background:
        style.background.reset();
        style.cornerRadius.reset();
        style.padding.reset();
        removeKeys(cleared, {"style.background", "style.cornerRadius", "style.padding"});
        break;
    case LookChangePart::progress:
        change.value.reset();
        change.track.reset();
        change.thickness.reset();
        removeKeys(cleared, {"track", "thickness"});
        if (progressLayer) {
            change.binding.reset();
            removeKeys(cleared, {"binding"});
        }
        break;
    case LookChangePart::shape:
        change.shape.reset();
        break;
    case LookChangePart::photo:
        change.photo.reset();
        change.photoLink.reset();
        change.photoFit.reset();
        change.focusX.reset();
        change.focusY.reset();
        change.zoom.reset();
        change.darken.reset();
        change.blur.reset();
        change.mono.reset();
        removeKeys(cleared, {"photo", "photoLink", "focusX", "focusY", "zoom", "darken", "blur"});
        break;
    case LookChangePart::calendar:
        change.calendar.reset();
        // Takes out every key with this prefix, including one that names no known field.
        removePrefix(cleared, "calendar.");
        break;
    case LookChangePart::chart:
        change.chart.reset();
        removePrefix(cleared, "chart.");
        break;
    case LookChangePart::size:
        change.width.reset();
        change.height.reset();
        change.fillWidth.reset();
        change.fillHeight.reset();
        change.fitWidth.reset();
        change.fitHeight.reset();
        removeKeys(cleared, {"width", "height"});
        break;
    case LookChangePart::position:
        change.offset.reset();
        removeKeys(cleared, {"offset"});
        break;
    case LookChangePart::arrangement:
        change.arrangement.reset();
        removePrefix(cleared, "arrangement.");
        break;
    case LookChangePart::list:
        change.list.reset();
        removeKeys(cleared, {"list.rowHeight"});
        break;
    case LookChangePart::hidden:
        change.hidden.reset();
        break;
    }
    // Leftovers that hold nothing collapse to none. If style held just a colour and cleared just
    // "style.lightColor", clearing the color part empties both, and both optionals are reset.
    if (style == Style{})
        change.style.reset();
    else
        change.style = style;
    if (cleared.isEmpty())
        change.cleared.reset();
    else
        change.cleared = cleared;
}

// Keeps bindings that have a scope, unlike the overload for a document, which filters them out of
// its layers. Duplicates stay.
QList<DataBinding> allBindings(const Layer& layer) {
    QList<DataBinding> bindings;
    if (layer.binding)
        bindings.append(*layer.binding);
    bindings.append(lookBindings(layer));
    return bindings;
}

}  // namespace document
