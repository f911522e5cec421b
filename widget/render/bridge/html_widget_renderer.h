// The off-screen drawer behind every screen that shows a widget. One class, split by file:
// html_widget_renderer.cpp holds the web view and its navigation, page_loading.cpp the page
// loads under the font lease and the snapshots, page_context.cpp the page context,
// page_draw.cpp the draw, preview_queue.cpp the preview queue and frost_snapshot.cpp the frost
// mask picture; desktop/ holds the four shared instances and their idle freezing, the turn
// queue and the page data of a draw.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/result.h"
#include "platform/foundation/shared_result.h"
#include "widget/document/model/html_widget_size.h"
#include "widget/render/bridge/page_script_calls.h"
#include "widget/renderstore/render_job.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AppGroupFiles;
class FileReadGuard;
class PendingLoad;
class GoogleFontReadLease;
class StampedGrabs;
class QTimer;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineScript;
class QWebEngineView;
class WidgetDataLoading;
struct WidgetDataSnapshot;
struct WidgetPage;
enum class RenderReason : std::uint8_t;

// Sets what the web engine reads once, before the application object and any thread: the
// container file scheme, no background throttling of off-screen pages, and the environment the
// engine would otherwise change at its start.
void prepareWebEngine();

class HTMLWidgetRenderer : public QObject {
    Q_OBJECT
public:
    static constexpr char userAgent[] =
        "Mozilla/5.0 (iPhone; CPU iPhone OS 18_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
        "Version/18.0 Mobile/15E148 Safari/604.1";
    static constexpr char hostFlagSource[] = "window.WIDGET_HOST = true;";
    static constexpr char hostFlagName[] = "widget-host-flag";
    static constexpr char chartsName[] = "ve-echarts";
    static constexpr char blankPage[] = "<!doctype html><html><body></body></html>";
    // The time a page load through the container scheme may take.
    static constexpr int schemeLoadTimeoutMs = 60000;
    // QtWebEngine refuses zoom factors outside this range.
    static constexpr double maximumZoom = 5;
    static constexpr double minimumZoom = 0.25;

    struct RenderLoaded {
        QUrl url;
        QString key;
        QSizeF size;
        friend bool operator==(const RenderLoaded&, const RenderLoaded&) = default;
    };
    struct EditorLoaded {
        QString key;
        QSizeF size;
        friend bool operator==(const EditorLoaded&, const EditorLoaded&) = default;
    };
    // page_context.h
    struct PageContext;
    // page_draw.h
    struct PageResult;
    struct DrawCall;
    // draw_records.h
    struct LookReading;
    struct EditableElement;
    struct ListFrame;
    struct LayerFrame;
    struct Found;
    struct Preview;
    struct EditorDraw;
    // editor_draw.h
    struct EditorInputs;
    struct InPlaceDraw;
    using EditorFrames = std::pair<QImage, QList<LayerFrame>>;
    // preview_draw.h
    struct PreviewData;
    using PreviewStateFor = std::function<QString(HTMLWidgetSize, const std::optional<QString>&)>;
    using OnPreview = std::function<void(HTMLWidgetSize, const Preview&)>;
    // A piece of preview work; the token is cancelled when a caller tied to it is.
    template <typename T>
    using PreviewWork = std::function<QCoro::Task<Result<T>>(CancellationToken)>;

    explicit HTMLWidgetRenderer(QObject* parent = nullptr);
    ~HTMLWidgetRenderer() override;
    HTMLWidgetRenderer(const HTMLWidgetRenderer&) = delete;
    HTMLWidgetRenderer& operator=(const HTMLWidgetRenderer&) = delete;

    QWebEngineView* webView() const { return webView_; }
    // The one layer every script the renderer runs in its page goes through.
    PageScriptCalls& scripts() const { return *scripts_; }

