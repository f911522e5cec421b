/*
 * Lets callers that ask for the same key share one search: the map entry, made under the lock,
 * decides who starts it, and the stored result answers later callers even after it has finished.
 */
#include "WidgetDataHealth/reading/health_newest_samples.h"

#include <QMutexLocker>

HealthNewestSamples::~HealthNewestSamples() { token_.cancel(); }

std::pair<SharedResult<HealthNewestSamples::Answer>, bool> HealthNewestSamples::searchTask(const QString& key) {
    if (const auto found = searches_.constFind(key); found != searches_.constEnd()) return {*found, false};
    const SharedResult<Answer> started;
    searches_.insert(key, started);
    return {started, true};
}

// Static and by value, so the frame keeps the search's captures alive and uses no member after the
// object is gone.
QCoro::Task<void> HealthNewestSamples::run(Search search, CancellationToken token, SharedResult<Answer> result) {
    result.fulfil(co_await search(std::move(token)));
}

QCoro::Task<HealthNewestSamples::Answer> HealthNewestSamples::newest(QString key, Search search,
                                                                     CancellationToken caller) {
    std::pair<SharedResult<Answer>, bool> task;
    {
        const QMutexLocker locker(&lock_);
        task = searchTask(key);
    }
    // Started outside the lock: the search runs up to its first wait right here.
    if (task.second) run(std::move(search), token_, task.first);
    std::optional<Answer> answer = co_await task.first.value(caller);
    // An empty optional means this caller was cancelled, not that the search failed.
    if (!answer) co_return failure(cancellationError());
    co_return std::move(*answer);
}
