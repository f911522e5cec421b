/*
 * Loads what a drawn page read beyond its snapshot and draws again until the reads are covered.
 * After a draw, drawUntilReadsCovered narrows the reported paths to known sources and compares
 * them with the loading's coverage; readSnapshot fetches the gap, and the redraw made by
 * pageContextRedraw runs on the new data. The caller's key set, snapshot and JSON text are shared
 * by reference, so a later draw starts from what an earlier one loaded. The helpers at the end
 * sort the part names handed to draws and format them for the log.
 */
#include "widget/render/desktop/read_tracked_redraw.h"

#include "WidgetDataKit/data_hub.h"
#include "WidgetDataKit/data_loading.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/text.h"
#include "widget/pages/page_data_request.h"
#include "widget/render/bridge/page_context.h"
#include "widget/render/bridge/page_draw.h"
#include "widget/render/desktop/unless_tapped.h"
#include "widget/renderstore/device_metrics.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <chrono>

using PageResult = HTMLWidgetRenderer::PageResult;

namespace {

// An empty path set counts as covered, so a page that read nothing known goes through without a
// load.
bool readsCovered(const WidgetDataLoading& loading, const QSet<QString>& keys, const QSet<QString>& paths) {
    return std::all_of(paths.cbegin(), paths.cend(), [&](const QString& path) { return loading.covers(keys, path); });
}

// The draw gives way: the page stays recorded as loaded for the next draw, and the loading's
// loads stop unless the shared cache still hands it to other draws.
void stepAsideFromRead(HTMLWidgetRenderer& renderer, const std::shared_ptr<WidgetDataLoading>& loading,
                       const WidgetPage& page, const QString& renderKey, QSizeF points) {
    // Recording the page here lets a later draw of the same page, digest and size skip the web
    // view load.
    renderer.renderLoaded = HTMLWidgetRenderer::RenderLoaded{QUrl::fromLocalFile(page.fileURL), renderKey, points};
    const QString requestKey = WidgetPages::dataRequestKey(WidgetPages::manifest(page));
    const auto& cache = HTMLWidgetRenderer::dataLoadingCache();
    // The match is by pointer: an entry under the same request key that holds another loading does
    // not keep this one's loads running.
    const auto entry = cache.constFind(requestKey);
    if (entry == cache.cend() || entry->loading != loading)
        loading->cancel();
}

}  // namespace

QSet<QString> knownReadPaths(const std::optional<QStringList>& read, const QSet<QString>& knownKeys) {
    // With no report to go by, whole source keys are returned, so the coverage test then asks for
    // the full sources instead of single fields.
    if (!read || read->contains(QStringLiteral("*")))
        return knownKeys;
    QSet<QString> paths;
    for (const QString& path : *read) {
        if (path.isEmpty())
            continue;
        // The text before the first dot is the source key: "health.steps" is kept whole when
        // "health" is known and dropped otherwise.
        if (knownKeys.contains(path.section(QLatin1Char('.'), 0, 0)))
            paths.insert(path);
    }
    return paths;
}

// Gives the snapshot with the set of paths it really holds, or none when a tap for the job came
// first. The caller must then give way.
QCoro::Task<std::optional<std::pair<WidgetDataSnapshot, QSet<QString>>>> HTMLWidgetRenderer::readSnapshot(
    RenderJob job, std::shared_ptr<WidgetDataLoading> loading, QSet<QString> keys) {
    const QStringList paths(keys.cbegin(), keys.cend());
    // Named values only inside co_await: g++ 12 can destroy a temporary there twice.
    const std::function<QCoro::Task<WidgetDataLoading::LoadedSnapshot>()> work = [loading, paths]() {
        return loading->snapshot(paths);
    };
    QCoro::Task<std::optional<WidgetDataLoading::LoadedSnapshot>> reading =
        unlessTapped<WidgetDataLoading::LoadedSnapshot>(job, work);
    std::optional<WidgetDataLoading::LoadedSnapshot> read = co_await reading;
    if (!read)
        co_return std::nullopt;
    co_return std::pair{std::move(read->snapshot), std::move(read->loaded)};
}

