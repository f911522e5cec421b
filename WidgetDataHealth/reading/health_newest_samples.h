// The newest-sample searches of one reading of named series: the first series that asks for a
// key starts its search, every later one with that key awaits the same search. A search runs on
// when the series that started it is cancelled, and its answer or failure reaches every caller.
#pragma once

#include "WidgetDataHealth/model/health_results.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"
#include "platform/foundation/shared_result.h"

#include <QCoroTask>
#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>
#include <optional>

class HealthNewestSamples {
public:
    using Answer = Result<std::optional<HealthSample>>;
    // Reads the newest sample; the token is the searches' own, cancelled when they are dropped.
    using Search = std::function<QCoro::Task<Answer>(CancellationToken)>;

    HealthNewestSamples() = default;
    // Cancels the searches still running: nobody is left to wait for them.
    ~HealthNewestSamples();
    HealthNewestSamples(const HealthNewestSamples&) = delete;
    HealthNewestSamples& operator=(const HealthNewestSamples&) = delete;

    // The answer of the search under the key, started with `search` when the key is new. A
    // cancelled caller leaves with the cancellation error; the search goes on for the others.
    QCoro::Task<Answer> newest(QString key, Search search, CancellationToken caller);

private:
    // Under the lock: the search stored under the key, or a new one entered under it (true).
    std::pair<SharedResult<Answer>, bool> searchTask(const QString& key);

    static QCoro::Task<void> run(Search search, CancellationToken token, SharedResult<Answer> result);

    QMutex lock_;
    QHash<QString, SharedResult<Answer>> searches_;
    CancellationToken token_;
};
