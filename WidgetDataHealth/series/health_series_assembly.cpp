// A named series laid over its bucket grid with its summary numbers, and its groups by a
// calendar pattern.
#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "WidgetDataHealth/time/health_buckets.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/locale_text.h"

#include <QHash>
#include <algorithm>

namespace {

// Gives 0 for an empty list; the callers rule that out before they divide by the size.
double sum(const QList<double>& values) {
    double total = 0;
    for (const double value : values) total += value;
    return total;
}

// The full set of keys in display order, independent of the data, so that groups without values
// still appear.
QList<qint64> groupKeys(HealthGrouping grouping, int firstWeekday) {
    const auto run = [](qint64 from, qint64 to) {
        QList<qint64> keys;
        for (qint64 key = from; key <= to; ++key) keys.append(key);
        return keys;
    };
    switch (grouping) {
    case HealthGrouping::hourOfDay: return run(0, 23);
    case HealthGrouping::dayOfMonth: return run(1, 31);
    case HealthGrouping::monthOfYear: return run(1, 12);
    case HealthGrouping::weekday: {
        // Monday 1 ... Sunday 7, from the calendar's first weekday (Sunday 1 ... Saturday 7).
        QList<qint64> keys;
        for (int l = 0; l < 7; ++l) {
            // Here `d` counts from Sunday 0. With a first weekday of 2 (Monday) it runs 1 to 6 and
            // then 0, giving keys 1 to 7; with 1 (Sunday) the keys are 7, 1, 2 up to 6.
            const int d = (((firstWeekday - 1 + l) % 7) + 7) % 7;
            keys.append(d == 0 ? 7 : d);
        }
        return keys;
    }
    }
    return {};
}

std::optional<qint64> groupKey(const DateComponents& parts, HealthGrouping grouping) {
    switch (grouping) {
    case HealthGrouping::hourOfDay: return parts.hour;
    case HealthGrouping::dayOfMonth: return parts.day;
    case HealthGrouping::monthOfYear: return parts.month;
    case HealthGrouping::weekday:
        if (!parts.weekday) return std::nullopt;
        // Turns Sunday 1 ... Saturday 7 into the Monday-first keys of `groupKeys`: Monday 2 gives
        // (2 + 5) % 7 + 1 = 1 and Sunday 1 gives 7. The two functions must agree, or values land
        // under a key that is never read.
        return ((*parts.weekday + 5) % 7) + 1;
    }
    return std::nullopt;
}

}  // namespace

HealthSeries HealthSeries::make(const HealthMetric& metric, const QString& unit, const HealthBuckets& buckets,
                                const QList<HealthPoint>& points, std::optional<HealthSample> latest,
                                std::optional<QList<HealthSample>> samples, bool fill) {
    // Points are matched to buckets by exact start in milliseconds; one that starts anywhere else
    // is left out. If two share a start, the first wins.
    QHash<double, qsizetype> byStart;
    for (qsizetype index = 0; index < points.size(); ++index)
        if (!byStart.contains(points.at(index).start)) byStart.insert(points.at(index).start, index);

    HealthSeries series;
    series.metric = metric.key;
    series.title = metric.title;
    series.unit = unit;
    series.kind = HealthMetric::rawValue(metric.kind);
    series.bucket = rawValue(buckets.bucket);
    series.from = buckets.interval.start.millisecondsSince1970();
    series.to = buckets.interval.end.millisecondsSince1970();
    series.latest = std::move(latest);
    series.samples = std::move(samples);

    // Without `fill`, empty buckets before the first point are skipped, but later ones are kept.
    // With five buckets and points in the third and fifth, the series holds the third, an empty
    // fourth and the fifth.
    bool started = fill;
    for (const Instant start : buckets.starts) {
        const double milliseconds = start.millisecondsSince1970();
        const auto found = byStart.constFind(milliseconds);
        if (found == byStart.constEnd()) {
            if (!started) continue;
            HealthPoint empty;
            empty.start = milliseconds;
            empty.day = buckets.dayString(start);
            series.points.append(std::move(empty));
        } else {
            started = true;
            series.points.append(points.at(*found));
        }
    }

    QList<double> values;
    // Reads the laid-out points rather than the input, so the summary matches what the series
    // shows. Empty buckets don't count: values 10 and 20 in a week of days average 15.
    for (const HealthPoint& point : series.points)
        if (point.value) values.append(*point.value);
    // Leaves the summary numbers unset rather than 0, and keeps the division below from seeing a
    // size of zero.
    if (values.isEmpty()) return series;
    const bool averaged = metric.kind == HealthMetric::Kind::average;
    // Adding up averages means nothing, so metrics of that kind get no total.
    if (!averaged) series.total = metric.rounded(sum(values));
    series.average = metric.rounded(sum(values) / double(values.size()));
    if (averaged) {
        for (const HealthPoint& point : series.points) {
            // An averaged point can carry its own low and high, which reach further than its
            // value: a point of 70 with a low of 55 makes the minimum 55. Points without them fall
            // back to the value.
            if (const std::optional<double> low = point.min ? point.min : point.value)
                series.min = series.min ? std::min(*series.min, *low) : *low;
            if (const std::optional<double> high = point.max ? point.max : point.value)
                series.max = series.max ? std::max(*series.max, *high) : *high;
        }
    } else {
        series.min = std::ranges::min(values);
        series.max = std::ranges::max(values);
    }
    return series;
}