    // Loads a page file under a font read lease, which stays in pendingFontLease for the draw.
    QCoro::Task<Result<void>> load(QUrl pageURL);
    // Navigates to an empty document.
    QCoro::Task<Result<void>> loadBlank();
    // The picture of the view at width × height points and the scale, exactly
    // round(width × scale) × round(height × scale) pixels, proven to be of the page as it is now
    // by the frame stamp (frame_stamp.h); without a proven grab it fails.
    QCoro::Task<Result<QImage>> snapshot(double width, double height, double scale);
    // The points and scale of a snapshot.
    struct SnapshotFrame {
        double width = 0;
        double height = 0;
        double scale = 1;
    };

    // Runs the loaded page's renderWidget once with the context, state and data, and reads back
    // its answer. `parts`: for each source read by parts, its named fields (tracking only).
    // `pictured`: the snapshot that follows the draw with no other script between; when the
    // view is already at that snapshot's size and zoom, the stamp's first corner goes into the
    // frame of the draw's changes (StampedGrabs::arm). A caller that then takes no snapshot
    // calls dropArmedSnapshot. Any draw first takes out a strip armed before.
    QCoro::Task<Result<PageResult>> draw(PageContext context, QString state, QString data, bool track,
                                         QMap<QString, QStringList> parts,
                                         std::optional<SnapshotFrame> pictured = std::nullopt);
    // Takes the strip of an armed first corner that no snapshot used out of the page.
    void dropArmedSnapshot();
    // The two halves of draw: its script call under a font read lease, and the reading of the
    // render script's answer, the JSON text it returned ("{}" for any other value).
    QCoro::Task<Result<DrawCall>> prepareDraw(PageContext context, QString state, QString data, bool track,
                                              QMap<QString, QStringList> parts);
    Result<PageResult> readDrawAnswer(const DrawCall& call, const QString& answerText);
    // Whether the loaded record is this page with this key at exactly this size.
    static bool isLoaded(const std::optional<RenderLoaded>& loaded, const WidgetPage& page, const QString& key,
                         QSizeF size);
    // The picture of the page's frosted shapes alone, taken right after the draw's snapshot with
    // the same values; none when the page is not see-through or has nothing frosted.
    QCoro::Task<Result<std::optional<QImage>>> snapshotFrost(double width, double height, double scale);

    // Queues work on the renderer's one preview queue (preview_queue.h): it starts once the work
    // queued before it has ended, whatever that work's outcome. With a tie, cancelling that
    // token while the caller waits cancels the work.
    template <typename T>
    QCoro::Task<Result<T>> queuePreview(PreviewWork<T> work, std::optional<CancellationToken> tie = std::nullopt);
    // Runs a script (the body of an async function) in the isolated world against a medium
    // preview context with W.state {} and W.data from `data`; answers the script's string, ""
    // for no value, else String(value).
    QCoro::Task<Result<QString>> evaluateInPreview(QString script, QString data,
                                                   std::optional<QString> appearance = std::nullopt);

    // Runs the inspection script in the page's world once: its elements, layer frames, list
    // frames and readings (page_inspection.cpp). An answer that does not decode is empty.
    QCoro::Task<Result<Found>> inspectPage();
    // The inspection script's text, read once from ":/bridge/inspect_script.js".
    static const QString& inspectionScript();

    // The editor's live page (editor_draw.cpp): brings it up to date, draws, inspects and
    // takes the picture, as one piece of preview work followed by its settling. Runs to its end
    // whatever happens to the caller.
    QCoro::Task<Result<EditorDraw>> drawEditor(EditorInputs inputs);
    // A quick draw of the live page as loaded; none unless it is loaded at the size. Cancelling
    // the tie cancels the queued work.
    QCoro::Task<Result<std::optional<EditorFrames>>> readEditorFrames(
        QString doc, QString symbols, QString appearance, QString data, HTMLWidgetSize size, double scale,
        std::optional<CancellationToken> tie = std::nullopt);

    // Draws a saved page at each size as one piece of preview work and hands over each size's
    // preview in order (preview_draw.cpp). Cancelling the tie stops it at its next check.
    QCoro::Task<Result<void>> drawPreviews(WidgetPage page, std::optional<QString> variant, PreviewStateFor stateFor,
                                           QString label, QList<HTMLWidgetSize> sizes, bool inspect,
                                           std::optional<QString> appearance, PreviewData data,
                                           std::optional<double> minimumScale, OnPreview onPreview,
                                           std::optional<CancellationToken> tie = std::nullopt);

