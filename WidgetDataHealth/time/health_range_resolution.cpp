// Resolution of a health range into the span to read, its first moment, its label and the days
// it covers, for one draw and optionally for a comparison.
#include "WidgetDataHealth/requests/health_queries.h"
#include "WidgetDataHealth/requests/health_range.h"
#include "WidgetDataHealth/time/health_buckets.h"
#include "WidgetDataKit/widget_data_context.h"

#include <QList>

namespace {

HealthBucket bucketOf(HealthPeriod period) {
    switch (period) {
    case HealthPeriod::day: return HealthBucket::day;
    case HealthPeriod::week: return HealthBucket::week;
    case HealthPeriod::month: return HealthBucket::month;
    case HealthPeriod::quarter: return HealthBucket::quarter;
    case HealthPeriod::year: return HealthBucket::year;
    }
    return HealthBucket::day;
}

// The start of the period `count` periods after the one starting at `periodStart`. Steps keep
// the clock time, so a period that began after midnight (a clock change at midnight) would
// otherwise carry that time into the next one.
Instant periodEnd(HealthBucket bucket, Instant periodStart, qint64 count, const WidgetCalendar& calendar) {
    return start(bucket, addingOrKeeping(calendar, periodStart, span(bucket, count)), calendar);
}

const QString periodSeparator = QStringLiteral(" \u2013 ");

}  // namespace

