/*
 * Reads photo queries from JSON, writes them back, reports what is wrong with them and hashes
 * them. fromJson checks that members have the right type; findProblems judges values and
 * combinations, and its texts are kept in the query's problems. So a badly typed member makes
 * fromJson return none, whereas a number out of range leaves a query that can say what is wrong.
 * resolvingSpecialDay acts only on a query without problems, so the check has to come first. A new
 * option needs a line in toJson, fromJson and qHash, and in findProblems if its values are
 * limited.
 */
#include "WidgetDataPhotos/query/photo_query.h"

#include "WidgetDataKit/query_json.h"
#include "WidgetDataKit/schema.h"
#include "WidgetDataKit/special_day.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/json_values.h"
#include "platform/foundation/text.h"
#include "platform/foundation/widget_calendar.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>

namespace {

// Built once, on first use. parseLists reads the lists by this description, and parse takes from
// it the text for an entry that cannot be decoded.
const NamedQuerySection& photoListsSection() {
    static const NamedQuerySection section{QStringLiteral("photos"), QStringLiteral("lists"),
                                           &PhotoQuery::optionsSchema(), PhotoQuery::maxLists, true,
                                           QStringLiteral("not a valid photo list.")};
    return section;
}

bool readOptionalNumber(const QJsonObject& object, const QString& key, std::optional<double>& into) {
    const QJsonValue member = object.value(key);
    // A missing member is fine and leaves `into` as it was. A null is not undefined, so it fails
    // like any other wrong type.
    if (member.isUndefined()) return true;
    if (!member.isDouble()) return false;
    into = member.toDouble();
    return true;
}

// An array whose every element reads with `read`; any other value, or one bad element, fails.
template <typename T, typename Read>
bool readOptionalArray(const QJsonObject& object, const QString& key, std::optional<QList<T>>& into, Read read) {
    const QJsonValue member = object.value(key);
    if (member.isUndefined()) return true;
    if (!member.isArray()) return false;
    QList<T> values;
    for (const QJsonValue& element : member.toArray()) {
        std::optional<T> value = read(element);
        if (!value) return false;
        values.append(std::move(*value));
    }
    // Stored only after every element was read, so a failure leaves `into` untouched. An empty
    // array gives a list that is set but empty, which differs from a missing one.
    into = std::move(values);
    return true;
}

template <typename T>
bool readOptionalObject(const QJsonObject& object, const QString& key, std::optional<T>& into) {
    const QJsonValue member = object.value(key);
    if (member.isUndefined()) return true;
    // Unlike in the array reader, a failed read empties `into`.
    into = T::fromJson(member);
    return into.has_value();
}

template <typename Enum>
std::optional<Enum> rawCase(const QJsonValue& value) {
    // Anything but the text of a case gives none, so the season list or walk that holds it fails
    // as a whole.
    if (!value.isString()) return std::nullopt;
    return fromRawValue<Enum>(value.toString());
}

template <typename T>
void putValue(QJsonObject& object, const char* key, const std::optional<T>& value) {
    // An unset option writes no member at all, so reading the JSON back leaves it unset; a set
    // `false` or 0 is written.
    if (!value) return;
    const QString name = QString::fromLatin1(key);
    // Chosen at compile time: enums go out as their raw text, types with toJson as objects, text
    // lists as arrays, and the rest must convert to a JSON value by itself.
    if constexpr (RawTextEnum<T>)
        object.insert(name, rawValue(*value));
    else if constexpr (requires { value->toJson(); })
        object.insert(name, value->toJson());
    else if constexpr (std::is_same_v<T, QStringList>)
        object.insert(name, QJsonArray::fromStringList(*value));
    else
        object.insert(name, *value);
}

template <typename T>
void putList(QJsonObject& object, const char* key, const std::optional<QList<T>>& values) {
    // A set but empty list still writes an empty array, so the difference from an unset one
    // survives writing and reading.
    if (!values) return;
    QJsonArray array;
    for (const T& value : *values) {
        if constexpr (RawTextEnum<T>)
            array.append(rawValue(value));
        else if constexpr (requires { value.toJson(); })
            array.append(value.toJson());
        else
            array.append(value);
    }
    object.insert(QString::fromLatin1(key), array);
}

// Two members of a nested object, both required whole numbers.
template <typename Pair>
std::optional<Pair> readWholePair(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<qint64> from = jsonInteger(object.value(QLatin1String("from")));
    const std::optional<qint64> to = jsonInteger(object.value(QLatin1String("to")));
    if (!from || !to) return std::nullopt;
    // Pair must have `from` as its first field and `to` as its second. Which one is larger is not
    // checked, because hours such as 22 to 6 are valid; findProblems checks it for years.
    return Pair{*from, *to};
}

bool inRange(qint64 value, qint64 low, qint64 high) { return value >= low && value <= high; }

// NaN fails every comparison, so it is never in range.
bool inRange(double value, double low, double high) { return value >= low && value <= high; }

bool validCoordinate(const PhotoQuery::Coordinate& point) {
    // A NaN fails the comparisons and makes the point invalid.
    return std::abs(point.lat) <= 90 && std::abs(point.lon) <= 180;
}

bool isBlank(const QString& text) { return foldText(text).trimmed().isEmpty(); }

}  // namespace

