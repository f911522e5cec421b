/*
 * Turns requested paths into as few source loads as possible and shares each load among the
 * snapshots that need it. A snapshot plans whole sources or parts, lets loadTask find or register
 * a task for each under the lock, starts the new ones after releasing it, waits, and adds results
 * that arrived from other requests. The task maps, arrived results and durations are shared state
 * guarded by lock_; the readers never change and are read without it. Operations must not be
 * started while the lock is held, since runLoad takes it too.
 */
#include "WidgetDataKit/data_loading.h"

#include <QMutexLocker>

std::shared_ptr<WidgetDataLoading> WidgetDataLoading::create(QHash<QString, Reader> readers, Make make) {
    // The constructor is private, which std::make_shared cannot reach, so the object is created
    // with new.
    return std::shared_ptr<WidgetDataLoading>(new WidgetDataLoading(std::move(readers), std::move(make)));
}

WidgetDataLoading::WidgetDataLoading(QHash<QString, Reader> readers, Make make)
    : readers_(std::move(readers)), make_(std::move(make)) {}

QSet<QString> WidgetDataLoading::keys() const {
    QSet<QString> keys;
    for (auto it = readers_.cbegin(); it != readers_.cend(); ++it) keys.insert(it.key());
    return keys;
}

QHash<QString, ContinuousClock::Duration> WidgetDataLoading::durations() const {
    QMutexLocker locker(&lock_);
    return took_;
}

void WidgetDataLoading::cancel() {
    // The tokens are copied under the lock and cancelled after its release, so anything that
    // cancelling sets off can take the lock. The tasks stay registered, so a later snapshot shares
    // them instead of starting anew.
    QList<CancellationToken> tokens;
    {
        QMutexLocker locker(&lock_);
        for (const Task& task : std::as_const(whole_)) tokens.append(task.token);
        for (const PartialLoad& load : std::as_const(partial_)) tokens.append(load.task.token);
    }
    for (const CancellationToken& token : std::as_const(tokens)) token.cancel();
}

// A path's source key and part: "key", "key.part", or "key.map.entry" when map is one of the
// source's part maps. Pieces after the third are never used.
std::optional<std::pair<QString, std::optional<QString>>> WidgetDataLoading::sourceAndPart(
    const QString& path) const {
    // Empty pieces are dropped, so "health..today" reads like "health.today", and a path of dots
    // alone names nothing.
    const QStringList pieces = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return std::nullopt;
    const auto reader = readers_.constFind(pieces.first());
    if (reader == readers_.constEnd()) return std::nullopt;
    if (!reader->maps || pieces.size() == 1) return std::pair{pieces.first(), std::optional<QString>()};
    // If "series" is a part map, "health.series.steps.x" gives "health" with part "series.steps".
    // If "today" is not one, "health.today.steps" gives just "today".
    if (pieces.size() >= 3 && reader->maps->contains(pieces.at(1)))
        return std::pair{pieces.first(), std::optional<QString>(pieces.at(1) + QLatin1Char('.') + pieces.at(2))};
    return std::pair{pieces.first(), std::optional<QString>(pieces.at(1))};
}

bool WidgetDataLoading::covers(const QSet<QString>& requested, const QString& path) const {
    const auto split = sourceAndPart(path);
    // A path that names no configured source counts as covered, because another snapshot could not
    // load anything for it.
    if (!split) return true;
    const auto& [key, part] = *split;
    if (requested.contains(key)) return true;
    if (!part) return false;
    // The dot keeps a longer key such as "sleepLog" from being taken for a part of "sleep".
    const QString prefix = key + QLatin1Char('.');
    QSet<QString> names;
    for (const QString& name : requested)
        if (name.startsWith(prefix)) names.insert(name.mid(prefix.size()));
    if (names.contains(*part)) return true;
    const QStringList pieces = part->split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // A whole map covers its entries: "health.series" covers "health.series.steps". The reverse
    // does not hold, so having one entry leaves "health.series" uncovered.
    return !pieces.isEmpty() && names.contains(pieces.first());
}

