/*
 * Does the calendar steps of health ranges and builds the bucket grid from them. The constructor
 * walks from the interval's start by span(bucket, 1) and fills starts; index and end then look
 * things up in that list. Both rely on starts being ascending and not empty, so code that changes
 * the list must keep it so. A step that cannot be made gives none in adding, and addingOrKeeping
 * turns that into the unchanged date, which ends the constructor's walk.
 */
#include "WidgetDataHealth/time/health_buckets.h"

#include "WidgetDataKit/day_text.h"

#include <QtNumeric>
#include <limits>

namespace {

// Refuses an amount outside int instead of cutting it: 4294967297 cut to 32 bits would become a
// step of 1.
std::optional<int> wholeInt(qint64 value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return int(value);
}

}  // namespace

std::optional<Instant> adding(const WidgetCalendar& calendar, Instant date, CalendarSpan span) {
    using Unit = CalendarSpan::Unit;
    switch (span.unit) {
    case Unit::minute: {
        const Instant moved = date.addingSeconds(double(span.amount) * 60.0);
        // A moment too far away to be given in whole milliseconds counts as a failed step.
        if (!moved.wholeMillisecondsSince1970()) return std::nullopt;
        return moved;
    }
    case Unit::hour: return calendar.addingHours(date, span.amount);
    case Unit::day:
        if (const auto days = wholeInt(span.amount)) return calendar.addingDays(date, *days);
        return std::nullopt;
    case Unit::weekOfYear: {
        qint64 days = 0;
        // The product is checked before the test for int, because a wrapped product could look
        // like a small, valid number of days.
        if (qMulOverflow(span.amount, qint64(7), &days)) return std::nullopt;
        if (const auto whole = wholeInt(days)) return calendar.addingDays(date, *whole);
        return std::nullopt;
    }
    case Unit::month:
        if (const auto months = wholeInt(span.amount)) return calendar.addingMonths(date, *months);
        return std::nullopt;
    case Unit::year:
        if (const auto years = wholeInt(span.amount)) return calendar.addingYears(date, *years);
        return std::nullopt;
    }
    return std::nullopt;
}

Instant addingOrKeeping(const WidgetCalendar& calendar, Instant date, CalendarSpan span) {
    return adding(calendar, date, span).value_or(date);
}

DateComponents step(HealthBucket bucket) {
    DateComponents length;
    switch (bucket) {
    case HealthBucket::hour: length.hour = 1; break;
    case HealthBucket::day: length.day = 1; break;
    case HealthBucket::week: length.day = 7; break;
    case HealthBucket::month: length.month = 1; break;
    case HealthBucket::quarter: length.month = 3; break;
    case HealthBucket::year: length.year = 1; break;
    case HealthBucket::all: length.day = 1; break;
    }
    return length;
}

CalendarSpan span(HealthBucket bucket, qint64 count) {
    using Unit = CalendarSpan::Unit;
    switch (bucket) {
    case HealthBucket::hour: return {Unit::hour, count};
    case HealthBucket::day: return {Unit::day, count};
    case HealthBucket::week: return {Unit::weekOfYear, count};
    case HealthBucket::month: return {Unit::month, count};
    case HealthBucket::quarter: {
        qint64 months = 0;
        // Where assertions are compiled out nothing reads the flag, hence the attribute. The count
        // must be small enough for three times its value to fit in 64 bits.
        [[maybe_unused]] const bool overflow = qMulOverflow(count, qint64(3), &months);
        Q_ASSERT_X(!overflow, "span", "quarter count overflows");
        return {Unit::month, months};
    }
    case HealthBucket::year: return {Unit::year, count};
    // The zero amount leaves the constructor's cursor where it is, so the grid has exactly one
    // bucket. step gives one day here instead.
    case HealthBucket::all: return {Unit::day, 0};
    }
    return {Unit::day, 0};
}

Instant start(HealthBucket bucket, Instant date, const WidgetCalendar& calendar) {
    switch (bucket) {
    case HealthBucket::hour: return calendar.startOfHour(date).value_or(date);
    case HealthBucket::day:
    case HealthBucket::all: return calendar.startOfDay(date);
    case HealthBucket::week: return calendar.startOfWeek(date).value_or(date);
    case HealthBucket::month: return calendar.startOfMonth(date).value_or(date);
    case HealthBucket::quarter: {
        const std::optional<Instant> monthStart = calendar.startOfMonth(date);
        if (!monthStart) return date;
        const int month = calendar.components(date).month.value_or(1);
        // Goes back 0 to 2 months: August gives (8 - 1) % 3 = 1 and lands on July, December gives
        // 2 and lands on October.
        return calendar.addingMonths(*monthStart, -((month - 1) % 3)).value_or(*monthStart);
    }
    case HealthBucket::year: return calendar.startOfYear(date).value_or(date);
    }
    return date;
}

HealthBuckets::HealthBuckets(HealthBucket bucket_, DateInterval interval_, WidgetCalendar calendar_)
    : bucket(bucket_), interval(interval_), calendar(std::move(calendar_)) {
    const CalendarSpan oneBucket = span(bucket, 1);
    Instant cursor = interval.start;
    for (;;) {
        // The test for an empty list lets an empty interval through once, so its start is still
        // added.
        if (cursor >= interval.end && !starts.isEmpty()) break;
        starts.append(cursor);
        // Each start is the previous one plus a bucket, so 31 January steps to 29 February and
        // then to 29 March.
        const Instant next = addingOrKeeping(calendar, cursor, oneBucket);
        // Ends the walk when the step does not move forward, as for `all` or a failed calendar
        // step; the loop would otherwise append the same start forever.
        if (!(next > cursor)) break;
        cursor = next;
    }
}

std::optional<qsizetype> HealthBuckets::index(Instant date) const {
    if (date < interval.start) return std::nullopt;
    // Thirty days from the 1st of a 31-day month end as the 31st begins, but the fifth week bucket
    // runs from the 29th to the 5th, so a date on the 2nd still gets index 4.
    const Instant bound = std::max(interval.end, end(starts.size() - 1));
    if (date >= bound) return std::nullopt;
    if (starts.size() < 2) return 0;
    qsizetype low = 0;
    qsizetype high = starts.size() - 1;
    while (low < high) {
        // Finds the last start not after the date. Rounding up is needed for progress: with low 0
        // and high 1, rounding down would give 0 and low would never move.
        const qsizetype middle = (low + high + 1) / 2;
        if (starts.at(middle) <= date)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

Instant HealthBuckets::end(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < starts.size());
    if (index + 1 < starts.size()) return starts.at(index + 1);
    // The span of `all` is zero days, so adding it would end the bucket where it starts.
    if (bucket == HealthBucket::all) return interval.end;
    return addingOrKeeping(calendar, starts.at(index), span(bucket, 1));
}

QString HealthBuckets::dayString(Instant date) const { return dayKey(calendar, date); }
