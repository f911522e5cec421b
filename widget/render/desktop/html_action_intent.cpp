/*
 * Takes one tap on a widget from check to redraw. The tap's strings are first checked on a worker
 * thread, against the id check and the tap areas in the stored manifests, and become a target and,
 * when the size is known, a job. A refresh of a picture that is still current ends there with a
 * log line. Otherwise the shared page data is dropped, an action with a source goes to the page's
 * hub, and the renderer redraws. Nothing is cleared, performed or drawn before the check has
 * passed.
 */
#include "widget/render/desktop/html_action_intent.h"

#include "WidgetDataKit/data_hub.h"
#include "WidgetDataKit/widget_action.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/locale_text.h"
#include "platform/foundation/peer_ids.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/widget_calendar.h"
#include "widget/pages/page_data_request.h"
#include "widget/pages/page_store.h"
#include "widget/pages/widget_targets.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/render/desktop/render_output.h"
#include "widget/renderstore/refresh_log.h"
#include "widget/renderstore/render_manifest.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The checked values of a tap: its target, its job when the size is known, or the refusal.
struct CheckedTap {
    WidgetTarget target;
    // Empty when the tap names no family or an unknown one; perform() then skips the "already
    // current" answer and hands the renderer no target list.
    std::optional<RenderJob> job;
};

// The error of a page that is not there. A page id that fails the peer-id check is not named.
Error missingPageError(const QString& pageID) {
    return FileErrors::fileNoSuchFile(isValidPageID(pageID) ? pageID + QStringLiteral(".html") : QString());
}

// A missing manifest shows no action, so a widget without a stored one accepts only "refresh". An
// entry's second look counts as much as its first.
bool manifestShowsAction(const std::optional<RenderManifest>& manifest, const QString& action) {
    if (!manifest)
        return false;
    const auto names = [&action](const QList<HTMLHotspot>& hotspots) {
        return std::any_of(hotspots.cbegin(), hotspots.cend(),
                           [&action](const HTMLHotspot& hotspot) { return hotspot.action == action; });
    };
    return std::any_of(manifest->entries.cbegin(), manifest->entries.cend(), [&names](const RenderEntry& entry) {
        return names(entry.hotspots) || (entry.other && names(entry.other->hotspots));
    });
}

// Steps 1 to 3 with the peer checks; reads the page store and the manifests, so it runs on a
// worker thread.
Result<CheckedTap> checkTap(const HTMLActionIntent& intent) {
    CheckedTap checked;
    if (intent.target) {
        checked.target = WidgetTarget::parse(*intent.target);
        // The ids come from the peer, so they must pass before a manifest is loaded by them; the
        // default target below needs no such check.
        if (!isValidTarget(checked.target.pageID, checked.target.variant))
            return failure(missingPageError(checked.target.pageID));
    } else {
        checked.target = WidgetTargets::defaultTarget();
    }
    std::optional<HTMLWidgetSize> size;
    // An unknown family is not refused: the size stays empty and the tap is treated like one
    // without a family.
    if (intent.family)
        size = fromRawValue<HTMLWidgetSize>(*intent.family);
    if (size)
        checked.job = RenderJob{checked.target, *size};

    if (intent.action != QLatin1String(DesktopActionIntent::refreshAction)) {
        // Only an action that a tap area of this widget shows, in either look.
        bool shown = false;
        if (checked.job) {
            shown = manifestShowsAction(RenderManifest::load(*checked.job), intent.action);
        } else {
            // Without a size, one manifest naming the action is enough: if only medium shows it,
            // small is loaded and passed over, medium ends the loop, and large is not read.
            for (const HTMLWidgetSize each : {HTMLWidgetSize::small, HTMLWidgetSize::medium, HTMLWidgetSize::large,
                                              HTMLWidgetSize::extraLarge, HTMLWidgetSize::extraLargePortrait}) {
                if (manifestShowsAction(RenderManifest::load(RenderJob{checked.target, each}), intent.action)) {
                    shown = true;
                    break;
                }
            }
        }
        if (!shown)
            return failure(Error(QString::fromLatin1(DesktopActionIntent::noSuchActionCode),
                                 QString::fromLatin1(DesktopActionIntent::noSuchActionSentence)));
    }
    return checked;
}