// Keeps each asked part that no earlier part set holds, itself or through its part map.
QSet<QString> WidgetDataLoading::missingParts(const QSet<QString>& asked,
                                              const std::optional<QSet<QString>>& earlier) {
    if (!earlier) return asked;
    QSet<QString> missing;
    for (const QString& part : asked) {
        // For a part without a dot this is the part itself. With "series" loaded, asking for
        // "series.steps" and "today" leaves "today"; with only "series.steps" loaded, "series" is
        // still missing.
        const QString map = part.section(QLatin1Char('.'), 0, 0);
        if (!earlier->contains(part) && !earlier->contains(map)) missing.insert(part);
    }
    return missing;
}

// The part loads of one source form a chain: each waits for the one before it and, when that
// went well, loads only the missing parts into its result; otherwise it loads all parts afresh.
WidgetDataLoading::Operation WidgetDataLoading::chainedParts(std::optional<PartialLoad> earlier,
                                                             Reader reader, QSet<QString> missing,
                                                             QSet<QString> parts) {
    // The coroutine reads its captures from this function object, which must outlive it. The
    // PendingStart in runLoad's frame keeps it.
    return [earlier = std::move(earlier), reader = std::move(reader), missing = std::move(missing),
            parts = std::move(parts)](CancellationToken token) -> QCoro::Task<SourceResult> {
        if (!earlier) co_return co_await reader.parts(parts, std::nullopt, token);
        SourceResult previous = co_await earlier->task.result.value();
        if (previous.status == WidgetDataStatus::ok)
            co_return co_await reader.parts(missing, std::move(previous), token);
        // The earlier result has nothing to build on, so loading only the missing parts would lose
        // those it was meant to bring.
        co_return co_await reader.parts(parts, std::nullopt, token);
    };
}

WidgetDataLoading::Started WidgetDataLoading::loadTask(const QString& key,
                                                       const std::optional<QSet<QString>>& parts,
                                                       QList<PendingStart>& pending) {
    const auto reader = readers_.constFind(key);
    if (reader == readers_.constEnd()) return {};
    // A whole load, running or finished, also answers requests for parts. The absent part set
    // tells the caller that the entire source is held.
    if (const auto whole = whole_.constFind(key); whole != whole_.constEnd()) return {*whole, std::nullopt};

    // Taken before the load starts, so the duration of a chained part load includes its wait for
    // the one before.
    const ContinuousClock::Duration start = ContinuousClock::now();
    if (!parts) {
        const Task task{SharedResult<SourceResult>(), CancellationToken()};
        // Registered before the load runs, so the next caller to take the lock finds this task and
        // does not start a second load.
        whole_.insert(key, task);
        pending.append(PendingStart{key, start, reader->whole, std::nullopt, task});
        return {task, std::nullopt};
    }

    std::optional<PartialLoad> earlier;
    if (const auto found = partial_.constFind(key); found != partial_.constEnd()) earlier = *found;
    const QSet<QString> missing =
        missingParts(*parts, earlier ? std::optional<QSet<QString>>(earlier->parts) : std::nullopt);
    // Nothing new is needed, so the earlier task is shared whatever its outcome. Its own part set
    // is returned because its result may hold more than was asked for.
    if (earlier && missing.isEmpty()) return {earlier->task, earlier->parts};

    // With "a" registered and "a", "b" asked for, only "b" is missing, but the new task stands for
    // both.
    const QSet<QString> partSet = (earlier ? earlier->parts : QSet<QString>()) | missing;
    const Task task{SharedResult<SourceResult>(), CancellationToken()};
    partial_.insert(key, PartialLoad{partSet, task});
    pending.append(PendingStart{key, start, chainedParts(std::move(earlier), *reader, missing, partSet),
                                partSet, task});
    return {task, partSet};
}

void WidgetDataLoading::start(QList<PendingStart> pending) {
    // A load may run straight through to the lock in runLoad before this call returns, so the
    // caller must have released it. The shared pointer keeps the loading alive until the load
    // ends.
    for (PendingStart& load : pending) runLoad(shared_from_this(), std::move(load));
}

