// A result that one producer delivers once and any number of tasks await, any number of times;
// awaiting a delivered result gives the kept value at once. Built on QPromise/QFuture, so each
// waiter resumes on its own thread's event loop and copies of the handle may cross threads.
#pragma once

#include "platform/foundation/cancellation.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QFutureWatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <memory>
#include <optional>

template <typename T>
class SharedResult {
public:
    SharedResult() : state_(std::make_shared<State>()) {
        state_->promise.start();
        future_ = state_->promise.future();
    }

    // Keeps the value and wakes every waiter. Only the first call counts; it answers true.
    // The producer must deliver exactly once: a result dropped undelivered leaves its waiters
    // without a value.
    bool fulfil(T value) const {
        QMutexLocker lock(&state_->mutex);
        if (state_->fulfilled) return false;
        state_->fulfilled = true;
        state_->promise.addResult(std::move(value));
        state_->promise.finish();
        return true;
    }

    bool isReady() const { return future_.isFinished() && future_.resultCount() > 0; }
    // The value when it has been delivered.
    std::optional<T> peek() const {
        if (!isReady()) return std::nullopt;
        return future_.result();
    }

    // Waits for the value (at once when it is already there). Waiting does not affect the
    // producer: a waiter that gives up leaves the result running for the others.
    QCoro::Task<T> value() const {
        const QFuture<T> future = future_;
        co_return co_await future;
    }

    // Waits for the value, or until the token is cancelled (none then): one waiter leaves at
    // once while the others go on waiting.
    QCoro::Task<std::optional<T>> value(CancellationToken token) const {
        if (isReady()) co_return peek();
        if (token.isCancelled()) co_return std::nullopt;
        const SharedResult<std::optional<T>> first;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &watcher, [first, future = future_] {
            if (future.resultCount() > 0) first.fulfil(future.result());
        });
        watcher.setFuture(future_);
        const CancellationRegistration cancelled(std::move(token), [first] { first.fulfil(std::nullopt); });
        co_return co_await first.value();
    }

    QFuture<T> future() const { return future_; }

    friend bool operator==(const SharedResult& a, const SharedResult& b) { return a.state_ == b.state_; }

private:
    struct State {
        QMutex mutex;
        bool fulfilled = false;
        QPromise<T> promise;
    };
    std::shared_ptr<State> state_;
    QFuture<T> future_;
};