QJsonObject PhotoQuery::Coordinate::toJson() const {
    return QJsonObject{{QStringLiteral("lat"), lat}, {QStringLiteral("lon"), lon}};
}

std::optional<PhotoQuery::Coordinate> PhotoQuery::Coordinate::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue lat = object.value(QLatin1String("lat"));
    const QJsonValue lon = object.value(QLatin1String("lon"));
    // The range of the numbers is left to validCoordinate, so a latitude of 95 is read here and
    // then reported with its own text.
    if (!lat.isDouble() || !lon.isDouble()) return std::nullopt;
    return Coordinate{lat.toDouble(), lon.toDouble()};
}

QJsonObject PhotoQuery::YearRange::toJson() const {
    return QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
}

std::optional<PhotoQuery::YearRange> PhotoQuery::YearRange::fromJson(const QJsonValue& value) {
    return readWholePair<YearRange>(value);
}

QJsonObject PhotoQuery::HourRange::toJson() const {
    return QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
}

std::optional<PhotoQuery::HourRange> PhotoQuery::HourRange::fromJson(const QJsonValue& value) {
    return readWholePair<HourRange>(value);
}

QJsonObject PhotoQuery::Walk::toJson() const {
    return QJsonObject{{QStringLiteral("every"), rawValue(every)}, {QStringLiteral("by"), by}};
}

std::optional<PhotoQuery::Walk> PhotoQuery::Walk::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<Every> every = rawCase<Every>(object.value(QLatin1String("every")));
    const std::optional<qint64> by = jsonInteger(object.value(QLatin1String("by")));
    // Any whole `by` is read, even 0 or a negative one; findProblems holds it to 1 up to maxCount.
    if (!every || !by) return std::nullopt;
    return Walk{*every, *by};
}

qint64 PhotoQuery::Walk::steps(Every every, Instant date, const WidgetCalendar& calendar) {
    const double t = date.secondsSince1970;
    // An infinite or NaN date has no place on the count, so it stays at step 0, where a walk has
    // not moved.
    if (!std::isfinite(t)) return 0;
    const auto floorDiv = [](double value, double by) {
        // Floor and not truncation, so the count also rises by one at each boundary before 1970:
        // -30 seconds is minute -1, not 0.
        const double steps = std::floor(value / by);
        // Far beyond any real date the count saturates instead of overflowing.
        if (steps >= 9.2e18) return std::numeric_limits<qint64>::max();
        if (steps <= -9.2e18) return std::numeric_limits<qint64>::min();
        return qint64(steps);
    };
    switch (every) {
    // One step per minute, counted without the zone's offset like the hours: 150 seconds is step
    // 2.
    case Every::update: return floorDiv(t, 60);
    case Every::hour: return floorDiv(t, 3600);
    case Every::day:
    case Every::week: {
        const qint64 whole = floorDiv(t, 1);
        const QDateTime at = QDateTime::fromSecsSinceEpoch(whole, Qt::UTC);
        // The zone's offset at this very moment, daylight saving included, moves the day change to
        // local midnight. At 84600 seconds (23:30 UTC) an offset of 3600 gives 88200, which is
        // already day 1.
        const int offset = at.isValid() ? calendar.timeZone().offsetFromUtc(at) : 0;
        const qint64 day = floorDiv(t + offset, 86400);
        if (every == Every::day) return day;
        // 1 January 1970 was a Thursday: three days on, weeks begin on Mondays.
        return floorDiv(double(day) + 3, 7);
    }
    }
    return 0;
}

