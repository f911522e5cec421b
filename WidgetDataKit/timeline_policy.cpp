#include "WidgetDataKit/timeline_policy.h"

#include "platform/foundation/numbers.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Whole minutes of a number of seconds, truncated toward zero.
qint64 wholeMinutes(double seconds) {
    const auto minutes = int64FromDouble(std::trunc(seconds / 60.0));
    if (!minutes) qFatal("Timeline cadence: %g seconds is not a usable number of minutes", seconds);
    return *minutes;
}

// The start of the calendar minute that contains the instant, or none.
std::optional<Instant> startOfMinute(Instant instant, const WidgetCalendar& calendar) {
    const DateComponents parts = calendar.components(instant);
    if (!parts.second) return std::nullopt;
    const double into = double(*parts.second) + parts.nanosecond.value_or(0) / 1e9;
    // Zone offsets are whole seconds, so a minute always starts on a whole second; rounding
    // drops the error of the fraction arithmetic.
    return Instant::fromSecondsSince1970(std::round(instant.secondsSince1970 - into));
}

}  // namespace

TimelinePolicy::Cadence::Cadence(double every_, double for__, double offset_)
    : every(every_), for_(for__), offset(offset_) {
    if (std::isnan(every) || every < 60)
        qFatal("Timeline cadence: every must be at least 60 seconds, got %g", every);
    if (!std::isfinite(every) || !std::isfinite(offset))
        qFatal("Timeline cadence: every and offset must be finite");
    wholeMinutes(every);
    wholeMinutes(offset);
}

TimelinePolicy::TimelinePolicy(QList<Cadence> cadences_, double horizon_, bool includesMidnight_,
                               qint64 limit_)
    : cadences(std::move(cadences_)),
      horizon(horizon_),
      includesMidnight(includesMidnight_),
      limit(limit_) {
    if (limit < 1) qFatal("Timeline policy: limit must be at least 1, got %lld", limit);
}

TimelinePolicy TimelinePolicy::application() {
    return TimelinePolicy({Cadence(300, 1800, 0), Cadence(900, 5400, 0)}, 86400, true, 18);
}

QList<Instant> TimelinePolicy::moments(Instant now, const WidgetCalendar& calendar,
                                       const QList<Instant>& sourceMoments) const {
    // The fields are assignable; a value that breaks the bounds is a programming error.
    if (limit < 1) qFatal("Timeline policy: limit must be at least 1, got %lld", limit);
    const Instant end = now.addingSeconds(horizon);
    std::set<Instant> instants;

    const Instant base = startOfMinute(now, calendar).value_or(now);
    // Elapsed minutes since the start of the day, so they differ from the clock's reading on a
    // day whose clock was moved.
    const qint64 minutesIntoDay =
        int64FromDouble(std::trunc(base.secondsSince(calendar.startOfDay(base)) / 60.0)).value_or(0);

    for (const Cadence& cadence : cadences) {
        if (!(cadence.every >= 60))
            qFatal("Timeline cadence: every must be at least 60 seconds, got %g", cadence.every);
        const qint64 e = wholeMinutes(cadence.every);
        const qint64 o = wholeMinutes(cadence.offset);
        // The next minute after base, 1 to e minutes later, congruent to o modulo e.
        const qint64 d = (minutesIntoDay - o) % e;
        const qint64 f = d + e;
        const qint64 g = e - (f % e);
        Instant t = base.addingSeconds(60.0 * double(g));
        const Instant windowEnd = now.addingSeconds(cadence.for_);
        // Every instant of a run is later than now, so past limit - 1 of them the rest can
        // never reach the answer; stopping there also bounds a very long run.
        for (qint64 added = 0; t <= windowEnd && added < limit - 1; ++added) {
            instants.insert(t);
            t = t.addingSeconds(cadence.every);
        }
    }

    for (const Instant& moment : sourceMoments)
        if (moment < end) instants.insert(moment);

    if (includesMidnight) {
        if (const auto midnight = calendar.addingDays(calendar.startOfDay(now), 1))
            instants.insert(*midnight);
    }

    QList<Instant> answer{now};
    for (auto it = instants.upper_bound(now);
         it != instants.end() && qint64(answer.size()) < limit; ++it)
        answer.append(*it);
    return answer;
}
