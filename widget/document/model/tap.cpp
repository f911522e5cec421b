/*
 * Derives a tap look's trigger from its stored fields, compares and hashes triggers, and builds a
 * look from a trigger.
 */
#include "widget/document/model/tap.h"

namespace document {

bool operator==(const TapTrigger& a, const TapTrigger& b) {
    if (a.kind != b.kind)
        return false;
    // Fields of the other kind are ignored; qHash must skip the same ones, or equal triggers could
    // hash differently.
    if (a.kind == TapTrigger::Case::tapped)
        return textEquals(a.layer, b.layer);
    return textEquals(a.container, b.container) && textEquals(a.page, b.page);
}

size_t qHash(const TapTrigger& value, size_t seed) {
    ValueHasher hasher(seed);
    hasher.combine(value.kind == TapTrigger::Case::tapped ? 0 : 1);
    if (value.kind == TapTrigger::Case::tapped)
        hasher.add(value.layer);
    else
        hasher.add(value.container).add(value.page);
    return hasher.result();
}

std::optional<TapTrigger> TapLook::trigger() const {
    // `by` wins: a look with all three fields set answers the tap and not the shown page.
    if (by)
        return TapTrigger::tapped(*by);
    if (container && page)
        return TapTrigger::showing(*container, *page);
    return std::nullopt;
}

bool TapLook::answers(const TapTrigger& other) const {
    const auto own = trigger();
    return own.has_value() && *own == other;
}

TapLook TapLook::forTrigger(const TapTrigger& trigger) {
    TapLook look;
    if (trigger.kind == TapTrigger::Case::tapped) {
        look.by = trigger.layer;
    } else {
        // `by` stays unset here, otherwise trigger() would return tapped instead of the given
        // trigger.
        look.container = trigger.container;
        look.page = trigger.page;
    }
    return look;
}

}  // namespace document