// The first kind that is set wins, in the order period, hours, minutes, readable from day, count
// of days. That branch sets start, end and length; shifts then move them back, the end is clamped,
// and day count and label come from the result.
HealthRange::Resolved HealthRange::resolve(const WidgetDataContext& context,
                                           std::optional<HealthComparisonKind> comparison) const {
    using Unit = CalendarSpan::Unit;
    const WidgetCalendar& calendar = context.calendar;
    const Instant now = context.now;
    const Instant endOfToday = context.startOfDay(1);

    Instant rangeStart = now;
    Instant end = now;
    Instant anchor = now;
    std::optional<Instant> lastPeriodStart;
    CalendarSpan length;
    std::optional<Instant> fromDate;
    // A from day that dayDate can't turn into a moment leaves this empty, so the range falls
    // through to the count of days.
    if (!period && !hours && !minutes && from) fromDate = dayDate(*from, context);

    if (period) {
        const HealthBucket periodBucket = bucketOf(*period);
        const Instant periodStart = start(periodBucket, now, calendar);
        const qint64 periodOffset = offset.value_or(0);
        const qint64 periodCount = count.value_or(1);
        // For months with offset -1 and count 3, seen in mid-June, the step here is -1 - 2 = -3:
        // the range starts on 1 March, its last period on 1 May, and it ends at 1 June, with the
        // anchor in mid-May.
        rangeStart = addingOrKeeping(calendar, periodStart, span(periodBucket, periodOffset - (periodCount - 1)));
        lastPeriodStart = addingOrKeeping(calendar, periodStart, span(periodBucket, periodOffset));
        end = periodEnd(periodBucket, periodStart, periodOffset + 1, calendar);
        anchor = addingOrKeeping(calendar, now, span(periodBucket, periodOffset));
        length = span(periodBucket, periodCount);
    } else if (hours) {
        const Instant hourStart = start(HealthBucket::hour, now, calendar);
        // The current hour counts as one of them: 6 hours at 14:20 run from 09:00 to 15:00.
        rangeStart = addingOrKeeping(calendar, hourStart, {Unit::hour, -(*hours - 1)});
        end = addingOrKeeping(calendar, hourStart, {Unit::hour, 1});
        length = {Unit::hour, *hours};
    } else if (minutes) {
        rangeStart = now.addingSeconds(-double(*minutes) * 60.0);
        end = now;
        length = {Unit::minute, *minutes};
    } else if (fromDate) {
        rangeStart = *fromDate;
        const std::optional<Instant> toDay = to ? dayDate(*to, context) : std::nullopt;
        // The start of the next day, also when the named day began after midnight.
        end = toDay ? calendar.startOfDay(addingOrKeeping(calendar, *toDay, {Unit::day, 1})) : endOfToday;
        // The max keeps the count from going negative when the to day lies before the from day.
        // The length is at least one day, so a previous comparison still moves the range.
        const qint64 wholeDays = calendar.wholeDaysBetween(rangeStart, std::max(end, rangeStart)).value_or(0);
        length = {Unit::day, std::max<qint64>(wholeDays, 1)};
    } else {
        const qint64 dayCount = days.value_or(defaultDays);
        rangeStart = context.startOfDay(int(-(dayCount - 1)));
        end = endOfToday;
        length = {Unit::day, dayCount};
    }

    QList<CalendarSpan> shifts;
    // Shifts add up: yearsAgo 1 with a yearAgo comparison lands two years back.
    if (yearsAgo && *yearsAgo >= 1) shifts.append({Unit::year, -*yearsAgo});
    if (comparison == HealthComparisonKind::yearAgo)
        shifts.append({Unit::year, -1});
    else if (comparison == HealthComparisonKind::previous)
        shifts.append(length.negated());
    for (const CalendarSpan& shift : shifts) {
        rangeStart = addingOrKeeping(calendar, rangeStart, shift);
        end = addingOrKeeping(calendar, end, shift);
        if (lastPeriodStart) lastPeriodStart = addingOrKeeping(calendar, *lastPeriodStart, shift);
        anchor = addingOrKeeping(calendar, anchor, shift);
    }
    // A shifted period range covers whole periods again, whatever the lengths of the months.
    if (period && lastPeriodStart && !shifts.isEmpty()) {
        // With weeks starting on Monday, a shift of 365 days puts the start on a Sunday, so both
        // starts are snapped to their week's first day and the end is computed anew.
        const HealthBucket periodBucket = bucketOf(*period);
        rangeStart = start(periodBucket, rangeStart, calendar);
        lastPeriodStart = start(periodBucket, *lastPeriodStart, calendar);
        end = periodEnd(periodBucket, *lastPeriodStart, 1, calendar);
    }

    // The anchor is now, moved along with the range, so a month to date on the 10th is compared
    // with the previous month up to its 10th.
    if (toDate == true && anchor < end) end = anchor;
    // The end stops at the end of today, and a range that starts later than that becomes empty at
    // its start rather than reversed.
    end = std::max(std::min(end, endOfToday), rangeStart);

    qint64 dayCount = 0;
    const Instant last = std::min(now, end);
    if (last > rangeStart) {
        // A second is taken off so that an end exactly at midnight doesn't count the day it opens:
        // from the 1st to 00:00 on the 8th gives 6 + 1 = 7 days.
        const std::optional<qint64> whole = calendar.wholeDaysBetween(
            calendar.startOfDay(rangeStart), calendar.startOfDay(last.addingSeconds(-1)));
        dayCount = whole ? *whole + 1 : 1;
    }

    QString label;
    if (period) {
        const Instant lastStart = lastPeriodStart.value_or(rangeStart);
        label = periodLabel(lastStart, *period, context);
        if (rangeStart != lastStart) label = periodLabel(rangeStart, *period, context) + periodSeparator + label;
    } else {
        label = spanLabel(rangeStart, end, hours || minutes, context);
    }

    // The interval to read begins at a bucket boundary, which can be earlier than the range's
    // first moment; both are returned.
    const Instant bucketStart = start(bucket, rangeStart, calendar);
    return Resolved{DateInterval{bucketStart, std::max(end, bucketStart)}, rangeStart, label, dayCount};
}

DateInterval HealthRange::interval(const WidgetDataContext& context) const { return resolve(context).interval; }

WidgetDataContext HealthRange::context(const WidgetDataContext& context) const {
    // resolve uses the calendar it is given and doesn't look at weekStart, so the caller has to
    // pass it the context returned here for the week start to count.
    if (!weekStart) return context;
    WidgetDataContext withWeekStart = context;
    withWeekStart.calendar = context.calendar.withFirstWeekday(int(*weekStart) + 1);
    return withWeekStart;
}