QCoro::Task<void> WidgetDataLoading::runLoad(std::shared_ptr<WidgetDataLoading> self, PendingStart load) {
    SourceResult result = co_await load.operation(load.task.token);
    const ContinuousClock::Duration took = ContinuousClock::now() - load.start;
    {
        QMutexLocker locker(&self->lock_);
        // A whole result is final; a part result never replaces it.
        const auto arrived = self->arrived_.constFind(load.key);
        if (!load.parts || arrived == self->arrived_.constEnd() || arrived->parts)
            self->arrived_.insert(load.key, Arrived{result, load.parts});
        self->took_.insert(load.key, took);
    }
    // Fulfilled last and outside the lock: a resumed snapshot takes the lock itself and must find
    // this result already stored.
    load.task.result.fulfil(std::move(result));
}

// The caller holds the lock. Results the caller waited for itself are kept, and only sources
// absent from them are added.
void WidgetDataLoading::mergeArrived(QHash<QString, Arrived>& results) const {
    for (auto it = arrived_.cbegin(); it != arrived_.cend(); ++it)
        if (!results.contains(it.key())) results.insert(it.key(), it.value());
}

void WidgetDataLoading::startWholeLoads() {
    QList<PendingStart> pending;
    {
        QMutexLocker locker(&lock_);
        for (auto it = readers_.cbegin(); it != readers_.cend(); ++it) loadTask(it.key(), std::nullopt, pending);
    }
    start(std::move(pending));
}

QCoro::Task<WidgetDataSnapshot> WidgetDataLoading::snapshot() {
    const QSet<QString> all = keys();
    // A bare key has no part, so each source is planned as a whole.
    LoadedSnapshot loaded = co_await snapshot(QStringList(all.cbegin(), all.cend()));
    co_return std::move(loaded.snapshot);
}

QCoro::Task<WidgetDataLoading::LoadedSnapshot> WidgetDataLoading::snapshot(QStringList paths) {
    // Keeps the loading alive across the waits, even if the caller lets go of it.
    const std::shared_ptr<WidgetDataLoading> self = shared_from_this();

    // The plan: source key -> parts, or none for the whole source.
    QHash<QString, std::optional<QSet<QString>>> plan;
    for (const QString& path : std::as_const(paths)) {
        const auto split = sourceAndPart(path);
        if (!split) continue;
        const auto& [key, part] = *split;
        if (!part) {
            plan.insert(key, std::nullopt);
            continue;
        }
        const auto entry = plan.constFind(key);
        // The whole source wins in either order: a part after it is skipped here, and a bare key
        // after parts overwrites them above.
        if (entry != plan.constEnd() && !entry->has_value()) continue;
        QSet<QString> parts = entry != plan.constEnd() ? **entry : QSet<QString>();
        parts.insert(*part);
        plan.insert(key, parts);
    }

    // Every task is started in one pass before the first wait, so the sources load side by side.
    QList<std::pair<QString, Started>> waits;
    QList<PendingStart> pending;
    {
        QMutexLocker locker(&lock_);
        for (auto it = plan.cbegin(); it != plan.cend(); ++it) {
            Started started = loadTask(it.key(), it.value(), pending);
            if (started.task) waits.append({it.key(), std::move(started)});
        }
    }
    start(std::move(pending));

    QHash<QString, Arrived> results;
    // Waiting in turn does not make the loads sequential, as all of them have been started.
    for (const auto& [key, started] : std::as_const(waits)) {
        SourceResult result = co_await started.task->result.value();
        results.insert(key, Arrived{std::move(result), started.parts});
    }
    {
        QMutexLocker locker(&lock_);
        mergeArrived(results);
    }

    QSet<QString> loaded;
    QList<SourceResult> sourceResults;
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        if (!it->parts)
            loaded.insert(it.key());
        else
            for (const QString& part : *it->parts) loaded.insert(it.key() + QLatin1Char('.') + part);
        sourceResults.append(it->result);
    }
    // Composing happens outside the lock. The results come in hash order, which does not matter
    // because composing sorts them by key.
    co_return LoadedSnapshot{make_(sourceResults), loaded};
}