PhotoQuery::Season PhotoQuery::seasonForMonth(qint64 month, bool southern) {
    // Winter covers 12, 1 and 2, and also any number that is not a month.
    Season north = Season::winter;
    if (inRange(month, 3, 5)) north = Season::spring;
    else if (inRange(month, 6, 8)) north = Season::summer;
    else if (inRange(month, 9, 11)) north = Season::autumn;
    // The south has the season half a year away: April is spring in the north and autumn here.
    if (!southern) return north;
    switch (north) {
    case Season::spring: return Season::autumn;
    case Season::summer: return Season::winter;
    case Season::autumn: return Season::spring;
    case Season::winter: return Season::summer;
    }
    return north;
}

PhotoQuery PhotoQuery::checked() const {
    PhotoQuery query = *this;
    // Replaces the problems of the copy, so calling this again after changing an option gives a
    // fresh result.
    query.problems = findProblems(query);
    return query;
}

// The problems are not written. The keys have to match those in fromJson; the order of the lines
// does not matter, as QJsonObject keeps its keys sorted.
QJsonObject PhotoQuery::toJson() const {
    QJsonObject json;
    putValue(json, "album", album);
    putValue(json, "smartAlbum", smartAlbum);
    putValue(json, "favorite", favorite);
    putValue(json, "from", from);
    putValue(json, "to", to);
    putValue(json, "lastDays", lastDays);
    putValue(json, "year", year);
    putValue(json, "month", month);
    putValue(json, "day", day);
    putValue(json, "mostRecent", mostRecent);
    putValue(json, "onThisDay", onThisDay);
    putValue(json, "minRating", minRating);
    putValue(json, "keyword", keyword);
    putValue(json, "caption", caption);
    putValue(json, "orientation", orientation);
    putValue(json, "edited", edited);
    putValue(json, "near", near);
    putValue(json, "place", place);
    putValue(json, "radiusKm", radiusKm);
    putValue(json, "order", order);
    putValue(json, "count", count);
    putValue(json, "ids", ids);
    putValue(json, "exclude", exclude);
    putList(json, "years", years);
    putList(json, "months", months);
    putList(json, "seasons", seasons);
    putList(json, "weekdays", weekdays);
    putValue(json, "hours", hours);
    putValue(json, "aroundToday", aroundToday);
    putValue(json, "yearsAgo", yearsAgo);
    putValue(json, "countries", countries);
    putValue(json, "awayFrom", awayFrom);
    putValue(json, "awayKm", awayKm);
    putValue(json, "located", located);
    putValue(json, "shuffle", shuffle);
    putValue(json, "walk", walk);
    putValue(json, "specialDay", specialDay);
    return json;
}

