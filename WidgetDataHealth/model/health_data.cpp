/*
 * Sums up sleep intervals as one night and carries a stored health payload forward to a later now.
 * assemble changes a copy, comparing day keys for daily values and elapsed time for the resting
 * heart rate and workouts, so the stored payload stays as it was.
 */
#include "WidgetDataHealth/model/health_data.h"

#include "WidgetDataHealth/model/health_spans.h"
#include "WidgetDataKit/day_text.h"
#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/text.h"

#include <algorithm>

PAYLOAD_RECORD_CODING(HealthDay)
PAYLOAD_RECORD_CODING(HealthSleep)
PAYLOAD_RECORD_CODING(HealthData)

namespace {

constexpr double sevenDays = 604800;

// Seconds from the moment, given in milliseconds since 1970, to now.
double ageOf(double milliseconds, Instant now) {
    return now.secondsSince(Instant::fromMillisecondsSince1970(milliseconds));
}

}  // namespace

std::optional<HealthSleep> HealthSleep::summarize(const QList<Interval>& intervals) {
    QList<DateInterval> sleeps;
    for (const Interval& interval : intervals)
        if (interval.end.secondsSince(interval.start) > 0) sleeps.append({interval.start, interval.end});
    if (sleeps.isEmpty()) return std::nullopt;
    HealthSleep sleep;
    // Sleep from 23:00 to 01:00 and from 00:30 to 02:00 covers three hours, so this gives 180
    // minutes, not 210.
    sleep.minutes = qint64(roundHalfAway(coveredSeconds(sleeps) / 60));
    sleep.start = std::ranges::min(sleeps, {}, &DateInterval::start).start.millisecondsSince1970();
    sleep.end = std::ranges::max(sleeps, {}, &DateInterval::end).end.millisecondsSince1970();
    return sleep;
}

HealthData HealthData::assemble(const WidgetDataContext& context, Instant storedAt) const {
    HealthData result = *this;
    // An earlier `asOf` is kept, so carrying a payload forward again doesn't make its values look
    // newer.
    if (!asOf) result.asOf = storedAt.millisecondsSince1970();

    const QString today = dayKey(context, context.now);
    if (day != today) {
        result.day = today;
        result.steps.reset();
        result.distance.reset();
        result.activeEnergy.reset();
        result.rings.reset();
    }

    // 21,600 seconds are six hours, which puts the limit at 18:00 yesterday; sleep ending exactly
    // then is kept.
    const Instant sleepCutOff = context.startOfToday().addingSeconds(-21600);
    if (sleep && Instant::fromMillisecondsSince1970(sleep->end) < sleepCutOff) result.sleep.reset();

    // Days are compared as text below, which needs keys whose text order is their date order.
    const QString first = dayKey(context, context.calendar.startOfWeek(context.now).value_or(context.startOfToday()));
    result.week.clear();
    for (const HealthDay& entry : week)
        if (codePointCompare(entry.day, first) >= 0 && codePointCompare(entry.day, today) <= 0) result.week.append(entry);

    if (restingHeartRateAt && ageOf(*restingHeartRateAt, context.now) > sevenDays) {
        result.restingHeartRate.reset();
        result.restingHeartRateAt.reset();
    }

    result.workouts.clear();
    for (const HealthWorkout& workout : workouts)
        if (!(ageOf(workout.end, context.now) > sevenDays)) result.workouts.append(workout);
    return result;
}
