// Rendering the installed widgets: one render request per call, drawn while it holds the
// renderer's turn, joined by identical requests while it waits for that turn, with one
// refresh-log line per call that does not join; and the test whether stored pictures are current.
#include "widget/render/bridge/html_widget_renderer.h"

#include "platform/foundation/cancellation.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/logging.h"
#include "platform/widgetcenter/widget_center.h"
#include "widget/render/bridge/page_script_calls.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/render/desktop/installed_render_jobs.h"
#include "widget/render/desktop/render_output.h"
#include "widget/renderstore/platform_images.h"
#include "widget/renderstore/refresh_log.h"
#include "widget/renderstore/render_manifest.h"
#include "widget/renderstore/see_through_wallpaper.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

struct HTMLWidgetRenderer::RenderRequest {
    bool tap = false;
    std::optional<QList<RenderJob>> jobs;
    std::optional<QString> action;
    QString key;
    bool quick = false;
    RenderReason reason = RenderReason::app;
    ContinuousClock::Duration start{};
    SharedResult<Result<QList<Output>>> result;
};

namespace {

constexpr char renderActivityReason[] = "Render HTML widget";

// The reason's text, the action in single quotes when one was given, and " (quick)".
QString renderViaText(RenderReason reason, const std::optional<QString>& action, bool quick) {
    QString via = renderReasonText(reason);
    if (action)
        via += QStringLiteral(" '") + *action + QLatin1Char('\'');
    if (quick)
        via += QStringLiteral(" (quick)");
    return via;
}

// Whole milliseconds, plain digits: "850ms".
QString renderDurationText(ContinuousClock::Duration duration) {
    const double milliseconds = std::chrono::duration<double, std::milli>(duration).count();
    return QString::number(std::max<qint64>(0, std::llround(milliseconds))) + QStringLiteral("ms");
}

// "<label> <entries> img <ms>ms", then ", " and the steps when there are any.
QString renderSummaryText(const HTMLWidgetRenderer::Output& output) {
    QString text = output.id() + QLatin1Char(' ') + QString::number(output.entries) + QStringLiteral(" img ") +
                   QString::number(output.milliseconds) + QStringLiteral("ms");
    if (!output.steps.isEmpty())
        text += QStringLiteral(", ") + output.steps;
    return text;
}

}  // namespace

QString HTMLWidgetRenderer::renderRequestKey(bool tap, bool quick, const std::optional<QList<RenderJob>>& targets) {
    QString key = tap ? QStringLiteral("tap ") : QString();
    key += quick ? QStringLiteral("quick") : QStringLiteral("full");
    key += QLatin1Char(' ');
    if (!targets)
        return key + QStringLiteral("installed");
    QStringList labels;
    labels.reserve(targets->size());
    for (const RenderJob& job : *targets)
        labels.append(job.label());
    // Ascending text order: UTF-16 units, as the labels hold ids of letters, digits, "_" and "-".
    std::sort(labels.begin(), labels.end());
    return key + labels.join(QLatin1Char(','));
}

QCoro::Task<void> HTMLWidgetRenderer::runRenderRequest(std::shared_ptr<RenderRequest> request) {
    const QPointer<HTMLWidgetRenderer> self(this);
    std::optional<RenderJob> queueJob;
    if (request->jobs && request->jobs->size() == 1)
        queueJob = request->jobs->first();
    QCoro::Task<void> turn = takeTurn(request->tap, std::move(queueJob));
    co_await turn;
    if (!self) {
        request->result.fulfil(failure(cancellationError()));
        co_return;
    }
    // From now on an identical request starts a task of its own.
    if (!request->action) {
        const auto found = waiting_.constFind(request->key);
        if (found != waiting_.cend() && *found == request)
            waiting_.erase(found);
    }
    const ContinuousClock::Duration waited = ContinuousClock::now() - request->start;
    const QList<RenderJob> jobs = request->jobs ? *request->jobs : installedRenderJobs();
    QCoro::Task<Result<QList<Output>>> drawing = renderJobs(request->reason, request->action, request->quick, jobs, waited);
    Result<QList<Output>> drawn = co_await drawing;
    if (self)
        finishTurn();
    request->result.fulfil(std::move(drawn));
}