std::optional<PhotoQuery> PhotoQuery::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto key = [](const char* name) { return QString::fromLatin1(name); };
    PhotoQuery q;
    // The chain stops at the first member of the wrong type, and the half-filled query is then
    // dropped. Members with other names are not looked at. Years, months, seasons and weekdays are
    // read element by element, each with the reader given last.
    const bool read =
        readOptionalText(o, key("album"), q.album) && readOptionalRaw(o, key("smartAlbum"), q.smartAlbum) &&
        readOptionalBool(o, key("favorite"), q.favorite) && readOptionalText(o, key("from"), q.from) &&
        readOptionalText(o, key("to"), q.to) && readOptionalInteger(o, key("lastDays"), q.lastDays) &&
        readOptionalInteger(o, key("year"), q.year) && readOptionalInteger(o, key("month"), q.month) &&
        readOptionalInteger(o, key("day"), q.day) && readOptionalBool(o, key("mostRecent"), q.mostRecent) &&
        readOptionalBool(o, key("onThisDay"), q.onThisDay) && readOptionalInteger(o, key("minRating"), q.minRating) &&
        readOptionalText(o, key("keyword"), q.keyword) && readOptionalText(o, key("caption"), q.caption) &&
        readOptionalRaw(o, key("orientation"), q.orientation) && readOptionalBool(o, key("edited"), q.edited) &&
        readOptionalObject(o, key("near"), q.near) && readOptionalText(o, key("place"), q.place) &&
        readOptionalNumber(o, key("radiusKm"), q.radiusKm) && readOptionalRaw(o, key("order"), q.order) &&
        readOptionalInteger(o, key("count"), q.count) && readOptionalTexts(o, key("ids"), q.ids) &&
        readOptionalTexts(o, key("exclude"), q.exclude) &&
        readOptionalArray(o, key("years"), q.years, &YearRange::fromJson) &&
        readOptionalArray(o, key("months"), q.months, &jsonInteger) &&
        readOptionalArray(o, key("seasons"), q.seasons, &rawCase<Season>) &&
        readOptionalArray(o, key("weekdays"), q.weekdays, &jsonInteger) &&
        readOptionalObject(o, key("hours"), q.hours) && readOptionalInteger(o, key("aroundToday"), q.aroundToday) &&
        readOptionalInteger(o, key("yearsAgo"), q.yearsAgo) && readOptionalText(o, key("specialDay"), q.specialDay) &&
        readOptionalTexts(o, key("countries"), q.countries) && readOptionalObject(o, key("awayFrom"), q.awayFrom) &&
        readOptionalNumber(o, key("awayKm"), q.awayKm) && readOptionalBool(o, key("located"), q.located) &&
        readOptionalRaw(o, key("shuffle"), q.shuffle) && readOptionalObject(o, key("walk"), q.walk);
    if (!read) return std::nullopt;
    return q;
}

NamedQueries<PhotoQuery> PhotoQuery::parseLists(const QJsonValue& photos) {
    // Hands parse over as the reader of a single list, so a list and a query read alone follow the
    // same rules.
    return readNamedQueries<PhotoQuery>(photos, photoListsSection(), &PhotoQuery::parse);
}

PhotoQuery PhotoQuery::parse(const QJsonValue& value) {
    return parseNamedQuery<PhotoQuery>(value, schema(), &PhotoQuery::fromJson, &PhotoQuery::findProblems,
                                       photoListsSection().undecodableEntry);
}

