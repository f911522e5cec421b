#include "platform/foundation/bounded_reply.h"

#include <QCoroSignal>
#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>

struct BoundedReply::State {
    QPointer<QNetworkReply> reply;
    TransferLimits limits;
    CappedBytes capped = CappedBytes::dropped;
    QTimer whole;
    QTimer stall;
    // Where a cancellation from another thread is delivered; lives on the reply's thread.
    QObject home;
    QByteArray body;
    TransferStop stop = TransferStop::none;
    CancellationRegistration cancellation;

    void end(TransferStop why) {
        if (stop != TransferStop::none) return;
        stop = why;
        if (why != TransferStop::tooLarge || capped == CappedBytes::dropped) body.clear();
        // Emits finished() before it returns.
        if (reply && !reply->isFinished()) reply->abort();
    }

    // A time limit or the token: only a reply still running is stopped.
    void interrupt(TransferStop why) {
        if (reply && !reply->isFinished()) end(why);
    }

    // Reads what has arrived, never more than one byte past the cap.
    void take() {
        if (stop != TransferStop::none || !reply || !reply->isOpen()) return;
        // Never more than has arrived: read() sets aside room for as many bytes as it is asked.
        const qint64 room = std::min(limits.maximumBytes + 1 - body.size(), reply->bytesAvailable());
        if (room > 0) body.append(reply->read(room));
        if (body.size() > limits.maximumBytes) end(TransferStop::tooLarge);
    }

    void headersArrived() {
        if (limits.stall) stall.start();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maximumBytes) end(TransferStop::tooLarge);
    }

    void bytesArrived() {
        if (limits.stall) stall.start();
        take();
    }

    void finished() {
        whole.stop();
        stall.stop();
        take();
    }
};

BoundedReply::BoundedReply(QNetworkReply* reply, TransferLimits limits, CancellationToken token, CappedBytes capped)
    : state_(std::make_shared<State>()) {
    state_->reply = reply;
    state_->limits = limits;
    state_->capped = capped;
    const std::weak_ptr<State> weak = state_;
    // Each handler holds the state weakly: after this watch is gone, the reply's signals find nothing.
    const auto on = [weak](void (State::*step)()) {
        return [weak, step] {
            if (const std::shared_ptr<State> state = weak.lock()) (state.get()->*step)();
        };
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, on(&State::headersArrived));
    QObject::connect(reply, &QNetworkReply::readyRead, reply, on(&State::bytesArrived));
    QObject::connect(reply, &QNetworkReply::finished, reply, on(&State::finished));
    const auto expire = [weak] {
        if (const std::shared_ptr<State> state = weak.lock()) state->interrupt(TransferStop::timedOut);
    };
    state_->whole.setSingleShot(true);
    QObject::connect(&state_->whole, &QTimer::timeout, reply, expire);
    state_->whole.start(limits.whole);
    if (limits.stall) {
        state_->stall.setSingleShot(true);
        state_->stall.setInterval(*limits.stall);
        QObject::connect(&state_->stall, &QTimer::timeout, reply, expire);
        state_->stall.start();
    }
    if (reply->isFinished()) state_->finished();
    // The token may fire on any thread: the abort runs on the reply's.
    state_->cancellation = CancellationRegistration(std::move(token), [weak] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state) return;
        QMetaObject::invokeMethod(
            &state->home,
            [weak] {
                if (const std::shared_ptr<State> alive = weak.lock()) alive->interrupt(TransferStop::cancelled);
            },
            Qt::QueuedConnection);
    });
}

BoundedReply::~BoundedReply() = default;

BoundedAnswer BoundedReply::answer() const { return {state_->stop, state_->body}; }

QCoro::Task<BoundedAnswer> boundedAnswer(QNetworkReply* reply, TransferLimits limits, CancellationToken token,
                                         CappedBytes capped) {
    const BoundedReply bounded(reply, limits, std::move(token), capped);
    if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
    co_return bounded.answer();
}

QNetworkRequest jsonRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}
