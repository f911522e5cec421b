/*
 * Tests each id against a fixed ASCII set, so one slash, dot, blank or accented letter refuses the
 * whole id.
 */
#include "platform/foundation/peer_ids.h"

#include <QString>

#include <algorithm>

namespace {

bool isIdCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
           u == u'-';
}

bool onlyIdCharacters(QStringView text) { return std::all_of(text.begin(), text.end(), isIdCharacter); }

}  // namespace

bool isValidPageID(QStringView pageID) {
    return !pageID.isEmpty() && pageID.size() <= 64 && onlyIdCharacters(pageID);
}

// An empty variant passes, because all_of holds for an empty range.
bool isValidVariantID(QStringView variant) { return variant.size() <= 40 && onlyIdCharacters(variant); }

bool isValidTarget(QStringView pageID, const std::optional<QString>& variant) {
    // A missing variant passes as well.
    return isValidPageID(pageID) && (!variant || isValidVariantID(*variant));
}