QList<HealthGroup> HealthSeries::makeGroups(const QList<HealthPoint>& points, HealthGrouping grouping,
                                            const HealthMetric& metric, const WidgetDataContext& context) {
    const WidgetCalendar& calendar = context.calendar;
    const QList<qint64> keys = groupKeys(grouping, calendar.firstWeekday());
    QHash<qint64, QList<double>> values;
    for (const HealthPoint& point : points) {
        if (!point.value) continue;
        // The calendar decides the hour, day or weekday a start falls on, so the same point can
        // belong to another group in another time zone.
        const DateComponents parts = calendar.components(Instant::fromMillisecondsSince1970(point.start));
        if (const std::optional<qint64> key = groupKey(parts, grouping)) values[*key].append(*point.value);
    }

    QList<HealthGroup> groups;
    for (const qint64 key : keys) {
        HealthGroup group;
        group.key = key;
        group.label = HealthGroup::labelFor(key, grouping, calendar, context);
        // A key without values gives an empty list here, and its group is still added with a count
        // of 0 and no numbers.
        const QList<double> own = values.value(key);
        group.count = own.size();
        if (!own.isEmpty()) {
            // The mean per point in the group: Mondays of 4000, 5000 and 6000 give a value of 5000
            // and, for a metric that isn't averaged, a total of 15000.
            group.value = metric.rounded(sum(own) / double(own.size()));
            if (metric.kind != HealthMetric::Kind::average) group.total = metric.rounded(sum(own));
            group.min = std::ranges::min(own);
            group.max = std::ranges::max(own);
        }
        groups.append(std::move(group));
    }
    return groups;
}

QString HealthGroup::labelFor(qint64 key, HealthGrouping grouping, const WidgetCalendar& calendar,
                              const WidgetDataContext& context) {
    switch (grouping) {
    // The remainder turns Sunday's key 7 into index 0 and leaves Monday to Saturday at 1 to 6, so
    // the names are read as a list that starts with Sunday.
    case HealthGrouping::weekday: return shortWeekdayNames(context.locale).value(qsizetype(key % 7));
    case HealthGrouping::dayOfMonth: return QString::number(key);
    case HealthGrouping::monthOfYear: return shortMonthNames(context.locale).value(qsizetype(key - 1));
    case HealthGrouping::hourOfDay: {
        // The hour on today's date: the end of a gap, the first of a repeated hour.
        DateComponents parts = calendar.components(context.now);
        parts.hour = int(key);
        parts.minute = 0;
        parts.second = 0;
        // Clears what is left over from the current time, so that the date and the hour alone
        // decide the result.
        parts.nanosecond.reset();
        parts.weekday.reset();
        const Instant date = calendar.date(parts).value_or(context.now);
        return localizedDateText(date, QStringLiteral("j"), calendar, context.locale);
    }
    }
    return {};
}
