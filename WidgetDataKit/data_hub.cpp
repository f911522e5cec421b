/*
 * Wraps a list of sources so that a draw loads them under one set of rules. Whole and part loads
 * both run through loadSource, which checks access, loads within the time limit and turns the
 * outcome into a SourceResult; samples skip those steps but get their result from the same
 * loadedResult. Compose then makes the snapshot from the results. The public coroutine methods
 * hand copies of what they need to free coroutines, so a started task does not depend on the hub
 * object staying alive.
 */
#include "WidgetDataKit/data_hub.h"

#include "WidgetDataKit/with_timeout.h"
#include "platform/foundation/child_tasks.h"
#include "platform/foundation/logging.h"

#include <QRegularExpression>

namespace {

// The anchored pattern must match the whole key: "steps2" passes, while "", "2steps" and "my.key"
// do not. A key without a dot matters to WidgetDataLoading, which splits paths such as "key.part"
// at the dots.
bool isSourceKey(const QString& key) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z][A-Za-z0-9]*")));
    return pattern.match(key).hasMatch();
}

// Shared by loads and samples, so both carry a comparable form and moments derived in the same
// way. Both are computed from the payload given here, so a part load has to merge before calling
// this.
SourceResult loadedResult(const AnyWidgetDataSource& source, const QString& key, const AnyWidgetPayload& payload,
                          const WidgetDataContext& context) {
    SourceResult result;
    result.key = key;
    result.status = WidgetDataStatus::ok;
    result.payload = payload;
    result.comparable = source.comparable(payload);
    result.moments = source.moments(payload, context);
    return result;
}

// The source's load as the time limit runs it. Lambdas are made outside coroutine bodies:
// g++ 12 miscompiles captures of a coroutine's parameters.
std::function<QCoro::Task<Result<AnyWidgetPayload>>(CancellationToken)> loadOperation(
    const AnyWidgetDataSource& source, const std::optional<QSet<QString>>& parts, const WidgetDataContext& context) {
    return [source, parts, context](CancellationToken token) {
        // A set that is present but empty still chooses the part load; only an absent one means
        // the whole source.
        return parts ? source.load(*parts, context, std::move(token)) : source.load(context, std::move(token));
    };
}

ChildTasks<SourceResult>::Body wholeLoadChild(const WidgetDataHub& hub, const AnyWidgetDataSource& source,
                                              const WidgetDataContext& context) {
    // ChildTasks expects a Result from each body, so the plain SourceResult is wrapped as a
    // success. A source that failed to load therefore does not count as a failed child.
    return [hub, source, context](CancellationToken token) -> QCoro::Task<Result<SourceResult>> {
        co_return co_await hub.loadWhole(source, context, std::move(token));
    };
}

// The steps every load of a draw shares: the access check (without a time limit), the load
// under the hub's limit, and for a part load the merge into the previous payload. The hub, the
// source and the context are copies, so the load outlives whoever started it.
QCoro::Task<SourceResult> loadSource(WidgetDataHub hub, AnyWidgetDataSource source,
                                     std::optional<QSet<QString>> parts, std::optional<SourceResult> previous,
                                     WidgetDataContext context, CancellationToken token) {
    const QString key = source.key();
    // Access comes first because a source without it is never asked to load. The wait for this
    // answer is outside the time limit, so it takes nothing from the load's time.
    const WidgetDataAuthorization access = co_await source.loadAuthorization();
    if (access != WidgetDataAuthorization::authorized) {
        // Missing access goes to the log only, not to the diagnostics receiver, and its status is
        // derived from the access state.
        qCInfo(lcData, "%s skipped: %s", qUtf8Printable(key), qUtf8Printable(rawValue(access)));
        co_return SourceResult::skipped(key, widgetDataStatus(access));
    }

    auto operation = loadOperation(source, parts, context);
    // Running out of time and failing to load arrive here alike as an error, and both end as a
    // failed result that carries the description.
    Result<AnyWidgetPayload> loaded = co_await withTimeout(hub.loadTimeout, std::move(operation), token);
    if (!loaded) {
        const QString error = loaded.error().description();
        // A load cancelled with its draw is no fault worth reporting.
        if (!token.isCancelled() && hub.diagnostics) hub.diagnostics(key + QStringLiteral(" failed to load: ") + error);
        co_return SourceResult::failed(key, error);
    }

    AnyWidgetPayload payload = std::move(*loaded);
    // Merging needs an earlier payload of the type this source works with. Without one, the newly
    // loaded parts stand alone as the payload.
    if (parts && previous && previous->payload && source.holdsPayloadType(*previous->payload))
        payload = source.merging(*previous->payload, payload, *parts);
    co_return loadedResult(source, key, payload, context);
}

