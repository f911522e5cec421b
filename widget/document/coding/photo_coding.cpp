/*
 * Converts photo sets, their filters and single photo picks between structs and JSON. Two levels
 * of strictness meet here: sets and filters mostly fall back field by field, while coordinates,
 * spans and picks are read through StrictObject and refused as a whole. When a strict part sits
 * inside the filters, its refusal stops there and only leaves that one filter unset. Optional
 * filters stay unset when absent, and the encoders keep that state by omitting the key.
 */
#include "widget/document/coding/photo_coding.h"

#include "widget/document/coding/json_fields.h"
#include "widget/document/coding/lenient.h"

#include <QJsonArray>

namespace document {

using namespace coding;

namespace {

// A whole list that must read element by element; anything else leaves the filter unset.
template <typename T, typename Reader>
std::optional<QList<T>> strictList(const QJsonValue& value, Reader read) {
    // A missing key arrives as an undefined value and ends here too, so absent and wrongly typed
    // lists look alike to the caller. An empty array passes and gives a set, empty list.
    if (!value.isArray()) return std::nullopt;
    QList<T> elements;
    for (const QJsonValue& element : value.toArray()) {
        Result<T> item = read(element);
        // Dropping just the bad element would quietly change what the filter selects, so the
        // elements read so far are given up as well. For months, [6, "x"] gives unset, not [6].
        if (!item) return std::nullopt;
        elements.append(std::move(*item));
    }
    return elements;
}

// Applies strictList to texts and repacks the result as a QStringList, the type the filters and
// putTexts work with. Unset is passed on as unset.
std::optional<QStringList> strictTexts(const QJsonValue& value) {
    auto texts = strictList<QString>(value, readText);
    if (!texts) return std::nullopt;
    return QStringList(*texts);
}

// Appends the numbers one by one in their given order, as QJsonArray has a ready conversion for
// string lists but not for integer lists.
QJsonArray integerArray(const QList<qint64>& numbers) {
    QJsonArray array;
    for (qint64 number : numbers) array.append(number);
    return array;
}

}  // namespace

// The id is the one field that can refuse an object, because other data can only refer to the set
// by it. No replacement is made up for it, unlike the ids of looks.
Result<PhotoSet> decodePhotoSet(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    const QJsonValue id = object->value(u"id");
    // The order matters for the error given: a missing key, an explicit null and a wrong type each
    // get their own. With the type test first, all three would report a type mismatch.
    if (id.isUndefined()) return failure(keyNotFound(QStringLiteral("id")));
    if (id.isNull()) return failure(valueNotFound(QStringLiteral("id")));
    if (!id.isString()) return failure(typeMismatch(QStringLiteral("id")));
    PhotoSet set;
    set.id = id.toString();
    // Being a text is not enough. The model's own rule decides which ids are allowed, and it runs
    // before any other field is read.
    if (!PhotoSet::isValidID(set.id))
        return failure(dataCorrupted(QStringLiteral("id"), QString::fromLatin1(kPhotoSetIDSentence)));
    set.name = decodeStringIfPresent(*object, u"name").value_or(QStringLiteral("Photos"));
    set.filters = decodeNestedIfPresent<PhotoFilters>(*object, u"filters", decodePhotoFilters)
                      .value_or(PhotoFilters{});
    // Stays optional, so having no picked list differs from having an empty one. The exclude list
    // below has no such distinction, and a missing one simply becomes empty.
    set.picked = lenientTexts(object->value(u"picked"));
    set.exclude = lenientTexts(object->value(u"exclude")).value_or(QStringList{});
    return set;
}

// Leaves out filters and exclude when they are empty, since decoding restores exactly those
// values. The picked list goes through putTexts as an optional, which keeps unset apart from
// empty.
QJsonObject encodePhotoSet(const PhotoSet& set) {
    QJsonObject object;
    object.insert(QStringLiteral("id"), set.id);
    object.insert(QStringLiteral("name"), set.name);
    if (!set.filters.isEmpty()) object.insert(QStringLiteral("filters"), encodePhotoFilters(set.filters));
    putTexts(object, QStringLiteral("picked"), set.picked);
    if (!set.exclude.isEmpty()) object.insert(QStringLiteral("exclude"), QJsonArray::fromStringList(set.exclude));
    return object;
}

// Fails only for a non-object. Single values are read leniently, lists all or nothing. Ranges and
// combinations are not checked, so a month of 13 or an awayKm without awayFrom comes through as
// written.
Result<PhotoFilters> decodePhotoFilters(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    const QJsonObject& o = *object;
    auto text = [&](QStringView key) { return decodeStringIfPresent(o, key); };
    auto flag = [&](QStringView key) { return decodeBoolIfPresent(o, key); };
    auto integer = [&](QStringView key) { return decodeIntegerIfPresent(o, key); };
    auto number = [&](QStringView key) { return decodeNumberIfPresent(o, key); };
    // Turns a refused coordinate into an unset filter, so half a position, such as lat without
    // lon, never reaches the filters.
    auto coordinate = [&](QStringView key) {
        return decodeNestedIfPresent<Coordinate>(o, key, decodeCoordinate);
    };

    PhotoFilters filters;
    filters.album = text(u"album");
    filters.smartAlbum = text(u"smartAlbum");
    filters.favorite = flag(u"favorite");
    filters.minRating = integer(u"minRating");
    filters.keyword = text(u"keyword");
    filters.caption = text(u"caption");
    filters.orientation = text(u"orientation");
    filters.edited = flag(u"edited");
    filters.from = text(u"from");
    filters.to = text(u"to");
    filters.lastDays = integer(u"lastDays");
    // Each span is itself strict, so a single year span without "to" leaves the whole years filter
    // unset.
    filters.years = strictList<YearSpan>(o.value(u"years"), decodeYearSpan);
    filters.months = strictList<qint64>(o.value(u"months"), readInteger);
    filters.seasons = strictTexts(o.value(u"seasons"));
    filters.weekdays = strictList<qint64>(o.value(u"weekdays"), readInteger);
    // A single nested object, not a list: a broken span unsets this filter and leaves the others
    // alone.
    filters.hours = decodeNestedIfPresent<HourSpan>(o, u"hours", decodeHourSpan);
    filters.month = integer(u"month");
    filters.day = integer(u"day");
    filters.mostRecent = flag(u"mostRecent");
    filters.onThisDay = flag(u"onThisDay");
    filters.aroundToday = integer(u"aroundToday");
    filters.yearsAgo = integer(u"yearsAgo");
    filters.specialDay = text(u"specialDay");
    filters.place = text(u"place");
    filters.radiusKm = number(u"radiusKm");
    filters.near = coordinate(u"near");
    filters.countries = strictTexts(o.value(u"countries"));
    filters.awayFrom = coordinate(u"awayFrom");
    filters.awayKm = number(u"awayKm");
    filters.awayName = text(u"awayName");
    filters.located = flag(u"located");
    return filters;
}

// Writes the filters in the order decodePhotoFilters reads them, which makes a forgotten key easy
// to spot. A filter added to one function needs its counterpart in the other.
QJsonObject encodePhotoFilters(const PhotoFilters& filters) {
    QJsonObject object;
    putText(object, QStringLiteral("album"), filters.album);
    putText(object, QStringLiteral("smartAlbum"), filters.smartAlbum);
    putBool(object, QStringLiteral("favorite"), filters.favorite);
    putInteger(object, QStringLiteral("minRating"), filters.minRating);
    putText(object, QStringLiteral("keyword"), filters.keyword);
    putText(object, QStringLiteral("caption"), filters.caption);
    putText(object, QStringLiteral("orientation"), filters.orientation);
    putBool(object, QStringLiteral("edited"), filters.edited);
    putText(object, QStringLiteral("from"), filters.from);
    putText(object, QStringLiteral("to"), filters.to);
    putInteger(object, QStringLiteral("lastDays"), filters.lastDays);
    // An empty but set list is written as [], so it reads back as set and not as absent.
    if (filters.years) {
        QJsonArray years;
        for (const YearSpan& span : *filters.years) years.append(encodeYearSpan(span));
        object.insert(QStringLiteral("years"), years);
    }
    if (filters.months) object.insert(QStringLiteral("months"), integerArray(*filters.months));
    putTexts(object, QStringLiteral("seasons"), filters.seasons);
    if (filters.weekdays) object.insert(QStringLiteral("weekdays"), integerArray(*filters.weekdays));
    if (filters.hours) object.insert(QStringLiteral("hours"), encodeHourSpan(*filters.hours));
    putInteger(object, QStringLiteral("month"), filters.month);
    putInteger(object, QStringLiteral("day"), filters.day);
    putBool(object, QStringLiteral("mostRecent"), filters.mostRecent);
    putBool(object, QStringLiteral("onThisDay"), filters.onThisDay);
    putInteger(object, QStringLiteral("aroundToday"), filters.aroundToday);
    putInteger(object, QStringLiteral("yearsAgo"), filters.yearsAgo);
    putText(object, QStringLiteral("specialDay"), filters.specialDay);
    putText(object, QStringLiteral("place"), filters.place);
    putNumber(object, QStringLiteral("radiusKm"), filters.radiusKm);
    if (filters.near) object.insert(QStringLiteral("near"), encodeCoordinate(*filters.near));
    putTexts(object, QStringLiteral("countries"), filters.countries);
    if (filters.awayFrom) object.insert(QStringLiteral("awayFrom"), encodeCoordinate(*filters.awayFrom));
    putNumber(object, QStringLiteral("awayKm"), filters.awayKm);
    putText(object, QStringLiteral("awayName"), filters.awayName);
    putBool(object, QStringLiteral("located"), filters.located);
    return object;
}

// Needs both numbers. Their range is not tested, so a lat of 200 is accepted.
Result<Coordinate> decodeCoordinate(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    Coordinate coordinate;
    coordinate.lat = strict.requiredNumber(u"lat");
    coordinate.lon = strict.requiredNumber(u"lon");
    // The strict reader notes a problem and lets reading continue, so this check must come before
    // the coordinate is handed out. Without it a caller could get a position with an unread half.
    if (strict.failed()) return failure(strict.error());
    return coordinate;
}

QJsonObject encodeCoordinate(const Coordinate& coordinate) {
    return QJsonObject{{QStringLiteral("lat"), coordinate.lat}, {QStringLiteral("lon"), coordinate.lon}};
}

// Requires both ends as integers but does not compare them. A span from 22 to 6 is accepted, and
// its meaning is left to the code that applies the filter.
Result<HourSpan> decodeHourSpan(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    HourSpan span;
    span.from = strict.requiredInteger(u"from");
    span.to = strict.requiredInteger(u"to");
    if (strict.failed()) return failure(strict.error());
    return span;
}

QJsonObject encodeHourSpan(const HourSpan& span) {
    return QJsonObject{{QStringLiteral("from"), span.from}, {QStringLiteral("to"), span.to}};
}

// Follows the same rules as decodeHourSpan: both ends are required and their order is not checked.
// A single year is written with equal ends, such as 2020 to 2020.
Result<YearSpan> decodeYearSpan(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    YearSpan span;
    span.from = strict.requiredInteger(u"from");
    span.to = strict.requiredInteger(u"to");
    if (strict.failed()) return failure(strict.error());
    return span;
}

QJsonObject encodeYearSpan(const YearSpan& span) {
    return QJsonObject{{QStringLiteral("from"), span.from}, {QStringLiteral("to"), span.to}};
}

// Stricter than the filters: a problem noted on one key refuses the whole pick instead of leaving
// that key unset. The keys are optional, so the result may have nothing set, and callers must be
// ready for that.
Result<PhotoPick> decodePhotoPick(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    PhotoPick pick;
    pick.set = strict.optionalText(u"set");
    pick.layer = strict.optionalText(u"layer");
    // The parser handed over here and for "every" maps the stored raw value to its enum, so the
    // strict reader itself needs no knowledge of either type.
    pick.which = strict.optionalRaw(u"which", rawParser<PhotoPickWhich>());
    pick.asset = strict.optionalText(u"asset");
    pick.every = strict.optionalRaw(u"every", rawParser<PhotoPickEvery>());
    if (strict.failed()) return failure(strict.error());
    return pick;
}

// Passes the optionals straight to the put helpers under the keys decodePhotoPick reads. It adds
// no defaults, so an unset choice is not turned into a fixed one by saving.
QJsonObject encodePhotoPick(const PhotoPick& pick) {
    QJsonObject object;
    putText(object, QStringLiteral("set"), pick.set);
    putText(object, QStringLiteral("layer"), pick.layer);
    putRaw(object, QStringLiteral("which"), pick.which);
    putText(object, QStringLiteral("asset"), pick.asset);
    putRaw(object, QStringLiteral("every"), pick.every);
    return object;
}

}  // namespace document
