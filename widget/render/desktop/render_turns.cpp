// The turn queue of one renderer: one request at a time holds the web view, waiting taps are
// served before every other waiting request, oldest first, and steps under unlessTapped hear of
// an arriving tap through their watchers.
#include "widget/render/bridge/html_widget_renderer.h"

#include <QPointer>

class HTMLWidgetRenderer::TurnWait {
public:
    TurnWait(HTMLWidgetRenderer* renderer, bool tap, std::optional<RenderJob> job)
        : renderer_(renderer), tap_(tap), job_(std::move(job)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> continuation) {
        renderer_->enterWaiting(tap_, std::move(job_), continuation);
    }
    void await_resume() const noexcept {}

private:
    HTMLWidgetRenderer* renderer_;
    bool tap_;
    std::optional<RenderJob> job_;
};

void HTMLWidgetRenderer::resumeLater(std::coroutine_handle<> continuation) {
    QMetaObject::invokeMethod(this, [continuation] { continuation.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<void> HTMLWidgetRenderer::takeTurn(bool tap, std::optional<RenderJob> job) {
    if (!rendering_) {
        rendering_ = true;
        turnHold_ = keepAwake();
        co_return;
    }
    QCoro::Task<void> entered = enter(tap, std::move(job));
    co_await entered;
}

QCoro::Task<void> HTMLWidgetRenderer::enter(bool tap, std::optional<RenderJob> job) {
    Q_ASSERT(rendering_);
    // A named awaiter: g++ 12 can destroy a temporary inside co_await twice.
    TurnWait wait(this, tap, std::move(job));
    co_await wait;
}

void HTMLWidgetRenderer::enterWaiting(bool tap, std::optional<RenderJob> job, std::coroutine_handle<> continuation) {
    if (!tap) {
        othersWaiting_.append(continuation);
        return;
    }
    tapsWaiting_.append(TapWait{job, continuation});
    // A watcher may be removed while another one is told.
    const QList<TapWatcher> watchers = tapWatchers_.values();
    for (const TapWatcher& watcher : watchers) {
        if (!watcher.job || (job && *watcher.job == *job))
            watcher.tapped();
    }
}

void HTMLWidgetRenderer::finishTurn() {
    if (!tapsWaiting_.isEmpty()) {
        resumeLater(tapsWaiting_.takeFirst().continuation);
        return;
    }
    if (!othersWaiting_.isEmpty()) {
        resumeLater(othersWaiting_.takeFirst());
        return;
    }
    rendering_ = false;
    turnHold_.reset();
}

bool HTMLWidgetRenderer::tapWaiting(const std::optional<RenderJob>& job) const {
    if (!job)
        return !tapsWaiting_.isEmpty();
    for (const TapWait& wait : tapsWaiting_) {
        if (wait.job && *wait.job == *job)
            return true;
    }
    return false;
}

void HTMLWidgetRenderer::removeTapWatcher(int number) { tapWatchers_.remove(number); }