QCoro::Task<Result<PageResult>> drawUntilReadsCovered(PageResult first, PageRedraw redraw, bool tracking,
                                                      std::shared_ptr<WidgetDataLoading> loading, QSet<QString>& keys,
                                                      HTMLWidgetRenderer& renderer, WidgetPage page,
                                                      QString renderKey, QSizeF points,
                                                      ContinuousClock::Duration& dataTime,
                                                      WidgetDataSnapshot& snapshot, QString& data,
                                                      QSet<QString>& reads, RenderJob job) {
    const QSet<QString> sourceKeys = loading->keys();
    if (!tracking) {
        // The reads are still recorded without tracking, because the render key and the manifest
        // are built from them.
        reads.unite(knownReadPaths(first.read, sourceKeys));
        co_return first;
    }

    // The renderer can be destroyed during the load below, so it is watched through a weak pointer
    // and tested after that wait.
    const QPointer<HTMLWidgetRenderer> alive(&renderer);
    PageResult result = std::move(first);
    // The test comes before the load, so with a limit of 10, passes 0 to 9 may each load and
    // redraw, and pass 10 only tests the tenth redraw and then stops.
    for (int pass = 0;; ++pass) {
        const QSet<QString> paths = knownReadPaths(result.read, sourceKeys);
        if (readsCovered(*loading, keys, paths)) {
            reads.unite(paths);
            co_return result;
        }
        if (pass == readTrackedPassLimit) {
            qCWarning(lcRender, "%s: reads still not covered after %d passes; drawn with the data at hand",
                      qPrintable(job.label()), readTrackedPassLimit);
            reads.unite(paths);
            co_return result;
        }

        const ContinuousClock::Duration started = ContinuousClock::now();
        // The keys already held are asked for again because the new snapshot replaces the old one;
        // asking for the new paths alone could lose data the page still needs.
        const QSet<QString> wanted = paths | keys;
        QCoro::Task<std::optional<std::pair<WidgetDataSnapshot, QSet<QString>>>> reading =
            renderer.readSnapshot(job, loading, wanted);
        std::optional<std::pair<WidgetDataSnapshot, QSet<QString>>> read = co_await reading;
        // This has to come before the give-way branch, which writes to the renderer.
        if (!alive)
            co_return failure(cancellationError());
        if (!read) {
            stepAsideFromRead(renderer, loading, page, renderKey, points);
            co_return failure(HTMLWidgetRenderer::SteppedAside::error());
        }
        // The caller takes this time out of its step timing, so waiting for data is not counted as
        // drawing.
        dataTime += ContinuousClock::now() - started;
        snapshot = std::move(read->first);
        keys = std::move(read->second);
        // The redraw reads this text through a pointer to the same string, so it must be replaced
        // before the redraw is started.
        data = snapshot.json;

        QCoro::Task<Result<PageResult>> redrawing = redraw();
        Result<PageResult> redrawn = co_await redrawing;
        if (!redrawn)
            co_return failure(redrawn.error());
        // The new result may report further paths, for example when loaded data opens another
        // branch of the page, so the loop tests it afresh.
        result = std::move(*redrawn);
    }
}

PageRedraw pageContextRedraw(HTMLWidgetRenderer& renderer, const RenderJob& job, RenderReason reason, QSizeF points,
                             const DeviceMetrics& metrics, const QString& appearance, Instant renderedAt,
                             DataPartsMap parts, const QString& data, std::optional<QString> drawVariant) {
    const QPointer<HTMLWidgetRenderer> target(&renderer);
    const std::optional<QString> variant = drawVariant ? drawVariant : job.target.variant;
    // The text is captured by address and the rest by value: a redraw sees the data of the latest
    // load, while metrics, date and variant stay those of the first draw.
    return [target, job, reason, points, metrics, appearance, renderedAt, parts = std::move(parts), data = &data,
            variant]() -> QCoro::Task<Result<PageResult>> {
        // The outer lambda is no coroutine, so the failure is wrapped in a small one to give a
        // task. That one captures nothing and so needs no closure to outlive the call.
        if (!target)
            return []() -> QCoro::Task<Result<PageResult>> { co_return failure(cancellationError()); }();
        const HTMLWidgetRenderer::PageContext context =
            HTMLWidgetRenderer::PageContext::forJob(renderedAt, std::nullopt, appearance, job.family, points.width(),
                                                    points.height(), metrics, reason, variant);
        return target->draw(context, job.loadState(), *data, true, parts);
    };
}

std::optional<QStringList> sortedPartFields(const AnyWidgetDataSource& source) {
    // None and an empty list differ: none means the source is not loaded by parts and stays out of
    // the parts map.
    if (!source.loadsParts())
        return std::nullopt;
    // The set has no fixed order; sorting gives the draw and the log the same list each time.
    const QSet<QString> maps = source.partMaps();
    QStringList names(maps.cbegin(), maps.cend());
    std::sort(names.begin(), names.end(), codePointLess);
    return names;
}

DataPartsMap dataPartsMap(const WidgetPage& page) {
    DataPartsMap parts;
    const WidgetDataHub request = WidgetPages::dataRequest(page);
    for (const AnyWidgetDataSource& source : request.sources()) {
        if (std::optional<QStringList> names = sortedPartFields(source))
            parts.insert(source.key(), std::move(*names));
    }
    return parts;
}

QStringList fieldsWithoutStatus(const QStringList& names) {
    QStringList kept;
    for (const QString& name : names) {
        if (name != QLatin1String("status") && name != QLatin1String("error"))
            kept.append(name);
    }
    return kept;
}

QString sourceReadText(const QString& key, const DataPartsMap& parts,
                       const QHash<QString, ContinuousClock::Duration>& durations) {
    const auto names = parts.constFind(key);
    // A source outside the map is written without its duration, even when one is known.
    if (names == parts.cend())
        return key;
    QString text = key;
    if (!names->isEmpty())
        text += QLatin1Char('(') + names->join(QStringLiteral(", ")) + QLatin1Char(')');
    if (const auto took = durations.constFind(key); took != durations.cend())
        text += QLatin1Char(' ') + QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(*took).count()) +
                QStringLiteral("ms");
    return text;
}