    void setChartsInjected(bool wanted);
    bool chartsInjected() const { return chartsInjected_; }
    void setClear(bool wanted);
    bool clear() const { return clear_; }

    std::shared_ptr<GoogleFontReadLease> pendingFontLease;
    std::optional<RenderLoaded> renderLoaded;
    std::optional<EditorLoaded> editorLoaded;
    // Settles when the newest queued preview work has ended; never fails.
    std::optional<SharedResult<bool>> previewTail;
    QString lastSnapshot;

    // The charting user script, read once per process; none when the resource is missing.
    static const std::optional<QWebEngineScript>& chartsUserScript();
    // The page copy that uses the offline fonts, or the page itself. Any thread.
    static QUrl pageURLWithFonts(const QUrl& pageURL);
    // "<width>x<height> <bits>bit alpha <alpha>".
    static QString imageSummary(const QImage& image);
    // Whether the page file holds "data-ve-echarts="; false when it cannot be read.
    static bool hasChartsMarker(const QUrl& pageURL);

    // The four shared instances, each made on its first use (desktop/renderer_instances.cpp).
    static HTMLWidgetRenderer& desktop();
    static HTMLWidgetRenderer& previews();
    static HTMLWidgetRenderer& editor();
    static HTMLWidgetRenderer& library();
    static HTMLWidgetRenderer& libraryThumbnails() { return library(); }
    // Deletes the instances made so far (each page before its profile). Runs when the
    // application's event loop ends; a main without one calls it before the application
    // object goes.
    static void releaseInstances();

    // Keeps the web view shown and its page active while the hold lives; when the last hold
    // goes and none comes back before the event loop turns, the view is hidden and its page
    // frozen, the loaded page kept (desktop/idle_freezing.cpp).
    using AwakeHold = std::shared_ptr<void>;
    AwakeHold keepAwake();
    // Hidden with a frozen page.
    bool isIdle() const { return idle_; }

    // Waits until every piece of preview work queued so far has ended, leaving the view at least
    // a blank document (desktop/preview_settling.cpp).
    QCoro::Task<void> settlePreviews();

    // The summary of one drawn job (desktop/render_output.h).
    struct Output;
    // The error of a draw that gave way to a tap.
    struct SteppedAside {
        static constexpr char code[] = "steppedAside";
        static Error error();
        static bool matches(const Error& error);
    };

    // Turns (desktop/render_turns.cpp). A turn is taken at once when nothing holds it;
    // otherwise the caller waits in the turn queue, taps before others, oldest first.
    QCoro::Task<void> takeTurn(bool tap, std::optional<RenderJob> job);
    // Waits in the turn queue until finishTurn hands the turn over; only while a turn is held.
    QCoro::Task<void> enter(bool tap, std::optional<RenderJob> job);
    // Ends the caller's turn and hands it on: the oldest waiting tap, else the oldest other.
    void finishTurn();
    // With no job: whether any tap waits. With a job: whether a tap for that job waits.
    bool tapWaiting(const std::optional<RenderJob>& job) const;
    // The step's result, or none when a matching tap was waiting already or came in while it
    // ran; a step that lost keeps running and its result is dropped (desktop/unless_tapped.h).
    template <typename T>
    QCoro::Task<std::optional<T>> unlessTapped(std::optional<RenderJob> job, std::function<QCoro::Task<T>()> work);
    // Whether a draw holds the turn.
    bool rendering() const { return rendering_; }

    // Draws the jobs of one render request while the caller holds the turn (desktop/render_jobs.h):
    // per target one page lookup and one data snapshot, per job every moment in both appearances,
    // its pictures and its manifest. One summary per job drawn; a page that is gone is logged and
    // skipped. Fails with SteppedAside when it gives way to a tap, else with the failed step's error.
    QCoro::Task<Result<QList<Output>>> renderJobs(RenderReason reason, std::optional<QString> action, bool quick,
                                                  QList<RenderJob> jobs, ContinuousClock::Duration waited);

