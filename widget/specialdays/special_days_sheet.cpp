/*
 * Hashes a navigation place and builds sheet requests, each under a fresh id.
 */
#include "widget/specialdays/special_days_sheet.h"

#include "platform/foundation/uuid.h"

#include <QHashFunctions>

#include <utility>

size_t qHash(const SpecialDaysRoute& route, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, std::to_underlying(route.kind));
    // Only the payload of the route's kind is mixed in. Equality compares every field, so equal
    // routes still hash alike, while two that differ in an unused field merely collide.
    switch (route.kind) {
    case SpecialDaysRoute::Case::day:
        return combine(seed, route.id);
    case SpecialDaysRoute::Case::new_:
        return combine(seed, rawValue(route.counts));
    case SpecialDaysRoute::Case::draft:
        return combine(seed, qHash(route.draftDay));
    case SpecialDaysRoute::Case::fromCalendar:
        break;
    }
    return seed;
}

SpecialDaysSheet SpecialDaysSheet::make(std::optional<SpecialDaysRoute> start, std::optional<QString> layer) {
    return SpecialDaysSheet{freshUUIDString(), std::move(start), std::move(layer)};
}
