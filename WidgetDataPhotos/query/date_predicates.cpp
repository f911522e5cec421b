/*
 * Turns the date options of a query into windows of creation time. datePredicates goes through the
 * options and appends a group for those that apply, with the alternatives of one option, such as
 * the same day in several years, as windows of that group. Windows run from a local midnight to
 * the midnight after their last day, or are open at one side. No result means nothing can match,
 * while a result without groups means no limit on the date. Counts and years are checked or
 * clamped before they are narrowed to int for the calendar.
 */
#include "WidgetDataPhotos/query/date_predicates.h"

#include "WidgetDataKit/special_day.h"
#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataPhotos/query/photo_query.h"
#include "platform/foundation/widget_calendar.h"

#include <algorithm>
#include <limits>

namespace {

// Counts beyond these never form a date; keeping them small keeps the arithmetic in range.
constexpr qint64 mostYears = 1'000'000;
// About 1.1 million years and well inside int, so a checked day count can be cast without loss.
constexpr qint64 mostDays = 400'000'000;

std::optional<Instant> addingDays(const WidgetCalendar& calendar, Instant date, qint64 days) {
    if (days < -mostDays || days > mostDays) return std::nullopt;
    return calendar.addingDays(date, int(days));
}

// Checks only that the numbers fit an int. A day or month out of range is left to the calendar, so
// a caller that minds a rolled-over date compares the parts afterwards, as calendarWindows does.
std::optional<Instant> midnight(const WidgetCalendar& calendar, qint64 year, qint64 month, qint64 day) {
    const auto fits = [](qint64 value) {
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    };
    if (!fits(year) || !fits(month) || !fits(day)) return std::nullopt;
    DateComponents components;
    components.year = int(year);
    components.month = int(month);
    components.day = int(day);
    return calendar.date(components);
}

PhotoDateWindow between(Instant start, Instant end) { return PhotoDateWindow{start, end}; }

// The windows of `year`, `month`, `day` and `mostRecent`; empty when none can match.
QList<PhotoDateWindow> calendarWindows(const PhotoQuery& query, const WidgetDataContext& context,
                                       const OldestPhotoYear& oldestPhotoYear) {
    const WidgetCalendar& calendar = context.calendar;
    const bool mostRecent = query.mostRecent.value_or(false);
    const qint64 currentYear = calendar.components(context.now).year.value_or(1970);
    QList<qint64> years;
    if (query.year) {
        years = {*query.year};
    } else if (mostRecent) {
        // Nine years reach back to a 29 February even when a century year has none: in January
        // 2104 the latest is in 2096.
        for (qint64 year = currentYear; year >= currentYear - 8; --year) years.append(year);
    } else {
        const std::optional<int> oldest = oldestPhotoYear ? oldestPhotoYear() : std::nullopt;
        // At least 30 and at most 100 years back. In 2025 an oldest year of 2010 gives 1995, 1980
        // gives 1980 and 1850 gives 1925.
        const qint64 bound = oldest ? std::max(std::min<qint64>(*oldest, currentYear - 30), currentYear - 100)
                                    : currentYear - 30;
        for (qint64 year = currentYear; year >= bound; --year) years.append(year);
    }
    // An unset month or day counts as 1, so the start is the first day of the year or month asked
    // for.
    const qint64 month = query.month.value_or(1);
    const qint64 day = query.day.value_or(1);
    QList<PhotoDateWindow> windows;
    for (qint64 year : years) {
        const std::optional<Instant> start = midnight(calendar, year, month, day);
        if (!start) continue;
        const DateComponents parts = calendar.components(*start);
        // A day the month does not have rolls over and is skipped.
        if (parts.month != month || parts.day != day) continue;
        const std::optional<Instant> end = query.day     ? calendar.addingDays(*start, 1)
                                           : query.month ? calendar.addingMonths(*start, 1)
                                                         : calendar.addingMonths(*start, 12);
        if (!end) continue;
        // Years run newest first, so the first start not after now is the latest one. In March
        // 2025, month 6 skips June 2025 and ends with June 2024; month 3 takes the current month.
        if (mostRecent && start->secondsSince1970 > context.now.secondsSince1970) continue;
        windows.append(between(*start, *end));
        if (mostRecent) break;
    }
    return windows;
}

}  // namespace

std::optional<Instant> addingYears(const WidgetCalendar& calendar, Instant date, qint64 years) {
    // Checked first so that years * 12, at most 12 million, fits an int.
    if (years < -mostYears || years > mostYears) return std::nullopt;
    return calendar.addingMonths(date, int(years * 12));
}

std::optional<Instant> dayDate(const QString& text, const WidgetCalendar& calendar) {
    const std::optional<DateComponents> components = SpecialDay::dayComponents(text);
    if (!components) return std::nullopt;
    return calendar.date(*components);
}

