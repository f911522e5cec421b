/*
 * Reads a range from the keys of a query object, writes it back, checks it, estimates how many
 * points it gives and hashes it. Reading checks only types and case names, so contradictory or
 * out-of-range values get through and become sentences in the check step. The point estimate
 * counts on the limits checked there, so the checks belong before it. The bucket and the default
 * day count never pass through JSON: the owning query sets them, and they shape both the estimate
 * and the hash.
 */
#include "WidgetDataHealth/requests/health_range.h"

#include "WidgetDataHealth/requests/health_hashing.h"
#include "WidgetDataKit/query_json.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <limits>

// Upper bounds rather than averages: the longest quarter is July to September, 31 + 31 + 30 = 92
// days. A span computed from them may come out too long but not too short.
qint64 longestDays(HealthPeriod period) {
    switch (period) {
    case HealthPeriod::day: return 1;
    case HealthPeriod::week: return 7;
    case HealthPeriod::month: return 31;
    case HealthPeriod::quarter: return 92;
    case HealthPeriod::year: return 366;
    }
    // Serves only a value outside the enumeration. With no default label above, a compiler can
    // warn when a new period has no case.
    return 1;
}

std::optional<Instant> HealthRange::parseDay(const QString& text) {
    static const QString form = QStringLiteral("yyyy-MM-dd");
    const QDate date = QDate::fromString(text, form);
    // Parsing alone doesn't settle the form, so the date is written back and compared: only text
    // in the exact form passes. "2024-02-30" already fails as an invalid date.
    if (!date.isValid() || date.toString(form) != text) return std::nullopt;
    // UTC has no clock changes, so two parsed days lie a multiple of 86400 seconds apart, which
    // `pointCount` relies on when it divides.
    return Instant::fromDateTime(QDateTime(date, QTime(0, 0), QTimeZone::utc()));
}