    // Rendering the installed widgets (desktop/render_installed.cpp), the one entry of the
    // desktop render road: draws the given jobs, or one per widget now installed, while the
    // request holds the turn; reloads the widget timelines after a success when asked; leaves
    // one refresh-log line. A request without action that finds an identical one still waiting
    // for its turn joins it and shares its result. The draw runs as a task of its own, so a
    // caller that stops waiting does not stop it. A tap request overtaken by a later tap ends
    // with no summaries; any other overtaken request fails with SteppedAside.
    QCoro::Task<Result<QList<Output>>> renderInstalled(RenderReason reason, std::optional<QString> action,
                                                       bool reloadTimelines, bool quick,
                                                       std::optional<QList<RenderJob>> targets);
    // "tap " for a tap, "quick" or "full", " ", then the given jobs' labels sorted and joined
    // with ",", or "installed" when no jobs are given.
    static QString renderRequestKey(bool tap, bool quick, const std::optional<QList<RenderJob>>& targets);
    // Whether a request waits for its turn under the key.
    bool isWaiting(const QString& key) const { return waiting_.contains(key); }
    // How long a complete stored render with the current input key stays current.
    static constexpr std::chrono::seconds currentFor{600};
    // Whether the job's stored pictures need no redraw: its manifest has the input key the job
    // has now, is complete and was rendered less than currentFor ago.
    static QCoro::Task<bool> isCurrent(RenderJob job);

    // The page data of a draw, shared by every draw on any instance that asks for the same
    // data within the freshness window (desktop/page_data_loading.cpp).
    struct DataLoadingEntry {
        // When the first user finished with the loading, on the continuous clock.
        std::optional<ContinuousClock::Duration> stamp;
        std::shared_ptr<WidgetDataLoading> loading;
    };
    static constexpr std::chrono::seconds dataLoadingFreshness{5};
    static std::shared_ptr<WidgetDataLoading> dataLoadingForPage(const WidgetPage& page, bool lazy);
    static void stampDataLoading(const std::shared_ptr<WidgetDataLoading>& loading, const WidgetPage& page);
    // The same under the data request key the loading was made for.
    static void stampDataLoading(const std::shared_ptr<WidgetDataLoading>& loading, const QString& key);
    static const QHash<QString, DataLoadingEntry>& dataLoadingCache();
    // Empties the cache: the tap intent before it acts, and every data change.
    static void clearDataLoadings();
    // The continuous clock the cache reads; none restores the real one (tests).
    static void setDataLoadingClockForTesting(std::function<ContinuousClock::Duration()> clock);

    // What a desktop draw depends on (desktop/render_input_key.h, desktop/read_tracked_redraw.h).
    // The render input key the job's draw would have now; none when the job's page is not stored
    // or its file does not read as UTF-8.
    static QCoro::Task<std::optional<QString>> inputKey(RenderJob job);
    // The loading's snapshot of the keys with the data names it loaded; none when a tap for the
    // job was waiting or came in first, so that the draw gives way.
    QCoro::Task<std::optional<std::pair<WidgetDataSnapshot, QSet<QString>>>> readSnapshot(
        RenderJob job, std::shared_ptr<WidgetDataLoading> loading, QSet<QString> keys);

private:
    struct PendingNavigation {
        QUrl url;
    };

