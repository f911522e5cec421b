/*
 * Converts data bindings and places between model values and JSON objects. A binding is assembled
 * leniently, with defaults for a few plain fields and empty optionals for the rest, and it passes
 * its nested web pick, place and photo to their own decoders. A place checks its coordinates
 * strictly before anything else is read, and other decoders can reuse it on its own.
 */
#include "widget/document/coding/binding_coding.h"

#include "widget/document/coding/json_fields.h"
#include "widget/document/coding/lenient.h"
#include "widget/document/coding/photo_coding.h"
#include "widget/document/coding/web_coding.h"

#include <cmath>

namespace document {

using namespace coding;

// An empty object is a valid binding: it gives an empty field, showUnit true, showTime false and
// no range, decimals, goal, scope or nested values. Only a value that is not an object fails.
Result<DataBinding> decodeDataBinding(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    const QJsonObject& o = *object;
    DataBinding binding;
    binding.field = decodeStringIfPresent(o, u"field").value_or(QString());
    binding.range = decodeRawIfPresent<DataRange>(o, u"range");
    binding.showUnit = decodeBoolIfPresent(o, u"showUnit").value_or(true);
    binding.showTime = decodeBoolIfPresent(o, u"showTime").value_or(false);
    binding.decimals = decodeIntegerIfPresent(o, u"decimals");
    binding.goal = decodeNumberIfPresent(o, u"goal");
    binding.scope = decodeRawIfPresent<Scope>(o, u"scope");
    binding.web = decodeNestedIfPresent<WebPick>(o, u"web", decodeWebPick);
    binding.place = decodeNestedIfPresent<Place>(o, u"place", decodePlace);
    binding.photo = decodeNestedIfPresent<PhotoPick>(o, u"photo", decodePhotoPick);
    return binding;
}

// Both flags are written even at their defaults, so a saved binding does not depend on the
// fallbacks in decodeDataBinding, which differ between the two.
QJsonObject encodeDataBinding(const DataBinding& binding) {
    QJsonObject object;
    object.insert(QStringLiteral("field"), binding.field);
    putRaw(object, QStringLiteral("range"), binding.range);
    object.insert(QStringLiteral("showUnit"), binding.showUnit);
    object.insert(QStringLiteral("showTime"), binding.showTime);
    putInteger(object, QStringLiteral("decimals"), binding.decimals);
    putNumber(object, QStringLiteral("goal"), binding.goal);
    putRaw(object, QStringLiteral("scope"), binding.scope);
    if (binding.web) object.insert(QStringLiteral("web"), encodeWebPick(*binding.web));
    if (binding.place) object.insert(QStringLiteral("place"), encodePlace(*binding.place));
    if (binding.photo) object.insert(QStringLiteral("photo"), encodePhotoPick(*binding.photo));
    return object;
}

Result<Place> decodePlace(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    Place place;
    // These numbers mean nothing until failed() has been asked, so the bounds test comes after it.
    // The limits themselves are allowed: latitude 90 passes, 90.5 fails.
    place.latitude = strict.requiredNumber(u"latitude");
    place.longitude = strict.requiredNumber(u"longitude");
    if (strict.failed()) return failure(strict.error());
    // Written as "within bounds" so that a coordinate that is not a number fails too.
    if (!(std::fabs(place.latitude) <= 90) || !(std::fabs(place.longitude) <= 180))
        return failure(dataCorrupted(QStringLiteral("latitude"), QString::fromLatin1(kPlaceSentence)));
    // Name and detail are read leniently from the same object, so a missing name gives an empty
    // text and does not cost the place its coordinates.
    place.name = decodeStringIfPresent(*object, u"name").value_or(QString()).trimmed();
    place.detail = decodeStringIfPresent(*object, u"detail");
    // Only the name is trimmed; a detail is dropped when it has no characters at all.
    if (place.detail && place.detail->isEmpty()) place.detail.reset();
    return place;
}

// Bounds are checked on reading only, so the caller must hold coordinates that decodePlace would
// accept.
QJsonObject encodePlace(const Place& place) {
    QJsonObject object;
    object.insert(QStringLiteral("name"), place.name);
    putText(object, QStringLiteral("detail"), place.detail);
    object.insert(QStringLiteral("latitude"), place.latitude);
    object.insert(QStringLiteral("longitude"), place.longitude);
    return object;
}

}  // namespace document