std::optional<Instant> PhotoQuery::parseStrictDay(const QString& text) {
    // Compiled once. Anchoring rejects text around the day, and the fixed digit counts make the
    // cuts at 0, 5 and 8 valid.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    if (!shape.match(text).hasMatch()) return std::nullopt;
    const QDate date(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    // QDate turns away days such as 30 February, which the pattern lets through.
    if (!date.isValid() || date.toString(QStringLiteral("yyyy-MM-dd")) != text) return std::nullopt;
    // Midnight in UTC, not in the calendar's zone. That is enough for findProblems, which only
    // compares two such days; the starts of the windows come from dayDate.
    return Instant::fromSecondsSince1970(double(QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch()));
}

QStringList PhotoQuery::findProblems(const PhotoQuery& q) {
    QStringList problems;
    const auto add = [&](const QString& problem) { problems.append(problem); };
    // A `false` counts like an unset option in the checks below.
    const bool mostRecentSet = q.mostRecent.value_or(false);
    const bool onThisDaySet = q.onThisDay.value_or(false);

    if (q.album && q.smartAlbum) add(QStringLiteral("use either `album` or `smartAlbum`, not both."));
    // Pointers let one loop check the four texts; an unset one is passed over, a blank one is
    // reported.
    const std::pair<const char*, const std::optional<QString>*> texts[] = {
        {"album", &q.album}, {"keyword", &q.keyword}, {"caption", &q.caption}, {"place", &q.place}};
    for (const auto& [name, text] : texts) {
        if (*text && isBlank(**text))
            add(QLatin1Char('`') + QString::fromLatin1(name) + QStringLiteral("` is empty."));
    }
    // Kept for the comparison with `to`. If either day cannot be read, that is reported and the
    // order of the two is not judged.
    const std::optional<Instant> fromDay = q.from ? parseStrictDay(*q.from) : std::nullopt;
    if (q.from && !fromDay) add(QStringLiteral("`from` isn't a real day: ") + *q.from + QLatin1Char('.'));
    if (q.to) {
        const std::optional<Instant> toDay = parseStrictDay(*q.to);
        if (!toDay) add(QStringLiteral("`to` isn't a real day: ") + *q.to + QLatin1Char('.'));
        // Equal days are allowed and mean that single day.
        if (fromDay && toDay && fromDay->secondsSince1970 > toDay->secondsSince1970)
            add(QStringLiteral("`from` is after `to`."));
    }
    if (q.lastDays && *q.lastDays < 1) add(QStringLiteral("`lastDays` must be at least 1."));
    if (q.year && !inRange(*q.year, 1900, 2200)) add(QStringLiteral("`year` must be a year like 2024."));
    if (q.month && !inRange(*q.month, 1, 12)) add(QStringLiteral("`month` must be 1\u201312."));
    if (q.day && !inRange(*q.day, 1, 31)) add(QStringLiteral("`day` must be 1\u201331."));
    if (q.day && !q.month) add(QStringLiteral("`day` needs `month`."));
    if (mostRecentSet && !q.month) add(QStringLiteral("`mostRecent` needs `month`."));
    if (mostRecentSet && q.year) add(QStringLiteral("use either `mostRecent` or `year`, not both."));
    if (onThisDaySet && (q.year || q.month || q.day))
        add(QStringLiteral("`onThisDay` can't be combined with `year`, `month` or `day`."));
    if (q.minRating && !inRange(*q.minRating, 1, 5)) add(QStringLiteral("`minRating` must be 1\u20135."));
    if (q.near) {
        if (q.place) add(QStringLiteral("use either `near` or `place`, not both."));
        if (!validCoordinate(*q.near))
            add(QStringLiteral("`near` must have `lat` \u221290 to 90 and `lon` \u2212180 to 180."));
    }
    if (q.radiusKm) {
        if (!q.near && !q.place) add(QStringLiteral("`radiusKm` needs `near` or `place`."));
        if (!inRange(*q.radiusKm, 0.05, 2000.0)) add(QStringLiteral("`radiusKm` must be 0.05\u20132000."));
    }
    if (q.count && !inRange(*q.count, 1, maxCount))
        add(QStringLiteral("`count` must be 1\u2013") + QString::number(maxCount) + QLatin1Char('.'));
    if (q.ids) {
        if (q.album || q.smartAlbum) add(QStringLiteral("use either `ids` or `album`/`smartAlbum`, not both."));
        if (q.ids->size() > maxIDs)
            add(QStringLiteral("`ids` can have at most ") + QString::number(maxIDs) + QStringLiteral(" photos."));
    }
    if (q.exclude && q.exclude->size() > maxIDs)
        add(QStringLiteral("`exclude` can have at most ") + QString::number(maxIDs) + QStringLiteral(" photos."));
    if (q.years) {
        const bool bad = std::any_of(q.years->cbegin(), q.years->cend(), [](const YearRange& range) {
            // Both ends are part of the range, so a single year is written with equal ends, such
            // as 2020 to 2020.
            return !inRange(range.from, 1900, 2200) || !inRange(range.to, 1900, 2200) || range.to < range.from;
        });
        if (bad)
            add(QStringLiteral("`years` must be ranges like `{ \"from\": 2019, \"to\": 2023 }`, `from` not after `to`."));
    }
    const auto allIn = [](const QList<qint64>& values, qint64 low, qint64 high) {
        // all_of is true for an empty list, so emptiness is refused separately; as a set it would
        // let no photo pass PhotoCalendarTest.
        return !values.isEmpty() &&
               std::all_of(values.cbegin(), values.cend(), [&](qint64 value) { return inRange(value, low, high); });
    };
    if (q.months && !allIn(*q.months, 1, 12)) add(QStringLiteral("`months` must be months 1\u201312."));
    if (q.weekdays && !allIn(*q.weekdays, 0, 6))
        add(QStringLiteral("`weekdays` must be days 0 (Sunday) to 6 (Saturday)."));
    // Unknown names already failed in rawCase, so an empty list is the only mistake left.
    if (q.seasons && q.seasons->isEmpty()) add(QStringLiteral("`seasons` is empty."));
    // The end hour is exclusive, so midnight as an end is 24 and not 0: 18 to 24 covers the
    // evening. From 22 to 6 is allowed and runs overnight; equal hours are refused because
    // PhotoCalendarTest would match nothing.
    if (q.hours && !(inRange(q.hours->from, 0, 23) && inRange(q.hours->to, 1, 24) && q.hours->from != q.hours->to))
        add(QStringLiteral("`hours` must be from 0\u201323 to 1\u201324, not the same hour."));
    // 45 days on both sides plus the day itself make windows of at most 91 days, so those of
    // neighbouring years do not overlap.
    if (q.aroundToday && !inRange(*q.aroundToday, 1, 45)) add(QStringLiteral("`aroundToday` must be 1\u201345 days."));
    if (q.yearsAgo && !inRange(*q.yearsAgo, 1, 100)) add(QStringLiteral("`yearsAgo` must be 1\u2013100."));
    if ((q.aroundToday || q.yearsAgo) && (onThisDaySet || q.year || q.month || q.day))
        add(QStringLiteral("`aroundToday` and `yearsAgo` can't be combined with `onThisDay`, `year`, `month` or `day`."));
    if (q.aroundToday && q.yearsAgo) add(QStringLiteral("use either `aroundToday` or `yearsAgo`, not both."));
    if (q.countries) {
        static const QRegularExpression code(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{2}")));
        // Only the form is checked: CN passes, cn and CHN do not, and two capitals that name no
        // country pass too.
        const bool bad = q.countries->isEmpty() ||
                         std::any_of(q.countries->cbegin(), q.countries->cend(),
                                     [](const QString& entry) { return !code.match(entry).hasMatch(); });
        if (bad) add(QStringLiteral("`countries` must be two-letter country codes like \"CN\"."));
    }
    if (q.awayFrom && !validCoordinate(*q.awayFrom))
        add(QStringLiteral("`awayFrom` must have `lat` \u221290 to 90 and `lon` \u2212180 to 180."));
    if (q.walk) {
        // An unset `order` differs from both values and is reported too, even though pick treats
        // it as newest.
        if (q.order != Order::oldest && q.order != Order::newest)
            add(QStringLiteral("`walk` needs `order` `oldest` or `newest`."));
        if (!inRange(q.walk->by, 1, maxCount))
            add(QStringLiteral("`walk.by` must be 1\u2013") + QString::number(maxCount) + QLatin1Char('.'));
    }
    if (q.specialDay) {
        if (q.specialDay->isEmpty()) add(QStringLiteral("`specialDay` is empty."));
        // These options would clash with the dates that resolvingSpecialDay fills in later:
        // `month` and `day`, or `from` and `to`.
        if (q.day || q.month || q.year || q.from || q.to || q.aroundToday || q.yearsAgo || onThisDaySet)
            add(QStringLiteral("`specialDay` can't be combined with `onThisDay`, `aroundToday`, `yearsAgo`, `year`, "
                               "`month`, `day`, `from` or `to`."));
    }
    if (q.awayKm) {
        if (!q.awayFrom) add(QStringLiteral("`awayKm` needs `awayFrom`."));
        if (!inRange(*q.awayKm, 0.05, 2000.0)) add(QStringLiteral("`awayKm` must be 0.05\u20132000."));
    }
    return problems;
}

PhotoQuery PhotoQuery::resolvingSpecialDay(const QList<SpecialDay>& days) const {
    if (!specialDay || !problems.isEmpty()) return *this;
    PhotoQuery resolved = *this;
    // Cleared in every outcome below, so resolving the result again changes nothing.
    resolved.specialDay.reset();
    const WidgetCalendar calendar = WidgetCalendar::current();
    const auto found = std::find_if(days.cbegin(), days.cend(), [&](const SpecialDay& day) { return day.id == *specialDay; });
    // An unknown id and a date that cannot be read both end as none and get the same problem.
    const std::optional<Instant> date = found == days.cend() ? std::nullopt : SpecialDay::dateOf(found->date, calendar);
    if (!date) {
        // The problems were empty up to here, so no text is lost. This one marks the query, which
        // has just lost `specialDay` and would otherwise go on without that limit.
        resolved.problems = QStringList{QStringLiteral("the special day it follows is gone (it was deleted from Special days).")};
        return resolved;
    }
    // A repeating day takes month and day without a year, so 14 June 2015 stands for 14 June in
    // each year calendarWindows goes through. A day that never repeats becomes both `from` and
    // `to`, which makes a window of one day.
    if (found->repeats != SpecialDayRepeats::never) {
        const DateComponents parts = calendar.components(*date);
        resolved.month = parts.month;
        resolved.day = parts.day;
    } else {
        resolved.from = found->date;
        resolved.to = found->date;
    }
    return resolved;
}

size_t qHash(const PhotoQuery::Coordinate& coordinate, size_t seed) { return qHashMulti(seed, coordinate.lat, coordinate.lon); }
size_t qHash(const PhotoQuery::YearRange& range, size_t seed) { return qHashMulti(seed, range.from, range.to); }
size_t qHash(const PhotoQuery::HourRange& range, size_t seed) { return qHashMulti(seed, range.from, range.to); }
size_t qHash(const PhotoQuery::Walk& walk, size_t seed) { return qHashMulti(seed, walk.every, walk.by); }

// Equal queries must get equal hashes, so only fields that take part in equality belong here.
// Leaving one out would keep that rule but cause more collisions.
size_t qHash(const PhotoQuery& q, size_t seed) {
    hashOptional(seed, q.album);
    hashOptional(seed, q.smartAlbum);
    hashOptional(seed, q.favorite);
    hashOptional(seed, q.from);
    hashOptional(seed, q.to);
    hashOptional(seed, q.lastDays);
    hashOptional(seed, q.year);
    hashOptional(seed, q.month);
    hashOptional(seed, q.day);
    hashOptional(seed, q.mostRecent);
    hashOptional(seed, q.onThisDay);
    hashOptional(seed, q.minRating);
    hashOptional(seed, q.keyword);
    hashOptional(seed, q.caption);
    hashOptional(seed, q.orientation);
    hashOptional(seed, q.edited);
    hashOptional(seed, q.near);
    hashOptional(seed, q.place);
    hashOptional(seed, q.radiusKm);
    hashOptional(seed, q.order);
    hashOptional(seed, q.count);
    hashOptional(seed, q.ids);
    hashOptional(seed, q.exclude);
    hashOptional(seed, q.years);
    hashOptional(seed, q.months);
    hashOptional(seed, q.seasons);
    hashOptional(seed, q.weekdays);
    hashOptional(seed, q.hours);
    hashOptional(seed, q.aroundToday);
    hashOptional(seed, q.yearsAgo);
    hashOptional(seed, q.specialDay);
    hashOptional(seed, q.countries);
    hashOptional(seed, q.awayFrom);
    hashOptional(seed, q.awayKm);
    hashOptional(seed, q.located);
    hashOptional(seed, q.shuffle);
    hashOptional(seed, q.walk);
    // The problems count as well, so the same options with and without problems generally hash
    // apart.
    return qHashMulti(seed, q.problems);
}