    void startNavigation(std::shared_ptr<PendingLoad> wait, const QUrl& pageURL);
    void navigate(std::shared_ptr<PendingLoad> wait, const QUrl& url, int timeoutMs);
    void cancelPendingLoad();
    void settlePendingLoad(Result<void> outcome);
    void installHostScripts();
    static QCoro::Task<Result<void>> awaitLoad(std::shared_ptr<PendingLoad> wait);
    // The view's frame at the points rounded up to whole points, at the page's zoom.
    void setViewFrame(double width, double height);
    // The zoom, view size and scale in use of a snapshot of width × height points at the scale.
    struct SnapshotView {
        double zoom = 1;
        QSize size;
        double usedScale = 1;
    };
    SnapshotView snapshotView(double width, double height, double scale) const;
    // The follow-up of a draw's call that arms the stamp for the snapshot pictured, when the
    // view is already at its size and zoom; takes out an older armed strip in any case.
    std::optional<PageScriptCalls::FollowUp> armSnapshot(const std::optional<SnapshotFrame>& pictured);
    static QCoro::Task<Result<bool>> drawPreviewsWork(QPointer<HTMLWidgetRenderer> self, CancellationToken token,
                                                      WidgetPage page, std::optional<QString> variant,
                                                      PreviewStateFor stateFor, QString label,
                                                      QList<HTMLWidgetSize> sizes, bool inspect,
                                                      std::optional<QString> appearance, PreviewData data,
                                                      std::optional<double> minimumScale, OnPreview onPreview);
    static QCoro::Task<Result<EditorDraw>> drawEditorWork(QPointer<HTMLWidgetRenderer> self,
                                                          ContinuousClock::Duration requested, EditorInputs inputs);
    // The editor draw's inner steps after the wait; every failure is the draw's.
    static QCoro::Task<Result<EditorDraw>> drawEditorSteps(QPointer<HTMLWidgetRenderer> self, EditorInputs inputs,
                                                           QStringList steps);
    static QCoro::Task<void> settleEditorDraw(QPointer<HTMLWidgetRenderer> self,
                                              SharedResult<Result<EditorDraw>> work, EditorInputs inputs,
                                              SharedResult<bool> settled);
    // The live page's update, draw and inspection as one script call: scripts run one at a time
    // in the page, so a call saves the round trips between them. No font configuration leaves
    // the page's own.
    static QCoro::Task<Result<InPlaceDraw>> drawInPlace(QPointer<HTMLWidgetRenderer> self, QString doc,
                                                        QString symbols, std::optional<QString> fontConfig,
                                                        PageContext context, QString data);
    static QCoro::Task<Result<std::optional<EditorFrames>>> readEditorFramesWork(
        QPointer<HTMLWidgetRenderer> self, CancellationToken token, QString doc, QString symbols, QString appearance,
        QString data, HTMLWidgetSize size, double scale);
    static QCoro::Task<Result<QString>> evaluateInPreviewWork(QPointer<HTMLWidgetRenderer> self, QString script,
                                                              QString data, std::optional<QString> appearance);

    QWebEngineProfile* profile_ = nullptr;
    AppGroupFiles* files_ = nullptr;
    FileReadGuard* readGuard_ = nullptr;
    QWebEngineView* webView_ = nullptr;
    QWebEnginePage* page_ = nullptr;
    PageScriptCalls* scripts_ = nullptr;
    StampedGrabs* stampedGrabs_ = nullptr;
    QTimer* loadLimit_ = nullptr;
    std::shared_ptr<PendingLoad> pendingLoad_;
    std::optional<PendingNavigation> pendingNavigation_;
    bool clear_ = false;
    bool chartsInjected_ = false;

    struct TapWait {
        std::optional<RenderJob> job;
        std::coroutine_handle<> continuation;
    };
    struct TapWatcher {
        std::optional<RenderJob> job;
        std::function<void()> tapped;
    };
    class TurnWait;
    template <typename T>
    class Race;

    // The continuation runs on a later turn of the event loop, never inside the caller.
    void resumeLater(std::coroutine_handle<> continuation);
    void enterWaiting(bool tap, std::optional<RenderJob> job, std::coroutine_handle<> continuation);
    void removeTapWatcher(int number);

    void releaseAwake();
    void wake();
    void sleepIfIdle();

    bool rendering_ = false;
    QList<TapWait> tapsWaiting_;
    QList<std::coroutine_handle<>> othersWaiting_;
    QMap<int, TapWatcher> tapWatchers_;
    // Render requests without action that wait for their turn, by request key (`waiting`).
    struct RenderRequest;
    QHash<QString, std::shared_ptr<RenderRequest>> waiting_;
    QCoro::Task<void> runRenderRequest(std::shared_ptr<RenderRequest> request);
    int lastWatcher_ = 0;
    AwakeHold turnHold_;

    int awake_ = 0;
    bool idle_ = false;
    QTimer* idleCheck_ = nullptr;
};
