// Cooperative cancellation: a token shared by whoever may cancel and whoever waits. Every load
// and wait takes one and ends with the one cancellation error when it fires.
#pragma once

#include "platform/foundation/result.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

QString cancellationErrorCode();
// "The operation was cancelled."
Error cancellationError();

class CancellationToken {
public:
    using Handler = std::function<void()>;
    using HandlerId = quint64;

    // A fresh token that is not cancelled.
    CancellationToken();

    // Sets the flag and runs every registered handler once, outside the lock, in the order of
    // registration. Later calls do nothing.
    void cancel() const;
    bool isCancelled() const;

    // Runs `handler` when the token is cancelled; at once (on this thread) when it already is.
    // The id removes the handler; 0 when it already ran.
    HandlerId onCancel(Handler handler) const;
    void removeHandler(HandlerId id) const;

    // A token cancelled together with this one (and on its own as well).
    CancellationToken child() const;

    // The cancellation error when cancelled, otherwise success.
    Result<void> check() const;

    friend bool operator==(const CancellationToken& a, const CancellationToken& b) {
        return a.state_ == b.state_;
    }

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Removes a handler from its token when it goes out of scope.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationToken token, CancellationToken::Handler handler);
    ~CancellationRegistration();
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;

private:
    std::optional<CancellationToken> token_;
    CancellationToken::HandlerId id_ = 0;
};