// The page's hub carries out the action of a source; its Bool answer is not used.
QCoro::Task<Result<void>> performSourceAction(QString pageID, WidgetAction action) {
    // The check looked only at the id's form and the manifests, so the page itself can still be
    // missing here. The parameters are taken by value because they must outlive the suspensions.
    QFuture<std::optional<WidgetPage>> lookup = QtConcurrent::run([pageID] { return WidgetPages::pageWithID(pageID); });
    const std::optional<WidgetPage> page = co_await lookup;
    if (!page)
        co_return failure(missingPageError(pageID));
    const WidgetDataHub hub = WidgetPages::dataRequest(*page);
    // Built like the context in dataLoadingForPage(), so the action runs with the same week start
    // and locale rule as the page's data loads.
    const WidgetDataContext context{Instant::now(), WidgetCalendar::current().withFirstWeekday(2), currentLocaleTag()};
    QCoro::Task<Result<bool>> performing = hub.perform(std::move(action), context);
    const Result<bool> performed = co_await performing;
    if (!performed)
        co_return failure(performed.error());
    co_return Result<void>();
}

}  // namespace

DesktopActionIntent::DesktopActionIntent(HTMLWidgetRenderer& renderer) : renderer_(&renderer) {}

QCoro::Task<Result<void>> DesktopActionIntent::perform(HTMLActionIntent intent) {
    QFuture<Result<CheckedTap>> checking = QtConcurrent::run([intent] { return checkTap(intent); });
    const Result<CheckedTap> checked = co_await checking;
    if (!checked)
        co_return failure(checked.error());
    const std::optional<RenderJob> job = checked->job;
    const bool refresh = intent.action == QLatin1String(refreshAction);

    // Without a job there is no single picture to ask about, so such a refresh always goes on to
    // the redraw.
    if (refresh && job && renderer_) {
        QCoro::Task<bool> asking = HTMLWidgetRenderer::isCurrent(*job);
        const bool current = co_await asking;
        if (current) {
            appendRefreshLog(QStringLiteral("refresh tap: ") + job->label() + QStringLiteral(" already current"));
            co_return Result<void>();
        }
    }

    // The action and the redraw work on fresh data.
    HTMLWidgetRenderer::clearDataLoadings();

    // What the page is told: nothing for "refresh", the action's own text for one the page
    // handles, and nothing again once a source takes it.
    std::optional<QString> redrawAction;
    if (!refresh)
        redrawAction = intent.action;
    const std::optional<WidgetAction> parsed = WidgetAction::parse(intent.action);
    if (parsed && parsed->source) {
        // The page does not see an action that a source carries out.
        redrawAction.reset();
        // A failing source is only logged; the redraw still follows, and its result alone decides
        // what the tap returns.
        QCoro::Task<Result<void>> performing = performSourceAction(checked->target.pageID, *parsed);
        const Result<void> performed = co_await performing;
        if (!performed)
            appendRefreshLog(QStringLiteral("action '") + intent.action + QStringLiteral("' failed: ") +
                             performed.error().message);
    }

    // The renderer may have been destroyed during the waits above, which empties the pointer. A
    // source's action has already been carried out by then and is not undone.
    if (!renderer_)
        co_return failure(cancellationError());
    std::optional<QList<RenderJob>> targets;
    if (job)
        targets = QList<RenderJob>{*job};
    QCoro::Task<Result<QList<HTMLWidgetRenderer::Output>>> redrawing =
        renderer_->renderInstalled(RenderReason::tap, redrawAction, false, true, targets);
    const Result<QList<HTMLWidgetRenderer::Output>> redrawn = co_await redrawing;
    if (!redrawn)
        co_return failure(redrawn.error());
    co_return Result<void>();
}