// Takes the hub by value: the coroutine's frame then owns the sources it iterates and the settings
// that compose uses after the wait.
QCoro::Task<WidgetDataSnapshot> snapshotOf(WidgetDataHub hub, WidgetDataContext context, CancellationToken token) {
    ChildTasks<SourceResult> children(token);
    for (const AnyWidgetDataSource& source : hub.sources()) children.start(wholeLoadChild(hub, source, context));
    // Loads never fail: every outcome is a result.
    const Result<QList<SourceResult>> results = co_await children.all();
    // Should the join itself give an error, the snapshot is composed from an empty list instead of
    // passing the error on.
    co_return hub.compose(results.value_or(QList<SourceResult>()), context);
}

// The list is a copy held by the coroutine, since the loop is suspended at each source while its
// answer is awaited.
QCoro::Task<QList<SourceAuthorization>> authorizationsOf(QList<AnyWidgetDataSource> sources) {
    QList<SourceAuthorization> states;
    for (const AnyWidgetDataSource& source : std::as_const(sources)) {
        const QString title = source.descriptor().title;
        // Awaited apart from the braces: g++ 12 mishandles temporaries next to a co_await there.
        const WidgetDataAuthorization authorization = co_await source.authorization();
        states.append(SourceAuthorization{source.key(), title, authorization});
    }
    co_return states;
}

// The lookup has been done by the caller, so an unknown key arrives as an absent source and ends
// at once without asking for access.
QCoro::Task<std::optional<WidgetDataAuthorization>> requestAuthorizationOf(std::optional<AnyWidgetDataSource> source) {
    if (!source) co_return std::nullopt;
    co_return co_await source->requestAuthorization();
}

// Three outcomes stay distinct: false when there is no source to act, an error when the source
// failed, and true when it performed the action.
QCoro::Task<Result<bool>> performOn(std::optional<AnyWidgetDataSource> source, WidgetAction action,
                                    WidgetDataContext context, CancellationToken token) {
    if (!source) co_return false;
    const Result<void> done = co_await source->perform(std::move(action), std::move(context), std::move(token));
    if (!done) co_return failure(done.error());
    co_return true;
}

}  // namespace

WidgetDataHub::WidgetDataHub(QList<AnyWidgetDataSource> sources, TimelinePolicy timeline_,
                             ContinuousClock::Duration loadTimeout_, WidgetDataDiagnostics diagnostics_)
    : timeline(std::move(timeline_)),
      loadTimeout(loadTimeout_),
      diagnostics(std::move(diagnostics_)),
      sources_(std::move(sources)) {
    // Duplicates are checked before the key pattern, so two sources that share a malformed key are
    // reported as duplicates. Hubs made by restricted and replacing pass through the same checks.
    QSet<QString> seen;
    for (const AnyWidgetDataSource& source : std::as_const(sources_)) {
        const QString key = source.key();
        if (seen.contains(key)) qFatal("Two data sources share the key \"%s\"", qUtf8Printable(key));
        seen.insert(key);
    }
    for (const AnyWidgetDataSource& source : std::as_const(sources_)) {
        const QString key = source.key();
        if (!isSourceKey(key)) qFatal("The data source key \"%s\" is not [a-z][A-Za-z0-9]*", qUtf8Printable(key));
    }
}

QStringList WidgetDataHub::keys() const {
    QStringList keys;
    for (const AnyWidgetDataSource& source : sources_) keys.append(source.key());
    return keys;
}

// Returns a copy of the source. The first match is the only one, because the constructor refuses
// duplicate keys.
std::optional<AnyWidgetDataSource> WidgetDataHub::source(const QString& key) const {
    for (const AnyWidgetDataSource& source : sources_)
        if (source.key() == key) return source;
    return std::nullopt;
}

WidgetDataHub WidgetDataHub::restricted(const QStringList& keys) const {
    // The keys serve only as a set, so their order and repetitions have no effect. With sources a,
    // b, c and keys c, a, c the result holds a, c.
    const QSet<QString> wanted(keys.cbegin(), keys.cend());
    QList<AnyWidgetDataSource> kept;
    for (const AnyWidgetDataSource& source : sources_)
        if (wanted.contains(source.key())) kept.append(source);
    return WidgetDataHub(kept, timeline, loadTimeout, diagnostics);
}

