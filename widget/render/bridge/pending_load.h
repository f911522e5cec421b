// A load that waits for its navigation: settled once, later outcomes ignored.
#pragma once

#include "platform/foundation/result.h"

#include <QObject>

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
