/*
 * Draws a list of widget jobs in one shared web view and stores their pictures with a manifest.
 * drawRenderJobs fixes the values common to the call, prepares page and data once per target, then
 * runs its jobs in turn; drawJob loads the page, draws each moment, and finishMoment takes and
 * encodes both appearances. A tap whose action begins with "ve-" starts from an empty data request
 * and loads what the page turns out to read, while other renders load everything first. Ordinary
 * renders give way to waiting taps at several points, and a job's files are written only after its
 * last moment.
 */
#include "widget/render/desktop/render_jobs.h"

#include "WidgetDataKit/data_loading.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/text.h"
#include "platform/foundation/uuid.h"
#include "widget/pages/page_data_request.h"
#include "widget/pages/page_store.h"
#include "widget/render/bridge/page_context.h"
#include "widget/render/bridge/page_draw.h"
#include "widget/render/desktop/read_tracked_redraw.h"
#include "widget/render/desktop/render_input_key.h"
#include "widget/render/desktop/render_output.h"
#include "widget/render/desktop/unless_tapped.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/display_size.h"
#include "widget/renderstore/picture_encoding.h"
#include "widget/renderstore/refresh_log.h"
#include "widget/renderstore/render_manifest.h"

#include <QMap>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <cmath>

using PageResult = HTMLWidgetRenderer::PageResult;
using Output = HTMLWidgetRenderer::Output;

