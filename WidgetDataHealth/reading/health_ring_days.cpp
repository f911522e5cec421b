/*
 * Reads activity summaries for a run of days and turns them into ring days. readRingDays makes the
 * query and passes on whatever error it meets; ringHistoryPart decides whether to run it at all,
 * times it and sorts its failures into those that end the whole read and those that only leave the
 * part out.
 */
#include "WidgetDataHealth/reading/health_ring_days.h"

#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "WidgetDataKit/day_text.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/model/activity_summary.h"

#include <algorithm>
#include <utility>

namespace healthread {
namespace {

// A component the calendar can't give becomes 0.
healthstore::DayComponents dayOf(const WidgetCalendar& calendar, Instant date) {
    const DateComponents components = calendar.components(date);
    return {components.year.value_or(0), components.month.value_or(0), components.day.value_or(0)};
}

}  // namespace

QCoro::Task<Result<QList<HealthRingDay>>> readRingDays(qint64 days, healthstore::HealthStore& store,
                                                       WidgetDataContext context, CancellationToken token) {
    // Today counts as one of the days: for 7 the offset is -6, six days back plus today, and for 1
    // it is 0, today alone.
    const Instant start = context.startOfDay(int(1 - days));
    const healthstore::DayComponents first = dayOf(context.calendar, start);
    const healthstore::DayComponents last = dayOf(context.calendar, context.now);
    const Result<QList<healthstore::ActivitySummary>> read = co_await store.activitySummaries(first, last, token);
    if (!read) co_return failure(read.error());
    QList<HealthRingDay> ringDays;
    for (const healthstore::ActivitySummary& summary : *read) {
        const std::optional<HealthRings> rings = HealthRings::make(summary);
        if (!rings) continue;
        // The summary names its day by numbers, so it is turned into a date first and then into
        // the same day text the rest of the payload uses.
        DateComponents components;
        components.year = summary.day.year;
        components.month = summary.day.month;
        components.day = summary.day.day;
        const std::optional<Instant> date = context.calendar.date(components);
        if (!date) continue;
        ringDays.append({dayKey(context, *date), rings->move, rings->exercise, rings->stand});
    }
    // Compares the day texts; summaries with the same day keep the order the store gave them.
    std::stable_sort(ringDays.begin(), ringDays.end(),
                     [](const HealthRingDay& a, const HealthRingDay& b) { return a.day < b.day; });
    co_return ringDays;
}

QCoro::Task<Result<std::optional<QList<HealthRingDay>>>> ringHistoryPart(HealthSourceConfiguration configuration,
                                                                        PartScope scope, WidgetDataContext context) {
    const std::optional<qint64> days = configuration.options.ringDays;
    // Leaves before the step is made, so a history nobody asked for costs no query and adds no
    // timing entry.
    if (!days || !configuration.wants(QStringLiteral("ringHistory")))
        co_return std::optional<QList<HealthRingDay>>();
    HealthReadStep step(scope.times, QStringLiteral("ringHistory"));
    const Result<QList<HealthRingDay>> read = co_await readRingDays(*days, *scope.store, context, scope.token);
    // Recorded before the result is looked at, so failed reads are timed as well.
    step.done();
    if (read) co_return std::optional<QList<HealthRingDay>>(*read);
    if (std::optional<Error> passed = HealthError::passedOn(read.error())) co_return failure(std::move(*passed));
    // An absent history stands for a failed or unwanted read; a successful one without ring days
    // gives an empty list.
    co_return std::optional<QList<HealthRingDay>>();
}

}  // namespace healthread
