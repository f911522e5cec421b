/*
 * Turns settings into JSON and back, with a pair of functions for the setting and for each of its
 * two nested records. Reading checks the id first, then the kind, and sifts the targets last,
 * because the kind decides which of them stay. A bad id or kind ends the read, while a bad gallery
 * cannot, since none of its errors are passed on. No state is kept between calls.
 */
#include "widget/document/coding/setting_coding.h"

#include "widget/document/coding/json_fields.h"
#include "widget/document/coding/lenient.h"

#include <QJsonArray>

namespace document {

using namespace coding;

Result<Setting> decodeSetting(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    Setting setting;
    setting.id = decodeStringIfPresent(*object, u"id").value_or(QString());
    // A missing id arrives here as an empty string, so the absent and the malformed case go
    // through one check.
    if (!Setting::isValidID(setting.id))
        return failure(dataCorrupted(QStringLiteral("id"), QString::fromLatin1(kSettingIDSentence)));
    StrictObject strict(*object);
    setting.kind = strict.requiredRaw(u"kind", rawParser<SettingKind>());
    if (strict.failed()) return failure(strict.error());
    setting.title = decodeStringIfPresent(*object, u"title").value_or(QString()).trimmed();
    setting.gallery = decodeNestedIfPresent<Setting::Gallery>(*object, u"gallery", decodeSettingGallery);
    const QList<Setting::Target> targets =
        decodeLenientList<Setting::Target>(*object, u"targets", decodeSettingTarget);
    // Needs the kind set above. Order is kept: of three targets where the second does not suit,
    // the first and third remain, in that order.
    for (const Setting::Target& target : targets)
        if (target.suits(setting.kind)) setting.targets.append(target);
    return setting;
}

QJsonObject encodeSetting(const Setting& setting) {
    QJsonObject object;
    object.insert(QStringLiteral("id"), setting.id);
    object.insert(QStringLiteral("title"), setting.title);
    object.insert(QStringLiteral("kind"), rawValue(setting.kind));
    QJsonArray targets;
    for (const Setting::Target& target : setting.targets) targets.append(encodeSettingTarget(target));
    object.insert(QStringLiteral("targets"), targets);
    if (setting.gallery) object.insert(QStringLiteral("gallery"), encodeSettingGallery(*setting.gallery));
    return object;
}

// All five keys are optional, so an empty object reads as a target with nothing set; whether such
// a target stays is left to the suits check in decodeSetting.
Result<Setting::Target> decodeSettingTarget(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    Setting::Target target;
    target.request = strict.optionalText(u"request");
    target.key = strict.optionalText(u"key");
    target.layer = strict.optionalText(u"layer");
    target.part = strict.optionalRaw(u"part", rawParser<SettingPart>());
    target.set = strict.optionalText(u"set");
    if (strict.failed()) return failure(strict.error());
    return target;
}

QJsonObject encodeSettingTarget(const Setting::Target& target) {
    QJsonObject object;
    putText(object, QStringLiteral("request"), target.request);
    putText(object, QStringLiteral("key"), target.key);
    putText(object, QStringLiteral("layer"), target.layer);
    putRaw(object, QStringLiteral("part"), target.part);
    putText(object, QStringLiteral("set"), target.set);
    return object;
}

// Design and option are needed together: with only one of them the read fails, so no half-filled
// gallery is returned.
Result<Setting::Gallery> decodeSettingGallery(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    Setting::Gallery gallery;
    gallery.design = strict.requiredText(u"design");
    gallery.option = strict.requiredText(u"option");
    if (strict.failed()) return failure(strict.error());
    return gallery;
}

QJsonObject encodeSettingGallery(const Setting::Gallery& gallery) {
    return QJsonObject{{QStringLiteral("design"), gallery.design}, {QStringLiteral("option"), gallery.option}};
}

}  // namespace document
