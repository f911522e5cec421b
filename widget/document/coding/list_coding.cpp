/*
 * Turns a list layer's settings into JSON and back. Decoding starts from the default spec and
 * overlays each key through the shared lenient readers, so a bad value costs that one setting and
 * not the list. Limits and sizes are brought into range on the way in, while encoding writes the
 * values as they stand. The two functions have to agree on key names and on what a missing key
 * means, because encoding leaves out some values that decoding restores by its fallback.
 */
#include "widget/document/coding/list_coding.h"

#include "widget/document/coding/binding_coding.h"
#include "widget/document/coding/json_fields.h"
#include "widget/document/coding/layer_coding.h"
#include "widget/document/coding/lenient.h"
#include "widget/document/coding/web_coding.h"

#include <QJsonArray>
#include <algorithm>

namespace document {

using namespace coding;

namespace {

// All elements must be texts; anything else empties the whole field.
QStringList allTexts(const QJsonValue& value) {
    if (!value.isArray()) return {};
    QStringList texts;
    for (const QJsonValue& element : value.toArray()) {
        // One wrong element discards the texts already gathered: ["a", 3] gives an empty list, not
        // ["a"].
        if (!element.isString()) return {};
        texts.append(element.toString());
    }
    return texts;
}

// Raises a negative number to zero but passes an unset one through, so the caller's own fallback
// still applies: -3 becomes 0, while unset stays unset.
std::optional<double> notNegative(std::optional<double> number) {
    if (number && *number < 0) return 0.0;
    return number;
}

}  // namespace

Result<ListSpec> decodeListSpec(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    const QJsonObject& o = *object;
    auto flag = [&](QStringView key, bool fallback) { return decodeBoolIfPresent(o, key).value_or(fallback); };

    // Has to come first, since several fallbacks below read the field's current value from this
    // default.
    ListSpec list = ListSpec::makeDefault();
    list.source = decodeRawIfPresent<VisualListSource>(o, u"source").value_or(list.source);
    list.metric = decodeStringIfPresent(o, u"metric");
    list.range = decodeStringIfPresent(o, u"range").value_or(QString());
    // The clamp runs in 64 bits before narrowing to int, so a huge number ends at 100 instead of
    // wrapping. 250 gives 100, 0 gives 1, and no number keeps the default.
    if (auto limit = decodeIntegerIfPresent(o, u"limit")) list.limit = int(std::clamp<qint64>(*limit, 1, 100));
    list.sort = decodeStringIfPresent(o, u"sort");
    list.calendars = allTexts(o.value(u"calendars"));
    list.lists = allTexts(o.value(u"lists"));
    list.activities = allTexts(o.value(u"activities"));
    list.includeAllDay = flag(u"includeAllDay", true);
    list.keepDone = flag(u"keepDone", true);
    list.goal = decodeNumberIfPresent(o, u"goal");
    list.layout = decodeRawIfPresent<ListLayout>(o, u"layout").value_or(list.layout);
    list.spacing = notNegative(decodeNumberIfPresent(o, u"spacing")).value_or(list.spacing);
    list.columnSpacing = notNegative(decodeNumberIfPresent(o, u"columnSpacing"));
    list.dividers = flag(u"dividers", false);
    list.alternate = flag(u"alternate", false);
    list.card = flag(u"card", false);
    list.compact = flag(u"compact", false);
    list.rowHeight = decodeNumberIfPresent(o, u"rowHeight");
    // Zero or negative heights are dropped, not clamped, which leaves the list with no fixed row
    // height.
    if (list.rowHeight && !(*list.rowHeight > 0)) list.rowHeight.reset();
    list.style = decodeStringIfPresent(o, u"style");
    list.web = decodeNestedIfPresent<WebList>(o, u"web", decodeWebList);
    list.photoSet = decodeStringIfPresent(o, u"photoSet");
    list.place = decodeNestedIfPresent<Place>(o, u"place", decodePlace);
    // A layer of another kind is ignored, and emptyStorage keeps what the default spec put there.
    if (auto empty = decodeNestedIfPresent<Layer>(o, u"empty", decodeLayer); empty && empty->kind == LayerKind::text)
        list.emptyStorage = QList<Layer>{*empty};
    list.previewEmpty = flag(u"previewEmpty", false);
    list.dim = decodeStringIfPresent(o, u"dim");
    return list;
}

QJsonObject encodeListSpec(const ListSpec& list) {
    QJsonObject object;
    object.insert(QStringLiteral("source"), rawValue(list.source));
    putText(object, QStringLiteral("metric"), list.metric);
    object.insert(QStringLiteral("range"), list.range);
    object.insert(QStringLiteral("limit"), list.limit);
    putText(object, QStringLiteral("sort"), list.sort);
    // Empty lists are left out here and for the next two keys. Decoding reads a missing key as an
    // empty list, so nothing is lost.
    if (!list.calendars.isEmpty()) object.insert(QStringLiteral("calendars"), QJsonArray::fromStringList(list.calendars));
    if (!list.lists.isEmpty()) object.insert(QStringLiteral("lists"), QJsonArray::fromStringList(list.lists));
    if (!list.activities.isEmpty())
        object.insert(QStringLiteral("activities"), QJsonArray::fromStringList(list.activities));
    object.insert(QStringLiteral("includeAllDay"), list.includeAllDay);
    object.insert(QStringLiteral("keepDone"), list.keepDone);
    putNumber(object, QStringLiteral("goal"), list.goal);
    object.insert(QStringLiteral("layout"), rawValue(list.layout));
    object.insert(QStringLiteral("spacing"), list.spacing);
    putNumber(object, QStringLiteral("columnSpacing"), list.columnSpacing);
    object.insert(QStringLiteral("dividers"), list.dividers);
    object.insert(QStringLiteral("alternate"), list.alternate);
    object.insert(QStringLiteral("card"), list.card);
    object.insert(QStringLiteral("compact"), list.compact);
    putNumber(object, QStringLiteral("rowHeight"), list.rowHeight);
    putText(object, QStringLiteral("style"), list.style);
    if (list.web) object.insert(QStringLiteral("web"), encodeWebList(*list.web));
    putText(object, QStringLiteral("photoSet"), list.photoSet);
    if (list.place) object.insert(QStringLiteral("place"), encodePlace(*list.place));
    // Only the first stored layer is written, so further entries in emptyStorage do not survive a
    // save.
    const Layer empty = list.emptyStorage.isEmpty() ? Layer::makeEmptyMessage(QStringLiteral("Nothing to show"))
                                                    : list.emptyStorage.first();
    object.insert(QStringLiteral("empty"), encodeLayer(empty));
    putTrue(object, QStringLiteral("previewEmpty"), list.previewEmpty);
    putText(object, QStringLiteral("dim"), list.dim);
    return object;
}

}  // namespace document
