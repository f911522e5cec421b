// The calendar that days, weekdays and clock times are computed in: a calendar system, a time
// zone and the first weekday. Injected wherever a Part says "the device's calendar", so tests
// fix all three. Weekdays follow the stored convention 1 = Sunday ... 7 = Saturday.
#pragma once

#include "platform/foundation/instant.h"

#include <QCalendar>
#include <QTimeZone>
#include <optional>

struct DateComponents {
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<double> nanosecond;
    std::optional<int> weekday;  // 1 = Sunday

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

class WidgetCalendar {
public:
    WidgetCalendar();  // Gregorian, UTC, Sunday first
    WidgetCalendar(QCalendar system, QTimeZone timeZone, int firstWeekday);

    // The device's calendar: Gregorian, the system time zone, the locale's first weekday;
    // replaced for tests by setCurrentForTesting.
    static WidgetCalendar current();
    static void setCurrentForTesting(std::optional<WidgetCalendar> calendar);

    const QCalendar& system() const { return system_; }
    const QTimeZone& timeZone() const { return timeZone_; }
    int firstWeekday() const { return firstWeekday_; }
    WidgetCalendar withTimeZone(const QTimeZone& zone) const;
    WidgetCalendar withFirstWeekday(int weekday) const;

    // Year, month, day, hour, minute, second, nanosecond and weekday of the instant in this
    // calendar and time zone; no components at all for an instant outside the range of
    // Instant::wholeMillisecondsSince1970 or whose day the calendar cannot name.
    DateComponents components(Instant instant) const;
    // The instant of the given wall-clock components (missing ones count as their lowest value).
    // A wall time inside a daylight-saving gap resolves to the end of the gap (02:30 on a
    // spring-forward night gives 03:00); a repeated wall time takes its first occurrence.
    // Out-of-range months and days roll over as calendar arithmetic does. None when the year,
    // month or day is missing or the result is not representable.
    std::optional<Instant> date(const DateComponents& components) const;

    Instant startOfDay(Instant instant) const;
    // The start of the local hour, month or year that holds the instant. An hour repeated when the
    // clocks go back starts at its own occurrence; a month or year whose first midnight falls in
    // a gap starts where the gap ends. None when the calendar cannot name the instant's day.
    std::optional<Instant> startOfHour(Instant instant) const;
    std::optional<Instant> startOfMonth(Instant instant) const;
    std::optional<Instant> startOfYear(Instant instant) const;
    // Hours are elapsed time (3600 s each, whatever the clocks do); none beyond the range of
    // Instant::wholeMillisecondsSince1970.
    std::optional<Instant> addingHours(Instant instant, qint64 hours) const;
    // Adds whole calendar days keeping the wall-clock time (gap rule as for `date`).
    std::optional<Instant> addingDays(Instant instant, int days) const;
    // Months and years keep the day of the month where the month has it, else take its last day
    // (31 January plus one month is the last day of February).
    std::optional<Instant> addingMonths(Instant instant, int months) const;
    std::optional<Instant> addingYears(Instant instant, int years) const;
    // Whole calendar days from `from` to `to`: the most days that can be added to `from` without
    // passing `to` (negative when `to` is earlier). None outside the representable range.
    std::optional<qint64> wholeDaysBetween(Instant from, Instant to) const;
    bool isSameDay(Instant a, Instant b) const;
    // The start of the week that holds the instant, the week beginning on the first weekday;
    // none when the calendar cannot step back to it.
    std::optional<Instant> startOfWeek(Instant instant) const;
    int weekday(Instant instant) const;  // 1 = Sunday

    // Era-day ordinal of the instant's day (day 1 = 0001-01-01 of the proleptic Gregorian
    // calendar), which is the Julian day number minus 1721423. None for an instant outside the
    // range of Instant::wholeMillisecondsSince1970.
    std::optional<qint64> eraDayOrdinal(Instant instant) const;

    static int weekdayFromQt(int qtDayOfWeek);   // Qt 1 = Monday ... 7 = Sunday -> 1 = Sunday
    static int qtDayOfWeek(int weekday);          // inverse

    friend bool operator==(const WidgetCalendar& a, const WidgetCalendar& b);

private:
    QCalendar system_;
    QTimeZone timeZone_;
    int firstWeekday_ = 1;
};
