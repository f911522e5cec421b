// The bucket grid of a health range: the length of each bucket kind, the start of the bucket
// that holds a date, and the starts of every bucket of one resolved range with lookups over
// them. All calendar arithmetic goes through the range's WidgetCalendar.
#pragma once

#include "WidgetDataHealth/requests/health_range.h"
#include "platform/foundation/date_interval.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/widget_calendar.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

struct HealthMetric;
struct HealthPoint;

// One category sample as the store hands it over: its span and its integer value (for sleep the
// sleep-analysis values 0 to 5).
struct HealthEvent {
    Instant start;
    Instant end;
    qint64 value = 0;

    friend bool operator==(const HealthEvent&, const HealthEvent&) = default;
};

// The sleep values that count as asleep: asleep with unknown stage, core, deep and REM.
const QSet<qint64>& asleepValues();

// Whether a bucket index belongs to the caller's part of the grid.
using HealthBucketTest = std::function<bool(qsizetype index)>;

// A calendar unit and an amount of it. Hours and minutes are elapsed time; days, weeks, months
// and years are calendar steps that keep the wall-clock time.
struct CalendarSpan {
    enum class Unit { minute, hour, day, weekOfYear, month, year };
    Unit unit = Unit::day;
    qint64 amount = 0;

    CalendarSpan negated() const { return {unit, -amount}; }
    friend bool operator==(const CalendarSpan&, const CalendarSpan&) = default;
};

// The date plus the span in the calendar; none when the calendar cannot add it.
std::optional<Instant> adding(const WidgetCalendar& calendar, Instant date, CalendarSpan span);
// The same, leaving the date as it was when the calendar cannot add.
Instant addingOrKeeping(const WidgetCalendar& calendar, Instant date, CalendarSpan span);

// The length of one bucket as the interval of a statistics collection: a week is 7 days and
// `all` 1 day.
DateComponents step(HealthBucket bucket);
// n buckets as a unit and an amount: a week is n weeks of the year, a quarter 3n months, `all`
// 0 days.
CalendarSpan span(HealthBucket bucket, qint64 count);
// The start of the bucket that holds the date: the hour, day (also for `all`), week from the
// calendar's first weekday, month, quarter from January, April, July or October, or year. The
// date itself when the calendar cannot give it; the month's start when it cannot step back to the
// quarter's.
Instant start(HealthBucket bucket, Instant date, const WidgetCalendar& calendar);

// The grid of one range: the start of every bucket, each the previous one plus one bucket.
struct HealthBuckets {
    HealthBucket bucket = HealthBucket::day;
    // Start included, end excluded; the start is already the start of the first bucket.
    DateInterval interval;
    WidgetCalendar calendar;
    // Ascending and never empty: an empty interval still has its start.
    QList<Instant> starts;

    HealthBuckets(HealthBucket bucket, DateInterval interval, WidgetCalendar calendar);

    // The bucket that holds the date: none before the interval, and none at or after the later
    // of the interval's end and the last bucket's end (the rest of the last bucket still counts).
    std::optional<qsizetype> index(Instant date) const;
    // The next bucket's start; for the last one its start plus one bucket (the interval's end for
    // `all`), not cut back to the interval. The index must lie in the grid.
    Instant end(qsizetype index) const;
    // "yyyy-MM-dd" of the date in the grid's calendar.
    QString dayString(Instant date) const;

    // One point per bucket that the test lets in and that holds the start of a counted sample,
    // ascending: the count, the covered minutes and, for metrics with value names and no counted
    // value, the count per name.
    QList<HealthPoint> categoryPoints(const HealthMetric& metric, const QList<HealthEvent>& events,
                                      const HealthBucketTest& includes) const;
    // One point per night: a sample goes to the bucket of the day that holds its end plus six
    // hours (hour buckets: of its start); samples without length are dropped.
    QList<HealthPoint> sleepPoints(const QList<HealthEvent>& events, const HealthBucketTest& includes) const;
    // The point of one bucket's sleep samples: minutes per recorded stage, minutes asleep and, for
    // day buckets, bedtime and wake.
    HealthPoint sleepPoint(qsizetype index, const QList<HealthEvent>& events) const;
};
