/*
 * Implements the shared cancellation state, the handlers registered on it and the scoped
 * registration that removes one. Copies of a token share one State, so cancelling through a copy
 * reaches them all. Handlers run outside the mutex, on the thread that cancels or registers too
 * late.
 */
#include "platform/foundation/cancellation.h"


#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

QString cancellationErrorCode() { return QStringLiteral("cancelled"); }

Error cancellationError() {
    return Error(cancellationErrorCode(), QStringLiteral("The operation was cancelled."));
}

// The mutex guards nextId and handlers; the flag is atomic so isCancelled() can read it without
// locking. Ids start at 1 because 0 means there is nothing to remove.
struct CancellationToken::State {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    HandlerId nextId = 1;
    std::vector<std::pair<HandlerId, Handler>> handlers;
};

CancellationToken::CancellationToken() : state_(std::make_shared<State>()) {}

void CancellationToken::cancel() const {
    std::vector<std::pair<HandlerId, Handler>> toRun;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->cancelled.exchange(true)) return;
        // Taking the list out under the lock lets handlers call back into this token without
        // deadlock. A removeHandler from here on finds no entry and does not wait, so a handler
        // may still run after its removal.
        toRun.swap(state_->handlers);
    }
    for (auto& entry : toRun) entry.second();
}

bool CancellationToken::isCancelled() const { return state_->cancelled.load(); }

CancellationToken::HandlerId CancellationToken::onCancel(Handler handler) const {
    {
        std::lock_guard lock(state_->mutex);
        // Tested under the lock, so a handler is either in the list cancel() takes or sees the
        // flag and runs below.
        if (!state_->cancelled.load()) {
            const HandlerId id = state_->nextId++;
            state_->handlers.emplace_back(id, std::move(handler));
            return id;
        }
    }
    handler();
    return 0;
}

void CancellationToken::removeHandler(HandlerId id) const {
    if (id == 0) return;
    std::lock_guard lock(state_->mutex);
    std::erase_if(state_->handlers, [id](const auto& entry) { return entry.first == id; });
}

CancellationToken CancellationToken::child() const {
    CancellationToken child;
    // The child holds no reference back to its parent, so a long-lived parent does not keep
    // finished children alive beyond their handler entry.
    std::weak_ptr<State> weakChild = child.state_;
    const HandlerId id = onCancel([weakChild] {
        if (auto state = weakChild.lock()) {
            CancellationToken token;
            token.state_ = std::move(state);
            token.cancel();
        }
    });
    // An id of 0 means the parent was already cancelled and the handler has just cancelled the
    // child. Otherwise a child cancelled on its own removes its entry from the parent.
    if (id != 0) {
        std::weak_ptr<State> weakParent = state_;
        child.onCancel([weakParent, id] {
            if (auto parent = weakParent.lock()) {
                CancellationToken token;
                token.state_ = std::move(parent);
                token.removeHandler(id);
            }
        });
    }
    return child;
}

Result<void> CancellationToken::check() const {
    if (isCancelled()) return failure(cancellationError());
    return {};
}

CancellationRegistration::CancellationRegistration(CancellationToken token, CancellationToken::Handler handler)
    : token_(std::move(token)) {
    // On a cancelled token the handler runs inside this constructor and id_ becomes 0.
    id_ = token_->onCancel(std::move(handler));
}

CancellationRegistration::~CancellationRegistration() {
    if (token_) token_->removeHandler(id_);
}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : token_(std::move(other.token_)), id_(std::exchange(other.id_, 0)) {
    // A moved-from optional still holds a value, so it is emptied explicitly.
    other.token_.reset();
}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        if (token_) token_->removeHandler(id_);
        token_ = std::move(other.token_);
        other.token_.reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}
