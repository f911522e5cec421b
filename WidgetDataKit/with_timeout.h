// Runs one asynchronous operation under a time limit with exactly one outcome for the caller:
// the operation's value or error, WidgetDataError.timedOut when the limit passes first, or the
// cancellation error when the caller's token fires first. The operation gets a token that is
// cancelled when the limit passes or the caller cancels; an outcome that comes later is dropped.
#pragma once

#include "WidgetDataKit/widget_data_error.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QMutex>
#include <QObject>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace with_timeout_detail {

template <typename T>
struct IsResultTask : std::false_type {};
template <typename T>
struct IsResultTask<QCoro::Task<Result<T>>> : std::true_type {
    using Value = T;
};

// The first outcome wins; the caller's continuation is resumed once, on the caller's thread
// through `anchor`, and the clean-up runs once.
template <typename T>
class ResumeOnce {
public:
    explicit ResumeOnce(QObject* anchor) : anchor_(anchor) {}

    void resume(Result<T> outcome) {
        std::coroutine_handle<> continuation;
        std::function<void()> onFinish;
        {
            QMutexLocker locker(&lock_);
            if (done_) return;
            done_ = true;
            outcome_ = std::move(outcome);
            continuation = std::exchange(continuation_, nullptr);
            onFinish = std::exchange(onFinish_, nullptr);
        }
        // Queued: the caller never runs inside the stack of whoever delivered the outcome.
        if (continuation)
            QMetaObject::invokeMethod(anchor_, [continuation] { continuation.resume(); },
                                      Qt::QueuedConnection);
        if (onFinish) onFinish();
    }

    void cancel() { resume(failure(cancellationError())); }

    void setOnFinish(std::function<void()> cleanUp) {
        {
            QMutexLocker locker(&lock_);
            if (!done_) {
                onFinish_ = std::move(cleanUp);
                return;
            }
        }
        cleanUp();
    }

    // Awaiting installs the continuation, or goes on at once when the outcome is already known.
    auto operator co_await() {
        struct Awaiter {
            ResumeOnce* self;
            bool await_ready() const noexcept { return false; }
            bool await_suspend(std::coroutine_handle<> handle) {
                QMutexLocker locker(&self->lock_);
                if (self->done_) return false;
                self->continuation_ = handle;
                return true;
            }
            Result<T> await_resume() {
                QMutexLocker locker(&self->lock_);
                return std::move(*self->outcome_);
            }
        };
        return Awaiter{this};
    }

private:
    QMutex lock_;
    QObject* anchor_;
    std::coroutine_handle<> continuation_;
    std::optional<Result<T>> outcome_;
    bool done_ = false;
    std::function<void()> onFinish_;
};

// The work task owns the operation, so a capturing lambda outlives the task it returns.
template <typename T, typename Operation>
QCoro::Task<void> runWork(std::shared_ptr<ResumeOnce<T>> state, Operation operation,
                          CancellationToken token) {
    if (token.isCancelled()) {
        state->cancel();
        co_return;
    }
    Result<T> outcome = co_await operation(token);
    state->resume(std::move(outcome));
}

template <typename T>
QCoro::Task<void> runTimer(std::shared_ptr<ResumeOnce<T>> state, ContinuousClock::Duration limit,
                           CancellationToken token) {
    const Result<void> slept = co_await ContinuousClock::sleep(limit, token);
    if (!slept) co_return;
    state->resume(failure(WidgetDataError::timedOut(durationSeconds(limit)).error()));
}

}  // namespace with_timeout_detail

// `operation` is called with a CancellationToken and returns QCoro::Task<Result<T>>.
template <typename Operation,
          typename OperationTask = std::invoke_result_t<Operation&, CancellationToken>>
    requires with_timeout_detail::IsResultTask<OperationTask>::value
OperationTask withTimeout(ContinuousClock::Duration limit, Operation operation,
                          CancellationToken caller = {}) {
    using T = typename with_timeout_detail::IsResultTask<OperationTask>::Value;
    namespace detail = with_timeout_detail;

    if (caller.isCancelled()) co_return failure(cancellationError());

    // Lives in this frame, on the caller's thread, until the one outcome has been taken.
    QObject anchor;
    auto state = std::make_shared<detail::ResumeOnce<T>>(&anchor);
    const CancellationRegistration onCallerCancel(caller, [state] { state->cancel(); });

    const CancellationToken workToken = caller.child();
    const CancellationToken timerToken;
    detail::runWork<T>(state, std::move(operation), workToken);
    detail::runTimer<T>(state, limit, timerToken);
    state->setOnFinish([workToken, timerToken] {
        workToken.cancel();
        timerToken.cancel();
    });

    co_return co_await *state;
}
