// The renderer's one preview queue: each piece of work starts once the work queued before it has
// ended, succeeded, failed or cancelled. Queueing reads and replaces `previewTail` without a
// suspension in between, so work runs in the order it was asked for.
#pragma once

#include "widget/render/bridge/html_widget_renderer.h"

namespace preview_queue {

// Waits for the previous work, runs the piece, and keeps its outcome for the caller. The piece
// lives in this frame, so its captures outlive the task it returns.
template <typename T>
QCoro::Task<void> runWork(std::optional<SharedResult<bool>> previous, HTMLWidgetRenderer::PreviewWork<T> work,
                          CancellationToken token, SharedResult<Result<T>> outcome) {
    if (previous)
        co_await previous->value();
    outcome.fulfil(co_await work(token));
}

// The queue's new tail: settles once the work has an outcome, whatever it is.
template <typename T>
QCoro::Task<void> settleAfter(SharedResult<Result<T>> outcome, SharedResult<bool> settled) {
    co_await outcome.value();
    settled.fulfil(true);
}

}  // namespace preview_queue

template <typename T>
QCoro::Task<Result<T>> HTMLWidgetRenderer::queuePreview(PreviewWork<T> work, std::optional<CancellationToken> tie) {
    // The page stays awake from queueing until the work has an outcome.
    const AwakeHold awake = keepAwake();
    // QCoro runs a task up to its first suspension at once: both tasks below are started and the
    // tail replaced before this function first waits.
    std::optional<SharedResult<bool>> previous = previewTail;
    const CancellationToken workToken;
    // Tied before the work starts, so that work which starts at once sees a caller that is
    // cancelled already.
    CancellationRegistration cancelWork;
    if (tie)
        cancelWork = CancellationRegistration(*tie, [workToken] { workToken.cancel(); });
    const SharedResult<Result<T>> outcome;
    preview_queue::runWork<T>(std::move(previous), std::move(work), workToken, outcome);
    const SharedResult<bool> settled;
    preview_queue::settleAfter<T>(outcome, settled);
    previewTail = settled;
    co_return co_await outcome.value();
}
