// A load that waits for its navigation: settled once, later outcomes ignored.
#pragma once

#include "platform/foundation/result.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

class PendingLoad : public QObject {
    Q_OBJECT
public:
    void settle(Result<void> result) {
        if (outcome)
            return;
        outcome = std::move(result);
        Q_EMIT settled();
    }

    std::optional<Result<void>> outcome;

Q_SIGNALS:
    void settled();
};

// Its outcome, at once when it is settled already.
inline QCoro::Task<Result<void>> awaitSettled(std::shared_ptr<PendingLoad> wait) {
    if (!wait->outcome)
        co_await qCoro(wait.get(), &PendingLoad::settled);
    co_return *wait->outcome;
}