std::optional<PhotoDateWindow> yearRangeWindow(qint64 from, qint64 to, const WidgetCalendar& calendar) {
    // Keeps the to + 1 below from overflowing. 2019 to 2023 becomes 1 January 2019 up to 1 January
    // 2024.
    if (to >= std::numeric_limits<qint64>::max()) return std::nullopt;
    const std::optional<Instant> start = midnight(calendar, from, 1, 1);
    const std::optional<Instant> end = midnight(calendar, to + 1, 1, 1);
    if (!start || !end) return std::nullopt;
    return between(*start, *end);
}

QList<PhotoDateWindow> aroundTodayWindows(qint64 days, const WidgetDataContext& context) {
    const WidgetCalendar& calendar = context.calendar;
    const Instant today = context.startOfToday();
    QList<PhotoDateWindow> windows;
    // The upper limit is excluded because days + 1 is used below. With 3 days around 10 May, a
    // window runs from 7 May to the midnight that begins 14 May.
    if (days < -mostDays || days >= mostDays) return windows;
    for (int back = 1; back <= 100; ++back) {
        const std::optional<Instant> anchor = addingYears(calendar, today, -back);
        if (!anchor) continue;
        const std::optional<Instant> start = addingDays(calendar, *anchor, -days);
        const std::optional<Instant> end = addingDays(calendar, *anchor, days + 1);
        if (start && end) windows.append(between(*start, *end));
    }
    return windows;
}

QList<PhotoDateWindow> onThisDayWindows(const WidgetDataContext& context, int years) {
    const WidgetCalendar& calendar = context.calendar;
    const Instant today = context.startOfToday();
    QList<PhotoDateWindow> windows;
    for (int back = 1; back <= std::max(years, 1); ++back) {
        // On 29 February, a year without that day gives its 28 February.
        const std::optional<Instant> start = addingYears(calendar, today, -back);
        const std::optional<Instant> end = start ? calendar.addingDays(*start, 1) : std::nullopt;
        if (start && end) windows.append(between(*start, *end));
    }
    return windows;
}

std::optional<PhotoDateWindows> datePredicates(const PhotoQuery& query, const WidgetDataContext& context,
                                               int onThisDayYears, const OldestPhotoYear& oldestPhotoYear) {
    const WidgetCalendar& calendar = context.calendar;
    PhotoDateWindows windows;
    if (query.from) {
        if (const std::optional<Instant> start = dayDate(*query.from, calendar))
            windows.groups.append({PhotoDateWindow{*start, std::nullopt}});
    }
    if (query.to) {
        const std::optional<Instant> last = dayDate(*query.to, calendar);
        // The end is the midnight after the last day, so `to` itself is included.
        if (const std::optional<Instant> end = last ? calendar.addingDays(*last, 1) : std::nullopt)
            windows.groups.append({PhotoDateWindow{std::nullopt, *end}});
    }
    if (query.lastDays) {
        // lastDays 1 means from today on (back 0), 7 starts six days ago (back -6). The inner max
        // keeps the subtraction from overflowing, and the clamp makes the cast to int fit.
        const qint64 back = std::clamp<qint64>(1 - std::max<qint64>(*query.lastDays, -mostDays), -mostDays, mostDays);
        windows.groups.append({PhotoDateWindow{context.startOfDay(int(back)), std::nullopt}});
    }
    if (query.onThisDay.value_or(false)) windows.groups.append(onThisDayWindows(context, onThisDayYears));
    if (query.years && !query.years->isEmpty()) {
        QList<PhotoDateWindow> ranges;
        for (const PhotoQuery::YearRange& range : *query.years) {
            if (const std::optional<PhotoDateWindow> window = yearRangeWindow(range.from, range.to, calendar))
                ranges.append(*window);
        }
        // Ranges that form no window are dropped; the query fails only when none is left.
        if (ranges.isEmpty()) return std::nullopt;
        windows.groups.append(ranges);
    }
    if (query.aroundToday) windows.groups.append(aroundTodayWindows(*query.aroundToday, context));
    if (query.yearsAgo) {
        const DateComponents now = calendar.components(context.now);
        const std::optional<Instant> monthStart =
            now.year && now.month ? midnight(calendar, *now.year, *now.month, 1) : std::nullopt;
        // Clamping to one past the limit still makes addingYears return none, and keeps -back from
        // overflowing at the smallest 64-bit value.
        const qint64 back = std::clamp<qint64>(*query.yearsAgo, -mostYears - 1, mostYears + 1);
        // In May 2025, yearsAgo 1 covers all of May 2024.
        const std::optional<Instant> start = addingYears(calendar, monthStart.value_or(context.startOfToday()), -back);
        const std::optional<Instant> end = start ? calendar.addingMonths(*start, 1) : std::nullopt;
        if (!start || !end) return std::nullopt;
        windows.groups.append({between(*start, *end)});
    }
    if (query.year || query.month) {
        QList<PhotoDateWindow> days = calendarWindows(query, context, oldestPhotoYear);
        if (days.isEmpty()) return std::nullopt;
        windows.groups.append(days);
    }
    return windows;
}