namespace {

QString number(qint64 value) { return QString::number(value); }

// Both limits are inclusive, and an absent value is never outside, so the checks need no presence
// test of their own.
bool outside(const std::optional<qint64>& value, qint64 low, qint64 high) {
    return value && (*value < low || *value > high);
}

// `count` x days, held at the integer limits instead of overflowing.
qint64 saturatingProduct(qint64 count, qint64 days) {
    qint64 product = 0;
    if (!__builtin_mul_overflow(count, days, &product)) return product;
    // The true product is positive when both factors have the same sign, so it is held at the
    // maximum, else at the minimum. A huge positive `count` therefore still compares as more than
    // `maxPeriodDays` instead of wrapping to a small number.
    return (count < 0) == (days < 0) ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

}  // namespace

QStringList HealthRange::problems() const {
    QStringList problems;
    // Counts the ways of choosing a time span that are in use. `from` and `to` form one way, so
    // the pair counts 1, while `days` with `hours` counts 2 and is refused. A count of 0 is fine:
    // the default days apply then.
    const int selectors = int(days.has_value()) + int(hours.has_value()) + int(minutes.has_value()) +
                          int(from.has_value() || to.has_value()) + int(period.has_value());
    if (selectors >= 2)
        problems.append(QStringLiteral("use only one of `days`, `hours`, `minutes`, `period` and `from`/`to`."));
    if (outside(minutes, 1, maxMinutes))
        problems.append(QStringLiteral("`minutes` must be 1\u2013") + number(maxMinutes) + QLatin1Char('.'));
    if (outside(days, 1, maxDays))
        problems.append(QStringLiteral("`days` must be 1\u2013") + number(maxDays) + QLatin1Char('.'));
    if (outside(hours, 1, maxHours))
        problems.append(QStringLiteral("`hours` must be 1\u2013") + number(maxHours) + QLatin1Char('.'));
    // Parsed before the `to` checks because the order check needs it too. An absent `from` and an
    // unreadable one both leave it empty, so the next line tests `from` itself.
    const std::optional<Instant> fromDay = from ? parseDay(*from) : std::nullopt;
    if (from && !fromDay) problems.append(QStringLiteral("`from` isn't a real day: ") + *from + QLatin1Char('.'));
    if (to) {
        const std::optional<Instant> toDay = parseDay(*to);
        if (!toDay) problems.append(QStringLiteral("`to` isn't a real day: ") + *to + QLatin1Char('.'));
        if (from) {
            // Compared only when both texts are real days, so an unreadable one gives its own
            // sentence and no second one about order. Equal days pass and make a one-day range.
            if (fromDay && toDay && fromDay->secondsSince1970 > toDay->secondsSince1970)
                problems.append(QStringLiteral("`from` is after `to`."));
        } else {
            problems.append(QStringLiteral("`to` needs `from`."));
        }
    }
    // Tests presence, not value: even `offset: 0` without `period` is reported.
    if (!period && (offset || count)) problems.append(QStringLiteral("`offset` and `count` need `period`."));
    // The sentence names the chosen period, as in "the current month", or the plain word when
    // there is none. The text already holds a minus sign, so the limit is negated to print as
    // 1000.
    if (outside(offset, minOffset, 0))
        problems.append(QStringLiteral("`offset` must be 0 (the current ") +
                        (period ? rawValue(*period) : QStringLiteral("period")) +
                        QStringLiteral(") or negative, down to \u2212") + number(-minOffset) + QLatin1Char('.'));
    if (outside(count, 1, maxCount))
        problems.append(QStringLiteral("`count` must be 1\u2013") + number(maxCount) + QLatin1Char('.'));
    // Catches spans that pass the `count` limit but are too long in days: 109 years give 109 x 366
    // = 39894 and pass, 110 give 40260 and don't. It also runs on a `count` already refused above,
    // which is why the product must not overflow.
    if (period && saturatingProduct(count.value_or(1), longestDays(*period)) > maxPeriodDays)
        problems.append(QStringLiteral("that's more than ") + number(maxPeriodDays) + QStringLiteral(" days."));
    if (outside(yearsAgo, 0, maxYearsAgo))
        problems.append(QStringLiteral("`yearsAgo` must be 0\u2013") + number(maxYearsAgo) + QLatin1Char('.'));
    return problems;
}

namespace {

// An estimate, not a walk through the calendar. Buckets longer than a day divide by a short length
// of that bucket and add one for a partly covered bucket: 30 days by week give 30 / 7 + 1 = 5.
// Hours take each day as 24, ignoring clock changes.
qint64 pointsOfDays(qint64 days, HealthBucket bucket) {
    switch (bucket) {
    case HealthBucket::hour: return days * 24;
    case HealthBucket::day: return days;
    case HealthBucket::week: return days / 7 + 1;
    case HealthBucket::month: return days / 28 + 1;
    case HealthBucket::quarter: return days / 90 + 1;
    case HealthBucket::year: return days / 365 + 1;
    case HealthBucket::all: return 1;
    }
    return days;
}

}  // namespace

qint64 HealthRange::pointCount(Instant now) const {
    // The order of these branches decides which field counts when several are set: hours, minutes,
    // period, from, days, then the default.
    if (hours) {
        if (bucket == HealthBucket::hour) return *hours;
        // Rounds up to days first: 30 hours by day give 30 / 24 + 1 = 2 points.
        return pointsOfDays(*hours / 24 + 1, bucket);
    }
    if (minutes) {
        // Minutes are turned into whole hours and sent through the hours branch, which reads
        // nothing but `hours` and `bucket`, so only those are set. 60 minutes become 2 hours,
        // because a window of that length usually touches two clock hours.
        HealthRange inHours;
        inHours.hours = *minutes / 60 + 1;
        inHours.bucket = bucket;
        return inHours.pointCount(now);
    }
    qint64 length = defaultDays;
    const std::optional<Instant> fromDay = from ? parseDay(*from) : std::nullopt;
    if (period) {
        // `offset` and `yearsAgo` move the span without making it longer, so they play no part
        // here. Four quarters give 4 x 92 = 368 days.
        length = count.value_or(1) * longestDays(*period);
    } else if (fromDay) {
        const std::optional<Instant> toDay = to ? parseDay(*to) : std::nullopt;
        const Instant end = toDay ? *toDay : now;
        // Both end days are included, hence the added one: 1 March to 7 March is 6 x 86400 seconds
        // apart and gives 7 days.
        length = qint64(end.secondsSince(*fromDay)) / 86400 + 1;
    } else if (days) {
        length = *days;
    }
    return pointsOfDays(length, bucket);
}

// `defaultDays` only enters the text for `days`; it sets no value. The limits in the texts are
// built from the constants that `problems` checks, so changing a constant changes both.
QList<Schema::Field> HealthRange::schemaFields(qint64 defaultDays) {
    using F = Schema::Field;
    // The allowed names come from the enumerations, so a new case shows up in the schema without
    // an edit here. The prose for `period` lists its cases by hand and does need one.
    QStringList weekdays;
    for (HealthWeekday day : allCases<HealthWeekday>()) weekdays.append(rawValue(day));
    QStringList periods;
    for (HealthPeriod period : allCases<HealthPeriod>()) periods.append(rawValue(period));
    return {
        F::optional(QStringLiteral("days"), Schema::integer(),
                    QStringLiteral("The last this many days, today included: `1` is today, `7` the last week, up to ") +
                        number(maxDays) + QStringLiteral(". Default ") + number(defaultDays) +
                        QStringLiteral(". Moves with the date. Use one of `days`, `hours`, `minutes`, `period` and "
                                       "`from`.")),
        F::optional(QStringLiteral("hours"), Schema::integer(),
                    QStringLiteral("The last this many hours, this one included (\"heart rate over the last 6 "
                                   "hours\"), up to ") +
                        number(maxHours) +
                        QStringLiteral(". Moves with the time. Buckets are hours unless `bucket` says otherwise.")),
        F::optional(QStringLiteral("minutes"), Schema::integer(),
                    QStringLiteral("Exactly the last this many minutes up to now, 1\u2013") + number(maxMinutes) +
                        QStringLiteral(": `60` is the last hour, `1440` the last 24 hours (\"readings in the "
                                       "last hour\"). `samples` and workouts start exactly then; points are "
                                       "whole hours (the first one holds the start) unless `bucket` says "
                                       "otherwise.")),
        F::optional(QStringLiteral("period"), Schema::oneOf(periods),
                    QStringLiteral("A calendar period: `day`, `week`, `month`, `quarter` (Jan\u2013Mar, "
                                   "Apr\u2013Jun, Jul\u2013Sep, Oct\u2013Dec) or `year`. On its own the current one "
                                   "so far (this month); with `offset`, an earlier one. Moves with the date: "
                                   "`quarter` with `offset: -1` is always the quarter before this one.")),
        F::optional(QStringLiteral("offset"), Schema::integer(),
                    QStringLiteral("With `period`: which one, `0` (the default) for the current one, `-1` the one "
                                   "before (yesterday, last week, last month, last quarter, last year), `-2` the "
                                   "one before that\u2026 Down to \u2212") +
                        number(-minOffset) + QLatin1Char('.')),
        F::optional(QStringLiteral("count"), Schema::integer(),
                    QStringLiteral("With `period`: this many periods, ending with the one `offset` names: `period: "
                                   "\"quarter\", count: 4` is the last four quarters, this one included; with "
                                   "`offset: -1`, the four before it. 1\u2013") +
                        number(maxCount) + QStringLiteral(". Default 1.")),
        F::optional(QStringLiteral("from"), Schema::day(),
                    QStringLiteral("From this fixed day: only for dates the user names (\"since 1 March "
                                   "2024\"). It never moves.")),
        F::optional(QStringLiteral("to"), Schema::day(),
                    QStringLiteral("With `from`: through this day, included. Default today.")),
        F::optional(QStringLiteral("yearsAgo"), Schema::integer(),
                    QStringLiteral("The range this many years earlier: `period: \"month\", yearsAgo: 1` is this "
                                   "month last year; `days: 7, yearsAgo: 1` the same week a year ago. 0\u2013") +
                        number(maxYearsAgo) + QLatin1Char('.')),
        F::optional(QStringLiteral("toDate"), Schema::boolean(),
                    QStringLiteral("`true`: a range in the past ends at the same point in it that now is at in the "
                                   "current one: `period: \"month\", offset: -1, toDate: true` is last month up to "
                                   "the same day and time (\"am I ahead of last month?\"). Also applies to "
                                   "`yearsAgo` and `compare`.")),
        F::optional(QStringLiteral("weekStart"), Schema::oneOf(weekdays),
                    QStringLiteral("The day weeks start on, for `week` periods and buckets and `weekday` groups. "
                                   "Default: Monday, as the other widgets draw weeks.")),
    };
}

std::optional<HealthRange> HealthRange::fromJson(const QJsonObject& object) {
    constexpr JsonNull null = JsonNull::absent;
    HealthRange range;
    // The chain stops at the first key that can't be read. The range is then only partly filled,
    // so it is dropped as a whole below.
    const bool read = readOptionalInteger(object, QStringLiteral("days"), range.days, null) &&
                      readOptionalInteger(object, QStringLiteral("hours"), range.hours, null) &&
                      readOptionalInteger(object, QStringLiteral("minutes"), range.minutes, null) &&
                      readOptionalText(object, QStringLiteral("from"), range.from, null) &&
                      readOptionalText(object, QStringLiteral("to"), range.to, null) &&
                      readOptionalRaw(object, QStringLiteral("period"), range.period, null) &&
                      readOptionalInteger(object, QStringLiteral("offset"), range.offset, null) &&
                      readOptionalInteger(object, QStringLiteral("count"), range.count, null) &&
                      readOptionalInteger(object, QStringLiteral("yearsAgo"), range.yearsAgo, null) &&
                      readOptionalBool(object, QStringLiteral("toDate"), range.toDate, null) &&
                      readOptionalRaw(object, QStringLiteral("weekStart"), range.weekStart, null);
    if (!read) return std::nullopt;
    return range;
}

void HealthRange::writeJson(QJsonObject& object) const {
    // Tests whether the optional is present, not what it holds, so `offset: 0` and `toDate: false`
    // are written. An absent field inserts nothing and removes nothing, so a key already in the
    // object stays.
    auto put = [&object](const char* key, const auto& value) {
        if (value) object.insert(QLatin1String(key), *value);
    };
    put("days", days);
    put("hours", hours);
    put("minutes", minutes);
    put("from", from);
    put("to", to);
    // Enumerations bypass `put` because they are written as their case names, the form `fromJson`
    // reads back.
    if (period) object.insert(QStringLiteral("period"), rawValue(*period));
    put("offset", offset);
    put("count", count);
    put("yearsAgo", yearsAgo);
    put("toDate", toDate);
    if (weekStart) object.insert(QStringLiteral("weekStart"), rawValue(*weekStart));
}

// Each result seeds the next step, so the position of a value matters as well as the value: `days`
// 7 and `hours` 7 go through different steps. Hash only fields that `operator==` compares, or
// equal ranges could get different hashes.
size_t qHash(const HealthRange& range, size_t seed) {
    using health_hashing::hashOptional;
    seed = hashOptional(range.days, seed);
    seed = hashOptional(range.hours, seed);
    seed = hashOptional(range.minutes, seed);
    seed = hashOptional(range.from, seed);
    seed = hashOptional(range.to, seed);
    seed = hashOptional(range.period, seed);
    seed = hashOptional(range.offset, seed);
    seed = hashOptional(range.count, seed);
    seed = hashOptional(range.yearsAgo, seed);
    seed = hashOptional(range.toDate, seed);
    seed = hashOptional(range.weekStart, seed);
    // These two are missing from the JSON but part of equality, so ranges that differ only in
    // bucket are different keys.
    return qHash(range.bucket, qHashMulti(seed, range.defaultDays));
}
