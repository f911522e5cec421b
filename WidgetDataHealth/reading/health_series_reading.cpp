// The named series of one load: preferred units asked once, every series on a child of its own,
// and per series four reads started together and awaited in a fixed order.
#include "WidgetDataHealth/reading/health_series_reading.h"

#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_newest_samples.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "WidgetDataHealth/requests/health_series_failure.h"
#include "platform/foundation/child_tasks.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/raw_text.h"
#include "platform/healthstore/model/health_errors.h"

#include <QSet>
#include <algorithm>

using healthstore::ObjectKind;
using healthstore::ObjectType;
using healthstore::Unit;

namespace healthread {
namespace {

// Awaits a read and keeps its answer for the caller; the child's own outcome is only success or
// the read's failure.
template <typename T>
QCoro::Task<Result<void>> keep(QCoro::Task<Result<T>> read, std::shared_ptr<std::optional<T>> into) {
    Result<T> answer = co_await std::move(read);
    // On failure the slot stays empty, so the caller may read it only after the child has
    // succeeded.
    if (!answer) co_return failure(answer.error());
    *into = std::move(*answer);
    co_return Result<void>();
}

SeriesReadScope withToken(SeriesReadScope scope, CancellationToken token) {
    scope.token = std::move(token);
    return scope;
}

}  // namespace

// Series with the same metric, unit and end get the same key and so share one search.
QString newestSampleKey(const HealthMetric& metric, const std::optional<Unit>& unit, Instant end) {
    return metric.key + QLatin1Char('|') + (unit ? unit->unitString() : QString()) + QLatin1Char('|') +
           jsNumberText(end.secondsSince2001());
}

QCoro::Task<Result<std::optional<SeriesPoints>>> readComparisonPoints(std::optional<HealthRange::Resolved> range,
                                                                      HealthMetric metric, ObjectType type,
                                                                      std::optional<Unit> unit,
                                                                      HealthSeriesQuery query, SeriesReadScope scope) {
    // No window is a success with nothing in it, not a failure, so a query without a comparison
    // can still start this read.
    if (!range) co_return std::optional<SeriesPoints>();
    Result<SeriesPoints> points =
        co_await readSeriesPoints(std::move(metric), std::move(type), std::move(unit), query.effectiveBucket(), *range,
                                  std::move(scope));
    if (!points) co_return failure(points.error());
    co_return std::optional<SeriesPoints>(std::move(*points));
}

QCoro::Task<Result<std::optional<HealthSample>>> readNewestSample(std::shared_ptr<HealthNewestSamples> searches,
                                                                  HealthMetric metric, std::optional<Unit> unit,
                                                                  Instant end, ObjectType type,
                                                                  SeriesReadScope scope) {
    const QString key = newestSampleKey(metric, unit, end);
    HealthReadStep step(scope.times, HealthReadTimes::stepName(scope.name, QStringLiteral("newest")));
    healthstore::HealthStore* store = scope.store;
    // The search is shared by key, so it captures copies instead of references into this
    // coroutine's frame. It runs under the token it is handed; this series' own token goes
    // separately to `newest`.
    HealthNewestSamples::Search search = [metric, type, unit, end, store](CancellationToken token) {
        return findNewestSample(metric, type, unit, end, *store, std::move(token));
    };
    Result<std::optional<HealthSample>> answer = co_await searches->newest(key, std::move(search), scope.token);
    step.done();
    co_return answer;
}

QCoro::Task<Result<std::optional<QList<HealthSample>>>> readSampleList(HealthSeriesQuery query, Instant start,
                                                                       Instant end, HealthMetric metric,
                                                                       ObjectType type, std::optional<Unit> unit,
                                                                       SeriesReadScope scope) {
    const qint64 count = query.samples.value_or(0);
    // An absent count is 0 and ends here. So does a range that begins after now, as
    // readSeriesValues caps `end` at now.
    if (count <= 0 || !(start < end)) co_return std::optional<QList<HealthSample>>();
    HealthReadStep step(scope.times, HealthReadTimes::stepName(scope.name, QStringLiteral("samples")));
    // The cap is applied in 64 bits before the narrowing to int, so a huge count becomes
    // maxSamples instead of wrapping.
    Result<QList<HealthSample>> samples =
        co_await readSamples(std::move(metric), std::move(type), std::move(unit), start, end,
                             int(std::min<qint64>(count, HealthSeriesQuery::maxSamples)), *scope.store, scope.token);
    step.done();
    if (!samples) co_return failure(samples.error());
    co_return std::optional<QList<HealthSample>>(std::move(*samples));
}

// Settles the unit and the windows first, then starts all four reads before awaiting one, so that
// they can overlap. Three of them fill the slots the main series is assembled from; the comparison
// is awaited last, or cancelled when the query has none.
QCoro::Task<Result<HealthSeries>> readSeriesValues(HealthMetric metric, HealthSeriesQuery query, ObjectType type,
                                                   std::optional<Unit> preferred,
                                                   std::shared_ptr<HealthNewestSamples> searches,
                                                   SeriesReadScope scope) {
    const WidgetDataContext& context = scope.context;
    const std::optional<ResolvedUnit> resolved = resolvedUnit(metric, preferred, context.locale);
    const std::optional<Unit> unit = resolved ? std::optional<Unit>(resolved->unit) : std::nullopt;
    // Without a resolved unit the label falls back to minutes or a count, and readSeriesPoints
    // gives no points for a quantity type.
    const QString unitLabel = resolved                ? resolved->label
                              : metric.countsMinutes ? QStringLiteral("min")
                                                     : QStringLiteral("count");

    const HealthRange range = query.effectiveRange();
    const HealthRange::Resolved window = range.resolve(context);
    std::optional<HealthRange::Resolved> comparisonWindow;
    if (query.compare) comparisonWindow = range.resolve(context, *query.compare);
    const Instant readEnd = std::min(window.interval.end, context.now);
    // A range given in minutes lists its samples from the window's own start; any other range from
    // the interval's start, where the read of its points begins too.
    const Instant sampleStart = range.minutes ? window.start : window.interval.start;

    // Slots for the children to fill, shared so that they last as long as a child holds them.
    // Where two optionals nest, the outer one says that the read succeeded and the inner one
    // whether it found something.
    const auto points = std::make_shared<std::optional<SeriesPoints>>();
    const auto comparison = std::make_shared<std::optional<std::optional<SeriesPoints>>>();
    const auto newest = std::make_shared<std::optional<std::optional<HealthSample>>>();
    const auto samples = std::make_shared<std::optional<std::optional<QList<HealthSample>>>>();

    ChildTasks<void> reads(scope.token);
    // This lambda and the three below aren't coroutines: they pass copies into a task and return
    // it, so the task doesn't refer back to their captures.
    const qsizetype pointsRead = reads.start([=](CancellationToken token) {
        return keep(readSeriesPoints(metric, type, unit, range.bucket, window, withToken(scope, token)), points);
    });
    // Started even without a comparison, when it has no window and ends with nothing; both
    // branches further down rely on its index.
    const qsizetype comparisonRead = reads.start([=](CancellationToken token) {
        return keep(readComparisonPoints(comparisonWindow, metric, type, unit, query, withToken(scope, token)),
                    comparison);
    });
    const qsizetype newestRead = reads.start([=](CancellationToken token) {
        return keep(readNewestSample(searches, metric, unit, context.now, type, withToken(scope, token)), newest);
    });
    const qsizetype samplesRead = reads.start([=](CancellationToken token) {
        return keep(readSampleList(query, sampleStart, readEnd, metric, type, unit, withToken(scope, token)), samples);
    });

    const QList<qsizetype> order{pointsRead, newestRead, samplesRead};
    const Result<void> awaited = co_await reads.all(order);
    if (!awaited) co_return failure(awaited.error());
    const bool fill = query.fill.value_or(false);
    // The slots may be dereferenced only after the check above, since a child that succeeded has
    // filled its slot.
    HealthSeries series = HealthSeries::make(metric, unitLabel, (*points)->buckets, (*points)->points, **newest,
                                             **samples, fill);
    series.label = window.label;
    series.days = window.days;

    if (query.compare) {
        const QList<qsizetype> last{comparisonRead};
        const Result<void> compared = co_await reads.all(last);
        if (!compared) co_return failure(compared.error());
        // The inner value is set exactly when comparisonWindow is, which makes the uses of
        // comparisonWindow below valid.
        if (const std::optional<SeriesPoints>& other = **comparison) {
            // Made by the same factory as the main series, so that total, average, min and max are
            // worked out alike on both sides. Only the fields copied below are kept.
            const HealthSeries made =
                HealthSeries::make(metric, unitLabel, other->buckets, other->points, std::nullopt, std::nullopt, fill);
            series.comparison = HealthComparison{rawValue(*query.compare), comparisonWindow->label, comparisonWindow->days,
                                                 made.from, made.to, made.points, made.total, made.average, made.min,
                                                 made.max};
        }
    } else {
        // The three other reads have ended by now, so this stops only the comparison. Its result
        // is awaited and ignored so that the child isn't still running when `reads` goes out of
        // scope.
        reads.cancelAll();
        co_await reads.result(comparisonRead);
    }

    if (query.groupBy) series.groups = HealthSeries::makeGroups(series.points, *query.groupBy, metric, context);
    co_return series;
}

QCoro::Task<Result<std::pair<QString, HealthSeries>>> readNamedSeries(HealthSeriesQuery query, PreferredUnits units,
                                                                      std::shared_ptr<HealthNewestSamples> searches,
                                                                      SeriesReadScope scope) {
    const QString name = scope.name;
    const HealthRange range = query.effectiveRange();
    // Must come before a window or bucket is worked out, since the readers below take their
    // calendar from this context.
    scope.context = range.context(scope.context);

    const QStringList problems = query.problems();
    const std::optional<HealthMetric> metric = query.catalogMetric();
    // An invalid query is a successful answer that carries its problem; a failure here would
    // cancel the other series.
    if (!problems.isEmpty() || !metric) co_return std::pair(name, healthSeriesFailure(query, problems));

    const std::optional<ObjectType> type = objectType(*metric);
    if (!type)
        co_return std::pair(name, healthSeriesFailure(query, {QStringLiteral("\u201C") + metric->key +
                                                              QStringLiteral("\u201D needs a newer health store.")}));
    const std::optional<Unit> preferred =
        type->kind == ObjectKind::quantity ? lookUpUnit(*type, units) : std::nullopt;

    // Copied out because the scope is moved into the read below, while the token and the context
    // are needed after it.
    const CancellationToken token = scope.token;
    const WidgetDataContext context = scope.context;
    Result<HealthSeries> read = co_await readSeriesValues(*metric, query, *type, preferred, std::move(searches),
                                                          std::move(scope));
    // Tested before the answer, so that cancellation is neither returned as a finished series nor
    // written into one as a problem.
    if (token.isCancelled()) co_return failure(cancellationError());
    if (read) co_return std::pair(name, std::move(*read));

    const Error& error = read.error();
    // Errors that passedOn picks out fail this child and through it the whole load; the others end
    // in an empty series that still has its range's buckets.
    if (std::optional<Error> passed = HealthError::passedOn(error)) co_return failure(std::move(*passed));
    const std::optional<int> number = healthstore::errorNumber(error);
    const HealthRange::Resolved window = range.resolve(context);
    HealthSeries empty = HealthSeries::make(*metric, QString(), HealthBuckets(range.bucket, window.interval, context.calendar),
                                            {}, std::nullopt, std::nullopt, query.fill.value_or(false));
    // Errors 5 and 11 leave the series empty without a problem. An error without a number compares
    // unequal to both and so gets the text.
    if (number != 5 && number != 11) empty.problem = QStringLiteral("couldn't read it: ") + error.description();
    co_return std::pair(name, std::move(empty));
}

QCoro::Task<Result<QMap<QString, HealthSeries>>> readSeries(HealthOptions options, healthstore::HealthStore& store,
                                                            WidgetDataContext context, const WidgetDataCache* cache,
                                                            std::shared_ptr<HealthReadTimes> times,
                                                            CancellationToken token) {
    QMap<QString, HealthSeries> answer;
    if (options.series.isEmpty()) co_return answer;

    // A set, so several series of one type ask for its unit once. Metrics without a preferred unit
    // are left out.
    QSet<ObjectType> preferredTypes;
    for (const HealthSeriesQuery& query : std::as_const(options.series)) {
        const std::optional<HealthMetric> metric = HealthMetric::named(query.metric);
        if (!metric || !metric->unit || !std::holds_alternative<HealthMetric::Unit::Preferred>(metric->unit->value))
            continue;
        if (const std::optional<ObjectType> type = objectType(*metric); type && type->kind == ObjectKind::quantity)
            preferredTypes.insert(*type);
    }

    const auto searches = std::make_shared<HealthNewestSamples>();
    PreferredUnits units;
    if (!preferredTypes.isEmpty()) {
        HealthReadStep step(times, QStringLiteral("units"));
        const Result<PreferredUnits> asked = co_await preferredUnits(store, preferredTypes.values(), token);
        step.done();
        // A failed unit lookup doesn't end the load: `units` stays empty and the series go on
        // without it. Cancellation therefore needs its own test next, as the dropped error would
        // hide it.
        if (asked) units = *asked;
    }
    if (token.isCancelled()) co_return failure(cancellationError());

    // The first failing series cancels the others; its error, not theirs, is the answer.
    const CancellationToken group = token.child();
    const auto firstFailure = std::make_shared<std::optional<Error>>();
    ChildTasks<std::pair<QString, HealthSeries>> children(group);
    for (auto entry = options.series.cbegin(); entry != options.series.cend(); ++entry) {
        const SeriesReadScope scope{&store, context, cache, times, entry.key(), {}};
        const HealthSeriesQuery query = entry.value();
        // This lambda is a coroutine, so its captures live in the closure, not in the coroutine
        // frame. The closure has to stay alive until the read ends, as firstFailure and group are
        // used after the co_await.
        children.start([=](CancellationToken child) -> QCoro::Task<Result<std::pair<QString, HealthSeries>>> {
            Result<std::pair<QString, HealthSeries>> read =
                co_await readNamedSeries(query, units, searches, withToken(scope, child));
            if (!read && !*firstFailure) {
                *firstFailure = read.error();
                // Cancels the group, not the caller's token, so the token test after `all` still
                // means that the caller cancelled. Siblings that fail because of this find
                // firstFailure already set and leave the cause in place.
                group.cancel();
            }
            co_return read;
        });
    }
    Result<QList<std::pair<QString, HealthSeries>>> read = co_await children.all();
    // Prefers the recorded error, since `all` may report a sibling's cancellation instead; its own
    // error counts only when no child recorded one.
    if (!read) co_return failure(firstFailure->value_or(read.error()));
    if (token.isCancelled()) co_return failure(cancellationError());
    for (auto& [name, series] : *read) answer.insert(name, std::move(series));
    co_return answer;
}

}  // namespace healthread