QCoro::Task<Result<QList<HTMLWidgetRenderer::Output>>> HTMLWidgetRenderer::renderInstalled(
    RenderReason reason, std::optional<QString> action, bool reloadTimelines, bool quick,
    std::optional<QList<RenderJob>> targets) {
    Platform::Work activity = Platform::Work::begin(QString::fromLatin1(renderActivityReason));
    // Ends the activity on every path, also when the caller stops waiting.
    const auto endActivity = qScopeGuard([&activity] { activity.end(); });

    const bool tap = reason == RenderReason::tap;
    const QString key = renderRequestKey(tap, quick, targets);
    if (!action) {
        if (const auto found = waiting_.constFind(key); found != waiting_.cend()) {
            const SharedResult<Result<QList<Output>>> joined = (*found)->result;
            QCoro::Task<Result<QList<Output>>> joining = joined.value();
            Result<QList<Output>> shared = co_await joining;
            co_return shared;
        }
    }

    auto request = std::make_shared<RenderRequest>();
    request->tap = tap;
    request->jobs = std::move(targets);
    request->action = action;
    request->key = key;
    request->quick = quick;
    request->reason = reason;
    request->start = ContinuousClock::now();
    const SharedResult<Result<QList<Output>>> result = request->result;
    // Stored before the task starts: the task runs at once up to its first wait and removes
    // itself when it takes the turn without waiting.
    if (!action)
        waiting_.insert(key, request);
    runRenderRequest(request);

    const QString via = renderViaText(reason, action, quick);
    QCoro::Task<Result<QList<Output>>> waiting = result.value();
    Result<QList<Output>> outcome = co_await waiting;

    if (outcome) {
        const QString took = renderDurationText(ContinuousClock::now() - request->start);
        if (reloadTimelines) {
            const Result<void> reloaded = WidgetCenter::reloadTimelines(QString::fromLatin1(SeeThroughWallpaper::widgetKind));
            if (!reloaded)
                qCWarning(lcRender) << "timeline reload failed:" << reloaded.error().message;
        }
        QStringList summaries;
        for (const Output& output : *outcome)
            summaries.append(renderSummaryText(output));
        appendRefreshLog(QStringLiteral("rendered via ") + via + QStringLiteral(" in ") + took + QStringLiteral(": ") +
                         (summaries.isEmpty() ? QStringLiteral("no widgets") : summaries.join(QStringLiteral(", "))));
        co_return outcome;
    }
    if (SteppedAside::matches(outcome.error())) {
        if (tap) {
            appendRefreshLog(via + QStringLiteral(": a later tap on the widget draws it"));
            co_return QList<Output>{};
        }
        appendRefreshLog(QStringLiteral("render via ") + via + QStringLiteral(" put off: a tap came in"));
        co_return outcome;
    }
    appendRefreshLog(QStringLiteral("render via ") + via + QStringLiteral(" failed: ") + scriptErrorMessage(outcome.error()));
    co_return outcome;
}

QCoro::Task<bool> HTMLWidgetRenderer::isCurrent(RenderJob job) {
    QCoro::Task<std::optional<QString>> keying = inputKey(job);
    const std::optional<QString> key = co_await keying;
    if (!key)
        co_return false;
    const std::optional<RenderManifest> manifest = RenderManifest::load(job);
    if (!manifest || !manifest->key || *manifest->key != *key)
        co_return false;
    // A quick render drew only the present moment: the timeline would run out.
    if (manifest->complete != true)
        co_return false;
    const double limit = std::chrono::duration<double>(currentFor).count();
    co_return manifest->renderedAt > Instant::now().addingSeconds(-limit);
}
