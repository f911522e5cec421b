// Category and sleep samples turned into one point per bucket.
#include "WidgetDataHealth/time/health_buckets.h"

#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/model/health_spans.h"
#include "platform/foundation/numbers.h"

#include <QMap>
#include <algorithm>

namespace {

constexpr double nightShiftSeconds = 21600;

// Rounds once, on the total: two separate spans of 40 seconds make 80 seconds and give 1 minute,
// where rounding each would give 2.
qint64 wholeMinutes(const QList<DateInterval>& spans) { return qint64(roundHalfAway(coveredSeconds(spans) / 60)); }

HealthPoint bucketPoint(const HealthBuckets& grid, qsizetype index) {
    HealthPoint point;
    const Instant start = grid.starts.at(index);
    point.start = start.millisecondsSince1970();
    point.day = grid.dayString(start);
    return point;
}

}  // namespace

// Values 0 and 2 are left out, so samples with them add nothing to the value, bedtime or wake of a
// sleep point.
const QSet<qint64>& asleepValues() {
    static const QSet<qint64> values{1, 3, 4, 5};
    return values;
}

// Events are filtered and grouped first, then each group becomes a point. The map's key order
// makes the points ascending, and a bucket without events has no entry and so no point.
QList<HealthPoint> HealthBuckets::categoryPoints(const HealthMetric& metric, const QList<HealthEvent>& events,
                                                 const HealthBucketTest& includes) const {
    const QMap<qint64, QString> names = metric.values.named ? metric.values.named->names : QMap<qint64, QString>{};
    const QSet<QString> absent = metric.values.named ? metric.values.named->absent : QSet<QString>{};

    QMap<qsizetype, QList<HealthEvent>> byBucket;
    for (const HealthEvent& event : events) {
        if (metric.countedValue && event.value != *metric.countedValue) continue;
        // Only a value whose name is listed as absent is dropped here. A value without a name
        // stays and adds to the minutes and the count.
        if (!names.isEmpty() && names.contains(event.value) && !absent.isEmpty() &&
            absent.contains(names.value(event.value)))
            continue;
        // An event is filed whole under its start and not split: with day buckets, 23:50 to 00:20
        // puts all 30 minutes on the first day.
        const std::optional<qsizetype> found = index(event.start);
        if (!found || !includes(*found)) continue;
        byBucket[*found].append(event);
    }

    QList<HealthPoint> points;
    for (auto bucket = byBucket.constBegin(); bucket != byBucket.constEnd(); ++bucket) {
        HealthPoint point = bucketPoint(*this, bucket.key());
        QList<DateInterval> spans;
        // An end before the start becomes a span of no length, which adds no minutes but still
        // counts as an event.
        for (const HealthEvent& event : *bucket) spans.append({event.start, std::max(event.start, event.end)});
        point.minutes = wholeMinutes(spans);
        point.count = bucket->size();
        // With a counted value the events left all share that value, so a count per name would add
        // nothing.
        if (!names.isEmpty() && !metric.countedValue) {
            QMap<QString, qint64> counts;
            for (const HealthEvent& event : *bucket)
                if (names.contains(event.value)) ++counts[names.value(event.value)];
            point.values = counts;
        }
        point.value = double(metric.countsMinutes ? *point.minutes : *point.count);
        points.append(std::move(point));
    }
    return points;
}

QList<HealthPoint> HealthBuckets::sleepPoints(const QList<HealthEvent>& events, const HealthBucketTest& includes) const {
    QMap<qsizetype, QList<HealthEvent>> byBucket;
    for (const HealthEvent& event : events) {
        // Dropping these here lets sleepPoint use the spans without clamping them.
        if (!(event.end > event.start)) continue;
        std::optional<qsizetype> found;
        if (bucket == HealthBucket::hour) {
            found = index(event.start);
        } else {
            // A night that ends before 18:00 belongs to that day, a later one to the next.
            const Instant shifted = event.end.addingSeconds(nightShiftSeconds);
            // An end at 07:00 on the 5th shifts to 13:00 and stays on the 5th; one at 18:30 shifts
            // to 00:30 on the 6th.
            found = index(calendar.startOfDay(shifted));
            // The start of the day can lie before a grid that begins in mid-day, so the shifted
            // moment itself is tried next.
            if (!found) found = index(shifted);
        }
        if (!found || !includes(*found)) continue;
        byBucket[*found].append(event);
    }
    QList<HealthPoint> points;
    // In this loop bucket is the map iterator and hides the member of that name.
    for (auto bucket = byBucket.constBegin(); bucket != byBucket.constEnd(); ++bucket)
        points.append(sleepPoint(bucket.key(), *bucket));
    return points;
}

HealthPoint HealthBuckets::sleepPoint(qsizetype index, const QList<HealthEvent>& events) const {
    HealthPoint point = bucketPoint(*this, index);
    QMap<QString, qint64> stages;
    const QMap<qint64, QString>& stageNames = HealthMetric::sleepStages();
    for (auto stage = stageNames.constBegin(); stage != stageNames.constEnd(); ++stage) {
        QList<DateInterval> spans;
        for (const HealthEvent& event : events)
            if (event.value == stage.key()) spans.append({event.start, event.end});
        // A stage without samples gets no entry rather than a zero. Stages are rounded one by one,
        // so they need not add up to the value.
        if (!spans.isEmpty()) stages.insert(*stage, wholeMinutes(spans));
    }
    point.stages = stages;

    QList<DateInterval> asleep;
    for (const HealthEvent& event : events)
        if (asleepValues().contains(event.value)) asleep.append({event.start, event.end});
    // Without an asleep sample the point keeps its stages but has no value, bedtime or wake.
    if (asleep.isEmpty()) return point;
    point.value = double(wholeMinutes(asleep));
    // A longer bucket can hold several nights, and the earliest start and latest end would then
    // belong to different ones.
    if (bucket == HealthBucket::day) {
        point.bedtime = std::ranges::min(asleep, {}, &DateInterval::start).start.millisecondsSince1970();
        point.wake = std::ranges::max(asleep, {}, &DateInterval::end).end.millisecondsSince1970();
    }
    return point;
}