WidgetDataHub WidgetDataHub::replacing(const AnyWidgetDataSource& replacement) const {
    const QString key = replacement.key();
    QList<AnyWidgetDataSource> sources = sources_;
    for (AnyWidgetDataSource& source : sources) {
        if (source.key() == key) {
            source = replacement;
            // Keys are unique, so no later source can match. The replacement takes the old
            // position, which keeps the order of the sources.
            break;
        }
    }
    return WidgetDataHub(sources, timeline, loadTimeout, diagnostics);
}

QStringList WidgetDataHub::changeNotifications() const {
    QStringList names;
    // A list with a lookup is used instead of a set to keep the order. Sources naming x, y and
    // then y, z give x, y, z.
    for (const AnyWidgetDataSource& source : sources_)
        for (const QString& name : source.changeNotifications())
            if (!names.contains(name)) names.append(name);
    return names;
}

QCoro::Task<QList<SourceAuthorization>> WidgetDataHub::authorizations() const {
    return authorizationsOf(sources_);
}

QCoro::Task<std::optional<WidgetDataAuthorization>> WidgetDataHub::requestAuthorization(QString key) const {
    return requestAuthorizationOf(source(key));
}

QCoro::Task<Result<bool>> WidgetDataHub::perform(WidgetAction action, WidgetDataContext context,
                                                 CancellationToken token) const {
    // The target must be looked up before the next line moves the action away, since the lookup
    // reads the action's source key. An action without a source key gets no target.
    const std::optional<AnyWidgetDataSource> target = action.source ? source(*action.source) : std::nullopt;
    return performOn(target, std::move(action), std::move(context), std::move(token));
}

QCoro::Task<WidgetDataSnapshot> WidgetDataHub::snapshot(WidgetDataContext context, CancellationToken token) const {
    return snapshotOf(*this, std::move(context), std::move(token));
}

// Runs synchronously, without access checks, time limit or load, so each source contributes a
// result with status ok.
WidgetDataSnapshot WidgetDataHub::sampleSnapshot(const WidgetDataContext& context) const {
    QList<SourceResult> results;
    for (const AnyWidgetDataSource& source : sources_) results.append(sampleResult(source, context));
    return compose(results, context);
}

// Each reader and the compose function capture their own copies of the hub and the context, so the
// loading can outlive both the hub and the caller's context.
std::shared_ptr<WidgetDataLoading> WidgetDataHub::loading(const WidgetDataContext& context, bool lazily) const {
    QHash<QString, WidgetDataLoading::Reader> readers;
    for (const AnyWidgetDataSource& source : sources_) {
        WidgetDataLoading::Reader reader;
        // When maps stays unset, the loading ignores the part named in a path and loads the source
        // whole.
        if (source.loadsParts()) reader.maps = source.partMaps();
        reader.whole = [hub = *this, source, context](CancellationToken token) {
            return hub.loadWhole(source, context, std::move(token));
        };
        // Set for every source, but reached only for those with maps, because the loading plans
        // parts for no others.
        reader.parts = [hub = *this, source, context](QSet<QString> parts, std::optional<SourceResult> previous,
                                                      CancellationToken token) {
            return hub.loadPartial(source, std::move(parts), std::move(previous), context, std::move(token));
        };
        readers.insert(source.key(), reader);
    }
    auto loading = WidgetDataLoading::create(
        readers, [hub = *this, context](const QList<SourceResult>& results) { return hub.compose(results, context); });
    // Has to follow create: starting loads calls shared_from_this, which needs a shared pointer
    // that already owns the object.
    if (!lazily) loading->startWholeLoads();
    return loading;
}

QCoro::Task<SourceResult> WidgetDataHub::loadWhole(AnyWidgetDataSource source, WidgetDataContext context,
                                                   CancellationToken token) const {
    // Absent parts select the whole load, and without a previous result nothing is merged.
    return loadSource(*this, std::move(source), std::nullopt, std::nullopt, std::move(context), std::move(token));
}

QCoro::Task<SourceResult> WidgetDataHub::loadPartial(AnyWidgetDataSource source, QSet<QString> parts,
                                                     std::optional<SourceResult> previous, WidgetDataContext context,
                                                     CancellationToken token) const {
    return loadSource(*this, std::move(source), std::move(parts), std::move(previous), std::move(context),
                      std::move(token));
}

SourceResult WidgetDataHub::sampleResult(const AnyWidgetDataSource& source, const WidgetDataContext& context) const {
    // The sample takes the place of a loaded payload, so what compose receives has the same form
    // as after a successful load.
    return loadedResult(source, source.key(), source.configuredSample(context), context);
}

WidgetDataSnapshot WidgetDataHub::compose(const QList<SourceResult>& results, const WidgetDataContext& context) const {
    return composeWidgetDataSnapshot(results, context, timeline, diagnostics);
}
