/*
 * Coroutines that turn the context's clock and calendar into a store query, wait for the answer
 * and reduce it to the payload's types. A failed read stays distinct from a successful one that
 * found nothing, which comes back as an empty optional or map. The context and token are taken by
 * value and so live in the coroutine across the wait, but the store is a reference and must
 * outlive the task.
 */
#include "WidgetDataHealth/reading/health_day_reading.h"

#include "WidgetDataHealth/time/health_buckets.h"
#include "WidgetDataKit/day_text.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/model/activity_summary.h"
#include "platform/healthstore/model/samples.h"
#include "platform/healthstore/model/statistics.h"

#include <QList>

namespace healthread {
namespace {

const QString stepCountType = QStringLiteral("HKQuantityTypeIdentifierStepCount");
const QString sleepAnalysisType = QStringLiteral("HKCategoryTypeIdentifierSleepAnalysis");
// With a day that starts at 00:00, this moves the start of the sleep window to 18:00 the evening
// before.
constexpr qint64 lastNightLeadSeconds = 6 * 3600;

}  // namespace

QCoro::Task<Result<std::optional<HealthRings>>> readTodayRings(healthstore::HealthStore& store,
                                                               WidgetDataContext context, CancellationToken token) {
    // Today is the calendar day of the context's own time and calendar, not of the system clock.
    // The same day is passed as both ends of the range.
    const DateComponents now = context.calendar.components(context.now);
    const healthstore::DayComponents day{now.year.value_or(0), now.month.value_or(0), now.day.value_or(0)};
    const Result<QList<healthstore::ActivitySummary>> read = co_await store.activitySummaries(day, day, token);
    if (!read) co_return failure(read.error());
    if (read->isEmpty()) co_return std::optional<HealthRings>();
    // This can still be none although a summary exists, for example when its move goal rounds to
    // 0.
    co_return HealthRings::make(read->first());
}

QCoro::Task<Result<QMap<QString, double>>> readStepsByDay(Instant start, Instant end, healthstore::HealthStore& store,
                                                          WidgetDataContext context, CancellationToken token) {
    const healthstore::StatisticsQuery statistics{stepCountType, healthstore::SamplePredicate{start, end, false},
                                                  healthstore::StatisticsOption::cumulativeSum,
                                                  healthstore::Unit::fromString(QStringLiteral("count"))};
    const healthstore::CollectionQuery collection{statistics, start, healthstore::IntervalComponents{.days = 1},
                                                  context.calendar};
    const Result<QList<healthstore::Statistics>> read = co_await store.statisticsCollection(collection, token);
    if (!read) co_return failure(read.error());
    QMap<QString, double> steps;
    // An interval without a sum is skipped rather than stored as 0, so callers can tell a day
    // without data from a day with zero steps.
    for (const healthstore::Statistics& interval : *read)
        if (interval.sum) steps.insert(dayKey(context, interval.start), *interval.sum);
    co_return steps;
}

QCoro::Task<Result<std::optional<HealthSleep>>> readLastNightSleep(healthstore::HealthStore& store,
                                                                   WidgetDataContext context,
                                                                   CancellationToken token) {
    const Instant from = context.startOfToday().addingSeconds(-double(lastNightLeadSeconds));
    const healthstore::SampleQuery query{sleepAnalysisType, healthstore::SamplePredicate{from, context.now, false},
                                         healthstore::SampleSort{healthstore::SampleSort::Key::start, true},
                                         std::nullopt, std::nullopt};
    const Result<QList<healthstore::CategorySample>> read = co_await store.categorySamples(query, token);
    if (!read) co_return failure(read.error());
    QList<HealthSleep::Interval> asleep;
    // Samples with other category values are dropped before summarizing. Those kept go in with
    // their full start and end, not cut to the query window, so one that began before it counts in
    // full.
    for (const healthstore::CategorySample& sample : *read)
        if (asleepValues().contains(sample.value)) asleep.append({sample.start, sample.end});
    co_return HealthSleep::summarize(asleep);
}

}  // namespace healthread