namespace {

// Made on first use and kept for the process: tap key to the paths that tap's draws read.
QHash<QString, QSet<QString>>& readMemo() {
    static QHash<QString, QSet<QString>> memo;
    return memo;
}

// An empty function, the initial state, selects background encoding.
std::function<std::optional<EncodedPicture>(const QImage&)>& lookEncoder() {
    static std::function<std::optional<EncodedPicture>(const QImage&)> encoder;
    return encoder;
}

// Fractions are cut off and a negative duration becomes 0, so 12.9 ms is written as 12.
qint64 wholeMilliseconds(ContinuousClock::Duration duration) {
    return std::max<qint64>(0, std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

// The values made once per call and shared by every job.
struct CallValues {
    RenderReason reason = RenderReason::app;
    std::optional<QString> action;
    bool quick = false;
    bool tap = false;
    // A tap whose action begins with "ve-".
    bool veTap = false;
    ContinuousClock::Duration waited{};
    DeviceMetrics metrics;
    // One date serves the whole call: it is the manifest's render time and the moment drawn when
    // the data gives none.
    Instant renderDate;
    // Part of the picture file names, so pictures of this call do not take the names of an earlier
    // call's.
    QString runID;
};

// One page and its data, for every job of its target.
struct TargetValues {
    WidgetPage page;
    std::optional<QString> drawVariant;
    std::shared_ptr<WidgetDataLoading> loading;
    DataPartsMap parts;
    // The snapshot, its JSON text and the loaded keys describe the same load and change together
    // when a draw needs more data. They carry over to the target's later moments and jobs.
    WidgetDataSnapshot snapshot;
    QString data;
    QSet<QString> loadedKeys;
    QList<Instant> moments;
    QString pageDigest;
};

// The bytes and path of the last frosted copy put into a job's files.
struct FrostRecord {
    // Bytes and path are set together; both are empty until the first frosted copy is named.
    std::optional<QByteArray> bytes;
    std::optional<QString> path;
};

struct JobValues {
    RenderJob job;
    QSizeF points;
    QString sizeSource;
    QString otherAppearance;
    bool tap = false;
    ContinuousClock::Duration start{};
    ContinuousClock::Duration mark{};
    // Time spent loading data since the last mark, added by the read-tracked redraw.
    ContinuousClock::Duration paused{};
    QStringList steps;
    // Covers page, size, metrics and locale with empty data and state texts, so it stays equal
    // while only data or state change.
    QString pageKey;
    bool otherLookSame = false;
    QSet<QString> reads;
    QList<RenderEntry> entries;
    // Both lists run parallel to the entries; their last elements are what the next moment is
    // compared with.
    QList<QByteArray> keptPictures;
    QList<QByteArray> keptOtherPictures;
    QMap<QString, QByteArray> pictureFiles;
    FrostRecord lastFrost;
    FrostRecord lastOtherFrost;
    std::optional<SeeThroughFills> seeThrough;

    // A step line of a tap render: the name and the whole milliseconds since the last mark, less
    // the time paused for data since then.
    void timed(const QString& name) {
        if (!tap)
            return;
        const ContinuousClock::Duration now = ContinuousClock::now();
        // If 300 ms passed since the mark and 120 of them went to loading data, "picture" is
        // logged as "picture 180".
        steps.append(name + QLatin1Char(' ') + QString::number(wholeMilliseconds(now - mark - paused)));
        mark = now;
        paused = {};
    }
};

struct LookPictures {
    QImage picture;
    std::optional<QByteArray> frost;
};

struct EntryFiles {
    QString image;
    QString otherImage;
    std::optional<QString> frost;
    std::optional<QString> otherFrost;
};

std::function<QCoro::Task<WidgetDataSnapshot>()> wholeSnapshotWork(std::shared_ptr<WidgetDataLoading> loading) {
    // The closure owns a share of the loading, so the loading lives at least as long as the work
    // that may start it.
    return [loading]() { return loading->snapshot(); };
}

// Started by a ve- tap that read these paths before; never awaited, its result dropped.
QCoro::Task<void> prefetchRememberedReads(std::shared_ptr<WidgetDataLoading> loading, QStringList paths) {
    QCoro::Task<WidgetDataLoading::LoadedSnapshot> reading = loading->snapshot(paths);
    co_await reading;
}

// Reduces hotspots to their actions, keeping order and absent actions, so that two moments can be
// compared by what a tap would do.
QList<std::optional<QString>> hotspotActions(const QList<HTMLHotspot>& hotspots) {
    QList<std::optional<QString>> actions;
    for (const HTMLHotspot& hotspot : hotspots)
        actions.append(hotspot.action);
    return actions;
}

QString entryPath(const QString& pageID, const QString& stem, const QString& runID, bool other, int index,
                  bool frost) {
    // Page "clock", stem "small", run "1a2b3c4d", other look, index 2 and frosted give
    // "Renders/clock/small-1a2b3c4do-2-frost.png"; the first look's plain picture has no "o" and
    // ends in "-2.png".
    return QStringLiteral("Renders/") + pageID + QLatin1Char('/') + stem + QLatin1Char('-') + runID +
           (other ? QStringLiteral("o") : QString()) + QLatin1Char('-') + QString::number(index) +
           (frost ? QStringLiteral("-frost.png") : QStringLiteral(".png"));
}

std::optional<QByteArray> frostBytes(const std::optional<QImage>& frosted) {
    if (!frosted)
        return std::nullopt;
    // A copy that cannot be encoded counts as no frosted copy, so the render goes on, whereas a
    // failed main picture ends it.
    const std::optional<EncodedPicture> encoded = pictureBytes(*frosted, false);
    if (!encoded)
        return std::nullopt;
    return encoded->bytes;
}

// The look's picture and, for a see-through page, its frosted copy's PNG bytes.
QCoro::Task<Result<LookPictures>> takeLookPictures(HTMLWidgetRenderer& renderer, QSizeF points, double scale) {
    QCoro::Task<Result<QImage>> taking = renderer.snapshot(points.width(), points.height(), scale);
    Result<QImage> picture = co_await taking;
    if (!picture)
        co_return failure(picture.error());
    // Both pictures must come from the same draw, so no other draw may be started between these
    // two steps.
    QCoro::Task<Result<std::optional<QImage>>> frosting =
        renderer.snapshotFrost(points.width(), points.height(), scale);
    Result<std::optional<QImage>> frosted = co_await frosting;
    if (!frosted)
        co_return failure(frosted.error());
    co_return LookPictures{std::move(*picture), frostBytes(*frosted)};
}

// Both looks' PNG bytes, encoded side by side off the GUI thread; the other look's are the
// first's when it is the same. Both encodings are always awaited.
QCoro::Task<Result<std::pair<EncodedPicture, EncodedPicture>>> encodeLookPictures(QImage first, QImage other,
                                                                                   bool same, QString firstPath) {
    std::optional<EncodedPicture> firstBytes;
    std::optional<EncodedPicture> otherBytes;
    // A set encoder runs here on the calling thread and is not asked for the other look when both
    // are the same.
    if (const auto& encoder = lookEncoder()) {
        firstBytes = encoder(first);
        if (!same)
            otherBytes = encoder(other);
    } else {
        // Both tasks are created before either is awaited, which is what lets the two encodings
        // overlap.
        QCoro::Task<std::optional<EncodedPicture>> firstEncoding = encodePictureInBackground(std::move(first), false);
        QCoro::Task<std::optional<EncodedPicture>> otherEncoding =
            encodePictureUnlessSkipped(same, std::move(other), false);
        firstBytes = co_await firstEncoding;
        otherBytes = co_await otherEncoding;
    }
    // Tested only after both waits, so a failure of the first encoding does not leave the second
    // one running unattended.
    if (!firstBytes)
        co_return failure(FileErrors::fileWriteUnknown(firstPath));
    if (same)
        co_return std::pair{*firstBytes, *firstBytes};
    // The error names the first look's path here too, as the caller passes no other.
    if (!otherBytes)
        co_return failure(FileErrors::fileWriteUnknown(firstPath));
    co_return std::pair{std::move(*firstBytes), std::move(*otherBytes)};
}

// Names the entry's files and registers the new ones; an unchanged frosted copy keeps the file
// that already holds its bytes.
EntryFiles nameEntryFiles(JobValues& job, const QString& runID, int index, const EncodedPicture& first,
                          const EncodedPicture& other, const std::optional<QByteArray>& firstFrost,
                          const std::optional<QByteArray>& otherFrost) {
    const QString pageID = job.job.target.pageID;
    const QString stem = job.job.fileStem();
    EntryFiles files;
    if (firstFrost) {
        // The paths of a run of entries with the same frosted bytes all point to the file written
        // for the first of them.
        if (job.lastFrost.path && job.lastFrost.bytes == firstFrost) {
            files.frost = job.lastFrost.path;
        } else {
            const QString path = entryPath(pageID, stem, runID, false, index, true);
            job.pictureFiles.insert(path, *firstFrost);
            job.lastFrost = FrostRecord{firstFrost, path};
            files.frost = path;
        }
    }
    if (otherFrost) {
        // The other look shares the first look's file when the bytes agree. Its own record is left
        // alone, so it still names the last file written for that look.
        if (firstFrost && *otherFrost == *firstFrost) {
            files.otherFrost = files.frost;
        } else if (job.lastOtherFrost.path && job.lastOtherFrost.bytes == otherFrost) {
            files.otherFrost = job.lastOtherFrost.path;
        } else {
            const QString path = entryPath(pageID, stem, runID, true, index, true);
            job.pictureFiles.insert(path, *otherFrost);
            job.lastOtherFrost = FrostRecord{otherFrost, path};
            files.otherFrost = path;
        }
    }
    files.image = entryPath(pageID, stem, runID, false, index, false);
    job.pictureFiles.insert(files.image, first.bytes);
    // When the looks match, both names are the same path. storedOtherLookSame later relies on that
    // equality to spare a tap the second look.
    if (other.bytes == first.bytes && other.pixels == first.pixels) {
        files.otherImage = files.image;
    } else {
        files.otherImage = entryPath(pageID, stem, runID, true, index, false);
        job.pictureFiles.insert(files.otherImage, other.bytes);
    }
    return files;
}

// The look's picture that a draw of the job is followed by (HTMLWidgetRenderer::draw's
// `pictured`).
HTMLWidgetRenderer::SnapshotFrame lookFrame(const CallValues& call, const JobValues& job) {
    // Must agree with the size and scale given to takeLookPictures, since this frame announces
    // that very picture to the draw.
    return {job.points.width(), job.points.height(), call.metrics.scale};
}

// Takes out, when the job ends, the strip of a draw armed for a picture that was not taken.
struct ArmedStripDrop {
    // The weak pointer turns the clean-up into nothing when the renderer was destroyed before the
    // job's frame.
    QPointer<HTMLWidgetRenderer> renderer;
    ~ArmedStripDrop() {
        if (renderer)
            renderer->dropArmedSnapshot();
    }
};

HTMLWidgetRenderer::PageContext contextFor(const CallValues& call, const TargetValues& target, const JobValues& job,
                                           Instant date, const std::optional<QString>& action,
                                           const std::optional<QString>& appearance) {
    // The variant comes from the target, where a missing one has been replaced by the page's
    // first, not from the job.
    return HTMLWidgetRenderer::PageContext::forJob(date, action, appearance, job.job.family, job.points.width(),
                                                   job.points.height(), call.metrics, call.reason, target.drawVariant);
}

// The completion step after a look's tracked draw: the job's reads grow by what the draw read;
// a ve- tap loads what it read and the look did not have, and draws the look again.
QCoro::Task<Result<PageResult>> completeDraw(HTMLWidgetRenderer& renderer, const CallValues& call,
                                             TargetValues& target, JobValues& job, PageResult drawn, Instant date,
                                             QString appearance) {
    // The redraw keeps the address of the target's data text, so the target values must stay in
    // place until this step has been awaited.
    const PageRedraw redraw = pageContextRedraw(renderer, job.job, call.reason, job.points, call.metrics, appearance,
                                                date, target.parts, target.data, target.drawVariant);
    // For renders other than ve- taps tracking is off: the first result comes straight back and
    // the job's reads are merely extended.
    QCoro::Task<Result<PageResult>> covering = drawUntilReadsCovered(
        std::move(drawn), redraw, call.veTap, target.loading, target.loadedKeys, renderer, target.page,
        target.pageDigest, job.points, job.paused, target.snapshot, target.data, job.reads, job.job);
    Result<PageResult> result = co_await covering;
    co_return result;
}

// Pictures, the other look and the entry of one drawn moment; a moment that repeats the last
// kept entry is dropped.
QCoro::Task<Result<void>> finishMoment(HTMLWidgetRenderer& renderer, const CallValues& call, TargetValues& target,
                                       JobValues& job, int index, Instant date, PageResult first) {
    const double scale = call.metrics.scale;
    job.timed(QStringLiteral("draw"));
    QCoro::Task<Result<LookPictures>> taking = takeLookPictures(renderer, job.points, scale);
    Result<LookPictures> firstLook = co_await taking;
    if (!firstLook)
        co_return failure(firstLook.error());
    // The see-through fills of the first moment stand for the whole manifest.
    if (index == 0)
        job.seeThrough = first.seeThrough;
    job.timed(QStringLiteral("picture"));
    if (job.tap)
        job.steps.append(QLatin1Char('(') + renderer.lastSnapshot + QStringLiteral(", clear ") +
                         (renderer.clear() ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')'));

    // True from the start only when a tap may trust the stored manifest; the other appearance is
    // then not drawn at all.
    bool same = job.otherLookSame;
    LookPictures otherLook;
    QList<HTMLHotspot> otherHotspots = first.hotspots;
    if (!same) {
        // No action goes into this context: the moment's main draw carried it, and the second look
        // should show the outcome and not apply it again.
        const HTMLWidgetRenderer::PageContext context =
            contextFor(call, target, job, date, std::nullopt, job.otherAppearance);
        QCoro::Task<Result<PageResult>> drawing =
            renderer.draw(context, job.job.loadState(), target.data, true, target.parts, lookFrame(call, job));
        Result<PageResult> drawn = co_await drawing;
        if (!drawn)
            co_return failure(drawn.error());
        // The other appearance may read paths the first did not, so its reads are completed and
        // recorded as well.
        QCoro::Task<Result<PageResult>> completing =
            completeDraw(renderer, call, target, job, std::move(*drawn), date, job.otherAppearance);
        Result<PageResult> other = co_await completing;
        if (!other)
            co_return failure(other.error());
        // A page that gives no answer counts as the same. The armed picture is then dropped,
        // because no snapshot follows this draw.
        if (other->sameAsOther.value_or(true)) {
            renderer.dropArmedSnapshot();
            same = true;
        } else {
            QCoro::Task<Result<LookPictures>> takingOther = takeLookPictures(renderer, job.points, scale);
            Result<LookPictures> taken = co_await takingOther;
            if (!taken)
                co_return failure(taken.error());
            otherLook = std::move(*taken);
            otherHotspots = other->hotspots;
        }
    }
    if (same) {
        otherLook = LookPictures{firstLook->picture, firstLook->frost};
        otherHotspots = first.hotspots;
        job.timed(QStringLiteral("other look the same"));
    } else {
        job.timed(QStringLiteral("other look"));
    }

    // The number is the count of entries kept so far, not the moment's index. Here the path serves
    // only to name the file in an encoding error.
    const QString firstPath = entryPath(job.job.target.pageID, job.job.fileStem(), call.runID, false,
                                        int(job.entries.size()), false);
    QCoro::Task<Result<std::pair<EncodedPicture, EncodedPicture>>> encoding =
        encodeLookPictures(firstLook->picture, otherLook.picture, same, firstPath);
    Result<std::pair<EncodedPicture, EncodedPicture>> encoded = co_await encoding;
    if (!encoded)
        co_return failure(encoded.error());
    job.timed(QStringLiteral("png"));

    // Both looks and the hotspot actions must match the last kept entry. If moments 0, 1 and 2 are
    // drawn and 1 repeats 0, entries remain for 0 and 2, the latter with file number 1, and 0's
    // picture stands until 2.
    if (index >= 1 && !job.entries.isEmpty() && encoded->first.bytes == job.keptPictures.last() &&
        encoded->second.bytes == job.keptOtherPictures.last() &&
        hotspotActions(first.hotspots) == hotspotActions(job.entries.last().hotspots))
        co_return {};

    const EntryFiles files = nameEntryFiles(job, call.runID, int(job.entries.size()), encoded->first,
                                            encoded->second, firstLook->frost, otherLook.frost);
    // Appended together with the entry, after the repeat test, so the lists keep equal lengths.
    job.keptPictures.append(encoded->first.bytes);
    job.keptOtherPictures.append(encoded->second.bytes);
    RenderEntry entry;
    // The entry is dated with its moment, not with the time of drawing.
    entry.date = date;
    entry.imageFile = files.image;
    entry.hotspots = first.hotspots;
    entry.frostFile = files.frost;
    entry.appearance = call.metrics.appearance;
    entry.other = RenderLook{files.otherImage, otherHotspots, files.otherFrost, std::nullopt};
    job.entries.append(std::move(entry));
    co_return {};
}

// A ve- tap overtaken by another tap on the same widget: it only carries its action into the
// stored page state, then gives way.
QCoro::Task<Result<void>> giveWayToWaitingTap(HTMLWidgetRenderer& renderer, const CallValues& call,
                                              TargetValues& target, JobValues& job) {
    // The action is run against empty data and without read tracking, since no picture is taken
    // from this draw.
    const HTMLWidgetRenderer::PageContext context =
        contextFor(call, target, job, call.renderDate, call.action, std::nullopt);
    QCoro::Task<Result<PageResult>> drawing =
        renderer.draw(context, job.job.loadState(), QStringLiteral("{}"), false, DataPartsMap());
    Result<PageResult> drawn = co_await drawing;
    if (!drawn)
        co_return failure(drawn.error());
    // The state must be stored before giving way: the next tap's draw loads it, and without it
    // this tap's change would be lost.
    if (drawn->state)
        job.job.saveState(*drawn->state);
    // The record was cleared when the job began; setting it again spares the waiting tap a page
    // load.
    renderer.renderLoaded = HTMLWidgetRenderer::RenderLoaded{QUrl::fromLocalFile(target.page.fileURL),
                                                             target.pageDigest, job.points};
    HTMLWidgetRenderer::stampDataLoading(target.loading, target.page);
    // Success is not a possible result here: each path ends in a failure, which is why the caller
    // passes the error on without a test.
    co_return failure(HTMLWidgetRenderer::SteppedAside::error());
}

// Whether a tap render may take the first look for the other one: the stored manifest of the
// same page and size shows one picture for both appearances.
bool storedOtherLookSame(const RenderJob& job, const QString& pageKey) {
    const std::optional<RenderManifest> stored = RenderManifest::load(job);
    // Pictures stored for another page text, size, scale, appearance or locale say nothing about
    // this draw.
    if (!stored || stored->pageKey != pageKey)
        return false;
    // An entry without another look counts as the same, and so does a manifest with no entries.
    return std::all_of(stored->entries.cbegin(), stored->entries.cend(), [](const RenderEntry& entry) {
        return !entry.other || entry.other->imageFile == entry.imageFile;
    });
}

// Set order can differ between runs, so the reads are sorted before they go into the manifest or a
// log line.
QStringList sortedReads(const QSet<QString>& reads) {
    QStringList sorted(reads.cbegin(), reads.cend());
    std::sort(sorted.begin(), sorted.end(), codePointLess);
    return sorted;
}

// One job: the page in the web view, every moment, the manifest; its summary.
QCoro::Task<Result<Output>> drawJob(HTMLWidgetRenderer& renderer, const CallValues& call, TargetValues& target,
                                    RenderJob renderJob) {
    // Declared first so that its clean-up runs on each later exit, including failures and giving
    // way.
    const ArmedStripDrop armedStripDrop{&renderer};
    JobValues job;
    job.job = renderJob;
    job.tap = call.tap;
    if (call.tap) {
        job.steps.append(QStringLiteral("waited ") + QString::number(wholeMilliseconds(call.waited)));
    } else if (renderer.tapWaiting(std::nullopt)) {
        // An ordinary render gives way to a tap on any widget before it touches the web view or
        // the loaded record.
        co_return failure(HTMLWidgetRenderer::SteppedAside::error());
    }
    job.start = job.mark = ContinuousClock::now();

    const std::optional<QSizeF> stored = storedDisplaySize(renderJob.family);
    job.points = stored.value_or(defaultDisplaySize(renderJob.family));
    job.sizeSource = stored ? QStringLiteral("reported by widget") : QStringLiteral("fallback table");
    // An appearance other than "light" is paired with "light", so the two looks of an entry
    // differ.
    job.otherAppearance =
        call.metrics.appearance == QLatin1String("light") ? QStringLiteral("dark") : QStringLiteral("light");

    // The record is read before it is cleared. While cleared, a job that fails halfway makes the
    // next one load the page again; success or giving way sets it anew.
    const bool loaded = HTMLWidgetRenderer::isLoaded(renderer.renderLoaded, target.page, target.pageDigest, job.points);
    renderer.renderLoaded.reset();
    QWebEngineView* view = renderer.webView();
    if (!loaded || view->url().isEmpty()) {
        const double zoom = view->zoomFactor();
        // Points are rounded up before the zoom is applied, so no part of a point is cut off: a
        // width of 164.5 at zoom 1.5 becomes 165, then 247.5, then 248 pixels.
        view->setGeometry(0, 0, int(std::lround(std::ceil(job.points.width()) * zoom)),
                          int(std::lround(std::ceil(job.points.height()) * zoom)));
        QCoro::Task<Result<void>> loading = renderer.load(QUrl::fromLocalFile(target.page.fileURL));
        Result<void> load = co_await loading;
        if (!load)
            co_return failure(load.error());
    }
    job.timed(QStringLiteral("load"));

    QString memoKey;
    if (call.veTap) {
        // Asks about this job alone: a ve- tap is overtaken by a later tap on its own widget, not
        // by taps elsewhere.
        if (renderer.tapWaiting(renderJob)) {
            QCoro::Task<Result<void>> givingWay = giveWayToWaitingTap(renderer, call, target, job);
            Result<void> gaveWay = co_await givingWay;
            co_return failure(gaveWay.error());
        }
        // Built from the state before the action is applied. The same key stores the reads at the
        // end, so repeating this tap from the same state finds them.
        memoKey = QStringList{target.pageDigest, renderJob.label(), *call.action, renderJob.loadState()}.join(
            QLatin1Char('|'));
        const auto remembered = readMemo().constFind(memoKey);
        if (remembered != readMemo().cend()) {
            const QStringList paths(remembered->cbegin(), remembered->cend());
            const std::shared_ptr<WidgetDataLoading> loading = target.loading;
            // Deferred to the event loop so the draw below is started first. The renderer is the
            // timer's context, so nothing runs once it is gone, and the captured copies do not
            // depend on this job's frame.
            QTimer::singleShot(0, &renderer, [loading, paths] { prefetchRememberedReads(loading, paths); });
        }
    }

    job.pageKey = renderInputKey(renderJob, call.metrics, target.pageDigest, QString(), job.points.width(),
                                 job.points.height(), QString());
    job.otherLookSame = call.tap && storedOtherLookSame(renderJob, job.pageKey);

    for (int index = 0; index < target.moments.size(); ++index) {
        const Instant date = target.moments.at(index);
        // Tested before each moment, as a long timeline would otherwise hold up a tap. Moments
        // already drawn are discarded, because nothing has been saved yet.
        if (!call.tap && renderer.tapWaiting(std::nullopt))
            co_return failure(HTMLWidgetRenderer::SteppedAside::error());
        const HTMLWidgetRenderer::PageContext context =
            contextFor(call, target, job, date, call.action, std::nullopt);
        QCoro::Task<Result<PageResult>> drawing =
            renderer.draw(context, renderJob.loadState(), target.data, true, target.parts, lookFrame(call, job));
        Result<PageResult> drawn = co_await drawing;
        if (!drawn)
            co_return failure(drawn.error());
        if (call.veTap && index == 0)
            job.timed(QStringLiteral("first draw"));
        // The state is taken from the first moment alone: later moments show the future and must
        // not move the stored state on. It is saved before the next draw loads it.
        if (index == 0 && drawn->state)
            renderJob.saveState(*drawn->state);

        // A missing flag counts as changed. From the second moment on, an unchanged main look
        // still needs the other appearance tested before the moment may be skipped.
        if (index >= 1 && drawn->unchanged == true) {
            const HTMLWidgetRenderer::PageContext otherContext =
                contextFor(call, target, job, date, std::nullopt, job.otherAppearance);
            // No picture frame is passed, because this draw only asks whether the other look
            // changed.
            QCoro::Task<Result<PageResult>> probing =
                renderer.draw(otherContext, renderJob.loadState(), target.data, true, target.parts);
            Result<PageResult> probe = co_await probing;
            if (!probe)
                co_return failure(probe.error());
            // Skipped with no picture or entry: the previous entry stays in force until the next
            // one's date.
            if (probe->unchanged == true)
                continue;
            // The web view now shows the other appearance, so the main one must be drawn again
            // before its picture is taken.
            const HTMLWidgetRenderer::PageContext againContext =
                contextFor(call, target, job, date, std::nullopt, std::nullopt);
            QCoro::Task<Result<PageResult>> drawingAgain = renderer.draw(
                againContext, renderJob.loadState(), target.data, true, target.parts, lookFrame(call, job));
            Result<PageResult> again = co_await drawingAgain;
            if (!again)
                co_return failure(again.error());
            // From here the repeated draw stands in for the first, with its own reads, hotspots
            // and flags.
            drawn = std::move(again);
        }

        QCoro::Task<Result<PageResult>> completing =
            completeDraw(renderer, call, target, job, std::move(*drawn), date, call.metrics.appearance);
        Result<PageResult> completed = co_await completing;
        if (!completed)
            co_return failure(completed.error());
        QCoro::Task<Result<void>> finishing =
            finishMoment(renderer, call, target, job, index, date, std::move(*completed));
        Result<void> finished = co_await finishing;
        if (!finished)
            co_return failure(finished.error());
    }

    // Covers only what the job read, so a change in other data leaves the key valid.
    const QString dataText = target.snapshot.fingerprintOf(job.reads);
    RenderManifest manifest;
    manifest.width = job.points.width();
    manifest.height = job.points.height();
    manifest.scale = call.metrics.scale;
    manifest.renderedAt = call.renderDate;
    // The state is loaded again here, after the action's result was stored, so the key describes
    // the state the pictures show.
    manifest.key = renderInputKey(renderJob, call.metrics, target.pageDigest, dataText, job.points.width(),
                                  job.points.height(), renderJob.loadState());
    manifest.pageKey = job.pageKey;
    manifest.reads = sortedReads(job.reads);
    // A quick render holds the present moment alone. Marked incomplete, it is not taken as current
    // later, and a full render follows.
    manifest.complete = !call.quick;
    manifest.seeThrough = job.seeThrough;
    manifest.entries = job.entries;
    // Pictures and manifest are handed over in one call. Until it succeeds, the loaded record
    // stays clear and the tap's reads are not remembered.
    const Result<void> saved = RenderManifest::save(job.pictureFiles, manifest, renderJob);
    if (!saved)
        co_return failure(saved.error());
    job.timed(QStringLiteral("save"));
    renderer.renderLoaded = HTMLWidgetRenderer::RenderLoaded{QUrl::fromLocalFile(target.page.fileURL),
                                                             target.pageDigest, job.points};
    if (call.veTap)
        RenderJobsTesting::insertIntoTapReadMemo(memoKey, job.reads);

    Output output;
    output.target = renderJob.target;
    output.family = renderJob.family;
    output.points = job.points;
    // At scale 2, 164.5 points give 329 pixels.
    output.pixels = QSizeF(roundHalfAway(job.points.width() * call.metrics.scale),
                           roundHalfAway(job.points.height() * call.metrics.scale));
    output.sizeSource = job.sizeSource;
    output.hotspots = job.entries.isEmpty() ? 0 : int(job.entries.first().hotspots.size());
    output.entries = int(job.entries.size());
    output.reads = *manifest.reads;
    if (call.tap)
        output.steps = stepReadText(job.reads, target.loading->durations()) + QStringLiteral(" · ") +
                       job.steps.join(QStringLiteral(", "));
    output.milliseconds = int(wholeMilliseconds(ContinuousClock::now() - job.start));
    co_return output;
}

// The page, its draw variant, its loading and its data snapshot; none when the page is gone.
// Fails with SteppedAside when a tap comes in during an ordinary render's data load.
QCoro::Task<Result<std::optional<TargetValues>>> prepareTarget(HTMLWidgetRenderer& renderer, const CallValues& call,
                                                               WidgetTarget target) {
    const std::optional<WidgetPage> page = WidgetPages::pageWithID(target.pageID);
    const std::optional<QString> text = page ? pageFileText(*page) : std::nullopt;
    // A missing page and one whose text cannot be read are treated alike: logged and returned as
    // an empty success, so the call goes on with its other targets.
    if (!text) {
        appendRefreshLog(target.description() + QStringLiteral(": page no longer exists"));
        co_return std::optional<TargetValues>();
    }
    TargetValues values;
    values.page = *page;
    values.drawVariant = target.variant;
    // A target without a variant draws the page's first one, while its files and state keep the
    // job's own naming.
    if (!values.drawVariant) {
        const WidgetPage::Manifest manifest = WidgetPages::manifest(*page);
        if (!manifest.variants.isEmpty())
            values.drawVariant = manifest.variants.first().id;
    }
    values.loading = HTMLWidgetRenderer::dataLoadingForPage(*page, call.veTap);
    values.parts = dataPartsMap(*page);

    if (call.veTap) {
        // An empty path list makes this a quick start: the first draw runs on what this gives, and
        // completeDraw loads the rest once the page has reported its reads.
        QCoro::Task<WidgetDataLoading::LoadedSnapshot> reading = values.loading->snapshot(QStringList());
        WidgetDataLoading::LoadedSnapshot read = co_await reading;
        values.snapshot = std::move(read.snapshot);
        values.loadedKeys = std::move(read.loaded);
    } else {
        if (call.tap) {
            // A tap's own load is awaited in full; only renders that are not taps may be
            // interrupted by one here.
            QCoro::Task<WidgetDataSnapshot> reading = values.loading->snapshot();
            values.snapshot = co_await reading;
        } else {
            QCoro::Task<std::optional<WidgetDataSnapshot>> reading =
                renderer.unlessTapped<WidgetDataSnapshot>(std::nullopt, wholeSnapshotWork(values.loading));
            std::optional<WidgetDataSnapshot> read = co_await reading;
            if (!read)
                co_return failure(HTMLWidgetRenderer::SteppedAside::error());
            values.snapshot = std::move(*read);
        }
        // A whole snapshot counts as holding all the loading's sources. For a ve- tap the set is
        // what the snapshot reported instead.
        values.loadedKeys = values.loading->keys();
        // A ve- tap logs its failures after its jobs, since its data arrives while they are drawn.
        logFailedSources(values.snapshot);
    }
    values.data = values.snapshot.json;
    // Quick renders and data without moments get one moment, the call's date, so the list is not
    // empty and each job draws at least once.
    values.moments = call.quick || values.snapshot.moments.isEmpty() ? QList<Instant>{call.renderDate}
                                                                     : values.snapshot.moments;
    values.pageDigest = shortSHA256Hex(*text);
    co_return std::optional<TargetValues>(std::move(values));
}

}  // namespace

// Groups the read paths by source for the refresh log. With "health.steps", "health.status" and
// "weather" read and 120 ms recorded for health, the text is "read health(steps) 120ms, weather".
QString stepReadText(const QSet<QString>& reads, const QHash<QString, ContinuousClock::Duration>& took) {
    if (reads.isEmpty())
        return QStringLiteral("read no data");
    QMap<QString, QStringList> fields;
    for (const QString& path : sortedReads(reads)) {
        const qsizetype dot = path.indexOf(QLatin1Char('.'));
        // A path without a dot names a whole source: it creates the group but adds no field, so no
        // brackets follow unless other paths add some.
        QStringList& named = fields[dot < 0 ? path : path.left(dot)];
        if (dot >= 0)
            named.append(path.mid(dot + 1));
    }
    QStringList sources(fields.keyBegin(), fields.keyEnd());
    // The map orders its keys by UTF-16 unit, so they are sorted again to follow the same order as
    // the paths.
    std::sort(sources.begin(), sources.end(), codePointLess);
    QStringList texts;
    for (const QString& key : sources) {
        QString text = key;
        const QStringList kept = fieldsWithoutStatus(fields.value(key));
        if (!kept.isEmpty())
            text += QLatin1Char('(') + kept.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (const auto time = took.constFind(key); time != took.cend())
            text += QLatin1Char(' ') + QString::number(wholeMilliseconds(*time)) + QStringLiteral("ms");
        texts.append(text);
    }
    return QStringLiteral("read ") + texts.join(QStringLiteral(", "));
}

namespace RenderJobsTesting {

const QHash<QString, QSet<QString>>& tapReadMemo() { return readMemo(); }

void insertIntoTapReadMemo(const QString& key, const QSet<QString>& reads) {
    QHash<QString, QSet<QString>>& memo = readMemo();
    // The memo is emptied as a whole when full, which bounds its size without tracking age. The
    // cost is one tap without a prefetch for each forgotten key.
    if (memo.size() >= tapReadMemoLimit)
        memo.clear();
    memo.insert(key, reads);
}

void clearTapReadMemo() { readMemo().clear(); }

// Passing an empty function brings back background encoding. The setting is shared by all
// renderers in the process.
void setLookEncoder(std::function<std::optional<EncodedPicture>(const QImage&)> encoder) {
    lookEncoder() = std::move(encoder);
}

}  // namespace RenderJobsTesting

namespace {

// Runs the jobs one after another, as they share one web view. The first failure ends the call and
// drops the summaries gathered so far, though manifests saved by earlier jobs remain.
QCoro::Task<Result<QList<Output>>> drawRenderJobs(HTMLWidgetRenderer& renderer, RenderReason reason,
                                                  std::optional<QString> action, bool quick, QList<RenderJob> jobs,
                                                  ContinuousClock::Duration waited) {
    const QPointer<HTMLWidgetRenderer> self(&renderer);
    CallValues call;
    call.reason = reason;
    call.action = action;
    call.quick = quick;
    call.tap = reason == RenderReason::tap;
    // The action is tested for presence here, which is what allows drawJob to read it without a
    // test of its own.
    call.veTap = call.tap && action && action->startsWith(QLatin1String("ve-"));
    call.waited = waited;
    call.metrics = DeviceMetrics::current();
    call.renderDate = Instant::now();
    call.runID = freshUUIDString().left(8);

    QList<WidgetTarget> targets;
    // Targets keep the order in which they first appear, and summaries follow it: jobs A small, B
    // small, A large are drawn as A small, A large, B small.
    for (const RenderJob& job : jobs) {
        if (!targets.contains(job.target))
            targets.append(job.target);
    }

    QList<Output> summaries;
    for (const WidgetTarget& target : targets) {
        QCoro::Task<Result<std::optional<TargetValues>>> preparing = prepareTarget(renderer, call, target);
        Result<std::optional<TargetValues>> prepared = co_await preparing;
        // The renderer may have been destroyed during the wait, and the reference to it must not
        // be used after that.
        if (!self)
            co_return failure(cancellationError());
        if (!prepared)
            co_return failure(prepared.error());
        if (!*prepared)
            continue;
        // Held by reference, so data that one job of the target loads on demand is already there
        // for the next.
        TargetValues& values = **prepared;
        for (const RenderJob& job : jobs) {
            if (job.target != target)
                continue;
            QCoro::Task<Result<Output>> drawing = drawJob(renderer, call, values, job);
            Result<Output> drawn = co_await drawing;
            if (!self)
                co_return failure(cancellationError());
            if (!drawn) {
                // The loading is stamped on failure too, including when the tap gave way partway
                // through its draw.
                if (call.veTap)
                    HTMLWidgetRenderer::stampDataLoading(values.loading, values.page);
                co_return failure(drawn.error());
            }
            summaries.append(std::move(*drawn));
        }
        if (call.veTap) {
            logFailedSources(values.snapshot);
            HTMLWidgetRenderer::stampDataLoading(values.loading, values.page);
        }
    }
    co_return summaries;
}

}  // namespace

QCoro::Task<Result<QList<Output>>> HTMLWidgetRenderer::renderJobs(RenderReason reason, std::optional<QString> action,
                                                                  bool quick, QList<RenderJob> jobs,
                                                                  ContinuousClock::Duration waited) {
    // The reason, jobs and action are passed by value into the task, so the caller's objects need
    // not outlive it; the renderer itself is passed by reference and watched there.
    return drawRenderJobs(*this, reason, std::move(action), quick, std::move(jobs), waited);
}
